#include "vacations/register.h"

#include "frame/procedures.h"
#include "vacations/memo/memo.h"
#include "vacations/programme/programme.h"
#include "vacations/queries/winconvac.h"
#include "vacations/reports/vacation_reports.h"

namespace vacations {

// One line per window procedure that a tree leaf starts by name.
void register_procedures() {
  frame::register_procedure("RENU:WINPROGVAC", renu::WINPROGVAC);  // Programación Gráfica Vacaciones
  frame::register_procedure("RENU:WINCONVAC", renu::WINCONVAC);  // Consultas -> Vacaciones
  frame::register_procedure("RENU:WINMEMO", renu::WINMEMO);      // Informes -> Memorando
  frame::register_procedure("RENU:WINCLAINF", renu::WINCLAINF);  // Informes -> Vacaciones
}

}  // namespace vacations
