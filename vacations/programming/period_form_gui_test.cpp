// The period form on the desktop front end (offscreen), with a screenshot for a person to look at.
#include "vacations/programming/period_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <chrono>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"
#include "platform/runtime/thread.h"

namespace {

using gui::testing::until;

// Prepares one employee of payroll MEN/ADM with 12-day form arguments in mind: the concept VAC in
// both the user variable and the catalog, and a payroll period that contains the tested departure.
class PeriodFormDesktop : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is tested here
    // before records are written.
    if (HasFatalFailure()) return;
    grant_all("Reun:frmprogVAC");
    frame::testing::put(data::VSV{"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"});
    frame::testing::put(data::CPT{"VAC", "Vacaciones disfrutadas"});
    data::EMP e;
    e.EMPLEADO = "EMPLEADO0001X";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    frame::testing::put(e);
    data::CPR april;
    april.TIPO_NOM = "MEN";
    april.CLASE_NOM = "ADM";
    april.ANO = "2026";
    april.MES = "04";
    april.PERIODO = "01";
    // date_mdy takes the month first: 4, 1, 2026 is 1 April.
    april.F_INI = core::date_mdy(4, 1, 2026);
    april.F_FIN = core::date_mdy(4, 30, 2026);
    frame::testing::put(april);
  }
};

TEST_F(PeriodFormDesktop, OpensOnTheWeekAndCancelCloses) {
  gui::QtDriver driver;
  int response = -1;
  // The form blocks its thread until it closes, so it runs on another one while this thread drives
  // the window.
  const int t = runtime::start([&] {
    reun::FRMPROGVAC({core::date_mdy(4, 2, 2026), core::date_mdy(4, 8, 2026), 14, 12, "EMPLEADO0001X"});
    response = runtime::GlobalResponse();
  });
  QWidget* form = nullptr;
  ASSERT_TRUE(until([&] { return (form = driver.window(reun::kPeriodFormTitle)) != nullptr && form->isVisible(); }));
  auto* days = qobject_cast<QLineEdit*>(driver.control(form, "?GLO:DIASVAC"));
  auto* exit = qobject_cast<QLineEdit*>(driver.control(form, "?GLO:FECHASAL"));
  ASSERT_TRUE(days && exit);
  // The days field opens with the whole available balance passed above.
  EXPECT_EQ(days->text().trimmed().toStdString(), "12");
  EXPECT_EQ(exit->text().trimmed().toStdString(), "02.04.2026");
  QDir().mkpath(KOVI_SCREENSHOTS);
  ASSERT_TRUE(form->grab().save(QString(KOVI_SCREENSHOTS) + "/period_form.png"));
  QTest::mouseClick(driver.control(form, "?CLOSE"), Qt::LeftButton);
  // response is written by the form's thread, so it is read after that thread has finished.
  ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
  EXPECT_EQ(response, runtime::kRequestCancelled);
}

}  // namespace
