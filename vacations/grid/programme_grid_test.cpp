// The vacation programme's grid: the week calendar, and the two loads over a small vacation
// database (balances, drawn weeks, markers, who is listed, filters, trace and failures).
#include "vacations/grid/programme_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/runtime/services.h"
#include "vacations/testing.h"

namespace {

using vacations::grid::GridInputs;
using vacations::grid::GridRow;
using vacations::grid::kCoveredColours;
using vacations::grid::kFreeColours;
using vacations::grid::ProgrammeGrid;
using vacations::grid::WeekCalendar;
using vacations::testing::d;

// Weeks are checked by plain day arithmetic, since dates are day numbers: week w starts at
// first_day + 7 * (w - 1) and ends six days later. Neither a month's end nor the year's end
// shortens a week.
TEST(WeekCalendarTest, FromTheFirstOfJanuaryFiftySevenWeeksWithTheirMonthTags) {
  struct C {
    const char* name;
    std::int32_t first_day;
    const char* year;
    // First days of weeks 53 and 57. Week 53 starts 364 days after week 1, which is 31 December in
    // a common year and 30 December in a leap year; week 57 starts 28 days after that, already in
    // January.
    std::int32_t week53, week57;
  } cases[] = {
      {"common year", d(1, 1, 2026), "2026", d(31, 12, 2026), d(28, 1, 2027)},
      {"leap year", d(1, 1, 2024), "2024", d(30, 12, 2024), d(27, 1, 2025)},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const WeekCalendar cal = WeekCalendar::build(c.first_day, c.year);
    ASSERT_EQ(cal.built(), 57);
    for (int w = 1; w <= 57; ++w) {
      EXPECT_EQ(cal.week(w).number, w);
      EXPECT_EQ(cal.week(w).first, c.first_day + 7 * (w - 1));
      EXPECT_EQ(cal.week(w).last, cal.week(w).first + 6);
    }
    EXPECT_EQ(cal.week(53).first, c.week53);
    // The tag carries a trailing blank that the heading drops. Both name the month of the week's
    // first day, so week 53 is December although most of its days may fall in January.
    EXPECT_EQ(cal.week(53).tag, "Di ");
    EXPECT_EQ(cal.heading(53), "Di");
    // Four weeks start in the next January, the first of them on 7 January 2027 for the common
    // year, and they are tagged like week 1.
    for (int w = 54; w <= 57; ++w) EXPECT_EQ(cal.heading(w), "En") << w;
    EXPECT_EQ(cal.week(57).first, c.week57);
    EXPECT_EQ(cal.heading(1), "En");
    EXPECT_EQ(cal.heading(6), "Fe");
  }
}

// Two limits meet here. A calendar stops at 57 weeks even when more would fit, as with 1 December
// 2025, and it takes no week whose first day is 31 January of the next year or later. A start on
// 30 January 2027 therefore gives one week, and a start one day later gives none.
TEST(WeekCalendarTest, FirstDaysAroundTheYearNeverGiveMoreThanFiftySevenWeeks) {
  struct C {
    const char* name;
    std::int32_t first_day;
    const char* year;
    int weeks;
    std::int32_t last_first;  // first day of the last week built
  } cases[] = {
      {"28 December of the year before", d(28, 12, 2025), "2026", 57, d(24, 1, 2027)},
      {"29 December before a leap year", d(29, 12, 2023), "2024", 57, d(24, 1, 2025)},
      {"early December of the year before: the first 57 weeks", d(1, 12, 2025), "2026", 57, d(1, 12, 2025) + 56 * 7},
      {"30 January of the next year", d(30, 1, 2027), "2026", 1, d(30, 1, 2027)},
      {"31 January of the next year", d(31, 1, 2027), "2026", 0, 0},
      {"past January of the next year", d(15, 3, 2027), "2026", 0, 0},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const WeekCalendar cal = WeekCalendar::build(c.first_day, c.year);
    EXPECT_EQ(cal.built(), c.weeks);
    // A calendar with no weeks has no last week to look at.
    if (c.weeks > 0) {
      EXPECT_EQ(cal.week(c.weeks).first, c.last_first);
    }
    // Weeks past the last one built stay readable: they equal a default Week and have a blank
    // heading, so a caller can go through all 57 without asking built() first.
    for (int w = c.weeks + 1; w <= 57; ++w) {
      EXPECT_EQ(cal.week(w), vacations::grid::Week{}) << w;
      EXPECT_EQ(cal.heading(w), "") << w;
    }
  }
  // The start may lie in the year before: week 1 begins on 28 December 2025 and is headed
  // December, week 2 begins on 4 January 2026.
  const WeekCalendar dec = WeekCalendar::build(d(28, 12, 2025), "2026");
  EXPECT_EQ(dec.heading(1), "Di");
  EXPECT_EQ(dec.heading(2), "En");
}

// week_of gives the 1-based week that holds a day, or 0 for a day outside the calendar. Both ends
// are inclusive: 7 January closes week 1, 8 January opens week 2, and 3 February 2027 is the last
// day of week 57 (28 January plus six).
TEST(WeekCalendarTest, MonthTagsAndTheWeekOfADay) {
  const char* tags[] = {"En ", "Fe ", "Mr ", "Ab ", "Ma ", "Jn ", "Ju ", "Ag ", "Se ", "Oc ", "No ", "Di "};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(vacations::grid::month_tag(m), tags[m - 1]);
  const WeekCalendar cal = WeekCalendar::build(d(1, 1, 2026), "2026");
  EXPECT_EQ(cal.week_of(d(1, 1, 2026)), 1);
  EXPECT_EQ(cal.week_of(d(7, 1, 2026)), 1);
  EXPECT_EQ(cal.week_of(d(8, 1, 2026)), 2);
  EXPECT_EQ(cal.week_of(d(3, 2, 2027)), 57);
  EXPECT_EQ(cal.week_of(d(4, 2, 2027)), 0);
  EXPECT_EQ(cal.week_of(d(31, 12, 2025)), 0);
  // A blank date, stored as 0, belongs to no week.
  EXPECT_EQ(cal.week_of(0), 0);
}

// Today is 15 March 2026; the vacation year 2026 starts on Thursday 1 January (week 3 is 15 to 21
// January, week 5 is 29 January to 4 February).
class GridLoadTest : public vacations::testing::VacationDb {
 protected:
  // Builds one employee per rule of the load, so that a changed rule shows up in a row of its own.
  // The tests rely on these exact days and dates; a new employee with days due also changes the
  // expected lists and the queue sizes.
  void SetUp() override {
    VacationDb::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so this one has to stop by
    // itself before inserting into a database that may not be there.
    if (HasFatalFailure()) return;
    // Two periods, 5 days taken on the first, 8 days stored on the first: 12 available.
    insert(employee("1001", d(2, 3, 2015), "GARCIA", "MARIA"));
    // The arguments after the code are the year, the consecutive, the days due, the days taken and
    // the exit date.
    insert(period("1001", 2025, 1, 15, 5, d(1, 6, 2025)));
    // This exit falls exactly on today, the boundary for the balance by date and for the filter on
    // exits that have come.
    insert(period("1001", 2026, 1, 10, 0, kToday));
    // From 16 to 30 January the novelty touches weeks 3, 4 and 5, which gives a first week, a
    // middle one and a last one to draw.
    insert(novelty("1001", 2025, 1, d(16, 1, 2026), d(30, 1, 2026), 8));
    // Its stored novelty is generated: "NO".
    insert(employee("1002", d(1, 2, 2010), "BETANCUR", "LUIS"));
    insert(period("1002", 2026, 1, 15, 0, d(1, 2, 2026)));
    // Generated means approved and with a control number and date. Its 5 days still come off the
    // balance (15 - 5 = 10); only the marker changes.
    data::NAX generated = novelty("1002", 2026, 1, d(2, 3, 2026), d(6, 3, 2026), 5);
    generated.ESTADO_APROB = "1";
    generated.F_APROBACION = d(20, 2, 2026);
    generated.NROCTROL = "202600000001";
    generated.F_CTROL = d(21, 2, 2026);
    insert(generated);
    // A period in state "3": its novelty is drawn and takes no days.
    insert(employee("1003", d(1, 2, 2010), "CARDENAS", "ROSA"));
    // Here 3 days are already taken, so 12 remain. If the novelty's 4 days were taken off as well,
    // the balance would be 8.
    insert(period("1003", 2026, 1, 15, 3, d(1, 2, 2026), "3"));
    insert(novelty("1003", 2026, 1, d(9, 2, 2026), d(13, 2, 2026), 4));
    // Not listed: retired, without days due, without a seniority date.
    data::EMP retired = employee("1004", d(1, 2, 2010), "DUQUE", "PEDRO");
    retired.ESTADO = "R";
    insert(retired);
    insert(period("1004", 2026, 1, 15, 0, d(1, 2, 2026)));
    insert(novelty("1004", 2026, 1, d(9, 2, 2026), d(13, 2, 2026), 4));
    insert(employee("1005", d(1, 2, 2010), "ESCOBAR", "JUAN"));
    // All 15 days are taken, so nothing is due.
    insert(period("1005", 2026, 1, 15, 15, d(1, 2, 2026)));
    insert(employee("1006", 0, "FLOREZ", "OLGA"));
    insert(period("1006", 2026, 1, 15, 0, d(1, 2, 2026)));
    insert(novelty("1006", 2026, 1, d(9, 2, 2026), d(13, 2, 2026), 4));
    // A denied novelty neither takes days nor is drawn.
    data::EMP ope = employee("1007", d(1, 2, 2010), "GOMEZ", "IVAN");
    // The only employee in area OPE, which the classification and self-service tests use to single
    // out one row.
    ope.AREA = "OPE";
    insert(ope);
    insert(period("1007", 2026, 1, 15, 0, d(1, 2, 2026)));
    data::NAX denied = novelty("1007", 2026, 1, d(9, 2, 2026), d(13, 2, 2026), 6);
    denied.ESTADO_APROB = "2";
    insert(denied);
    // A period less than a year after the seniority date adds nothing; its novelty still counts.
    insert(employee("1008", d(1, 6, 2025), "HOYOS", "LUZ"));
    // The seniority date is 1 June 2025, so the first year ends on 1 June 2026, after this exit of
    // 1 March.
    insert(period("1008", 2026, 1, 15, 0, d(1, 3, 2026)));
    insert(novelty("1008", 2026, 1, d(2, 3, 2026), d(4, 3, 2026), 3));
    // Seniority on 29 February: one year later is 28 February.
    insert(employee("1009", d(29, 2, 2024), "IBARRA", "EVA"));
    // The exit on 28 February 2025 just completes the year; the next employee's exit is one day
    // earlier and misses it.
    insert(period("1009", 2025, 1, 15, 0, d(28, 2, 2025)));
    insert(employee("1010", d(29, 2, 2024), "JARAMILLO", "ANA"));
    insert(period("1010", 2025, 1, 15, 0, d(27, 2, 2025)));
    // Codes longer than nine characters that agree in their first nine.
    insert(employee("EMPLEADO0001X", d(1, 2, 2010), "KAPLAN", "TOM"));
    insert(period("EMPLEADO0001X", 2026, 1, 7, 0, d(1, 2, 2026)));
    insert(employee("EMPLEADO0001Y", d(1, 2, 2010), "KAPLAN", "TOM"));
    insert(period("EMPLEADO0001Y", 2026, 1, 9, 0, d(1, 2, 2026)));
    // A programmed exit after today; and a payroll type without hours per day.
    insert(employee("1011", d(1, 2, 2010), "LOPEZ", "RAUL"));
    insert(period("1011", 2026, 1, 15, 0, d(1, 4, 2026)));
    data::EMP no_hours = employee("1012", d(1, 2, 2010), "MEJIA", "SARA");
    no_hours.TIPO_NOM = "SHD";
    insert(no_hours);
    insert(period("1012", 2026, 1, 15, 0, d(1, 2, 2026)));
    // Fixes today at 15 March 2026, the day that the balances by date, the accrual and the message
    // heading are expected to use.
    clock_ = std::make_unique<core::FixedClock>(kToday, 1);
  }
  // Undoes SetUp in reverse: the clock goes first, then the database fixture beneath it.
  void TearDown() override {
    clock_.reset();
    VacationDb::TearDown();
  }
  GridInputs inputs() const {
    GridInputs in;
    in.first_day = d(1, 1, 2026);
    in.year = "2026";
    return in;
  }
  static std::vector<std::string> codes(const ProgrammeGrid& g) {
    std::vector<std::string> out;
    for (const GridRow& r : g.rows()) out.push_back(r.CODIGO.str());
    return out;
  }
  // Finds a row by its whole code. It throws when the row is missing, because find gives -1 then,
  // which must not become an index, and a fatal gtest assertion cannot be used in a function that
  // returns a value.
  static const GridRow& row(const ProgrammeGrid& g, const std::string& code) {
    const int i = g.find(code);
    if (i < 0) throw std::runtime_error("no row " + code);
    return g.rows()[static_cast<std::size_t>(i)];
  }
  // For well-formed literals only, since the parsed result is dereferenced directly.
  static core::Decimal dec(const char* s) { return *core::Decimal::parse(s); }

  const std::int32_t kToday = d(15, 3, 2026);
  std::unique_ptr<core::FixedClock> clock_;
};


using Rows = std::vector<std::string>;

TEST_F(GridLoadTest, ListsTheEmployeesWithABalanceSortedByName) {
  ProgrammeGrid g(inputs());
  g.load();
  // The order is by surname and name, not by code: BETANCUR (1002), CARDENAS (1003), GARCIA
  // (1001). 1008 is listed with a balance of -3, so a negative balance keeps its row while a zero
  // one, as for 1005, does not.
  EXPECT_EQ(codes(g), (Rows{"1002", "1003", "1001", "1007", "1008", "1009", "EMPLEADO0001X", "EMPLEADO0001Y",
                           "1011", "1012"}));
  // find must agree with the sorted positions, not with the order in which rows were read.
  for (std::size_t i = 0; i < g.rows().size(); ++i) EXPECT_EQ(g.find(g.rows()[i].CODIGO.str()), static_cast<int>(i));
  EXPECT_EQ(g.find("1004"), -1) << "retired";
  EXPECT_EQ(g.find("1005"), -1) << "no days due";
  EXPECT_EQ(g.find("1006"), -1) << "no seniority date";
  EXPECT_EQ(g.find("1010"), -1) << "exit less than a year after a seniority date of 29 February";
  // The nine characters shown for a long code are not a key: a prefix finds nothing.
  EXPECT_EQ(g.find("EMPLEADO0"), -1);
}

// The available days are the days due less those taken and those in stored novelties. The balance
// by date leaves the novelties out and counts only periods whose exit has come. For 1001 that is
// 15 - 5 + 10 - 8 = 12 against 10 + 10 = 20.
TEST_F(GridLoadTest, BalancesAndMarkersOfEachRow) {
  ProgrammeGrid g(inputs());
  g.load();
  struct Expect {
    const char* code;
    const char* available;
    const char* by_date;
    long whole;
    // "SI" appears for 1001 and 1008, whose novelties take days and are not generated. A generated
    // novelty, a denied one or one on a period in state "3" leaves "NO".
    const char* marker;
    // The years are quoted and separated by commas, in ascending order.
    const char* years;
  } rows[] = {
      {"1001", "12", "20", 12, "SI", "'2025','2026'"},
      {"1002", "10", "15", 10, "NO", "'2026'"},   // generated novelty
      {"1003", "12", "12", 12, "NO", "'2026'"},   // state "3": drawn, not taken off
      {"1007", "15", "15", 15, "NO", "'2026'"},   // denied novelty
      {"1008", "-3", "0", -3, "SI", "'2026'"},    // only its novelty
      {"1009", "15", "15", 15, "NO", "'2025'"},
      {"EMPLEADO0001X", "7", "7", 7, "NO", "'2026'"},
      {"EMPLEADO0001Y", "9", "9", 9, "NO", "'2026'"},
      {"1011", "15", "0", 15, "NO", "'2026'"},   // exit after today
  };
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.code);
    const GridRow& r = row(g, e.code);
    EXPECT_EQ(r.DIAS_ACUM, dec(e.available));
    EXPECT_EQ(r.DIASFECHA, dec(e.by_date));
    EXPECT_EQ(r.SALDODIAS, e.whole);
    EXPECT_EQ(r.PROGRAMADOS, e.marker);
    EXPECT_EQ(r.years_list(), e.years);
  }
  const GridRow& garcia = row(g, "1001");
  EXPECT_EQ(garcia.EMPLEADO, "GARCIA MARIA");
  EXPECT_EQ(garcia.DIVISION, "NORTE");
  EXPECT_EQ(garcia.CONSECUTIVO, 1);
  // Both long codes are shown alike, although they are separate rows with balances of their own.
  EXPECT_EQ(row(g, "EMPLEADO0001X").code_shown(), "EMPLEADO0");
  EXPECT_EQ(row(g, "EMPLEADO0001Y").code_shown(), "EMPLEADO0");
}

// The accrual is worked out for the row and not for each period: 1001 has two periods but one
// amount. An employee whose accrual cannot be computed stays listed, with a zero amount and a line
// in the message file.
TEST_F(GridLoadTest, AccruedDaysOncePerRowWithTheWholeCode) {
  ProgrammeGrid g(inputs());
  g.load();
  // 2 to 15 March over a calendar year, 15 days a year.
  EXPECT_EQ(row(g, "1001").NOMINA, core::Decimal::from_double(14.0 / 365 * 15, 2));
  // Had the lookup used the nine characters shown, it would have found no employee with that code.
  EXPECT_TRUE(row(g, "EMPLEADO0001Y").accrual_computed);
  EXPECT_EQ(presenter.shown, std::vector<vacations::testing::Shown>{}) << "no employee went missing";
  const GridRow& no_hours = row(g, "1012");
  EXPECT_FALSE(no_hours.accrual_computed);
  EXPECT_EQ(no_hours.NOMINA, core::Decimal());
  const std::vector<std::string> lines = message_lines();
  // The first four lines are the file's heading, so the message about 1012 is the fifth.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "Dias causados no calculados para el Empleado 1012: Tipo de nómina sin horas por día");
  EXPECT_EQ(opened, std::vector<std::string>{rru_}) << "a message file with lines is opened for the user";
}

// A stored novelty colours the weeks from its exit to its return. The day number stands only in
// the two end weeks: 16 in week 3 and 30 in week 5, while week 4 is coloured with day 0.
TEST_F(GridLoadTest, StoredNoveltiesAreDrawnOnTheirWeeks) {
  ProgrammeGrid g(inputs());
  g.load();
  const GridRow& r = row(g, "1001");
  for (int w = 1; w <= 57; ++w) {
    SCOPED_TRACE(w);
    // Weeks count from 1, the row's arrays from 0.
    const std::size_t i = static_cast<std::size_t>(w - 1);
    const bool covered = w >= 3 && w <= 5;
    EXPECT_EQ(r.ESTADO[i], covered ? vacations::grid::kStored : vacations::grid::kFree);
    EXPECT_EQ(r.SEMANA[i].colours, covered ? kCoveredColours : kFreeColours);
    EXPECT_EQ(r.SEMANA[i].day, w == 3 ? 16 : w == 5 ? 30 : 0);
    // The exit date is kept only in the week of the exit, and the return date only in the week of
    // the return.
    EXPECT_EQ(r.FECHASAL[i], w == 3 ? d(16, 1, 2026) : 0);
    EXPECT_EQ(r.FECHAREG[i], w == 5 ? d(30, 1, 2026) : 0);
  }
  EXPECT_TRUE(r.placed.empty()) << "no period placed after a load";
  // Week 3 is covered by a stored novelty, yet no placed period answers for it: the two are kept
  // apart.
  EXPECT_EQ(r.placed_at(3), nullptr);
  // The checks above compare with the named constants and would still pass if those changed, so
  // the colours themselves are pinned here.
  EXPECT_EQ(kCoveredColours, (vacations::grid::Colours{0, 0xD2A66F, 0xFF, 0xD2A66F}));
  EXPECT_EQ(kFreeColours, (vacations::grid::Colours{0, 0xFFFFFF, 0, 0xFFFFFF}));
  // State "3": drawn all the same (9 February in week 6, 13 February in week 7).
  const GridRow& s3 = row(g, "1003");
  // Indexes 5 and 6 are weeks 6 (5 to 11 February) and 7 (12 to 18 February).
  for (std::size_t i : {5u, 6u}) {
    EXPECT_EQ(s3.ESTADO[i], vacations::grid::kStored);
    EXPECT_EQ(s3.SEMANA[i].colours, kCoveredColours);
  }
  EXPECT_EQ(s3.SEMANA[5].day, 9);
  EXPECT_EQ(s3.SEMANA[6].day, 13);
  EXPECT_EQ(s3.ESTADO[4], vacations::grid::kFree);
  // The denied one is not drawn.
  for (std::size_t i = 0; i < 57; ++i) EXPECT_EQ(row(g, "1007").ESTADO[i], vacations::grid::kFree) << i;
  // A row of the period load alone holds no novelty.
  EXPECT_TRUE(row(g, "1011").NUMERONAX.blank());
  EXPECT_EQ(row(g, "1011").FECHANAXSAL, 0);
}

// The flag and the text work together: the condition joins the statement only when the flag is set
// and the text is not blank. It goes in parentheses because AND binds tighter than OR, and a bare
// OR would split the rest of the WHERE clause.
TEST_F(GridLoadTest, TheClassificationConditionOnlyWhenAskedAndInParentheses) {
  struct C {
    const char* name;
    core::Byte porcla;
    const char* condition;
    Rows rows;
  } cases[] = {
      {"not asked", 0, "EMP.AREA = 'OPE'",
       {"1002", "1003", "1001", "1007", "1008", "1009", "EMPLEADO0001X", "EMPLEADO0001Y", "1011", "1012"}},
      {"asked", 1, "EMP.AREA = 'OPE'", {"1007"}},
      {"asked, an OR stays inside", 1, "EMP.AREA = 'OPE' OR EMP.AREA = 'XXX'", {"1007"}},
      {"asked but blank", 1, "",
       {"1002", "1003", "1001", "1007", "1008", "1009", "EMPLEADO0001X", "EMPLEADO0001Y", "1011", "1012"}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputs in = inputs();
    in.by_classification = c.porcla;
    in.classification = c.condition;
    ProgrammeGrid g(in);
    g.load();
    EXPECT_EQ(codes(g), c.rows);
  }
}

// The filter acts on periods, not on employees. 1011 disappears because its only exit is on 1
// April; 1001 keeps both periods, since one exit is past and the other is today.
TEST_F(GridLoadTest, OnlyPeriodsWhoseExitHasComeWhenAsked) {
  GridInputs in = inputs();
  in.only_exit_come = 1;
  ProgrammeGrid g(in);
  g.load();
  EXPECT_EQ(g.find("1011"), -1);
  EXPECT_EQ(row(g, "1001").DIAS_ACUM, dec("12")) << "an exit today counts";
  EXPECT_EQ(row(g, "1008").DIAS_ACUM, dec("-3")) << "novelties are read all the same";
}

// The rule is looked up for the user and the table EMP. It holds an OR as well, so it needs the
// same grouping as a classification condition.
TEST_F(GridLoadTest, TheSelfServiceConditionRestrictsTheRows) {
  ASSERT_TRUE(davu::set_self_service_rule("clerk", "EMP", "EMP.AREA = 'OPE' OR EMP.AREA = 'XXX'"));
  ProgrammeGrid g(inputs());
  g.load();
  EXPECT_EQ(codes(g), Rows{"1007"});
  ASSERT_TRUE(davu::remove_self_service_rule("clerk", "EMP"));
}

// A rule over the periods' columns lets rows through the joined statements, but the check of each
// employee, which reads EMP alone, cannot apply it and refuses them: they are passed over silently.
TEST_F(GridLoadTest, ARowTheSelfServiceCheckRefusesIsPassedOver) {
  ASSERT_TRUE(davu::set_self_service_rule("clerk", "EMP", "VAC.ANO = 2025"));
  ProgrammeGrid g(inputs());
  g.load();
  EXPECT_EQ(codes(g), Rows{});
  EXPECT_EQ(presenter.shown, std::vector<vacations::testing::Shown>{});
  // The periods statement is run again by hand, to show that the rows are dropped by the check on
  // each employee and not by the statement.
  auto& w = db::access<data::WQBS>();
  const std::string periods = g.statement(ProgrammeGrid::Load::Periods);
  EXPECT_NE(periods.find(" AND (VAC.ANO = 2025)  ORDER BY"), std::string::npos) << periods;
  ASSERT_EQ(w.sql(periods), 0) << db::last_error().file_error;
  int through = 0;
  while (w.next() == 0) ++through;
  // 1010 has a period of 2025 too, but its exit comes before the first year is complete, and the
  // statement itself already leaves it out.
  EXPECT_EQ(through, 2) << "1001's and 1009's periods of 2025 pass the statement";
  ASSERT_TRUE(davu::remove_self_service_rule("clerk", "EMP"));
  // The same grid lists all ten rows again, so the restriction is read at each load and not kept
  // from the first.
  g.load();
  EXPECT_EQ(g.rows().size(), 10u);
}

// The trace writes its steps into the message file, so the lines are compared whole, blanks
// included.
TEST_F(GridLoadTest, TheTraceOfTheLoadWhenTheVariableAsksForIt) {
  variable("Renu:ProgVacDb", "1");
  glo.USUARIO = "clerk";
  glo.EMPRESA = "ACME";
  ProgrammeGrid g(inputs());
  g.load();
  EXPECT_TRUE(g.debug());
  const std::vector<std::string> lines = message_lines();
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(novelties::kHeadingVacationProgramme) + "15.03.2026");
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Two spellings are accepted for the days read from the statement, 8 and 8.0. The balance is -8
  // because a novelty's step has no days due or taken to set against its own 8.
  EXPECT_TRUE(has(" DIAS_P$ = 0 DIAS_T$ = 0 DIAS_NAX$ = 8 SALDO_VAC$ = -8 WQBS:C16 = 8 LOC:DIBUJAR# = 1") ||
              has(" DIAS_P$ = 0 DIAS_T$ = 0 DIAS_NAX$ = 8 SALDO_VAC$ = -8 WQBS:C16 = 8.0 LOC:DIBUJAR# = 1"));
  EXPECT_TRUE(has("Add_QVNAX DIAS_NAX$ = 8 WQBS:C1 = 1001 WQBS:C11 = 2025"));
  EXPECT_TRUE(has("Add_QVVAC DIAS_P$ = 15 DIAS_T$ = 5 S_VAC$ = 10 WQBS:C1 = 1001 WQBS:C11 = 2025"));
  // FILA is 1 although 1001 ends up third in the list: the novelty is drawn before the rows are
  // sorted by name.
  EXPECT_TRUE(has("loc:fechasal3 16.01.2026 FILA = 1 COLUMNA = 3"));
  EXPECT_TRUE(has("loc:fechareg5 30.01.2026 FILA = 1 COLUMNA = 5"));
  EXPECT_EQ(lines.back(), "RECORDS(QVVAC) = " + std::to_string(g.qvvac().size()) +
                              " RECORDS(QVNAX) = " + std::to_string(g.qvnax().size()));
  // Two periods of 1001 and one each of 1002, 1003, 1007, 1009, the two long codes, 1011 and 1012.
  // The periods of 1005, 1008 and 1010 add nothing.
  EXPECT_EQ(g.qvvac().size(), 10u);
  EXPECT_EQ(g.qvnax().size(), 11u);  // 1001, 1002 and 1008 stored days; the other periods at 0
}

TEST_F(GridLoadTest, WithoutTraceTheMessageFileHoldsOnlyItsHeading) {
  // Gives 1012 a payroll type whose accrual can be computed; otherwise its message would be a
  // fifth line and the file would be opened.
  ASSERT_TRUE(tdb.session().exec("UPDATE EMP SET TIPO_NOM = 'MEN'"));
  ProgrammeGrid g(inputs());
  g.load();
  EXPECT_FALSE(g.debug());
  EXPECT_EQ(message_lines().size(), 4u);
  EXPECT_EQ(opened, std::vector<std::string>{});
}

TEST_F(GridLoadTest, ARefusedStatementIsShownAndTheLoadGoesOn) {
  // Emptied first, so that the text found at the end must come from this load.
  runtime::set_clipboard("");
  GridInputs in = inputs();
  in.by_classification = 1;
  in.classification = "EMP.NO_SUCH_COLUMN = 1";
  ProgrammeGrid g(in);
  g.load();
  EXPECT_TRUE(g.rows().empty());
  // One message for each of the two loads: the refusal of the first does not keep the second from
  // running.
  ASSERT_EQ(presenter.shown.size(), 2u);
  for (const auto& s : presenter.shown) {
    EXPECT_EQ(s.caption, "stop");
    EXPECT_NE(s.text.find("AND (EMP.NO_SUCH_COLUMN = 1)  ORDER BY VAC.EMPLEADO, NOMBRE_COMPLETO"), std::string::npos)
        << s.text;
  }
  // The load of the periods runs last, so its statement is the one left on the clipboard.
  EXPECT_NE(runtime::clipboard().find(" FROM  VAC,EMP  WHERE "), std::string::npos) << "the last statement";
}

TEST_F(GridLoadTest, ProgressStaysWithinBoundsAndAReloadStartsAfresh) {
  std::vector<int> seen;
  ProgrammeGrid g(inputs());
  // Called while the load runs, so the progress is seen at its intermediate values. TREG in the
  // globals must follow it at each call.
  g.on_row = [&] {
    seen.push_back(g.progress());
    EXPECT_EQ(glo.TREG, g.progress());
  };
  g.load();
  ASSERT_FALSE(seen.empty());
  for (int p : seen) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
  EXPECT_GT(seen.back(), 0);
  const std::vector<std::string> first = codes(g);
  const core::Decimal garcia = row(g, "1001").DIAS_ACUM;
  glo.F_D = d(1, 6, 2026);  // the calendar and inputs were taken when the grid was made
  g.load();
  // A reload must replace the rows and not add to them: 1001 stays at 12 and does not become 24.
  EXPECT_EQ(codes(g), first);
  EXPECT_EQ(row(g, "1001").DIAS_ACUM, garcia);
  EXPECT_EQ(g.calendar().week(1).first, d(1, 1, 2026));
  // An empty table of periods: no rows, no division by zero.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM VAC"));
  // Forgets the calls of the earlier loads, so that what is seen next belongs to the load without
  // periods.
  seen.clear();
  g.load();
  EXPECT_TRUE(g.rows().empty());
  // The novelties are still stored, but without periods no row is reached and the progress stays
  // at 0.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(g.progress(), 0);
}

}  // namespace
