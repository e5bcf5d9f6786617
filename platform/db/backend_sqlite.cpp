// The SQLite back end: a file, WAL journal with synchronous=NORMAL, a busy timeout, and
// transactions that take the write lock at once.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <string>

#include "platform/db/backend.h"
#include "platform/db/session.h"

namespace db {

namespace {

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
};

}  // namespace

const BackendOps& sqlite_backend() {
  static const SqliteBackend b;
  return b;
}

const BackendOps& backend_ops(Backend b) { return b == Backend::Sqlite ? sqlite_backend() : postgres_backend(); }

}  // namespace db
