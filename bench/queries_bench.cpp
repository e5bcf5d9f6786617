// The consultations and reports by type and state over the shared novelty table.
//
// queries.browse.rare_state: the absence query browse RENU:SLCNAXAPE of the denied novelties, ten
// rows among N novelties (all others generated), opened from its thread and paged down once,
// beside the browse's page and count statements (the same text the engine sends) run through the
// database's library. Its time should not grow with N: the state keys lead to the ten rows.
//
// queries.report.absences: RENU:RPTNAXAPE of the generated absences of March (a fifth of the
// N novelties) to page files ("MetaFile"), from the output dialog's OK until the report's thread
// has ended, beside the report's statement run through the database's library, every column of
// every row read.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/novelty_data.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/novelty_type.h"
#include "platform/core/date.h"
#include "platform/db/keyset.h"
#include "platform/db/session.h"
#include "platform/report/engine.h"
#include "platform/runtime/thread.h"
#include "suite/security/tables.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/scripted_driver.h"
#include "queries/consultation/consultation.h"
#include "queries/consultation/state.h"
#include "queries/reports/authorization_reports.h"

namespace {

using bench::Backend;
using namespace std::chrono_literals;

constexpr int kDenied = 10;

// Every novelty generated, but ten absences spread over the table, denied.
const db::ConnectionSpec& rare_state(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  db::Session s(c);
  bench::set_stage(s, bench::Stage::Generated);
  std::string numbers;
  int found = 0;
  // Rows past the first 100,000 are copies of those, numbered "<copy>-<number>" (novelty_data.h).
  const long direct = std::min(n, 100000L);
  for (long i = 0; i < n && found < kDenied; i += n / kDenied) {
    long j = i;
    while (j < n && data::type_of(bench::novelty(j % direct, false)) != data::NoveltyType::Absence) ++j;
    if (j >= n) break;
    const std::string number =
        j < direct ? bench::number_of(j) : std::to_string(j / direct) + "-" + bench::number_of(j % direct);
    numbers += (found++ ? ", '" : "'") + number + "'";
  }
  if (!s.exec("UPDATE NAX SET ESTADO_APROB = '2', F_APROBACION = 0, NROCTROL = '', F_CTROL = 0 WHERE NUMERO IN (" +
              numbers + ")"))
    throw std::runtime_error("denied: " + s.error().file_error);
  return c;
}

void module_browse(benchmark::State& s, Backend b) {
  const db::ConnectionSpec& c = rare_state(b, s.range(0));
  bench::log_in_clerk(c, {"Renu:SlcNAXApe"});
  ui::ScriptedDriver user(120s);
  const std::string title = queries::query_title("A", "5");
  bench::MemoryWatch memory;
  for (auto _ : s) {
    bench::log_in_clerk(c, {});
    glo.ESTADO_NV = "5";
    glo.TITULO_NV = title;
    const int t = runtime::start([] { renu::SLCNAXAPE(); });
    auto w = user.wait(title);
    user.settle();
    w.key(ui::browse_key::PageDown);
    user.settle();
    const std::size_t rows = w.rows("?Browse:1").size();
    s.PauseTiming();
    w.close();
    user.wait_closed(w);
    runtime::wait_finished(t, 60s);
    s.ResumeTiming();
    if (rows != kDenied) {
      s.SkipWithError(("not the ten rows: " + std::to_string(rows)).c_str());
      break;
    }
  }
  memory.done(s);
}

// The browse's first page and its count, as the engine writes them (browse.h, keyset.h).
std::vector<std::string> browse_statements() {
  const auto& nax = data::NAX::def();
  db::Keyset k;
  k.table = &nax;
  k.joins.push_back({&data::EMP::def(), {{data::EMP::def().field_index("EMPLEADO"), nax.field_index("EMPLEADO")}}});
  k.joins.push_back({&data::CLX::def(),
                     {{data::CLX::def().field_index("TIPO"), nax.field_index("TIPO")},
                      {data::CLX::def().field_index("CLASE"), nax.field_index("CLASE")}}});
  k.conditions.push_back(queries::query_condition('A', "5", queries::StateForm::Full));
  for (const std::string& f : nax.key("NAXLLAVE")->fields) k.order.push_back(nax.field_index(f));
  return {k.page(db::Keyset::Dir::Forward, std::nullopt, true, 20), k.count(std::nullopt)};
}

// Runs each statement through the database's library, every column of every row read; the rows.
class Raw {
 public:
  Raw(Backend b, const db::ConnectionSpec& c, const std::vector<std::string>& statements) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      if (b == Backend::Sqlite) {
        if (!lite_) lite_ = std::make_unique<bench::RawSqlite>(c.path);
        stmts_.push_back(lite_->prepare(statements[i]));
      } else {
        if (!pg_) pg_ = std::make_unique<bench::RawPg>(c.schema);
        const std::string name = "q" + std::to_string(i);
        pg_->prepare(name.c_str(), statements[i], 0);
      }
    }
    count_ = statements.size();
  }
  long run() {
    long rows = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      if (lite_) {
        while (sqlite3_step(stmts_[i]) == SQLITE_ROW) {
          bench::RawSqlite::read(stmts_[i], row_);
          ++rows;
        }
        sqlite3_reset(stmts_[i]);
      } else {
        const std::string name = "q" + std::to_string(i);
        PQsendQueryPrepared(pg_->conn, name.c_str(), 0, nullptr, nullptr, nullptr, 0);
        PQsetSingleRowMode(pg_->conn);
        while (PGresult* r = PQgetResult(pg_->conn)) {
          if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            row_.resize(static_cast<std::size_t>(PQnfields(r)));
            for (int k = 0; k < PQnfields(r); ++k) row_[static_cast<std::size_t>(k)] = PQgetvalue(r, 0, k);
            ++rows;
          }
          PQclear(r);
        }
      }
    }
    return rows;
  }

 private:
  std::unique_ptr<bench::RawSqlite> lite_;
  std::unique_ptr<bench::RawPg> pg_;
  std::vector<sqlite3_stmt*> stmts_;
  std::size_t count_ = 0;
  std::vector<std::string> row_;
};

void raw_browse(benchmark::State& s, Backend b) {
  Raw raw(b, rare_state(b, s.range(0)), browse_statements());
  for (auto _ : s)
    if (raw.run() != kDenied + 1) s.SkipWithError("not the ten rows and the count");
}

// The generated absences of March.
queries::ReportChoice march_absences() {
  glo.FORMATFECHA = "@D12";
  const queries::Filter f =
      queries::authorization_filter("1", "A", core::date_mdy(3, 1, 2026), core::date_mdy(3, 31, 2026));
  return {"1", f.filtrado, f.orden};
}

const db::ConnectionSpec& generated(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  db::Session s(c);
  bench::set_stage(s, bench::Stage::Generated);
  return c;
}

void module_report(benchmark::State& s, Backend b) {
  const db::ConnectionSpec& c = generated(b, s.range(0));
  bench::log_in_clerk(c, {"Renu:RptNAXApe"});
  ui::ScriptedDriver user(600s);
  const std::string base = bench::folder() + "/rptnaxape";
  bench::MemoryWatch memory;
  for (auto _ : s) {
    s.PauseTiming();
    bench::log_in_clerk(c, {"Renu:RptNAXApe"});
    const queries::ReportChoice choice = march_absences();
    glo.ESTADO_NV = choice.estado;
    glo.FILTRADO = choice.filtrado;
    glo.ORDEN = choice.orden;
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    pux.DESTINO = "";
    const int t = runtime::start([] { renu::RPTNAXAPE(); });
    auto w = user.wait("Dispositivo de Salida");
    w.choose("?PUX:DESTINO", "MetaFile");
    w.type("?PUX:TMPFILE", base);
    s.ResumeTiming();
    w.press("?OK");
    while (!runtime::wait_finished(t, 1ms))
      if (auto dlg = user.waiting_dialog()) {
        ui::DialogAnswer a;
        a.button = dlg->kind == ui::DialogKind::Preview ? ui::button::Cancel : ui::button::OK;
        user.answer(a);
      }
    s.PauseTiming();
    int written = 0;
    while (std::filesystem::remove(base + report::page_number(written + 1) + ".wmf")) ++written;
    s.ResumeTiming();
    if (written < s.range(0) / 5 / 40) {
      s.SkipWithError(("pages missing: " + std::to_string(written)).c_str());
      break;
    }
  }
  memory.done(s);
}

void raw_report(benchmark::State& s, Backend b) {
  const db::ConnectionSpec& c = generated(b, s.range(0));
  bench::log_in_clerk(c, {});
  db::Session session(c);
  db::Session::Use use(session);
  Raw raw(b, c, {queries::report_statement(march_absences())});
  for (auto _ : s)
    if (raw.run() < s.range(0) / 5) s.SkipWithError("rows missing");
}

const bool registered = [] {
  for (Backend b : bench::backends()) {
    const std::string name = bench::backend_name(b);
    bench::pair(
        name + ".queries.browse.rare_state", [b](benchmark::State& s) { module_browse(s, b); },
        [b](benchmark::State& s) { raw_browse(s, b); }, {10000, 100000, 1000000});
    bench::pair(
        name + ".queries.report.absences", [b](benchmark::State& s) { module_report(s, b); },
        [b](benchmark::State& s) { raw_report(s, b); }, {50000});
  }
  return true;
}();

}  // namespace
