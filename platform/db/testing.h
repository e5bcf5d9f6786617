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

}  // namespace db::testing
