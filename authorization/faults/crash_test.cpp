// A clerk's process killed anywhere in an import, a generation or a reversal: whatever it had
// stored, the novelties and the master rows still agree, no control number comes out twice, the
// database opens cleanly and the next process finishes the work.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "authorization/faults/fixture.h"
#include "authorization/generation/testing.h"
#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/short_line.h"
#include "authorization/interchange/testing.h"
#include "data/master.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/textfile/textfile.h"

namespace {

using core::date_mdy;

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(faults::seed(tdb.session())); }

  // An interchange file of the given novelties, as another office's export writes it.
  std::string write_file(int round, const std::vector<data::NAX>& rows) {
    const std::string p = files.path("round" + std::to_string(round) + ".txt");
    textfile::LineFile f;
    EXPECT_TRUE(f.open(p, textfile::LineFile::Mode::Create));
    for (const data::NAX& n : rows) {
      std::string line;
      EXPECT_TRUE(interchange::write_nax_line(n, line));
      EXPECT_TRUE(f.write_line(line));
    }
    EXPECT_TRUE(f.close());
    return p;
  }

  struct Run {
    std::vector<std::string> lines;  // every line the worker wrote before it ended
    bool finished_by_itself = false;
    int exit_code = -1;
    std::string errors;
  };

  // Starts the worker on the file and kills it once `outcomes` lines followed "ready" or `delay`
  // passed after it, whichever comes first (a negative count: never; it runs to its end).
  // `cycles` may also be "clearing": the short-line import that first clears the pending novelties.
  Run run_worker(const std::string& file, int cycles, int outcomes, std::chrono::milliseconds delay) {
    return run_worker(file, QString::number(cycles), outcomes, delay);
  }
  Run run_worker(const std::string& file, const QString& cycles, int outcomes, std::chrono::milliseconds delay) {
    Run r;
    QProcess p;
    p.start(KOVI_TEST_WORKER, {QString::fromStdString(generation::testing::connection_text(tdb)),
                               QString::fromStdString(file), QString::fromStdString(files.path("KOVIRRU.TXT")),
                               cycles});
    EXPECT_TRUE(p.waitForStarted(20000));
    auto read_lines = [&] {
      while (p.canReadLine()) r.lines.push_back(QString::fromUtf8(p.readLine()).trimmed().toStdString());
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((r.lines.empty() || r.lines.front() != "ready") && std::chrono::steady_clock::now() < limit &&
           p.state() != QProcess::NotRunning) {
      p.waitForReadyRead(100);
      read_lines();
    }
    const auto kill_at = std::chrono::steady_clock::now() + delay;
    while (p.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < limit) {
      if (outcomes >= 0 && (static_cast<int>(r.lines.size()) - 1 >= outcomes || std::chrono::steady_clock::now() >= kill_at))
        break;
      p.waitForReadyRead(1);
      read_lines();
    }
    if (p.state() != QProcess::NotRunning) {
      p.kill();  // SIGKILL: no handler, no flush, no rollback of its own
      EXPECT_TRUE(p.waitForFinished(20000));
      EXPECT_TRUE(server_session_ended()) << "the killed worker's session still holds locks on the test's tables";
    } else {
      r.finished_by_itself = true;
    }
    read_lines();
    if (p.bytesAvailable() > 0) r.lines.push_back(QString::fromUtf8(p.readAll()).trimmed().toStdString());
    if (r.finished_by_itself) r.exit_code = p.exitCode();
    r.errors = p.readAllStandardError().toStdString();
    return r;
  }

  // On PostgreSQL the killed worker's session lives on in the server until the server sees the
  // connection gone, and a commit it had sent goes on to its end: what the worker left is looked
  // at once its transaction has ended, when no other session holds a lock on a table of the
  // test's own schema. On SQLite the process was the whole session: its end is the file's state.
  bool server_session_ended() {
    if (!tdb.postgres()) return true;
    const std::string held =
        "SELECT COUNT(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation JOIN pg_namespace n "
        "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND l.pid <> pg_backend_pid()";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      if (faults::column(tdb.session(), held) == std::vector<std::string>{"0"}) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limit);
    return false;
  }

  // The worker's own view: every control number it reported, each once in its type's sequence
  // over all processes (a reversed novelty is generated again under a new number).
  void take_numbers(const Run& r, const std::string& what) {
    for (const std::string& l : r.lines) {
      if (l.rfind("G ", 0) != 0) continue;
      const std::string novelty = l.substr(2, l.rfind(' ') - 2), number = l.substr(l.rfind(' ') + 1);
      EXPECT_EQ(number.size(), 12u) << what << ": " << l;
      const std::string type = written.count(novelty) ? written[novelty].TIPO.str() : "?";
      EXPECT_TRUE(drawn.insert(type + number).second)
          << what << ": control number " << number << " of type " << type << " given twice";
      ++generated;
    }
  }

  // What must hold after any kill.
  void expect_sound(const std::string& what) {
    EXPECT_EQ(faults::disagreements(tdb.session()), std::vector<std::string>{}) << what;
    // Every novelty stored is one of the lines written, whole.
    auto& nax = db::access<data::NAX>();
    ASSERT_EQ(nax.sql("SELECT * FROM NAX"), 0);
    while (nax.next() == 0) {
      const data::NAX& got = nax.buffer();
      auto it = written.find(got.NUMERO.str());
      if (it == written.end()) {
        ADD_FAILURE() << what << ": a novelty no file holds: " << got.NUMERO.str();
        continue;
      }
      EXPECT_EQ(got.EMPLEADO.str(), it->second.EMPLEADO.str()) << what;
      EXPECT_EQ(got.TIPO.str(), it->second.TIPO.str()) << what;
      EXPECT_EQ(got.F1, it->second.F1) << what << " " << got.NUMERO.str();
      EXPECT_EQ(got.COD_ENF.str(), it->second.COD_ENF.str()) << what << " " << got.NUMERO.str();
    }
    if (!tdb.postgres()) {
      // A connection of its own, opened after the kill, finds the file whole.
      db::Session fresh(tdb.connection());
      QSqlQuery q(fresh.qdb());
      ASSERT_TRUE(q.exec("PRAGMA integrity_check")) << what;
      ASSERT_TRUE(q.next()) << what;
      EXPECT_EQ(q.value(0).toString().toStdString(), "ok") << what;
    }
  }

  db::testing::TestDatabase tdb;
  interchange::testing::MessageFolder files;
  std::map<std::string, data::NAX> written;  // every novelty of every file, by number
  std::set<std::string> drawn;
  int generated = 0;
};

TEST_F(CrashTest, AKillAnywhereLeavesNoveltiesAndMasterRowsAgreeing) {
  const unsigned seed = std::getenv("KOVI_CRASH_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("KOVI_CRASH_SEED")))
                                                       : std::random_device{}();
  SCOPED_TRACE("KOVI_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int day = date_mdy(1, 1, 2026);
  auto novelties = [&](int round, int count) {
    std::vector<data::NAX> rows;
    for (int i = 0; i < count; ++i) {
      const char type = i % 2 == 0 ? 'A' : 'I';
      data::NAX n = faults::approved(type, "R" + std::to_string(round) + "-" + std::to_string(i), day++,
                                     i % 4 < 2 ? "1001" : "1002");
      written[n.NUMERO.str()] = n;
      rows.push_back(n);
    }
    return rows;
  };
  int round = 0, killed = 0, killed_in_import = 0;
  for (; round < 40 && (round < 10 || std::chrono::steady_clock::now() < budget); ++round) {
    const std::string what = "round " + std::to_string(round);
    const std::string file = write_file(round, novelties(round, 6));
    // Half the rounds end after a number of outcomes, half after a short while (inside the import,
    // between the statements of one novelty's transaction, inside a reversal).
    const bool by_count = rng() % 2 == 0;
    const int outcomes = by_count ? static_cast<int>(rng() % 14) : 1000;
    const auto delay = std::chrono::milliseconds(by_count ? 60000 : rng() % 40);
    const Run r = run_worker(file, 50, outcomes, delay);
    if (r.finished_by_itself) {
      EXPECT_EQ(r.exit_code, 0) << what << ": " << r.errors;
    } else {
      ++killed;
      if (r.lines.size() <= 1) ++killed_in_import;
    }
    ASSERT_FALSE(r.lines.empty()) << what << ": " << r.errors;
    take_numbers(r, what);
    ASSERT_NO_FATAL_FAILURE(expect_sound(what));
  }
  EXPECT_GT(killed, round / 2);
  EXPECT_GT(generated, 0) << "no generation was reached before a kill";

  // An uninterrupted process afterwards: it imports, generates everything approved and, in its
  // second cycle, reverses the sick leaves; the kills left nothing locked or half done behind.
  const std::string last = write_file(round, novelties(round, 4));
  const Run r = run_worker(last, 2, -1, std::chrono::milliseconds(0));
  ASSERT_TRUE(r.finished_by_itself);
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "done");
  EXPECT_EQ(r.lines[1], "I 4");
  take_numbers(r, "last run");
  expect_sound("last run");
  EXPECT_EQ(faults::column(tdb.session(), "SELECT NUMERO FROM NAX WHERE TIPO = 'A' AND NROCTROL = ''"),
            std::vector<std::string>{});
  EXPECT_EQ(faults::column(tdb.session(), "SELECT NUMERO FROM NAX WHERE TIPO = 'I' AND NROCTROL <> ''"),
            std::vector<std::string>{});
  RecordProperty("rounds", round);
  RecordProperty("killed_in_import", killed_in_import);
}

// A clerk's process killed anywhere in a short-line import that clears the pending novelties first:
// the table is either as it was (every earlier pending novelty, none of the file) or as the whole
// import leaves it (the file's novelties instead of the pending ones); the generated novelties and
// their absence rows are never touched.
TEST_F(CrashTest, AKillDuringAClearingImportLeavesTheTableAsItWasOrWhole) {
  constexpr int kGenerated = 60, kPending = 600, kLines = 600;
  auto count = [&](const std::string& where) {
    const auto v = faults::column(tdb.session(), "SELECT COUNT(*) FROM NAX WHERE " + where);
    return v.size() == 1 ? std::atoi(v[0].c_str()) : -1;
  };
  {
    db::Session& s = tdb.session();
    ASSERT_TRUE(s.begin());
    for (int i = 0; i < kGenerated; ++i) {
      data::NAX n = faults::approved('A', "GEN-" + std::to_string(i), date_mdy(1, 1, 2025) + i);
      n.NROCTROL = "X" + std::to_string(100000000000 + i).substr(1);
      n.F_CTROL = date_mdy(2, 1, 2025);
      faults::put(n);
      faults::put(data::APE{n.NROCTROL.str(), n.EMPLEADO.str(), "02", n.F1});
    }
    ASSERT_TRUE(s.commit());
  }
  auto seed_pending = [&] {
    db::Session& s = tdb.session();
    ASSERT_TRUE(s.exec("DELETE FROM NAX WHERE NROCTROL = ''"));
    ASSERT_TRUE(s.begin());
    for (int i = 0; i < kPending; ++i)
      faults::put(faults::approved('A', "OLD-" + std::to_string(i), date_mdy(6, 1, 2025) + i, i % 2 ? "1002" : "1001"));
    ASSERT_TRUE(s.commit());
  };
  std::string lines;
  for (int i = 0; i < kLines; ++i) {
    std::string l(interchange::kShortLineWidth, ' ');
    const std::string emp = i % 2 ? "1002" : "1001", number = "NEW-" + std::to_string(i);
    const std::string day = std::to_string(20260101 + (i % 28) + 100 * ((i / 28) % 12));
    l.replace(0, emp.size(), emp);
    l.replace(12, 1, "A");
    l.replace(13, 2, "02");
    l.replace(17, number.size(), number);
    l.replace(29, 8, day);
    lines += l + "\r\n";
  }
  const std::string file = files.path("reloj.txt");
  interchange::testing::write_file(file, lines);

  auto expect_whole_or_untouched = [&](const std::string& what) {
    const int fresh = count("NUMERO LIKE 'NEW-%'"), old = count("NUMERO LIKE 'OLD-%'");
    EXPECT_TRUE((fresh == 0 && old == kPending) || (fresh == kLines && old == 0))
        << what << ": " << fresh << " of the file's novelties and " << old << " earlier ones";
    EXPECT_EQ(count("NROCTROL <> ''"), kGenerated) << what << ": a generated novelty was cleared";
    EXPECT_EQ(faults::column(tdb.session(), "SELECT N_AUSENCIA FROM APE WHERE NOT EXISTS (SELECT 1 FROM NAX "
                                            "WHERE NAX.TIPO = 'A' AND NAX.NROCTROL = APE.N_AUSENCIA)"),
              std::vector<std::string>{})
        << what << ": absence rows left without their novelty";
    return fresh == kLines;
  };

  // Uninterrupted, to know how long the import takes here.
  ASSERT_NO_FATAL_FAILURE(seed_pending());
  const auto started = std::chrono::steady_clock::now();
  const Run whole = run_worker(file, "clearing", -1, std::chrono::milliseconds(0));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_TRUE(whole.finished_by_itself);
  ASSERT_EQ(whole.exit_code, 0) << whole.errors;
  EXPECT_TRUE(expect_whole_or_untouched("uninterrupted")) << "the import did not finish";

  int killed = 0;
  for (int round = 0; round < 12; ++round) {
    ASSERT_NO_FATAL_FAILURE(seed_pending());
    const auto delay = std::chrono::milliseconds(took.count() * round / 12);
    const Run r = run_worker(file, "clearing", 1000, delay);
    if (!r.finished_by_itself) ++killed;
    expect_whole_or_untouched("killed after " + std::to_string(delay.count()) + " ms");
  }
  RecordProperty("killed", killed);
}

}  // namespace
