// The vacation queries between two dates as the query window calls them: which periods and history
// rows each browse lists for a range, with the range taken from GLO:F_I and GLO:F_F.
#include "suite/vacation/queries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/tables.h"
#include "data/vacation.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;

template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

std::int32_t d(int day, int month) { return date_mdy(month, day, 2026); }

std::multiset<std::string> repeated(const std::string& s, std::size_t n) {
  std::multiset<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.insert(s);
  return out;
}

class VacationQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    runtime::set_database(tdb.connection());
    glo.FORMATFECHA = "@D12";
    for (const char* e : {"1001", "1002", "1003", "1004", "1005"}) {
      data::EMP emp;
      emp.EMPLEADO = e;
      emp.APELLIDO = std::string("APELLIDO ") + e;
      emp.NOMBRE = "NOMBRE";
      put(emp);
    }
    // employee, programmed exit and return, real exit and return
    period("1001", d(10, 3), d(25, 3), 0, 0);          // to leave in March
    period("1002", d(10, 3), d(25, 3), d(10, 3), 0);   // left in March, still out
    period("1003", d(20, 3), d(5, 4), d(2, 3), d(17, 3));  // left early, back on 17 March
    period("1004", d(1, 2), d(16, 2), d(1, 2), d(16, 2));  // February, back before March
    period("1005", 0, 0, 0, 0);                        // nothing programmed
    // History: 25 rows of one period, two of them beginning on the same day.
    for (int i = 0; i < 24; ++i) history("1001", d(1, 3) + i, 1);
    history("1001", d(1, 3), 2);
    history("1002", d(1, 4), 1);  // April
  }
  void TearDown() override {
    runtime::wait_all_finished(20s);
    glo.F_I = 0;
    glo.F_F = 0;
  }
  void period(const char* emp, std::int32_t sal_p, std::int32_t reg_p, std::int32_t sal_r, std::int32_t reg_r) {
    data::VAC v;
    v.CNSVAC = ++cns_;
    v.EMPLEADO = emp;
    v.ANO = 2025;
    v.CNS = 1;
    v.F_SAL_P = sal_p;
    v.F_REG_P = reg_p;
    v.F_SAL_R = sal_r;
    v.F_REG_R = reg_r;
    v.DIAS_P = 15;
    put(v);
  }
  static void history(const char* emp, std::int32_t from, double days) {
    data::HVA h;
    h.EMPLEADO = emp;
    h.ANO = 2025;
    h.CNS = 1;
    h.F_DESDE = from;
    h.F_HASTA = from + 1;
    h.TIPO_VAC = "DIAS";
    h.DIAS = days;
    put(h);
  }
  // The employees the browse lists over the range, one entry per row.
  std::multiset<std::string> listed(const std::function<void()>& browse, guw::VacationQuery q, std::int32_t from,
                                    std::int32_t to) {
    glo.F_I = from;
    glo.F_F = to;
    ui::ScriptedDriver user(20s);
    const int t = runtime::start(browse);
    auto w = user.wait(guw::query_title(q));
    std::multiset<std::string> out;
    for (const auto& r : w.rows("?Browse:1")) out.insert(r.cells.at(0).value);
    w.press("?Close");
    user.wait_closed(w);
    EXPECT_TRUE(runtime::wait_finished(t, 20s));
    return out;
  }
  db::testing::TestDatabase tdb;
  int cns_ = 0;
};

TEST_F(VacationQueriesTest, EachBrowseListsWhatFallsInTheRange) {
  using Q = guw::VacationQuery;
  using S = std::multiset<std::string>;
  struct Case {
    const char* what;
    void (*browse)();
    Q q;
    std::int32_t from, to;
    S rows;
  };
  const Case cases[] = {
      {"to leave in March: not yet left", guw::SLCVACASL, Q::ToLeave, d(1, 3), d(31, 3), S{"1001"}},
      {"to leave on the first day", guw::SLCVACASL, Q::ToLeave, d(10, 3), d(10, 3), S{"1001"}},
      {"to leave, the day after", guw::SLCVACASL, Q::ToLeave, d(11, 3), d(31, 3), S{}},
      {"left in March", guw::SLCVACSL, Q::Left, d(1, 3), d(31, 3), S{"1002", "1003"}},
      {"left in February", guw::SLCVACSL, Q::Left, d(1, 2), d(28, 2), S{"1004"}},
      {"left: inverted range", guw::SLCVACSL, Q::Left, d(31, 3), d(1, 3), S{}},
      {"out on 20 March", guw::SLCENVAC, Q::OnVacation, d(20, 3), d(20, 3), S{"1002"}},
      {"out some day of March", guw::SLCENVAC, Q::OnVacation, d(1, 3), d(31, 3), S{"1002", "1003"}},
      {"out on vacation: inverted range", guw::SLCENVAC, Q::OnVacation, d(20, 3), d(5, 3), S{}},
      {"left early in March", guw::SLCVACADEL, Q::Advanced, d(1, 3), d(31, 3), S{"1003"}},
      {"left early: not in February", guw::SLCVACADEL, Q::Advanced, d(1, 2), d(28, 2), S{}},
      {"history of March, every row though the key repeats", guw::SLCHVA, Q::History, d(1, 3), d(31, 3),
       repeated("1001", 25)},
      {"history of April", guw::SLCHVA, Q::History, d(1, 4), d(30, 4), S{"1002"}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.browse, c.q, c.from, c.to), c.rows) << c.what;
}

TEST_F(VacationQueriesTest, MissingDatesNeverMatch) {
  // The period without any date lies in no range, not even one that reaches back to day 0.
  for (auto q : {guw::VacationQuery::ToLeave, guw::VacationQuery::Left, guw::VacationQuery::OnVacation,
                 guw::VacationQuery::Advanced}) {
    const std::string c = guw::query_condition(q, 0, d(31, 12));
    auto& vac = db::access<data::VAC>();
    ASSERT_EQ(vac.sql("SELECT * FROM VAC WHERE VAC.EMPLEADO = '1005' AND " + c), 0) << c;
    EXPECT_NE(vac.next(), 0) << c;
  }
}

}  // namespace
