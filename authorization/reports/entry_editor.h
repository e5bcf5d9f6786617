#pragma once
// The classification entry editors, window "Asignar Clasificacion": the priority and the range of
// the GLO:QCL entry that the calling chooser put into the queue buffer. "Aceptar" writes the entry
// back at its place in the queue (key refreshed from the priority and the name); "Cancelar" leaves
// the queue as it was. The caller sorts and shows the queue again (reports::edit_selected).
//
//   if (glo.QCL.get(row)) renu::FRMQCLVAC();   // then sort_queue(...) and show_queue(...)
//
// Both editors share one table of classifications: what a typed value is checked against, the
// select browse a value that is not found (or the "..." button) opens, and the code taken back.
// RENU:FRMQCL (the generated-novelty report's chooser) knows payrolls, union relations, trades,
// the structure dimensions, employees and the novelty classes of GLO:TIPO_NV. RENU:FRMQCLVAC (the
// vacation programme and the vacation reports) knows the same but the novelty classes, and adds
// labour relations, contract types (four characters), the payroll period "Semana" of the payroll
// given in its own payroll entries, and the dates "Salida Real", "Regreso Real" and "Salida
// Programada", edited in date entries with the calendar; what each range holds is documented at
// reports::range_column (classification.h).
//
// A payroll range holds the payroll type and class as stored, four characters each ("MEN ADM",
// "01  02"); a typed value is split there. A date typed into a date entry is kept in the range
// like a picked one.

namespace renu {
extern const char* const kEditorTitle;  // "Asignar Clasificacion"
void FRMQCL();
void FRMQCLVAC();
}  // namespace renu
