// The programme's parameter window, its staff chooser and the programme window's rules over the
// grid's rows: the checks of "Aceptar", the year and the first day, the chooser's condition and
// its answer, the month filter, the orders and the search.
#include "vacations/programme/programme.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "authorization/reports/chooser.h"
#include "authorization/reports/testing.h"
#include "data/catalogs.h"
#include "data/globals.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/ui/scripted_driver.h"
#include "suite/security/groups.h"
#include "suite/sqlsupport/davu.h"
#include "vacations/register.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using frame::testing::put;
namespace vp = vacations::programme;
namespace grid = vacations::grid;

// What the programme window was given, each time "Aceptar" ran it.
std::vector<grid::GridInputs> runs;
// Takes the place of renu::PROGVAC, so pressing "Aceptar" leaves its inputs here instead of
// opening the programme window. The hook is a plain function pointer, which cannot carry captured
// state, hence the list at namespace level.
void record(const grid::GridInputs& in) { runs.push_back(in); }

// Gives each test the same start: the rights, two novelty classes, empty parameters and the
// recording hook. The windows under test work on the globals, so whatever one test leaves there
// would reach the next unless it is reset here.
class ProgrammeWindowsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // before building on it.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:winprogvac", "Kovi:WinCla", "Renu:BrwCLXV", "Renu:FrmQCLVac"}) grant_all(n);
    // The two classes belong to different types, so a test can name a class that exists but not
    // under type V.
    put(data::CLX{"V", "VAC", "Vacaciones"});
    put(data::CLX{"A", "AUS", "Ausencia"});
    glo.ANO = "";
    glo.F_D = 0;
    glo.TIPOVAC = "";
    glo.CLASEVAC = "";
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.QCL.free();
    pux28::set_staff_restrictions({});
    runs.clear();
    vp::run_programme = record;
    vacations::register_procedures();
  }
  void TearDown() override {
    // Procedures still running may use the globals and the hook, so they have to finish before
    // either is put back.
    runtime::wait_all_finished(20s);
    vp::run_programme = renu::PROGVAC;
    pux28::set_staff_restrictions({});
    glo.QCL.free();
    glo.FILTRADO.clear();
    ClerkTest::TearDown();
  }
  // The globals have to be filled before this call, as the window shows what they hold when it
  // opens. The procedure is found by its registered name, which depends on the registration in
  // SetUp.
  ui::ScriptedWindow open_parameters() {
    runtime::start(frame::find_procedure_by_name("RENU:WINPROGVAC"));
    return user.wait(vp::kParameterTitle);
  }
  void fill(const char* year, std::int32_t first, const char* type, const char* klass) {
    glo.ANO = year;
    glo.F_D = first;
    glo.TIPOVAC = type;
    glo.CLASEVAC = klass;
  }
  ui::ScriptedDriver user{20s};
};

// Calls the check directly, without a window. Each refused case breaks one condition and keeps the
// others valid, so the expected message can come only from that condition; type "A" is paired with
// its own existing class AUS for this reason.
TEST_F(ProgrammeWindowsTest, AceptarRefusesWhatTheProgrammeCannotRunOn) {
  struct Case {
    const char* name;
    const char* year;
    std::int32_t first;
    const char* type;
    const char* klass;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"all given", "2026", date_mdy(1, 5, 2026), "V", "VAC", ""},
      {"no first day", "2026", 0, "V", "VAC", "Diligencie campos de pantalla"},
      {"no year", "", date_mdy(1, 5, 2026), "V", "VAC", "Diligencie campos de pantalla"},
      {"no class", "2026", date_mdy(1, 5, 2026), "V", "", "Diligencie campos de pantalla"},
      {"a type other than V", "2026", date_mdy(1, 5, 2026), "A", "AUS",
       "El tipo de novedad de las vacaciones programadas debe ser V"},
      {"a class that V does not hold", "2026", date_mdy(1, 5, 2026), "V", "AUS", "La clase AUS no existe para el tipo V"},
      {"first day after the last week's start", "2026", date_mdy(2, 1, 2027), "V", "VAC",
       "Desde la fecha inicial deben armarse entre 1 y 57 semanas hasta el 31 de enero siguiente al año"},
      {"first day too early for 57 weeks", "2026", date_mdy(11, 1, 2025), "V", "VAC",
       "Desde la fecha inicial deben armarse entre 1 y 57 semanas hasta el 31 de enero siguiente al año"},
      {"a year that is no number", "20x6", date_mdy(1, 5, 2026), "V", "VAC",
       "Desde la fecha inicial deben armarse entre 1 y 57 semanas hasta el 31 de enero siguiente al año"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vp::refusal(c.year, core::Date(c.first), c.type, c.klass), c.message);
  }
  EXPECT_EQ(vp::weeks_needed(core::Date(date_mdy(1, 30, 2027)), "2026"), 1) << "one day before the end";
  // From 5 January 2026 to 31 January 2027 there are 391 days, or 55 weeks and 6 days, so 56 weeks
  // are needed; the last starts on 25 January 2027. From 1 November 2025 it would be 456 days and
  // 66 weeks, above the limit of 57.
  EXPECT_EQ(vp::weeks_needed(core::Date(date_mdy(1, 5, 2026)), "2026"), 56);
}

TEST_F(ProgrammeWindowsTest, AMissingValueIsToldAndTheWindowClosesWithoutTheProgramme) {
  fill("2026", 0, "V", "VAC");
  auto w = open_parameters();
  EXPECT_EQ(w.value("?GLO:ANO"), "2026") << "the window shows what the globals hold";
  // The answer is queued before the press, because the message box opens during the press and
  // waits for it.
  user.answer(ui::button::OK);
  w.press("?BUTTON3");
  user.wait_closed(w);
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "Diligencie campos de pantalla");
  EXPECT_EQ(user.messages().back().caption, "Revise");
  EXPECT_TRUE(runs.empty());
}

// Follows the first day through three situations in one window: no date taken from the button yet,
// a refused date and an accepted one. The steps build on each other, so their order matters.
TEST_F(ProgrammeWindowsTest, TheYearTakesBackTheDateOfButton4AndKeepsAnotherFirstDay) {
  const int this_year = core::year(core::today());
  fill("2026", date_mdy(1, 5, this_year), "V", "VAC");
  auto w = open_parameters();
  // Without a date of ?BUTTON4 a typed year leaves the first day chosen otherwise.
  w.type("?GLO:ANO", std::to_string(this_year));
  user.settle();
  EXPECT_EQ(glo.F_D.days, date_mdy(1, 5, this_year));
  // A date of last year is told and changes neither year nor first day ...
  user.answer_day(date_mdy(3, 2, this_year - 1));
  user.answer(ui::button::OK);
  w.press("?BUTTON4");
  user.settle();
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "EL AÑO DEBE SER IGUAL O POSTERIOR AL ACTUAL");
  EXPECT_EQ(glo.ANO.str(), std::to_string(this_year));
  EXPECT_EQ(glo.F_D.days, date_mdy(1, 5, this_year));
  // ... a date of this year sets both, and typing the year puts it back.
  user.answer_day(date_mdy(2, 2, this_year));
  w.press("?BUTTON4");
  user.settle();
  EXPECT_EQ(glo.F_D.days, date_mdy(2, 2, this_year));
  // Overwrites the first day behind the window's back, so the next check can tell a restored date
  // from one that was never touched.
  glo.F_D = date_mdy(1, 1, this_year);
  w.type("?GLO:ANO", std::to_string(this_year + 1));
  user.settle();
  // The button's date returns unchanged, still in this year, although the year typed is the next
  // one.
  EXPECT_EQ(glo.F_D.days, date_mdy(2, 2, this_year));
  EXPECT_EQ(glo.ANO.str(), std::to_string(this_year + 1));
  w.press("?CLOSE");
  user.wait_closed(w);
}

// Restrictions on the staff hide the option for the chooser, so "Aceptar" goes straight to the
// programme. The filter left in the global must neither reach the programme nor be erased.
TEST_F(ProgrammeWindowsTest, WithStaffRestrictionsTheProgrammeRunsWithoutTheChooserOrAnotherCondition) {
  pux28::set_staff_restrictions({{"CAP", "EMP.AREA = '001'"}});
  fill("2026", date_mdy(1, 5, 2026), "V", "VAC");
  glo.FILTRADO = "EMP.AREA >= '9' AND EMP.AREA <= '9'";  // left by another window's chooser
  auto w = open_parameters();
  EXPECT_TRUE(w.hidden("?GLO:PORCLA"));
  w.press("?BUTTON3");
  user.wait_closed(w);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].classification, "") << "only this window's chooser hands a condition on";
  EXPECT_EQ(runs[0].first_day.days, date_mdy(1, 5, 2026));
  EXPECT_EQ(glo.FILTRADO.str(), "EMP.AREA >= '9' AND EMP.AREA <= '9'") << "left as it was";
}

// Cancelling the chooser ends the parameter window as well, with a message, and the queue of
// classifications is left empty.
TEST_F(ProgrammeWindowsTest, ACancelledChooserIsToldFreesTheQueueAndRunsNothing) {
  fill("2026", date_mdy(1, 5, 2026), "V", "VAC");
  auto w = open_parameters();
  EXPECT_FALSE(w.hidden("?GLO:PORCLA"));
  w.press("?BUTTON3");
  auto c = user.wait(renu::kChooserTitle);
  EXPECT_EQ(c.rows("?LIST1").size(), 12u);
  user.answer(ui::button::OK);
  c.press("?CANCEL");
  user.wait_closed(w);
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "PROCESO CANCELADO");
  EXPECT_EQ(glo.QCL.records(), 0u);
  EXPECT_TRUE(runs.empty());
}

// Runs the whole path from the parameter window through the chooser to the recorded inputs, once
// per case. Expected conditions are built with FNSQLFMT, so the test checks fields, bounds and
// order without fixing how a value is quoted.
TEST_F(ProgrammeWindowsTest, TheChoosersConditionGoesToTheProgramme) {
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, int, const char*, const char*>> chosen;
    std::string filter;
    bool told;  // "No Indico Clasificacion"
  };
  const Case cases[] = {
      {"nothing chosen", {}, "", true},
      {"one classification", {{"Area", 1, "001", "002"}},
       "EMP.AREA >= " + FNSQLFMT("001") + " AND EMP.AREA <= " + FNSQLFMT("002"), false},
      {"a blank range", {{"Oficio", 1, "", ""}},
       "EMP.OFICIO >= " + FNSQLFMT("") + " AND EMP.OFICIO <= " + FNSQLFMT(""), false},
      {"priorities 2 and 1: the first is priority 1",
       {{"Area", 2, "001", "001"}, {"Depto", 1, "D1", "D2"}},
       "EMP.DPTO >= " + FNSQLFMT("D1") + " AND EMP.DPTO <= " + FNSQLFMT("D2") + " AND EMP.AREA >= " +
           FNSQLFMT("001") + " AND EMP.AREA <= " + FNSQLFMT("001"),
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each pass expects exactly one run, so the previous case's has to go first.
    runs.clear();
    // A leftover order is planted so that the blank expected at the end shows that the window
    // cleared it.
    glo.ORDEN = "EMP.AREA";
    fill("2026", date_mdy(1, 5, 2026), "V", "VAC");
    auto w = open_parameters();
    w.press("?BUTTON3");
    auto c = user.wait(renu::kChooserTitle);
    const auto rows = c.rows("?LIST1");
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().cells.at(1).value, "Area") << "rows without priority by name, ascending";
    for (const auto& [name, priority, from, to] : k.chosen) reports::testing::use_entry(name, priority, from, to);
    // The entries were changed directly in the queue, so it is sorted again. Depto with priority 1
    // then comes before Area with priority 2, and its range opens the condition.
    glo.QCL.sort_ascending();
    // Messages pile up over the cases of one test, so only the increase is compared.
    const std::size_t before = user.messages().size();
    // An answer is queued only when a message is expected; otherwise it would have no message to
    // answer.
    if (k.told) user.answer(ui::button::OK);
    c.press("?BUTTON3");
    user.wait_closed(w);
    EXPECT_EQ(user.messages().size() - before, k.told ? 1u : 0u);
    // The programme runs even when nothing was chosen; that case gets its message and an empty
    // condition.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].classification, k.filter);
    EXPECT_EQ(glo.FILTRADO.str(), k.filter);
    EXPECT_TRUE(glo.ORDEN.blank());
  }
}

// Fills only the columns that the orders and the search look at; due goes to DIAS_ACUM and accrued
// to NOMINA.
grid::GridRow row(const char* code, const char* name, int due, int accrued, const char* division,
                  const char* prog) {
  grid::GridRow r;
  r.CODIGO = code;
  r.EMPLEADO = name;
  r.DIAS_ACUM = core::Decimal(due);
  r.NOMINA = core::Decimal(accrued);
  r.DIVISION = division;
  r.PROGRAMADOS = prog;
  return r;
}

// Joins the codes in row order, so a whole ordering can be compared as one string such as
// "10,20,30".
std::string codes(const std::vector<grid::GridRow>& rows) {
  std::string s;
  for (const auto& r : rows) s += (s.empty() ? "" : ",") + r.CODIGO.clip();
  return s;
}

TEST(ProgrammeRules, TheSixOrdersAndTheSearch) {
  // The rows are unsorted and share values on purpose, so ties show. Order 3 puts 20 before 10 at
  // 15 days each, because DIAZ precedes PEREZ; order 2 puts 20 before 30 under the same name, by
  // code.
  const std::vector<grid::GridRow> fixture = {row("30", "DIAZ LUISA", 5, 20, "NORTE", "SI"),
                                               row("10", "PEREZ JUAN", 15, 10, "SUR", "NO"),
                                               row("20", "DIAZ LUISA", 15, 5, "NORTE", "NO")};
  struct Case {
    int choice;
    const char* order;
  };
  // Choices 0 and 7 lie outside the six orders and must return the fixture's own sequence.
  const Case cases[] = {{1, "10,20,30"}, {2, "20,30,10"}, {3, "30,20,10"}, {4, "20,10,30"},
                        {5, "20,30,10"}, {6, "20,10,30"}, {0, "30,10,20"}, {7, "30,10,20"}};
  for (const Case& c : cases) {
    auto rows = fixture;
    vp::sort_rows(rows, c.choice);
    EXPECT_EQ(codes(rows), c.order) << "order " << c.choice;
  }
  struct Find {
    int after, kind;
    const char* text;
    bool exact;
    int found;
  };
  // The search starts after the given row and does not wrap: "diaz" is found at 0, then at 2, then
  // no more. Lower case matches, an exact search needs the whole name, and kind 3 finds nothing.
  const Find finds[] = {{-1, 2, "diaz", false, 0},   {0, 2, "diaz", false, 2},  {2, 2, "diaz", false, -1},
                        {-1, 2, "DIAZ", true, -1},   {-1, 2, "diaz luisa", true, 0},
                        {-1, 1, "1", false, 1},      {-1, 1, "1", true, -1},   {-1, 3, "10", false, -1}};
  for (const Find& f : finds)
    EXPECT_EQ(vp::find_row(fixture, f.after, f.kind, f.text, f.exact), f.found)
        << f.text << " after " << f.after << " kind " << f.kind;
}

// A week belongs to the month of its first day. With March chosen, week 8, starting on 23 February
// 2026, is hidden although it ends on 1 March; week 9, starting on 2 March, is the first one
// shown.
TEST(ProgrammeRules, TheMonthFilterHidesOnlyEarlierMonthsOfTheVacationYear) {
  const auto cal = grid::WeekCalendar::build(core::Date(date_mdy(1, 5, 2026)), "2026");
  ASSERT_EQ(cal.built(), 56);
  const auto from_march = vp::week_widths(cal, 3, 2026);
  ASSERT_EQ(from_march.size(), 57u);
  for (int w = 1; w <= 57; ++w) {
    // Weeks count from 1 and the widths from 0.
    const int width = from_march[static_cast<std::size_t>(w - 1)];
    if (w > cal.built()) {
      // The calendar has 56 weeks here, so column 57 has no first day to compare and must not be
      // asked for one.
      EXPECT_EQ(width, 11) << "a week not built is left to its width";
      continue;
    }
    const core::Ymd f = core::ymd(cal.week(w).first.days);
    EXPECT_EQ(width, f.year == 2026 && f.month < 3 ? 0 : 11) << "week " << w;
  }
  EXPECT_EQ(from_march[0], 0);
  EXPECT_EQ(from_march[55], 11) << "January of the next year stays";
  // Given 2027 and December, the filter hides week 56, which starts in January 2027, and leaves
  // the weeks of 2026 visible.
  const auto another_year = vp::week_widths(cal, 12, 2027);
  EXPECT_EQ(another_year[55], 0) << "compared with the year it is given";
  EXPECT_EQ(another_year[0], 11);
}

}  // namespace
