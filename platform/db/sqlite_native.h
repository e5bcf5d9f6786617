#pragma once
// The file managers' own statements on SQLite go straight to the connection's native handle:
// values are bound and read field by field without the toolkit's per-value and per-row objects.
// Statements written by procedures still go through the toolkit (TableAccess::sql).
#include <cstdint>
#include <string>
#include <string_view>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite_native {

// The SQLite handle under a toolkit connection (nullptr when the connection is none).
sqlite3* handle(QSqlDatabase& db);

void bind_text(sqlite3_stmt* st, int param, std::string_view utf8);
void bind_integer(sqlite3_stmt* st, int param, std::int64_t v);
void bind_real(sqlite3_stmt* st, int param, double v);

// A column read under the storage rules that the toolkit path follows: NULL is empty or 0; a
// number read into a text gives its plain digits (a whole double without ".0").
std::string column_text(sqlite3_stmt* st, int col);
std::int64_t column_integer(sqlite3_stmt* st, int col);
double column_real(sqlite3_stmt* st, int col);

}  // namespace db::sqlite_native
