// The batch approval of N marked novelties, as the clerk runs it: the approval browse of marks
// (RENU:SLCNAXAUTOR) open on every undecided novelty of the shared table, all of them marked, and
// "&Autorizar" pressed; measured from the press until the pass has ended and the list is read
// again. Its floor is the approval's own update, one statement a novelty, through the database's
// library.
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

void raw_approval(benchmark::State& s, Backend b) {
  const long n = s.range(0);
  // The day is bound as text, 20260320 for 20 March 2026.
  const std::string day = std::to_string(core::to_yyyymmdd(kApprovedOn));
  for (auto _ : s) {
    s.PauseTiming();
    const db::ConnectionSpec& c = pending(b, n);
    std::unique_ptr<bench::RawSqlite> lite;
    std::unique_ptr<bench::RawPg> pg;
    sqlite3_stmt* q = nullptr;
    if (b == Backend::Sqlite) {
      lite = std::make_unique<bench::RawSqlite>(c.path);
      q = lite->prepare(kApprove);
    } else {
      pg = std::make_unique<bench::RawPg>(c.schema);
      // The same update as kApprove with numbered parameters, as PostgreSQL wants them; a change
      // to one text must be made in the other.
      pg->prepare("approve", "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = $1 WHERE NUMERO = $2 AND ESTADO_APROB = ''",
                  2);
    }
    s.ResumeTiming();
    for (long i = 0; i < n; ++i) {
      const std::string number = bench::number_of(i);
      const bool ok = lite ? bench::RawSqlite::run(q, {day, number}) : pg->run("approve", {day, number});
      if (!ok) s.SkipWithError("update failed");
    }
    s.PauseTiming();
    // Both connections are dropped before approved() opens its own session on the table. From here
    // on q must not be used.
    lite.reset();
    pg.reset();
    const long done = approved(c);
    s.ResumeTiming();
    if (done != n) s.SkipWithError("novelties left undecided");
  }
}

// The initialiser runs before main and registers the pairs; the value itself serves only to
// trigger it. The lambdas capture b by value because they outlive the loop.
const bool registered = [] {
  for (Backend b : bench::backends())
    bench::pair(
        std::string(bench::backend_name(b)) + ".approval.batch", [b](benchmark::State& s) { module_approval(s, b); },
        [b](benchmark::State& s) { raw_approval(s, b); }, {1000, 10000, 100000});
  return true;
}();

}  // namespace
