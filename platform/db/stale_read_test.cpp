// A read left open on a connection while another connection commits: on SQLite the connection's
// snapshot is then stale and it can write no more until the read ends. A read begun before the
// thread waited is ended and the write tried once more; a read of the current step stays, and the
// write is refused as busy (on PostgreSQL reads hold no snapshot: the write goes through).
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/db/testing.h"

namespace {

#define STR_FIELDS(F)      \
  F(CODIGO, core::Text<6>) \
  F(NOMBRE, core::Text<10>)
KOVI_RECORD(STR, STR_FIELDS, KOVI_KEY(STRLLAVE, "CODIGO", true))

struct Read {
  const char* what;
  // Leaves a read open on the session, one row read of several; returns that row's code.
  std::function<std::string(db::Session&)> leave;
  // The next row of that read ("" when the read gives none).
  std::function<std::string(db::Session&)> next;
};

struct Write {
  const char* what;
  // Writes on the session; true when the database took it. `code` is the row it writes.
  std::function<bool(db::Session&, const std::string& code)> run;
  const char* stored;  // a condition on the rows that holds for `found` rows once it is written
  long long found;
};

std::string next_of_file(db::Session& s) {
  auto& f = s.file<STR>();
  return f.next() == 0 ? f.buffer().CODIGO.str() : std::string();
}

const std::vector<Read>& reads() {
  static const std::vector<Read> r = {
      {"a statement of the file manager",
       [](db::Session& s) {
         auto& f = s.file<STR>();
         EXPECT_EQ(f.sql("SELECT * FROM STR ORDER BY CODIGO"), 0);
         EXPECT_EQ(f.next(), 0);
         return f.buffer().CODIGO.str();
       },
       next_of_file},
      {"a key order of the file manager",
       [](db::Session& s) {
         auto& f = s.file<STR>();
         EXPECT_EQ(f.set("STRLLAVE", false), 0);
         EXPECT_EQ(f.next(), 0);
         return f.buffer().CODIGO.str();
       },
       next_of_file},
      {"a prepared statement",
       [](db::Session& s) {
         QSqlQuery& q = s.prepared("test:codes", "SELECT CODIGO FROM STR ORDER BY CODIGO");
         EXPECT_TRUE(q.exec());
         EXPECT_TRUE(q.next());
         return q.value(0).toString().toStdString();
       },
       [](db::Session& s) {
         QSqlQuery& q = s.prepared("test:codes", "SELECT CODIGO FROM STR ORDER BY CODIGO");
         return q.isActive() && q.next() ? q.value(0).toString().toStdString() : std::string();
       }},
  };
  return r;
}

const std::vector<Write>& writes() {
  static const std::vector<Write> w = {
      {"an insert",
       [](db::Session& s, const std::string& code) {
         STR& b = s.buffer<STR>();
         b.CODIGO = code;
         b.NOMBRE = "nuevo";
         return s.file<STR>().insert() == 0;
       },
       "NOMBRE = 'nuevo'", 1},
      {"a change of a row read by key",
       [](db::Session& s, const std::string&) {
         auto& f = s.file<STR>();
         f.clear();
         f.buffer().CODIGO = "A3";
         if (f.fetch("STRLLAVE") != 0) return false;
         f.buffer().NOMBRE = "cambiado";
         return f.update() == 0;
       },
       "CODIGO = 'A3' AND NOMBRE = 'cambiado'", 1},
      {"a deletion of a row read by key",
       [](db::Session& s, const std::string&) {
         auto& f = s.file<STR>();
         f.clear();
         f.buffer().CODIGO = "A3";
         if (f.fetch("STRLLAVE") != 0) return false;
         return f.remove() == 0;
       },
       "CODIGO = 'A3'", 0},
      {"a statement that changes rows",
       [](db::Session& s, const std::string&) {
         return s.file<STR>().sql("UPDATE STR SET NOMBRE = 'otro' WHERE CODIGO = 'A3'") == 0;
       },
       "CODIGO = 'A3' AND NOMBRE = 'otro'", 1},
      {"a prepared statement that changes rows",
       [](db::Session& s, const std::string&) {
         QSqlQuery& q = s.prepared("test:rename", "UPDATE STR SET NOMBRE = ? WHERE CODIGO = ?");
         q.bindValue(0, QString("otro"));
         q.bindValue(1, QString("A3"));
         return s.exec_write(q);
       },
       "CODIGO = 'A3' AND NOMBRE = 'otro'", 1},
      {"a transaction",
       [](db::Session& s, const std::string& code) {
         if (!s.begin()) return false;
         STR& b = s.buffer<STR>();
         b.CODIGO = code;
         b.NOMBRE = "en lote";
         if (s.file<STR>().insert() != 0) {
           s.rollback();
           return false;
         }
         return s.commit();
       },
       "NOMBRE = 'en lote'", 1},
  };
  return w;
}

class StaleReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables({&STR::def()}));
    for (const char* c : {"A1", "A2", "A3", "A4"})
      ASSERT_TRUE(tdb.session().exec(std::string("INSERT INTO STR (CODIGO, NOMBRE) VALUES ('") + c + "', 'fila')"));
  }
  // Another window's connection commits a row meanwhile.
  void other_commits(const std::string& code) {
    db::Session other(tdb.connection());
    ASSERT_TRUE(other.exec("INSERT INTO STR (CODIGO, NOMBRE) VALUES ('" + code + "', 'otra')"))
        << other.error().file_error;
  }
  long long count(const std::string& where) {
    auto& f = db::access<STR>();
    EXPECT_EQ(f.sql("SELECT COUNT(*), '' FROM STR WHERE " + where), 0);
    EXPECT_EQ(f.next(), 0);
    const long long n = std::stoll(f.buffer().CODIGO.str());
    while (f.next() == 0) {
    }
    return n;
  }
  db::testing::TestDatabase tdb;
};

TEST_F(StaleReadTest, AReadLeftOpenAcrossAWaitIsEndedAndTheWriteTakes) {
  int n = 0;
  for (const Read& r : reads())
    for (const Write& w : writes()) {
      SCOPED_TRACE(std::string(r.what) + ", then " + w.what);
      db::Session s(tdb.connection());
      EXPECT_EQ(r.leave(s), "A1");
      s.note_wait();
      other_commits("O" + std::to_string(++n));
      const std::string code = "N" + std::to_string(n);
      ASSERT_TRUE(w.run(s, code)) << s.error().file_error;
      EXPECT_FALSE(s.error().failed()) << s.error().file_error;
      // On SQLite the read that stood in the way is over: it gives no more rows.
      if (!tdb.postgres()) {
        EXPECT_EQ(r.next(s), "");
      }
      EXPECT_EQ(count(w.stored), w.found);
      EXPECT_EQ(count("CODIGO = 'O" + std::to_string(n) + "'"), 1);
      ASSERT_TRUE(tdb.session().exec("DELETE FROM STR WHERE CODIGO NOT IN ('A1', 'A2', 'A3', 'A4')"));
      ASSERT_TRUE(tdb.session().exec("UPDATE STR SET NOMBRE = 'fila'"));
      if (count("CODIGO = 'A3'") == 0) {
        ASSERT_TRUE(tdb.session().exec("INSERT INTO STR (CODIGO, NOMBRE) VALUES ('A3', 'fila')"));
      }
    }
}

TEST_F(StaleReadTest, AReadOfTheCurrentStepStaysAndTheWriteIsToldBusy) {
  for (const Read& r : reads()) {
    SCOPED_TRACE(r.what);
    db::Session s(tdb.connection());
    EXPECT_EQ(r.leave(s), "A1");
    other_commits("O1");
    const bool stored = writes()[0].run(s, "N1");
    if (tdb.postgres()) {
      EXPECT_TRUE(stored) << s.error().file_error;
    } else {
      EXPECT_FALSE(stored);
      EXPECT_TRUE(db::is_busy(s.error())) << s.error().file_error_code << " " << s.error().file_error;
    }
    // The read goes on where it was (on PostgreSQL a statement's rows read one at a time are
    // dropped when the connection runs another).
    if (!tdb.postgres()) {
      EXPECT_EQ(r.next(s), "A2");
    }
    ASSERT_TRUE(tdb.session().exec("DELETE FROM STR WHERE CODIGO IN ('O1', 'N1')"));
  }
}

TEST_F(StaleReadTest, EndingTheReadsEndsEveryOneOpenAndOnlyThose) {
  db::Session s(tdb.connection());
  for (const Read& r : reads()) EXPECT_EQ(r.leave(s), "A1") << r.what;
  // The statement and the key order share the file manager: the second replaced the first.
  EXPECT_EQ(s.end_reads(), 2);
  EXPECT_EQ(s.end_reads(), 0);
  EXPECT_EQ(next_of_file(s), "");
  EXPECT_EQ(s.error().code, db::kNoRecords);
  EXPECT_NE(s.error().file_error, "");
  // A read begun afterwards reads as ever.
  EXPECT_EQ(reads()[1].leave(s), "A1");
  EXPECT_EQ(next_of_file(s), "A2");
}

TEST_F(StaleReadTest, AWriteLockHeldByAnotherConnectionIsBusyAfterTheTimeout) {
  db::ConnectionSpec quick = tdb.connection();
  quick.busy_timeout_ms = 200;
  db::Session holder(quick), s(quick);
  ASSERT_TRUE(holder.begin());
  ASSERT_TRUE(holder.exec("UPDATE STR SET NOMBRE = 'tomada' WHERE CODIGO = 'A3'"));
  EXPECT_FALSE(writes()[1].run(s, ""));
  EXPECT_TRUE(db::is_busy(s.error())) << s.error().file_error_code << " " << s.error().file_error;
  ASSERT_TRUE(holder.rollback());
  EXPECT_TRUE(writes()[1].run(s, "")) << s.error().file_error;
}

}  // namespace
