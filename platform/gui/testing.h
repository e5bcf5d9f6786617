#pragma once
// For tests of the desktop front end: one QApplication for the test binary (offscreen unless
// QT_QPA_PLATFORM says otherwise) and a wait that keeps the GUI's events flowing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"

namespace gui::testing {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kovi_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QApplication* app_ = nullptr;
};

// Waits, handling the GUI's events meanwhile, until the condition holds.
inline bool until(const std::function<bool()>& cond, int ms = 15000) { return QTest::qWaitFor(cond, ms); }

// A test with the Qt driver installed; the procedures it started must have ended when it ends.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { driver_ = std::make_unique<gui::QtDriver>(); }
  void TearDown() override {
    EXPECT_TRUE(until([] { return runtime::started_threads().empty(); })) << "procedures still running";
    driver_.reset();
  }
  // The window of a title once it is shown, made the active one.
  QWidget* wait_window(const std::string& title) {
    QWidget* w = nullptr;
    until([&] { return (w = driver_->window(title)) != nullptr && w->isVisible(); });
    if (w) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
      until([&] { return QApplication::activeWindow() == w; }, 2000);
    }
    return w;
  }
  template <class T>
  T* control(QWidget* window, const std::string& name) {
    return qobject_cast<T*>(driver_->control(window, name));
  }
  std::unique_ptr<gui::QtDriver> driver_;
};

}  // namespace gui::testing

// Installs the environment once per test binary that includes this header.
[[maybe_unused]] inline const auto* const kovi_qt_test_environment =
    ::testing::AddGlobalTestEnvironment(new gui::testing::QtEnvironment);
