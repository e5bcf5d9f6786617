#pragma once
// The vacation library's queries between two dates: five browses over the vacation periods (VAC)
// and their history (HVA) that take their range from GLO:F_I and GLO:F_F when they open. Each runs
// modally on the caller's thread, lists what falls in the range and returns when its window
// closes; it reads no request and leaves no response the caller relies on.
//
//   glo.F_I = from;  glo.F_F = to;
//   guw::SLCVACASL();   // the periods whose programmed exit falls in the range
//
// A from-date after the to-date is taken as given: nothing falls in such a range.
#include <string>

#include "platform/core/date.h"

namespace guw {

enum class VacationQuery {
  ToLeave,     // SLCVACASL: programmed exit in the range, not yet left
  Left,        // SLCVACSL: real exit in the range
  OnVacation,  // SLCENVAC: out on some day of the range (left by its end, not back before its start)
  History,     // SLCHVA: history rows whose first day falls in the range
  Advanced,    // SLCVACADEL: real exit in the range and earlier than the programmed one
};

// The browse's title and its condition over the range (VAC.FIELD, or HVA.FIELD for the history).
// A date of a condition is the stored form of that date (davu::sql_date); a missing date (0) is
// never inside a range, so each condition asks for a date above 0 where it relies on one.
std::string query_title(VacationQuery q);
std::string query_condition(VacationQuery q, core::Date from, core::Date to);

void SLCVACASL();
void SLCVACSL();
void SLCENVAC();
void SLCHVA();
void SLCVACADEL();

}  // namespace guw
