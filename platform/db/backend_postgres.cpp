// The PostgreSQL back end: a server connection in UTF-8 with standard strings, text columns in
// the C collation, and a schema of its own when the connection names one.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <string>

#include "platform/db/backend.h"
#include "platform/db/session.h"
#include "platform/db/table_ops.h"

namespace db {

namespace {

// The server's statement timeout, put back to the server's default when the limit goes.
class ServerTimeout final : public StatementLimit {
 public:
  ServerTimeout(Session& s, std::chrono::milliseconds limit) : s_(s) {
    QSqlQuery q(s.qdb());
    q.exec(QString("SET statement_timeout = %1").arg(std::max<long long>(1, limit.count())));
  }
  ~ServerTimeout() override {
    QSqlQuery q(s_.qdb());
    q.exec("RESET statement_timeout");
  }
  ServerTimeout(const ServerTimeout&) = delete;
  ServerTimeout& operator=(const ServerTimeout&) = delete;
  // The server cancels such a statement with query_canceled.
  bool fired(Session& s) const override { return s.error().file_error_code == "57014"; }

 private:
  Session& s_;
};

class PostgresBackend final : public BackendOps {
 public:
  QString driver() const override { return "QPSQL"; }
  void configure(QSqlDatabase& db, const ConnectionSpec& c) const override {
    db.setDatabaseName(QString::fromStdString(c.dbname));
    if (!c.host.empty()) db.setHostName(QString::fromStdString(c.host));
    if (c.port) db.setPort(c.port);
    if (!c.user.empty()) db.setUserName(QString::fromStdString(c.user));
    if (!c.password.empty()) db.setPassword(QString::fromStdString(c.password));
  }
  std::string after_open(Session& s, const ConnectionSpec& c) const override {
    s.exec("SET client_encoding TO 'UTF8'");
    s.exec("SET standard_conforming_strings TO on");
    s.exec("SET client_min_messages TO warning");
    // A write waits for another one as long as on SQLite, and is then refused as busy.
    s.exec("SET lock_timeout TO " + std::to_string(std::max(1, c.busy_timeout_ms)));
    if (c.schema.empty() || use_schema(s, c.schema, c.create_schema)) return {};
    return "no se puede usar el esquema " + c.schema + " en " + c.describe() + ": " +
           (s.error().file_error.empty() ? std::string("no existe o no hay permiso de uso") : s.error().file_error);
  }
  bool begin(QSqlDatabase& db, ErrorState& error) const override {
    if (db.transaction()) return true;
    error.set(kFileSystem, db.lastError().text().toStdString());
    return false;
  }
  // A lock on the table that every other writer of it waits for until the commit (and that one
  // more of its kind waits for, so that two such transactions never interleave), while readers go
  // on; the lock timeout is the wait for it.
  bool begin_locked(Session& s, std::string_view table, int wait_ms) const override {
    if (!s.begin()) return false;
    if (s.exec("SET LOCAL lock_timeout TO " + std::to_string(std::max(1, wait_ms))) &&
        s.exec("LOCK TABLE " + std::string(table) + " IN SHARE ROW EXCLUSIVE MODE") &&
        s.exec("SET LOCAL lock_timeout TO " + std::to_string(std::max(1, s.connection().busy_timeout_ms))))
      return true;
    const ErrorState why = s.error();
    s.rollback();
    s.error() = why;
    return false;
  }
  std::string text_column(int capacity) const override {
    return "VARCHAR(" + std::to_string(capacity) + ") COLLATE \"C\"";
  }
  const char* real_column() const override { return "DOUBLE PRECISION"; }
  const char* table_names_statement() const override {
    return "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()";
  }
  // At the isolation the session works in, a read left open never makes a write fail.
  bool stale_snapshot(QSqlDatabase&) const override { return false; }
  std::unique_ptr<StatementLimit> limit_statements(Session& s, std::chrono::milliseconds limit) const override {
    return std::make_unique<ServerTimeout>(s, limit);
  }
  // Each query runs in a READ ONLY transaction that is rolled back.
  std::string refuse_writes(QSqlDatabase&) const override { return {}; }
  std::string begin_read_only(QSqlDatabase& db) const override {
    QSqlQuery q(db);
    return q.exec("BEGIN READ ONLY") ? std::string() : q.lastError().text().toStdString();
  }
  void end_read_only(QSqlDatabase& db) const override {
    QSqlQuery q(db);
    q.exec("ROLLBACK");
  }
  std::unique_ptr<TableOps> table(Session& s, RecordIO& io) const override { return postgres_table(s, io); }

 private:
  // The schema is a name: quoted as an identifier it can never be read as a statement. It is made
  // when missing (if `create` allows it); the session then works in it and nowhere else, never
  // falling back to public.
  static bool use_schema(Session& s, const std::string& schema, bool create) {
    const std::string name = quote_identifier(schema);
    QSqlQuery probe(s.qdb());
    probe.prepare("SELECT 1 FROM pg_namespace WHERE nspname = ?");
    probe.addBindValue(QString::fromStdString(schema));
    if (!probe.exec()) {
      s.error().set(kFileSystem, probe.lastError().text().toStdString());
      return false;
    }
    const bool exists = probe.next();
    probe.finish();
    if (!exists && (!create || !s.exec("CREATE SCHEMA " + name))) return false;
    if (!s.exec("SET search_path TO " + name)) return false;
    QSqlQuery q(s.qdb());
    q.prepare("SELECT current_schema(), has_schema_privilege(?, 'USAGE')");
    q.addBindValue(QString::fromStdString(schema));
    if (!q.exec() || !q.next()) {
      s.error().set(kFileSystem, q.lastError().text().toStdString());
      return false;
    }
    s.error().clear();
    return q.value(0).toString().toStdString() == schema && q.value(1).toBool();
  }
};

}  // namespace

const BackendOps& postgres_backend() {
  static const PostgresBackend b;
  return b;
}

}  // namespace db
