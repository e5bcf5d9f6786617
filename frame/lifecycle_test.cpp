/*
 * Runs kovi::INIT and kovi::KILL against the log of sibling library calls and checks which
 * managers become current, what is passed on and that a repeated call does nothing. The life-cycle
 * flags and the call log are process-wide, so the fixture resets both before a test. Tests that
 * look at a session open their TestDatabase before INIT, which binds only the session current on
 * its thread at that moment.
 */
#include "frame/lifecycle.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/db/testing.h"
#include "platform/runtime/managers.h"
#include "suite/libraries.h"

namespace {

// One list serves both checks, because KILL walks the libraries forward as INIT does, not in
// reverse.
const std::vector<std::string> kOrder = {"TQ28", "DAVU",  "GAPI7", "FEDRA", "SERIPTA", "WUD", "VELP",
                                         "PUX28", "HOSU0", "JAKUS", "NIBOR", "TOZU",   "BIW", "HOSU2"};

// Keeps the log's order and cuts the suffix off: "TQ28:INIT" gives "TQ28" for ":INIT", and a KILL
// entry is passed over.
std::vector<std::string> entries(const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& c : siblings::calls())
    if (c.entry.size() > suffix.size() && c.entry.compare(c.entry.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(c.entry.substr(0, c.entry.size() - suffix.size()));
  return out;
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::reset_for_tests();
    siblings::clear_calls();
  }
  // INIT may have left the current error manager pointing at a local of the test body, which is
  // gone by now; the reset drops that pointer.
  void TearDown() override { frame::reset_for_tests(); }
};

TEST_F(LifecycleTest, NullManagersKeepTheModulesOwn) {
  db::testing::TestDatabase tdb;
  kovi::INIT(nullptr, nullptr);
  EXPECT_EQ(frame::current_error_manager(), &frame::module_error_manager());
  EXPECT_EQ(frame::current_settings_manager(), &frame::module_settings_manager());
  EXPECT_NE(frame::module_settings_manager().file().find("KOVI.INI"), std::string::npos);
  EXPECT_EQ(tdb.session().error_manager(), &frame::module_error_manager());
  EXPECT_EQ(entries(":INIT"), kOrder);
  for (const auto& c : siblings::calls()) {
    EXPECT_EQ(c.error_manager, nullptr) << c.entry;
    EXPECT_EQ(c.settings_manager, nullptr) << c.entry;
  }
}

TEST_F(LifecycleTest, TheHostsErrorManagerIsAdoptedAndPassedOnAsGiven) {
  db::testing::TestDatabase tdb;
  runtime::DefaultErrorManager host_errors;
  kovi::INIT(&host_errors, nullptr);
  EXPECT_EQ(frame::current_error_manager(), &host_errors);
  EXPECT_EQ(frame::current_settings_manager(), &frame::module_settings_manager());
  EXPECT_EQ(tdb.session().error_manager(), &host_errors);
  for (const auto& c : siblings::calls()) {
    EXPECT_EQ(c.error_manager, &host_errors) << c.entry;
    EXPECT_EQ(c.settings_manager, nullptr) << c.entry;
  }
  // Only the calling thread's file managers are bound.
  void* other = &host_errors;
  // The variable starts out non-null, so a null after the join was really read from the new
  // thread's session.
  std::thread t([&] {
    db::Session s(tdb.connection());
    other = s.error_manager();
  });
  t.join();
  EXPECT_EQ(other, nullptr);
}

TEST_F(LifecycleTest, ASecondInitChangesNothing) {
  runtime::DefaultErrorManager first, second;
  runtime::IniSettings settings("/tmp/kovi_lifecycle_test.ini");
  kovi::INIT(&first, nullptr);
  // Returns at the initialized flag before looking at its arguments, so the settings manager is
  // not adopted even though the first call gave none.
  kovi::INIT(&second, &settings);
  EXPECT_EQ(frame::current_error_manager(), &first);
  EXPECT_EQ(frame::current_settings_manager(), &frame::module_settings_manager());
  EXPECT_EQ(entries(":INIT").size(), kOrder.size());
}

TEST_F(LifecycleTest, KillRunsOnceInTheSameOrderEvenWithoutInit) {
  kovi::KILL();
  kovi::KILL();
  // Equality with the plain list also shows that the second KILL called no library; otherwise the
  // names would appear twice.
  EXPECT_EQ(entries(":KILL"), kOrder);
  EXPECT_TRUE(entries(":INIT").empty());
  EXPECT_TRUE(frame::killed());
  EXPECT_FALSE(frame::initialized());
  // An INIT after KILL still runs once: the two flags are independent.
  kovi::INIT(nullptr, nullptr);
  EXPECT_EQ(entries(":INIT"), kOrder);
}

}  // namespace
