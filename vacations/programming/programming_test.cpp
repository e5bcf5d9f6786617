// Programming periods on the programme's grid: the click rules, the placing of a period, the save
// into pending vacation novelties and its failures, over a small vacation database.
#include "vacations/programming/programming.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "authorization/selection/selection.h"
#include "platform/core/clock.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "vacations/testing.h"

namespace {

using vacations::grid::GridInputs;
using vacations::grid::GridRow;
using vacations::grid::kCoveredColours;
using vacations::grid::kFreeColours;
using vacations::grid::ProgrammeGrid;
using vacations::programming::Click;
using vacations::programming::Notice;
using vacations::programming::Period;
using vacations::programming::SaveInputs;
using vacations::testing::d;
namespace vp = vacations::programming;

// Today is 15 March 2026. The vacation year 2026 starts on Thursday 1 January: week 14 is 2 to 8
// April, week 15 is 9 to 15 April, week 16 is 16 to 22 April. Employee 1001 has 14.5 days due
// in 2025 and 10 in 2026 (24.5 available); employee 1002 has 15 due in 2026.
class ProgrammingTest : public vacations::testing::VacationDb {
 protected:
  // ASSERT failures in the base SetUp only return from that function, so the check stops here
  // before anything is inserted into a database that did not open. The rows go in before load(),
  // because the grid shows what it read at its last load. The clock exists before the grid, so
  // loads and saves see 15 March 2026.
  void SetUp() override {
    VacationDb::SetUp();
    if (HasFatalFailure()) return;
    insert(employee("1001", d(2, 3, 2015), "GARCIA", "MARIA"));
    // The 14.5 and the 0 are the days earned and the days already taken, so 14.5 are due. The date
    // comes back in the F1 of the novelty drawn from this period.
    insert(period("1001", 2025, 1, 14.5, 0, d(1, 6, 2025)));
    insert(period("1001", 2026, 1, 10, 0, kToday));
    insert(employee("1002", d(1, 2, 2010), "BETANCUR", "LUIS"));
    insert(period("1002", 2026, 1, 15, 0, d(1, 2, 2026)));
    clock_ = std::make_unique<core::FixedClock>(kToday, 1);
    grid_ = std::make_unique<ProgrammeGrid>(inputs());
    grid_->load();
  }
  // Releases in the reverse order of SetUp: the grid, then the clock, then the database under
  // both. Without the resets the two would live until the fixture's destructor, which runs after
  // the base's TearDown.
  void TearDown() override {
    grid_.reset();
    clock_.reset();
    VacationDb::TearDown();
  }
  // Week n starts 7 * (n - 1) days after first_day: for week 14 that is 91 days after 1 January, 2
  // April. Every week number, column and date in these tests rests on this first day.
  static GridInputs inputs() {
    GridInputs in;
    in.first_day = d(1, 1, 2026);
    in.year = "2026";
    return in;
  }
  // Fills the type and class directly instead of through from_globals(), so the saves do not
  // depend on the thread's globals. The novelties are checked against these same two values.
  static SaveInputs save_inputs() {
    SaveInputs in;
    in.tipo = "V";
    in.clase = "VAC";
    return in;
  }
  // A negative index means the employee has no row; cast unchecked it would become a huge
  // position, so it throws and the test fails with the code in its message. The index is looked up
  // on every call, so none is kept across a reload.
  std::size_t at(const std::string& code) {
    const int i = grid_->find(code);
    if (i < 0) throw std::runtime_error("no row " + code);
    return static_cast<std::size_t>(i);
  }
  // Returns the live row, not a copy: writing through it changes the grid. Tests that compare
  // before and after take their snapshot by value, as in "const GridRow before = row(...)".
  GridRow& row(const std::string& code) { return grid_->row(at(code)); }
  // The payroll period is fixed at 2026/04/01 whatever the departure, so a period leaving in May
  // is also stored under month 04. Expected ANO, MES and PERIODO come from here and not from the
  // departure date.
  static Period period_of(std::int32_t departure, core::Long days) {
    Period p;
    p.departure = departure;
    p.days = days;
    p.ANONAX = "2026";
    p.MESNAX = "04";
    p.PRDNAX = "01";
    return p;
  }
  // Reads the novelties in order of departure (F3), so the pieces of one period come out in the
  // order they follow each other. Each row is copied out because next() refills the same buffer.
  // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<data::NAX> stored() {
    std::vector<data::NAX> out;
    auto& nax = db::access<data::NAX>();
    EXPECT_EQ(nax.sql("SELECT * FROM NAX ORDER BY F3"), 0);
    while (nax.next() == 0) out.push_back(nax.buffer());
    return out;
  }
  // For literals that are valid decimals only: the result of parse() is dereferenced without a
  // test. Comparing decimals keeps halves such as 24.5 and 9.5 exact.
  static core::Decimal dec(const char* s) { return *core::Decimal::parse(s); }

  const std::int32_t kToday = d(15, 3, 2026);
  std::unique_ptr<core::FixedClock> clock_;
  std::unique_ptr<ProgrammeGrid> grid_;
};

// The table fixes the precedence of the rules. A departure week with balance 0 still answers
// AlreadyAssigned, so what the cell holds decides before the balance does; the balance counts only
// on a free week.
TEST_F(ProgrammingTest, ClickRules) {
  struct C {
    const char* name;
    // A list column is the week plus 7, and the index in SEMANA is the week minus 1: column 21 is
    // week 14, held in SEMANA[13].
    int column;
    int day;             // day cell of week 14
    bool covered;        // period colours on week 14
    const char* balance;
    Click rule;
    const char* message;
  } cases[] = {
      {"a fixed column", 7, 0, false, "24.5", Click::Nothing, nullptr},
      {"the column of week 57", 64, 0, false, "24.5", Click::Nothing, nullptr},
      {"a free week without balance", 21, 0, false, "0", Click::NoBalance, vp::kNoBalanceMessage},
      {"a free week with half a day", 21, 0, false, "0.5", Click::OpenForm, nullptr},
      {"a week inside a period", 21, 0, true, "24.5", Click::InsidePeriod, vp::kInsidePeriodMessage},
      {"a departure week", 21, 6, true, "24.5", Click::AlreadyAssigned, vp::kAlreadyAssignedMessage},
      {"a departure week without balance", 21, 6, true, "0", Click::AlreadyAssigned, vp::kAlreadyAssignedMessage},
      {"a free week", 21, 0, false, "24.5", Click::OpenForm, nullptr},
  };
  // The cases share one loaded grid, so each of them writes the day, the colours and the balance;
  // a field left out would keep the value of the case before.
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    GridRow& r = row("1001");
    // The cell is written directly instead of through place(), which allows combinations to be
    // tested alone. Covered colours with day 0 stand for a week inside a period, and covered
    // colours with day 6 for a departure week.
    r.SEMANA[13].day = static_cast<core::Byte>(c.day);
    r.SEMANA[13].colours = c.covered ? kCoveredColours : kFreeColours;
    r.DIAS_ACUM = dec(c.balance);
    const vp::ClickAnswer a = vp::click(*grid_, at("1001"), c.column);
    EXPECT_EQ(a.rule, c.rule);
    if (c.message) {
      ASSERT_TRUE(a.notice);
      EXPECT_EQ(*a.notice, (Notice{c.message, "Revise", runtime::Icon::Information}));
    } else {
      EXPECT_FALSE(a.notice);
    }
    if (c.rule == Click::OpenForm) {
      EXPECT_EQ(a.week, 14);
      EXPECT_EQ(a.first, d(2, 4, 2026));
      EXPECT_EQ(a.last, d(8, 4, 2026));
      // The form gets whole days: 24.5 gives 24. A balance of 0.5 still opens the form, with 0
      // days available, because the refusal looks at the balance with its fraction.
      EXPECT_EQ(a.available, dec(c.balance).to_integer());
      EXPECT_EQ(a.code, "1001");
    }
  }
}

TEST_F(ProgrammingTest, PlacingFifteenDaysMarksTheWeeksItTouches) {
  ASSERT_EQ(row("1001").DIAS_ACUM, dec("24.5"));
  // 6 April plus 15 days is 21 April, the first day back at work. The departure falls in week 14
  // and the return in week 16, so week 15 is covered from end to end.
  const vp::Placement p = vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 15));
  ASSERT_TRUE(p.placed);
  EXPECT_FALSE(p.notice);
  EXPECT_EQ(p.back, d(21, 4, 2026));
  const GridRow& r = row("1001");
  // 24.5 less the 15 days placed.
  EXPECT_EQ(r.DIAS_ACUM, dec("9.5"));
  // Only the two end weeks show a number, the day of the month of the departure (6) and of the
  // return (21). The week between them keeps 0 and is told apart from a free week by its colours,
  // which is what the click rules rely on.
  EXPECT_EQ(r.SEMANA[13].day, 6);
  EXPECT_EQ(r.SEMANA[14].day, 0);
  EXPECT_EQ(r.SEMANA[15].day, 21);
  for (int i : {13, 14, 15}) {
    EXPECT_EQ(r.ESTADO[i], vacations::grid::kPlaced) << i;
    EXPECT_EQ(r.SEMANA[i].colours, kCoveredColours) << i;
  }
  // The neighbours, weeks 13 and 17, must stay free: an error of one week at either end of the
  // walk would show here.
  for (int i : {12, 16}) {
    EXPECT_EQ(r.ESTADO[i], vacations::grid::kFree) << i;
    EXPECT_EQ(r.SEMANA[i].colours, kFreeColours) << i;
  }
  // The departure date is kept at the index of its week and the return date at the index of its
  // own, not both at the same place.
  EXPECT_EQ(r.FECHASAL[13], d(6, 4, 2026));
  EXPECT_EQ(r.FECHAREG[15], d(21, 4, 2026));
  ASSERT_NE(r.placed_at(14), nullptr);
  EXPECT_EQ(r.placed_at(14)->NUMERODIAS, 15);
  EXPECT_EQ(r.placed_at(14)->MESNAX, "04");
  EXPECT_EQ(glo.ANO, "") << "the year of the departure is the window's own";
}

TEST_F(ProgrammingTest, APeriodThatCannotBePlacedChangesNothing) {
  // 5 days from 6 April return on 11 April, in week 15. They take the balance of employee 1002
  // from 15 to 10, the value still expected at the end of the test.
  ASSERT_TRUE(vp::place(*grid_, at("1002"), period_of(d(6, 4, 2026), 5)).placed);  // weeks 14 and 15
  struct C {
    const char* name;
    const char* code;
    std::int32_t departure;
    std::optional<Notice> notice;
  } cases[] = {
      {"the return after the last week", "1001", d(28, 1, 2027),
       Notice{vp::kReturnPastLastWeekMessage, "Revise", runtime::Icon::Information}},
      {"meets a period already placed", "1002", d(1, 4, 2026),
       Notice{vp::kMeetsPeriodMessage, "Revise", runtime::Icon::Information}},
  };
  // The first case leaves in week 57 (28 January to 3 February 2027) and returns on 7 February,
  // beyond the programme. The second leaves on 1 April, in the free week 13, but returns on 11
  // April, so it runs into weeks 14 and 15; a free departure week is not enough.
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const GridRow before = row(c.code);
    const vp::Placement p = vp::place(*grid_, at(c.code), period_of(c.departure, 10));
    EXPECT_FALSE(p.placed);
    EXPECT_EQ(p.notice, c.notice);
    EXPECT_EQ(row(c.code).DIAS_ACUM, before.DIAS_ACUM);
    EXPECT_EQ(row(c.code).SEMANA, before.SEMANA);
    EXPECT_EQ(row(c.code).ESTADO, before.ESTADO);
  }
  // An employee deleted since the load: reported; a payroll class missing: silent. Neither places.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM EMP WHERE EMPLEADO = '1001'"));
  // The grid still has the row of 1001, so the missing employee is noticed only because place()
  // reads the employee from the database again.
  vp::Placement gone = vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 5));
  EXPECT_FALSE(gone.placed);
  EXPECT_EQ(gone.notice, vp::employee_missing("1001"));
  EXPECT_EQ(row("1001").DIAS_ACUM, dec("24.5"));
  ASSERT_TRUE(tdb.session().exec("DELETE FROM CNM"));
  // 1 to 6 May lies in week 18, which is free, and 10 days are available, so the missing payroll
  // class is the only thing that can stop this placing.
  vp::Placement no_class = vp::place(*grid_, at("1002"), period_of(d(1, 5, 2026), 5));
  EXPECT_FALSE(no_class.placed);
  EXPECT_FALSE(no_class.notice);
  EXPECT_EQ(row("1002").DIAS_ACUM, dec("10"));
}

// Only whole days are taken from a balance: 2025 gives 14 of its 14.5 and 2026 the other 6. The
// first piece runs from 6 to 20 April and the second from 20 to 26 April, where the whole period
// ends.
TEST_F(ProgrammingTest, TwentyDaysOverBalancesOfFourteenAndAHalfAndTenGiveTwoNovelties) {
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
  const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
  EXPECT_TRUE(s.saved);
  EXPECT_EQ(s.added, 2);
  EXPECT_EQ(s.notices, (std::vector<Notice>{{"Proceso Satisfactorio", "Actualizacion Realizada",
                                             runtime::Icon::Information}}));
  const std::vector<data::NAX> rows = stored();
  ASSERT_EQ(rows.size(), 2u);
  struct Want {
    std::int32_t anovac;
    std::int32_t f1;
    std::int32_t f3, f4;
    double days, due;
  } want[] = {{2025, d(1, 6, 2025), d(6, 4, 2026), d(20, 4, 2026), 14, 14.5},
              {2026, kToday, d(20, 4, 2026), d(26, 4, 2026), 6, 10}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const data::NAX& n = rows[i];
    EXPECT_EQ(n.EMPLEADO, "1001");
    EXPECT_EQ(n.TIPO, "V");
    EXPECT_EQ(n.CLASE, "VAC");
    // F1 is the date stored with the vacation period the piece draws on, while F3 and F4 are the
    // departure and return of the piece itself.
    EXPECT_EQ(n.F1, want[i].f1);
    EXPECT_EQ(n.F2, 0);
    EXPECT_EQ(n.F3, want[i].f3);
    EXPECT_EQ(n.F4, want[i].f4);
    EXPECT_EQ(n.ANOVAC, want[i].anovac);
    EXPECT_EQ(n.CNS, 1);
    EXPECT_EQ(n.ANO, "2026");
    EXPECT_EQ(n.MES, "04");
    EXPECT_EQ(n.PERIODO, "01");
    EXPECT_EQ(n.DIASVAC, want[i].days);
    // DIASPROG keeps the days the vacation period had due, with the fraction (14.5), where DIASVAC
    // holds the days this piece takes (14).
    EXPECT_EQ(n.DIASPROG, want[i].due);
    EXPECT_EQ(n.TIPO_VAC, "Dias");
    EXPECT_EQ(n.F_GENERA, kToday);
    EXPECT_EQ(n.ANO_GENERA, "2026");
    EXPECT_EQ(n.MES_GENERA, "03");
    EXPECT_EQ(n.DIA_GENERA, "15");
    EXPECT_EQ(n.TIPO_NOM, "MEN");
    EXPECT_EQ(n.CLASE_NOM, "ADM");
    EXPECT_EQ(n.SUC_CIA, "NORTE");
    EXPECT_EQ(n.AREA, "");
    EXPECT_EQ(n.DPTO, "");
    // An empty approval state with no approval date is what makes the novelty pending; remove()
    // deletes a stored period only while its novelties are in that state.
    EXPECT_EQ(n.ESTADO_APROB, "");
    EXPECT_EQ(n.F_APROBACION, 0);
    EXPECT_EQ(n.NROCTROL, "");
    EXPECT_EQ(n.F_CTROL, 0);
  }
  EXPECT_NE(rows[0].NUMERO, rows[1].NUMERO) << "two numbers under a frozen clock";
  // The batch approval of vacations of payroll period 2026/04/01 lists both pieces.
  selection::Choice april;
  april.type = "V";
  april.period = "2026" "04" "01";
  for (const data::NAX& n : rows) EXPECT_TRUE(selection::listed(april, n)) << n.NUMERO.str();
  // The commit reloaded the grid: the stored novelties take their days and draw their weeks.
  const GridRow& r = row("1001");
  // 24.5 less the 20 days now in NAX. The list of placed periods is empty after the reload, so a
  // second save has nothing of this period to add again.
  EXPECT_EQ(r.DIAS_ACUM, dec("4.5"));
  EXPECT_EQ(r.ESTADO[13], vacations::grid::kStored);
  EXPECT_TRUE(r.placed.empty());
}

// The balances must be drawn down across the periods of one save. If each period started from the
// full 14.5 days, the second would take all its 10 days from 2025 and that year would give 20.
TEST_F(ProgrammingTest, TwoPeriodsOfOneEmployeeDrawOnTheSameBalances) {
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 10)).placed);
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(7, 5, 2026), 10)).placed);
  ASSERT_TRUE(vp::save(*grid_, save_inputs()).saved);
  struct Piece {
    std::int32_t anovac, f3, f4;
    double days;
    bool operator==(const Piece&) const = default;
  };
  std::vector<Piece> got;
  // The pieces come in order of F3, so the expected list holds those of April before those of May.
  for (const data::NAX& n : stored()) got.push_back({n.ANOVAC, n.F3, n.F4, n.DIASVAC});
  // The second period finds 4 of the 14 days of 2025 left, then takes 6 of 2026.
  EXPECT_EQ(got, (std::vector<Piece>{{2025, d(6, 4, 2026), d(16, 4, 2026), 10},
                                     {2025, d(7, 5, 2026), d(11, 5, 2026), 4},
                                     {2026, d(11, 5, 2026), d(17, 5, 2026), 6}}));
}

TEST_F(ProgrammingTest, ANumberAlreadyStoredIsNotGivenAgain) {
  // This novelty is inserted after the grid was loaded and carries a number made from today and 1,
  // the same values the fixed clock was built with. The save can avoid it only by looking at what
  // the table holds.
  data::NAX old = novelty("1002", 2025, 1, d(1, 2, 2025), d(6, 2, 2025), 5);
  old.NUMERO = data::novelty_number(kToday, 1);
  old.ESTADO_APROB = "1";
  insert(old);
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
  ASSERT_TRUE(vp::place(*grid_, at("1002"), period_of(d(6, 5, 2026), 5)).placed);
  const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
  ASSERT_TRUE(s.saved);
  std::set<std::string> numbers;
  for (const data::NAX& n : stored()) numbers.insert(n.NUMERO.str());
  // The old novelty, two pieces for 1001 (14 and 6 days) and one for 1002. The set drops repeated
  // numbers, so any duplicate would leave fewer than four.
  EXPECT_EQ(numbers.size(), 4u);
}

TEST_F(ProgrammingTest, AFailedSaveStoresNothingAndKeepsTheWeeksPlaced) {
  struct C {
    const char* name;
    bool place;
    const char* before_save;  // a statement run after the period is placed
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing placed", false, nullptr, {"No hay Records RECORDS(QFEC) = 0"}},
      {"no period with days due", true, "UPDATE VAC SET DIAS_T = DIAS_P",
       {"No hay Records RECORDS(QVAC) = 0 RECORDS(QFEC) = 1"}},
      {"days that no period can take", true, "UPDATE VAC SET DIAS_T = 5 WHERE ANO = 2026",
       {"Dias sin periodo de vacaciones EMPLEADO = 1001 F_INI = 06.04.2026 DIAS = 1"}},
  };
  // In the second case nothing is left due. In the third, 2026 has 10 - 5 = 5 days due, so 14 + 5
  // = 19 of the 20 days find a period and 1 is left over, which fails the whole save instead of
  // storing the 19.
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the UPDATE of the case before. The load that follows reads the balances again and
    // drops the weeks that case left placed; the message file is created after it, because a load
    // starts that file afresh.
    ASSERT_TRUE(tdb.session().exec("UPDATE VAC SET DIAS_T = 0"));
    grid_->load();
    novelties::MessageFile log(novelties::kHeadingVacationProgramme);
    log.CreateMessageFile();
    if (c.place) {
      ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
    }
    // Runs after the placing, so the grid accepts the 20 days with the old balances and the save
    // meets the changed ones in the database.
    if (c.before_save) {
      ASSERT_TRUE(tdb.session().exec(c.before_save));
    }
    const GridRow before = row("1001");
    const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(s.added, 0);
    // The user sees the same notice for every cause; the reason is only in the message file.
    EXPECT_EQ(s.notices, (std::vector<Notice>{{"Proceso no Realizado", "Atencion", runtime::Icon::Question}}));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(row("1001").ESTADO, before.ESTADO);
    EXPECT_EQ(row("1001").DIAS_ACUM, before.DIAS_ACUM);
    std::vector<std::string> lines = message_lines();
    ASSERT_GE(lines.size(), 4u);
    // The first four lines are the heading of the message file. The size check before this keeps
    // the erase within the vector.
    lines.erase(lines.begin(), lines.begin() + 4);
    EXPECT_EQ(lines, c.lines);
  }
}

// Another connection writes NAX and keeps its transaction open past the save's wait of a second:
// the save's transaction does not begin, nothing is added, the weeks stay placed; once that writer
// is done, the same weeks are saved.
TEST_F(ProgrammingTest, ATransactionThatCannotBeginStoresNothingAndKeepsTheWeeksPlaced) {
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
  const GridRow before = row("1001");
  // A session of its own, since a transaction on the thread's session would not block the save.
  // All runs on one thread, so this writer cannot finish while save() waits and the wait must run
  // out.
  db::Session writer(tdb.connection());
  ASSERT_TRUE(writer.begin());
  // No row needs to match: running a DELETE inside the open transaction is enough to hold the
  // table against the save.
  ASSERT_TRUE(writer.exec("DELETE FROM NAX WHERE NUMERO = 'ninguno'"));
  const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
  EXPECT_FALSE(s.saved);
  EXPECT_EQ(s.added, 0);
  EXPECT_EQ(s.notices, (std::vector<Notice>{{"Proceso no Realizado", "Atencion", runtime::Icon::Question}}));
  EXPECT_FALSE(tdb.session().in_transaction());
  EXPECT_EQ(row("1001").ESTADO, before.ESTADO);
  EXPECT_EQ(row("1001").DIAS_ACUM, before.DIAS_ACUM);
  // The writer has to end before the table is read and before the second save, which would
  // otherwise wait and fail in the same way.
  ASSERT_TRUE(writer.rollback());
  EXPECT_TRUE(stored().empty());
  const std::vector<std::string> lines = message_lines();
  ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[4].rfind("No se pudo iniciar la transaccion ", 0), 0u) << lines[4];
  // Nothing is placed again here: the second save works from the weeks the failed one left placed,
  // and stores the pieces of 14 and 6 days.
  ASSERT_TRUE(vp::save(*grid_, save_inputs()).saved);
  EXPECT_EQ(stored().size(), 2u);
}

// The stop dialog of a statement the database refused: the driver's error, a blank, the
// statement, a blank and the driver's message; the statement is on the clipboard.
void expect_stopped(const std::vector<vacations::testing::Shown>& shown, const std::string& begins) {
  // The statement is taken from the clipboard and then searched for in the dialog's text, so both
  // must hold the same one. Callers pass only its beginning.
  const std::string statement = runtime::clipboard();
  EXPECT_EQ(statement.rfind(begins, 0), 0u) << statement;
  // Exactly one dialog is expected, so dialogs shown earlier must be cleared first. A failed
  // ASSERT here leaves this helper and not the test that called it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "stop");
  const std::size_t at = shown[0].text.find(" " + statement + " ");
  ASSERT_NE(at, std::string::npos) << shown[0].text;
  EXPECT_GT(at, 0u) << "the driver's error first";
  EXPECT_GT(shown[0].text.size(), at + statement.size() + 2) << "the driver's message last";
}

TEST_F(ProgrammingTest, ARefusedReadOfThePeriodsStopsTheSaveWithItsStatement) {
  // Emptied first, so that a statement left by something earlier cannot pass for the one refused
  // here.
  runtime::set_clipboard("");
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
  const GridRow before = row("1001");
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE VAC RENAME TO VAC_APARTE"));
  const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
  // The table gets its name back before the checks, since a failed ASSERT among them would end the
  // test with VAC still renamed.
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE VAC_APARTE RENAME TO VAC"));
  EXPECT_FALSE(s.saved);
  EXPECT_EQ(s.notices, (std::vector<Notice>{{"Proceso no Realizado", "Atencion", runtime::Icon::Question}}));
  expect_stopped(presenter.shown, " SELECT * FROM VAC  WHERE  VAC.EMPLEADO = ");
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(row("1001").ESTADO, before.ESTADO);
}

// A refusal of the database for a statement on NAX: every insert of a piece of 6 days, or every
// delete.
void refuse_on_nax(db::testing::TestDatabase& tdb, bool inserts) {
  // Inserts are refused only for a piece of 6 days, so in a period of 20 days the piece of 14 is
  // added first and the refusal comes with a row already in the transaction. The delete trigger
  // works per row: a DELETE that matches no row still succeeds.
  if (tdb.postgres()) {
    ASSERT_TRUE(inserts ? tdb.session().exec("ALTER TABLE NAX ADD CONSTRAINT NO_SIX CHECK (DIASVAC <> 6)")
                        : tdb.session().exec("CREATE FUNCTION no_delete() RETURNS trigger AS $$ BEGIN RAISE "
                                             "EXCEPTION 'refused'; END $$ LANGUAGE plpgsql") &&
                              tdb.session().exec("CREATE TRIGGER NO_DELETE BEFORE DELETE ON NAX FOR EACH ROW "
                                                 "EXECUTE FUNCTION no_delete()"));
  } else {
    ASSERT_TRUE(tdb.session().exec(inserts ? "CREATE TRIGGER NO_SIX BEFORE INSERT ON NAX WHEN NEW.DIASVAC = 6 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : "CREATE TRIGGER NO_DELETE BEFORE DELETE ON NAX "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
}

TEST_F(ProgrammingTest, ARefusedAddRollsBackTheRowsAddedBeforeIt) {
  refuse_on_nax(tdb, true);
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);  // 14 days, then 6
  const GridRow before = row("1001");
  const vp::SaveOutcome s = vp::save(*grid_, save_inputs());
  EXPECT_FALSE(s.saved);
  EXPECT_EQ(s.notices, (std::vector<Notice>{{"Proceso no Realizado", "Atencion", runtime::Icon::Question}}));
  EXPECT_TRUE(stored().empty()) << "the piece of 14 days is rolled back with the refused one";
  EXPECT_EQ(row("1001").ESTADO, before.ESTADO) << "the weeks stay placed";
  const std::vector<std::string> lines = message_lines();
  // Four heading lines and one for the refused add. With the debug switch off, the add that
  // succeeded before it writes no line.
  ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[4].rfind("ERROR AL CREAR REGISTRO  QNAX:NUMERO = ", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find(" QNAX:EMPLEADO = 1001 "), std::string::npos) << lines[4];
}

// With the programme's debug switch on, the placing and the save write their trace into the
// message file: each week the placing walks and the return it finds, then each period collected,
// the count of both queues, each piece with its dates, its number and the row it adds. (A save
// that commits reloads the grid, whose load starts the message file afresh: the trace is read here
// from a save whose second add the database refuses.)
TEST_F(ProgrammingTest, TheDebugSwitchTracesThePlacingAndTheSave) {
  // The load made the variable, with its default 0.
  ASSERT_TRUE(tdb.session().exec("UPDATE VSV SET VALOR = '1' WHERE IDVARIABLE = 'Renu:ProgVacDb'"));
  // The switch is changed in the database, so the grid has to load again before debug() answers
  // with it.
  grid_->load();
  ASSERT_TRUE(grid_->debug());
  refuse_on_nax(tdb, true);
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);  // back on 26 April, week 17
  ASSERT_FALSE(vp::save(*grid_, save_inputs()).saved);
  const std::vector<std::string> lines = message_lines();
  std::vector<std::string> traced, numbers;
  // Keeps the lines of weeks 1, 14 and 17 from the placing's walk, and the lines of the save by
  // their beginnings; the order of the file is kept.
  for (const std::string& l : lines)
    for (const char* start : {" p# 1 ", " p# 14 ", " p# 17 ", " SEMANASQUEUE", " QFEC:", "RECORDS(QVAC)",
                              " Aplica_DIAS", "Cns_QNAX", "Add_QNAX"})
      if (l.rfind(start, 0) == 0) traced.push_back(l);
  const std::string cns = "Cns_QNAX QNAX:NUMERO = ";
  // Takes the text between the prefix and the next blank: the number of the novelty, which the
  // expected lines below need because it is not known beforehand.
  for (const std::string& l : traced)
    if (l.rfind(cns, 0) == 0) numbers.push_back(l.substr(cns.size(), l.find(' ', cns.size()) - cns.size()));
  ASSERT_EQ(numbers.size(), 2u) << testing::PrintToString(lines);
  EXPECT_NE(numbers[0], numbers[1]);
  const std::string none(10, ' ');  // a date the period does not have
  // The order is part of the check: the walk, the return, the queues, then date split, number and
  // add for each piece. F1 and F2 are traced as plain day numbers, hence to_string, while F3 and
  // F4 are written as dates.
  const std::vector<std::string> want = {
      " p# 1 loc:diasvac 26.04.2026 FECHA_INI[P#] 01.01.2026 FECHA_FIN[P#] 07/01/2026",
      " p# 14 loc:diasvac 26.04.2026 FECHA_INI[P#] 02.04.2026 FECHA_FIN[P#] 08/04/2026",
      " p# 17 loc:diasvac 26.04.2026 FECHA_INI[P#] 23.04.2026 FECHA_FIN[P#] 29/04/2026",
      " SEMANASQUEUE:loc:fechareg[P#] 26.04.2026",
      " QFEC:EMPLEADO = 1001 QFEC:F_INI = 06.04.2026 QFEC:F_FIN = 26.04.2026 QFEC:N_DIAS = 20QFEC:ANONAX = 2026 "
      "QFEC:MESNAX = 4 QFEC:PRDNAX = 1",
      "RECORDS(QVAC) = 3 RECORDS(QFEC) = 1",
      " Aplica_DIAS QVAC:F_SAL_P = 01.06.2025 QVAC:F_REG_P = " + none +
          " LOC:FECHA_SAL = 06.04.2026 LOC:FECHA_REG = 20.04.2026 LOC:VACDIAS =14",
      cns + numbers[0] + " QNAX:EMPLEADO = 1001",
      "Add_QNAX QNAX:EMPLEADO  = 1001 QNAX:F1 = " + std::to_string(d(1, 6, 2025)) +
          " QNAX:F2 = 0 QNAX:DIASVAC = 14 QNAX:ANOVAC = 2025 QNAX:CNS = 1 QNAX:TIPO = V QNAX:CLASE = VAC QNAX:NUMERO = " +
          numbers[0] + " QNAX:F3 = 06.04.2026 QNAX:F4 = 20.04.2026 QNAX:ANO = 2026 QNAX:MES = 04 QNAX:PERIODO = 01",
      " Aplica_DIAS QVAC:F_SAL_P = 15.03.2026 QVAC:F_REG_P = " + none +
          " LOC:FECHA_SAL = 20.04.2026 LOC:FECHA_REG = 26.04.2026 LOC:VACDIAS =6",
      cns + numbers[1] + " QNAX:EMPLEADO = 1001",
      "Add_QNAX QNAX:EMPLEADO  = 1001 QNAX:F1 = " + std::to_string(kToday) +
          " QNAX:F2 = 0 QNAX:DIASVAC = 6 QNAX:ANOVAC = 2026 QNAX:CNS = 1 QNAX:TIPO = V QNAX:CLASE = VAC QNAX:NUMERO = " +
          numbers[1] + " QNAX:F3 = 20.04.2026 QNAX:F4 = 26.04.2026 QNAX:ANO = 2026 QNAX:MES = 04 QNAX:PERIODO = 01",
  };
  EXPECT_EQ(traced, want);
  // Each comparison adds 0 or 1. The return is in week 17, yet the count is 57: the walk does not
  // stop when it has found the return week.
  std::size_t walked = 0;
  for (const std::string& l : lines) walked += l.rfind(" p# ", 0) == 0;
  EXPECT_EQ(walked, 57u) << "every week of the programme";
}

class RemovalTest : public ProgrammingTest {
 protected:
  // Stands in for the user: it records each question and gives the answer set by the test. An
  // empty asked list proves that remove() decided without asking.
  bool confirm(const Notice& n) {
    asked.push_back(n);
    return answer;
  }
  vp::Removal remove(int column) {
    return vp::remove(*grid_, at("1001"), column, save_inputs(), [this](const Notice& n) { return confirm(n); });
  }
  // 20 days from 6 April stored as pieces of 14 and 6 (to 26 April, week 17), and the grid reloaded.
  void store_period() {
    // A failed ASSERT here returns only to the calling test, which goes on. The reload at the end
    // of a successful save is what turns the weeks from placed into stored, so remove() then asks
    // before deleting.
    ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 20)).placed);
    ASSERT_TRUE(vp::save(*grid_, save_inputs()).saved);
    ASSERT_EQ(stored().size(), 2u);
    ASSERT_EQ(row("1001").DIAS_ACUM, dec("4.5"));
  }
  std::vector<Notice> asked;
  bool answer = true;
  const Notice kAsk{vp::kAskRemoveMessage, vp::kAskRemoveCaption, runtime::Icon::Exclamation};
};

TEST_F(RemovalTest, AnUnsavedPeriodGivesItsDaysBackFromAnyOfItsWeeks) {
  struct C {
    const char* name;
    int column;
    bool removed;
  } cases[] = {
      {"a fixed column", 7, false},
      {"the column of week 57", 64, false},
      {"a free week", 25, false},
      {"the departure week", 21, true},
      {"a week inside the period", 22, true},
      {"the return week", 23, true},
  };
  // With both periods placed the balance is 24.5 - 15 - 5 = 4.5. Column 25 is week 18, free after
  // the second period, which returns on 28 April in week 17.
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->load();
    ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(6, 4, 2026), 15)).placed);  // weeks 14 to 16
    ASSERT_TRUE(vp::place(*grid_, at("1001"), period_of(d(23, 4, 2026), 5)).placed);  // week 17
    const GridRow before = row("1001");
    const vp::Removal rm = remove(c.column);
    EXPECT_EQ(rm.removed, c.removed);
    // A column without a period is not an error either: remove() answers removed = false and says
    // nothing.
    EXPECT_TRUE(rm.notices.empty());
    EXPECT_TRUE(asked.empty()) << "an unsaved period asks nothing";
    const GridRow& r = row("1001");
    if (!c.removed) {
      EXPECT_EQ(r.SEMANA, before.SEMANA);
      EXPECT_EQ(r.DIAS_ACUM, before.DIAS_ACUM);
      continue;
    }
    // 4.5 plus the 15 days of the removed period; the 5 days of the other one stay taken.
    EXPECT_EQ(r.DIAS_ACUM, dec("19.5"));
    for (int i : {13, 14, 15}) {
      EXPECT_EQ(r.SEMANA[i], vacations::grid::WeekCell{}) << i;
      EXPECT_EQ(r.ESTADO[i], vacations::grid::kFree) << i;
      EXPECT_EQ(r.FECHASAL[i], 0) << i;
      EXPECT_EQ(r.FECHAREG[i], 0) << i;
    }
    // Week 17 follows directly on the return week 16 and has the same colours, so the removal has
    // to end at the return it finds and not at the first free week.
    EXPECT_EQ(r.SEMANA[16], before.SEMANA[16]) << "the next period stays";
    EXPECT_EQ(r.FECHASAL[16], d(23, 4, 2026));
  }
}

TEST_F(RemovalTest, AStoredPeriodConfirmedDeletesEveryPendingPiece) {
  store_period();
  // Week 15 shows no day of its own, so the departure has to be found by going back to week 14.
  // The two pieces meet on 20 April, and the removal must go past that join to the last return, in
  // week 17.
  const vp::Removal rm = remove(22);  // week 15, inside the period
  EXPECT_TRUE(rm.removed);
  // One question for the whole period, although two novelties are deleted.
  EXPECT_EQ(asked, std::vector<Notice>{kAsk});
  EXPECT_TRUE(stored().empty());
  const GridRow& r = row("1001");
  // Both pieces return their days: 4.5 + 14 + 6.
  EXPECT_EQ(r.DIAS_ACUM, dec("24.5"));
  for (int i = 13; i <= 16; ++i) {
    EXPECT_EQ(r.SEMANA[i], vacations::grid::WeekCell{}) << i;
    EXPECT_EQ(r.ESTADO[i], vacations::grid::kFree) << i;
  }
  grid_->load();
  EXPECT_EQ(row("1001").DIAS_ACUM, dec("24.5")) << "the database agrees with the grid";
}

TEST_F(RemovalTest, AStoredPeriodIsKeptWhenRefusedDecidedOrNotDeleted) {
  struct C {
    const char* name;
    bool answer;
    const char* before;  // a statement run before the removal (the grid is reloaded after it)
    bool refuse_delete;
    // Only the number of elements matters in the table: one where the question is expected, none
    // where the removal must end before it. Decided novelties and a refused look-up come before
    // the question, a refused delete after a Yes.
    std::vector<Notice> asked;
    Notice notice;
    bool hide_nax = false;      // NAX renamed during the removal: its look-up is refused
    const char* stopped = nullptr;  // the beginning of the refused statement the stop dialog shows
  } cases[] = {
      {"the user answers No", false, nullptr, false, {Notice{}}, {vp::kKeptMessage, vp::kKeptCaption, runtime::Icon::Question}},
      {"approved meanwhile", true, "UPDATE NAX SET ESTADO_APROB = '1'", false, {},
       {vp::kDecidedMessage, "Revise", runtime::Icon::Information}},
      {"the database refuses the delete", true, nullptr, true, {Notice{}},
       {vp::kRemovalRefusedMessage, "Revise", runtime::Icon::Exclamation}, false, "DELETE FROM NAX WHERE NUMERO = '"},
      {"the database refuses the look-up", true, nullptr, false, {},
       {vp::kRemovalRefusedMessage, "Revise", runtime::Icon::Exclamation}, true, "SELECT * FROM NAX  WHERE  NAX.EMPLEADO =  '1001' AND "},
  };
  for (C& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the real question in place of the empty notices of the table, which is why the loop
    // takes its cases by a reference that is not const.
    for (Notice& n : c.asked) n = kAsk;
    // Clears the novelties the case before kept, and the load then frees their weeks, so that
    // store_period() can place the same dates again.
    ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
    grid_->load();
    store_period();
    if (c.before) {
      ASSERT_TRUE(tdb.session().exec(c.before));
    }
    if (c.refuse_delete) refuse_on_nax(tdb, false);
    // Reads the grid again after the statement, so that the snapshot already shows the changed
    // novelties and later differences can come only from remove().
    grid_->load();
    asked.clear();
    answer = c.answer;
    const GridRow before = row("1001");
    const std::vector<data::NAX> rows = stored();
    // store_period() and the set-up statements lie behind this point, so whatever is shown or
    // copied from here on belongs to the removal.
    presenter.shown.clear();
    runtime::set_clipboard("");
    if (c.hide_nax) {
      ASSERT_TRUE(tdb.session().exec("ALTER TABLE NAX RENAME TO NAX_APARTE"));
    }
    const vp::Removal rm = remove(21);
    if (c.hide_nax) {
      ASSERT_TRUE(tdb.session().exec("ALTER TABLE NAX_APARTE RENAME TO NAX"));
    }
    if (c.stopped) {
      expect_stopped(presenter.shown, c.stopped);
    } else {
      EXPECT_TRUE(presenter.shown.empty()) << "no statement was refused";
    }
    EXPECT_FALSE(rm.removed);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(rm.notices, std::vector<Notice>{c.notice});
    // For the refused delete this means that both pieces are still there, not only the one whose
    // DELETE failed.
    EXPECT_EQ(stored().size(), rows.size());
    EXPECT_EQ(row("1001").SEMANA, before.SEMANA) << "the period stays drawn";
    EXPECT_EQ(row("1001").DIAS_ACUM, before.DIAS_ACUM);
    if (c.refuse_delete) {
      // The trigger would also refuse the DELETE that opens the next case. On PostgreSQL the
      // function behind it remains, and creating it a second time would fail, so only one case can
      // use refuse_delete there.
      ASSERT_TRUE(tdb.session().exec(tdb.postgres() ? "DROP TRIGGER NO_DELETE ON NAX" : "DROP TRIGGER NO_DELETE"));
    }
  }
}

}  // namespace
