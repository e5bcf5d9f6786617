#pragma once
// For tests of the desktop front end: one QApplication for the test binary (offscreen unless
// QT_QPA_PLATFORM says otherwise) and a wait that keeps the GUI's events flowing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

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

}  // namespace gui::testing

// Installs the environment once per test binary that includes this header.
[[maybe_unused]] inline const auto* const kovi_qt_test_environment =
    ::testing::AddGlobalTestEnvironment(new gui::testing::QtEnvironment);
