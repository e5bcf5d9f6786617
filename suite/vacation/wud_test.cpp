// The vacation library as the registration form and the vacation programme call it: the return
// date over calendar days, and the periods of one employee offered for a choice.
#include "suite/vacation/wud.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/tables.h"
#include "data/vacation.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

// The expected dates are written out as calendar dates, so the month lengths are checked and not
// the same sum repeated: 20 February plus 10 is 1 March in 2028 and 2 March in 2027.
TEST(ReturnDate, CountsCalendarDaysFromTheExit) {
  const struct {
    const char* name;
    int m, d, y, days;
    std::int32_t expect;
  } cases[] = {
      {"15 days from 6 April", 4, 6, 2026, 15, core::date_mdy(4, 21, 2026)},
      {"across the month's end", 4, 20, 2026, 15, core::date_mdy(5, 5, 2026)},
      {"across the year's end", 12, 24, 2026, 10, core::date_mdy(1, 3, 2027)},
      {"February of a leap year", 2, 20, 2028, 10, core::date_mdy(3, 1, 2028)},
      {"February of a common year", 2, 20, 2027, 10, core::date_mdy(3, 2, 2027)},
      {"one day: back the next day", 4, 6, 2026, 1, core::date_mdy(4, 7, 2026)},
      {"no days: the exit itself", 4, 6, 2026, 0, core::date_mdy(4, 6, 2026)},
      {"negative days: the exit itself", 4, 6, 2026, -3, core::date_mdy(4, 6, 2026)},
      {"no exit date", 0, 0, 0, 15, 0},
      {"31 April is no date", 4, 31, 2026, 15, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(OFECHVAC(c.m, c.d, c.y, c.days), c.expect) << c.name;
}

template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  // ASSERT_EQ leaves only this function, so a failed insert marks the test as failed but the
  // caller goes on.
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// Carries the answer from the started procedure back to the test. The row has no lock of its own,
// so the tests read it only after wait_finished has succeeded.
struct Outcome {
  // Starts at -1, which is neither the completed nor the cancelled answer, so a call that never
  // reached its end can't pass for one.
  std::atomic<int> response{-1};
  data::VAC row;
};

class VacationPeriodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    runtime::set_database(tdb.connection());
    int cns = 0;
    // Three employees with two years each give six rows, numbered 1 to 6 in CNSVAC.
    for (const char* emp : {"1001", "O'NEIL", "2002"})
      for (int year : {2025, 2026}) {
        data::VAC v;
        v.CNSVAC = ++cns;
        v.EMPLEADO = emp;
        v.ANO = year;
        v.CNS = 1;
        v.DIAS_P = 15;
        v.F_SAL_P = core::date_mdy(12, 1, year);
        put(v);
      }
  }
  // Procedures still running use the database, so they are waited for before the fixture's members
  // are destroyed.
  void TearDown() override { runtime::wait_all_finished(20s); }
  // The lambda copies its captures, so the code and the shared Outcome outlive a test that returns
  // early on a failed ASSERT.
  int call(const std::string& employee, std::shared_ptr<Outcome> out) {
    return runtime::start([=] {
      db::access<data::EMP>().buffer().EMPLEADO = employee;
      auto& vac = db::access<data::VAC>();
      // Clearing first leaves EMPLEADO blank, which the cancel test later relies on to recognise
      // the caller's row.
      vac.clear();
      vac.buffer().ANO = 1999;  // what the caller held before
      runtime::GlobalRequest() = runtime::kSelectRecord;
      guw::SLCVAC023();
      out->response = runtime::GlobalResponse();
      out->row = vac.buffer();
    });
  }
  db::testing::TestDatabase tdb;
};

TEST_F(VacationPeriodsTest, OnlyTheEmployeesPeriodsAndTheChosenOneLeftInTheBuffer) {
  // The quote in O'NEIL would end the SQL literal early if the filter didn't format the code.
  for (const char* employee : {"1001", "O'NEIL"}) {
    SCOPED_TRACE(employee);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Outcome>();
    const int t = call(employee, out);
    auto w = user.wait(guw::kVacationPeriodsTitle);
    ASSERT_EQ(w.rows("?Browse:1").size(), 2u);  // two years of that employee, not the others'
    EXPECT_EQ(w.row_texts("?Browse:1", 1).at(0), "2025");
    EXPECT_EQ(w.row_texts("?Browse:1", 2).at(0), "2026");
    // Row 2 is 2026 in the year order just checked, so the answer can't be confused with the first
    // row.
    w.pick("?Browse:1", 2);
    w.press("?Select");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_EQ(out->row.EMPLEADO, employee);
    EXPECT_EQ(out->row.ANO, 2026);
  }
}

TEST_F(VacationPeriodsTest, ClosingLeavesTheCallersBuffer) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Outcome>();
  const int t = call("2002", out);
  auto w = user.wait(guw::kVacationPeriodsTitle);
  w.press("?Close");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  // A cancelled call must bring back both marks of the caller's buffer, the year 1999 and the
  // blank employee; a row of 2002 left behind would change them.
  EXPECT_EQ(out->response, runtime::kRequestCancelled);
  EXPECT_EQ(out->row.ANO, 1999);
  EXPECT_EQ(out->row.EMPLEADO, "");
}

}  // namespace
