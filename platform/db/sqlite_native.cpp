/*
 * Moves values between C++ and SQLite statements through the C API, using the native handle taken
 * from a Qt connection. Binding writes one parameter at a time, and reading picks its conversion
 * by the storage class of the value in the current row. Result codes of the binds are not
 * returned.
 */
#include "platform/db/sqlite_native.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <charconv>
#include <cmath>

namespace db::sqlite_native {

sqlite3* handle(QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  // The type name is checked first because the cast below reinterprets the variant's raw storage;
  // another driver's handle gives nullptr.
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.data());
}

void bind_text(sqlite3_stmt* st, int param, std::string_view utf8) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end after this call.
  sqlite3_bind_text(st, param, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void bind_integer(sqlite3_stmt* st, int param, std::int64_t v) { sqlite3_bind_int64(st, param, v); }

void bind_real(sqlite3_stmt* st, int param, double v) { sqlite3_bind_double(st, param, v); }

std::string column_text(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(st, col);
      // 3.0 gives "3"; 2.5 fails the comparison and is printed as "2.5" below.
      if (std::isfinite(d) && d == static_cast<double>(static_cast<long long>(d)))
        return std::to_string(static_cast<long long>(d));
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, r.ptr);
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      // The size is asked after the text, so it counts the converted UTF-8 bytes.
      return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
    }
  }
}

std::int64_t column_integer(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) == SQLITE_FLOAT) return static_cast<std::int64_t>(sqlite3_column_double(st, col));
  // '1e3' gives 1000 here, while sqlite3_column_int64 would stop at 1.
  if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
    // A text holding a decimal number counts by its whole part, as the toolkit path reads it.
    return static_cast<std::int64_t>(sqlite3_column_double(st, col));
  }
  return sqlite3_column_int64(st, col);
}

double column_real(sqlite3_stmt* st, int col) { return sqlite3_column_double(st, col); }

}  // namespace db::sqlite_native
