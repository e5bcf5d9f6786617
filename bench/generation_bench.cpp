// The generation of approved overtime novelties into the payroll lines (NVN), one transaction per
// novelty, as the generation browse runs it over its marked rows; beside the least that work takes
// through the database's own C library (SQLite; libpq when KOVI_BENCH_PG names a server): read the
// novelty and its employee, then in one transaction draw the consecutive, stamp the novelty and
// insert its line, with statements prepared once.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

namespace {

const std::int32_t kDay = core::date_mdy(3, 2, 2026);

std::string number_of(long i) {
  char n[32];
  std::snprintf(n, sizeof n, "20260302%07ld", i + 1);
  return n;
}
std::string employee_of(long i) {
  char e[16];
  std::snprintf(e, sizeof e, "E%04ld", i % 50);
  return e;
}

template <class R>
void put(db::Session& s, const R& r) {
  auto& f = s.file<R>();
  f.buffer() = r;
  if (f.insert() != 0) throw std::runtime_error("seed " + R::def().name + ": " + s.error().file_error);
}

// A database file with the module's tables, 50 employees, the overtime catalogs and n approved
// overtime novelties.
void seed(const db::ConnectionSpec& c, long n) {
  if (c.backend == db::Backend::Postgres) {
    db::Session drop(c);
    drop.exec("DROP SCHEMA IF EXISTS " + c.schema + " CASCADE");
  }
  db::Session s(c);
  db::Session::Use use(s);
  s.create_tables(data::all_tables());
  s.begin();
  for (long e = 0; e < 50; ++e) {
    data::EMP r;
    r.EMPLEADO = employee_of(e);
    r.APELLIDO = "APELLIDO";
    r.NOMBRE = "NOMBRE";
    r.AREA = "OPE";
    r.DPTO = "PROD";
    r.CCOSTO = "2101";
    r.OFICIO = "OPERARIO";
    r.TIPO_NOM = "QUI";
    r.CLASE_NOM = "OPE";
    put(s, r);
  }
  put(s, data::CLX{"H", "HED", "Hora extra diurna"});
  put(s, data::CPT{"HED", "Hora extra diurna"});
  put(s, data::NOM{"QUI", "OPE", "Quincenal operativa"});
  put(s, data::CPR{"QUI", "OPE", "2026", "03", "01", kDay, kDay + 14, "", "Q1", ""});
  put(s, data::ENV{"01", "Lote ordinario"});
  put(s, data::VSY{"1", "C", "INDEF", "Empresa"});
  for (long i = 0; i < n; ++i) {
    data::NAX r;
    r.EMPLEADO = employee_of(i);
    r.TIPO = "H";
    r.CLASE = "HED";
    r.NUMERO = number_of(i);
    r.F1 = kDay + static_cast<std::int32_t>(i % 14);
    r.HORAS = 2;
    r.VALOR = 25000.5;
    r.ANO = "2026";
    r.MES = "03";
    r.PERIODO = "01";
    r.ESTADO_APROB = "1";
    r.F_APROBACION = kDay + 15;
    put(s, r);
  }
  s.commit();
}

db::ConnectionSpec sqlite_seeded(const std::string& name, long n) {
  const auto dir = std::filesystem::temp_directory_path() / ("kovi_bench_gen_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".db")).string();
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
  const db::ConnectionSpec c = db::ConnectionSpec::parse(path);
  seed(c, n);
  return c;
}

db::ConnectionSpec pg_seeded(const std::string& schema, long n) {
  db::ConnectionSpec c = db::ConnectionSpec::parse(bench::postgres_connection());
  c.schema = schema;
  seed(c, n);
  return c;
}

const char* const kReset[] = {"UPDATE NAX SET NROCTROL = '', F_CTROL = 0", "DELETE FROM NVN", "DELETE FROM CNS"};

void module_generation(benchmark::State& st, const db::ConnectionSpec& c) {
  const long n = st.range(0);
  db::Session s(c);
  db::Session::Use use(s);
  glo.ENVIO_ = "01";
  for (auto _ : st) {
    st.PauseTiming();
    for (const char* r : kReset) s.exec(r);
    st.ResumeTiming();
    generation::Batch run;
    for (long i = 0; i < n; ++i) {
      glo.E_D = employee_of(i);
      glo.TIPONAX = "H";
      glo.CLASENAX = "HED";
      glo.F1NAX = kDay + static_cast<std::int32_t>(i % 14);
      glo.NUMERONAX = number_of(i);
      OGEN_NOV();
      if (generation::last_outcome() != generation::Outcome::Generated) st.SkipWithError("not generated");
    }
  }
}

struct Raw {
  explicit Raw(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("sqlite");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    sqlite3_busy_timeout(db, 10000);
  }
  ~Raw() {
    for (auto* s : stmts) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    stmts.push_back(s);
    return s;
  }
  static void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Steps a statement once and reads every column of its row, as a buffer would be filled.
  static bool row(sqlite3_stmt* s, std::vector<std::string>& out) {
    const bool got = sqlite3_step(s) == SQLITE_ROW;
    if (got) {
      out.resize(static_cast<std::size_t>(sqlite3_column_count(s)));
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const auto* t = sqlite3_column_text(s, c);
        out[static_cast<std::size_t>(c)].assign(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
    sqlite3_reset(s);
    return got;
  }
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> stmts;
};

void raw_generation(benchmark::State& st) {
  const long n = st.range(0);
  Raw raw(sqlite_seeded("floor", n).path);
  sqlite3_stmt* nax = raw.prepare(
      "SELECT * FROM NAX WHERE EMPLEADO = ? AND TIPO = ? AND CLASE = ? AND F1 = ? AND NUMERO = ? LIMIT 1");
  sqlite3_stmt* emp = raw.prepare("SELECT * FROM EMP WHERE EMPLEADO = ? LIMIT 1");
  sqlite3_stmt* draw = raw.prepare(
      "INSERT INTO CNS (MODULO, CONSECUTIVO) VALUES ('ZIBO', 1) ON CONFLICT (MODULO) "
      "DO UPDATE SET CONSECUTIVO = CNS.CONSECUTIVO + 1 RETURNING CONSECUTIVO");
  sqlite3_stmt* stamp = raw.prepare(
      "UPDATE NAX SET NROCTROL = ?, F_CTROL = ? WHERE NUMERO = ? AND NROCTROL = '' AND ESTADO_APROB <> '' "
      "AND F_APROBACION > 0");
  std::string names, marks;
  for (const auto& f : data::NVN::def().fields) {
    names += (names.empty() ? "" : ", ") + f.name;
    marks += marks.empty() ? "?" : ", ?";
  }
  sqlite3_stmt* line = raw.prepare("INSERT INTO NVN (" + names + ") VALUES (" + marks + ")");
  std::vector<std::string> n_row, e_row;
  for (auto _ : st) {
    st.PauseTiming();
    for (const char* r : kReset) raw.exec(r);
    st.ResumeTiming();
    for (long i = 0; i < n; ++i) {
      const std::string number = number_of(i);
      Raw::text(nax, 1, employee_of(i));
      Raw::text(nax, 2, "H");
      Raw::text(nax, 3, "HED");
      sqlite3_bind_int(nax, 4, core::to_yyyymmdd(kDay + static_cast<std::int32_t>(i % 14)));
      Raw::text(nax, 5, number);
      Raw::text(emp, 1, employee_of(i));
      if (!Raw::row(nax, n_row) || !Raw::row(emp, e_row)) st.SkipWithError("read failed");
      raw.exec("BEGIN IMMEDIATE");
      std::vector<std::string> c;
      if (!Raw::row(draw, c)) st.SkipWithError("draw failed");
      char control[16];
      std::snprintf(control, sizeof control, "2026%08d", std::stoi(c[0]));
      Raw::text(stamp, 1, control);
      sqlite3_bind_int(stamp, 2, core::to_yyyymmdd(kDay + 20));
      Raw::text(stamp, 3, number);
      sqlite3_step(stamp);
      sqlite3_reset(stamp);
      const std::vector<std::string> v = {"QUI", "OPE", control, "01", "2026", "03", "01", employee_of(i), "HED", "2",
                                          "25000.5", "2101", "OPERARIO", "PROD", "Q1", "", "", "OPE", "", "", ""};
      for (int k = 0; k < static_cast<int>(v.size()); ++k) Raw::text(line, k + 1, v[static_cast<std::size_t>(k)]);
      if (sqlite3_step(line) != SQLITE_DONE) st.SkipWithError("insert failed");
      sqlite3_reset(line);
      raw.exec("COMMIT");
    }
  }
}


using bench::RawPg;

void raw_pg_generation(benchmark::State& st, const std::string& schema) {
  const long n = st.range(0);
  pg_seeded(schema, n);
  RawPg raw(schema);
  raw.prepare("nax", "SELECT * FROM NAX WHERE EMPLEADO = $1 AND TIPO = $2 AND CLASE = $3 AND F1 = $4 AND NUMERO = $5 LIMIT 1", 5);
  raw.prepare("emp", "SELECT * FROM EMP WHERE EMPLEADO = $1 LIMIT 1", 1);
  raw.prepare("draw",
              "INSERT INTO CNS (MODULO, CONSECUTIVO) VALUES ('ZIBO', 1) ON CONFLICT (MODULO) "
              "DO UPDATE SET CONSECUTIVO = CNS.CONSECUTIVO + 1 RETURNING CONSECUTIVO",
              0);
  raw.prepare("stamp",
              "UPDATE NAX SET NROCTROL = $1, F_CTROL = $2 WHERE NUMERO = $3 AND NROCTROL = '' AND ESTADO_APROB <> '' "
              "AND F_APROBACION > 0",
              3);
  std::string names, marks;
  int k = 0;
  for (const auto& f : data::NVN::def().fields) {
    names += (names.empty() ? "" : ", ") + f.name;
    marks += (marks.empty() ? "$" : ", $") + std::to_string(++k);
  }
  raw.prepare("line", "INSERT INTO NVN (" + names + ") VALUES (" + marks + ")", k);
  std::vector<std::string> n_row, e_row, c;
  for (auto _ : st) {
    st.PauseTiming();
    for (const char* r : kReset) raw.exec(r);
    st.ResumeTiming();
    for (long i = 0; i < n; ++i) {
      const std::string number = number_of(i);
      const std::string f1 = std::to_string(core::to_yyyymmdd(kDay + static_cast<std::int32_t>(i % 14)));
      if (!raw.run("nax", {employee_of(i), "H", "HED", f1, number}, &n_row) || !raw.run("emp", {employee_of(i)}, &e_row))
        st.SkipWithError("read failed");
      raw.exec("BEGIN");
      if (!raw.run("draw", {}, &c)) st.SkipWithError("draw failed");
      char control[16];
      std::snprintf(control, sizeof control, "2026%08d", std::stoi(c[0]));
      raw.run("stamp", {control, std::to_string(core::to_yyyymmdd(kDay + 20)), number});
      if (!raw.run("line", {"QUI", "OPE", control, "01", "2026", "03", "01", employee_of(i), "HED", "2", "25000.5", "2101",
                            "OPERARIO", "PROD", "Q1", "", "0", "OPE", "", "", ""}))
        st.SkipWithError("insert failed");
      raw.exec("COMMIT");
    }
  }
}

const bool registered = [] {
  bench::pair(
      "sqlite.generation.overtime",
      [](benchmark::State& st) { module_generation(st, sqlite_seeded("module", st.range(0))); }, raw_generation,
      {500});
  if (bench::postgres_connection())
    bench::pair(
        "postgresql.generation.overtime",
        [](benchmark::State& st) { module_generation(st, pg_seeded("bench_gen_m", st.range(0))); },
        [](benchmark::State& st) { raw_pg_generation(st, "bench_gen_f"); }, {300});
  return true;
}();

}  // namespace
