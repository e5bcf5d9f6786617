// The loan, garnishment and allowance tabs of the registration form as a clerk uses them: what the
// loan class, the amortization type and the payment form switch on and off, the default days, the
// request date, the checks of "Aceptar", and the third party of an allowance paid by the treasury.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/loans.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/registration.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
namespace c = novelties::control;

// Inserts through the same shared table object the program uses, so the record passes through that
// table's buffer. ASSERT_EQ leaves only this helper: a caller goes on after a failed insert,
// though the test is already marked as failed.
template <class R>
void insert_row(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// The day clock_ reports, 1 April 2026; the cases that type "01.04.2026" mean this same day.
const std::int32_t kToday = core::date_mdy(4, 1, 2026);

// Each test starts from one employee, 2002, and one catalog row for each behaviour under test. The
// form runs on a program thread of its own, while the test drives its window and then reads NAX
// back through the database.
class MoneyTabsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base set-up returns only from that function, so it is checked here
    // before rows are inserted.
    if (HasFatalFailure()) return;
    for (const char* r : {"Renu:FrmNAX", "Renu:BrwCLX"}) grant_all(r);
    data::EMP e;
    e.EMPLEADO = "2002";
    e.APELLIDO = "RUIZ";
    e.NOMBRE = "PEDRO";
    // QUI links the employee to the payroll type row below, whose 15 days become the default days
    // of a new loan.
    e.TIPO_NOM = "QUI";
    e.CLASE_NOM = "OPE";
    insert_row(e);
    insert_row(data::TNM{"QUI", "Quincenal", 8, 15});
    insert_row(data::VSY{"1", "HABILES", "INDEF", "Industrias"});
    for (const char* k : {"LIB", "VIV"}) insert_row(data::CLX{"P", k, k});
    // The tests expect LIB, with "S", to show the interest field, and VIV, with a blank there, to
    // hide it.
    insert_row(data::CMP{"LIB", "Libre inversión", "S", 1.2, 0});
    insert_row(data::CMP{"VIV", "Vivienda", "", 0, 0});
    // The three types differ in "I" or "C" (instalment typed or calculated) and in the two numbers
    // for days and term: 1 applies and is required, 0 does not apply, 2 applies but may stay
    // empty.
    insert_row(data::MAM{"DIGITADA", "Cuota digitada", "I", 1, 1, "", ""});
    insert_row(data::MAM{"LIBRE", "Sin plazo", "I", 0, 0, "", ""});
    insert_row(data::MAM{"CALCULADA", "Cuota calculada", "C", 2, 2, "", ""});
    insert_row(data::FPF{"N", "Descuento por nómina", "N"});
    // "S" marks the payment form that shows the remission; "N" above marks the one that hides it.
    insert_row(data::FPF{"C", "Consignación", "S"});
    insert_row(data::CLX{"E", "ALIM", "Cuota alimentaria"});
    insert_row(data::CPT{"EMBA", "Descuento por embargo"});
    insert_row(data::AGC{"DEVG", "Total devengado"});
    insert_row(data::CLX{"U", "TRANS", "Auxilio de transporte"});
    insert_row(data::PRO{"TER01", "Transportes del Norte"});
  }
  // Buffer and request are set inside the lambda because they belong to the thread that runs the
  // form. The returned thread number is what save and cancel wait on.
  int open() {
    return runtime::start([] {
      db::access<data::NAX>().buffer() = {};
      runtime::GlobalRequest() = runtime::kInsertRecord;
      renu::FRMNAX();
    });
  }
  // The parameters are type, then class, but the fields are filled in the order employee, class,
  // type.
  static void novelty(ui::ScriptedWindow& w, const char* type, const char* clase) {
    w.type(c::Empleado, "2002");
    w.type(c::Clase, clase);
    w.type(c::Tipo, type);
  }
  // Counts by reading to the end of the result, so it leaves this thread's NAX buffer changed.
  static int rows() {
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX"), 0);
    int n = 0;
    while (f.next() == 0) ++n;
    return n;
  }
  // Returns a copy of the first row read and does not check that it is the only one; a test that
  // saves repeatedly must empty NAX between its cases.
  static data::NAX the_row() {
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX"), 0);
    EXPECT_EQ(f.next(), 0);
    return f.buffer();
  }
  // The window closing is not enough: the form's thread must also end before the caller reads the
  // table.
  void save(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int t) {
    w.press(c::Ok);
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
  }
  // Ends a form that is still open, as after a refused "Aceptar", so that its thread is gone
  // before the next case starts.
  void cancel(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int t) {
    w.press(c::Cancel);
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
  }
  // As a fixture member the clock is in place before SetUp runs and stays until the test object is
  // destroyed.
  core::FixedClock clock_{kToday, core::time_hms(10, 0, 0)};
};

TEST_F(MoneyTabsTest, TheLoanClassDecidesTheInterestAndTheEmployeesPayrollTheDays) {
  // The days of amortization are the whole days per period of the employee's payroll type.
  const struct {
    const char* clase;
    bool interest_shown;
    const char* stored;
    // Kept as text because it is spliced into the UPDATE below; 14.5 must give 14 days, so the
    // fraction is dropped and not rounded up.
    const char* days_per_period;
    std::int32_t days;
  } cases[] = {{"VIV", false, "N", "15", 15}, {"LIB", true, "A", "15", 15}, {"LIB", true, "A", "14.5", 14}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.clase) + " " + k.days_per_period);
    // Without this, the_row could return the loan saved by the previous case.
    db::access<data::NAX>().sql("DELETE FROM NAX");
    ASSERT_EQ(db::access<data::TNM>().sql(std::string("UPDATE TNM SET DIAS_PERIODO = ") + k.days_per_period), 0);
    ui::ScriptedDriver user;
    const int t = open();
    auto w = user.wait(novelties::kFormTitle);
    novelty(w, "P", k.clase);
    EXPECT_EQ(!w.hidden("?NAX:PAG_INTERES"), k.interest_shown);
    EXPECT_EQ(w.value("?NAX:PAG_INTERES"), k.stored);
    EXPECT_EQ(w.value("?NAX:AMORTIZACION"), std::to_string(k.days));  // days per period of the payroll
    // LIBRE requires neither days nor term, so the save goes through with the term left empty.
    w.type(c::LoanAmortType, "LIBRE");
    save(user, w, t);
    EXPECT_EQ(the_row().PAG_INTERES, k.stored);
    EXPECT_EQ(the_row().AMORTIZACION, k.days);
  }
}

TEST_F(MoneyTabsTest, TheAmortizationTypeOpensItsFieldsAndAceptarWantsWhatItRequires) {
  const struct Case {
    const char* name;
    const char* type;
    bool instalment, days, term;  // enabled
    const char* days_typed;       // nullptr: the default
    // nullptr leaves the term as the form opened it, which for a new loan is empty.
    const char* term_typed;
    const char* fault;            // control focused by "Aceptar"; nullptr: saved
  } cases[] = {
      {"typed instalment, days and term required, no term", "DIGITADA", true, true, true, nullptr, nullptr,
       "?NAX:PLAZO"},
      {"days required and set to none", "DIGITADA", true, true, true, "0", "12", "?NAX:AMORTIZACION"},
      {"both given", "DIGITADA", true, true, true, nullptr, "12", nullptr},
      {"calculated instalment, days and term apply but are not required", "CALCULADA", false, true, true, "0",
       nullptr, nullptr},
      {"a type without days and term", "LIBRE", true, false, false, nullptr, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db::access<data::NAX>().sql("DELETE FROM NAX");
    ui::ScriptedDriver user;
    const int t = open();
    auto w = user.wait(novelties::kFormTitle);
    novelty(w, "P", "LIB");
    w.type(c::LoanAmortType, k.type);
    EXPECT_EQ(w.enabled(c::LoanInstalment), k.instalment);
    EXPECT_EQ(w.enabled("?NAX:AMORTIZACION"), k.days);
    EXPECT_EQ(w.enabled("?NAX:PLAZO"), k.term);
    // When nothing is typed the days keep the payroll default of 15, which satisfies a type that
    // requires them; typing "0" is how a case takes them away.
    if (k.days_typed) w.type("?NAX:AMORTIZACION", k.days_typed);
    if (k.term_typed) w.type("?NAX:PLAZO", k.term_typed);
    if (k.fault) {
      w.press(c::Ok);
      EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, k.fault)) << w.snapshot()->focus;
      // A missing required field is reported by focus alone, so no message box may appear.
      EXPECT_TRUE(user.messages().empty());
      EXPECT_EQ(rows(), 0);
      // The refused form is still open with its thread waiting, so it has to be cancelled before
      // the next case.
      cancel(user, w, t);
    } else {
      save(user, w, t);
      EXPECT_EQ(rows(), 1);
    }
  }
}

// The seeded loan has a type that requires a term but no PLAZO, so an untouched "Aceptar" must be
// refused. Typing 10 then lets the same form save, which proves the refusal came from the term
// alone.
TEST_F(MoneyTabsTest, AChangeOfALoanChecksTheTermItsStoredTypeRequires) {
  data::NAX n;
  n.NUMERO = "L1";
  n.EMPLEADO = "2002";
  n.TIPO = "P";
  n.CLASE = "LIB";
  n.F1 = kToday;
  n.VALOR = 500000;
  n.FORMAPAGO = "N";
  n.TP_AMORTIZA = "DIGITADA";
  n.AMORTIZACION = 15;
  n.CUOTA = 50000;
  insert_row(n);
  ui::ScriptedDriver user;
  // n is captured by value because the lambda runs on another thread, whose own NAX buffer must be
  // primed with the record to change.
  const int t = runtime::start([n] {
    db::access<data::NAX>().buffer() = n;
    runtime::GlobalRequest() = runtime::kChangeRecord;
    renu::FRMNAX();
  });
  auto w = user.wait(novelties::kFormTitle);
  // The stored type is read when the form opens: its fields are open, and its term is required.
  EXPECT_TRUE(w.enabled("?NAX:PLAZO"));
  EXPECT_TRUE(w.enabled(c::LoanInstalment));
  // Nothing has been typed yet, so the check can only rest on the stored type.
  w.press(c::Ok);
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?NAX:PLAZO")) << w.snapshot()->focus;
  w.type("?NAX:PLAZO", "10");
  save(user, w, t);
  EXPECT_EQ(the_row().PLAZO, 10);
}

TEST_F(MoneyTabsTest, APaymentFormWithoutRemissionEmptiesAndHidesIt) {
  ui::ScriptedDriver user;
  const int t = open();
  auto w = user.wait(novelties::kFormTitle);
  novelty(w, "P", "LIB");
  EXPECT_TRUE(w.hidden("?NAX:REMISION"));  // a new loan is paid through the payroll ("N")
  w.type(c::LoanPayForm, "C");
  EXPECT_FALSE(w.hidden("?NAX:REMISION"));
  EXPECT_FALSE(w.hidden("?NAX:REMISION:Prompt"));
  // A value is typed while the field is visible so that the blank REMISION read at the end proves
  // it was emptied, not merely hidden.
  w.type("?NAX:REMISION", "R-77");
  w.type(c::LoanPayForm, "N");
  EXPECT_TRUE(w.hidden("?NAX:REMISION"));
  EXPECT_TRUE(w.hidden("?NAX:REMISION:Prompt"));
  // A type without a required term, so that only the payment form matters to this save.
  w.type(c::LoanAmortType, "LIBRE");
  save(user, w, t);
  EXPECT_EQ(the_row().REMISION, "");
  EXPECT_EQ(the_row().FORMAPAGO, "N");
}

TEST_F(MoneyTabsTest, TheRequestDateFromTheCalendarStartsTheLoanWhenItHasNoStart) {
  const std::int32_t day = core::date_mdy(4, 10, 2026);
  const struct {
    const char* start;  // typed before; nullptr: none
    // With no start typed, the calendar's 10 April goes into both dates; with 20 April typed, the
    // start keeps 20 April while the request date still becomes 10 April.
    std::int32_t expect;
  } cases[] = {{nullptr, day}, {"20.04.2026", core::date_mdy(4, 20, 2026)}};
  for (const auto& k : cases) {
    ui::ScriptedDriver user;
    const int t = open();
    auto w = user.wait(novelties::kFormTitle);
    novelty(w, "P", "LIB");
    w.type(c::LoanStart, k.start ? k.start : "");
    // The answer is given before the button is pressed, so that the calendar finds it when it
    // opens.
    user.answer_day(day);
    w.press("?Calendar:LoanDate");
    user.settle();
    // The window holds dates as day numbers, hence the comparison with the number as text and not
    // with "10.04.2026".
    EXPECT_EQ(w.value(c::LoanDate), std::to_string(day));
    EXPECT_EQ(w.value(c::LoanStart), std::to_string(k.expect));
    cancel(user, w, t);
  }
}

TEST_F(MoneyTabsTest, AGarnishmentOnTheEarningsNeedsItsGrouping) {
  const struct {
    const char* form;
    const char* grouping;
    // The grouping is required only with "Devengado %": the fixed value saves with it blank.
    bool saved;
  } cases[] = {{"Devengado %", "", false}, {"Devengado %", "DEVG", true}, {"Valor Fijo", "", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.form) + " " + k.grouping);
    db::access<data::NAX>().sql("DELETE FROM NAX");
    ui::ScriptedDriver user;
    const int t = open();
    auto w = user.wait(novelties::kFormTitle);
    novelty(w, "E", "ALIM");
    w.type(c::GarConcept, "EMBA");
    w.type(c::GarDate, "01.04.2026");
    w.type(c::GarStart, "01.04.2026");
    w.type(c::GarValue, "20");
    w.choose("?NAX:FORMA_D", k.form);
    // An empty grouping is not typed at all, so the field stays as the form left it.
    if (*k.grouping) w.type("?NAX:AGR_DVG", k.grouping);
    if (k.saved) {
      save(user, w, t);
      EXPECT_EQ(rows(), 1);
    } else {
      w.press(c::Ok);
      EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?NAX:AGR_DVG"));
      EXPECT_TRUE(user.messages().empty());
      EXPECT_EQ(rows(), 0);
      cancel(user, w, t);
    }
  }
}

TEST_F(MoneyTabsTest, AnAllowancePaidByTheTreasuryNamesItsThirdParty) {
  ui::ScriptedDriver user;
  const int t = open();
  auto w = user.wait(novelties::kFormTitle);
  novelty(w, "U", "TRANS");
  EXPECT_TRUE(w.hidden(c::AllThirdParty));
  // "E" is the default beneficiary; it must still be there after the payment form has gone to the
  // treasury and back.
  EXPECT_EQ(w.value(c::AllBeneficiary), "E");
  w.type(c::AllStart, "01.04.2026");
  w.type(c::AllEnd, "30.04.2026");
  w.type(c::AllInstalment, "100");
  w.choose(c::AllPayForm, "Tesoreria");
  EXPECT_FALSE(w.hidden(c::AllThirdParty));
  EXPECT_FALSE(w.hidden(c::AllThirdPartyLookup));
  EXPECT_TRUE(w.required(c::AllThirdParty));
  // Filled in on purpose before going back to "Nomina": the field is then hidden, and the final
  // check shows that its value does not reach the table.
  w.type(c::AllThirdParty, "TER01");
  w.choose(c::AllPayForm, "Nomina");
  EXPECT_TRUE(w.hidden(c::AllThirdParty));
  EXPECT_FALSE(w.required(c::AllThirdParty));
  save(user, w, t);
  const data::NAX n = the_row();
  EXPECT_EQ(n.FORMAPAGO, "N");
  EXPECT_EQ(n.IDTERCERO, "");  // the save clears a third party of a payroll payment
  EXPECT_EQ(n.TIPOBENEF, "E");
}

}  // namespace
