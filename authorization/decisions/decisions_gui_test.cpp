// The decision menu and the approval window on the desktop front end (offscreen), driven with real
// clicks and keys, with screenshots for a person to look at.
#include "authorization/decisions/decisions.h"

#include <gtest/gtest.h>

#include "frame/testing.h"
#include "platform/gui/testing.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "data/globals.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"

namespace {

using gui::testing::until;

// Saving an image does not create its folder, so the folder is made here; mkpath also succeeds
// when it exists.
std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

// Stores one novelty registered on 10 March 2026 with 15 March as its first date. Approval
// compares with the former, denial with the latter.
class DecisionsDesktop : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so it is checked here
    // before the database is used.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:MenuAut", "Renu:Autoriz", "Renu:Negacion"}) grant_all(n);
    glo.USUARIO = "ana";
    // The windows share this date across the process; a date left by another test could open the
    // approval window with "Aprobar" already enabled.
    glo.FCHRSP = 0;
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().EMPLEADO = "1001";
    f.buffer().TIPO = "A";
    f.buffer().CLASE = "02";
    f.buffer().NUMERO = "20260310001";
    f.buffer().F1 = core::date_mdy(3, 15, 2026);
    f.buffer().F_NOVEDAD = core::date_mdy(3, 10, 2026);
    ASSERT_EQ(f.insert(), 0);
  }
};

TEST_F(DecisionsDesktop, ApprovingFromTheMenuWithRealClicks) {
  {
    gui::QtDriver driver;
    // The NAX buffer belongs to the thread, so the novelty is loaded on the same thread that runs
    // the menu; loaded on the test's thread, the menu would find none and disable both decisions.
    const int t = runtime::start([] {
      auto& f = db::access<data::NAX>();
      f.clear();
      f.buffer().NUMERO = "20260310001";
      f.fetch("NAXLLAVE0");
      renu::MENUAUT();
    });
    QWidget* menu = nullptr;
    ASSERT_TRUE(until([&] { return (menu = driver.window("Autorización de Novedades")) != nullptr && menu->isVisible(); }));
    ASSERT_TRUE(menu->grab().save(QString::fromStdString(screenshots() + "/decision_menu.png")));
    QTest::mouseClick(driver.control(menu, "?Button2"), Qt::LeftButton);
    QWidget* w = nullptr;
    ASSERT_TRUE(until([&] { return (w = driver.window("Aprobación de Novedades")) != nullptr && w->isVisible(); }));
    auto* date = qobject_cast<QLineEdit*>(driver.control(w, "?GLO:FCHRSP"));
    auto* approve = qobject_cast<QPushButton*>(driver.control(w, "?Aceptar"));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(approve, nullptr);
    EXPECT_FALSE(approve->isEnabled());
    date->setFocus();
    QTest::keyClicks(date, "20.03.2026");
    // Leaving the field accepts the typed text into GLO:FCHRSP. 20 March is not before 10 March,
    // so "Aprobar" becomes enabled.
    QTest::keyClick(date, Qt::Key_Tab);
    ASSERT_TRUE(until([&] { return approve->isEnabled(); }));
    ASSERT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/approval_window.png")));
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return driver.window("Aprobación de Novedades") == nullptr; }));
    QTest::mouseClick(driver.control(menu, "?Close"), Qt::LeftButton);
    // Polled with a zero wait because this thread also serves the front end while the procedure
    // finishes.
    ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
  }
  auto& f = db::access<data::NAX>();
  // Cleared and fetched by key, so the checks see what ORESPTA stored and not values left in this
  // thread's buffer; "1" is the approval window's code.
  f.clear();
  f.buffer().NUMERO = "20260310001";
  ASSERT_EQ(f.fetch("NAXLLAVE0"), 0);
  EXPECT_EQ(f.buffer().ESTADO_APROB, "1");
  EXPECT_EQ(f.buffer().F_APROBACION, core::date_mdy(3, 20, 2026));
}

}  // namespace
