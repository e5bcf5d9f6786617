// KOIV:WINIMPNAX's run: every line of an interchange file added as a new novelty.
#include <filesystem>
#include <memory>
#include <system_error>

#include "authorization/interchange/fault_lines.h"
#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/novelty_writer.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/unreadable.h"
#include "data/nax.h"
#include "novelties/message_file.h"
#include "platform/core/utf8.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/textfile/textfile.h"

namespace interchange {

namespace {

// A multiple of this line count is also when the writer is flushed, so the screen gets its turn
// only after the pending adds were pushed through.
constexpr long kLinesPerYield = 500;

// The three line fields of a result, at their full widths.
std::string line_fields(const data::NAX& n) {
  return " para Empleado = " + core::pad(n.EMPLEADO.str(), 20) + " Tipo de Novedad = " + core::pad(n.TIPO.str(), 1) +
         " Clase de Novedad = " + core::pad(n.CLASE.str(), 2);
}

// `fields` is line_fields of the row: a waiting outcome keeps only that text, not the row.
std::string refused_line(const std::string& fields, const AddResult& r) {
  if (r.code == db::kDuplicateKey) return " No se puede Insertar Registro Duplicado" + fields;
  // Any other refusal names the database's reason instead of calling the row a duplicate.
  return " No se puede Insertar Registro" + fields + " : " + r.driver_message;
}

// Looks the number up through the session's own NAX access, not the caller's record, so the line
// just read stays intact. Only a fetch result of 0 counts as taken; any other code lets the line
// go on to the insert, whose result then decides.
bool number_taken(const data::NAX& n) {
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().NUMERO = n.NUMERO;
  return f.fetch("NAXLLAVE0") == 0;
}

}  // namespace

ImportOutcome import_novelties(const std::string& path, const RunHooks& hooks) {
  ImportOutcome out;
  novelties::MessageFile& log = out.log.emplace(novelties::kHeadingImport);
  log.CreateMessageFile();
  const std::string shown = std::string(core::clip(path));
  textfile::LineFile file;
  if (!file.open(path, textfile::LineFile::Mode::Read)) {
    // Nothing was added: showing the message file brings the pointer back and leaves it as it was.
    out.summary = {unreadable_file_text(shown, file), {}, runtime::Icon::Question};
    return out;
  }
  out.opened = true;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const double total = ec ? 0.0 : static_cast<double>(size) / static_cast<double>(kNaxLineWidth);
  if (total <= 0) {
    file.close();
    out.summary = {"archivo " + shown + " Sin Registros", {}, runtime::Icon::Question};
    return out;
  }

  auto counts = std::make_shared<ImportOutcome>();
  // Reached only through the writer's callbacks, which run in the order of the lines.
  auto faults = std::make_shared<FaultLines>([](const std::string& l) { novelties::add_message_line(l); });
  auto say = [faults](const std::string& l) {
    faults->flush();
    novelties::add_message_line(l);
  };
  {
    NoveltyWriter writer(import_batch());
    std::string line;
    data::NAX nax;
    while (file.read_line(line)) {
      const long n = ++out.lines_read;
      hooks.show_progress(static_cast<double>(n) * 100.0 / total);
      if (auto fault = read_nax_line(line, nax)) {
        ++out.bad;
        writer.then([n, f = *fault, faults] { faults->add(n, f); });
      } else if (number_taken(nax)) {
        ++out.refused;
        writer.then([fields = line_fields(nax), say] {
          say(refused_line(fields, AddResult{db::kDuplicateKey, {}}));
        });
      } else {
        writer.add(nax, [fields = line_fields(nax), counts, say](const AddResult& r) {
          if (r.code == 0) {
            ++counts->added;
            say(" Registro Insertado" + fields);
          } else {
            ++counts->refused;
            say(refused_line(fields, r));
          }
        });
      }
      // The yield point is taken once the writer's batch has had its time (it commits then), so
      // that no yield comes with a transaction open.
      if (n % kLinesPerYield == 0 && writer.due()) {
        writer.flush();
        hooks.take_yield();
      }
    }
    writer.flush();
  }
  faults->flush();
  if (file.error_code() != textfile::kOk)
    novelties::add_message_line(" Lectura interrumpida después de la línea " + std::to_string(out.lines_read) + ": " +
                                file.error());
  file.close();
  out.added = counts->added;
  out.refused += counts->refused;
  hooks.show_progress(0);
  if (out.added > 0)
    out.summary = {"Proceso Realizado", kImportCaption, runtime::Icon::Information};
  else
    out.summary = {"Proceso No Realizado", kImportCaption, runtime::Icon::Question};
  return out;
}

}  // namespace interchange
