// The consultation and report windows on the desktop front end (offscreen), driven with real
// clicks, with screenshots for a person to look at: the query window, a query browse with its
// detail area, the report window and the vacation chooser.
#include <gtest/gtest.h>

#include "frame/testing.h"
#include "platform/gui/testing.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/structure.h"
#include "data/support.h"
#include "data/globals.h"
#include "data/nax.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "queries/consultation/consultation.h"
#include "queries/reports/authorization_reports.h"
#include "queries/testing.h"

namespace {

using gui::testing::until;
using queries::testing::d;

// Creates the folder on first use; mkpath also succeeds when it already exists. The path comes
// back without a closing slash, so callers append "/name.png". If the folder cannot be made, the
// caller's save returns false and its ASSERT fails.
std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

// Fixture with one employee and two generated absences in a database the clerk may open the four
// windows on. Each test starts a procedure on a runtime thread and drives its widgets from the
// test's own thread.
class QueriesDesktop : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // rows below would be written to a setup that failed.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:WinConNAX", "Renu:SlcNAXApe", "Renu:WinInfNAX", "Renu:WinClaNAXVac"}) grant_all(n);
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    e.AREA = "ADM";
    e.DPTO = "CONT";
    frame::testing::put(e);
    frame::testing::put(data::DTR{"Area", 0, ""});
    // The code equals the employee's AREA, which is how the browse's detail area comes to show
    // "Administración".
    frame::testing::put(data::DTS{"Area", "ADM", "Administración"});
    frame::testing::put(data::CLX{"A", "01", "Calamidad domestica"});
    // Both rows are of type "A" and generated, so state "1" lists exactly these two, and the
    // report's March range covers them as well.
    frame::testing::put(queries::testing::novelty("A1", "1001", "A", "01", d(2, 3), 'G'));
    frame::testing::put(queries::testing::novelty("A2", "1001", "A", "01", d(9, 3), 'G'));
  }
  void TearDown() override {
    // The globals outlive the test, so a type or state left here would reach the next one.
    glo.TIPO_NV.clear();
    glo.ESTADO_NV.clear();
    ClerkTest::TearDown();
  }
};

TEST_F(QueriesDesktop, TheQueryWindowAndAGeneratedAbsence) {
  gui::QtDriver driver;
  const int t = runtime::start([] { renu::WINCONNAX(); });
  QWidget* win = nullptr;
  // The window is built on another thread, so the test polls until it both exists and is visible;
  // the lambda leaves the pointer in win for the steps below.
  ASSERT_TRUE(until([&] { return (win = driver.window(renu::kQueryWindowTitle)) != nullptr && win->isVisible(); }));
  auto* type = qobject_cast<QComboBox*>(driver.control(win, "?GLO:TIPO_NV"));
  ASSERT_TRUE(type);
  EXPECT_EQ(type->currentText().toStdString(), "Ausencias");
  ASSERT_TRUE(win->grab().save(QString::fromStdString(screenshots() + "/winconnax.png")));
  // ?BUTTON5 hands on state "1", hence the title with "Generadas".
  QTest::mouseClick(driver.control(win, "?BUTTON5"), Qt::LeftButton);
  QWidget* list = nullptr;
  const char* title = "Consulta de Ausencias Generadas";
  ASSERT_TRUE(until([&] { return (list = driver.window(title)) != nullptr && list->isVisible(); }));
  auto* rows = qobject_cast<QTreeWidget*>(driver.control(list, "?Browse:1"));
  ASSERT_TRUE(rows);
  // A visible browse may still be filling, so the count is awaited before a row is read.
  ASSERT_TRUE(until([&] { return rows->topLevelItemCount() == 2; }));
  EXPECT_EQ(rows->topLevelItem(0)->text(1).trimmed(), "GARCIA LOPEZ MARIA FERNANDA");
  auto* area = qobject_cast<QLineEdit*>(driver.control(list, "?LOC:AREDESCRIPCION"));
  ASSERT_TRUE(area);
  ASSERT_TRUE(until([&] { return area->text().trimmed() == "Administración"; }));
  list->resize(1200, 600);
  QApplication::processEvents();
  ASSERT_TRUE(list->grab().save(QString::fromStdString(screenshots() + "/slcnaxape.png")));
  QTest::mouseClick(driver.control(list, "?Close"), Qt::LeftButton);
  // The browse runs on the query window's thread, so it has to be gone before that window can
  // answer ?CLOSE.
  ASSERT_TRUE(until([&] { return driver.window(title) == nullptr; }));
  QTest::mouseClick(driver.control(win, "?CLOSE"), Qt::LeftButton);
  // A zero wait makes this a poll, which leaves this thread, the one driving the widgets, free
  // between tries while the procedure ends.
  ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
}

TEST_F(QueriesDesktop, TheReportWindowAndTheVacationChooser) {
  gui::QtDriver driver;
  const int t = runtime::start([] { renu::WININFNAX(); });
  QWidget* win = nullptr;
  ASSERT_TRUE(until([&] { return (win = driver.window(renu::kReportWindowTitle)) != nullptr && win->isVisible(); }));
  auto* type = qobject_cast<QComboBox*>(driver.control(win, "?GLO:TIPO_NV"));
  ASSERT_TRUE(type);
  EXPECT_EQ(type->currentText().toStdString(), "Vacaciones");
  ASSERT_TRUE(win->grab().save(QString::fromStdString(screenshots() + "/wininfnax.png")));
  // With "Vacaciones" selected, this press brings up the chooser first; cancelling it below
  // returns to the report window, which is still open.
  QTest::mouseClick(driver.control(win, "?BUTTON8"), Qt::LeftButton);
  QWidget* chooser = nullptr;
  ASSERT_TRUE(until([&] { return (chooser = driver.window(renu::kChooserTitle)) != nullptr && chooser->isVisible(); }));
  auto* list = qobject_cast<QTreeWidget*>(driver.control(chooser, "?LIST1"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->topLevelItemCount(), 14);
  ASSERT_TRUE(chooser->grab().save(QString::fromStdString(screenshots() + "/winclanaxvac.png")));
  QTest::mouseClick(driver.control(chooser, "?CANCEL"), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return driver.window(renu::kChooserTitle) == nullptr; }));
  QTest::mouseClick(driver.control(win, "?CLOSE"), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
}

TEST_F(QueriesDesktop, AnAuthorizationReportPageInThePreview) {
  grant_all("Renu:RptNAXApe");
  frame::testing::put(data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
  glo.FORMATFECHA = "@D12";
  glo.EMPRESA = "Industrias Andinas S.A.S.";
  glo.USUARIO = "ana";
  glo.ESTADO_NV = "1";
  // The report is started without its window, so the test fills the globals itself. All are set
  // before the start because the procedure runs on another thread. The range 1 to 31 March takes
  // in both fixture absences, of the 2nd and the 9th.
  const queries::Filter f = queries::authorization_filter("1", "A", d(1, 3), d(31, 3));
  glo.FILTRADO = f.filtrado;
  glo.ORDEN = f.orden;
  gui::QtDriver driver;
  runtime::start([] { renu::RPTNAXAPE(); });
  QWidget* dev = nullptr;
  ASSERT_TRUE(until([&] { return (dev = driver.window("Dispositivo de Salida")) && dev->isVisible(); }));
  auto* ok = qobject_cast<QPushButton*>(driver.control(dev, "?OK"));
  ASSERT_NE(ok, nullptr);
  ok->click();
  QWidget* preview = nullptr;
  ASSERT_TRUE(until([&] {
    // The preview is looked for by object name among the open dialogs, not by title, and must be
    // visible before its image is read.
    for (QWidget* w : driver.dialogs())
      if (w->objectName() == "preview" && w->isVisible()) preview = w;
    return preview != nullptr;
  }));
  auto* image = preview->findChild<QLabel*>("image");
  ASSERT_NE(image, nullptr);
  ASSERT_FALSE(image->pixmap().isNull()) << "the first page is shown";
  EXPECT_GT(image->pixmap().width(), image->pixmap().height()) << "laid across";
  preview->resize(1300, 1000);
  QApplication::processEvents();
  ASSERT_TRUE(preview->grab().save(QString::fromStdString(screenshots() + "/rptnaxape_preview.png")));
  preview->findChild<QPushButton*>("close")->click();
  // No thread number was kept, so the end of the report is seen by no started thread remaining.
  EXPECT_TRUE(until([] { return runtime::started_threads().empty(); }));
  // The fixture's own TearDown does not reset these two, and they are cleared only once the
  // report's thread has ended.
  glo.FILTRADO.clear();
  glo.ORDEN.clear();
}

}  // namespace
