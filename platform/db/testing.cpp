/*
 * Gives a test its own database, picked by environment variables, and helpers that show a
 * statement's plan or make writes fail. The constructor prepares the place, opens the session and
 * then makes it current; the destructor undoes this in reverse, dropping the schema while the
 * session can still run statements.
 */
#include "platform/db/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace db::testing {

namespace {
std::atomic<int> g_seq{0};
// The process id separates test programs running at once, the counter separates databases within
// one process, and the random part makes a clash with leftovers of an earlier run with the same id
// unlikely.
std::string unique_tag() {
  std::random_device rd;
  return std::to_string(::getpid()) + "_" + std::to_string(++g_seq) + "_" + std::to_string(rd() % 100000);
}
}  // namespace

std::string plan(TestDatabase& tdb, const std::string& sql) {
  QSqlQuery q(tdb.session().qdb());
  const std::string text = (tdb.postgres() ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql;
  if (!q.exec(QString::fromStdString(text))) {
    ADD_FAILURE() << text << "\n" << q.lastError().text().toStdString();
    return {};
  }
  // PostgreSQL returns each plan line in a single column; SQLite puts the readable detail in the
  // last of several.
  const int column = tdb.postgres() ? 0 : q.record().count() - 1;
  std::string out;
  while (q.next()) out += q.value(column).toString().toStdString() + "\n";
  // tolower() is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII text.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A variable set to empty counts as unset.
std::string TestDatabase::backend_name() {
  const char* b = std::getenv("KOVI_TEST_BACKEND");
  return (b && *b) ? b : "sqlite";
}

TestDatabase::TestDatabase() {
  const std::string b = backend_name();
  if (b == "postgresql") {
    const char* pg = std::getenv("KOVI_TEST_PG");
    if (!pg || !*pg) throw std::runtime_error("KOVI_TEST_BACKEND=postgresql needs KOVI_TEST_PG");
    conn_ = ConnectionSpec::parse(pg);
    conn_.schema = "t_" + unique_tag();
  } else if (b == "sqlite") {
    folder_ = (std::filesystem::temp_directory_path() / ("kovi_test_" + unique_tag())).string();
    std::filesystem::create_directories(folder_);
    conn_ = ConnectionSpec::parse(folder_ + "/test.db");
  } else {
    throw std::runtime_error("unknown KOVI_TEST_BACKEND " + b);
  }
  session_ = std::make_unique<Session>(conn_);
  use_ = std::make_unique<Session::Use>(*session_);
}

TestDatabase::~TestDatabase() {
  if (conn_.backend == Backend::Postgres) session_->exec("DROP SCHEMA IF EXISTS " + quote_identifier(conn_.schema) + " CASCADE");
  // `use_` refers to the session, so it goes first.
  use_.reset();
  session_.reset();
  if (!folder_.empty()) {
    // With an error code remove_all reports a failed deletion without throwing, which would end
    // the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

// The trigger's name comes from table and event, so a second call for the same pair fails while
// the first trigger exists. On PostgreSQL all triggers share one function, replaced by identical
// text, and the trigger is attempted only once that function is made.
bool refuse(Session& s, const std::string& table, const std::string& event, const std::string& when) {
  const std::string name = "refuse_" + table + "_" + event;
  if (s.connection().backend == Backend::Sqlite)
    return s.exec("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table +
                  (when.empty() ? "" : " WHEN " + when) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  return s.exec("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                "EXCEPTION 'refused'; END $$") &&
         s.exec("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table + " FOR EACH ROW" +
                (when.empty() ? "" : " WHEN (" + when + ")") + " EXECUTE FUNCTION refuse()");
}

}  // namespace db::testing
