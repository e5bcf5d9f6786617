// The SQLite back end: a file, WAL journal with synchronous=NORMAL, a busy timeout, and
// transactions that take the write lock at once; the file managers run on the connection's own
// handle (table_sqlite.cpp).
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <string>

#include "platform/db/backend.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_native.h"
#include "platform/db/table_ops.h"

namespace db {

namespace {

// A progress handler asked every thousand virtual-machine steps whether the statement may go on.
class ProgressLimit final : public StatementLimit {
 public:
  ProgressLimit(sqlite3* db, std::chrono::milliseconds limit)
      : db_(db), deadline_(std::chrono::steady_clock::now() + limit) {
    if (db_) sqlite3_progress_handler(db_, 1000, &ProgressLimit::progress, this);
  }
  ~ProgressLimit() override {
    if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  ProgressLimit(const ProgressLimit&) = delete;
  ProgressLimit& operator=(const ProgressLimit&) = delete;
  bool fired(Session&) const override { return fired_; }

 private:
  static int progress(void* self) {
    auto* t = static_cast<ProgressLimit*>(self);
    if (std::chrono::steady_clock::now() < t->deadline_) return 0;
    t->fired_ = true;
    return 1;  // interrupts the statement
  }
  sqlite3* db_;
  std::chrono::steady_clock::time_point deadline_;
  bool fired_ = false;
};

class SqliteBackend final : public BackendOps {
 public:
  QString driver() const override { return "QSQLITE"; }
  void configure(QSqlDatabase& db, const ConnectionSpec& c) const override {
    db.setDatabaseName(QString::fromStdString(c.path));
    db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(1, c.busy_timeout_ms)));
  }
  std::string after_open(Session& s, const ConnectionSpec&) const override {
    s.exec("PRAGMA journal_mode=WAL");
    s.exec("PRAGMA synchronous=NORMAL");
    return {};
  }
  // BEGIN IMMEDIATE: the write lock at once (waiting up to the busy timeout for another writer),
  // so that a transaction that first reads and then writes never fails on a snapshot another
  // connection has moved past.
  bool begin(QSqlDatabase& db, ErrorState& error) const override {
    QSqlQuery q(db);
    if (!q.exec("BEGIN IMMEDIATE")) {
      error.set(kFileSystem, q.lastError().text().toStdString(), q.lastError().nativeErrorCode().toStdString());
      return false;
    }
    return true;
  }
  // BEGIN IMMEDIATE takes the write lock of the whole database, the table's included: the busy
  // timeout is the wait for it.
  bool begin_locked(Session& s, std::string_view, int wait_ms) const override {
    s.exec("PRAGMA busy_timeout = " + std::to_string(std::max(1, wait_ms)));
    const bool began = s.begin();
    const ErrorState why = s.error();
    s.exec("PRAGMA busy_timeout = " + std::to_string(std::max(1, s.connection().busy_timeout_ms)));
    if (!began) s.error() = why;
    return began;
  }
  std::string text_column(int capacity) const override { return "VARCHAR(" + std::to_string(capacity) + ")"; }
  const char* real_column() const override { return "REAL"; }
  const char* table_names_statement() const override {
    return "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";
  }
  // A connection reading through a snapshot older than another connection's last commit cannot
  // write ("database is locked" at once, whatever the busy timeout).
  bool stale_snapshot(QSqlDatabase& db) const override {
    sqlite3* h = sqlite_native::handle(db);
    return h && sqlite3_extended_errcode(h) == SQLITE_BUSY_SNAPSHOT;
  }
  std::unique_ptr<StatementLimit> limit_statements(Session& s, std::chrono::milliseconds limit) const override {
    return std::make_unique<ProgressLimit>(sqlite_native::handle(s.qdb()), limit);
  }
  // query_only: the connection refuses every write for as long as it lives.
  std::string refuse_writes(QSqlDatabase& db) const override {
    QSqlQuery q(db);
    return q.exec("PRAGMA query_only = ON") ? std::string() : q.lastError().text().toStdString();
  }
  std::string begin_read_only(QSqlDatabase&) const override { return {}; }
  void end_read_only(QSqlDatabase&) const override {}
  std::unique_ptr<TableOps> table(Session& s, RecordIO& io) const override { return sqlite_table(s, io); }
};

}  // namespace

const BackendOps& sqlite_backend() {
  static const SqliteBackend b;
  return b;
}

const BackendOps& backend_ops(Backend b) { return b == Backend::Sqlite ? sqlite_backend() : postgres_backend(); }

}  // namespace db
