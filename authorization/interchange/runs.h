#pragma once
// The runs behind the interchange windows, without the windows: the export of the novelties created
// in a range of dates to an interchange file, the import of such a file, and the import of short
// lines. A run takes its inputs as a request and answers with its outcome; it shows nothing and
// reads no global. What it has to tell while it runs (a refused statement, a line not written, a
// line of the short import refused) and the stop dialog's question go through the hooks; what it
// ends with is in its outcome: the closing message (summary) and the message file to show. The
// windows (windows.h) bind the hooks to their progress bar and the dialogs, and show the outcome.
//
//   interchange::RunHooks h = ui::dialog_hooks();
//   h.progress = [&](double pct) { bar.set_value(static_cast<long long>(pct)); };
//   h.yield = [&] { w.poll_event(); };
//   const auto out = interchange::export_novelties({from, to, path, recreate}, h);
//   if (out.log) out.log->ShowMessageFile();
//   ui::show(out.summary);
//
// Yield points come every few hundred rows, when no transaction is open (an import takes one once
// its batch of adds has been open half a second, and commits it first); progress comes after every
// row or line (a total of zero leaves the progress at 0).
#include <cstddef>
#include <optional>
#include <string>

#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/runtime/pass.h"

namespace interchange {

using RunHooks = runtime::PassHooks;

// ---- Export ----------------------------------------------------------------------------------

struct ExportRequest {
  core::Date from, to;  // creation dates, both included
  std::string path;
  bool recreate = false;  // empty the file first; otherwise lines are added at its end
};

struct ExportOutcome {
  long rows_read = 0;
  long lines_written = 0;  // lines in the file when the run ended
  long cut = 0;            // text fields cut to their place in the line
  runtime::Notice summary;  // "Proceso Realizado" or "Proceso No Realizado"
  std::optional<novelties::MessageFile> log;  // started when a text was cut: to be shown
};

inline constexpr const char* kExportCaption = "Exportación de Novedades";
// Heading of the message file that tells the texts the export cut.
inline constexpr const char* kHeadingExport = "Para el Procedimiento Exportación de Novedades Koiv:WinExpNAX ";

// Writes one line per novelty whose creation date (its year, month and day texts) lies in the
// range, in the order the database gives them. A file that does not exist is created. A line the
// file refuses (a full disk) stops the run with its error. A text wider than its place in the line
// is cut there (the line's layout is fixed) and told in the message file, one line per field with
// the novelty and the whole value. Ends with "Proceso Realizado" when lines were written, the file
// took them all and no text was cut, "Proceso No Realizado" otherwise (the summary). A statement
// refused and a line not written are told through the hooks as they happen.
ExportOutcome export_novelties(const ExportRequest& request, const RunHooks& hooks = {});

// ---- Import of an interchange file -----------------------------------------------------------

struct ImportOutcome {
  bool opened = false;
  long lines_read = 0;
  long added = 0;
  long refused = 0;  // the add was refused: a repeated number or another database error
  long bad = 0;      // lines that could not be read as a novelty
  // The file unreadable or empty ("archivo ... No encontrado", "... Sin Registros"), or "Proceso
  // Realizado" / "Proceso No Realizado".
  runtime::Notice summary;
  std::optional<novelties::MessageFile> log;  // always started: shown after the summary
};

inline constexpr const char* kImportCaption = "Importación de Novedades";

// Adds every line of the file as a new novelty, as it stands (state, control number and dates
// included). The outcome of each line goes into the message file (to be shown at the end: it is
// opened for the user only when it grew); a line that cannot be read is reported there with its
// number and the run goes on.
ImportOutcome import_novelties(const std::string& path, const RunHooks& hooks = {});

// ---- Import of short lines -------------------------------------------------------------------

// Heading of the message file in which the short-line import reports the lines it could not read
// or add.
inline constexpr const char* kHeadingShortImport = "Para el Procedimiento Importación de Novedades Renu:impNAX ";

struct ShortImportRequest {
  std::string path;
  bool clear = false;     // replace the novelties that no generation stamped ("Borrar Datos Anteriores ")
  bool validate = false;  // each line's employee, class and catalog row must exist ("Validar Datos")
};

struct ShortImportOutcome {
  bool opened = false;
  long lines_read = 0;
  long added = 0;
  // The file could not be opened: what it is (missing, a folder, no permission).
  std::optional<runtime::Notice> unopened;
  std::optional<novelties::MessageFile> log;  // started by the first line reported: to be shown
};

// Imports the file's lines as pending novelties of types "I", "A" and "H"; with `validate` each
// line's employee, class and catalog row must exist, and a line that fails is told through the
// hooks (one message each, as the line is read), as is a novelty that exists already. With
// `clear` the novelties that no generation stamped are replaced by the file's: the file is read
// and checked whole first, then the clearing and the adds are stored as one transaction, so a file
// that cannot be read (or gives no novelty) clears nothing, and a failure or a kill leaves the
// table as it was; a refused statement there asks the stop dialog's question through the hooks.
// Generated novelties are never cleared (their master rows carry them); the message file says how
// many were kept. Progress in whole percent over the file's size at 250 bytes a line, after each
// line, and 0 at the end (a file not opened gives none).
ShortImportOutcome import_short_lines(const ShortImportRequest& request, const RunHooks& hooks = {});

}  // namespace interchange
