// The payroll library's select browses as a caller uses them: primed buffer and request 4 in,
// response 1 with the chosen row in the thread's record buffer out, anything else 2.
#include "suite/payroll/nom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/payroll.h"
#include "data/tables.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

// Carries the result from the browse's thread to the test. row is a plain field, so read it only
// after the thread has finished.
template <class R>
struct Outcome {
  // Starts at -1, which is neither answer, so a call that never returned cannot pass for a choice
  // or a cancel.
  std::atomic<int> response{-1};
  R row;  // the calling thread's buffer after the call
};

// Calls a select browse the way a window of the module does: on the caller's thread, with the
// table's buffer primed and GlobalRequest 4.
template <class R>
int call(void (*browse)(), std::function<void(R&)> prime, std::shared_ptr<Outcome<R>> out) {
  // Captures by value: the thread holds its own share of out, which stays alive even if the test
  // returns early.
  return runtime::start([=] {
    auto& f = db::access<R>();
    f.clear();
    prime(f.buffer());
    // Set inside the new thread, after priming and just before the browse that reads it.
    runtime::GlobalRequest() = runtime::kSelectRecord;
    browse();
    out->response = runtime::GlobalResponse();
    out->row = f.buffer();
  });
}

// Returns void because ASSERT_EQ needs it; a failed insert ends only this helper, and the calling
// code goes on.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// c counts from 0 while rows count from 1. at() throws if the row has no such cell.
std::vector<std::string> column(const ui::ScriptedWindow& w, int c) {
  std::vector<std::string> out;
  for (std::size_t r = 1; r <= w.rows("?Browse:1").size(); ++r)
    out.push_back(w.row_texts("?Browse:1", static_cast<int>(r)).at(c));
  return out;
}
std::vector<std::string> highlighted(const ui::ScriptedWindow& w) {
  const int s = w.selection("?Browse:1");
  // Nothing selected gives an empty vector, so callers check for that or use at() before reading a
  // cell.
  if (s < 1) return {};
  return w.row_texts("?Browse:1", s);
}

// A batch description as long as its field holds.
const std::string kLongBatch = "Horas extras de la segunda quincena de abril 2026, sede nort";

// Each test gets its own database with two payrolls, seven periods and four batches. The tests
// count on these numbers, so a new row here changes the lists they expect.
class PayrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    runtime::set_database(tdb.connection());
    put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    put(data::NOM{"QUI", "OPE", "Quincenal operativa"});
    // Months 4 to 7 give four MEN periods; the "0" put before the month works because each has one
    // digit.
    for (int month = 4; month <= 7; ++month) {
      data::CPR p;
      p.TIPO_NOM = "MEN";
      p.CLASE_NOM = "ADM";
      p.ANO = "2026";
      p.MES = "0" + std::to_string(month);
      p.PERIODO = "01";
      p.F_INI = core::date_mdy(month, 1, 2026);
      // For April 2026 the range ends on the 30th, for May on the 31st.
      p.F_FIN = core::date_mdy(month, core::days_in_month(2026, month), 2026);
      p.DESCRIPCION = "Mes " + std::to_string(month);
      put(p);
    }
    for (int half = 1; half <= 2; ++half) {
      data::CPR p;
      p.TIPO_NOM = "QUI";
      p.CLASE_NOM = "OPE";
      p.ANO = "2026";
      p.MES = "05";
      p.PERIODO = "0" + std::to_string(half);
      p.DESCRIPCION = "Quincena " + std::to_string(half);
      put(p);
    }
    // A type holding a quote, to check that the filter treats it as data.
    data::CPR quoted;
    quoted.TIPO_NOM = "O'K";
    quoted.CLASE_NOM = "UNO";
    quoted.ANO = "2026";
    put(quoted);
    for (const char* e : {"01", "02", "03"}) put(data::ENV{e, std::string("Envio ") + e});
    // The description is 60 characters long, the same width as the column's @s60 picture.
    put(data::ENV{"04", kLongBatch});
  }
  // Waits for browse threads still running, as they use the database that is destroyed after this.
  void TearDown() override { runtime::wait_all_finished(20s); }
  static void finished(int thread) { ASSERT_TRUE(runtime::wait_finished(thread, 20s)); }
  db::testing::TestDatabase tdb;
};

TEST_F(PayrollTest, PeriodsOfThePrimedPayrollOnly) {
  // The blank case lists all seven periods in key order, with O'K between MEN and QUI.
  const struct {
    const char *tipo, *clase;
    std::vector<std::string> payrolls;  // type column of the rows listed
  } cases[] = {
      {"MEN", "ADM", {"MEN", "MEN", "MEN", "MEN"}},
      {"QUI", "OPE", {"QUI", "QUI"}},
      {"", "", {"MEN", "MEN", "MEN", "MEN", "O'K", "QUI", "QUI"}},
      {"O'K", "", {"O'K"}},  // a value with a quote is a value, not SQL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tipo);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Outcome<data::CPR>>();
    const std::string tipo = c.tipo, clase = c.clase;
    // prime refers to tipo and clase by reference; it has run by the time the window is up, while
    // both are still in scope.
    const int n = call<data::CPR>(nom::SLCCPR, [&](data::CPR& p) { p.TIPO_NOM = tipo; p.CLASE_NOM = clase; }, out);
    auto w = user.wait(nom::kPeriodsTitle);
    EXPECT_EQ(column(w, 0), c.payrolls);
    w.press("?Close");
    user.wait_closed(w);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCancelled);
    // The rows read on the way do not stay in the caller's buffer.
    EXPECT_EQ(out->row.TIPO_NOM, c.tipo);
    // MES was not primed, so a month left over from a listed row would show here.
    EXPECT_EQ(out->row.MES, "");
  }
}

TEST_F(PayrollTest, ChosenPeriodIsLeftInTheBuffer) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Outcome<data::CPR>>();
  const int n = call<data::CPR>(nom::SLCCPR, [](data::CPR& p) {
    p.TIPO_NOM = "MEN";
    p.CLASE_NOM = "ADM";
    p.ANO = "2026";
    p.MES = "05";
    p.PERIODO = "01";
  }, out);
  auto w = user.wait(nom::kPeriodsTitle);
  EXPECT_FALSE(w.hidden("?Select"));
  // Opened on the primed period.
  ASSERT_FALSE(highlighted(w).empty());
  // Cell 3 is the month, after type, class and year.
  EXPECT_EQ(highlighted(w)[3], "05");
  // "Mes 6" is the description SetUp gave the June period, one row below the primed one.
  w.choose("?Browse:1", "Mes 6");
  w.press("?Select");
  user.wait_closed(w);
  finished(n);
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  // The dates were never primed, so they prove that the whole row came back and not just its key.
  EXPECT_EQ(out->row.MES, "06");
  EXPECT_EQ(out->row.F_INI, core::date_mdy(6, 1, 2026));
  EXPECT_EQ(out->row.F_FIN, core::date_mdy(6, 30, 2026));
}

TEST_F(PayrollTest, PayrollsAndBatchesFollowTheSameContract) {
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Outcome<data::NOM>>();
    // Only the type is primed, yet the list opens on the QUI row and still shows MEN, as there is
    // no filter.
    const int n = call<data::NOM>(nom::SLCNOM, [](data::NOM& r) { r.TIPO_NOM = "QUI"; }, out);
    auto w = user.wait(nom::kPayrollsTitle);
    EXPECT_EQ(column(w, 0), (std::vector<std::string>{"MEN", "QUI"}));
    EXPECT_EQ(highlighted(w).at(0), "QUI");
    w.press("?Select");
    user.wait_closed(w);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_EQ(out->row.CLASE_NOM, "OPE");
    EXPECT_EQ(out->row.DESCRIPCION, "Quincenal operativa");
  }
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Outcome<data::ENV>>();
    const int n = call<data::ENV>(nom::BRWENV, [](data::ENV& r) { r.ENVIO = "03"; }, out);
    auto w = user.wait(nom::kBatchesTitle);
    EXPECT_EQ(highlighted(w).at(0), "03");
    w.choose("?Browse:1", "04");
    EXPECT_EQ(highlighted(w).at(1), kLongBatch) << "the whole description shows";
    w.press("?Select");
    user.wait_closed(w);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_EQ(out->row.ENVIO, "04");
    EXPECT_EQ(out->row.DESCRIPCION, kLongBatch);
  }
  {
    // Closing answers cancelled and leaves the buffer as the caller primed it.
    ui::ScriptedDriver user;
    auto out = std::make_shared<Outcome<data::ENV>>();
    const int n = call<data::ENV>(nom::BRWENV, [](data::ENV& r) { r.ENVIO = "02"; }, out);
    auto w = user.wait(nom::kBatchesTitle);
    // Moves the highlight to 04 without choosing it; after Close the buffer must hold the primed
    // 02 again.
    w.choose("?Browse:1", "04");
    w.press("?Close");
    user.wait_closed(w);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCancelled);
    EXPECT_EQ(out->row.ENVIO, "02");
  }
}

}  // namespace
