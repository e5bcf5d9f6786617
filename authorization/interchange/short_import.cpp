// OIMPNAN: the import of short lines as pending novelties of types "I", "A" and "H".
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "authorization/interchange/novelty_writer.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/short_line.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "novelties/message_file.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/dialogs.h"

namespace interchange {

namespace {

// The hooks belong to the thread that set them, so a run uses those installed on its own thread.
// Either may be empty: each is tested before it is called.
thread_local RunHooks t_hooks;

constexpr long kLinesPerYield = 500;
constexpr std::uintmax_t kBytesPerLine = 250;

void show_progress() {
  if (t_hooks.progress) t_hooks.progress(glo.TREG);
}

// The report of the lines that could not be read or added: a message file started on the first
// report, and shown at the end when it was.
class Report {
 public:
  void add(long line, const std::string& text) {
    if (!log_) {
      log_ = std::make_unique<novelties::MessageFile>(kHeadingShortImport);
      log_->CreateMessageFile();
    }
    novelties::add_message_line(" Línea " + std::to_string(line) + " no importada: " + text);
  }
  void show() {
    if (log_) log_->ShowMessageFile();
  }

 private:
  std::unique_ptr<novelties::MessageFile> log_;
};

// Tells whether a row with the given key is found; a fetch result of 0 means yes. The buffer is
// cleared before prime fills the key fields, so nothing from an earlier lookup stays in it.
template <class R>
bool exists(const std::function<void(R&)>& prime, const char* key) {
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  return f.fetch(key) == 0;
}

bool employee_exists(const data::NAX& n) {
  return exists<data::EMP>([&](data::EMP& e) { e.EMPLEADO = n.EMPLEADO; }, "EMPLLAVE");
}
bool class_exists(const data::NAX& n) {
  return exists<data::CLX>([&](data::CLX& c) { c.TIPO = n.TIPO; c.CLASE = n.CLASE; }, "CLXLLAVE");
}
// The catalog row of the type: INC and APT by the class's first two characters, CPT by four.
bool catalog_exists(char type, const data::NAX& n) {
  switch (type) {
    case 'I': return exists<data::INC>([&](data::INC& r) { r.INCAPC = core::cut(n.CLASE.str(), 2); }, "INCLLAVE");
    case 'A': return exists<data::APT>([&](data::APT& r) { r.AUSENCIA = core::cut(n.CLASE.str(), 2); }, "APTLLAVE");
    default: return exists<data::CPT>([&](data::CPT& r) { r.CONCEPTO = core::cut(n.CLASE.str(), 4); }, "CPTLLAVE");
  }
}
const char* catalog_name(char type) { return type == 'I' ? "Incapacidad " : type == 'A' ? "Ausencia " : "Concepto "; }

// Looks for the same employee, type, class, first date and number together. A difference in one of
// them passes this check, though the add may still be refused, as for a number already taken by
// another employee.
bool novelty_exists(const data::NAX& n) {
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().EMPLEADO = n.EMPLEADO;
  f.buffer().TIPO = n.TIPO;
  f.buffer().CLASE = n.CLASE;
  f.buffer().F1 = n.F1;
  f.buffer().NUMERO = n.NUMERO;
  return f.fetch("NAXLLAVE") == 0;
}

}  // namespace

void set_short_import_hooks(RunHooks hooks) { t_hooks = std::move(hooks); }

}  // namespace interchange

void OIMPNAN() {
  using namespace interchange;
  textfile::LineFile nv1;
  const std::string path = glo.ARCHIVO.clip();
  // Opening comes before the delete below, so a wrong path leaves the stored novelties untouched.
  if (!nv1.open(path, textfile::LineFile::Mode::Read)) {
    ui::Dialogs::message("archivo " + glo.ARCHIVO.str() + " No encontrado");
    return;
  }
  if (glo.BORRA == "1") {
    auto& nax = db::access<data::NAX>();
    if (nax.sql(" DELETE NAX") != 0) ui::Dialogs::stop(db::last_error().text + " " + db::last_error().file_error);
  }
  long lines = 0;
  glo.TREG = 0;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // An estimated line count, used only for the percentage: 1000 bytes give 4, so the first line
  // shows 25. Below 250 bytes, or when the size cannot be read, it is 0 and the progress stays at
  // 0.
  const long total = ec ? 0 : static_cast<long>(size / kBytesPerLine);
  const bool validate = glo.VALIDA == 1;

  // Declared outside the writer's block because the queued callbacks refer to it, so it has to
  // outlive the writer.
  Report report;
  {
    NoveltyWriter writer;
    // A message box waits for the user: nothing stays open in the database meanwhile.
    auto message = [&](const std::string& text, const std::string& caption) {
      writer.flush();
      ui::Dialogs::message(text, caption, ui::Icon::Question);
    };
    std::string text;
    ShortLine line;
    data::NAX nax;
    while (nv1.read_line(text)) {
      const long n = ++lines;
      glo.TREG = total > 0 ? static_cast<core::Long>(n * 100 / total) : 0;
      show_progress();
      if (n % kLinesPerYield == 0) {
        writer.flush();
        if (t_hooks.yield) t_hooks.yield();
      }
      if (auto fault = read_short_line(text, line)) {
        // Queued through the writer so that the report keeps its place among the outcomes of
        // earlier adds. The line number and text are copied, as the callback can run after the
        // loop has moved on.
        writer.then([&report, n, f = *fault] { report.add(n, f); });
        continue;
      }
      const char type = short_line_type(line);
      if (type != ' ') {
        if (auto fault = short_line_novelty(line, nax)) {
          writer.then([&report, n, f = *fault] { report.add(n, f); });
          continue;
        }
      } else {
        // Other types are passed over, after the employee and class checks.
        nax = data::NAX{};
        nax.NUMERO = core::strip_left(line.NUMERO);
        nax.EMPLEADO = core::strip_left(line.EMPLEADO);
        nax.TIPO = line.TIPO;
        nax.CLASE = line.CLASE;
      }
      // The first check that fails ends the line, so a line gives one message at most.
      if (validate && !employee_exists(nax)) {
        message("Empleado " + nax.EMPLEADO.str(), " no existe");
        continue;
      }
      if (validate && !class_exists(nax)) {
        message("Tipo de Novedades " + nax.TIPO.str() + nax.CLASE.str() + " No existe", {});
        continue;
      }
      // Must precede the catalog check, whose default branch would look up a passed-over type as a
      // concept.
      if (type == ' ') continue;
      if (validate && !catalog_exists(type, nax)) {
        message(catalog_name(type) + nax.CLASE.str(), " no existe");
        continue;
      }
      // Runs with or without validation, unlike the checks above.
      if (novelty_exists(nax)) {
        message("La novedad existe", {});
        continue;
      }
      writer.add(nax, [&report, n](const AddResult& r) {
        if (r.code != 0) report.add(n, "no se pudo agregar la novedad: " + r.driver_message);
      });
    }
    // Settles the last adds and their callbacks before the report is shown.
    writer.flush();
  }
  nv1.close();
  glo.TREG = 0;
  show_progress();
  report.show();
}
