#pragma once
// The vacation reports by classification, run from the chooser RENU:WINCLAINF on its thread:
// RENU:RPTVACPRO, "Programacion de Vacaciones" (the periods of active employees with their
// programmed and real dates and days due and taken), and RENU:RPTVACV, the vacation state reports
// "Personal ..." (the periods the chooser's kind selects, with days enjoyed and paid in money).
// Both read the vacation periods (VAC) of the employees (EMP) through one statement built from the
// chooser's GLO:FILTRADO and GLO:ORDEN and the user's self-service restriction, test each row
// against GLO:ANO and the range GLO:F_D..GLO:F_H, group the printed rows by the break key of the
// chosen classifications, taken from GLO:QCL when the report starts (a new page after each group
// when GLO:SALTO is set), and total the count and the days per group and for the whole report
// ("Total General"). "Archivo" adds a line of ten comma-ended fields per printed row.
//
//   glo.INF = "Personal en Vacaciones";  glo.FILTRADO = "...";  glo.ORDEN = "EMP.AREA";
//   renu::RPTVACV();
#include <string>
#include <vector>

#include "authorization/reports/break_key.h"
#include "authorization/reports/chooser.h"
#include "platform/core/date.h"
#include "platform/report/engine.h"

namespace renu {
// The chooser "Seleccion de Campos de Clasificacion" of the vacation reports: the kind (GLO:INF),
// the year, the range, the page break and the classifications; "Continuar con Informe" builds
// GLO:FILTRADO and GLO:ORDEN, runs the kind's report and clears them again.
void WINCLAINF();
void RPTVACPRO();
void RPTVACV();
// The break values of the printed row (GLO:RPMTO, GLO:CAMRPMTO, GLO:DESCPMTO, GLO:STRING99) from
// the used entries of GLO:QCL and the EMP and VAC buffers. "Empleado" and the three dates order
// and filter the reports but never break them.
void VacationBreakKey();
}  // namespace renu

namespace vacations {

enum class VacationReport { Programming, State };

// The member of VacationBreakKey: the break entries' descriptions of the vacation reports;
// "Empleado" and the three dates excluded.
reports::BreakMember vacation_break_member();
// The report of a kind under `title`, its groups breaking on `breaks` whatever the globals hold
// meanwhile: RENU:RPTVACPRO and RENU:RPTVACV take them from the globals when they start.
report::Member report_member(VacationReport kind, const std::string& title, const reports::BreakInput& breaks);

// The five kinds of the chooser, in the order of its list ("Personal a Vacaciones" first).
extern const char* const kReportKinds[5];
// The fifteen classifications the chooser offers, their columns in the colon form of the break key.
std::vector<reports::Offered> vacation_classifications();
// The kind's condition over the vacation periods (blank for "Programacion" and unknown kinds);
// each date bound only when its date is given, as the stored date.
std::string kind_condition(const std::string& kind, core::Date from, core::Date to);
// The kind's condition followed by one range term per used entry of GLO:QCL (" AND " between
// them), and the order list of the used entries' columns.
std::string vacation_filter(const std::string& kind, core::Date from, core::Date to);
std::string vacation_order();

// The reports' statement over VAC and EMP.
std::string vacation_statement();
// The second half of a state report's title for the kind in GLO:INF ("en Vacaciones", ...);
// blank for another kind.
std::string state_title(const std::string& kind);
// The first anniversary of a seniority date: its month and day a year later (29 February falls on
// 28 February); 0 for no seniority date.
core::Date first_anniversary(core::Date seniority);
// Whether the row in the VAC and EMP buffers prints in the report (GLO:ANO, GLO:F_D, GLO:F_H;
// for the programming report also the employee's state, the anniversary and the self-service
// check of the employee).
bool row_prints(VacationReport kind);
// The row's line of the text file.
std::string row_line(VacationReport kind);

}  // namespace vacations
