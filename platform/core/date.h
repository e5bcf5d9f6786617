#pragma once
// Day numbers and times of day.
// A day number counts days from 28 December 1800 (day 0 means no date): 1 January 1801 is 4.
// A time is hundredths of a second after midnight plus one (0 means no time): 00:00:00.00 is 1,
// 23:59:59.99 is 8,640,000.
#include <cstdint>

namespace core {

struct Date {
  std::int32_t days = 0;
  constexpr Date() = default;
  constexpr Date(std::int32_t d) : days(d) {}
  constexpr operator std::int32_t() const { return days; }
  constexpr bool none() const { return days == 0; }
};

struct Time {
  std::int32_t hundredths = 0;  // after midnight, plus one
  constexpr Time() = default;
  constexpr Time(std::int32_t t) : hundredths(t) {}
  constexpr operator std::int32_t() const { return hundredths; }
};

struct Ymd {
  int year = 0, month = 0, day = 0;
};

// DATE(month, day, year). Months out of 1..12 roll into the years around; day 0 is the last day
// of the month before, larger days roll into the months after. Dates before 1 January 1801 give 0.
std::int32_t date_mdy(int month, int day, int year);
// Year, month and day of a day number (0 when the number is 0 or less).
Ymd ymd(std::int32_t day_number);
int year(std::int32_t day_number);
int month(std::int32_t day_number);
int day(std::int32_t day_number);
// Day of the week, 0 = Sunday (as the runtime's d % 7).
int weekday(std::int32_t day_number);
bool leap_year(int year);
int days_in_month(int year, int month);

// yyyymmdd integer as stored in the database, and back (0 <-> 0).
std::int32_t to_yyyymmdd(std::int32_t day_number);
std::int32_t from_yyyymmdd(std::int32_t yyyymmdd);

// Time of day from hours, minutes, seconds, hundredths.
std::int32_t time_hms(int h, int m, int s, int hs = 0);

}  // namespace core
