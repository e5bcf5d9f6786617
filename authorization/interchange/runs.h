#pragma once
// The runs behind the interchange windows, without the windows: the export of the novelties created
// in a range of dates to an interchange file, the import of such a file, and the import of short
// lines (OIMPNAN). Each run shows its own messages (ui::Dialogs) and reports its progress through
// the hooks, so a window only binds them to its progress bar.
//
//   interchange::RunHooks h;
//   h.progress = [&](double pct) { bar.set_value(static_cast<long long>(pct)); };
//   h.yield = [&] { w.poll_event(); };
//   interchange::export_novelties({from, to, path, recreate}, h);
//
// Yield points come every few hundred rows, when no transaction is open (an import takes one once
// its batch of adds has been open half a second, and commits it first); progress comes after every
// row or line (a total of zero leaves the progress at 0).
#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/date.h"

namespace interchange {

struct RunHooks {
  std::function<void(double percent)> progress;
  std::function<void()> yield;
};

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
};

inline constexpr const char* kExportCaption = "Exportación de Novedades";
// Heading of the message file that tells the texts the export cut.
inline constexpr const char* kHeadingExport = "Para el Procedimiento Exportación de Novedades Koiv:WinExpNAX ";

// Writes one line per novelty whose creation date (its year, month and day texts) lies in the
// range, in the order the database gives them. A file that does not exist is created. A line the
// file refuses (a full disk) stops the run with its error. A text wider than its place in the line
// is cut there (the line's layout is fixed) and told in the message file, one line per field with
// the novelty and the whole value. Ends with "Proceso Realizado" when lines were written, the file
// took them all and no text was cut, "Proceso No Realizado" otherwise.
ExportOutcome export_novelties(const ExportRequest& request, const RunHooks& hooks = {});

// ---- Import of an interchange file -----------------------------------------------------------

struct ImportOutcome {
  bool opened = false;
  long lines_read = 0;
  long added = 0;
  long refused = 0;  // the add was refused: a repeated number or another database error
  long bad = 0;      // lines that could not be read as a novelty
};

inline constexpr const char* kImportCaption = "Importación de Novedades";

// Adds every line of the file as a new novelty, as it stands (state, control number and dates
// included). The outcome of each line goes into the message file, which is shown at the end when it
// grew; a line that cannot be read is reported there with its number and the run goes on.
ImportOutcome import_novelties(const std::string& path, const RunHooks& hooks = {});

// ---- Import of short lines -------------------------------------------------------------------

// Heading of the message file in which the short-line import reports the lines it could not read
// or add.
inline constexpr const char* kHeadingShortImport = "Para el Procedimiento Importación de Novedades Renu:impNAX ";

}  // namespace interchange

// Imports the file GLO:ARCHIVO as pending novelties of types "I", "A" and "H"; with GLO:VALIDA 1
// each line's employee, class and catalog row must exist. With GLO:BORRA "1" the novelties that no
// generation stamped are replaced by the file's: the file is read and checked whole first, then
// the clearing and the adds are stored as one transaction, so a file that cannot be read (or gives
// no novelty) clears nothing, and a failure or a kill leaves the table as it was. Generated
// novelties are never cleared (their master rows carry them); the message file says how many were
// kept. A file that cannot be opened is told as what it is (missing, a folder, no permission).
// Progress in GLO:TREG, shown on the calling thread's window by the hooks set with
// set_short_import_hooks (none: no display).
void OIMPNAN();

namespace interchange {
// The display of OIMPNAN's progress on the calling thread (the import window sets it while it runs).
void set_short_import_hooks(RunHooks hooks);
}  // namespace interchange
