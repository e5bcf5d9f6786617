#pragma once
// The PostgreSQL floor of the benchmarks: libpq on the server of KOVI_BENCH_PG, in one schema,
// statements prepared once and values passed as text.
#include <libpq-fe.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "platform/db/connection.h"

namespace bench {

// A statement's "?" placeholders as "$1", "$2", ... for the PostgreSQL library.
inline std::string pg_marks(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) out += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
  return out;
}

struct RawPg {
  explicit RawPg(const std::string& schema) {
    const db::ConnectionSpec c = db::ConnectionSpec::parse(bench::postgres_connection());
    std::string info = "dbname=" + c.dbname;
    if (!c.host.empty()) info += " host=" + c.host;
    if (c.port) info += " port=" + std::to_string(c.port);
    if (!c.user.empty()) info += " user=" + c.user;
    conn = PQconnectdb(info.c_str());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    exec("SET search_path TO " + schema);
  }
  ~RawPg() { PQfinish(conn); }
  void exec(const std::string& sql) { PQclear(PQexec(conn, sql.c_str())); }
  void prepare(const char* name, const std::string& sql, int params) {
    PGresult* r = PQprepare(conn, name, sql.c_str(), params, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn));
    PQclear(r);
  }
  // Runs a prepared statement; its first row's columns go into `row` when asked for.
  bool run(const char* name, const std::vector<std::string>& values, std::vector<std::string>* row = nullptr) {
    std::vector<const char*> p;
    for (const auto& v : values) p.push_back(v.c_str());
    PGresult* r = PQexecPrepared(conn, name, static_cast<int>(p.size()), p.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (row && ok && PQntuples(r) > 0) {
      row->resize(static_cast<std::size_t>(PQnfields(r)));
      for (int i = 0; i < PQnfields(r); ++i) (*row)[static_cast<std::size_t>(i)] = PQgetvalue(r, 0, i);
    }
    PQclear(r);
    return ok;
  }
  PGconn* conn = nullptr;
};

}  // namespace bench
