// The generation of approved overtime novelties into the payroll lines (NVN), one transaction per
// novelty, as the generation browse runs it over its marked rows; beside the least that work takes
// through the database's own C library (SQLite; libpq when KOVI_BENCH_PG names a server): read the
// novelty and its employee, then in one transaction draw the consecutive, stamp the novelty and
// insert its line, with statements prepared once.
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "bench/ratio.h"
#include "bench/novelty_data.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

namespace {

using bench::Backend;
using bench::employee_of;
using bench::kFirstDay;
using bench::number_of;

// A fixed day shared by both sides: the module gets it through its clock and the floor writes it
// as the stamp date, 20260322.
const std::int32_t kToday = core::date_mdy(3, 22, 2026);

// The position of a column in a table's rows ("SELECT *" gives them in declaration order).
std::size_t column(const db::TableDef& t, const char* name) {
  // Searches by name, so callers do not depend on the position of a column. An unknown name throws
  // instead of yielding a wrong index.
  for (std::size_t i = 0; i < t.fields.size(); ++i)
    if (t.fields[i].name == name) return i;
  throw std::logic_error(std::string("no column ") + name);
}

// The payroll line of a novelty, from the novelty's and its employee's rows, in NVN's column order.
std::vector<std::string> line_values(const std::vector<std::string>& nax, const std::vector<std::string>& emp,
                                     const std::string& control) {
  static const auto& N = data::NAX::def();
  static const auto& E = data::EMP::def();
  auto n = [&](const char* c) { return nax[column(N, c)]; };
  auto e = [&](const char* c) { return emp[column(E, c)]; };
  // Positional: these 21 values must follow NVN's declaration order, because the INSERT takes its
  // column list from the same definition. The novelty's F1 is passed on as it was read, already in
  // its stored form.
  return {e("TIPO_NOM"), e("CLASE_NOM"), control,     "01",       n("ANO"),   n("MES"),  n("PERIODO"),
          n("EMPLEADO"), n("CLASE"),     n("HORAS"),  n("VALOR"), e("CCOSTO"), e("OFICIO"), e("DPTO"),
          "Q1",          "",             n("F1"),     e("AREA"),  e("GRUPO"), e("SUBGRUPO"), e("UBICACION")};
}

// Every novelty approved and none generated, on the shared table of n overtime novelties.
db::Session& reset(Backend b, long n, std::unique_ptr<db::Session>& s) {
  // The session is opened at the first call and kept in the caller's pointer, so later resets
  // reuse it.
  if (!s) s = std::make_unique<db::Session>(bench::novelties(b, n, true));
  // A pass leaves each novelty with a control number, and kStamp matches only rows without one, so
  // the stage must be put back before every pass.
  bench::set_stage(*s, bench::Stage::Approved);
  bench::clear_generated(*s);
  return *s;
}

// The generation browse's pass without its window: each marked novelty handed over and generated.
void module_generation(benchmark::State& st, Backend b) {
  const long n = st.range(0);
  std::unique_ptr<db::Session> s;
  // Needed before the loop as well, because the Use below requires a session that is already open.
  reset(b, n, s);
  db::Session::Use use(*s);
  core::FixedClock clock{kToday, core::time_hms(9, 0, 0)};
  glo.ENVIO_ = "01";
  // Created after the first reset, so the building of the shared table lies outside what it
  // watches.
  bench::MemoryWatch memory;
  for (auto _ : st) {
    st.PauseTiming();
    reset(b, n, s);
    st.ResumeTiming();
    generation::Batch run;
    for (long i = 0; i < n; ++i) {
      // OGEN_NOV() takes no arguments and returns no result here: the novelty is handed over
      // beforehand and the outcome is asked for afterwards, so these three calls must stay in this
      // order.
      generation::hand_over(bench::novelty(i, true));
      OGEN_NOV();
      if (generation::last_outcome() != generation::Outcome::Generated) st.SkipWithError("not generated");
    }
  }
  memory.done(st);
}

// The floor, on either back end: the same statements as the module's through the database's own
// library, prepared once, one transaction per novelty.
struct Floor {
  // Virtual because raw_generation() destroys the concrete floor through a pointer to this base.
  virtual ~Floor() = default;
  virtual bool read_novelty(const data::NAX& n, std::vector<std::string>& row) = 0;
  virtual bool read_employee(const std::string& code, std::vector<std::string>& row) = 0;
  virtual void exec(const char* sql) = 0;
  virtual bool draw(std::vector<std::string>& row) = 0;
  virtual bool stamp(const std::string& control, const std::string& number) = 0;
  virtual bool line(const std::vector<std::string>& values) = 0;
};

// Draws a number in a single statement: the first draw inserts 1, and later ones add 1 and return
// the new value, so a stored 41 gives 42. No other connection can come between the reading and the
// increment.
const char* const kDraw =
    "INSERT INTO CNS (MODULO, CONSECUTIVO) VALUES ('KOVI', 1) ON CONFLICT (MODULO) "
    "DO UPDATE SET CONSECUTIVO = CNS.CONSECUTIVO + 1 RETURNING CONSECUTIVO";
// The conditions let the update match only a novelty that is approved and has no control number
// yet; for any other it changes no row.
const char* const kStamp =
    "UPDATE NAX SET NROCTROL = ?, F_CTROL = ? WHERE NUMERO = ? AND NROCTROL = '' AND ESTADO_APROB <> '' "
    "AND F_APROBACION > 0";
const char* const kNovelty =
    "SELECT * FROM NAX WHERE EMPLEADO = ? AND TIPO = ? AND CLASE = ? AND F1 = ? AND NUMERO = ? LIMIT 1";


struct SqliteFloor : Floor {
  explicit SqliteFloor(const std::string& path) : raw(path) {
    nax = raw.prepare(kNovelty);
    emp = raw.prepare("SELECT * FROM EMP WHERE EMPLEADO = ? LIMIT 1");
    cns = raw.prepare(kDraw);
    upd = raw.prepare(kStamp);
    // Column names and marks both come from the table definition, in the order line_values()
    // fills. The flag chooses the style of mark: false here for SQLite, true for libpq.
    const auto [names, marks] = bench::insert_columns(data::NVN::def(), false);
    nvn = raw.prepare("INSERT INTO NVN (" + names + ") VALUES (" + marks + ")");
  }
  bool read_novelty(const data::NAX& n, std::vector<std::string>& row) override {
    return bench::RawSqlite::run(nax, {n.EMPLEADO.str(), n.TIPO.str(), n.CLASE.str(),
                                       std::to_string(core::to_yyyymmdd(n.F1)), n.NUMERO.str()}, &row);
  }
  bool read_employee(const std::string& code, std::vector<std::string>& row) override {
    return bench::RawSqlite::run(emp, {code}, &row);
  }
  // strcmp() is nonzero for any text other than "BEGIN", which passes unchanged. BEGIN IMMEDIATE
  // takes SQLite's write lock at the start, so the transaction does not have to upgrade a read
  // lock halfway through.
  void exec(const char* sql) override { raw.exec(std::strcmp(sql, "BEGIN") ? sql : "BEGIN IMMEDIATE"); }
  bool draw(std::vector<std::string>& row) override { return bench::RawSqlite::row(cns, row); }
  bool stamp(const std::string& control, const std::string& number) override {
    // The values follow the marks of kStamp: control number, date as yyyymmdd, novelty number.
    return bench::RawSqlite::run(upd, {control, std::to_string(core::to_yyyymmdd(kToday)), number});
  }
  bool line(const std::vector<std::string>& v) override { return bench::RawSqlite::run(nvn, v); }
  bench::RawSqlite raw;
  sqlite3_stmt *nax, *emp, *cns, *upd, *nvn;
};

struct PgFloor : Floor {
  explicit PgFloor(const std::string& schema) : raw(schema) {
    // The last argument is the number of parameters, so it has to change with the marks in the
    // statement: five in kNovelty, three in kStamp and none in kDraw.
    raw.prepare("nax", bench::pg_marks(kNovelty), 5);
    raw.prepare("emp", "SELECT * FROM EMP WHERE EMPLEADO = $1 LIMIT 1", 1);
    raw.prepare("draw", kDraw, 0);
    raw.prepare("stamp", bench::pg_marks(kStamp), 3);
    const auto [names, marks] = bench::insert_columns(data::NVN::def(), true);
    raw.prepare("line", "INSERT INTO NVN (" + names + ") VALUES (" + marks + ")",
                static_cast<int>(data::NVN::def().fields.size()));
  }
  bool read_novelty(const data::NAX& n, std::vector<std::string>& row) override {
    return raw.run("nax", {n.EMPLEADO.str(), n.TIPO.str(), n.CLASE.str(), std::to_string(core::to_yyyymmdd(n.F1)),
                           n.NUMERO.str()}, &row);
  }
  bool read_employee(const std::string& code, std::vector<std::string>& row) override {
    return raw.run("emp", {code}, &row);
  }
  void exec(const char* sql) override { raw.exec(sql); }
  bool draw(std::vector<std::string>& row) override { return raw.run("draw", {}, &row); }
  bool stamp(const std::string& control, const std::string& number) override {
    return raw.run("stamp", {control, std::to_string(core::to_yyyymmdd(kToday)), number});
  }
  bool line(const std::vector<std::string>& v) override { return raw.run("line", v); }
  bench::RawPg raw;
};

void raw_generation(benchmark::State& st, Backend b) {
  const long n = st.range(0);
  std::unique_ptr<db::Session> s;
  // Creates and prepares the shared table before the floor connects to it. This session stays open
  // beside the floor's own connection and serves only the resets.
  reset(b, n, s);
  const db::ConnectionSpec& c = bench::novelties(b, n, true);
  std::unique_ptr<Floor> floor;
  if (b == Backend::Sqlite)
    floor = std::make_unique<SqliteFloor>(c.path);
  else
    floor = std::make_unique<PgFloor>(c.schema);
  std::vector<std::string> n_row, e_row, drawn;
  for (auto _ : st) {
    st.PauseTiming();
    reset(b, n, s);
    st.ResumeTiming();
    for (long i = 0; i < n; ++i) {
      const data::NAX key = bench::novelty(i, true);
      // Both reads come before BEGIN, so the transaction covers just the three writes. If the
      // novelty is not found, the employee is not read.
      if (!floor->read_novelty(key, n_row) || !floor->read_employee(key.EMPLEADO.str(), e_row))
        st.SkipWithError("read failed");
      floor->exec("BEGIN");
      if (!floor->draw(drawn)) st.SkipWithError("draw failed");
      char control[16];
      // The year followed by the drawn number padded to eight digits: 42 gives "202600000042", 12
      // characters. Even a ten-digit number fits the buffer.
      std::snprintf(control, sizeof control, "2026%08d", std::stoi(drawn[0]));
      floor->stamp(control, key.NUMERO.str());
      // n_row was read before the stamp and does not contain the new control number, which is why
      // that is passed separately.
      if (!floor->line(line_values(n_row, e_row, control))) st.SkipWithError("insert failed");
      floor->exec("COMMIT");
    }
  }
}

const bool registered = [] {
  // One pair per available back end, each with three table sizes. b is captured by value because
  // the lambdas run long after this loop has ended.
  for (Backend b : bench::backends())
    bench::pair(
        std::string(bench::backend_name(b)) + ".generation.overtime",
        [b](benchmark::State& st) { module_generation(st, b); },
        [b](benchmark::State& st) { raw_generation(st, b); }, {1000, 10000, 100000});
  return true;
}();

}  // namespace
