/*
 * Shows help topics from the BIWTHY table in windows and writes a menu's help as an HTML page.
 * Lists and searches read through topics, single lookups through topic_of. GENAYUDA picks the
 * folder, builds the page in memory, writes it to a new file and only then asks the runtime to
 * open it. The output folder is shared between threads under g_mu, and an empty one selects a
 * folder made for the process. The nibor part lists user variables from VSV in a window of its
 * own.
 */
#include "suite/help/biw.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <mutex>
#include <optional>

#include "data/globals.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "suite/libraries.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/quiet.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlers.h"
#include "platform/ui/window.h"

namespace {
// Columns 0, 1, ... of the row into the fields, in order.
template <class... F>
void read_columns(const db::Row& row, F&... fields) {
  // The comma fold runs left to right, so three fields read columns 0, 1 and 2. The caller's field
  // order must therefore match its SELECT list.
  int column = 0;
  (row.read(column++, fields), ...);
}
}  // namespace

namespace biw {

namespace {
std::mutex g_mu;
std::string g_folder;

// Works character by character, so an ampersand it has just written is not escaped again: a<b & c
// becomes a&lt;b &amp; c.
std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Topic {
  std::string procedure, title, text;
};

// A topic's row as stored, each text up to its column's capacity.
Topic topic_from(const db::Row& row) {
  core::VarText<61> procedure;
  core::VarText<101> title;
  core::VarText<4001> text;
  read_columns(row, procedure, title, text);
  return Topic{procedure.str(), title.str(), text.str()};
}

// Reads the whole table and filters here, folding both sides with core::upper. Blank words clip to
// an empty string, which keeps every topic. The query's order is kept, and a failed read is not
// reported: the caller gets the rows read so far.
std::vector<Topic> topics(std::string_view words) {
  std::vector<Topic> out;
  const std::string want = core::upper(core::clip(words));
  (void)davu::quiet::each_row("biw:topics", "SELECT PROCEDIMIENTO, TITULO, TEXTO FROM BIWTHY ORDER BY TITULO, PROCEDIMIENTO",
                              [&](const db::Row& row) {
                                Topic t = topic_from(row);
                                if (want.empty() || core::upper(t.title).find(want) != std::string::npos ||
                                    core::upper(t.text).find(want) != std::string::npos)
                                  out.push_back(std::move(t));
                              });
  return out;
}

// Ignores letter case on both sides. Should rows differ only in case, the first one read wins.
std::optional<Topic> topic_of(std::string_view procedure) {
  std::optional<Topic> found;
  (void)davu::quiet::each_row("biw:topic", "SELECT PROCEDIMIENTO, TITULO, TEXTO FROM BIWTHY WHERE UPPER(PROCEDIMIENTO) = ?",
                              [&](const db::Row& row) {
                                if (!found) found = topic_from(row);
                              },
                              core::upper(core::clip(procedure)));
  return found;
}

// An empty result means either no topic or a topic without text; GENAYUDA leaves out the paragraph
// in both cases.
std::string topic_text(std::string_view procedure) {
  const std::optional<Topic> t = topic_of(procedure);
  return t ? t->text : std::string();
}

// The list of topics with the text of the highlighted one below it.
void topic_window(const std::string& title, bool search) {
  ui::Window w(title);
  if (search) {
    w.prompt("?Prompt:Buscar", "Buscar :");
    w.entry("?LOC:BUSCAR", "@s60");
    w.button("?Buscar", "&Buscar");
  }
  w.list("?Temas", {ui::Column("Tema", "@s60", 40), ui::Column("Procedimiento", "@s30", 20)});
  w.text_box("?Texto").set_read_only();
  w.button("?Close", "&Salir");
  std::vector<Topic> shown;
  auto fill = [&](std::string_view words) {
    // The list is rebuilt from shown as a whole, so list row r stays shown[r - 1]; the selection
    // handler relies on that.
    shown = topics(words);
    ui::Control& l = w["?Temas"];
    l.clear_rows();
    for (const auto& t : shown) l.add_row_values({t.title, t.procedure});
    w["?Texto"].set_value(shown.empty() ? std::string() : shown.front().text);
    if (!shown.empty()) l.select_row(1);
  };
  // The first fill, with no words, lists every topic before the window runs, with or without the
  // search controls.
  fill({});
  ui::Handlers h(w);
  h.on_selection("?Temas", [&] {
    const int r = w["?Temas"].selection();
    // Rows count from 1, so row 2 reads shown[1]. The range check covers an empty list or no
    // selection, where the index would fall outside the vector.
    if (r >= 1 && r <= static_cast<int>(shown.size())) w["?Texto"].set_value(shown[r - 1].text);
  });
  h.on_accepted("?Close", [&] { w.close(); });
  // The two search controls exist only when search is set. Accepting either the button or the
  // entry runs the same fill.
  if (search)
    for (const char* c : {"?Buscar", "?LOC:BUSCAR"}) h.on_accepted(c, [&] { fill(w["?LOC:BUSCAR"].value()); });
  // The handlers refer to w, shown and fill by reference, so these locals have to outlive the run.
  h.run();
}
}  // namespace

void show_topic(std::string_view procedure) {
  const std::optional<Topic> t = topic_of(procedure);
  if (!t) {
    ui::Dialogs::message("No hay ayuda para esta ventana (" + std::string(core::clip(procedure)) + ").", "Ayuda",
                         ui::Icon::Information);
    return;
  }
  ui::Window w("Ayuda");
  // A topic with a blank title is headed by the procedure name that was asked for.
  w.prompt("?Titulo", core::clip(t->title).empty() ? std::string(core::clip(procedure)) : t->title);
  w.text_box("?Texto").set_read_only().set_value(t->text);
  ui::run_until_closed(w);
}

std::vector<const db::TableDef*> tables() { return {&BIWTHY::def()}; }

// Defined here by hand, so biw and nibor must stay out of the KOVI_DEFINE_SIBLING list in
// libraries.cpp, or each entry would be defined twice.
void INIT(void* em, void* sm) { ::siblings::note_call("BIW:INIT", em, sm); }
void KILL() { ::siblings::note_call("BIW:KILL"); }

void BRWTHY(std::string) { topic_window("Registro de Ayudas", false); }
void TREEAYUDA(std::string) { topic_window("Buscar Ayuda sobre...", true); }

void set_output_folder(std::string folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_folder = std::move(folder);
}

namespace {
// A folder of the user's own for the process's help pages, made once in the temporary folder.
std::string private_folder() {
  static std::mutex mu;
  static std::string made;
  // Held while the folder is made, so two threads asking at once share one folder.
  std::lock_guard<std::mutex> l(mu);
  if (made.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kovi-ayuda-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl in place. Only a success is remembered; after a failure the
    // result is empty and the next call tries again.
    if (::mkdtemp(tmpl.data())) made = tmpl;
  }
  return made;
}

// Writes a file that did not exist before, made by this call (O_EXCL, mode 0600), so that no link
// or file someone prepared under the name is ever written through. Returns its path ("" when it
// could not be written).
std::string write_new_file(const std::string& folder, const std::string& base, const std::string& text) {
  if (folder.empty()) return {};
  std::string path = (std::filesystem::path(folder) / (base + "-XXXXXX.html")).string();
  // The 5 is the length of ".html", the part after the X's; it must change with the suffix. The
  // call writes the real name back into path.
  const int fd = ::mkstemps(path.data(), 5);
  if (fd < 0) return {};
  std::size_t done = 0;
  // write may take fewer bytes than asked, so each round goes on from done.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // close comes first in the condition so that it runs even after a short write, and because it
  // can itself report a write error. A page that is not complete is removed.
  const bool ok = ::close(fd) == 0 && done == text.size();
  if (!ok) ::unlink(path.c_str());
  return ok ? path : std::string();
}
}  // namespace

std::string GENAYUDA(std::string_view name, std::string_view title, const std::vector<HelpRow>& rows) {
  std::string folder;
  {
    // Copies the folder and lets go of the lock before any file work or dialog, so
    // set_output_folder is not held up by them.
    std::lock_guard<std::mutex> l(g_mu);
    folder = g_folder;
  }
  if (folder.empty()) folder = private_folder();
  std::error_code ec;
  // The error_code form reports failure without throwing. The code is not examined, since a
  // missing folder shows up as a failed write below.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>" << html_escape(title)
      << "</title></head>\n<body>\n<h1>" << html_escape(title) << "</h1>\n";
  for (const auto& r : rows) {
    // Level 0 gives h1, level 1 or -1 gives h2, and level 5 or deeper stays at h6, the last
    // heading HTML has.
    const int depth = std::max(1, std::min(6, std::abs(r.level) + 1));
    out << "<h" << depth << ">" << html_escape(r.text) << "</h" << depth << ">\n";
    const std::string text = topic_text(r.procedure);
    if (!text.empty()) out << "<p>" << html_escape(text) << "</p>\n";
  }
  out << "</body></html>\n";
  // A name such as Prueba:Ayuda becomes Prueba_Ayuda, to which write_new_file adds the random part
  // and the suffix.
  const std::string file = write_new_file(folder, OCHGCAMPO(core::clip(name), ":", "_"), out.str());
  if (file.empty()) {
    ui::Dialogs::message("No se pudo escribir la ayuda en " + (folder.empty() ? std::string("la carpeta temporal") : folder),
                         "Ayuda", ui::Icon::Exclamation);
    return {};
  }
  const int code = runtime::open_document(file);
  if (code != runtime::kOpenSucceeded)
    ui::Dialogs::message(std::string(runtime::open_error_text(code)) + "|" + file, "Ayuda", ui::Icon::Exclamation);
  // The path is returned even when opening failed, because the page has been written; the message
  // above names it.
  return file;
}

}  // namespace biw

namespace nibor {

void BRWBAT() {
  ui::Window w("Procesos Definidos por Usuario");
  w.list("?Procesos", {ui::Column("Proceso", "@s40", 30), ui::Column("Descripción", "@s60", 40),
                       ui::Column("Valor", "@s60", 30)});
  w.button("?Close", "&Salir");
  (void)davu::quiet::each_row(
      "nibor:processes", "SELECT IDVARIABLE, DESCRIPCION, VALOR FROM VSV WHERE IDVARIABLE LIKE ? ORDER BY IDVARIABLE",
      [&](const db::Row& row) {
        core::VarText<41> id;
        core::VarText<81> description;
        core::VarText<256> value;
        read_columns(row, id, description, value);
        w["?Procesos"].add_row_values({id.str(), description.str(), value.str()});
      },
      std::string("Nibor:%"));
  // The temporary Handlers lives to the end of the full expression, which includes run().
  ui::Handlers(w).on_accepted("?Close", [&] { w.close(); }).run();
}

void INIT(void* em, void* sm) { ::siblings::note_call("NIBOR:INIT", em, sm); }
void KILL() { ::siblings::note_call("NIBOR:KILL"); }

}  // namespace nibor
