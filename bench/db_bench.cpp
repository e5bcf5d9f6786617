// The file managers on NAX (96 columns, 3 indexes) and CLX (3 columns): inserts in one transaction
// and with a commit per row, fetch by key and reads in key order, beside the same statements run
// through the database's own C library with prepared statements. SQLite always (a file in WAL mode,
// as the module opens it); PostgreSQL when KOVI_BENCH_PG names a server.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/catalogs.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

namespace {

using data::CLX;
using data::NAX;

// ---------------------------------------------------------------------------------------------
// The rows: the same values for the module and for the floor.

struct RowValues {
  std::string empleado, numero, clase, observacion, descripcion;
  std::int32_t f1;
  double valor;
};

// Builds row i purely from its index, so the loading code and the lookup code can each regenerate
// the same row without sharing data. Row 0 gets number 202601260000001 and row 1234 gets employee
// E00234. The number and the class differ for each i, which the keys need, while employees repeat
// after 500 rows.
RowValues row(long i) {
  char num[32], emp[16], cls[16];
  std::snprintf(num, sizeof num, "20260126%07ld", i + 1);
  std::snprintf(emp, sizeof emp, "E%05ld", i % 500);
  std::snprintf(cls, sizeof cls, "C%04ld", i);
  // Static, so the date is converted once and not for each row.
  static const std::int32_t day = core::date_mdy(1, 26, 2026);
  // The day cycles through 60 consecutive dates and the value through 100 steps of 1.5. Row 250
  // falls 10 days after the first date and has the value 50 * 1.5 = 75.
  return {emp, num, cls, "Incapacidad por enfermedad general", "Ausencia justificada", day + static_cast<std::int32_t>(i % 60),
          1.5 * static_cast<double>(i % 100)};
}

void fill(NAX& r, const RowValues& v) {
  // The buffer is reused from row to row, so it is cleared first; otherwise fields not set below
  // would keep what the previous row or a fetch left there.
  r = NAX{};
  r.EMPLEADO = v.empleado;
  r.TIPO = "I";
  r.CLASE = "EG";
  r.NUMERO = v.numero;
  r.F1 = v.f1;
  r.VALOR = v.valor;
  r.ESTADO_APROB = "0";
  r.OBSERVACION_SO = v.observacion;
}

void fill(CLX& r, const RowValues& v) {
  r = CLX{};
  r.TIPO = "A";
  r.CLASE = v.clase;
  r.DESCRIPCION = v.descripcion;
}

// Column values as the storage rules put them (texts, yyyymmdd dates, numbers), in declaration
// order: what the floor binds.
struct Column {
  // Selects which of the three value members counts: text for Text, real for Real, and integer for
  // every other kind, dates included.
  db::Kind kind;
  std::string text;
  long long integer = 0;
  double real = 0;
};

template <class R>
std::vector<Column> columns(const RowValues& v);

template <>
std::vector<Column> columns<NAX>(const RowValues& v) {
  std::vector<Column> c;
  // One entry per declared field, so a position here is also the column's position in the INSERT.
  // Fields not set below stay empty or zero and are bound as such, not as NULL.
  for (const auto& f : NAX::def().fields) c.push_back({f.kind, {}, 0, 0});
  auto set_text = [&](const char* name, std::string t) { c[NAX::def().field_index(name)].text = std::move(t); };
  set_text("EMPLEADO", v.empleado);
  set_text("TIPO", "I");
  set_text("CLASE", "EG");
  set_text("NUMERO", v.numero);
  set_text("ESTADO_APROB", "0");
  set_text("OBSERVACION_SO", v.observacion);
  // The record holds a day number while the table stores yyyymmdd, so 26 January 2026 is bound as
  // 20260126.
  c[NAX::def().field_index("F1")].integer = core::to_yyyymmdd(v.f1);
  c[NAX::def().field_index("VALOR")].real = v.valor;
  return c;
}

template <>
std::vector<Column> columns<CLX>(const RowValues& v) {
  // Positional, without a lookup by name: the three values must follow the declaration order of
  // the CLX fields.
  return {{db::Kind::Text, "A"}, {db::Kind::Text, v.clase}, {db::Kind::Text, v.descripcion}};
}

// Names every declared column and gives one mark for each, in declaration order, which is the
// order columns<R>() returns its values in. Three fields give the marks "?, ?, ?".
template <class R>
std::string insert_text() {
  std::string names, marks;
  for (const auto& f : R::def().fields) {
    names += (names.empty() ? "" : ", ") + f.name;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "INSERT INTO " + R::def().name + " (" + names + ") VALUES (" + marks + ")";
}

template <class R>
std::string key_field() {
  return R::def().primary()->fields.front();
}

// ---------------------------------------------------------------------------------------------
// SQLite

std::string bench_folder() {
  // Created at the first call and kept for the whole process. The process id in the name keeps two
  // simultaneous runs out of each other's files.
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kovi_bench_db_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// A new database file with the module's tables, made by the module's own schema code.
std::string new_sqlite(const std::string& name) {
  const std::string path = bench_folder() + "/" + name + ".db";
  // The -wal and -shm files go together with the database, because SQLite could otherwise take an
  // old log as belonging to the new file. Removing a file that does not exist is not an error
  // here.
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
  // This session is local and ends on return, so the caller receives a path that this function no
  // longer holds open.
  db::Session s(db::ConnectionSpec::parse(path));
  s.create_tables({&NAX::def(), &CLX::def()});
  return path;
}

// A session together with its Use for the length of a scope. Code that reaches the database
// through db::access or db::session(), such as load(), runs while one of these is alive.
struct Module {
  explicit Module(const db::ConnectionSpec& c) : session(c), use(session) {
    // Also runs on files where new_sqlite() has already created both tables, so it has to accept
    // tables that exist.
    session.create_tables({&NAX::def(), &CLX::def()});
  }
  // The order of these two members matters: use is built from session, so session must be
  // constructed first and destroyed last.
  db::Session session;
  db::Session::Use use;
};

// The SQLite floor with values bound and read by their kinds, as the file manager does.
struct RawSqlite : bench::RawSqlite {
  using bench::RawSqlite::RawSqlite;
  static void bind(sqlite3_stmt* s, const std::vector<Column>& cols) {
    // SQLite numbers parameters from 1 and the vector from 0, hence the i + 1 in each bind.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
      const Column& c = cols[static_cast<std::size_t>(i)];
      // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so cols must stay
      // alive and unchanged until the statement has been stepped.
      if (c.kind == db::Kind::Text)
        sqlite3_bind_text(s, i + 1, c.text.data(), static_cast<int>(c.text.size()), SQLITE_STATIC);
      else if (c.kind == db::Kind::Real)
        sqlite3_bind_double(s, i + 1, c.real);
      else
        sqlite3_bind_int64(s, i + 1, c.integer);
    }
  }
  // Reads every column of the current row, as the file manager fills its buffer.
  static void read_row(sqlite3_stmt* s, std::vector<Column>& out) {
    const int n = sqlite3_column_count(s);
    // The caller passes the same vector for each row, so after the first row the strings can reuse
    // their storage.
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Chosen by the type of the stored value, not by the declared column. A NULL reaches the
      // default branch and reads as 0. Only the member for that type is written; kind and the
      // other members are left alone.
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_TEXT:
          // Copied out because SQLite's text pointer is valid only until the statement is stepped
          // or reset.
          out[static_cast<std::size_t>(i)].text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                      static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
          break;
        case SQLITE_FLOAT:
          out[static_cast<std::size_t>(i)].real = sqlite3_column_double(s, i);
          break;
        default:
          out[static_cast<std::size_t>(i)].integer = sqlite3_column_int64(s, i);
      }
    }
  }
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> stmts;
};

template <class R>
void module_inserts(benchmark::State& s, bool per_row_commit, const db::ConnectionSpec& conn) {
  Module m(conn);
  std::vector<RowValues> rows;
  // The rows are made before the loop, so formatting their texts is not part of the measured time.
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  auto& fm = db::access<R>();
  for (auto _ : s) {
    s.PauseTiming();
    // Each iteration inserts the same keys again, so the table has to be emptied first, with the
    // timer stopped.
    m.session.exec("DELETE FROM " + R::def().name);
    s.ResumeTiming();
    // With per_row_commit off, one transaction spans all rows; with it on, each row has its own
    // begin and commit, so 1000 rows cost 1000 commits.
    if (!per_row_commit) m.session.begin();
    for (const RowValues& v : rows) {
      if (per_row_commit) m.session.begin();
      // The file manager takes no row argument: insert() stores whatever its buffer holds, so the
      // buffer must be filled first.
      fill(fm.buffer(), v);
      if (fm.insert() != 0) s.SkipWithError("insert failed");
      if (per_row_commit) m.session.commit();
    }
    if (!per_row_commit) m.session.commit();
  }
}

template <class R>
void raw_sqlite_inserts(benchmark::State& s, bool per_row_commit) {
  // The floor works on a file of its own, so neither side meets the other's rows or locks.
  RawSqlite raw(new_sqlite(std::string("floor_") + R::def().name));
  sqlite3_stmt* ins = raw.prepare(insert_text<R>());
  std::vector<RowValues> rows;
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  for (auto _ : s) {
    s.PauseTiming();
    raw.exec("DELETE FROM " + R::def().name);
    s.ResumeTiming();
    if (!per_row_commit) raw.exec("BEGIN");
    for (const RowValues& v : rows) {
      if (per_row_commit) raw.exec("BEGIN");
      // Built inside the timed part, as the counterpart of filling the file manager's buffer. It
      // must outlive the step below, since the texts are bound without a copy.
      const std::vector<Column> cols = columns<R>(v);
      RawSqlite::bind(ins, cols);
      if (sqlite3_step(ins) != SQLITE_DONE) s.SkipWithError("insert failed");
      // A stepped statement must be reset before it accepts new bindings for the next row.
      sqlite3_reset(ins);
      if (per_row_commit) raw.exec("COMMIT");
    }
    if (!per_row_commit) raw.exec("COMMIT");
  }
}

// Fills a table with N rows through the module (setup, not measured).
template <class R>
void load(long n) {
  auto& fm = db::access<R>();
  // Works on the current session, so the caller must hold a Module. One transaction covers all n
  // rows to keep the setup short.
  db::session().begin();
  for (long i = 0; i < n; ++i) {
    fill(fm.buffer(), row(i));
    fm.insert();
  }
  db::session().commit();
}

template <class R>
void module_fetch(benchmark::State& s, const db::ConnectionSpec& conn) {
  Module m(conn);
  // The insert benchmarks use the same PostgreSQL schema name and leave their last rows behind.
  // Since load() writes the same keys, the table is emptied first.
  m.session.exec("DELETE FROM " + R::def().name);
  load<R>(s.range(0));
  std::vector<RowValues> rows;
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  auto& fm = db::access<R>();
  const std::string key = R::def().primary()->name;
  for (auto _ : s)
    for (const RowValues& v : rows) {
      // Clears the buffer and sets the key fields that fetch() searches by; the row found then
      // comes back in the same buffer.
      fill(fm.buffer(), v);
      if (fm.fetch(key) != 0) s.SkipWithError("fetch failed");
    }
}

template <class R>
void module_key_order(benchmark::State& s, const db::ConnectionSpec& conn) {
  Module m(conn);
  m.session.exec("DELETE FROM " + R::def().name);
  load<R>(s.range(0));
  auto& fm = db::access<R>();
  const std::string key = R::def().primary()->name;
  for (auto _ : s) {
    long n = 0;
    // Goes back to the start of the key order, so that each iteration reads the whole table and
    // not just what is left after the previous one.
    fm.set(key, false);
    while (fm.next() == 0) ++n;
    // The loop above ends on any nonzero result, an error as well as the end of the table, so the
    // count tells a full read from a short one.
    if (n != s.range(0)) s.SkipWithError("rows missing");
  }
}

template <class R>
void raw_sqlite_fetch(benchmark::State& s) {
  const std::string path = new_sqlite(std::string("floor_fetch_") + R::def().name);
  {
    // The block closes the module's session before the floor opens the same file.
    Module m(db::ConnectionSpec::parse(path));
    load<R>(s.range(0));
  }
  RawSqlite raw(path);
  // The keys of NAX and CLX: NUMERO alone, TIPO and CLASE.
  const auto& pk = *R::def().primary();
  std::string where;
  // A key of TIPO and CLASE gives "TIPO = ? AND CLASE = ?", with the marks in key order.
  for (const auto& f : pk.fields) where += (where.empty() ? "" : " AND ") + f + " = ?";
  sqlite3_stmt* q = raw.prepare("SELECT * FROM " + R::def().name + " WHERE " + where + " LIMIT 1");
  std::vector<RowValues> rows;
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  std::vector<Column> out;
  for (auto _ : s)
    for (const RowValues& v : rows) {
      const std::vector<Column> cols = columns<R>(v);
      // pk.columns holds positions in the declaration order, so it indexes cols directly, while k
      // + 1 is the parameter number. Only the text member is bound, which requires keys made of
      // text columns.
      for (std::size_t k = 0; k < pk.columns.size(); ++k) {
        const std::string& t = cols[static_cast<std::size_t>(pk.columns[k])].text;
        sqlite3_bind_text(q, static_cast<int>(k) + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
      if (sqlite3_step(q) != SQLITE_ROW) s.SkipWithError("fetch failed");
      RawSqlite::read_row(q, out);
      sqlite3_reset(q);
    }
}

template <class R>
void raw_sqlite_key_order(benchmark::State& s) {
  const std::string path = new_sqlite(std::string("floor_order_") + R::def().name);
  {
    Module m(db::ConnectionSpec::parse(path));
    load<R>(s.range(0));
  }
  RawSqlite raw(path);
  std::string order;
  // Spells out the key columns in key order, so that the statement returns the rows in the
  // sequence the module's key gives.
  for (const auto& f : R::def().primary()->fields) order += (order.empty() ? "" : ", ") + f;
  sqlite3_stmt* q = raw.prepare("SELECT * FROM " + R::def().name + " ORDER BY " + order);
  std::vector<Column> out;
  for (auto _ : s) {
    long n = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      RawSqlite::read_row(q, out);
      ++n;
    }
    // Rewinds the statement, so that the next iteration runs the query again from its first row.
    sqlite3_reset(q);
    if (n != s.range(0)) s.SkipWithError("rows missing");
  }
}

db::ConnectionSpec sqlite_module(const char* name) { return db::ConnectionSpec::parse(new_sqlite(name)); }

template <class R>
void register_sqlite(const std::string& t) {
  // The module's side comes first and the floor second. The lambdas capture t by value because
  // they run after this function has returned, and each builds its database file when it runs, not
  // at registration.
  bench::pair(
      "sqlite." + t + ".insert_one_transaction",
      [t](benchmark::State& s) { module_inserts<R>(s, false, sqlite_module(("module_" + t).c_str())); },
      [](benchmark::State& s) { raw_sqlite_inserts<R>(s, false); }, {5000});
  bench::pair(
      "sqlite." + t + ".insert_commit_per_row",
      [t](benchmark::State& s) { module_inserts<R>(s, true, sqlite_module(("module_" + t).c_str())); },
      [](benchmark::State& s) { raw_sqlite_inserts<R>(s, true); }, {1000});
  bench::pair(
      "sqlite." + t + ".fetch_by_key", [t](benchmark::State& s) { module_fetch<R>(s, sqlite_module(("module_" + t).c_str())); },
      [](benchmark::State& s) { raw_sqlite_fetch<R>(s); }, {5000});
  bench::pair(
      "sqlite." + t + ".read_in_key_order",
      [t](benchmark::State& s) { module_key_order<R>(s, sqlite_module(("module_" + t).c_str())); },
      [](benchmark::State& s) { raw_sqlite_key_order<R>(s); }, {5000});
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL: the floor is libpq with a prepared statement and text parameters.

using bench::RawPg;


std::vector<std::string> texts(const std::vector<Column>& cols) {
  std::vector<std::string> t;
  for (const Column& c : cols)
    t.push_back(c.kind == db::Kind::Text ? c.text : c.kind == db::Kind::Real ? std::to_string(c.real) : std::to_string(c.integer));
  return t;
}

db::ConnectionSpec pg_module(const std::string& schema) {
  // Needs a configured server: the PostgreSQL benchmarks are registered only when
  // postgres_connection() is not null.
  db::ConnectionSpec c = db::ConnectionSpec::parse(bench::postgres_connection());
  c.schema = schema;
  return c;
}

template <class R>
void raw_pg_inserts(benchmark::State& s, bool per_row_commit, const std::string& schema) {
  { Module m(pg_module(schema)); }
  // The short-lived Module above has created the tables in this schema, so the statement prepared
  // next finds them.
  RawPg raw(schema);
  raw.prepare("ins", bench::pg_marks(insert_text<R>()), static_cast<int>(R::def().fields.size()));
  std::vector<RowValues> rows;
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  for (auto _ : s) {
    s.PauseTiming();
    raw.exec("DELETE FROM " + R::def().name);
    s.ResumeTiming();
    if (!per_row_commit) raw.exec("BEGIN");
    for (const RowValues& v : rows) {
      if (per_row_commit) raw.exec("BEGIN");
      if (!raw.run("ins", texts(columns<R>(v)))) s.SkipWithError("insert failed");
      if (per_row_commit) raw.exec("COMMIT");
    }
    if (!per_row_commit) raw.exec("COMMIT");
  }
}

template <class R>
void raw_pg_fetch(benchmark::State& s, const std::string& schema) {
  {
    Module m(pg_module(schema));
    m.session.exec("DELETE FROM " + R::def().name);
    load<R>(s.range(0));
  }
  RawPg raw(schema);
  const auto& pk = *R::def().primary();
  std::string where;
  for (const auto& f : pk.fields) where += (where.empty() ? "" : " AND ") + f + " = ?";
  raw.prepare("fetch", bench::pg_marks("SELECT * FROM " + R::def().name + " WHERE " + where + " LIMIT 1"),
              static_cast<int>(pk.fields.size()));
  std::vector<RowValues> rows;
  for (long i = 0; i < s.range(0); ++i) rows.push_back(row(i));
  std::vector<std::string> out;
  for (auto _ : s)
    for (const RowValues& v : rows) {
      const std::vector<Column> cols = columns<R>(v);
      std::vector<std::string> keys;
      // Takes the key values in key order, the order in which the WHERE clause lists its marks.
      for (int c : pk.columns) keys.push_back(cols[static_cast<std::size_t>(c)].text);
      if (!raw.run("fetch", keys, &out)) s.SkipWithError("fetch failed");
    }
}

template <class R>
void register_pg(const std::string& t) {
  // The suffixes _m and _f give the module and the floor separate schemas, so one side's deletes
  // and inserts do not touch the other's rows.
  const std::string schema = "bench_" + t;
  bench::pair(
      "postgresql." + t + ".insert_one_transaction",
      [schema](benchmark::State& s) { module_inserts<R>(s, false, pg_module(schema + "_m")); },
      [schema](benchmark::State& s) { raw_pg_inserts<R>(s, false, schema + "_f"); }, {2000});
  bench::pair(
      "postgresql." + t + ".insert_commit_per_row",
      [schema](benchmark::State& s) { module_inserts<R>(s, true, pg_module(schema + "_m")); },
      [schema](benchmark::State& s) { raw_pg_inserts<R>(s, true, schema + "_f"); }, {1000});
  bench::pair(
      "postgresql." + t + ".fetch_by_key", [schema](benchmark::State& s) { module_fetch<R>(s, pg_module(schema + "_m")); },
      [schema](benchmark::State& s) { raw_pg_fetch<R>(s, schema + "_f"); }, {2000});
}

// Initialising this constant is what registers the benchmarks; its value carries no information.
const bool registered = [] {
  register_sqlite<NAX>("nax");
  register_sqlite<CLX>("clx");
  if (bench::postgres_connection()) {
    register_pg<NAX>("nax");
    register_pg<CLX>("clx");
  }
  return true;
}();

}  // namespace
