/*
 * Converts between day numbers, calendar dates and yyyymmdd integers by integer arithmetic on
 * 400-year eras of 146097 days. Both directions go through a count from 1 March of year 0, shifted
 * by kEpoch to the day numbers callers see. The yyyymmdd functions build on these conversions and
 * share their handling of missing dates.
 */
#include "platform/core/date.h"

namespace core {

namespace {
// Days from 1 March of year 0 (proleptic Gregorian) to the given date.
constexpr long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February count with the year before, so the leap day falls at the end of the
  // counted year.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: for May, (153 * 2 + 2) / 5 = 61, which is 31 + 30.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe);
}
Ymd civil_from_days(long long z) {
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}
// A compile-time constant, so dates built in other files' static initialisers are right too.
constexpr long long kEpoch = days_from_civil(1800, 12, 28);
}  // namespace

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return (m == 2 && leap_year(y)) ? 29 : d[m - 1];
}

std::int32_t date_mdy(int month, int day, int year) {
  long long y = year;
  long long m = month - 1;
  // Division rounded down: month 0 gives m = -1 and the year before, month 13 gives m = 12 and the
  // year after.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12;
  long long n = days_from_civil(y, static_cast<unsigned>(m + 1), 1) + (static_cast<long long>(day) - 1) - kEpoch;
  // 31 December 1800 comes out as 3 and is refused.
  if (n < 4) return 0;
  if (n > 0x7FFFFFFF) return 0;
  return static_cast<std::int32_t>(n);
}

Ymd ymd(std::int32_t n) {
  if (n <= 0) return {};
  return civil_from_days(kEpoch + n);
}
int year(std::int32_t n) { return ymd(n).year; }
int month(std::int32_t n) { return ymd(n).month; }
int day(std::int32_t n) { return ymd(n).day; }
// Day 0 was a Sunday; the second modulo keeps negative numbers within 0..6.
int weekday(std::int32_t n) { return ((n % 7) + 7) % 7; }

std::int32_t to_yyyymmdd(std::int32_t n) {
  if (n <= 0) return 0;
  Ymd d = ymd(n);
  return d.year * 10000 + d.month * 100 + d.day;
}

std::int32_t from_yyyymmdd(std::int32_t v) {
  if (v <= 0) return 0;
  // Parts out of range roll over: 20230229 becomes 1 March 2023.
  return date_mdy((v / 100) % 100, v % 100, v / 10000);
}

std::int32_t time_hms(int h, int m, int s, int hs) { return ((h * 60 + m) * 60 + s) * 100 + hs + 1; }

}  // namespace core
