#include "platform/db/transaction.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>
#include <chrono>

#include <functional>
#include <stdexcept>

#include "platform/db/testing.h"

namespace {

#define TXR_FIELDS(F) F(CODIGO, core::Text<6>) F(CANTIDAD, std::int32_t)
KOVI_RECORD(TXR, TXR_FIELDS, KOVI_KEY(TXRLLAVE, "CODIGO", true))

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.session().create_tables({&TXR::def()})); }
  static int add(const char* code) {
    auto& f = db::access<TXR>();
    f.clear();
    f.buffer().CODIGO = code;
    return f.insert();
  }
  static bool stored(const char* code) {
    auto& f = db::access<TXR>();
    f.clear();
    f.buffer().CODIGO = code;
    return f.fetch("TXRLLAVE") == 0;
  }
  db::testing::TestDatabase tdb;
};

// What happens to two rows written in one transaction, by how the transaction ends.
TEST_F(TransactionTest, RowsStayOnlyWhenCommitted) {
  struct Case {
    const char* name;
    std::function<void(db::Transaction&)> end;
    bool kept;
  };
  const Case cases[] = {
      {"committed", [](db::Transaction& tx) { ASSERT_TRUE(tx.commit().ok()); }, true},
      {"left without commit", [](db::Transaction&) {}, false},
      {"rolled back", [](db::Transaction& tx) { tx.rollback(); }, false},
      {"rolled back, then a commit asked", [](db::Transaction& tx) {
         tx.rollback();
         EXPECT_TRUE(tx.commit().ok());  // nothing left to commit
       }, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n++);
    {
      db::Transaction tx;
      ASSERT_TRUE(tx.began());
      ASSERT_EQ(add(a.c_str()), 0);
      ASSERT_EQ(add(b.c_str()), 0);
      c.end(tx);
    }
    EXPECT_FALSE(tdb.session().in_transaction());
    EXPECT_EQ(stored(a.c_str()), c.kept);
    EXPECT_EQ(stored(b.c_str()), c.kept);
  }
}

TEST_F(TransactionTest, AnExceptionLeavesNothing) {
  try {
    db::Transaction tx;
    ASSERT_EQ(add("X1"), 0);
    throw std::runtime_error("fallo");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(tdb.session().in_transaction());
  EXPECT_FALSE(stored("X1"));
}

TEST_F(TransactionTest, TheRollbackKeepsTheFailuresErrorStatus) {
  ASSERT_EQ(add("D1"), 0);
  {
    db::Transaction tx;
    ASSERT_EQ(add("D2"), 0);
    ASSERT_NE(add("D1"), 0);  // a duplicate key: the failure that ends the transaction
  }
  EXPECT_EQ(db::last_error().code, db::kDuplicateKey);
  EXPECT_FALSE(stored("D2"));
  EXPECT_TRUE(stored("D1"));
}

TEST_F(TransactionTest, AnInnerTransactionJoinsTheOuterOne) {
  {
    db::Transaction outer;
    ASSERT_TRUE(outer.began());
    {
      db::Transaction inner;
      EXPECT_TRUE(inner.began());
      ASSERT_EQ(add("J1"), 0);
      EXPECT_TRUE(inner.commit().ok());
    }
    EXPECT_TRUE(tdb.session().in_transaction());  // the inner one neither committed nor rolled back
  }
  EXPECT_FALSE(stored("J1"));  // the outer one was never committed
}

TEST_F(TransactionTest, ACommitTheDatabaseRefusesIsAnErrorWithItsReason) {
  // A deferred foreign key fails only at the commit, on both back ends.
  ASSERT_TRUE(tdb.session().exec("CREATE TABLE TXP (ID INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(tdb.session().exec(
      "CREATE TABLE TXH (ID INTEGER, PID INTEGER REFERENCES TXP (ID) DEFERRABLE INITIALLY DEFERRED)"));
  if (!tdb.postgres()) { ASSERT_TRUE(tdb.session().exec("PRAGMA foreign_keys = ON")); }
  db::Result<> r;
  {
    db::Transaction tx;
    ASSERT_TRUE(tx.began());
    ASSERT_TRUE(tdb.session().exec("INSERT INTO TXH (ID, PID) VALUES (1, 99)"));
    r = tx.commit();
  }
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, db::kFileSystem);
  EXPECT_FALSE(r.error().driver.empty());
  EXPECT_FALSE(tdb.session().in_transaction());
}

// The wait the connection applies to another connection's lock: SQLite's busy timeout in
// milliseconds, PostgreSQL's lock timeout as the server shows it.
std::string wait_of(db::Session& s) {
  QSqlQuery q(s.qdb());
  if (!q.exec(s.connection().backend == db::Backend::Postgres ? "SHOW lock_timeout" : "PRAGMA busy_timeout") ||
      !q.next())
    return "?";
  return q.value(0).toString().toStdString();
}

// A transaction on a table against another connection that writes the table: not begun within its
// wait while that write is open, saying why, with nothing left open; begun once the write is over,
// it keeps the other connection's writes out until it ends. The connection's own wait applies
// again after it, begun or not.
TEST_F(TransactionTest, OnATableItWaitsForTheTablesLockOnlyItsOwnWait) {
  const std::string usual = wait_of(tdb.session());
  EXPECT_EQ(usual, tdb.postgres() ? "10s" : "10000");
  db::ConnectionSpec quick = tdb.connection();
  quick.busy_timeout_ms = 300;
  db::Session other(quick);
  ASSERT_TRUE(other.begin());
  ASSERT_TRUE(other.exec("DELETE FROM TXR WHERE CODIGO = 'none'"));  // a write of the table, still open
  {
    db::Transaction tx("TXR", std::chrono::milliseconds(200));
    EXPECT_FALSE(tx.began());
    EXPECT_TRUE(db::is_busy(tx.failure().state())) << tx.failure().driver_code << " " << tx.failure().driver;
    EXPECT_FALSE(tdb.session().in_transaction());
    EXPECT_FALSE(tx.commit().ok());
  }
  EXPECT_EQ(wait_of(tdb.session()), usual);
  ASSERT_TRUE(other.rollback());
  {
    db::Transaction tx("TXR", std::chrono::milliseconds(200));
    ASSERT_TRUE(tx.began()) << tx.failure().driver;
    ASSERT_EQ(add("T1"), 0);
    EXPECT_FALSE(other.exec("INSERT INTO TXR (CODIGO, CANTIDAD) VALUES ('O1', 1)")) << "kept out";
    EXPECT_TRUE(db::is_busy(other.error())) << other.error().file_error_code << " " << other.error().file_error;
    ASSERT_TRUE(tx.commit().ok());
  }
  EXPECT_EQ(wait_of(tdb.session()), usual);
  EXPECT_TRUE(other.exec("INSERT INTO TXR (CODIGO, CANTIDAD) VALUES ('O1', 1)")) << other.error().file_error;
  EXPECT_TRUE(stored("T1"));
  EXPECT_THROW(db::Transaction("TXR; DROP TABLE TXR", std::chrono::milliseconds(200)), std::invalid_argument);
}

TEST(DbResult, AValueOrAnErrorNeverBoth) {
  const db::Result<int> five = 5;
  ASSERT_TRUE(five.ok());
  EXPECT_EQ(five.value(), 5);
  const db::Result<int> refused = db::Error{db::kFileSystem, "File System Error", "disk full", "13"};
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().driver, "disk full");
  EXPECT_THROW((void)refused.value(), std::logic_error);
  const db::ErrorState st = refused.error().state();
  EXPECT_EQ(st.code, db::kFileSystem);
  EXPECT_EQ(st.file_error, "disk full");
  EXPECT_EQ(st.file_error_code, "13");
}

}  // namespace
