// The vacation programme's save killed anywhere: the novelties it adds are all stored or none is,
// and the programme saved again afterwards stores them whole.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "authorization/generation/testing.h"
#include "platform/db/command.h"
#include "vacations/testing.h"

namespace {

using vacations::testing::d;

// 40 employees, each with 14.5 days due in 2025 and 10 in 2026: 20 days placed on each are saved
// as two novelties.
class VacationSaveCrashTest : public vacations::testing::VacationDb {
 protected:
  static constexpr int kEmployees = 40;
  void SetUp() override {
    VacationDb::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < kEmployees; ++i) {
      const std::string code = "E" + std::to_string(1000 + i);
      insert(employee(code, d(2, 3, 2015)));
      insert(period(code, 2025, 1, 14.5, 0, d(1, 6, 2025)));
      insert(period(code, 2026, 1, 10, 0, d(1, 3, 2026)));
    }
  }
  long long stored() {
    const db::Result<long long> n = db::integer("test:nax-count", "SELECT COUNT(*) FROM NAX");
    EXPECT_TRUE(n);
    return n ? n.value() : -1;
  }
  struct Run {
    std::vector<std::string> lines;
    bool killed = false;
    std::chrono::microseconds save_took{0};  // from "ready" to the end of an uncut run
  };
  // Starts the save and kills it `delay` after it said "ready" (negative: lets it end).
  Run run(std::chrono::microseconds delay) {
    Run r;
    QProcess p;
    p.start(KOVI_TEST_VACATION_WORKER, {QString::fromStdString(generation::testing::connection_text(tdb)),
                                        QString::fromStdString((folder_ / "WORKERRRU.TXT").string())});
    EXPECT_TRUE(p.waitForStarted(20000));
    auto read = [&] {
      while (p.canReadLine()) r.lines.push_back(QString::fromUtf8(p.readLine()).trimmed().toStdString());
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((r.lines.empty() || r.lines.front().rfind("ready", 0) != 0) && p.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < limit) {
      p.waitForReadyRead(5);
      read();
    }
    const auto ready_at = std::chrono::steady_clock::now();
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      if (p.state() != QProcess::NotRunning) {
        p.kill();  // SIGKILL: no handler, no rollback of its own
        r.killed = true;
      }
    }
    EXPECT_TRUE(p.waitForFinished(60000));
    r.save_took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - ready_at);
    read();
    if (p.bytesAvailable() > 0) r.lines.push_back(QString::fromUtf8(p.readAll()).trimmed().toStdString());
    const std::string errors = p.readAllStandardError().toStdString();
    EXPECT_TRUE(r.killed || p.exitCode() == 0) << errors;
    return r;
  }
};

TEST_F(VacationSaveCrashTest, AKillDuringTheSaveLeavesAllOfItsNoveltiesOrNone) {
  const unsigned seed = std::getenv("KOVI_CRASH_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("KOVI_CRASH_SEED")))
                                                       : std::random_device{}();
  SCOPED_TRACE("KOVI_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  const long long whole = 2 * kEmployees;
  // An uncut save first: it stores every piece, and its length sets the range of the kills.
  const Run first = run(std::chrono::microseconds(-1));
  ASSERT_FALSE(first.lines.empty());
  ASSERT_EQ(first.lines.back(), "saved " + std::to_string(whole));
  ASSERT_EQ(stored(), whole);
  ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
  const int longest = static_cast<int>(first.save_took.count() * 6 / 5);
  int rounds = 0, none = 0, all = 0;
  const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (rounds < 3 || std::chrono::steady_clock::now() < budget) {
    ++rounds;
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest)(rng));
    const Run r = run(delay);
    ASSERT_FALSE(r.lines.empty());
    ASSERT_EQ(r.lines.front(), "ready " + std::to_string(kEmployees)) << "round " << rounds;
    const long long n = stored();
    EXPECT_TRUE(n == 0 || n == whole) << "round " << rounds << ": " << n << " of " << whole << " novelties stored";
    if (!r.killed) {
      EXPECT_EQ(r.lines.back(), "saved " + std::to_string(whole));
      EXPECT_EQ(n, whole);
    }
    (n == 0 ? none : all) += 1;
    ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
    if (rounds > 40) break;
  }
  EXPECT_GT(none, 0) << "no kill came before the commit";
  // After the kills the save runs to its end and stores every piece.
  const Run last = run(std::chrono::microseconds(-1));
  ASSERT_FALSE(last.lines.empty());
  EXPECT_EQ(last.lines.back(), "saved " + std::to_string(whole));
  EXPECT_EQ(stored(), whole);
  RecordProperty("rounds", rounds);
  RecordProperty("none", none);
  RecordProperty("all", all);
}

}  // namespace
