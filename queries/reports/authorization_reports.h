#pragma once
// The authorization reports by type and the vacation-novelty report, and the windows that run
// them:
//
// RENU:WININFNAX, "Informe  de Autorizaciones" (the tree's "Informes" -> "Autorizaciones"): a type
// list (GLO:TIPO_NV, "V" when it opens), the range of first dates GLO:F_D to GLO:F_H and five state
// buttons; a button sets GLO:ESTADO_NV, builds GLO:FILTRADO and GLO:ORDEN and runs the report of
// the type on the window's thread, or, for vacations, the chooser RENU:WINCLANAXVAC.
//
// RENU:RPTNAXAPE (absences), RENU:RPTNAXHEXT (overtime), RENU:RPTNAXINE (sick leave) and
// RENU:RPTNAXMSP (loans): one line per novelty of the condition, ordered by the order list, under a
// title by state, with the running count of printed novelties in the page footer.
//
// RENU:WINCLANAXVAC, "Seleccion de Campos de Clasificacion": fourteen classifications; "Continuar
// con Informe" builds the condition of the state, the vacation type, the real exit dates and the
// chosen classifications, runs RENU:RPTNAXVAC and clears both texts again.
//
// Every report takes the condition, the order and the state when it is called, before its
// output-device dialog waits: another window that changes the globals meanwhile does not change
// what it prints. Novelties whose employee is not in EMP are printed (blank name) and counted.
#include <string>
#include <string_view>

#include <vector>

#include "authorization/reports/chooser.h"
#include "platform/core/date.h"
#include "platform/report/engine.h"
#include "platform/ui/control.h"

namespace renu {
extern const char* const kReportWindowTitle;  // "Informe  de Autorizaciones"
void WININFNAX();
void RPTNAXAPE();
void RPTNAXHEXT();
void RPTNAXINE();
void RPTNAXMSP();
void RPTNAXVAC();
void WINCLANAXVAC();
}  // namespace renu

namespace queries {

// What a report reads, taken from the globals when it is called.
struct ReportChoice {
  std::string estado;    // GLO:ESTADO_NV
  std::string filtrado;  // GLO:FILTRADO, clipped
  std::string orden;     // GLO:ORDEN, clipped
  static ReportChoice from_globals();
};

// BuildAuthorizationReportFilter: the condition and the order of a state, a type letter and a
// range of first dates. A state other than "1" to "5" adds no state term; the type term only for
// "A", "I", "H" and "P" (any letter case; the letter as given goes into the literal).
struct Filter {
  std::string filtrado;
  std::string orden;
};
Filter authorization_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to);

// BuildVacationNoveltyFilter without the classifications: the state term of the vacation report,
// the vacation type and the range of real exit dates; the order "NAX.tipo,NAX.clase".
Filter vacation_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to);

// BuildVacationNoveltyFilter whole: the terms above, then one range term per classification of
// GLO:QCL with a priority above 0, in queue order, each after " And ", and their columns after the
// order. A column list compares its columns joined; the real exit date's range holds day numbers.
Filter vacation_classified_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to);
// FillVacationNoveltyClassifications: the fourteen classifications of the chooser.
std::vector<reports::Offered> vacation_classifications();

// The vacation chooser's list of GLO:QCL.
void show_vacation_queue(ui::Control& list);

// The statement of the reports: the novelties with their employees (an outer join, so a novelty
// whose employee is missing is read too), the condition, the user's self-service restriction and
// the order.
std::string report_statement(const ReportChoice& c);

// The members on the report engine (for tests), with the choice they print.
enum class Kind { Absences, Overtime, SickLeave, Loans, Vacations };
report::Member report_member(Kind k, const ReportChoice& c);
// AuthorizationStateTitle: the state title (GLO:STRING99) of a member; blank for another state.
std::string state_title(Kind k, std::string_view estado);

void register_reports();

}  // namespace queries
