// The period form under the scripted user: what it opens with, the checks of "Aceptar" in order
// with their texts, the departure's payroll period, and a cancel that clears its outputs.
#include "vacations/programming/period_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/master.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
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
  // Opens the form on week 14 with 12 days available.
  ui::ScriptedWindow open(reun::PeriodCheck check = {}) {
    thread_ = runtime::start([this, check] {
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
