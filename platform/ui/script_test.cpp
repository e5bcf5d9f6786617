/*
 * Runs scripts through ui::ScriptRunner against three small windows and checks the result, the
 * reported line, the reason and the output. A script's `start` runs one of the window functions on
 * its own thread; its actions reach that function's event loop as events, and its `expect` lines
 * read what the window then shows. The driver is declared before the runner in each test because
 * the runner keeps a reference to it. The driver's destructor closes windows still open, so where
 * a check is made, before or after it runs, decides what the check proves.
 */
#include "platform/ui/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
using ui::EventKind;

// A small parameter window in the manner of the module's.
void parameters() {
  ui::Window w("Generación de Novedades a Maestros");
  w.prompt("?Prompt1", "Tipo de Novedades a Generar :");
  // Each item pairs the text shown with the value stored: after set_value("V") the list shows
  // "Vacaciones", which is what the failing `expect ?GLO:TIPO_NV "Ausencias"` gets back.
  w.drop_list("?GLO:TIPO_NV", {{"Ausencias", "A"}, {"Vacaciones", "V"}, {"Todas", "T"}});
  w["?GLO:TIPO_NV"].set_value("V");
  w.entry("?GLO:TIPO_NOM", "@s4");
  w.entry("?GLO:ANO", "@s4");
  w.entry("?Loc:Desde", "@d6.", "0");
  w.list("?Lista", {{"Nómina", "@s10"}});
  // This row is the "inicial" that the first test looks for in the printed list.
  w["?Lista"].add_row_values({"inicial"});
  w.button("?Proceso", "Proceso");
  // Both fields are shown and required together, for "V" and "T" only. Choosing Ausencias stores
  // "A", so v is false and both are hidden; a later `type ?GLO:ANO 2006` then fails as hidden.
  auto show_period = [&] {
    const bool v = w["?GLO:TIPO_NV"].value() == "V" || w["?GLO:TIPO_NV"].value() == "T";
    w["?GLO:ANO"].hide(!v).set_required(v);
    w["?GLO:TIPO_NOM"].hide(!v).set_required(v);
  };
  // Run once before the loop so that the fields match the initial "V"; after that only an accepted
  // ?GLO:TIPO_NV runs it again.
  show_period();
  while (auto ev = w.next_event()) {
    switch (ev->kind) {
      case EventKind::Accepted:
        if (ev->control == "?GLO:TIPO_NV") show_period();
        if (ev->control == "?Proceso") {
          // Only "V" insists on both fields. With "T" and both empty the else branch still adds a
          // row, holding just the blank between them.
          if (w["?GLO:TIPO_NV"].value() == "V" && (w["?GLO:ANO"].value().empty() || w["?GLO:TIPO_NOM"].value().empty()))
            ui::Dialogs::message("Faltan parámetros por llenar", "Nómina o Periodo", ui::Icon::Information);
          else
            w["?Lista"].add_row_values({w["?GLO:TIPO_NOM"].value() + " " + w["?GLO:ANO"].value()});
        }
        break;
      case EventKind::CloseWindow:
        // Closing takes a second step: a script has to answer Yes, as any other button cancels the
        // close and the loop goes on.
        if (ui::Dialogs::message("¿Desea salir?", "", ui::Icon::Question, ui::button::YesNo) != ui::button::Yes)
          w.cancel_close();
        break;
      default: break;
    }
  }
}

TEST(ScriptRunner, RunsAnAcceptanceScript) {
  // Declared outside the block because it is read after the runner and the driver are gone.
  std::ostringstream out;
  {
    ui::ScriptedDriver user(20s);
    ui::ScriptRunner runner(user, out);
    runner.add_procedure("RENU:WINGENMAEST", parameters);
    const auto r = runner.run_file("testdata/generacion.kscript");
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error << "\n" << out.str();
    // Checked while the driver still lives. Its destructor would close a forgotten window itself,
    // and the check would then prove nothing about the script.
    EXPECT_TRUE(runtime::wait_all_finished(20s)) << "the script closed its window";
  }
  // Rows count from 1, so selected=0 means that no row is highlighted; the column heading comes
  // before the rows.
  EXPECT_NE(out.str().find("?Lista [list] rows=1 selected=0\n  Nómina\n  inicial\n"), std::string::npos) << out.str();
}

// A window with one of each thing a script can expect.
void showcase() {
  ui::Window w("Muestra");
  // The size of a level is the depth and a minus sign means collapsed: -1 is a closed root, 2 its
  // child, 1 the next root. Row 2, "Hoja", is therefore off screen until row 1 is expanded.
  w.tree("?Arbol").set_rows({ui::Row{{ui::Cell{"r", "Raíz"}}, -1}, ui::Row{{ui::Cell{"h", "Hoja"}}, 2},
                             ui::Row{{ui::Cell{"o", "Otra raíz"}}, 1}});
  w.drop_list("?Tipo", {{"Ausencias", "A"}, {"Vacaciones", "V"}});
  w.entry("?Fijo", "@s10", "fijo").set_read_only();
  w.button("?Ocultar", "Ocultar");
  w.button("?Menu", "Menú");
  w.button("?Pregunta", "Pregunta");
  w.status_bar("?Estado", {"uno", "dos"});
  while (auto ev = w.next_event()) {
    // A hidden window takes no user action, so a posted event is the way back after ?Ocultar.
    if (ev->kind == EventKind::User && ev->number == 99999) w.unhide();
    if (ev->kind != EventKind::Accepted) continue;
    if (ev->control == "?Ocultar") w.hide();
    if (ev->control == "?Menu") ui::Dialogs::popup({{"&Insertar", 1}, {"-", 0}, {"&Borrar", 3}});
    // The default is No, the second button, so that a script expecting Yes as the default has
    // something to fail on.
    if (ev->control == "?Pregunta")
      ui::Dialogs::message("Primera línea\nSegunda", "Revise", ui::Icon::Question, ui::button::YesNo, ui::button::No);
  }
}

TEST(ScriptRunner, ReportsTheFailingLineAndWhy) {
  // `line` counts from the start of the whole script, and `error_part` need only occur somewhere
  // in the reason.
  struct Case {
    std::string script;
    int line;
    std::string error_part;
  };
  const std::string open = "start MUESTRA\nwait Muestra\n";
  const std::vector<Case> cases = {
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\nexpect ?GLO:TIPO_NV \"Ausencias\"\n", 3,
       "expected \"Ausencias\", got \"Vacaciones\""},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\npress ?Proceso\n"
       "expect-message \"Otro texto\"\n",
       4, "got \"Faltan parámetros por llenar\""},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\n\n# comentario\n"
       "choose ?GLO:TIPO_NV Ausencias\ntype ?GLO:ANO 2006\n",
       6, "hidden"},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\nanswer Yes\npress ?Proceso\n"
       "press ?Proceso\n",
       5, "a message box waits for its answer: \"Faltan parámetros por llenar\""},
      {"wait \"No existe\" 1\n", 1, "did not open"},
      {"frobnicate\n", 1, "unknown command"},
      {"start NADA\n", 1, "no procedure NADA"},
      // What the user cannot see or do.
      {open + "activate ?Arbol 2\n", 3, "row 2 of ?Arbol is under a collapsed node"},
      {open + "choose ?Arbol Hoja\n", 3, "no row showing 'Hoja'"},
      {open + "expect ?Arbol rows Raíz Hoja \"Otra raíz\"\n", 3, "got \"Raíz\" \"Otra raíz\""},
      {open + "press ?Ocultar\npress ?Menu\n", 4, "window 'Muestra' is hidden"},
      {open + "press ?Pregunta\nexpect ?Fijo \"fijo\"\n", 4,
       "a message box waits for its answer: \"Primera línea\\nSegunda\""},
      {open + "press ?Pregunta\nexpect-message \"Primera línea\\nSegunda\" default Yes\n", 4,
       "expected the default button Yes, got No"},
      {open + "expect ?Tipo items Vacaciones Ausencias\n", 3, "got \"Ausencias\" \"Vacaciones\""},
      {open + "expect ?Estado zone 1 dos\n", 3, "got \"uno\""},
      {open + "expect ?Tipo read-only\n", 3, "expected read-only, got editable"},
      {open + "expect ?Fijo focused\n", 3, "expected the focus"},
      {open + "press ?Menu\nanswer none\nexpect-popup Insertar Borrar\n", 5, "got \"Insertar\" \"-\" \"Borrar\""},
      {open + "expect-popup Insertar\n", 3, "none came"},
      {open + "expect-hidden Muestra\n", 3, "is shown"},
      {open + "sleep pronto\n", 3, "seconds"},
      {open + "scroll ?Arbol sideways\n", 3, "usage: scroll"},
      {open + "scroll ?Arbol to\n", 3, "usage: scroll"},
      {open + "query \"SELECT 1\"\n", 3, "no database to query"},
  };
  for (const auto& c : cases) {
    // Each case with a user of its own: its destructor closes what the case left open.
    ui::ScriptedDriver user(20s);
    std::ostringstream out;
    ui::ScriptRunner runner(user, out);
    // Both procedures are registered for every case; the script picks one by name, or neither.
    runner.add_procedure("RENU:WINGENMAEST", parameters);
    runner.add_procedure("MUESTRA", showcase);
    std::istringstream in(c.script);
    const auto r = runner.run(in);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script << r.error;
    EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    // The runner also writes the failure to its output, with the same line number as in the
    // result.
    EXPECT_NE(out.str().find("line " + std::to_string(c.line) + ": "), std::string::npos) << out.str();
  }
  // Every case's driver has been destroyed by now, so no procedure thread may be left from the
  // failed scripts.
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST(ScriptRunner, ExpectsWhatTheWindowShows) {
  // The order matters: each step relies on the state left by the one before. The tree goes from
  // two rows to three once row 1 is expanded, and the window is hidden by ?Ocultar before event
  // 99999 shows it again. The comment with an unclosed quote passes only if comments are
  // recognised before the line is split. Zone 3 of the two-zone bar reads as empty text.
  const std::string script =
      "start MUESTRA\n"
      "wait Muestra\n"
      "  # an indented comment with an unclosed \" quote\n"
      "expect ?Arbol rows \"Raíz\" \"Otra raíz\"\n"
      "expand ?Arbol 1\n"
      "expect ?Arbol rows 3\n"
      "expect ?Tipo items Ausencias Vacaciones\n"
      "expect ?Fijo read-only\n"
      "expect ?Tipo editable\n"
      "expect ?Estado zone 2 dos\n"
      "expect ?Estado zone 3 \"\"\n"
      "focus ?Tipo\n"
      "expect ?Tipo focused\n"
      "press ?Menu\n"
      "answer item 3\n"
      "expect-popup Insertar - Borrar\n"
      "press ?Pregunta\n"
      "expect-message \"Primera línea\\nSegunda\" default No buttons Yes,No\n"
      "answer No\n"
      "press ?Ocultar\n"
      "expect-hidden Muestra\n"
      "user 99999\n"
      "expect-shown Muestra\n"
      "sleep 0.05\n"
      "close\n";
  ui::ScriptedDriver user(20s);
  std::ostringstream out;
  ui::ScriptRunner runner(user, out);
  runner.add_procedure("MUESTRA", showcase);
  std::istringstream in(script);
  const auto r = runner.run(in);
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error << "\n" << out.str();
}

TEST(ScriptRunner, StartsWhatTheFinderKnows) {
  ui::ScriptedDriver user(20s);
  std::ostringstream out;
  ui::ScriptRunner runner(user, out);
  // An empty function is the finder's way of saying that it does not know the name; the runner
  // turns it into the "no procedure" error.
  runner.set_procedure_finder([](const std::string& name) -> std::function<void()> {
    if (name == "MUESTRA") return showcase;
    return {};
  });
  std::istringstream in("start MUESTRA\nwait Muestra\nclose\nstart OTRA\n");
  const auto r = runner.run(in);
  EXPECT_EQ(r.line, 4);
  EXPECT_NE(r.error.find("no procedure OTRA"), std::string::npos) << r.error;
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST(ScriptRunner, SplitsWordsAndQuotes) {
  // Blanks inside quotes are kept as they are, here two in a row.
  EXPECT_EQ(ui::ScriptRunner::split(R"(expect ?X cell 2 1 "dos  blancos")"),
            (std::vector<std::string>{"expect", "?X", "cell", "2", "1", "dos  blancos"}));
  EXPECT_EQ(ui::ScriptRunner::split(R"(type ?A "con \"comillas\" y \\")"),
            (std::vector<std::string>{"type", "?A", "con \"comillas\" y \\"}));
  // \n and \t become a line break and a tab, but a backslash before any other letter stays:
  // "C:\datos" keeps its backslash.
  EXPECT_EQ(ui::ScriptRunner::split(R"(expect-message "dos\nlíneas\tcon tab" "C:\datos")"),
            (std::vector<std::string>{"expect-message", "dos\nlíneas\tcon tab", "C:\\datos"}));
  // A blank line gives no words at all, not one empty word.
  EXPECT_EQ(ui::ScriptRunner::split("  "), std::vector<std::string>{});
  EXPECT_THROW(ui::ScriptRunner::split("wait \"sin cerrar"), ui::ScriptError);
}

}  // namespace

namespace {

// A window that hands a file to the desktop and shows a preview of two pages.
void output_window() {
  ui::Window w("Salida");
  w.prompt("?Prompt1", "Nombre :");
  w.entry("?Nombre", "@s20");
  w.prompt("?Prompt2", "Fijo :");
  // Read-only, so Tab passes it by although it is an entry like ?Nombre.
  w.entry("?Fijo", "@s10", "fijo").set_read_only();
  w.button("?Ver", "Ver");
  w.button("?Vista", "Vista");
  w.button("?OK", "Aceptar");
  w.set_default_button("?OK");
  while (auto ev = w.next_event()) {
    if (ev->kind != EventKind::Accepted) continue;
    // With record_documents() on, the path is recorded instead of opened, so the file need not
    // exist.
    if (ev->control == "?Ver") (void)runtime::open_document("/var/kovi/mensajes.txt");
    // The page count that `expect-preview` checks is the length of this list, 2; the last argument
    // is the destination text.
    if (ev->control == "?Vista") (void)ui::Dialogs::preview({"p1.wmf", "p2.wmf"}, "Informe", "Va a la impresora Oficina");
  }
}

// The default button, the Tab stops, the files handed to the desktop and the previews shown, as a
// script checks them; a check that does not hold fails on its line.
TEST(ScriptRunner, ExpectsTheDefaultButtonTabStopsOpenedFilesAndPreviews) {
  const std::string opening =
      "start SALIDA\n"
      "wait Salida\n";
  // `mensajes.txt` is enough for /var/kovi/mensajes.txt, since a bare file name matches in any
  // folder. The preview must be answered before the script goes on.
  const std::string passing =
      "expect ?OK default\n"
      "expect ?Nombre tab-stop\n"
      "expect ?Fijo no-tab-stop\n"
      "expect ?Prompt1 no-tab-stop\n"
      "press ?Ver\n"
      "expect-opened mensajes.txt\n"
      "press ?Vista\n"
      "answer Cancel\n"
      "expect-preview 2 \"Va a la impresora Oficina\"\n";
  struct Case {
    const char* name;
    std::string lines;
    std::string error;  // empty: the script passes
  };
  const std::vector<Case> cases = {
      {"every check holds", passing, ""},
      {"another default button", "expect ?Nombre default\n", "the default button ?OK"},
      {"a value only shown takes no Tab stop", "expect ?Fijo tab-stop\n", "expected tab-stop"},
      {"another file opened", "press ?Ver\nexpect-opened otro.txt\n", "/var/kovi/mensajes.txt"},
      {"no file opened", "expect-opened mensajes.txt\n", "none was"},
      {"another page count", "press ?Vista\nanswer Cancel\nexpect-preview 3\n", "preview of 3 pages, got 2"},
      {"another destination", "press ?Vista\nanswer Cancel\nexpect-preview 2 \"Otra\"\n", "Va a la impresora Oficina"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    {
      ui::ScriptedDriver user(20s);  // closes what a failed script left open
      ui::ScriptRunner runner(user, out);
      runner.add_procedure("SALIDA", output_window);
      // Must come before run(), or ?Ver would hand the file to the desktop.
      runner.record_documents();
      // The final `close` is reached only by a script that passes, as run() stops at the first
      // failure.
      std::istringstream in(opening + c.lines + "close\n");
      const auto r = runner.run(in);
      if (c.error.empty()) {
        EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
      } else {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      }
    }
    // Checked after the block, so it covers passing cases, closed by the script, and failing ones,
    // closed by the driver's destructor.
    EXPECT_TRUE(runtime::wait_all_finished(20s));
  }
}

}  // namespace
