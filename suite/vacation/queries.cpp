#include "suite/vacation/queries.h"

#include "data/emp.h"
#include "data/globals.h"
#include "data/structure.h"
#include "data/vacation.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"

namespace guw {

namespace {

// Stored date column within [from, to], a missing date (0) left out.
std::string in_range(const std::string& column, core::Date from, core::Date to) {
  return column + " > " + FNSQLFMT("0") + " AND " + column + " >= " + davu::sql_date(from) + " AND " + column +
         " <= " + davu::sql_date(to);
}

// Names are shown 28 characters wide and codes 10, so that the day columns fit beside them.
ui::BrowseColumn name_column() {
  return ui::col([] { return data::employee_display_name(db::buf<data::EMP>()); }, ui::Column("Nombre", "@s35", 28));
}

ui::BrowseColumn code_column(ui::BrowseColumn c) {
  c.column.width = 10;
  return c;
}

void periods(VacationQuery q) {
  using data::VAC;
  using ui::col;
  ui::BrowseWindow<VAC> b(query_title(q));
  b.list({code_column(col(&VAC::EMPLEADO, "Empleado", "@s12")), name_column(), col(&VAC::ANO, "Año", "@n4"),
          col(&VAC::CNS, "Periodo", "@n2"), col(&VAC::F_SAL_P, "Salida", "@d6.", "Programadas"),
          col(&VAC::F_REG_P, "Regreso", "@d6.", "Programadas"), col(&VAC::F_SAL_R, "Salida", "@d6.", "Reales"),
          col(&VAC::F_REG_R, "Regreso", "@d6.", "Reales"), col(&VAC::DIAS_P, "Días", "@n6.2"),
          col(&VAC::DIAS_T, "Tomados", "@n6.2"), col(&VAC::DIAS_DIN, "Dinero", "@n6.2")});
  b.order("VACLLAVE");
  b.window().button("?Close", "Salir");
  b.controls({{}, {}, {}, {}, "?Close"});
  b.filter(query_condition(q, glo.F_I, glo.F_F));
  b.setup([](ui::Browse<VAC>& browse) { browse.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}}); });
  b.run(nullptr);
}

}  // namespace

std::string query_title(VacationQuery q) {
  switch (q) {
    case VacationQuery::ToLeave: return "Personal a Salir a Vacaciones";
    case VacationQuery::Left: return "Personal que Salió a Vacaciones";
    case VacationQuery::OnVacation: return "Personal en Vacaciones";
    case VacationQuery::History: return "Historia de Vacaciones";
    case VacationQuery::Advanced: return "Vacaciones Adelantadas";
  }
  return {};
}

std::string query_condition(VacationQuery q, core::Date from, core::Date to) {
  switch (q) {
    case VacationQuery::ToLeave:
      return in_range("VAC.F_SAL_P", from, to) + " AND VAC.F_SAL_R = " + FNSQLFMT("0");
    case VacationQuery::Left:
      return in_range("VAC.F_SAL_R", from, to);
    case VacationQuery::OnVacation:
      // An inverted range holds no day: the real exit's range test then admits no period.
      if (to < from) return in_range("VAC.F_SAL_R", from, to);
      return "VAC.F_SAL_R > " + FNSQLFMT("0") + " AND VAC.F_SAL_R <= " + davu::sql_date(to) +
             " AND (VAC.F_REG_R = " + FNSQLFMT("0") + " OR VAC.F_REG_R > " + davu::sql_date(from) + ")";
    case VacationQuery::History:
      return in_range("HVA.F_DESDE", from, to);
    case VacationQuery::Advanced:
      return in_range("VAC.F_SAL_R", from, to) + " AND VAC.F_SAL_R < VAC.F_SAL_P";
  }
  return {};
}

void SLCVACASL() { periods(VacationQuery::ToLeave); }
void SLCVACSL() { periods(VacationQuery::Left); }
void SLCENVAC() { periods(VacationQuery::OnVacation); }
void SLCVACADEL() { periods(VacationQuery::Advanced); }

void SLCHVA() {
  using data::HVA;
  using ui::col;
  ui::BrowseWindow<HVA> b(query_title(VacationQuery::History));
  b.list({code_column(col(&HVA::EMPLEADO, "Empleado", "@s12")), name_column(), col(&HVA::ANO, "Año", "@n4"),
          col(&HVA::CNS, "Periodo", "@n2"), col(&HVA::F_DESDE, "Desde", "@d6."), col(&HVA::F_HASTA, "Hasta", "@d6."),
          col(&HVA::F_PAGO, "Pago", "@d6."), col(&HVA::TIPO_VAC, "Tipo", "@s7"), col(&HVA::DIAS, "Días", "@n6.2")});
  b.order("HVALLAVE");
  // The history's key is not unique (two rows of one period may begin on the same day), so the
  // range is read whole rather than paged over a key that could skip a row between two pages.
  b.whole_list();
  b.window().button("?Close", "Salir");
  b.controls({{}, {}, {}, {}, "?Close"});
  b.filter(query_condition(VacationQuery::History, glo.F_I, glo.F_F));
  b.setup([](ui::Browse<HVA>& browse) { browse.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}}); });
  b.run(nullptr);
}

}  // namespace guw
