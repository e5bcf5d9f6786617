#include "platform/core/date.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/clock.h"

namespace core {
namespace {

std::string show(int m, int d, int y) {
  return std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
}

TEST(Date, KnownDayNumbers) {
  const struct {
    int m, d, y;
    std::int32_t days;
  } cases[] = {
      {1, 1, 1801, 4},
      {1, 2, 1801, 5},
      {1, 1, 1802, 369},
      {6, 1, 2006, 75030},
      {12, 31, 1800, 0},  // days 1-3 exist as numbers but DATE() gives none before 1801
      {12, 28, 1800, 0},
      {1, 1, 1700, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.m, c.d, c.y));
    EXPECT_EQ(date_mdy(c.m, c.d, c.y), c.days);
  }
}

TEST(Date, OutOfRangeMonthsAndDaysRoll) {
  const struct {
    int m, d, y;         // as given to DATE()
    int rm, rd, ry;      // the date it stands for
  } cases[] = {
      {2, 29, 2024, 2, 29, 2024},   // a real day in a leap year
      {2, 29, 2023, 3, 1, 2023},    // no 29 February: rolls on
      {2, 30, 2024, 3, 1, 2024},
      {3, 0, 2024, 2, 29, 2024},    // day 0 is the last day of the month before
      {1, 0, 2024, 12, 31, 2023},
      {12, 32, 2023, 1, 1, 2024},
      {13, 1, 2023, 1, 1, 2024},    // month 13 is January of the next year
      {0, 15, 2024, 12, 15, 2023},  // month 0 is December of the year before
      {-1, 1, 2024, 11, 1, 2023},
      {25, 1, 2022, 1, 1, 2024},
      {1, 366, 2024, 12, 31, 2024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.m, c.d, c.y));
    const std::int32_t n = date_mdy(c.m, c.d, c.y);
    ASSERT_GT(n, 0);
    const Ymd r = ymd(n);
    EXPECT_EQ(r.year, c.ry);
    EXPECT_EQ(r.month, c.rm);
    EXPECT_EQ(r.day, c.rd);
  }
}

TEST(Date, LeapYearsAndMonthLengths) {
  const struct {
    int y;
    bool leap;
  } years[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}, {1804, true}};
  for (const auto& c : years) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(leap_year(c.y), c.leap);
    EXPECT_EQ(days_in_month(c.y, 2), c.leap ? 29 : 28);
  }
  const struct {
    int y, m, days;
  } months[] = {{2023, 1, 31}, {2023, 4, 30}, {2023, 6, 30}, {2023, 7, 31}, {2023, 8, 31},
                {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31}, {2023, 0, 0}, {2023, 13, 0}};
  for (const auto& c : months) {
    SCOPED_TRACE(c.m);
    EXPECT_EQ(days_in_month(c.y, c.m), c.days);
  }
}

TEST(Date, DayNumbersRoundTripDayByDay) {
  Ymd prev = ymd(4);
  ASSERT_EQ(prev.year, 1801);
  for (std::int32_t n = 5; n <= 120000; ++n) {
    const Ymd d = ymd(n);
    ASSERT_EQ(date_mdy(d.month, d.day, d.year), n) << show(d.month, d.day, d.year);
    ASSERT_EQ(year(n), d.year);
    ASSERT_EQ(month(n), d.month);
    ASSERT_EQ(day(n), d.day);
    // Each day follows the one before: the next day of the month, or the 1st after its last day.
    if (d.day != 1) {
      ASSERT_EQ(d.day, prev.day + 1) << n;
      ASSERT_EQ(d.month, prev.month) << n;
    } else {
      ASSERT_EQ(prev.day, days_in_month(prev.year, prev.month)) << n;
      ASSERT_EQ(d.month, prev.month == 12 ? 1 : prev.month + 1) << n;
      ASSERT_EQ(d.year, prev.month == 12 ? prev.year + 1 : prev.year) << n;
    }
    prev = d;
  }
}

TEST(Date, NoDateGivesZeroParts) {
  for (std::int32_t n : {0, -1, -75030}) {
    SCOPED_TRACE(n);
    const Ymd d = ymd(n);
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.day, 0);
    EXPECT_EQ(to_yyyymmdd(n), 0);
  }
}

TEST(Date, WeekdayIsDayNumberModuloSeven) {
  EXPECT_EQ(weekday(75030), 4);                    // 1 June 2006 was a Thursday
  EXPECT_EQ(weekday(date_mdy(1, 1, 2024)), 1);     // a Monday
  EXPECT_EQ(weekday(date_mdy(12, 25, 2022)), 0);   // a Sunday
}

TEST(Date, YyyymmddBothWays) {
  const struct {
    std::int32_t days, yyyymmdd;
  } cases[] = {{75030, 20060601}, {4, 18010101}, {date_mdy(2, 29, 2024), 20240229}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yyyymmdd);
    EXPECT_EQ(to_yyyymmdd(c.days), c.yyyymmdd);
    EXPECT_EQ(from_yyyymmdd(c.yyyymmdd), c.days);
  }
  EXPECT_EQ(from_yyyymmdd(-20060601), 0);
}

TEST(Time, HundredthsAfterMidnightPlusOne) {
  const struct {
    int h, m, s, hs;
    std::int32_t t;
  } cases[] = {
      {0, 0, 0, 0, 1},
      {0, 0, 0, 1, 2},
      {0, 0, 1, 0, 101},
      {13, 45, 0, 0, 4950001},
      {23, 59, 59, 99, 8640000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(time_hms(c.h, c.m, c.s, c.hs), c.t);
  }
}

TEST(Clock, FixedClockSetsTodayAndClock) {
  {
    FixedClock fc(4, time_hms(23, 59, 59, 50));
    EXPECT_EQ(today(), 4);
    EXPECT_EQ(clock(), time_hms(23, 59, 59, 50));
    fc.advance(49);
    EXPECT_EQ(today(), 4);
    EXPECT_EQ(clock(), time_hms(23, 59, 59, 99));
    fc.advance(1);  // past midnight: the next day begins
    EXPECT_EQ(today(), 5);
    EXPECT_EQ(clock(), time_hms(0, 0, 0, 0));
    fc.advance(2 * 8640000 + 100);
    EXPECT_EQ(today(), 7);
    EXPECT_EQ(clock(), time_hms(0, 0, 1, 0));
    fc.set(75030, time_hms(8, 0, 0));
    EXPECT_EQ(today(), 75030);
    EXPECT_EQ(clock(), time_hms(8, 0, 0));
  }
  // Out of scope the system clock is back: it is not 1801.
  EXPECT_GT(today(), date_mdy(1, 1, 2000));
  const std::int32_t t = clock();
  EXPECT_GE(t, 1);
  EXPECT_LE(t, 8640000);
}

}  // namespace
}  // namespace core
