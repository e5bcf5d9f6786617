// A generation run on a database that stops taking writes midway: the disk fills up, the
// connection becomes read-only, the clerk's role loses its write rights. Each novelty that cannot
// be written stays approved and unstamped with nothing of it stored, the clerk is told why, and
// once the database takes writes again the same run generates it under the next number. The two
// imports under the same faults: every line is either stored whole or reported with the database's
// reason, never both and never neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "authorization/faults/fixture.h"
#include "authorization/generation/ogen_nov.h"
#include "authorization/interchange/novelty_writer.h"
#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/short_line.h"
#include "authorization/interchange/testing.h"
#include "authorization/interchange/windows.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_driver.h"

namespace {

using core::date_mdy;
using generation::Outcome;

// Each test gets a freshly seeded database and a recorder that keeps the dialogs the generation
// raises, so a failure's text can be checked. The clerk members stay empty until a case asks for a
// role of its own; then two sessions see the same tables, one that imposes or checks and one whose
// rights can be cut.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(faults::seed(tdb.session()));
    glo.MODULO = "KOVI";
  }
  void TearDown() override {
    // Order matters: the use refers to the session, so it goes first, and the session is closed
    // before its role is dropped. PostgreSQL refuses to drop a role that still holds grants, hence
    // DROP OWNED before DROP ROLE. On SQLite `role` is empty and nothing is dropped.
    clerk_use.reset();
    clerk.reset();
    if (!role.empty()) {
      tdb.session().exec("DROP OWNED BY " + role);
      tdb.session().exec("DROP ROLE " + role);
    }
  }

  // The session the generation runs on: the test's own, or on PostgreSQL one of a role of its own
  // that may read and write the module's tables and nothing else, so that its rights can be taken.
  db::Session& clerk_session(bool own_role) {
    if (!own_role) return tdb.session();
    role = "w_" + tdb.connection().schema;
    db::Session& admin = tdb.session();
    const std::string schema = "\"" + tdb.connection().schema + "\"";
    EXPECT_TRUE(admin.exec("CREATE ROLE " + role + " LOGIN")) << admin.error().file_error;
    EXPECT_TRUE(admin.exec("GRANT USAGE ON SCHEMA " + schema + " TO " + role));
    EXPECT_TRUE(admin.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema + " TO " + role));
    // A copy of the test's own connection with just the user changed, so the clerk works in the
    // same schema and the admin session sees what it commits.
    db::ConnectionSpec as_clerk = tdb.connection();
    as_clerk.user = role;
    clerk = std::make_unique<db::Session>(as_clerk);
    // Held in a member so that it outlasts this call; everything generated until TearDown depends
    // on it.
    clerk_use = std::make_unique<db::Session::Use>(*clerk);
    return *clerk;
  }

  // Looks the novelty up again by its number and returns a copy, which later fetches do not
  // change. A missing row is recorded as a test failure, and the buffer is returned all the same.
  static data::NAX stored(const data::NAX& n) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = n.NUMERO;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << n.NUMERO.str();
    return f.buffer();
  }
  // The last number drawn under `code`, or 0 while the sequence has no row yet, so differences can
  // be taken before the first draw.
  static std::int32_t consecutive(const char* code) {
    auto& f = db::access<data::CNS>();
    f.clear();
    f.buffer().MODULO = code;
    return f.fetch("CNSLLAVE") == 0 ? f.buffer().CONSECUTIVO : 0;
  }
  // One novelty through the whole generation: it has to be handed over before OGEN_NOV runs, and
  // the outcome is read before the next call replaces it.
  Outcome generate(const data::NAX& n) {
    generation::hand_over(n);
    OGEN_NOV();
    return generation::last_outcome();
  }

  db::testing::TestDatabase tdb;
  ui::testing::DialogRecorder dialogs;
  std::string role;
  std::unique_ptr<db::Session> clerk;
  std::unique_ptr<db::Session::Use> clerk_use;
};

using Admin = db::Session;
// One way of stopping writes, and how to undo it. A case runs when its backend is the one under
// test.
struct WriteFault {
  const char* what;
  db::Backend backend;
  bool own_role;  // the generation runs as a role of its own (PostgreSQL)
  std::function<void(Admin& admin, db::Session& clerk, const std::string& role)> impose, lift;
  const char* reason;  // what of the database's message the clerk is shown
  bool every_one;      // every novelty after the fault fails (a full disk fails only those that need room)
};

// For each fault: 120 novelties are stored, the first 4 generated normally, the fault imposed, the
// rest attempted, then the fault lifted and every failed one generated again. Rows and sequences
// are compared before and after the lift.
TEST_F(FullDiskTest, ANoveltyThatCannotBeWrittenStaysUnstampedAndTheClerkIsTold) {
  // A fatal ASSERT in a lambda leaves just that lambda, so the calls that impose and lift a fault
  // are wrapped in ASSERT_NO_FATAL_FAILURE to stop the test too.
  const auto ok = [](db::Session& s, const std::string& sql) {
    ASSERT_TRUE(s.exec(sql)) << sql << ": " << s.error().file_error;
  };
  const std::vector<WriteFault> cases = {
      {"disk full (no page may be added)", db::Backend::Sqlite, false,
       [&](Admin&, db::Session& c, const std::string&) {
         // Capping the file at its present size forbids growth, but a row that fits into space
         // left in existing pages still goes in. That is why this case does not expect every
         // novelty to fail.
         const auto pages = faults::column(c, "PRAGMA page_count");
         ASSERT_EQ(pages.size(), 1u);
         ok(c, "PRAGMA max_page_count = " + pages[0]);
       },
       [&](Admin&, db::Session& c, const std::string&) { ok(c, "PRAGMA max_page_count = 1073741823"); },
       "full", false},
      {"connection made read-only", db::Backend::Sqlite, false,
       [&](Admin&, db::Session& c, const std::string&) { ok(c, "PRAGMA query_only = ON"); },
       [&](Admin&, db::Session& c, const std::string&) { ok(c, "PRAGMA query_only = OFF"); }, "readonly", true},
      {"write rights on the master tables taken away", db::Backend::Postgres, true,
       [&](Admin& a, db::Session&, const std::string& r) { ok(a, "REVOKE INSERT ON APE, INE FROM " + r); },
       [&](Admin& a, db::Session&, const std::string& r) { ok(a, "GRANT INSERT ON APE, INE TO " + r); },
       "permission denied", true},
      {"database made read-only", db::Backend::Postgres, true,
       [&](Admin&, db::Session& c, const std::string&) { ok(c, "SET default_transaction_read_only = on"); },
       [&](Admin&, db::Session& c, const std::string&) { ok(c, "SET default_transaction_read_only = off"); },
       "read-only transaction", true},
      {"disk full (the server cannot extend a file)", db::Backend::Postgres, true,
       [&](Admin& a, db::Session&, const std::string&) {
         // Raises the server's own disk_full condition from a trigger. The triggers sit on the
         // master tables alone, so NAX and CNS stay writable and the checks below show whether a
         // stamp or a draw outlives the refused row. Dropping the function with CASCADE removes
         // both triggers.
         ok(a, "CREATE FUNCTION disk_full() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
               "'could not extend file: No space left on device' USING ERRCODE = 'disk_full'; END $$");
         for (const char* t : {"APE", "INE"})
           ok(a, std::string("CREATE TRIGGER disk_full BEFORE INSERT ON ") + t +
                     " FOR EACH ROW EXECUTE FUNCTION disk_full()");
       },
       [&](Admin& a, db::Session&, const std::string&) { ok(a, "DROP FUNCTION disk_full() CASCADE"); },
       "No space left on device", true},
  };
  int run = 0;
  for (const WriteFault& c : cases) {
    if (c.backend != tdb.connection().backend) continue;
    SCOPED_TRACE(c.what);
    // A run over many novelties; the fault comes after the first few.
    const int count = 120, before = 4;
    std::vector<data::NAX> rows;
    for (int i = 0; i < count; ++i) {
      // Types alternate so both sequences are drawn from. The 1000-day step keeps the days of
      // different cases apart: in run 1, novelty 5 is sick leave F1-5 of employee 1001, on 1
      // January 2020 plus 1005 days.
      rows.push_back(faults::approved(i % 2 == 0 ? 'A' : 'I', "F" + std::to_string(run) + "-" + std::to_string(i),
                                      date_mdy(1, 1, 2020) + run * 1000 + i, i % 3 == 0 ? "1002" : "1001"));
      rows.back().JUZGADO = std::string(20, 'J');  // rows that take room
      rows.back().RESOLUCION = std::string(16, 'R');
      ASSERT_NO_FATAL_FAILURE(faults::put(rows.back()));
    }
    ++run;
    // The role is created by the first case that needs it and its session reused by the later
    // ones, since a second CREATE ROLE of the same name would fail.
    db::Session& s = !c.own_role ? tdb.session() : clerk ? *clerk : clerk_session(true);
    // The two sequences are summed because the novelties are split between them; later checks
    // compare growth from this point, as earlier cases have already drawn numbers.
    const std::int32_t drawn_before = consecutive("KEFU") + consecutive("WOXA");
    std::vector<data::NAX> failed;
    {
      // Spans the failures and the retry, so the recovery is tested within the same batch.
      generation::Batch batch;
      for (int i = 0; i < count; ++i) {
        // Imposed between two novelties, so numbers 0 to 3 show that generation works before the
        // fault.
        if (i == before) { ASSERT_NO_FATAL_FAILURE(c.impose(tdb.session(), s, role)); }
        const Outcome o = generate(rows[i]);
        const auto asked = dialogs.take();
        const data::NAX now = stored(rows[i]);
        if (i < before) { EXPECT_EQ(o, Outcome::Generated) << i; }
        // After the fault this is still allowed where some writes find room, but then the novelty
        // must be stamped and no dialog shown.
        if (o == Outcome::Generated) {
          EXPECT_TRUE(asked.empty()) << i;
          EXPECT_FALSE(now.NROCTROL.blank()) << i;
          continue;
        }
        EXPECT_EQ(o, Outcome::Failed) << i;
        failed.push_back(rows[i]);
        ASSERT_EQ(asked.size(), 1u) << i;
        EXPECT_EQ(asked[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(asked[0].text.rfind("Error al ", 0), 0u) << asked[0].text;
        EXPECT_NE(asked[0].text.find(c.reason), std::string::npos) << asked[0].text;
        EXPECT_TRUE(now.NROCTROL.blank()) << i;
        EXPECT_EQ(now.F_CTROL, 0) << i;
      }
      EXPECT_FALSE(failed.empty()) << "the fault never bit";
      // With 120 novelties and 4 before the fault, 116 must fail.
      if (c.every_one) { EXPECT_EQ(failed.size(), static_cast<std::size_t>(count - before)); }
      // Nothing of a failed novelty is stored, its draw included.
      EXPECT_EQ(faults::disagreements(tdb.session()), std::vector<std::string>{});
      // Growth must equal the successes: with 116 failures the sequences together advance by 4, so
      // a failed attempt gives its number back.
      EXPECT_EQ(consecutive("KEFU") + consecutive("WOXA") - drawn_before,
                count - static_cast<std::int32_t>(failed.size()));

      // The database takes writes again: the same run generates what it could not.
      ASSERT_NO_FATAL_FAILURE(c.lift(tdb.session(), s, role));
      for (const data::NAX& n : failed) {
        EXPECT_EQ(generate(n), Outcome::Generated) << n.NUMERO.str();
        EXPECT_EQ(dialogs.take().size(), 0u) << n.NUMERO.str();
      }
    }
    EXPECT_EQ(faults::disagreements(tdb.session()), std::vector<std::string>{});
    // After the retry the growth is exactly 120, one number for each novelty.
    EXPECT_EQ(consecutive("KEFU") + consecutive("WOXA") - drawn_before, count) << "a number lost or drawn twice";
  }
  EXPECT_GT(run, 0);
}

// ---- Imports ----------------------------------------------------------------------------------

class ImportFaultTest : public interchange::testing::RunTest {
 protected:
  // code("L", 7) gives "L0007". The zero padding makes text order match numeric order, which the
  // trigger's comparison with 'L0450' relies on, and the checks read the index back from the
  // digits.
  static std::string code(const char* prefix, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%s%04d", prefix, i);
    return b;
  }
  // Line i's novelty: an employee and a number of its own.
  static data::NAX novelty(int i) {
    data::NAX n;
    n.EMPLEADO = code("E", i);
    n.TIPO = "A";
    n.CLASE = "02";
    n.NUMERO = code("L", i);
    n.F1 = date_mdy(3, 5, 2024);
    return n;
  }
  // Each field overwrites as many blanks as it has characters, so the line keeps its fixed width.
  // The date is written out and must stay equal to F1 in novelty(), 5 March 2024.
  static std::string short_line(const data::NAX& n) {
    std::string l(interchange::kShortLineWidth, ' ');
    l.replace(0, n.EMPLEADO.str().size(), n.EMPLEADO.str());
    l.replace(12, 1, n.TIPO.str());
    l.replace(13, 2, n.CLASE.str());
    l.replace(17, n.NUMERO.str().size(), n.NUMERO.str());
    l.replace(29, 8, "20240305");
    return l;
  }
};

// Either function may be empty and is tested before it is called: `before` prepares the tables
// from the test's session, `impose` acts on the connection that does the importing.
struct ImportFault {
  const char* what;
  db::Backend backend;
  std::function<void(Admin& admin)> before;  // before the import (none: nothing)
  // On the import's own session: before its first line (at = 0), or when line `at` is read.
  std::function<void(db::Session& own)> impose;
  int at;
  const char* reason;
};

TEST_F(ImportFaultTest, EveryLineIsStoredWholeOrReportedWithTheReason) {
  // Batches of 500 rows, so that the batches after the fault begin once it is there (a server made
  // read-only refuses only the transactions that begin after it).
  interchange::set_import_batch(500);
  struct Restore {
    // Runs on every way out of the test, including an ASSERT that returns early, so the batch size
    // does not carry over to other tests.
    ~Restore() { interchange::set_import_batch(0); }
  } restore;
  const auto ok = [](db::Session& s, const std::string& sql) {
    ASSERT_TRUE(s.exec(sql)) << sql << ": " << s.error().file_error;
  };
  const std::vector<ImportFault> cases = {
      {"disk full", db::Backend::Sqlite, {},
       [&](db::Session& own) {
         const auto pages = faults::column(own, "PRAGMA page_count");
         ASSERT_EQ(pages.size(), 1u);
         // Four spare pages leave a little room before the database counts as full.
         ok(own, "PRAGMA max_page_count = " + std::to_string(std::stoi(pages[0]) + 4));
       },
       0, "full"},
      {"connection made read-only midway", db::Backend::Sqlite, {},
       [&](db::Session& own) { ok(own, "PRAGMA query_only = ON"); }, 620, "readonly"},
      {"database made read-only midway", db::Backend::Postgres, {},
       [&](db::Session& own) { ok(own, "SET default_transaction_read_only = on"); }, 300, "read-only transaction"},
      {"disk full (the server cannot extend a file)", db::Backend::Postgres,
       [&](Admin& a) {
         // Refuses L0450 to L0700, 251 of the 700 lines. The limit falls inside the first batch of
         // 500, so good and bad rows meet in one batch. RETURN NEW lets the other rows through.
         ok(a, "CREATE FUNCTION disk_full() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.NUMERO >= 'L0450' "
               "THEN RAISE EXCEPTION 'could not extend file: No space left on device' USING ERRCODE = 'disk_full'; "
               "END IF; RETURN NEW; END $$");
         ok(a, "CREATE TRIGGER disk_full BEFORE INSERT ON NAX FOR EACH ROW EXECUTE FUNCTION disk_full()");
       },
       {}, 0, "No space left on device"},
  };
  const bool pg = tdb.connection().backend == db::Backend::Postgres;
  const int count = 700;
  std::vector<data::NAX> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(novelty(i));
  int run_count = 0;
  for (const ImportFault& c : cases) {
    if (c.backend != tdb.connection().backend) continue;
    for (const bool short_lines : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (short_lines ? ", short lines" : ", interchange file"));
      ++run_count;
      ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
      // The previous pass leaves its function and trigger behind, and CREATE FUNCTION would fail
      // on the existing name.
      if (pg) ok(tdb.session(), "DROP FUNCTION IF EXISTS disk_full() CASCADE");
      if (c.before) { ASSERT_NO_FATAL_FAILURE(c.before(tdb.session())); }
      driver.clear();
      std::string bytes;
      for (const data::NAX& n : rows) {
        std::string l;
        if (short_lines) {
          l = short_line(n);
        } else {
          ASSERT_TRUE(interchange::write_nax_line(n, l));
        }
        bytes += textfile::to_cp1252(l) + "\r\n";
      }
      const std::string file = path(short_lines ? "reloj.txt" : "entrada.txt");
      write_bytes(file, bytes);
      interchange::ImportOutcome out;
      std::vector<std::string> told;  // the message file as the import left it
      run([&] {
        db::Session& own = db::session();
        int line = 0;
        auto progress = [&](double) {
          // The count is raised before the comparison, so it starts at 1 and a fault with `at` 0
          // is not triggered here; it is imposed just before the import starts.
          if (++line == c.at && c.impose) c.impose(own);
        };
        if (c.at == 0 && c.impose) c.impose(own);
        if (short_lines) {
          glo.ARCHIVO = file;
          glo.VALIDA = 0;
          glo.BORRA = "0";
          interchange::set_short_import_hooks({progress, {}});
          OIMPNAN();
          // The hook captures locals of this lambda by reference, so it is removed before they go
          // out of scope.
          interchange::set_short_import_hooks({});
        } else {
          interchange::RunHooks h;
          h.progress = progress;
          out = interchange::run_import(file, h);
        }
        told = message_lines();
        // The database as it was: the next run starts clean.
        if (pg) {
          ok(own, "SET default_transaction_read_only = off");
        } else {
          ok(own, "PRAGMA max_page_count = 1073741823");
          ok(own, "PRAGMA query_only = OFF");
        }
      });
      std::set<std::string> stored_numbers;
      for (const data::NAX& n : stored()) {
        stored_numbers.insert(n.NUMERO.str());
        // "L0450" becomes 450 and is compared with rows[449], because lines count from 1 and the
        // vector from 0.
        const int i = std::stoi(n.NUMERO.str().substr(1));
        ASSERT_TRUE(i >= 1 && i <= count) << n.NUMERO.str();
        EXPECT_EQ(n.EMPLEADO, rows[i - 1].EMPLEADO) << "stored whole";
        EXPECT_EQ(n.F1, rows[i - 1].F1) << n.NUMERO.str();
      }
      // The lines reported refused, each with the database's reason.
      std::set<std::string> refused;
      for (const std::string& t : told) {
        const bool reported = short_lines ? t.find(" no importada: no se pudo agregar la novedad: ") != std::string::npos
                                          : t.rfind(" No se puede Insertar Registro", 0) == 0;
        if (!reported) continue;
        EXPECT_NE(t.find(c.reason), std::string::npos) << t;
        if (short_lines) {
          // The message names the line, and line i holds novelty i, so its number gives the
          // novelty. stoi stops at the first character after the digits.
          refused.insert(code("L", std::stoi(t.substr(std::string(" Línea ").size()))));
        } else {
          const auto at = t.find("Empleado = ");
          ASSERT_NE(at, std::string::npos) << t;
          // Skips the 11 characters of "Empleado = " and the letter E: from "E0450" it reads 450.
          // Employee and novelty share their index, so this names the line.
          refused.insert(code("L", std::stoi(t.substr(at + 12, 4))));
        }
      }
      EXPECT_FALSE(refused.empty()) << "the fault never bit";
      for (const std::string& n : refused) EXPECT_EQ(stored_numbers.count(n), 0u) << n << ": stored, yet reported refused";
      // Together with the check that no refused number is stored, a sum of 700 means each line had
      // exactly one fate; with the trigger that is 449 stored and 251 refused.
      EXPECT_EQ(stored_numbers.size() + refused.size(), static_cast<std::size_t>(count)) << "a line neither stored nor told";
      EXPECT_FALSE(opened().empty()) << "the report was shown";
      if (!short_lines) {
        // Checked for the interchange file alone, since the short-line import returns no outcome
        // here and `out` keeps its initial values.
        EXPECT_EQ(out.added, static_cast<long>(stored_numbers.size()));
        EXPECT_EQ(out.refused, static_cast<long>(refused.size()));
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), std::string(out.added > 0 ? "Proceso Realizado" : "Proceso No Realizado") + "|" +
                                         interchange::kImportCaption + "|" +
                                         (out.added > 0 ? "information" : "question"));
      }
    }
  }
  EXPECT_GT(run_count, 0);
  if (pg) ok(tdb.session(), "DROP FUNCTION IF EXISTS disk_full() CASCADE");
}

}  // namespace
