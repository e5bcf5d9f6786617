// A generation run on a database that stops taking writes midway: the disk fills up, the
// connection becomes read-only, the clerk's role loses its write rights. Each novelty that cannot
// be written stays approved and unstamped with nothing of it stored, the clerk is told why, and
// once the database takes writes again the same run generates it under the next number.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authorization/faults/fixture.h"
#include "authorization/generation/ogen_nov.h"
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

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(faults::seed(tdb.session()));
    glo.MODULO = "KOVI";
  }
  void TearDown() override {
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
    db::ConnectionSpec spec = tdb.connection();
    spec.user = role;
    clerk = std::make_unique<db::Session>(spec);
    clerk_use = std::make_unique<db::Session::Use>(*clerk);
    return *clerk;
  }

  static data::NAX stored(const data::NAX& n) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = n.NUMERO;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << n.NUMERO.str();
    return f.buffer();
  }
  static std::int32_t consecutive(const char* code) {
    auto& f = db::access<data::CNS>();
    f.clear();
    f.buffer().MODULO = code;
    return f.fetch("CNSLLAVE") == 0 ? f.buffer().CONSECUTIVO : 0;
  }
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
struct WriteFault {
  const char* what;
  db::Backend backend;
  bool own_role;  // the generation runs as a role of its own (PostgreSQL)
  std::function<void(Admin& admin, db::Session& clerk, const std::string& role)> impose, lift;
  const char* reason;  // what of the database's message the clerk is shown
  bool every_one;      // every novelty after the fault fails (a full disk fails only those that need room)
};

TEST_F(FullDiskTest, ANoveltyThatCannotBeWrittenStaysUnstampedAndTheClerkIsTold) {
  const auto ok = [](db::Session& s, const std::string& sql) {
    ASSERT_TRUE(s.exec(sql)) << sql << ": " << s.error().file_error;
  };
  const std::vector<WriteFault> cases = {
      {"disk full (no page may be added)", db::Backend::Sqlite, false,
       [&](Admin&, db::Session& c, const std::string&) {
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
      rows.push_back(faults::approved(i % 2 == 0 ? 'A' : 'I', "F" + std::to_string(run) + "-" + std::to_string(i),
                                      date_mdy(1, 1, 2020) + run * 1000 + i, i % 3 == 0 ? "1002" : "1001"));
      rows.back().JUZGADO = std::string(20, 'J');  // rows that take room
      rows.back().RESOLUCION = std::string(16, 'R');
      ASSERT_NO_FATAL_FAILURE(faults::put(rows.back()));
    }
    ++run;
    db::Session& s = !c.own_role ? tdb.session() : clerk ? *clerk : clerk_session(true);
    const std::int32_t drawn_before = consecutive("KEFU") + consecutive("WOXA");
    std::vector<data::NAX> failed;
    {
      generation::Batch batch;
      for (int i = 0; i < count; ++i) {
        if (i == before) ASSERT_NO_FATAL_FAILURE(c.impose(tdb.session(), s, role));
        const Outcome o = generate(rows[i]);
        const auto asked = dialogs.take();
        const data::NAX now = stored(rows[i]);
        if (i < before) EXPECT_EQ(o, Outcome::Generated) << i;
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
      if (c.every_one) EXPECT_EQ(failed.size(), static_cast<std::size_t>(count - before));
      // Nothing of a failed novelty is stored, its draw included.
      EXPECT_EQ(faults::disagreements(tdb.session()), std::vector<std::string>{});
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
    EXPECT_EQ(consecutive("KEFU") + consecutive("WOXA") - drawn_before, count) << "a number lost or drawn twice";
  }
  EXPECT_GT(run, 0);
}

}  // namespace
