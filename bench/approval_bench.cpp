// The batch approval of N marked novelties, as the clerk runs it: the approval browse of marks
// (RENU:SLCNAXAUTOR) open on every undecided novelty of the shared table, all of them marked, and
// "&Autorizar" pressed; measured from the press until the pass has ended and the list is read
// again. Its floor, through the database's library: each novelty read by its key and approved
// (one statement each), then the list's statement once more, every column of every row read.
//
// The browse's opening on those N novelties too: from the procedure's start until the window
// shows every row. Its floor is the list's statement, the novelty and its class joined, every
// column of every row read.
#include <QSqlQuery>
#include <QVariant>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "authorization/selection/selection.h"
#include "bench/novelty_data.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/globals.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

using bench::Backend;
using namespace std::chrono_literals;

const core::Date kApprovedOn = core::date_mdy(3, 20, 2026);

// Every pass needs this reset first, because both updates touch only rows whose ESTADO_APROB is
// still empty. It is called with the timer stopped. The session ends on return, and the caller
// gets only the connection spec.
const db::ConnectionSpec& pending(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  db::Session s(c);
  bench::set_stage(s, bench::Stage::Pending);
  return c;
}

// Counts over the whole table, so the result can equal n only when all n novelties were approved.
// A query that yields no row gives -1, which matches no n and so reports the pass as failed.
long approved(const db::ConnectionSpec& c) {
  db::Session s(c);
  db::Session::Use use(s);
  QSqlQuery& q = s.prepared("bench:approved", "SELECT COUNT(*) FROM NAX WHERE ESTADO_APROB = '1'");
  q.exec();
  const long n = q.next() ? q.value(0).toLongLong() : -1;
  q.finish();
  return n;
}

// The approval list as one statement: the undecided novelties with their classes, in the order of
// the browse's tab (NAXLLAVE, completed by the number).
const char* const kList =
    "SELECT NAX.*, CLX.* FROM NAX LEFT JOIN CLX ON CLX.TIPO = NAX.TIPO AND CLX.CLASE = NAX.CLASE "
    "WHERE (NAX.ESTADO_APROB <= '') ORDER BY NAX.EMPLEADO, NAX.TIPO, NAX.CLASE, NAX.F1, NAX.NUMERO";

// The floor's connection to the shared table, with the list's statement prepared.
struct Floor {
  Floor(Backend b, const db::ConnectionSpec& c) {
    if (b == Backend::Sqlite) {
      lite = std::make_unique<bench::RawSqlite>(c.path);
      list = lite->prepare(kList);
    } else {
      pg = std::make_unique<bench::RawPg>(c.schema);
      pg->prepare("list", kList, 0);
    }
  }
  // The list read, every column of every row as a buffer is filled: the rows it gave.
  long read_list() {
    long n = 0;
    std::vector<std::string> row;
    if (lite) {
      while (sqlite3_step(list) == SQLITE_ROW) {
        bench::RawSqlite::read(list, row);
        ++n;
      }
      sqlite3_reset(list);
      return n;
    }
    PGresult* r = PQexecPrepared(pg->conn, "list", 0, nullptr, nullptr, nullptr, 0);
    row.resize(static_cast<std::size_t>(PQnfields(r)));
    for (int i = 0; i < PQntuples(r); ++i, ++n)
      for (int c = 0; c < PQnfields(r); ++c) row[static_cast<std::size_t>(c)] = PQgetvalue(r, i, c);
    PQclear(r);
    return n;
  }
  std::unique_ptr<bench::RawSqlite> lite;
  std::unique_ptr<bench::RawPg> pg;
  sqlite3_stmt* list = nullptr;
};

void module_open(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  const db::ConnectionSpec& c = pending(b, n);
  ui::ScriptedDriver user(600s);
  core::FixedClock clock{kApprovedOn, core::time_hms(9, 0, 0)};
  bench::MemoryWatch memory;
  for (auto _ : s) {
    s.PauseTiming();
    bench::log_in_clerk(c, {"Renu:SlcNAXAutor"});
    glo.TIPO_NV = "T";
    glo.FCHRSP = kApprovedOn;
    s.ResumeTiming();
    const int t = runtime::start([] { renu::SLCNAXAUTOR(); });
    auto w = user.wait(selection::kApprovalListTitle);  // open, its list read and shown
    const auto shown = static_cast<long>(w.control("?Browse:1").rows.size());
    s.PauseTiming();
    if (shown != n) s.SkipWithError("rows missing");
    w.press("?Close");
    user.wait_closed(w);
    runtime::wait_finished(t, 60s);
    s.ResumeTiming();
  }
  memory.done(s);
}

void raw_open(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  const db::ConnectionSpec& c = pending(b, n);
  Floor floor(b, c);
  for (auto _ : s)
    if (floor.read_list() != n) s.SkipWithError("rows missing");
}

void module_approval(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  ui::ScriptedDriver user(600s);
  // The clock stands on the same day that goes into glo.FCHRSP below, so the run does not depend
  // on the date of the machine.
  core::FixedClock clock{kApprovedOn, core::time_hms(9, 0, 0)};
  bench::MemoryWatch memory;
  for (auto _ : s) {
    s.PauseTiming();
    const db::ConnectionSpec& c = pending(b, n);
    bench::log_in_clerk(c, {"Renu:SlcNAXAutor"});
    glo.TIPO_NV = "T";
    glo.FCHRSP = kApprovedOn;
    const int t = runtime::start([] { renu::SLCNAXAUTOR(); });
    auto w = user.wait(selection::kApprovalListTitle);
    w.press("?Button8");  // every row marked
    s.ResumeTiming();
    w.press("?Liquidar");
    // Waits for both signs, the progress window gone and the counter back at "0", since right
    // after the press that window may not be open yet. The one-millisecond poll bounds the
    // resolution of the measurement.
    while (user.is_open(selection::kProgressCaption) || w.value("?GLO:TREG") != "0") {
      if (auto d = user.waiting_dialog()) {  // a novelty not found ends the pass
        s.SkipWithError(d->text.c_str());
        user.answer(ui::button::OK);
      }
      std::this_thread::sleep_for(1ms);
    }
    user.settle();
    s.PauseTiming();
    w.press("?Close");
    user.wait_closed(w);
    runtime::wait_finished(t, 60s);
    // Counted only after the approval thread has finished, and outside the measured time.
    const long done = approved(c);
    s.ResumeTiming();
    if (done != n) s.SkipWithError("novelties left undecided");
  }
  memory.done(s);
}

const char* const kApprove =
    "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = ? WHERE NUMERO = ? AND ESTADO_APROB = ''";

const char* const kRead = "SELECT * FROM NAX WHERE NUMERO = ?";

void raw_approval(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  const std::string day = std::to_string(core::to_yyyymmdd(kApprovedOn));
  for (auto _ : s) {
    s.PauseTiming();
    const db::ConnectionSpec& c = pending(b, n);
    auto floor = std::make_unique<Floor>(b, c);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* approve = nullptr;
    if (floor->lite) {
      read = floor->lite->prepare(kRead);
      approve = floor->lite->prepare(kApprove);
    } else {
      floor->pg->prepare("read", bench::pg_marks(kRead), 1);
      floor->pg->prepare("approve", bench::pg_marks(kApprove), 2);
    }
    s.ResumeTiming();
    std::vector<std::string> row;
    for (long i = 0; i < n; ++i) {
      const std::string number = bench::number_of(i);
      const bool found = floor->lite ? bench::RawSqlite::run(read, {number}, &row) : floor->pg->run("read", {number}, &row);
      const bool ok = floor->lite ? bench::RawSqlite::run(approve, {day, number}) : floor->pg->run("approve", {day, number});
      if (!found || !ok) s.SkipWithError("read or update failed");
    }
    if (floor->read_list() != 0) s.SkipWithError("novelties left undecided");
    s.PauseTiming();
    floor.reset();
    const long done = approved(c);
    s.ResumeTiming();
    if (done != n) s.SkipWithError("novelties left undecided");
  }
}

const bool registered = [] {
  for (Backend b : bench::backends())
    bench::pair(
        std::string(bench::backend_name(b)) + ".approval.batch", [b](benchmark::State& s) { module_approval(s, b); },
        [b](benchmark::State& s) { raw_approval(s, b); }, {1000, 10000, 100000});
  for (Backend b : bench::backends())
    bench::pair(
        std::string(bench::backend_name(b)) + ".approval.open", [b](benchmark::State& s) { module_open(s, b); },
        [b](benchmark::State& s) { raw_open(s, b); }, {1000, 10000, 100000});
  return true;
}();

}  // namespace
