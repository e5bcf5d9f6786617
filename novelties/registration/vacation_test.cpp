// The vacation tab of the registration form as a clerk uses it: choosing a vacation period against
// the employee's older periods and pending novelties, the return dates, the days against the free
// days, the payroll period computed or chosen by hand, a change opened on a vacation and the kind
// required on "Aceptar".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "frame/testing.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/registration.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "suite/payroll/nom.h"
#include "suite/vacation/wud.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
namespace c = novelties::control;

// Inserts one row through the shared access object of its type, so whatever that buffer held is
// overwritten. A failed insert ends put alone: ASSERT_EQ returns from this function and the
// calling test goes on.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// The order is month, day, year, so d(4, 6) is 6 April 2026, while dates typed into the form are
// day first: "06.04.2026".
std::int32_t d(int m, int day, int y = 2026) { return core::date_mdy(m, day, y); }

// due and taken become DIAS_P and DIAS_T, and the rules work with their difference: {2025, 1, 15,
// 15} has a balance of 0 and is passed over.
struct Period {
  int year, cns;
  double due, taken;
};
struct Pending {
  const char* numero;
  int year;
  double days;
  const char* state = "";    // ESTADO_APROB: "2" denied
};

// The form runs on a thread of its own, started by open, while the test plays the clerk through a
// ScriptedDriver. A test therefore waits for that thread before it ends or changes the tables for
// its next case.
class VacationTabTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so it is checked here
    // before rows are inserted.
    if (HasFatalFailure()) return;
    for (const char* r : {"Renu:FrmNAX", "Renu:BrwCLX"}) grant_all(r);
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    put(e);
    put(data::TNM{"MEN", "Mensual", 8, 30});
    put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    // One payroll period per whole month. April comes first, which the test that picks row 1 of
    // the list counts on, and May holds the usual real exit of 4 May. The "0" prefix suits
    // one-digit months only.
    for (int month : {4, 5, 6}) {
      data::CPR p;
      p.TIPO_NOM = "MEN";
      p.CLASE_NOM = "ADM";
      p.ANO = "2026";
      p.MES = "0" + std::to_string(month);
      p.PERIODO = "01";
      p.F_INI = d(month, 1);
      p.F_FIN = d(month, core::days_in_month(2026, month));
      put(p);
    }
    put(data::CLX{"V", "VAC", "Vacaciones"});
    // payroll_period_of_vacation reads this variable and passes its value to CALCPRD as the
    // payroll concept.
    put(data::VSV{"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"});
    put(data::VSY{"1", "HABILES", "INDEF", "Industrias"});
  }
  // The programmed dates are 6 and 21 April of the period's own year, so the dates shown after a
  // choice tell which period they came from.
  void periods(const std::vector<Period>& ps) {
    for (const Period& p : ps) {
      data::VAC v;
      v.CNSVAC = ++cnsvac_;
      v.EMPLEADO = "1001";
      v.ANO = p.year;
      v.CNS = static_cast<std::int16_t>(p.cns);
      v.DIAS_P = p.due;
      v.DIAS_T = p.taken;
      v.F_SAL_P = d(4, 6, p.year);
      v.F_REG_P = d(4, 21, p.year);
      put(v);
    }
  }
  // A pending vacation of employee 1001. F1 follows the vacation year, but F3 and the payroll
  // period stay in May 2026, so a novelty can use days of 2025 and still leave in 2026.
  static data::NAX vacation(const char* numero, int year, double days) {
    data::NAX n;
    n.NUMERO = numero;
    n.EMPLEADO = "1001";
    n.TIPO = "V";
    n.CLASE = "VAC";
    n.ANOVAC = year;
    n.CNS = 1;
    n.DIASVAC = days;
    n.DIASPROG = days;
    n.TIPO_VAC = "Dias";
    n.F1 = d(4, 6, year);
    n.F3 = d(5, 4);
    n.ANO = "2026";
    n.MES = "05";
    n.PERIODO = "01";
    return n;
  }
  // CNS stays 1 in these rows whatever period is meant; pending_days matches them by employee and
  // vacation year, not by period number.
  void pending(const std::vector<Pending>& ps) {
    for (const Pending& p : ps) {
      data::NAX n = vacation(p.numero, p.year, p.days);
      n.ESTADO_APROB = p.state;
      put(n);
    }
  }
  // Returns the thread to wait for. The lambda copies its values because the parameters are gone
  // once open returns, while the form may still be running. The record buffer and the request are
  // set before FRMNAX is called.
  int open(int request, data::NAX start = {}) {
    return runtime::start([=] {
      db::access<data::NAX>().buffer() = start;
      runtime::GlobalRequest() = request;
      renu::FRMNAX();
    });
  }
  // Every message box waiting is answered.
  static void ok(ui::ScriptedDriver& user) {
    // The form must settle before the first look and again after each answer, since answering one
    // box can bring up another. With no box waiting nothing is answered, so this can be called
    // whether or not a message is expected.
    user.settle();
    while (user.waiting_dialog()) {
      user.answer(ui::button::OK);
      user.settle();
    }
  }
  // Gives the texts in the order shown, including boxes already answered, until clear_messages is
  // called. Captions and icons have to be checked apart.
  static std::vector<std::string> texts(const ui::ScriptedDriver& user) {
    std::vector<std::string> out;
    for (const auto& m : user.messages()) out.push_back(m.text);
    return out;
  }
  static void type_vacation(ui::ScriptedWindow& w) {
    w.type(c::Empleado, "1001");
    w.type(c::Clase, "VAC");
    w.type(c::Tipo, "V");
  }
  // The "..." of the vacation year, choosing row `row` of the employee's periods.
  static void choose_period(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int row) {
    // Rows count from 1. The period check runs after the list returns its choice, so its message
    // is answered here and remains in user.messages() for the test.
    w.press("?Button:Vacacion");
    auto list = user.wait(guw::kVacationPeriodsTitle);
    list.pick("?Browse:1", row);
    list.press("?Select");
    ok(user);
  }
  // Reads the novelty back from the table by its number, replacing the shared NAX buffer. A failed
  // fetch is reported, but the function still returns the buffer.
  static data::NAX stored(const char* numero) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = numero;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0);
    return f.buffer();
  }
  void finish(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int thread) {
    // The form may already have closed by itself; it is cancelled only while open, and the thread
    // is awaited in both cases.
    if (w.is_open()) {
      w.press(c::Cancel);
      ok(user);
      user.wait_closed(w);
    }
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
  // Last CNSVAC handed out. It keeps growing when a test empties VAC and calls periods again, so
  // numbers do not repeat within a test.
  int cnsvac_ = 0;
  // Fixes the present at 1 April 2026, 10:00, so that results do not depend on the day the tests
  // run.
  core::FixedClock clock_{d(4, 1), core::time_hms(10, 0, 0)};
};

TEST_F(VacationTabTest, ChoosingAPeriodAgainstOlderPeriodsAndPendingNovelties) {
  const std::string kPending = novelties::kPendingPeriodsMessage, kAssigned = novelties::kPeriodAssignedMessage;
  // The pending days of a year are summed and compared with the period's balance. For 2025 with 15
  // days, P1 and P2 add up to 10 + 5 = 15 and free the way to 2026, while 14 leave one day and the
  // choice is refused. With two periods in 2026, the first one met decides for the year: 10
  // pending days cover its 10, so choosing number 2 is refused as well.
  const struct Case {
    const char* name;
    std::vector<Period> periods;
    std::vector<Pending> novelties;
    int row;                  // row of the list chosen (by year and period number)
    std::string message;      // "" none
  } cases[] = {
      {"an older period with free days comes first", {{2025, 1, 15, 0}, {2026, 1, 15, 0}}, {}, 2, kPending},
      {"its days all in pending novelties: this year's is taken",
       {{2025, 1, 15, 0}, {2026, 1, 15, 0}}, {{"P1", 2025, 10}, {"P2", 2025, 5}}, 2, ""},
      {"pending days short of the older balance", {{2025, 1, 15, 0}, {2026, 1, 15, 0}}, {{"P1", 2025, 14}}, 2, kPending},
      {"a denied novelty never takes the older days", {{2025, 1, 15, 0}, {2026, 1, 15, 0}},
       {{"P1", 2025, 15, "2"}}, 2, kPending},
      {"an older period already taken is passed over", {{2025, 1, 15, 15}, {2026, 1, 15, 0}}, {}, 2, ""},
      {"the period's days all in pending novelties of its year", {{2026, 1, 15, 0}}, {{"P1", 2026, 15}}, 1, kAssigned},
      {"two periods of one year share one sum", {{2026, 1, 10, 0}, {2026, 2, 10, 0}}, {{"P1", 2026, 10}}, 2,
       kAssigned},
      {"an older period given to pending novelties leaves no stale reason",
       {{2025, 1, 15, 0}, {2026, 1, 15, 15}}, {{"P1", 2025, 15}}, 2, ""},
      {"the first period of all", {{2026, 1, 15, 0}}, {}, 1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one database, so the rows of the previous case must go before the next ones
    // are added.
    db::access<data::VAC>().sql("DELETE FROM VAC");
    db::access<data::NAX>().sql("DELETE FROM NAX");
    periods(k.periods);
    pending(k.novelties);
    ui::ScriptedDriver user;
    const int t = open(runtime::kInsertRecord);
    auto w = user.wait(novelties::kFormTitle);
    type_vacation(w);
    choose_period(user, w, k.row);
    // The list counts from 1 and the vector from 0. This finds the chosen period only while a case
    // lists its periods by year and number, as the list does.
    const Period& p = k.periods.at(static_cast<std::size_t>(k.row - 1));
    if (k.message.empty()) {
      EXPECT_TRUE(user.messages().empty()) << (user.messages().empty() ? "" : user.messages()[0].text);
      EXPECT_EQ(w.value(c::VacYear), std::to_string(p.year));
      EXPECT_EQ(w.value("?NAX:CNS"), std::to_string(p.cns));
      EXPECT_EQ(w.value("?nax:f1:4"), std::to_string(d(4, 6, p.year)));
      EXPECT_EQ(w.value("?nax:f2:2"), std::to_string(d(4, 21, p.year)));
    } else {
      // Fatal on purpose, because the next checks index messages()[0]. A single text is expected:
      // a pending older period is reported instead of an assigned one, never with it.
      ASSERT_EQ(texts(user), std::vector<std::string>{k.message});
      EXPECT_EQ(user.messages()[0].caption, k.message == kPending ? "Periodos más antiguos" : "Elija otro periodo");
      EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
      // A refused choice sets the year, the number and both programmed dates back to 0.
      for (const char* f : {c::VacYear, "?NAX:CNS", "?nax:f1:4", "?nax:f2:2"}) EXPECT_EQ(w.value(f), "0") << f;
    }
    finish(user, w, t);
  }
}

TEST_F(VacationTabTest, ReturnDatesAndTheDaysAgainstTheFreeDays) {
  periods({{2026, 1, 15, 0}});
  pending({{"P1", 2026, 10}});  // 5 days left
  ui::ScriptedDriver user;
  const int t = open(runtime::kInsertRecord);
  auto w = user.wait(novelties::kFormTitle);
  type_vacation(w);
  choose_period(user, w, 1);
  // 10 of the 15 days are pending, so the period is not covered: the choice passes without a
  // message and leaves 5 free days.
  ASSERT_TRUE(user.messages().empty());
  // 10.7 programmed days ask the library for 10.
  w.type("?nax:f1:4", "06.04.2026");
  w.type("?NAX:DIASPROG", "10.7");
  // 6 April plus 10 is 16 April; the weekend of 11 and 12 April counts.
  EXPECT_EQ(w.text("?nax:f2:2"), "16.04.2026");
  // The real exit has to be typed before the days: with F3 at 0, real_return_date would set
  // DIASVAC back to 0. It also computes the payroll period checked at the end.
  w.type("?nax:f3:2", "04.05.2026");
  // With 5 free days, 6 warn and leave no return date. Exactly 5 are accepted, since the rule
  // warns only when the balance is smaller than the days, and 4 May plus 5 gives 9 May.
  const struct {
    const char* days;
    const char* real_return;
    bool warned;
  } steps[] = {{"6", "", true}, {"5", "09.05.2026", false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.days);
    // Messages pile up in the driver, so they are cleared to let each step see its own.
    user.clear_messages();
    w.type("?NAX:DIASVAC", s.days);
    ok(user);
    EXPECT_EQ(w.text("?NAX:F4"), s.real_return);
    EXPECT_EQ(texts(user), s.warned ? std::vector<std::string>{novelties::kDaysAboveBalanceMessage}
                                    : std::vector<std::string>{});
  }
  // Days above the free days are warned about, and the novelty is still saved with them.
  w.type("?NAX:DIASVAC", "6");
  ok(user);
  w.press(c::Ok);
  ok(user);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  auto& f = db::access<data::NAX>();
  // The test does not know the number given to the new novelty, so it looks for the row that is
  // not P1.
  ASSERT_EQ(f.sql("SELECT * FROM NAX WHERE NAX.NUMERO <> 'P1'"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().DIASVAC, 6);
  EXPECT_EQ(f.buffer().F4, 0);
  EXPECT_EQ(f.buffer().ANO, "2026");
  EXPECT_EQ(f.buffer().MES, "05");
}

// The calendars of the exits run the rules of the exits typed: the programmed return date, and the
// real return date with the payroll period of the real exit.
TEST_F(VacationTabTest, ExitsChosenWithTheirCalendarsGiveTheirReturnDates) {
  periods({{2026, 1, 15, 0}});
  ui::ScriptedDriver user;
  const int t = open(runtime::kInsertRecord);
  auto w = user.wait(novelties::kFormTitle);
  type_vacation(w);
  choose_period(user, w, 1);
  w.type("?NAX:DIASPROG", "10");
  user.answer_day(d(4, 6));
  w.press("?Calendar:VacExit");
  user.settle();
  EXPECT_EQ(w.text("?nax:f1:4"), "06.04.2026");
  EXPECT_EQ(w.text("?nax:f2:2"), "16.04.2026");
  // The real exit starts in April so that the month has to move from 04 to 05 when the calendar
  // gives 4 May.
  w.type("?nax:f3:2", "01.04.2026");
  w.type("?NAX:DIASVAC", "5");
  EXPECT_EQ(w.value("?nax:mes:2"), "04");
  user.answer_day(d(5, 4));
  w.press("?Calendar:VacRealExit");
  user.settle();
  EXPECT_EQ(w.text("?nax:f3:2"), "04.05.2026");
  EXPECT_EQ(w.text("?NAX:F4"), "09.05.2026");
  EXPECT_EQ(w.value("?nax:mes:2"), "05");
  w.press(c::Cancel);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
}

TEST_F(VacationTabTest, ThePayrollPeriodComputedOrChosenByHand) {
  // Choosing by hand sets periodo_fijo to 1, and real_exit_accepted clears it only when F3 differs
  // from f3_at_open. A change opened on 4 May therefore keeps April when 4 May is typed again, and
  // 5 May brings back the computed May. In a new form 4 May is not the opening date, so it
  // recomputes.
  const struct Case {
    const char* name;
    bool change;              // a change of a vacation leaving on 4 May, paid in May
    const char* retyped;      // the real exit typed after the period was chosen by hand
    const char* month;        // the payroll month afterwards
  } cases[] = {
      {"new: the same date typed again recomputes", false, "04.05.2026", "05"},
      {"change: the date it opened with keeps the choice", true, "04.05.2026", "04"},
      {"change: another date recomputes", true, "05.05.2026", "05"},
  };
  periods({{2026, 1, 15, 0}});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Only NAX is emptied: the vacation period added before the loop serves all the cases.
    db::access<data::NAX>().sql("DELETE FROM NAX");
    ui::ScriptedDriver user;
    int t = 0;
    if (k.change) {
      put(vacation("C1", 2026, 5));
      t = open(runtime::kChangeRecord, vacation("C1", 2026, 5));
    } else {
      t = open(runtime::kInsertRecord);
    }
    auto w = user.wait(novelties::kFormTitle);
    ok(user);
    // Both kinds of case reach the choice with May as payroll month, computed here or stored in
    // the row, so the April seen afterwards comes from the list.
    if (!k.change) {
      type_vacation(w);
      w.type("?nax:f3:2", "04.05.2026");
      EXPECT_EQ(w.value("?nax:mes:2"), "05");
    }
    w.press("?Button:VacPeriodo");
    auto list = user.wait(nom::kPeriodsTitle);
    list.pick("?Browse:1", 1);  // April
    list.press("?Select");
    user.wait_closed(list);
    user.settle();
    EXPECT_EQ(w.value("?nax:mes:2"), "04");
    w.type("?nax:f3:2", k.retyped);
    ok(user);
    EXPECT_EQ(w.value("?nax:mes:2"), k.month);
    EXPECT_EQ(w.value("?nax:ano:2"), "2026");
    EXPECT_EQ(w.value("?nax:periodo:2"), "01");
    finish(user, w, t);
  }
}

TEST_F(VacationTabTest, OpeningAChangeCountsNotItsOwnDaysAndOnlyWarns) {
  // The novelty uses all 15 days of its period. pending_days skips the number being changed, so
  // the sum stays 0 and the period does not count as assigned.
  const struct Case {
    const char* name;
    std::vector<Period> periods;
    std::vector<std::string> messages;
  } cases[] = {
      {"its own 15 days do not fill its period", {{2026, 1, 15, 0}}, {}},
      {"an older free period is warned about, nothing blanked", {{2025, 1, 15, 0}, {2026, 1, 15, 0}},
       {novelties::kPendingPeriodsMessage}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db::access<data::VAC>().sql("DELETE FROM VAC");
    db::access<data::NAX>().sql("DELETE FROM NAX");
    periods(k.periods);
    const data::NAX own = vacation("C1", 2026, 15);
    put(own);
    ui::ScriptedDriver user;
    const int t = open(runtime::kChangeRecord, own);
    auto w = user.wait(novelties::kFormTitle);
    ok(user);
    EXPECT_EQ(texts(user), k.messages);
    EXPECT_EQ(w.value(c::VacYear), "2026");
    EXPECT_EQ(w.value("?nax:f1:4"), std::to_string(own.F1));
    // Its own days are free for it: 15 days compute the return date.
    w.type("?NAX:DIASVAC", "15");
    ok(user);
    // 4 May plus 15 is 19 May. In the second case the check stops at 2025, and the 15 free days
    // are those open_vacation took from the novelty's own period beforehand.
    EXPECT_EQ(w.text("?NAX:F4"), "19.05.2026");
    w.press(c::Ok);
    ok(user);
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    // Read after the form's thread has finished, so these are the values saved by accepting the
    // form.
    const data::NAX s = stored("C1");
    EXPECT_EQ(s.ANOVAC, 2026);
    EXPECT_EQ(s.CNS, 1);
    EXPECT_EQ(s.F1, own.F1);
    EXPECT_EQ(s.F4, d(5, 19));
  }
}

TEST_F(VacationTabTest, AVacationWithoutItsKindIsNotSaved) {
  periods({{2026, 1, 15, 0}});
  data::NAX own = vacation("C1", 2026, 5);
  own.TIPO_VAC = "";
  put(own);
  ui::ScriptedDriver user;
  const int t = open(runtime::kChangeRecord, own);
  auto w = user.wait(novelties::kFormTitle);
  ok(user);
  // Moves the days from the stored 5 to 6, so that the row read at the end shows whether the form
  // saved anything.
  w.type("?NAX:DIASVAC", "6");
  ok(user);
  // Drops what opening and typing may have shown; the comparison below is for the messages of
  // accepting alone.
  user.clear_messages();
  w.press(c::Ok);
  ok(user);
  ASSERT_EQ(texts(user), std::vector<std::string>{novelties::kNoVacationKindMessage});
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
  EXPECT_EQ(user.messages()[0].caption, "");
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::VacKind));
  EXPECT_EQ(stored("C1").DIASVAC, 5);
  finish(user, w, t);
}

}  // namespace

namespace {

TEST_F(VacationTabTest, ARefusedStatementOfThePeriodsGoesToTheClipboard) {
  data::NAX own = vacation("C1", 2026, 5);
  put(own);
  // Without its table the SELECT over the employee's periods fails, which leads to the stop
  // dialog.
  ASSERT_TRUE(tdb.session().exec("DROP TABLE VAC"));
  runtime::set_clipboard("");
  ui::ScriptedDriver user;
  // Set before the form opens because the dialog comes up during opening. Going on is the answer
  // that copies the statement to the clipboard.
  user.answer_stop(false);  // go on
  const int t = open(runtime::kChangeRecord, own);
  auto w = user.wait(novelties::kFormTitle);
  ok(user);
  const auto asked = user.dialogs();
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked[0].text.find(" VAC  "), std::string::npos) << asked[0].text;
  // The statement arrives character for character, leading space and double blanks included, with
  // the employee's code quoted by FNSQLFMT.
  EXPECT_EQ(runtime::clipboard(), " SELECT * FROM VAC  WHERE  VAC.EMPLEADO = '1001' ORDER BY VAC.ANO,VAC.CNS");
  // Going on, the novelty keeps its period.
  EXPECT_EQ(w.value(c::VacYear), "2026");
  finish(user, w, t);
}

}  // namespace
