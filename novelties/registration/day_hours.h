#pragma once
// The day and hour arithmetic of the registration form, in exact decimals: hours per working day,
// the end of an absence from its hours and its hours from its dates, the end and the days of a sick
// leave. Stored hours are reals; they enter and leave these rules through to_hours / from_hours,
// so 5.70 hours at 1.14 hours a day is exactly 5 days.
//
//   core::Decimal per_day = hours_per_day(tnm.HRS_DIA, tnm.DIAS_PERIODO, emp.IND_PARCIAL, emp.HORAS_PARCIAL);
//   if (auto end = absence_end(nax.F1, to_hours(nax.HORAS), per_day)) nax.F2 = *end;
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/decimal.h"

namespace novelties {

// A stored real of hours (or days) as the two-decimal value the form shows, and back.
core::Decimal to_hours(double stored);
double from_hours(const core::Decimal& hours);

// Hours per working day: the payroll type's hours a day; for a part-time employee ("P") the hours
// of a payroll period spread over the period's days at the payroll type's rate,
// HORAS_PARCIAL / (HRS_DIA * DIAS_PERIODO) * HRS_DIA. Two decimals, rounded half up. A payroll
// type with no hours a day or no days a period gives 0, which switches the hour rules off.
core::Decimal hours_per_day(double hrs_dia, double dias_periodo, std::string_view ind_parcial, double horas_parcial);

// The end of an absence of `hours` from `start`: nothing when there are no hours per day or no
// start date; the start itself when a day's hours are more than the hours; otherwise the day on
// which the hours run out (a part of a day counts as a whole day).
std::optional<std::int32_t> absence_end(std::int32_t start, const core::Decimal& hours, const core::Decimal& per_day);

// The hours of an absence from its dates, (end - start + 1) days at `per_day`: nothing when there
// are no hours per day or when the end is the one last computed from the hours (typed again).
std::optional<core::Decimal> absence_hours(std::int32_t start, std::int32_t end, const core::Decimal& per_day,
                                           std::int32_t last_computed_end);

// Sick leave: the end after `days` days from `start` (nothing for no days), and the days from the
// two dates, both days counted.
std::optional<std::int32_t> sick_leave_end(std::int32_t start, std::int32_t days);
std::int32_t sick_leave_days(std::int32_t start, std::int32_t end);

// Two dates the user gave whose end lies before the start.
bool end_before_start(std::int32_t start, std::int32_t end);

}  // namespace novelties
