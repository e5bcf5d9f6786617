// The interchange windows on the desktop front end, offscreen: an export run with a real click, the
// bar back at 0 and the closing message, with screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "authorization/interchange/testing.h"
#include "authorization/interchange/windows.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"

namespace {

using gui::testing::until;

std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

class InterchangeGuiTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the rest
    // from running on a half-made fixture.
    if (HasFatalFailure()) return;
    grant_all("Koiv:WinExpNAX");
    grant_all("Renu:impNAX");
    files_.emplace();
    driver_ = std::make_unique<gui::QtDriver>();
  }
  void TearDown() override {
    // The procedure threads use the driver, so they must have ended before it is destroyed.
    EXPECT_TRUE(until([] { return runtime::started_threads().empty(); })) << "procedures still running";
    driver_.reset();
    files_.reset();
    ClerkTest::TearDown();
  }
  QWidget* wait_window(const std::string& title) {
    QWidget* w = nullptr;
    // If the wait runs out, the result is whatever the last lookup gave: null, or a window that is
    // not visible yet.
    until([&] { return (w = driver_->window(title)) != nullptr && w->isVisible(); });
    return w;
  }
  template <class T>
  T* control(QWidget* window, const std::string& name) {
    // Gives null when the control is missing or is of another widget class, so callers assert the
    // pointer before using it.
    return qobject_cast<T*>(driver_->control(window, name));
  }
  std::unique_ptr<gui::QtDriver> driver_;
  std::optional<interchange::testing::MessageFolder> files_;
};

TEST_F(InterchangeGuiTest, ExportWindowRunsFromARealClick) {
  data::NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.NUMERO = "G-1";
  // The creation date is given only as its three text parts, 2024-02-10, inside the range typed
  // below. F_GENERA stays unset, and the export still finds the novelty.
  n.ANO_GENERA = "2024";
  n.MES_GENERA = "02";
  n.DIA_GENERA = "10";
  auto& f = db::access<data::NAX>();
  f.buffer() = n;
  ASSERT_EQ(f.insert(), 0);
  const std::string file = files_->path("envio.txt");

  runtime::start(koiv::WINEXPNAX);
  QWidget* top = wait_window(interchange::kExportTitle);
  ASSERT_TRUE(top);
  auto* from = control<QLineEdit>(top, "?GLO:F_D");
  auto* to = control<QLineEdit>(top, "?GLO:F_H");
  auto* path = control<QLineEdit>(top, "?GLO:ARCHIVO");
  auto* bar = control<QProgressBar>(top, "?LOC:TREG");
  auto* ok = control<QPushButton>(top, "?OK");
  ASSERT_TRUE(from && to && path && bar && ok);
  // Tab leaves the field and so accepts it. Accepting the first date already fills the last one
  // with 01.02.2024, and selectAll makes the typed 29.02.2024 replace that text instead of being
  // mixed into it.
  for (auto [edit, text] : {std::pair{from, "01.02.2024"}, std::pair{to, "29.02.2024"}, std::pair{path, file.c_str()}}) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/export_window.png")));
  QTest::mouseClick(ok, Qt::LeftButton);
  QMessageBox* box = nullptr;
  // The procedure works on its own thread, so the closing message is polled for instead of being
  // expected right after the click.
  ASSERT_TRUE(until([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; }));
  EXPECT_EQ(box->text().toStdString(), "Proceso Realizado");
  EXPECT_EQ(box->windowTitle().toStdString(), "Exportación de Novedades");
  EXPECT_EQ(bar->value(), 0);
  // One exported novelty: a line of 755 characters and its two line end bytes.
  EXPECT_EQ(interchange::testing::file_bytes(file).size(), 757u);
  // The message is modal, so it has to be answered before the window below it can be closed.
  box->accept();
  top->close();
  EXPECT_TRUE(until([&] { return driver_->window(interchange::kExportTitle) == nullptr; }));
}

TEST_F(InterchangeGuiTest, ShortLineWindowScreenshot) {
  // The window shows this process-wide name when it opens, so it is set before the thread starts.
  // The import is not pressed, so no such file is needed.
  glo.ARCHIVO = "C:\\reloj\\marcas.txt";
  runtime::start(renu::IMPNAX);
  QWidget* top = wait_window(interchange::kShortImportTitle);
  ASSERT_TRUE(top);
  ASSERT_TRUE(control<QPushButton>(top, "?Button3"));
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/short_import_window.png")));
  top->close();
  EXPECT_TRUE(until([&] { return driver_->window(interchange::kShortImportTitle) == nullptr; }));
}

}  // namespace
