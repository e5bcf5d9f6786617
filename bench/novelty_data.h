#pragma once
// The data of the bulk benchmarks, of the shape a payroll office has at a period's close: 500
// employees over five areas and two payrolls, the classes and catalogs of the novelty types, the
// open payroll periods, and a novelty table of N rows (overtime, absences, sick leave, loans and
// allowances by turns, spread over the employees and the days of March 2026). One database per
// back end and N is made once in the run and shared by the benchmarks, each of which puts the
// novelties into the state its path starts from (pending, approved, generated).
//
//   const db::ConnectionSpec& c = bench::novelties(bench::Backend::Sqlite, 10000);
//   db::Session s(c);
//   db::Session::Use use(s);
//   bench::set_stage(s, bench::Stage::Approved);   // every novelty approved, none generated
//
// Window paths (the browses, the report) run on procedure threads under the scripted driver, with
// a payroll clerk logged in who holds every right (log_in_clerk).
#include <cstdint>
#include <string>

#include "data/nax.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace bench {

enum class Backend { Sqlite, Postgres };
// "sqlite" or "postgresql": the first word of the benchmark names.
const char* backend_name(Backend b);
// The back ends of this run: SQLite, and PostgreSQL when KOVI_BENCH_PG names a server.
std::initializer_list<Backend> backends();

// The folder of the run's files (SQLite databases, interchange files, page files).
const std::string& folder();

// A new, empty database of the module's tables: a SQLite file `name`.db in the run's folder, or
// the schema `name` (dropped first) on the server of KOVI_BENCH_PG.
db::ConnectionSpec fresh_database(Backend b, const std::string& name);

// The day the novelties start from (2 March 2026) and the generation date the stage Generated
// stamps.
inline const std::int32_t kFirstDay = core::date_mdy(3, 2, 2026);
inline const std::int32_t kGeneratedOn = core::date_mdy(3, 20, 2026);

// The novelty of row i (0-based) of a table whose novelties are all overtime (`overtime_only`,
// what the generation of overtime lines takes) or of every kind by turns.
data::NAX novelty(long i, bool overtime_only);
std::string number_of(long i);
std::string employee_of(long i);

// The shared database of n novelties (made on first use). The overtime-only table is a database
// of its own.
const db::ConnectionSpec& novelties(Backend b, long n, bool overtime_only = false);

// Puts every novelty of the session's table into a stage, with one statement.
enum class Stage {
  Pending,    // undecided, no control number
  Approved,   // approved on 1 March 2026, not generated
  Generated,  // approved and generated on kGeneratedOn under control numbers 2026 + row number
};
void set_stage(db::Session& s, Stage stage);

// The payroll lines and control numbers a generation of overtime leaves, removed.
void clear_generated(db::Session& s);

// The process-wide database of procedure threads set to `c`, and the clerk "bench" (group "CAP")
// logged in with every right on the rights names given. Once per database.
void log_in_clerk(const db::ConnectionSpec& c, std::initializer_list<const char*> rights_names);

}  // namespace bench
