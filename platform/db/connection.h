#pragma once
// Where the data live: a SQLite file (the default) or a PostgreSQL server, and the back-end
// profile that the module's hand-written statements rely on.
#include <string>
#include <string_view>

namespace db {

enum class Backend { Sqlite, Postgres };

struct ConnectionSpec {
  Backend backend = Backend::Sqlite;
  std::string path;  // SQLite file
  // PostgreSQL: host may be a Unix-socket folder.
  std::string host, user, password, dbname, schema;
  int port = 0;
  // Why the text names no database the module can use (empty: it does). A Session refuses to open
  // a connection whose text has an error.
  std::string error;
  // How long a write waits for another connection's write to end before it is refused as busy
  // (SQLite's busy timeout, PostgreSQL's lock timeout).
  int busy_timeout_ms = 10000;
  // PostgreSQL: a schema the connection names is made when missing. Off for a program that must
  // create nothing before its user has logged in (the administration program).
  bool create_schema = true;

  // "postgresql://user:password@host:port/dbname?host=/socket/dir&port=N&user=u&password=p&schema=s"
  // (also "postgres://") or anything else, read as a SQLite file path ("sqlite:" prefix allowed).
  // Without a password the client library's own ways apply (PGPASSWORD, the password file
  // ~/.pgpass or PGPASSFILE). Refused, with error set: an empty SQLite name or ":memory:" (the
  // module's data must outlive the process), and a PostgreSQL string that is malformed (an
  // unreadable URL, a port that is no number, an unknown parameter, no database name), so that it
  // is never taken for the default local server.
  static ConnectionSpec parse(std::string_view text);
  // A description for messages and logs; never holds the password.
  std::string describe() const;
  // The connection as a text that parse() reads back to the same connection, but without the
  // password: what a program started from the module is handed (it takes the password the client
  // library's own way, from the password file or its own environment).
  std::string text_without_password() const;
};

// Overwrites, in place, the password of a PostgreSQL connection string (after "user:" and in a
// "password=" parameter, whatever the percent-encoding of its key) with blanks, so that a copy of the text that stays in the process's
// argument list (readable by every local user) no longer shows it. Other texts are left alone.
void conceal_password(char* text);

// A name quoted as an SQL identifier: "name" with inner double quotes doubled.
std::string quote_identifier(std::string_view name);

// What the statements of the module need to know of the back end. The same values serve SQLite and
// PostgreSQL, because dates are stored as yyyymmdd numbers on both.
struct Profile {
  Backend backend = Backend::Sqlite;
  std::string date_picture = "@D12";  // GLO:FORMATFECHA
  std::string concat = "||";          // GLO:DRIVERPEGAR
  static Profile for_backend(Backend b);
};

}  // namespace db
