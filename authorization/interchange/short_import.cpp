// OIMPNAN: the import of short lines as pending novelties of types "I", "A" and "H".
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include <system_error>

#include "authorization/interchange/fault_lines.h"
#include "authorization/interchange/novelty_writer.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/short_line.h"
#include "authorization/interchange/unreadable.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "novelties/message_file.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/textfile/textfile.h"

namespace interchange {

namespace {

constexpr long kLinesPerYield = 500;
constexpr std::uintmax_t kBytesPerLine = 250;

// The report of the lines that could not be read or added: a message file started on the first
// report, handed to the outcome at the end (to be shown) when it was.
class Report {
 public:
  void add(long line, const std::string& text) {
    start();
    faults_.add(line, text);
  }
  // A novelty of the file that could not be added: told on its own line, whatever the lines
  // around it (each is a novelty of its own, not a run of bad lines).
  void refused(long line, const std::string& text) { note(" Línea " + std::to_string(line) + " no importada: " + text); }
  void note(const std::string& text) {
    start();
    faults_.flush();
    novelties::add_message_line(text);
  }
  void finish(ShortImportOutcome& out) {
    faults_.flush();
    if (log_) out.log = *log_;
  }

 private:
  void start() {
    if (log_) return;
    log_ = std::make_unique<novelties::MessageFile>(kHeadingShortImport);
    log_->CreateMessageFile();
  }
  std::unique_ptr<novelties::MessageFile> log_;
  FaultLines faults_{[](const std::string& l) { novelties::add_message_line(l); }};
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

// The stored novelty of the same key (by `key`: NAXLLAVE or the number's NAXLLAVE0), left in the
// record buffer; false when there is none.
bool fetch_novelty(const data::NAX& n, const char* key) {
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().EMPLEADO = n.EMPLEADO;
  f.buffer().TIPO = n.TIPO;
  f.buffer().CLASE = n.CLASE;
  f.buffer().F1 = n.F1;
  f.buffer().NUMERO = n.NUMERO;
  return f.fetch(key) == 0;
}

bool novelty_exists(const data::NAX& n) { return fetch_novelty(n, "NAXLLAVE"); }

// A novelty that a generation stamped: its master rows carry it, so no clearing deletes it.
bool is_generated(const data::NAX& n) { return !n.NROCTROL.blank() || n.F_CTROL.days != 0; }

// The checks of one line before its novelty is added: the line read, the employee, class and
// catalog rows when validating, and no such novelty yet (`exists`). A line that fails is reported
// through `fault` or told through `message`; nullopt then, and also for the types that are passed
// over.
struct LineChecks {
  bool validate = false;
  std::function<void(long, const std::string&)> fault;
  std::function<void(const std::string&, const std::string&)> message;
  std::function<bool(const data::NAX&)> exists;

  std::optional<data::NAX> operator()(long n, const std::string& text) const {
    ShortLine line;
    data::NAX nax;
    if (auto f = read_short_line(text, line)) {
      fault(n, *f);
      return std::nullopt;
    }
    const char type = short_line_type(line);
    if (type != ' ') {
      if (auto f = short_line_novelty(line, nax)) {
        fault(n, *f);
        return std::nullopt;
      }
    } else {
      // Other types are passed over, after the employee and class checks.
      nax.NUMERO = core::strip_left(line.NUMERO);
      nax.EMPLEADO = core::strip_left(line.EMPLEADO);
      nax.TIPO = line.TIPO;
      nax.CLASE = line.CLASE;
    }
    if (validate && !employee_exists(nax)) {
      message("Empleado " + nax.EMPLEADO.str(), " no existe");
      return std::nullopt;
    }
    if (validate && !class_exists(nax)) {
      message("Tipo de Novedades " + nax.TIPO.str() + nax.CLASE.str() + " No existe", {});
      return std::nullopt;
    }
    if (type == ' ') return std::nullopt;
    if (validate && !catalog_exists(type, nax)) {
      message(catalog_name(type) + nax.CLASE.str(), " no existe");
      return std::nullopt;
    }
    if (exists(nax)) {
      message("La novedad existe", {});
      return std::nullopt;
    }
    return nax;
  }
};

long line_total(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<long>(size / kBytesPerLine);
}

void step_progress(const RunHooks& hooks, long n, long total) {
  hooks.show_progress(total > 0 ? static_cast<double>(static_cast<core::Long>(n * 100 / total)) : 0.0);
}

// The import that adds the file's novelties as they are read, in batches.
void import_adding(textfile::LineFile& nv1, long total, bool validate, const RunHooks& hooks, ShortImportOutcome& out) {
  Report report;
  {
    NoveltyWriter writer(import_batch());
    LineChecks check;
    check.validate = validate;
    check.fault = [&](long n, const std::string& f) { writer.then([&report, n, f] { report.add(n, f); }); };
    // A message box waits for the user: nothing stays open in the database meanwhile.
    check.message = [&](const std::string& text, const std::string& caption) {
      writer.flush();
      hooks.say({text, caption, runtime::Icon::Question});
    };
    check.exists = novelty_exists;
    std::string text;
    long lines = 0;
    while (nv1.read_line(text)) {
      const long n = ++lines;
      out.lines_read = n;
      step_progress(hooks, n, total);
      if (n % kLinesPerYield == 0 && writer.due()) {  // no yield with a batch open, as in the import
        writer.flush();
        hooks.take_yield();
      }
      const std::optional<data::NAX> nax = check(n, text);
      if (!nax) continue;
      writer.add(*nax, [&report, &out, n](const AddResult& r) {
        if (r.code != 0)
          report.refused(n, "no se pudo agregar la novedad: " + r.driver_message);
        else
          ++out.added;
      });
    }
    writer.flush();
  }
  nv1.close();
  report.finish(out);
}

// The import that first clears the pending novelties. The whole file is read and checked first
// (its messages shown, nothing open in the database); then the clearing and every add run as one
// transaction, so a file that cannot be read clears nothing and a kill or a failure leaves the
// table as it was. Generated novelties are kept: their master rows carry them.
void import_clearing(textfile::LineFile& nv1, long total, bool validate, const RunHooks& hooks,
                     ShortImportOutcome& out) {
  Report report;
  std::vector<std::pair<long, data::NAX>> rows;
  std::set<std::string> keys, numbers;  // of the file's novelties to add
  auto kept = [](const data::NAX& n, const char* key) {
    return fetch_novelty(n, key) && is_generated(db::access<data::NAX>().buffer());
  };
  LineChecks check;
  check.validate = validate;
  check.fault = [&](long n, const std::string& f) { report.add(n, f); };
  check.message = [&hooks](const std::string& text, const std::string& caption) {
    hooks.say({text, caption, runtime::Icon::Question});
  };
  // After the clearing only the generated novelties and the file's own are left.
  check.exists = [&](const data::NAX& n) {
    const std::string key = n.EMPLEADO.str() + '\t' + n.TIPO.str() + '\t' + n.CLASE.str() + '\t' +
                            std::to_string(n.F1.days) + '\t' + n.NUMERO.str();
    return !keys.insert(key).second || kept(n, "NAXLLAVE");
  };
  std::string text;
  long lines = 0;
  while (nv1.read_line(text)) {
    const long n = ++lines;
    out.lines_read = n;
    step_progress(hooks, n, total);
    if (n % kLinesPerYield == 0) hooks.take_yield();
    std::optional<data::NAX> nax = check(n, text);
    if (!nax) continue;
    if (!numbers.insert(nax->NUMERO.str()).second || kept(*nax, "NAXLLAVE0")) {
      report.refused(n, "no se pudo agregar la novedad: el número " + nax->NUMERO.clip() + " ya existe");
      continue;
    }
    rows.emplace_back(n, *nax);
  }
  const bool unread = nv1.error_code() != textfile::kOk;
  const std::string read_error = nv1.error();
  nv1.close();
  if (unread || rows.empty()) {
    report.note(unread ? " El archivo no se pudo leer hasta el final (" + read_error + "): no se borró ninguna novedad"
                       : " Ninguna línea del archivo se pudo importar: no se borró ninguna novedad");
    report.finish(out);
    return;
  }

  auto& f = db::access<data::NAX>();
  long generated = 0;
  // Every row of the file reported, in line order, as not imported: the unit was undone. The row
  // that stopped it (`failed`) is reported with its own reason.
  auto undone = [&](std::size_t failed = static_cast<std::size_t>(-1), const std::string& why = {}) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      report.refused(rows[i].first, i == failed ? "no se pudo agregar la novedad: " + why
                                                : "la importación se deshizo; no se borró ninguna novedad");
  };
  // The clearing and the adds are one unit: every return before the commit rolls it back.
  db::Transaction tx;
  if (!tx.began()) {
    const db::ErrorState e = db::last_error();
    hooks.ask_go_on(e.text + " " + e.file_error);  // either way nothing of the file is stored
    undone();
    report.finish(out);
    return;
  }
  bool ok = f.sql(" SELECT * FROM NAX WHERE NROCTROL <> '' OR F_CTROL <> 0") == 0;
  while (ok && f.next() == 0) ++generated;
  ok = ok && f.sql(" DELETE NAX WHERE NROCTROL = '' AND F_CTROL = 0") == 0;
  if (!ok) {
    const db::ErrorState e = db::last_error();
    tx.rollback();
    hooks.ask_go_on(e.text + " " + e.file_error);
    undone();
    report.finish(out);
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    f.buffer() = rows[i].second;
    if (f.insert() != 0) {
      std::string why = db::last_error().file_error;
      for (char& c : why)
        if (c == '\n' || c == '\r') c = ' ';
      tx.rollback();
      undone(i, why);
      report.finish(out);
      return;
    }
  }
  if (!tx.commit().ok()) {  // a refused commit has rolled back
    const db::ErrorState e = db::last_error();
    hooks.ask_go_on(e.text + " " + e.file_error);
    undone();
    report.finish(out);
    return;
  }
  out.added = static_cast<long>(rows.size());
  if (generated > 0)
    report.note(" Novedades generadas conservadas (no se borran al importar): " + std::to_string(generated));
  report.finish(out);
}

}  // namespace

ShortImportOutcome import_short_lines(const ShortImportRequest& request, const RunHooks& hooks) {
  ShortImportOutcome out;
  textfile::LineFile nv1;
  const std::string path(core::clip(request.path));
  if (!nv1.open(path, textfile::LineFile::Mode::Read)) {
    out.unopened = runtime::Notice{unreadable_file_text(request.path, nv1)};
    return out;
  }
  out.opened = true;
  const long total = line_total(path);
  if (request.clear)
    import_clearing(nv1, total, request.validate, hooks, out);
  else
    import_adding(nv1, total, request.validate, hooks, out);
  hooks.show_progress(0);
  return out;
}

}  // namespace interchange
