#pragma once
// RENU:WINCONVAC, "Consulta de vacaciones entre Fechas": a range of dates (GLO:F_D, GLO:F_H, shown
// as the process's globals hold them) and five buttons, each of which hands the range to one of
// the vacation library's query browses through GLO:F_I and GLO:F_F and runs it on this thread. A
// button with either date missing says "Faltan Parametros por llenar" and puts the focus on the
// from-date; an inverted range is handed over as it stands.
//
//   runtime::start([] { renu::WINCONVAC(); });   // the tree's leaf "Consultas" -> "Vacaciones"
namespace renu {
extern const char* const kVacationQueryTitle;  // "Consulta de vacaciones entre Fechas"
void WINCONVAC();
}  // namespace renu
