// The day and hour arithmetic of the registration form, case by case: hours per day (part-time
// included), the end of an absence from its hours and its hours from its dates, the end and days
// of a sick leave. Exact decimals: no case may depend on binary rounding.
#include "novelties/registration/day_hours.h"

#include <gtest/gtest.h>

#include "platform/core/date.h"

namespace {

using core::Decimal;
// Takes text rather than a double, so that a case starts from the exact decimal it shows. The
// parse result is dereferenced unchecked, so each literal must be a well-formed number.
Decimal dec(const char* s) { return *Decimal::parse(s); }
const std::int32_t kFirst = core::date_mdy(3, 1, 2026);  // the 1st

// A part-time row works out as horas_parcial * hrs_dia / (hrs_dia * dias_periodo): 96 * 8 / 240 =
// 3.20. The 0.125 row separates rounding half up, which gives 0.13, from rounding half to even,
// which would give 0.12.
TEST(HoursPerDay, PayrollTypeAndPartTime) {
  struct Case {
    const char* name;
    double hrs_dia, dias_periodo;
    const char* ind_parcial;
    double horas_parcial;
    const char* expected;
  } cases[] = {
      {"full time takes the payroll type's hours", 8, 30, "", 0, "8.00"},
      {"full time keeps two decimals", 7.33, 30, "", 0, "7.33"},
      {"part-time 96 hours a period at 8 a day over 30 days", 8, 30, "P", 96, "3.20"},
      {"part-time marker in lower case", 8, 30, "p", 96, "3.20"},
      {"part-time rounds half up: 100/(8*15)*8 = 6.666..", 8, 15, "P", 100, "6.67"},
      {"part-time exactly on a half: 1/(8*8)*8 = 0.125", 8, 8, "P", 1, "0.13"},
      {"part-time without hours a day switches the rules off", 0, 30, "P", 96, "0.00"},
      {"part-time without days a period switches the rules off", 8, 0, "P", 96, "0.00"},
      {"a marker other than P is full time", 8, 30, "X", 96, "8.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decimal got = novelties::hours_per_day(c.hrs_dia, c.dias_periodo, c.ind_parcial, c.horas_parcial);
    // Compared as text so that the scale is checked too: a result of 8 must come out as "8.00".
    EXPECT_EQ(got.to_string(), c.expected);
  }
}

// The start is itself the first day, so end_offset is one less than the days counted: 17 / 8 =
// 2.125 counts as 3 days and gives offset 2. The rows that divide evenly guard the rounding up,
// since a quotient a hair above 5 would add a sixth day.
TEST(AbsenceEnd, FromHours) {
  struct Case {
    const char* name;
    std::int32_t start;
    const char* hours;
    const char* per_day;
    std::optional<int> end_offset;  // days after the start; nullopt: no change
  } cases[] = {
      {"16 hours at 8 a day end on the 2nd", kFirst, "16", "8", 1},
      {"17 hours at 8 a day end on the 3rd", kFirst, "17", "8", 2},
      {"4 hours at 8 a day end on the 1st", kFirst, "4", "8", 0},
      {"8 hours at 8 a day end on the 1st", kFirst, "8", "8", 0},
      {"5.70 hours at 1.14 a day are exactly 5 days", kFirst, "5.70", "1.14", 4},
      {"5.71 hours at 1.14 a day start a sixth day", kFirst, "5.71", "1.14", 5},
      {"0.30 hours at 0.10 a day are exactly 3 days", kFirst, "0.30", "0.10", 2},
      {"no hours end on the start", kFirst, "0", "8", 0},
      {"no hours per day change nothing", kFirst, "16", "0", std::nullopt},
      {"no start date changes nothing", 0, "16", "8", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = novelties::absence_end(c.start, dec(c.hours), dec(c.per_day));
    if (!c.end_offset) {
      EXPECT_FALSE(got.has_value());
    } else {
      // ASSERT rather than EXPECT: the test must stop here before an empty optional is
      // dereferenced.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.start + *c.end_offset);
    }
  }
}

TEST(AbsenceHours, FromDates) {
  struct Case {
    const char* name;
    int end_offset;
    const char* per_day;
    int last_offset;  // the end last computed from the hours
    const char* expected;  // nullptr: no change
  } cases[] = {
      {"the computed end typed again keeps the hours", 1, "8", 1, nullptr},
      {"one day later: days times hours per day", 2, "8", 1, "24.00"},
      {"part-time hours per day", 4, "3.20", 0, "16.00"},
      {"no hours per day change nothing", 2, "0", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = novelties::absence_hours(kFirst, kFirst + c.end_offset, dec(c.per_day), kFirst + c.last_offset);
    if (!c.expected) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->to_string(), c.expected);
    }
  }
}

// The two functions undo each other because both count the first and the last day: the 10th to the
// 12th is 3 days, and a single day ends where it starts.
TEST(SickLeave, DaysAndEnds) {
  const std::int32_t tenth = core::date_mdy(3, 10, 2026);
  EXPECT_EQ(novelties::sick_leave_end(tenth, 3), core::date_mdy(3, 12, 2026));  // 3 days from the 10th
  EXPECT_EQ(novelties::sick_leave_end(tenth, 1), tenth);
  EXPECT_EQ(novelties::sick_leave_end(core::date_mdy(2, 27, 2028), 3), core::date_mdy(2, 29, 2028));  // leap day
  EXPECT_FALSE(novelties::sick_leave_end(tenth, 0).has_value());
  EXPECT_FALSE(novelties::sick_leave_end(tenth, -2).has_value());
  EXPECT_EQ(novelties::sick_leave_days(tenth, core::date_mdy(3, 11, 2026)), 2);  // the 11th as end
  EXPECT_EQ(novelties::sick_leave_days(tenth, tenth), 1);
}

// Zero stands for a date not given, so a pair with a zero is never out of order, even though 0 is
// below any real day number. Equal dates pass as well, as a one-day span.
TEST(EndBeforeStart, OnlyTwoDatesOutOfOrder) {
  EXPECT_TRUE(novelties::end_before_start(kFirst + 1, kFirst));
  EXPECT_FALSE(novelties::end_before_start(kFirst, kFirst));
  EXPECT_FALSE(novelties::end_before_start(kFirst, 0));  // no end yet
  EXPECT_FALSE(novelties::end_before_start(0, kFirst));
}

TEST(StoredHours, RoundTripThroughTheReal) {
  for (const char* v : {"5.70", "1.14", "0.10", "12345.67", "3.20"}) {
    SCOPED_TRACE(v);
    const Decimal d = dec(v);
    // Most of these values have no exact binary form; the round trip holds because to_hours rounds
    // the real back to two decimals. A value with a third decimal, such as 5.705, would not come
    // back equal, so cases here need two at most.
    EXPECT_EQ(novelties::to_hours(novelties::from_hours(d)), d);
  }
}

}  // namespace
