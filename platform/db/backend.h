#pragma once
// What differs between the back ends for one connection, each in a file of its own
// (backend_sqlite.cpp, backend_postgres.cpp): the driver and its options, the settings of a new
// connection, how a transaction begins, the column types, the list of tables, whether a refusal
// came from a stale snapshot, how long a statement may run, and how a table's file manager runs
// its statements (TableOps, table_ops.h). The session works through this interface and asks no
// back end's name. Inside platform/db only.
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/error.h"

class QSqlDatabase;

namespace db {

class RecordIO;
class Session;
class TableOps;

// A limit on how long each statement of a connection may run, in force while it lives.
class StatementLimit {
 public:
  virtual ~StatementLimit() = default;
  // Whether a statement of the session was stopped by the limit.
  virtual bool fired(Session& s) const = 0;
};

class BackendOps {
 public:
  virtual ~BackendOps() = default;
  // The toolkit's driver name.
  virtual QString driver() const = 0;
  // Where the connection goes and with which options, before it opens.
  virtual void configure(QSqlDatabase& db, const ConnectionSpec& c) const = 0;
  // The settings of the opened connection; why it cannot be used (empty: it can).
  virtual std::string after_open(Session& s, const ConnectionSpec& c) const = 0;
  // Begins a transaction; false with the error status set.
  virtual bool begin(QSqlDatabase& db, ErrorState& error) const = 0;
  // Begins a transaction on the session (Session::begin) that holds the write lock of `table`,
  // waiting at most `wait_ms` for another connection's write to end; the connection's own wait
  // applies again afterwards. False with the session's error status set and no transaction open.
  virtual bool begin_locked(Session& s, std::string_view table, int wait_ms) const = 0;
  // The column type of a text of `capacity` characters (without its NOT NULL DEFAULT), and of a real.
  virtual std::string text_column(int capacity) const = 0;
  virtual const char* real_column() const = 0;
  // The statement listing the names of the database's tables (of the session's schema).
  virtual const char* table_names_statement() const = 0;
  // Whether the last statement the connection refused was refused because the connection's read
  // snapshot is older than another connection's last commit (a write may then succeed once the
  // connection's reads have ended).
  virtual bool stale_snapshot(QSqlDatabase& db) const = 0;
  // Stops every statement of the session that runs longer than `limit`, until the result goes.
  virtual std::unique_ptr<StatementLimit> limit_statements(Session& s, std::chrono::milliseconds limit) const = 0;
  // For a connection that must change nothing (ReadOnlyQuery): makes the connection itself refuse
  // writes, and begins and ends the read-only scope each query runs in. A non-empty text is the
  // database's reason why it could not.
  virtual std::string refuse_writes(QSqlDatabase& db) const = 0;
  virtual std::string begin_read_only(QSqlDatabase& db) const = 0;
  virtual void end_read_only(QSqlDatabase& db) const = 0;
  // How the file manager over `io` runs its statements on this session.
  virtual std::unique_ptr<TableOps> table(Session& s, RecordIO& io) const = 0;
};

const BackendOps& backend_ops(Backend b);
const BackendOps& sqlite_backend();
const BackendOps& postgres_backend();

}  // namespace db
