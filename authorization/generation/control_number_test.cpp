/*
 * Checks control numbers from the plain text functions up to concurrent draws on a test database.
 * The fixture creates the tables and sets a known GLO:MODULO, and its helpers seed, read and
 * advance the CNS sequences. Tests that expect a certain year fix the clock; the concurrent ones
 * gather numbers from two threads or two processes and compare how many are distinct with how many
 * were drawn.
 */
#include "authorization/generation/control_number.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "authorization/generation/testing.h"
#include "data/globals.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/lock.h"

namespace {

class ControlNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    glo.MODULO = "KOVI";
  }
  // The global outlives the fixture, so a code such as NOMI left by one test must not reach the
  // next.
  void TearDown() override { glo.MODULO = "KOVI"; }
  // Updates the code's row, or inserts one when the fetch finds none; the insert relies on the key
  // placed in the buffer before that fetch. A failed assertion ends only this helper, not the
  // calling test.
  static void set_consecutive(const char* code, std::int32_t value) {
    auto& f = db::access<data::CNS>();
    f.clear();
    f.buffer().MODULO = code;
    if (f.fetch("CNSLLAVE") == 0) {
      f.buffer().CONSECUTIVO = value;
      ASSERT_EQ(f.update(), 0);
    } else {
      f.buffer().CONSECUTIVO = value;
      ASSERT_EQ(f.insert(), 0);
    }
  }
  // Gives -1 when the fetch fails, which keeps a code with no row yet apart from one stored at 0.
  static std::int32_t consecutive(const char* code) {
    auto& f = db::access<data::CNS>();
    f.clear();
    f.buffer().MODULO = code;
    return f.fetch("CNSLLAVE") == 0 ? f.buffer().CONSECUTIVO : -1;
  }
  // Uses EXPECT because a fatal assertion cannot return from a function that yields a value; after
  // a failed draw the test goes on with an empty string.
  static std::string draw(char type) {
    std::string n;
    EXPECT_TRUE(generation::NextControlNumber(type, n)) << type << ": " << db::last_error().file_error;
    return n;
  }
  db::testing::TestDatabase tdb;
};

TEST(ControlNumberText, YearAndEightDigitsOrNothing) {
  const struct {
    int year;
    std::int64_t consecutive;
    const char* number;
  } cases[] = {
      {2026, 1, "202600000001"},        {2026, 42, "202600000042"}, {2027, 99'999'999, "202799999999"},
      {2026, 100'000'000, ""},          {2026, 0, ""},              {2026, -3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(generation::control_number(c.year, c.consecutive), c.number) << c.year << " " << c.consecutive;
}

TEST(ControlNumberText, ModuleCodeOfEachType) {
  const struct {
    char type;
    const char* code;
  } cases[] = {{'I', "WOXA"}, {'A', "KEFU"}, {'H', "ZIBO"}, {'V', "GUW"}, {'P', "YEQ"},
               {'v', "GUW"},  {'C', ""},     {'S', ""},     {'E', ""},    {'N', ""}};
  for (const auto& c : cases) EXPECT_EQ(generation::module_code_for_type(c.type), c.code) << c.type;
}

TEST_F(ControlNumberTest, FirstDrawOfACodeAndOfANewYear) {
  core::FixedClock clock(core::date_mdy(12, 31, 2026), core::time_hms(23, 59, 0));
  // No row exists yet, so the draw itself has to create it and start at 1.
  EXPECT_EQ(consecutive("WOXA"), -1);
  EXPECT_EQ(draw('I'), "202600000001");
  EXPECT_EQ(consecutive("WOXA"), 1);
  EXPECT_EQ(db::buf<data::CNS>().MODULO, "WOXA");
  EXPECT_EQ(db::buf<data::CNS>().CONSECUTIVO, 1);
  // The year comes from the day of the draw; the consecutive goes on across the year.
  clock.set(core::date_mdy(1, 1, 2027), core::time_hms(0, 0, 1));
  EXPECT_EQ(draw('I'), "202700000002");
  EXPECT_EQ(glo.MODULO, "KOVI");
}

TEST_F(ControlNumberTest, EachTypeDrawsFromItsOwnSequence) {
  core::FixedClock clock(core::date_mdy(3, 5, 2026), core::time_hms(10, 0, 0));
  set_consecutive("KOVI", 41);
  set_consecutive("YEQ", 9);
  // The order matters, since each draw builds on the ones before. C takes KOVI from 41 to 42 and
  // the later S takes it to 43, while S under OTRO starts a new sequence at 1. H under OTRO still
  // gives 2, because its own code overrides the global.
  const struct {
    char type;
    const char* modulo;  // GLO:MODULO at the call
    const char* number;
  } draws[] = {
      {'V', "KOVI", "202600000001"}, {'P', "KOVI", "202600000010"}, {'V', "KOVI", "202600000002"},
      {'I', "KOVI", "202600000001"}, {'A', "KOVI", "202600000001"}, {'H', "KOVI", "202600000001"},
      {'C', "KOVI", "202600000042"}, {'S', "OTRO", "202600000001"}, {'S', "KOVI", "202600000043"},
      {'H', "OTRO", "202600000002"},
  };
  for (const auto& d : draws) {
    glo.MODULO = d.modulo;
    EXPECT_EQ(draw(d.type), d.number) << d.type << " under " << d.modulo;
    EXPECT_EQ(glo.MODULO, d.modulo) << "GLO:MODULO restored after " << d.type;
  }
  const struct {
    const char* code;
    std::int32_t last;
  } rows[] = {{"GUW", 2}, {"YEQ", 10}, {"WOXA", 1}, {"KEFU", 1}, {"ZIBO", 2}, {"KOVI", 43}, {"OTRO", 1}};
  for (const auto& r : rows) EXPECT_EQ(consecutive(r.code), r.last) << r.code;
}

TEST_F(ControlNumberTest, AFailedDrawGivesNoNumberAndRestoresTheModuleCode) {
  core::FixedClock clock(core::date_mdy(3, 5, 2026), core::time_hms(10, 0, 0));
  // One below the limit: the first draw reaches 99,999,999, which still fits, and the second goes
  // past it.
  set_consecutive("GUW", 99'999'998);
  EXPECT_EQ(draw('V'), "202699999999");
  // The next consecutive no longer fits eight digits: no number rather than one that repeats.
  std::string n = "stale";
  EXPECT_FALSE(generation::NextControlNumber('V', n));
  EXPECT_EQ(n, "");
  EXPECT_EQ(glo.MODULO, "KOVI");
  // The consecutives table is gone: the draw fails, the module code comes back all the same.
  ASSERT_TRUE(tdb.session().exec("DROP TABLE CNS"));
  // A value other than the fixture's shows that the caller's own code is put back, not a fixed
  // one.
  glo.MODULO = "NOMI";
  EXPECT_FALSE(generation::NextControlNumber('A', n));
  EXPECT_EQ(n, "");
  EXPECT_NE(db::last_error().code, 0);
  EXPECT_EQ(glo.MODULO, "NOMI");
}

TEST_F(ControlNumberTest, TwoThreadsDrawingInTransactionsNeverShareANumber) {
  core::FixedClock clock(core::date_mdy(3, 5, 2026), core::time_hms(10, 0, 0));
  const int per_thread = 40;
  std::vector<std::string> got[2];
  std::string failure[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      // Each thread opens its own session and makes it current, so the two transactions run on
      // separate connections.
      db::Session s(tdb.connection());
      db::Session::Use use(s);
      for (int i = 0; i < per_thread; ++i) {
        if (!s.begin()) {
          failure[t] = "begin: " + s.error().file_error;
          return;
        }
        std::string n;
        bool ok;
        {
          runtime::ModuleLock lock;  // as a procedure thread runs
          ok = generation::NextControlNumber('H', n);
        }
        // The transaction stays open outside the lock: the other thread draws meanwhile.
        std::this_thread::yield();
        if (!ok || !s.commit()) {
          failure[t] = "draw or commit: " + s.error().file_error;
          s.rollback();
          return;
        }
        // Recorded only after the commit, so a number from a transaction that was rolled back is
        // never counted.
        got[t].push_back(n);
      }
    });
  // Both threads must have ended before their results and failure texts are read here without a
  // lock.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failure[0], "");
  EXPECT_EQ(failure[1], "");
  std::set<std::string> all(got[0].begin(), got[0].end());
  all.insert(got[1].begin(), got[1].end());
  EXPECT_EQ(all.size(), 2u * per_thread);
  // With 80 distinct numbers, a lowest of 1 and a highest of 80 leave no room for a gap.
  EXPECT_EQ(*all.begin(), "202600000001");
  EXPECT_EQ(*all.rbegin(), "202600000080");
  EXPECT_EQ(consecutive("ZIBO"), 2 * per_thread);
}

TEST_F(ControlNumberTest, TwoProcessesNeverShareANumber) {
  set_consecutive("YEQ", 500);
  const int per_process = 100;
  for (const char* mode : {"plain", "tx"}) {
    QProcess a, b;
    const QStringList args{QString::fromStdString(generation::testing::connection_text(tdb)), "P", QString::number(per_process), mode};
    // Both processes are started before either is waited for, so their draws can overlap.
    a.start(KOVI_TEST_DRAWER, args);
    b.start(KOVI_TEST_DRAWER, args);
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    std::set<std::string> all;
    std::size_t n = 0;
    for (QProcess* p : {&a, &b})
      for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        all.insert(line.toStdString().substr(4));  // the consecutive, whatever the year
        ++n;
      }
    // Lines and distinct values are checked separately: a missing line lowers the first count, a
    // repeated number only the second.
    EXPECT_EQ(n, 2u * per_process) << mode;
    EXPECT_EQ(all.size(), n) << mode;
  }
  // Two modes with two processes of 100 draws each advance the sequence by 400, from 500 to 900.
  EXPECT_EQ(consecutive("YEQ"), 500 + 4 * per_process);
}

}  // namespace
