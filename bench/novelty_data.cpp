/*
 * Builds the databases the bulk benchmarks run on and puts them into a known starting state. A
 * table is filled once per back end, size and kind, then kept in a map for the rest of the
 * process, so the benchmarks share its rows and must set the stage they need before measuring.
 * Rows are pure functions of their index, which lets a benchmark work out which numbers or types a
 * table holds without reading it. The catalogs use the same index arithmetic as the novelties, so
 * the two have to change together. Failures while seeding or changing stage throw.
 */
#include "bench/novelty_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "bench/ratio.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/lifecycle.h"
#include "frame/schema.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"

namespace bench {

const char* backend_name(Backend b) { return b == Backend::Sqlite ? "sqlite" : "postgresql"; }

std::initializer_list<Backend> backends() {
  // An initializer_list only refers to its elements, so both lists are static: the returned copy
  // would otherwise point at arrays that ended with the call.
  static const std::initializer_list<Backend> both = {Backend::Sqlite, Backend::Postgres};
  static const std::initializer_list<Backend> one = {Backend::Sqlite};
  return postgres_connection() ? both : one;
}

const std::string& folder() {
  // Kept until the process ends, and removed then with everything in it.
  static const std::string* dir = [] {
    // The process id keeps the folders of runs going on at the same time apart.
    const auto d = std::filesystem::temp_directory_path() / ("kovi_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    // Never deleted, so that the exit handler below can still read the path.
    auto* path = new std::string(d.string());
    std::atexit([] {
      // With an error code remove_all reports a failure instead of throwing, which at exit would
      // end in terminate.
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return path;
  }();
  return *dir;
}

db::ConnectionSpec fresh_database(Backend b, const std::string& name) {
  db::ConnectionSpec c;
  if (b == Backend::Sqlite) {
    const std::string path = folder() + "/" + name + ".db";
    // The write-ahead log and shared-memory files go with the database: a leftover log must not
    // meet a new file of the same name.
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    c = db::ConnectionSpec::parse(path);
  } else {
    c = db::ConnectionSpec::parse(postgres_connection());
    c.schema = name;
    // The drop has a session of its own, opened without naming the schema that is about to
    // disappear.
    db::Session drop(db::ConnectionSpec::parse(postgres_connection()));
    drop.exec("DROP SCHEMA IF EXISTS " + name + " CASCADE");
  }
  db::Session s(c);
  if (!s.create_tables(frame::all_tables())) throw std::runtime_error("tables of " + name + ": " + s.error().file_error);
  return c;
}

// The row number is one-based and padded to seven digits: row 0 gives 202603020000001. It contains
// no hyphen, which novelties() relies on to tell originals from copies.
std::string number_of(long i) {
  char n[32];
  std::snprintf(n, sizeof n, "20260302%07ld", i + 1);
  return n;
}

// Employees repeat every 500 rows: rows 3 and 503 both belong to 10003.
std::string employee_of(long i) {
  char e[16];
  std::snprintf(e, sizeof e, "%05ld", 10000 + i % 500);
  return e;
}

namespace {

const char* const kAreas[] = {"ADM", "OPE", "VEN", "MAN", "LOG"};

template <class R>
void put(db::Session& s, const R& r) {
  auto& f = s.file<R>();
  f.buffer() = r;
  if (f.insert() != 0) throw std::runtime_error("seed " + R::def().name + ": " + s.error().file_error);
}

void catalogs(db::Session& s) {
  for (long e = 0; e < 500; ++e) {
    data::EMP r;
    r.EMPLEADO = employee_of(e);
    char name[32];
    std::snprintf(name, sizeof name, "APELLIDO%03ld GOMEZ", e);
    r.APELLIDO = name;
    r.NOMBRE = "NOMBRE";
    // Area and payroll follow from the employee's index; novelty() repeats this with i % 500, so
    // row 503 gets MAN, QUI and OPE, as employee 3 has here.
    r.AREA = kAreas[e % 5];
    r.DPTO = "DPT" + std::to_string(e % 12);
    r.CCOSTO = std::to_string(2100 + e % 20);
    r.OFICIO = "OPERARIO";
    r.TIPO_NOM = e % 2 ? "QUI" : "MEN";
    r.CLASE_NOM = e % 2 ? "OPE" : "ADM";
    r.F_ANTIGUEDAD = core::date_mdy(1, 15, 2015 + static_cast<int>(e % 10));
    put(s, r);
  }
  // Each type and class pair of kTypes in novelty() has its row here; the browse joins CLX on both
  // fields.
  put(s, data::CLX{"H", "HED", "Hora extra diurna"});
  put(s, data::CLX{"A", "02", "Permiso no remunerado"});
  put(s, data::CLX{"I", "01", "Enfermedad general"});
  put(s, data::CLX{"P", "LIB", "Libre inversión"});
  put(s, data::CLX{"U", "AUXT", "Auxilio de transporte"});
  put(s, data::CPT{"HED", "Hora extra diurna"});
  put(s, data::APT{"02", "Permiso no remunerado", "S"});
  put(s, data::NOM{"QUI", "OPE", "Quincenal operativa"});
  put(s, data::NOM{"MEN", "ADM", "Mensual administrativa"});
  // The ends fall on 16 and 31 March, so novelty dates, 2 to 15 March, lie inside both periods.
  put(s, data::CPR{"QUI", "OPE", "2026", "03", "01", kFirstDay, kFirstDay + 14, "", "Q1", ""});
  put(s, data::CPR{"MEN", "ADM", "2026", "03", "01", kFirstDay, kFirstDay + 29, "", "M1", ""});
  put(s, data::ENV{"01", "Lote ordinario"});
  put(s, data::VSY{"1", "C", "INDEF", "Empresa"});
  put(s, data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
  put(s, data::DTR{"Area", 0, ""});
  for (const char* a : kAreas) put(s, data::DTS{"Area", a, std::string("Área ") + a});
}

}  // namespace

data::NAX novelty(long i, bool overtime_only) {
  static const char* const kTypes[][2] = {{"H", "HED"}, {"A", "02"}, {"H", "HED"}, {"I", "01"}, {"P", "LIB"},
                                          {"H", "HED"}, {"A", "02"}, {"U", "AUXT"}};
  // Slot 0 is overtime. By turns, eight rows hold three of overtime, two absences and one of each
  // other kind.
  const auto& t = kTypes[overtime_only ? 0 : i % 8];
  data::NAX r;
  r.EMPLEADO = employee_of(i);
  r.TIPO = t[0];
  r.CLASE = t[1];
  r.NUMERO = number_of(i);
  r.F1 = kFirstDay + static_cast<std::int32_t>(i % 14);
  r.F2 = r.F1;
  r.HORAS = static_cast<double>(1 + i % 4);
  r.VALOR = 25000.5 + static_cast<double>(i % 97) * 100;
  r.ANO = "2026";
  r.MES = "03";
  r.PERIODO = "01";
  r.TIPO_NOM = (i % 500) % 2 ? "QUI" : "MEN";
  r.CLASE_NOM = (i % 500) % 2 ? "OPE" : "ADM";
  r.AREA = kAreas[(i % 500) % 5];
  r.F_NOVEDAD = core::date_mdy(3, 1, 2026);
  r.LEXPEDICION = "Medellín";
  // Together these read 20260301, the first day of the range the export benchmark selects.
  r.ANO_GENERA = "2026";
  r.MES_GENERA = "03";
  r.DIA_GENERA = "01";
  return r;
}

const db::ConnectionSpec& novelties(Backend b, long n, bool overtime_only) {
  static auto* made = new std::map<std::string, db::ConnectionSpec>;
  const std::string name =
      std::string("bench_") + (overtime_only ? "overtime_" : "nax_") + backend_name(b) + "_" + std::to_string(n);
  auto it = made->find(name);
  if (it != made->end()) return it->second;
  const db::ConnectionSpec c = fresh_database(b, name);
  db::Session s(c);
  db::Session::Use use(s);
  // One transaction holds the catalogs and the direct rows, sparing a commit per insert.
  s.begin();
  catalogs(s);
  // Up to 100,000 rows one by one; a larger table is made of copies of those under other numbers.
  const long direct = std::min(n, 100000L);
  for (long i = 0; i < direct; ++i) put(s, novelty(i, overtime_only));
  s.commit();
  // For n = 1,000,000, direct is 100,000 and copies 1 to 9 supply the rest. Whole copies are
  // added, so a larger n must be a multiple of 100,000 to be met exactly.
  for (long copy = 1; copy * direct < n; ++copy) {
    std::string cols, picked;
    for (const auto& f : data::NAX::def().fields) {
      cols += (cols.empty() ? "" : ", ") + f.name;
      // Only the number changes, to a form like 1-202603020000001; the rare-state benchmark
      // rebuilds that form by hand.
      picked += std::string(picked.empty() ? "" : ", ") +
                (f.name == "NUMERO" ? "'" + std::to_string(copy) + "-' || NUMERO" : f.name);
    }
    // The hyphen test picks the originals alone; without it each pass would also copy the earlier
    // copies.
    if (!s.exec("INSERT INTO NAX (" + cols + ") SELECT " + picked + " FROM NAX WHERE NUMERO NOT LIKE '%-%'"))
      throw std::runtime_error("copies: " + s.error().file_error);
  }
  if (b == Backend::Postgres) s.exec("ANALYZE");
  // Entered only after everything succeeded, so a failed build is started afresh on the next call.
  // Map nodes do not move, so references handed out earlier stay valid.
  return made->emplace(name, c).first->second;
}

// Each statement sets all four state columns on every row, so stages can follow one another in any
// order.
void set_stage(db::Session& s, Stage stage) {
  std::string sql;
  switch (stage) {
    case Stage::Pending:
      sql = "UPDATE NAX SET ESTADO_APROB = '', F_APROBACION = 0, NROCTROL = '', F_CTROL = 0";
      break;
    case Stage::Approved:
      sql = "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = 20260301, NROCTROL = '', F_CTROL = 0";
      break;
    case Stage::Generated:
      sql = "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = 20260301, F_CTROL = " +
            std::to_string(core::to_yyyymmdd(kGeneratedOn)) + ", NROCTROL = '2026' || SUBSTR(NUMERO, LENGTH(NUMERO) - 7, 8)";
      break;
  }
  if (!s.exec(sql)) throw std::runtime_error("stage: " + s.error().file_error);
}

void clear_generated(db::Session& s) {
  for (const char* sql : {"DELETE FROM NVN", "DELETE FROM CNS"})
    if (!s.exec(sql)) throw std::runtime_error(std::string(sql) + ": " + s.error().file_error);
}

// The globals are set on each call, but users and rights only once per database, so a call with no
// names just restores the login.
void log_in_clerk(const db::ConnectionSpec& c, std::initializer_list<const char*> rights_names) {
  static auto* granted = new std::map<std::string, bool>;  // database and rights name
  runtime::set_database(c);
  pux.APLICACION = "KOVI";
  pux.USUARIO = "bench";
  pux.GRUPO = "CAP";
  glo.MODULO = "KOVI";
  const std::string db_key = c.path + c.schema;
  std::unique_ptr<db::Session> s;
  // Opened only when something is still to be created; repeated calls in a benchmark loop need no
  // connection.
  auto session = [&] {
    if (!s) s = std::make_unique<db::Session>(c);
    return s.get();
  };
  if (!(*granted)[db_key]) {
    db::Session::Use use(*session());
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    pux28::create_group("CAP", "Captura", false);
    pux28::create_user("bench", "Bench", "clave-bench", "CAP", "CIA01");
    (*granted)[db_key] = true;
  }
  for (const char* r : rights_names) {
    bool& done = (*granted)[db_key + "/" + r];
    if (done) continue;
    db::Session::Use use(*session());
    if (!pux28::grant(pux28::Subject::User, "bench", "KOVI", r, pux28::Rights{true, true, true, true, false}))
      throw std::runtime_error(std::string("grant ") + r);
    // Marked after the grant succeeded, so a failed one is tried again.
    done = true;
  }
}

}  // namespace bench
