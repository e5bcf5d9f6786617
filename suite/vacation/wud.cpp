/*
 * Offers one employee's vacation periods for a choice and works out return dates by adding days to
 * a day number. The browse takes its employee from the EMP buffer, so that must be filled first,
 * and hands its answer back through the VAC buffer. The date function uses neither buffer.
 */
#include "suite/vacation/wud.h"

#include "data/emp.h"
#include "data/vacation.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/select.h"

namespace guw {

const char* const kVacationPeriodsTitle = "Periodos de Vacaciones";

void SLCVAC023() {
  // A copy by value: a reference would follow the buffer's changes and leave nothing to put back.
  const data::VAC before = db::buf<data::VAC>();
  ui::SelectOptions o;
  o.filter = "VAC.EMPLEADO = " + FNSQLFMT(db::buf<data::EMP>().EMPLEADO.str());
  o.locator_prompt = "Año :";
  const int rc = ui::select_browse<data::VAC>(kVacationPeriodsTitle,
                                              {ui::col(&data::VAC::ANO, "Año", "@n4"),
                                               ui::col(&data::VAC::CNS, "Consecutivo", "@n2"),
                                               ui::col(&data::VAC::F_SAL_P, "Salida", "@d6."),
                                               ui::col(&data::VAC::F_REG_P, "Regreso", "@d6."),
                                               ui::col(&data::VAC::DIAS_P, "Días", "@n6.2"),
                                               ui::col(&data::VAC::DIAS_T, "Tomados", "@n6.2")},
                                              "VACLLAVE", o);
  if (rc != runtime::kRequestCompleted) db::buf<data::VAC>() = before;
}

}  // namespace guw

std::int32_t OFECHVAC(int month, int day, int year, int days, std::string_view) {
  // The month's range is tested before days_in_month receives it; 31 April passes that test and
  // fails on the day.
  if (month < 1 || month > 12 || day < 1 || year < 1 || day > core::days_in_month(year, month)) return 0;
  const std::int32_t exit = core::date_mdy(month, day, year);
  return days > 0 ? exit + days : exit;
}
