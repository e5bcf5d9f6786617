#pragma once
// The windows of the interchange files, each started by the tree on a thread of its own (the
// short-line import only as an exported procedure):
//
//   koiv::WINEXPNAX()   "Exportación de Novedades": novelties created between two dates to a file
//   koiv::WINIMPNAX()   "Importación de Novedades": every line of a file added as a novelty
//   renu::IMPNAX()      "Importacion de Novedades": a file of short lines through OIMPNAN
//
// The two interchange windows keep their dates and file name as values of their own, blank when
// they open and gone when they close, so they never reset the dates that the operations menu or
// the reversal on another thread is using. The short-line window shows and sets the process-wide
// GLO:ARCHIVO, GLO:BORRA and GLO:VALIDA that OIMPNAN reads.
//
// The runs themselves (runs.h) show nothing: what "Aceptar" and "Importar" do around them, the
// dialogs and the message file, is here.
#include <string>

#include "authorization/interchange/runs.h"

namespace koiv {
void WINEXPNAX();
void WINIMPNAX();
}  // namespace koiv

namespace renu {
void IMPNAX();
}  // namespace renu

namespace interchange {
// Registers the three procedures by name for the tree (the host calls it once).
void register_procedures();

extern const char* const kExportTitle;       // "Exportación de Novedades"
extern const char* const kImportTitle;       // "Importación de Novedades"
extern const char* const kShortImportTitle;  // "Importacion de Novedades"

// "Aceptar" of the export window: the export, what it tells shown as message boxes, then its
// message file (when a text was cut) and its closing message. `hooks` gives progress and yield.
ExportOutcome run_export(const ExportRequest& request, RunHooks hooks = {});
// "Aceptar" of the import window: the import, its closing message, then its message file.
ImportOutcome run_import(const std::string& path, RunHooks hooks = {});

// The display of OIMPNAN's progress and yields on the calling thread (the short-line window sets
// it while OIMPNAN runs).
void set_short_import_hooks(RunHooks hooks);
}  // namespace interchange

// "Importar" of the short-line window: imports the file GLO:ARCHIVO with the options GLO:BORRA
// ("1": clear first) and GLO:VALIDA (1: validate), as interchange::import_short_lines does,
// showing its messages, its stop dialog and at the end its message file; the progress goes into
// GLO:TREG and to the hooks set with set_short_import_hooks. A file that cannot be opened is
// told and leaves GLO:TREG as it was.
void OIMPNAN();
