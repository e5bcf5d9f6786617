// RENU:RPTNAX, "Informe de Novedades a Nómina", over the N generated novelties of the shared table
// to page files ("MetaFile"): measured from the output dialog's OK until the report's thread has
// ended, every page written. Its floor is the report's join statement run through the database's
// library, every column of every row read.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "authorization/reports/rptnax.h"
#include "bench/novelty_data.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/globals.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/report/engine.h"
#include "platform/runtime/thread.h"
#include "suite/security/tables.h"
#include "platform/ui/scripted_driver.h"

namespace {

using bench::Backend;
using namespace std::chrono_literals;

// The session lives only long enough to set the stage, so both sides of the pair start from rows
// in the Generated stage and neither inherits what an earlier run left.
const db::ConnectionSpec& generated(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  db::Session s(c);
  bench::set_stage(s, bench::Stage::Generated);
  return c;
}

// The page files of a run, counted and removed.
int pages(const std::string& base) {
  // Page numbers start at 1 and the count stops at the first file that is not there: with pages 1
  // to 3 on disk it returns 3, and a page after a gap would be neither counted nor removed.
  int n = 0;
  while (std::filesystem::remove(base + report::page_number(n + 1) + ".wmf")) ++n;
  return n;
}

void module_report(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  const db::ConnectionSpec& c = generated(b, n);
  bench::log_in_clerk(c, {"Renu:RptNAX"});
  ui::ScriptedDriver user(600s);
  const std::string base = bench::folder() + "/rptnax";
  bench::MemoryWatch memory;
  for (auto _ : s) {
    // Login, filter values, the report thread's start and the filling in of its dialog stay off
    // the clock.
    s.PauseTiming();
    bench::log_in_clerk(c, {"Renu:RptNAX"});
    glo.TIPO_NV = "T";
    glo.F_D = core::date_mdy(3, 1, 2026);
    glo.F_H = core::date_mdy(3, 31, 2026);
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    pux.DESTINO = "";
    const int t = runtime::start([] { renu::RPTNAX(); });
    auto w = user.wait("Dispositivo de Salida");
    w.choose("?PUX:DESTINO", "MetaFile");
    w.type("?PUX:TMPFILE", base);
    s.ResumeTiming();
    w.press("?OK");
    // The report runs on its own thread, so this one polls it every millisecond and answers
    // whatever dialog it is waiting on; Preview gets Cancel, the rest OK.
    while (!runtime::wait_finished(t, 1ms))
      if (auto dlg = user.waiting_dialog()) {
        ui::DialogAnswer a;
        a.button = dlg->kind == ui::DialogKind::Preview ? ui::button::Cancel : ui::button::OK;
        user.answer(a);
      }
    // Deleting the pages is not timed, and it leaves the next iteration to count only its own
    // files.
    s.PauseTiming();
    const int written = pages(base);
    s.ResumeTiming();
    // A lower bound on the output: 1000 novelties need at least 25 pages. A run marked with an
    // error is passed over by the reporter, so its pair prints no ratio.
    if (written < n / 40) s.SkipWithError(("pages missing: " + std::to_string(written)).c_str());
  }
  memory.done(s);
}

const char* const kJoin = "SELECT * FROM NAX,EMP WHERE NAX.EMPLEADO = EMP.EMPLEADO";

void raw_report(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  const db::ConnectionSpec& c = generated(b, n);
  // Just one of the two is set, and the loop tests `lite` to choose the library. The statement `q`
  // belongs to `lite`, which finalizes it.
  std::unique_ptr<bench::RawSqlite> lite;
  std::unique_ptr<bench::RawPg> pg;
  sqlite3_stmt* q = nullptr;
  if (b == Backend::Sqlite) {
    lite = std::make_unique<bench::RawSqlite>(c.path);
    q = lite->prepare(kJoin);
  } else {
    pg = std::make_unique<bench::RawPg>(c.schema);
    pg->prepare("join", kJoin, 0);
  }
  std::vector<std::string> row;
  for (auto _ : s) {
    long rows = 0;
    if (lite) {
      while (sqlite3_step(q) == SQLITE_ROW) {
        bench::RawSqlite::read(q, row);
        ++rows;
      }
      sqlite3_reset(q);
    } else {
      PQsendQueryPrepared(pg->conn, "join", 0, nullptr, nullptr, nullptr, 0);
      // Has to come right after the send and before the first PQgetResult; otherwise libpq would
      // hold the whole result in memory before handing over a row.
      PQsetSingleRowMode(pg->conn);
      // Reading on until null frees the connection for the next iteration's query. The last result
      // carries no row and a different status, so it is not counted.
      while (PGresult* r = PQgetResult(pg->conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
          row.resize(static_cast<std::size_t>(PQnfields(r)));
          for (int k = 0; k < PQnfields(r); ++k) row[static_cast<std::size_t>(k)] = PQgetvalue(r, 0, k);
          ++rows;
        }
        PQclear(r);
      }
    }
    if (rows != n) s.SkipWithError("rows missing");
  }
}

// Initialised before main, so the pairs are registered by the time bench::run starts them.
const bool registered = [] {
  for (Backend b : bench::backends())
    bench::pair(
        std::string(bench::backend_name(b)) + ".report.rptnax", [b](benchmark::State& s) { module_report(s, b); },
        [b](benchmark::State& s) { raw_report(s, b); }, {1000, 10000, 100000});
  return true;
}();

}  // namespace
