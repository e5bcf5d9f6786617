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

  // "postgresql://user:password@host:port/dbname?host=/socket/dir&schema=s" (also "postgres://")
  // or anything else, read as a SQLite file path ("sqlite:" prefix allowed).
  static ConnectionSpec parse(std::string_view text);
  // A description for messages and logs; never holds the password.
  std::string describe() const;
};

// What the statements of the module need to know of the back end. The same values serve SQLite and
// PostgreSQL, because dates are stored as yyyymmdd numbers on both.
struct Profile {
  Backend backend = Backend::Sqlite;
  std::string date_picture = "@D12";  // GLO:FORMATFECHA
  std::string concat = "||";          // GLO:DRIVERPEGAR
  static Profile for_backend(Backend b);
};

}  // namespace db
