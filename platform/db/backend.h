#pragma once
// What differs between the back ends for one connection, each in a file of its own
// (backend_sqlite.cpp, backend_postgres.cpp): the driver and its options, the settings of a new
// connection, how a transaction begins, the column types, the list of tables. The session works
// through this interface and asks no back end's name. Inside platform/db only.
#include <QString>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/error.h"

class QSqlDatabase;

namespace db {

class Session;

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
};

const BackendOps& backend_ops(Backend b);
const BackendOps& sqlite_backend();
const BackendOps& postgres_backend();

}  // namespace db
