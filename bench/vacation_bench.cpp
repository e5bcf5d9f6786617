// The vacation programme's load in bulk, on SQLite and PostgreSQL: N employees with two open
// periods and two stored vacation novelties each; the grid is loaded whole (both statements, the
// merge, the markers, each employee's accrued days), beside the same two statements read row by
// row with the database's own library.
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/novelty_data.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "suite/sqlsupport/selfservice.h"
#include "vacations/grid/programme_grid.h"

namespace {

using bench::Backend;

// A fixed day for the clock on both sides, so the work does not change with the date of the run.
const std::int32_t kToday = core::date_mdy(3, 16, 2026);

// Copies the record into the session's buffer for that table and inserts it; a failed insert
// throws with the table's name, so a half-filled database is never measured.
template <class R>
void put(db::Session& s, const R& r) {
  auto& f = s.file<R>();
  f.buffer() = r;
  if (f.insert() != 0) throw std::runtime_error(R::def().name + ": " + s.error().file_error);
}

// The programme's database of n employees (made once per back end and n).
const db::ConnectionSpec& programme(Backend b, long n) {
  // Both sides of a pair, and repeated calls by the library, share one database per key. The
  // returned references stay good because map entries do not move; a build that throws adds no
  // entry.
  static std::map<std::pair<Backend, long>, db::ConnectionSpec> made;
  auto it = made.find({b, n});
  if (it != made.end()) return it->second;
  const db::ConnectionSpec c =
      bench::fresh_database(b, std::string("bench_vacations_") + bench::backend_name(b) + "_" + std::to_string(n));
  db::Session s(c);
  db::Session::Use use(s);
  if (!s.create_tables(davu::tables())) throw std::runtime_error("self-service rules");
  // One transaction covers every insert up to the commit below, 5 + 5n rows, instead of one per
  // row.
  s.begin();
  put(s, data::VSV{"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"});
  put(s, data::CPT{"VAC", "Vacaciones disfrutadas"});
  put(s, data::CNM{"ADM", "Administrativa", 15});
  put(s, data::TNM{"MEN", "Mensual", 8, 30});
  put(s, data::APT{"02", "Permiso no remunerado", "S"});
  int cnsvac = 0;
  for (long i = 0; i < n; ++i) {
    char code[24];
    // Zero padding keeps text order equal to numeric order: i = 0 gives V000001, i = 19999 gives
    // V020000.
    std::snprintf(code, sizeof code, "V%06ld", i + 1);
    data::EMP e;
    e.EMPLEADO = code;
    e.APELLIDO = "APELLIDO " + std::to_string(i % 997);
    e.NOMBRE = "NOMBRE " + std::to_string(i);
    // Days stop at 28, so the date exists in every month: i = 13 gives 14 February 2013.
    e.F_ANTIGUEDAD = core::date_mdy(1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28), 2010 + static_cast<int>(i % 10));
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.AREA = "ADM";
    e.SUC_CIA = "NORTE";
    put(s, e);
    // Each year adds one period and one novelty that share employee, year and CNS, which makes
    // four rows per employee for the floor to read.
    for (int year : {2025, 2026}) {
      data::VAC v;
      // The counter runs across all employees, so the number is unique: the first gets 1 and 2,
      // the second 3 and 4.
      v.CNSVAC = ++cnsvac;
      v.EMPLEADO = code;
      v.ANO = year;
      v.CNS = 1;
      v.DIAS_P = 15;
      v.F_SAL_P = core::date_mdy(7, 1, year);
      put(s, v);
      data::NAX x;
      x.EMPLEADO = code;
      x.TIPO = "V";
      x.CLASE = "DISF";
      x.NUMERO = std::string(code) + "-" + std::to_string(year);
      // 2025 falls in February and 2026 in June, both of calendar year 2026, so an employee's two
      // novelties never overlap. The start day is 2 to 21, so four days later is still the same
      // month: i = 0 gives 2 to 6 February, five days counting both ends, as in DIASVAC.
      x.F1 = x.F3 = core::date_mdy(2 + (year - 2025) * 4, 2 + static_cast<int>(i % 20), 2026);
      x.F2 = x.F4 = x.F1 + 4;
      x.ANOVAC = year;
      x.CNS = 1;
      x.DIASVAC = x.DIASPROG = 5;
      put(s, x);
    }
  }
  s.commit();
  return made.emplace(std::make_pair(b, n), c).first->second;
}

// The static local runs the body once per process, however many benchmarks call it. The document
// opener is replaced by one that only reports success, so nothing is launched during a run.
void set_up_run() {
  static const bool once = [] {
    data::set_rru_file_name(bench::folder() + "/KOVIRRU_PROG.TXT");
    runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
    pux.USUARIO = "bench";
    return true;
  }();
  (void)once;
}

// Shared by both sides, so the floor's statements come from a grid with the same inputs as the one
// the module loads.
vacations::grid::GridInputs inputs() {
  vacations::grid::GridInputs in;
  in.first_day = core::date_mdy(1, 1, 2026);
  in.year = "2026";
  return in;
}

void module_load(benchmark::State& s, Backend b) {
  set_up_run();
  db::Session session(programme(b, s.range(0)));
  db::Session::Use use(session);
  // These globals outlive a benchmark, so each run takes them from its own session; otherwise the
  // values of the back end measured before would remain.
  glo.DRIVERPEGAR = session.profile().concat;
  glo.FORMATFECHA = session.profile().date_picture;
  core::FixedClock clock(kToday, 1);
  vacations::grid::ProgrammeGrid grid(inputs());
  // Started after the session and the grid exist, so the growth reported is that of the loads
  // alone.
  bench::MemoryWatch memory;
  for (auto _ : s) {
    grid.load();
    // The grid holds one row per employee, not one per database row: 1000 employees give 1000 here
    // and 4000 in the floor.
    if (static_cast<long>(grid.rows().size()) != s.range(0)) s.SkipWithError("rows missing");
  }
  memory.done(s);
}

// The floor: the two statements the load sends, every column of every row read.
void raw_load(benchmark::State& s, Backend b) {
  set_up_run();
  const db::ConnectionSpec& c = programme(b, s.range(0));
  std::string statements[2];
  {
    // This session and grid serve only to produce the SQL text; the block closes them before the
    // library's own connection opens and before timing begins.
    db::Session session(c);
    db::Session::Use use(session);
    glo.DRIVERPEGAR = session.profile().concat;
    glo.FORMATFECHA = session.profile().date_picture;
    core::FixedClock clock(kToday, 1);
    vacations::grid::ProgrammeGrid grid(inputs());
    statements[0] = grid.statement(vacations::grid::ProgrammeGrid::Load::Novelties);
    statements[1] = grid.statement(vacations::grid::ProgrammeGrid::Load::Periods);
  }
  std::unique_ptr<bench::RawSqlite> lite;
  std::unique_ptr<bench::RawPg> pg;
  sqlite3_stmt* q[2] = {nullptr, nullptr};
  if (b == Backend::Sqlite) {
    lite = std::make_unique<bench::RawSqlite>(c.path);
    for (int k = 0; k < 2; ++k) q[k] = lite->prepare(statements[k]);
  } else {
    pg = std::make_unique<bench::RawPg>(c.schema);
    // The order matters: index 0 is the novelties and 1 the periods, and the loop picks the
    // prepared name by that index.
    pg->prepare("novelties", statements[0], 0);
    pg->prepare("periods", statements[1], 0);
  }
  std::vector<std::string> row;
  for (auto _ : s) {
    long rows = 0;
    for (int k = 0; k < 2; ++k) {
      if (lite) {
        while (sqlite3_step(q[k]) == SQLITE_ROW) {
          bench::RawSqlite::read(q[k], row);
          ++rows;
        }
        // Rewinds the statement so the next iteration reads from its first row again.
        sqlite3_reset(q[k]);
      } else {
        PQsendQueryPrepared(pg->conn, k == 0 ? "novelties" : "periods", 0, nullptr, nullptr, nullptr, 0);
        PQsetSingleRowMode(pg->conn);
        // The first statement's results must be drained to null before the second can be sent on
        // the same connection.
        while (PGresult* r = PQgetResult(pg->conn)) {
          if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            row.resize(static_cast<std::size_t>(PQnfields(r)));
            for (int i = 0; i < PQnfields(r); ++i) row[static_cast<std::size_t>(i)] = PQgetvalue(r, 0, i);
            ++rows;
          }
          PQclear(r);
        }
      }
    }
    // Two novelties and two periods per employee: 1000 employees must give 4000 rows over both
    // statements.
    if (rows != 4 * s.range(0)) s.SkipWithError("rows missing");
  }
}

const bool registered = [] {
  for (Backend b : bench::backends()) {
    const std::string name = bench::backend_name(b);
    // The lambdas copy `b`, since they run long after this loop has ended.
    bench::pair(
        name + ".vacations.programme_load", [b](benchmark::State& s) { module_load(s, b); },
        [b](benchmark::State& s) { raw_load(s, b); }, {1000, 5000, 20000});
  }
  return true;
}();

}  // namespace
