// The operations menu and the consultation on the desktop front end (offscreen), driven with real
// keys and clicks, with screenshots for a person to look at.
#include "authorization/operations/menunax.h"

#include <gtest/gtest.h>

#include "frame/testing.h"
#include "platform/gui/testing.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"

namespace {

using gui::testing::until;

// The folder is made first because saving an image does not create missing folders.
std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

// Stores one employee and one overtime novelty generated on 20 March 2026, the only data the test
// needs: the menu's probe must find that novelty and the consultation must list it with the
// employee's name.
class OperationsDesktop : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before going on.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:MenuNAX", "Renu:SlcNAXFec"}) grant_all(n);
    glo.FORMATFECHA = "@D12";
    // Dates of 0 make the choice incomplete, so the menu opens with its buttons disabled.
    glo.F_D = 0;
    glo.F_H = 0;
    // Overtime requires a batch; it is given here because the test never types one.
    glo.ENVIO_ = "01";
    auto& e = db::access<data::EMP>();
    e.clear();
    e.buffer().EMPLEADO = "1001";
    e.buffer().APELLIDO = "GARCIA LOPEZ";
    e.buffer().NOMBRE = "MARIA FERNANDA";
    ASSERT_EQ(e.insert(), 0);
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().EMPLEADO = "1001";
    f.buffer().TIPO = "H";
    f.buffer().CLASE = "HED";
    f.buffer().NUMERO = "20260310001";
    f.buffer().F1 = core::date_mdy(3, 2, 2026);
    f.buffer().VALOR = 91200;
    f.buffer().ESTADO_APROB = "1";
    f.buffer().NROCTROL = "202600000013";
    // This is the date the probe compares, not F1.
    f.buffer().F_CTROL = core::date_mdy(3, 20, 2026);
    ASSERT_EQ(f.insert(), 0);
  }
  // The globals outlive the fixture, so the choice is cleared for the next test.
  void TearDown() override {
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    glo.ENVIO_.clear();
    ClerkTest::TearDown();
  }
};

TEST_F(OperationsDesktop, OvertimeChosenWithRealKeysAndItsConsultation) {
  gui::QtDriver driver;
  // The menu runs on its own thread, leaving this one free to send keys and wait for the windows.
  const int t = runtime::start([] { renu::MENUNAX(); });
  QWidget* menu = nullptr;
  ASSERT_TRUE(until([&] { return (menu = driver.window(renu::kOperationsMenuTitle)) != nullptr && menu->isVisible(); }));
  auto* type = qobject_cast<QComboBox*>(driver.control(menu, "?GLO:TIPO_NV"));
  auto* from = qobject_cast<QLineEdit*>(driver.control(menu, "?GLO:F_D"));
  auto* to = qobject_cast<QLineEdit*>(driver.control(menu, "?GLO:F_H"));
  auto* consult = qobject_cast<QPushButton*>(driver.control(menu, "?BUTTON5"));
  // qobject_cast gives null for a control of another class too, so this checks both presence and
  // kind.
  ASSERT_TRUE(type && from && to && consult);
  EXPECT_FALSE(consult->isEnabled());
  from->setFocus();
  QTest::keyClicks(from, "01.03.2026");
  // Leaving the field with Tab makes the entry accept the typed date.
  QTest::keyClick(from, Qt::Key_Tab);
  to->setFocus();
  QTest::keyClicks(to, "31.03.2026");
  QTest::keyClick(to, Qt::Key_Tab);
  type->setFocus();
  // The menu opens on "A", so three steps down pass "I" and "V" and stop at "H".
  for (int i = 0; i < 3; ++i) QTest::keyClick(type, Qt::Key_Down);  // Ausencias, ..., Horas Extras
  QWidget* batch = nullptr;
  QWidget* lookup = nullptr;
  // Waits for both effects of the choice: the batch controls appear, and the probe finds 20260320
  // between 20260301 and 20260331.
  ASSERT_TRUE(until([&] {
    batch = driver.control(menu, "?GLO:ENVIO_");
    lookup = driver.control(menu, "?CALLLOOKUP");
    return batch && lookup && batch->isVisible() && lookup->isVisible() && consult->isEnabled();
  }));
  // Both centres are mapped to the menu's coordinates, so they compare even if the widgets have
  // different parents.
  EXPECT_EQ(lookup->mapTo(menu, lookup->rect().center()).y(), batch->mapTo(menu, batch->rect().center()).y())
      << "the lookup button beside the batch";
  ASSERT_TRUE(menu->grab().save(QString::fromStdString(screenshots() + "/operations_menu.png")));

  QTest::mouseClick(consult, Qt::LeftButton);
  QWidget* list = nullptr;
  ASSERT_TRUE(until([&] { return (list = driver.window(renu::kConsultationTitle)) != nullptr && list->isVisible(); }));
  auto* rows = qobject_cast<QTreeWidget*>(driver.control(list, "?Browse:1"));
  ASSERT_TRUE(rows);
  // The window can be visible before its rows are loaded, so the count is awaited.
  ASSERT_TRUE(until([&] { return rows->topLevelItemCount() == 1; }));
  // The name joins surname and given names from the employee's row, and column 3 shows the
  // description of "H" instead of the letter.
  EXPECT_EQ(rows->topLevelItem(0)->text(1).trimmed(), "GARCIA LOPEZ MARIA FERNANDA");
  EXPECT_EQ(rows->topLevelItem(0)->text(3).trimmed(), "Horas Extras");
  ASSERT_TRUE(list->grab().save(QString::fromStdString(screenshots() + "/generated_novelties.png")));
  // The consultation runs on the menu's thread, so it must be gone before the menu can be closed.
  QTest::mouseClick(driver.control(list, "?Close"), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return driver.window(renu::kConsultationTitle) == nullptr; }));
  QTest::mouseClick(driver.control(menu, "?CLOSE"), Qt::LeftButton);
  // A wait of zero only asks whether the thread has ended; until does the repeating.
  ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
}

}  // namespace
