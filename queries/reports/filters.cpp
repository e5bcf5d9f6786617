/*
 * Builds the SQL texts of the authorization and vacation reports: a condition and an order from
 * the state, the type and the dates, and the SELECT that carries them. The two filter functions
 * only return texts; a caller stores them in GLO:FILTRADO and GLO:ORDEN, from which from_globals
 * takes the copy that report_statement reads. The texts must therefore be stored before a report
 * is called.
 */
#include <string>

#include "data/globals.h"
#include "data/novelty_type.h"
#include "frame/self_service.h"
#include "platform/db/sqltext.h"
#include "suite/sqlsupport/davu.h"
#include "queries/consultation/state.h"
#include "queries/reports/authorization_reports.h"

namespace queries {

namespace {
// Appends a term after " AND " (or alone, when the condition is still blank).
void and_term(std::string& condition, const std::string& term) {
  if (term.empty()) return;
  // Only the condition is clipped; a term keeps its own leading blank, so " NAX.f1" ends up two
  // blanks after AND.
  condition = condition.empty() ? term : std::string(core::clip(condition)) + " AND " + term;
}
}  // namespace

ReportChoice ReportChoice::from_globals() {
  return {glo.ESTADO_NV.str(), std::string(glo.FILTRADO.clip()), std::string(glo.ORDEN.clip())};
}

Filter authorization_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to) {
  Filter f;
  f.orden = "NAX.EMPLEADO,NAX.tipo,NAX.clase";
  const std::string s = known_state(estado);
  if (s == "1") f.filtrado = "NAX.f_ctrol > 0  and  NAX.nroctrol > " + FNSQLFMT("");
  if (s == "2") f.filtrado = "NAX.f_ctrol <= 0  and  NAX.nroctrol <= " + FNSQLFMT("");
  if (s == "3") f.filtrado = "NAX.f_aprobacion > 0 and  NAX.estado_aprob = " + FNSQLFMT("1");
  // A denied novelty holds '2', which is above the empty literal, so state 4 leaves it to state 5.
  if (s == "4") f.filtrado = "NAX.f_aprobacion <= 0 and  NAX.estado_aprob <= " + FNSQLFMT("");
  if (s == "5") f.filtrado = "NAX.estado_aprob = " + FNSQLFMT("2");
  and_term(f.filtrado, " NAX.f1 >=  " + davu::sql_date(from) + " AND " + " NAX.f1 <= " + davu::sql_date(to));
  const data::NoveltyType t = data::type_of(tipo);
  // Vacations and unknown letters get no type term. The letter goes in as given: h counts as
  // overtime but is compared as 'h'.
  if (t == data::NoveltyType::Absence || t == data::NoveltyType::SickLeave || t == data::NoveltyType::Overtime ||
      t == data::NoveltyType::Loan)
    and_term(f.filtrado, " NAX.TIPO = " + FNSQLFMT(core::clip(tipo)));
  return f;
}

Filter vacation_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to) {
  Filter f;
  const std::string s = known_state(estado);
  // Without a known state the order stays empty, and report_statement then writes no ORDER BY.
  if (!s.empty()) f.orden = "NAX.tipo,NAX.clase";
  if (s == "1") f.filtrado = "NAX.nroctrol > " + FNSQLFMT("");
  if (s == "2") f.filtrado = "NAX.nroctrol <= " + FNSQLFMT("");
  if (s == "3") f.filtrado = "NAX.estado_aprob = " + FNSQLFMT("1");
  if (s == "4") f.filtrado = "NAX.estado_aprob <= " + FNSQLFMT("");
  if (s == "5") f.filtrado = "NAX.estado_aprob = " + FNSQLFMT("2");
  if (data::type_of(tipo) == data::NoveltyType::Vacation) {
    // upper() finds rows stored with v as well as V, whatever letter case the caller passed.
    const std::string range = "upper(NAX.tipo) = 'V' AND NAX.f3 >= " + davu::sql_date(from) + " AND NAX.f3 <= " +
                              davu::sql_date(to);
    f.filtrado = f.filtrado.empty() ? range : std::string(core::clip(f.filtrado)) + " and " + range;
  }
  return f;
}

std::string report_statement(const ReportChoice& c) {
  db::SqlText st;
  // Every novelty of the condition, with its employee's row when there is one. The first term
  // holds for every row, so the condition and the self-service term each follow an " AND ".
  st << " SELECT * FROM NAX LEFT JOIN EMP ON NAX.EMPLEADO = EMP.EMPLEADO  WHERE  NAX.NUMERO = NAX.NUMERO";
  if (!c.filtrado.empty()) st << " AND " << c.filtrado;
  frame::ApplySelfServiceFilter("NAX", st);
  st << " ";
  if (!c.orden.empty()) st << " ORDER BY " << c.orden;
  return st.str();
}

}  // namespace queries
