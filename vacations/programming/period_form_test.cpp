// The period form under the scripted user: what it opens with, the checks of "Aceptar" in order
// with their texts, the departure's payroll period, and a cancel that clears its outputs.
#include "vacations/programming/period_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/master.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
#include "suite/fi7/fi7.h"
#include "suite/payroll/nom.h"
#include "platform/core/date.h"
#include "platform/runtime/thread.h"
#include "vacations/testing.h"

namespace {

using namespace std::chrono_literals;
using frame::testing::put;
using vacations::programming::Notice;
using vacations::programming::Period;

std::int32_t d(int day, int month, int year = 2026) { return core::date_mdy(month, day, year); }

// Week 14 of 2026: Thursday 2 to Wednesday 8 April; employee 1001 of the monthly payroll MEN/ADM,
// whose April and May periods are open.
class PeriodFormTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    grant_all("Reun:frmprogVAC");
    put(data::VSV{"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"});
    put(data::CPT{"VAC", "Vacaciones disfrutadas"});
    data::EMP e;
    e.EMPLEADO = "EMPLEADO0001X";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    put(e);
    put(data::CNM{"ADM", "Administrativa", 15});
    for (int m = 3; m <= 5; ++m) put(vacations::testing::month_period("MEN", "ADM", 2026, m));
    glo.ANO = "2026";
  }
  void TearDown() override {
    ClerkTest::TearDown();
    glo.ANO.clear();
  }
  // Opens the form on week 14 with 12 days available (the programme hands it no request).
  ui::ScriptedWindow open(reun::PeriodCheck check = {}, int request = runtime::kNoRequest) {
    thread_ = runtime::start([this, check, request] {
      runtime::GlobalRequest() = request;
      reun::FRMPROGVAC({d(2, 4), d(8, 4), 14, 12, "EMPLEADO0001X"}, check);
      response_ = runtime::GlobalResponse();
    });
    return user.wait(reun::kPeriodFormTitle);
  }
  // Presses "Aceptar" and answers the message it shows; returns it (nullopt: none, the form closed).
  std::optional<ui::MessageRecord> accept(ui::ScriptedWindow& w) {
    const std::size_t before = user.messages().size();
    user.answer(ui::button::OK);
    w.press("?OK");
    user.settle();
    const auto all = user.messages();
    if (all.size() == before) return std::nullopt;
    return all.back();
  }

  ui::ScriptedDriver user{20s};
  int thread_ = 0;
  int response_ = -1;
};

TEST_F(PeriodFormTest, OpensOnTheWeekWithTheWholeBalanceAndThePayrollPeriodOfTheDeparture) {
  auto w = open();
  EXPECT_EQ(w.value("?LOC:EMPLEADO"), "EMPLEADO0001X") << "the whole code";
  EXPECT_EQ(w.text("?GLO:FECHASAL"), "02.04.2026");
  EXPECT_EQ(w.value("?GLO:DIASVAC"), "12");
  EXPECT_EQ(w.text("?LOC:INICIO"), "02.04.2026");
  EXPECT_EQ(w.text("?LOC:FINAL"), "08.04.2026");
  EXPECT_EQ(w.value("?LOC:SEMANA"), "14");
  EXPECT_EQ(w.value("?LOC:MES"), "Abril");
  EXPECT_EQ(w.value("?LOC:CONCEPTOVAC"), "VAC");
  EXPECT_EQ(w.value("?GLO:ANONAX"), "2026");
  EXPECT_EQ(w.value("?GLO:MESNAX"), "04");
  EXPECT_EQ(w.value("?GLO:PRDNAX"), "01");
  // A departure outside the week is put back on its first day.
  user.answer(ui::button::OK);
  w.type("?GLO:FECHASAL", "10.04.2026");
  user.settle();
  EXPECT_EQ(user.messages().back().text, "La fecha debe estar entre 02.04.2026 Y 08.04.2026");
  EXPECT_EQ(user.messages().back().caption, "REVISE");
  EXPECT_EQ(w.text("?GLO:FECHASAL"), "02.04.2026");
  user.answer(ui::button::OK);
  w.type("?GLO:DIASVAC", "13");
  user.settle();
  EXPECT_EQ(user.messages().back().text, "Los dias de vacaciones no pueden ser mayores a: 12");
  EXPECT_EQ(w.value("?GLO:DIASVAC"), "13") << "the typed value stays";
  w.escape();
  user.wait_closed(w);
  finished(thread_);
}

TEST_F(PeriodFormTest, AceptarChecksInOrderAndAcceptsAWholePeriod) {
  const Notice covered{"El periodo se cruza con otro periodo asignado de vacaciones", "Revise",
                       runtime::Icon::Information};
  bool refuse_covered = true;
  std::optional<Period> checked;
  auto w = open([&](const Period& p) -> std::optional<Notice> {
    checked = p;
    if (refuse_covered) return covered;
    return std::nullopt;
  });
  struct Step {
    const char* name;
    const char* control;
    const char* typed;
    const char* message;
    const char* caption;
  } steps[] = {
      {"no days", "?GLO:DIASVAC", "0", reun::kFillInMessage, "Revise"},
      {"a payroll month missing", "?GLO:MESNAX", "", reun::kFillInMessage, "Revise"},
      {"too many days", "?GLO:DIASVAC", "13", "Los dias de vacaciones no pueden ser mayores a: 12", "REVISE"},
      {"no vacation concept", "?LOC:CONCEPTOVAC", "", reun::kConceptMissingMessage, "Revise"},
      {"the period meets another", nullptr, nullptr, covered.text.c_str(), "Revise"},
  };
  // Each step breaks one thing more after the one before is mended.
  const char* mend[][2] = {{"?GLO:DIASVAC", "10"}, {"?GLO:MESNAX", "04"}, {"?GLO:DIASVAC", "10"},
                           {"?LOC:CONCEPTOVAC", "VAC"}, {nullptr, nullptr}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(s.name);
    if (s.control) {
      user.answer(ui::button::OK);  // for a message the typing may show
      w.type(s.control, s.typed);
      user.settle();
    }
    const auto m = accept(w);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, s.message);
    EXPECT_EQ(m->caption, s.caption);
    ASSERT_TRUE(w.is_open());
    if (mend[i][0]) {
      user.answer(ui::button::OK);
      w.type(mend[i][0], mend[i][1]);
      user.settle();
    }
  }
  refuse_covered = false;
  EXPECT_FALSE(accept(w));
  user.wait_closed(w);
  finished(thread_);
  EXPECT_EQ(response_, runtime::kRequestCompleted);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->departure, d(2, 4));
  EXPECT_EQ(checked->days, 10);
  EXPECT_EQ(glo.FECHASAL, d(2, 4));
  EXPECT_EQ(glo.DIASVAC, 10);
  EXPECT_EQ(glo.ANONAX, "2026");
  EXPECT_EQ(glo.MESNAX, "04");
  EXPECT_EQ(glo.PRDNAX, "01");
  EXPECT_EQ(glo.ANO, "2026") << "the programme's year is left as it was";
}

// The status bar tells the request the form was opened with; the programme opens it with none.
TEST_F(PeriodFormTest, TheStatusBarTellsTheRequest) {
  const struct {
    int request;
    const char* shown;
  } cases[] = {{runtime::kNoRequest, ""},
               {runtime::kInsertRecord, "Record will be Added"},
               {runtime::kChangeRecord, "Record will be Changed"},
               {runtime::kViewRecord, "View Record"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto w = open({}, c.request);
    EXPECT_EQ(w.control("?StatusBar").zones.at(1), c.shown);
    w.escape();
    user.wait_closed(w);
    finished(thread_);
  }
}

// "..." beside the vacation concept offers the payroll concepts and takes the one chosen; a typed
// concept is looked up: one of the catalog is taken as it is, another offers the catalog, and a
// cancelled choice puts the focus back on the concept.
TEST_F(PeriodFormTest, TheConceptLookupKeepsAConceptOfTheCatalog) {
  put(data::CPT{"VACD", "Vacaciones en dinero"});
  auto w = open();
  ASSERT_EQ(w.value("?LOC:CONCEPTOVAC"), "VAC");
  w.press("?CALLLOOKUP");
  auto b = user.wait(fi7::kConceptsTitle);
  b.choose("?Browse:1", "VACD");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(w.value("?LOC:CONCEPTOVAC"), "VACD");
  w.type("?LOC:CONCEPTOVAC", "VAC");
  EXPECT_FALSE(user.is_open(fi7::kConceptsTitle)) << "a concept of the catalog";
  EXPECT_EQ(w.value("?LOC:CONCEPTOVAC"), "VAC");
  w.type("?LOC:CONCEPTOVAC", "ZZZ");
  b = user.wait(fi7::kConceptsTitle);
  b.press("?Close");
  user.wait_closed(b);
  EXPECT_EQ(w.snapshot()->focus, "?LOC:CONCEPTOVAC");
  w.type("?LOC:CONCEPTOVAC", "ZZZ");
  b = user.wait(fi7::kConceptsTitle);
  b.choose("?Browse:1", "VACD");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(w.value("?LOC:CONCEPTOVAC"), "VACD");
  EXPECT_TRUE(user.messages().empty());
  w.escape();
  user.wait_closed(w);
  finished(thread_);
}

// "..." beside the payroll period offers the periods of the employee's payroll and takes the one
// chosen; cancelled, the period stays as it was.
TEST_F(PeriodFormTest, ThePayrollPeriodButtonTakesThePeriodOfTheEmployeesPayroll) {
  put(vacations::testing::month_period("MEN", "ADM", 2027, 1));
  put(vacations::testing::month_period("QUI", "OPE", 2026, 4));
  auto w = open();
  ASSERT_EQ(w.value("?GLO:MESNAX"), "04");
  const struct {
    const char* name;
    int row;             // the row highlighted in the list of periods
    const char* button;  // how the list is left
  } steps[] = {{"January 2027 chosen", 4, "?Select"}, {"May 2026 highlighted, then cancelled", 2, "?Close"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    w.press("?BUTTON5");
    auto b = user.wait(nom::kPeriodsTitle);
    ASSERT_EQ(frame::testing::column_values(b, "?Browse:1", 2),
              (std::vector<std::string>{"2026", "2026", "2026", "2027"}))
        << "the employee's payroll only";
    b.pick("?Browse:1", s.row);
    b.press(s.button);
    user.wait_closed(b);
    EXPECT_EQ(w.value("?GLO:ANONAX"), "2027");
    EXPECT_EQ(w.value("?GLO:MESNAX"), "01");
    EXPECT_EQ(w.value("?GLO:PRDNAX"), "01");
  }
  // The period chosen is the one the form hands back.
  EXPECT_FALSE(accept(w));
  user.wait_closed(w);
  finished(thread_);
  EXPECT_EQ(response_, runtime::kRequestCompleted);
  EXPECT_EQ(glo.ANONAX, "2027");
  EXPECT_EQ(glo.MESNAX, "01");
}

TEST_F(PeriodFormTest, CancelClearsTheOutputs) {
  for (bool by_escape : {false, true}) {
    SCOPED_TRACE(by_escape ? "Esc" : "Cancelar");
    auto w = open();
    ASSERT_EQ(w.value("?GLO:ANONAX"), "2026");
    if (by_escape) {
      w.escape();
    } else {
      w.press("?CLOSE");
    }
    user.wait_closed(w);
    finished(thread_);
    EXPECT_EQ(response_, runtime::kRequestCancelled);
    EXPECT_EQ(glo.FECHASAL, 0);
    EXPECT_EQ(glo.DIASVAC, 0);
    EXPECT_EQ(glo.ANONAX, "");
    EXPECT_EQ(glo.MESNAX, "");
    EXPECT_EQ(glo.PRDNAX, "");
  }
}

}  // namespace
