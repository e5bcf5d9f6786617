#pragma once
// The registration of payroll novelties of types "A", "I", "V", "H", "P", "E" and "U": the browse
// RENU:BRWNAX ("Novedades de Nomina", started from the tree) and its update form RENU:FRMNAX
// ("Registro de Novedades de Nomina").
//
//   renu::BRWNAX();                                   // on a thread of its own, request 0
//   runtime::GlobalRequest() = runtime::kInsertRecord;
//   renu::FRMNAX();                                   // on the browse's thread, NAX buffer primed
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ...
#include <functional>
#include <string>
#include <vector>

#include "data/nax.h"
#include "platform/ui/engines/declare.h"

namespace renu {
void BRWNAX();
void FRMNAX();
}  // namespace renu

namespace novelties {
extern const char* const kNoveltyBrowseTitle;  // "Novedades de Nomina"
// The text of the approval state column: "1-Aprobado", "2-Negado" or blank.
std::string approval_state_text(const std::string& estado_aprob);
// The browse's SQL filter: the types of the salary and structure browse are never listed.
std::string browse_type_filter();
// While a novelty browse is open (the last one opened): the rows it has read from the database and
// its last page statement; -1 and "" when none is open. For tests and diagnostics.
long long open_browse_rows_fetched();
std::string open_browse_statement();

// What both novelty browses declare alike, after their list: the employee and type tabs with their
// locators, the standard buttons and "Autorizaciones" (the decision menu RENU:MENUAUT on the
// highlighted novelty, the list read again), the SQL type filter, the self-service restriction on
// the view, the employee and class joined into each page, the row test and the update form.
// `setup` runs on the live browse after the shared set-up.
void declare_novelty_browse(ui::BrowseWindow<data::NAX>& b, std::string type_filter, std::function<bool()> row_test,
                            std::function<void()> form, std::function<void(ui::Browse<data::NAX>&)> setup = {});

// Shared by both novelty forms. The employee in the EMP buffer handed over: GLO:NMBEMP,
// GLO:EMPLEADO (first 12 characters), GLO:TIPO_NOM, GLO:CLASE_NOM and the NOM and TNM rows of the
// employee's payroll (cleared when not found).
void employee_hand_over();
// The class of a novelty whose type and class are both given: its CLX row (cleared when not found)
// and GLO:DSCNMN, its description.
void class_hand_over(const data::NAX& n);
// "El empleado esta retirado - revise" when EMP:ESTADO is not blank; only a warning.
void WarnRetiredEmployee();
}  // namespace novelties
