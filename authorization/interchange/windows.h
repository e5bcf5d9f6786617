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
}  // namespace interchange
