/*
 * Works out the hours of a working day, then turns an absence's hours into an end date or its
 * dates into hours. Dates are plain day numbers and both ends count, so an end is start + days -
 * 1. The figure from hours_per_day feeds absence_end and absence_hours; when it is zero, both
 * return no value, telling the caller to change nothing. No state is kept between calls.
 */
#include "novelties/registration/day_hours.h"

#include <cctype>

namespace novelties {

core::Decimal to_hours(double stored) { return core::Decimal::from_double(stored, 2); }

double from_hours(const core::Decimal& hours) { return hours.round(2).to_double(); }

core::Decimal hours_per_day(double hrs_dia, double dias_periodo, std::string_view ind_parcial, double horas_parcial) {
  const core::Decimal per_day = core::Decimal::from_double(hrs_dia, 4);
  const bool part_time = ind_parcial.size() >= 1 && std::toupper(static_cast<unsigned char>(ind_parcial[0])) == 'P';
  if (!part_time) return per_day.round(2);
  const core::Decimal days = core::Decimal::from_double(dias_periodo, 4);
  const core::Decimal period_hours = per_day * days;
  if (period_hours.is_zero() || period_hours.negative()) return core::Decimal(0).round(2);
  // Multiplied before dividing, so that only the final rounding happens.
  return (core::Decimal::from_double(horas_parcial, 4) * per_day).div(period_hours, 2);
}

std::optional<std::int32_t> absence_end(std::int32_t start, const core::Decimal& hours, const core::Decimal& per_day) {
  if (per_day <= core::Decimal(0) || start == 0) return std::nullopt;
  // Strictly greater: equal values go on to the division, where 8 hours at 8 a day make one day
  // and also end on the start.
  if (per_day > hours) return start;
  // Whole days the hours fill, a started day counted whole: ceil(hours / per_day).
  const core::Decimal exact = hours.div(per_day, core::Decimal::max_scale);
  long long days = exact.to_integer();
  // 5.71 / 1.14 is about 5.009, so the 5 whole days become 6 and the end is start + 5.
  if (exact > core::Decimal(days)) ++days;
  return static_cast<std::int32_t>(start + days - 1);
}

std::optional<core::Decimal> absence_hours(std::int32_t start, std::int32_t end, const core::Decimal& per_day,
                                           std::int32_t last_computed_end) {
  if (per_day <= core::Decimal(0)) return std::nullopt;
  if (end == last_computed_end) return std::nullopt;
  return (core::Decimal(static_cast<long long>(end) - start + 1) * per_day).round(2);
}

std::optional<std::int32_t> sick_leave_end(std::int32_t start, std::int32_t days) {
  if (days <= 0) return std::nullopt;
  return start + days - 1;
}

std::int32_t sick_leave_days(std::int32_t start, std::int32_t end) { return end - start + 1; }

bool end_before_start(std::int32_t start, std::int32_t end) { return start != 0 && end != 0 && end < start; }

}  // namespace novelties
