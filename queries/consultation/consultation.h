#pragma once
// The consultations of novelties by type and state:
//
// RENU:WINCONNAX, "Consultas de Autorizaciones" (the tree's "Consultas" -> "Autorizaciones"): a
// type list (GLO:TIPO_NV, "A" when it opens) and five state buttons; each button sets GLO:ESTADO_NV
// and GLO:TITULO_NV and calls, on the window's thread, the query browse of the type.
//
// The query browses RENU:SLCNAXAPE (absences), RENU:SLCNAXINE (sick leave), RENU:SLCNAXVAC
// (vacations), RENU:SLCNAXNVN (overtime) and RENU:SLCNAXMSP (loans): the novelties of the type in
// the state that the selector held when the browse opened, with the employee's name, the class
// description and, under the list, the highlighted employee's structure codes and descriptions.
// Ordered by employee ("Por Empleado") or by type ("Por Tipo"). The state is read once: a button
// pressed later in another window does not change an open browse.
//
// RENU:SLCNAX, "Consulta de Novedades de Nomina": the novelties of the employee in the thread's
// EMP buffer, shown above the list; called to select, "&Seleccionar" leaves the highlighted
// novelty in the NAX buffer.
#include <functional>
#include <vector>

#include "platform/ui/control.h"

namespace ui {
class ParameterWindow;
}

namespace renu {
extern const char* const kQueryWindowTitle;       // "Consultas de Autorizaciones"
extern const char* const kEmployeeNoveltiesTitle;  // "Consulta de Novedades de Nomina"
void WINCONNAX();
void SLCNAXAPE();
void SLCNAXINE();
void SLCNAXVAC();
void SLCNAXNVN();
void SLCNAXMSP();
void SLCNAX();
}  // namespace renu

namespace queries {
// The entries of a type list ("Ausencias" stores "A", ...).
std::vector<ui::Item> type_items();
// The five state buttons "?BUTTON5" "1", "?BUTTON7" "2", "?BUTTON6" "3", "?BUTTON8" "4" and
// "?BUTTON8:2" "5", in that order; a press calls `pressed` with its state.
void state_buttons(ui::ParameterWindow& p, const std::function<void(const char* state)>& pressed);
// Registers the consultation window with the host (the tree's leaf starts it by name).
void register_consultation();
}  // namespace queries
