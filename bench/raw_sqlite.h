#pragma once
// The SQLite floor of the benchmarks: SQLite's own library on the file, in WAL mode with normal
// synchronisation as the module opens it, statements prepared once and finalized with the
// connection.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct RawSqlite {
  explicit RawSqlite(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("sqlite");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    sqlite3_busy_timeout(db, 10000);
  }
  ~RawSqlite() {
    for (auto* s : stmts) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;
  void exec(const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    stmts.push_back(s);
    return s;
  }
  static void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Binds the values to ?1, ?2, ... , steps the statement once and resets it; true when it ran.
  static bool run(sqlite3_stmt* s, const std::vector<std::string>& values, std::vector<std::string>* out = nullptr) {
    for (std::size_t k = 0; k < values.size(); ++k) text(s, static_cast<int>(k + 1), values[k]);
    const int rc = sqlite3_step(s);
    if (out && rc == SQLITE_ROW) read(s, *out);
    sqlite3_reset(s);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }
  // Every column of the statement's current row, as a buffer would be filled.
  static void read(sqlite3_stmt* s, std::vector<std::string>& out) {
    out.resize(static_cast<std::size_t>(sqlite3_column_count(s)));
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const auto* t = sqlite3_column_text(s, c);
      out[static_cast<std::size_t>(c)].assign(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  // Steps a statement once and reads every column of its row.
  static bool row(sqlite3_stmt* s, std::vector<std::string>& out) {
    const bool got = sqlite3_step(s) == SQLITE_ROW;
    if (got) read(s, out);
    sqlite3_reset(s);
    return got;
  }
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> stmts;
};

// "A, B, C" and "?, ?, ?" (or "$1, $2, $3") for an INSERT of every column of a table.
template <class Def>
std::pair<std::string, std::string> insert_columns(const Def& def, bool dollar) {
  std::string names, marks;
  int k = 0;
  for (const auto& f : def.fields) {
    names += (names.empty() ? "" : ", ") + f.name;
    marks += std::string(marks.empty() ? "" : ", ") + (dollar ? "$" + std::to_string(++k) : "?");
  }
  return {names, marks};
}

}  // namespace bench
