#pragma once
// A fresh, empty database for one test, on the back end that the test run names:
// KOVI_TEST_BACKEND=sqlite (the default) gives a new SQLite file in a temporary folder;
// KOVI_TEST_BACKEND=postgresql gives a new schema in the server of KOVI_TEST_PG
// (a postgresql:// connection string). Both are removed when the test ends.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace db::testing {

class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  // The connection other threads use to open sessions of their own.
  const ConnectionSpec& connection() const { return conn_; }
  // The test thread's session, current while this object lives.
  Session& session() { return *session_; }
  bool postgres() const { return conn_.backend == Backend::Postgres; }
  static std::string backend_name();

 private:
  ConnectionSpec conn_;
  std::string folder_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Session::Use> use_;
};

// The back end's plan of a statement, in lower case: the details of SQLite's query plan, the lines
// of PostgreSQL's. A statement the back end refuses fails the test and gives "".
//
//   EXPECT_NE(db::testing::plan(tdb, sql).find("nax_naxllave2"), std::string::npos);
std::string plan(TestDatabase& tdb, const std::string& sql);

// Makes the database refuse one kind of statement on a table from now on, on either back end: a
// trigger BEFORE `event` ("INSERT", "UPDATE", "DELETE") raises "refused". `when` narrows it to the
// rows of a condition on NEW or OLD ("NEW.NUMERO = 'P-2'"; empty: every row). False, with the
// session's error status set, when the trigger could not be made.
//
//   ASSERT_TRUE(db::testing::refuse(tdb.session(), "NAX", "UPDATE", "NEW.NUMERO = 'P-2'"));
bool refuse(Session& s, const std::string& table, const std::string& event, const std::string& when = {});

}  // namespace db::testing
