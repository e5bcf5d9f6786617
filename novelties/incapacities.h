#pragma once
// RENU:SLCINEN "Consulta de Incapacidades Normales por Empleado": the select browse in which the
// registration form picks the earlier incapacity that a sick-leave extension continues.
//
// It lists, in start-date order, the incapacity periods of table INE of one employee that are not
// extensions themselves (INE:TIPO_I "P"), leaving out the period that starts on the first date of
// the novelty being changed, so that a novelty is never offered as its own earlier incapacity.
// Called with request 4 on the form's thread:
//
//   glo.EMPLEADO = nax.EMPLEADO;           // the whole code, as EMP keeps it
//   glo.F_D = changing ? nax.F1 : 0;       // the novelty's own start, left out
//   glo.F_H = nax.F3;                      // the incapacity named now: the list opens on it
//   runtime::GlobalRequest() = runtime::kSelectRecord;
//   renu::SLCINEN();
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) nax.F3 = db::buf<data::INE>().F_INI;
//
// The browse writes the employee's display name into GLO:NMBEMP and leaves the thread's EMP buffer
// holding the employee (cleared when the code is not in EMP) and the INE buffer holding the chosen
// row (response 1), or whatever it last read (response 2).
#include "platform/core/date.h"
#include "platform/core/text.h"

namespace renu {

// Reads GLO:EMPLEADO, GLO:F_D and GLO:F_H when it opens.

void SLCINEN();

}  // namespace renu

namespace novelties {
inline const char* const kEarlierIncapacitiesTitle = "Consulta de Incapacidades Normales por Empleado";
}  // namespace novelties
