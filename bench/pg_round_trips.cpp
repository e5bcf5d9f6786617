#include "bench/pg_round_trips.h"

#include <dlfcn.h>
#include <libpq-fe.h>

#include <atomic>

namespace {
std::atomic<long long> g_requests{0};
// Inside PQexec, which the client library runs as PQsendQuery and a wait: one request, not two.
thread_local bool t_in_exec = false;

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

namespace bench {
long long pg_round_trips() { return g_requests.load(); }
}  // namespace bench

// The program exports these two (bench/CMakeLists.txt), so the driver, loaded later, calls them;
// each hands the call on to the client library.
extern "C" PGresult* PQexec(PGconn* conn, const char* query) {
  static const auto real = next<PGresult* (*)(PGconn*, const char*)>("PQexec");
  ++g_requests;
  t_in_exec = true;
  PGresult* r = real(conn, query);
  t_in_exec = false;
  return r;
}

extern "C" int PQsendQuery(PGconn* conn, const char* query) {
  static const auto real = next<int (*)(PGconn*, const char*)>("PQsendQuery");
  if (!t_in_exec) ++g_requests;
  return real(conn, query);
}
