// The browse engine over tables of 10^3, 10^5 and 10^6 rows: opening on the first page, Page Down
// and a locator jump, beside the same page statement run through one prepared query. The statement
// the floor runs is the one the browse last sent, so both read the same rows.
//
// Then the novelty browse RENU:BRWNAX itself over the shared novelty table of 10^3 to 10^6 rows, as
// the clerk opens it from the tree: its thread started, the window open on its first page and five
// Page Downs, beside the browse's own page statements (the first page, then each next page from the
// last row's key) run through the database's library, six pages of rows read. On PostgreSQL it also
// counts the round trips to the server of the costliest of its Page Downs (pg_round_trips.h):
// "page_down_round_trips". The same again for a clerk whose self-service rule on the employees
// hides one area of five ("browse.novelties_ruled"): each row read is checked against the rule.
#include <unistd.h>

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/novelty_data.h"
#include "bench/pg_round_trips.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/nax.h"
#include "novelties/registration/registration.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/window.h"
#include "suite/sqlsupport/selfservice.h"

namespace {

#define BIG_FIELDS(F) F(CODIGO, core::Text<8>) F(NOMBRE, core::Text<20>) F(VALOR, double)
KOVI_RECORD(BIG, BIG_FIELDS, KOVI_KEY(BIGLLAVE, "CODIGO", true))

constexpr int kPage = 20;

// One database per table size, made once: codes "0000001" onward. The sessions live until the
// process ends (the toolkit's SQL drivers are gone by the time static objects are destroyed).
db::Session& database(long rows) {
  static auto* sessions = new std::map<long, std::unique_ptr<db::Session>>;
  auto& s = (*sessions)[rows];
  if (!s) {
    const auto dir = std::filesystem::temp_directory_path() / ("kovi_bench_browse_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ("big" + std::to_string(rows) + ".db")).string();
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    s = std::make_unique<db::Session>(db::ConnectionSpec::parse(path));
    s->create_tables({&BIG::def()});
    s->exec("INSERT INTO BIG (CODIGO, NOMBRE, VALOR) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
            "WHERE I < " + std::to_string(rows) + ") SELECT SUBSTR('0000000' || I, LENGTH('0000000' || I) - 6), "
            "'Fila de prueba', I * 1.5 FROM N");
  }
  return *s;
}

struct Open {
  explicit Open(long rows) : use(database(rows)), w("Filas"), b(make()) {}
  std::unique_ptr<ui::Browse<BIG>> make() {
    w.list("?Browse:1", {ui::Column("Código", "@s8"), ui::Column("Nombre", "@s20")});
    w.entry("?BIG:CODIGO", "@s8");
    auto b = std::make_unique<ui::Browse<BIG>>(w, nullptr, "?Browse:1");
    b->add_order({"BIGLLAVE", "?BIG:CODIGO", ""});
    b->set_page_size(kPage);
    b->set_row_values([] {
      const BIG& r = db::buf<BIG>();
      return std::vector<std::string>{r.CODIGO.str(), r.NOMBRE.str()};
    });
    return b;
  }
  db::Session::Use use;
  ui::Window w;
  std::unique_ptr<ui::Browse<BIG>> b;
};

std::string code(long i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%07ld", i);
  return buf;
}

// The floor: the browse's statement text, prepared once, run with the key bound, every column of
// every row read.
int read_page(QSqlQuery& q, const std::string& from_key) {
  q.bindValue(0, QString::fromStdString(from_key));
  q.exec();
  int n = 0;
  std::string last;
  while (q.next()) {
    for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(q.value(c));
    ++n;
  }
  q.finish();
  return n;
}

// ---- The novelty browse ------------------------------------------------------------------------

using bench::Backend;
using namespace std::chrono_literals;
constexpr int kScreens = 6;  // the first page and five Page Downs

// The shared table, and the clerk allowed on the browse.
const db::ConnectionSpec& novelty_table(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  bench::log_in_clerk(c, {"Renu:BrwNAX", "Renu:FrmNAX"});
  return c;
}

// The browse's statements of its first and of a next page, as it sent them.
struct Statements {
  std::string first, next;
};
std::map<std::string, Statements>& statements() {
  static auto* s = new std::map<std::string, Statements>;
  return *s;
}

// The bench clerk's rule on EMP for the ruled runs (set for the run, removed after it).
void set_clerk_rule(const db::ConnectionSpec& c, bool on) {
  db::Session session(c);
  db::Session::Use use(session);
  const bool ok = on ? davu::set_self_service_rule("bench", "EMP", "EMP.AREA <> 'LOG'")
                     : davu::remove_self_service_rule("bench", "EMP");
  if (!ok) throw std::runtime_error("the bench clerk's self-service rule");
}

std::string statements_key(Backend b, long n, bool ruled) {
  return std::string(bench::backend_name(b)) + std::to_string(n) + (ruled ? "ruled" : "");
}

void module_novelty_browse(benchmark::State& s, Backend b, bool ruled) {
  const db::ConnectionSpec& c = novelty_table(b, s.range(0));
  if (ruled) set_clerk_rule(c, true);
  ui::ScriptedDriver user(120s);
  Statements seen;
  bench::MemoryWatch memory;
  for (auto _ : s) {
    bench::log_in_clerk(c, {});
    const int t = runtime::start([] { renu::BRWNAX(); });
    auto w = user.wait(novelties::kNoveltyBrowseTitle);
    user.settle();
    seen.first = novelties::open_browse_statement();
    long long most = 0;  // round trips of the costliest Page Down
    for (int i = 1; i < kScreens; ++i) {
      const long long before = bench::pg_round_trips();
      w.key(ui::browse_key::PageDown);
      most = std::max(most, bench::pg_round_trips() - before);
    }
    if (b == Backend::Postgres) s.counters["page_down_round_trips"] = static_cast<double>(most);
    seen.next = novelties::open_browse_statement();
    if (w.rows("?Browse:1").empty()) s.SkipWithError("empty page");
    s.PauseTiming();
    w.close();
    user.wait_closed(w);
    runtime::wait_finished(t, 60s);
    s.ResumeTiming();
  }
  memory.done(s);
  if (ruled) set_clerk_rule(c, false);
  statements()[statements_key(b, s.range(0), ruled)] = seen;
}


void raw_novelty_browse(benchmark::State& s, Backend b, bool ruled) {
  const db::ConnectionSpec& c = novelty_table(b, s.range(0));
  const auto it = statements().find(statements_key(b, s.range(0), ruled));
  if (it == statements().end() || it->second.next.empty()) {
    s.SkipWithError("the browse's statements were not seen");
    for (auto _ : s) {
    }
    return;
  }
  // The key of the first tab, the order of the pages: the values of its columns in the last row
  // read are the next page's parameters.
  const auto& def = data::NAX::def();
  std::vector<int> key;
  for (const auto& f : def.key("NAXLLAVE")->fields) key.push_back(def.field_index(f));
  std::unique_ptr<bench::RawSqlite> lite;
  std::unique_ptr<bench::RawPg> pg;
  sqlite3_stmt *first = nullptr, *next = nullptr;
  if (b == Backend::Sqlite) {
    lite = std::make_unique<bench::RawSqlite>(c.path);
    first = lite->prepare(it->second.first);
    next = lite->prepare(it->second.next);
  } else {
    pg = std::make_unique<bench::RawPg>(c.schema);
    pg->prepare("first", bench::pg_marks(it->second.first), 0);
    pg->prepare("next", bench::pg_marks(it->second.next), static_cast<int>(key.size()));
  }
  std::vector<std::string> row, from;
  for (auto _ : s) {
    from.clear();
    int rows = 0;
    for (int screen = 0; screen < kScreens; ++screen) {
      if (lite) {
        sqlite3_stmt* q = screen == 0 ? first : next;
        for (std::size_t k = 0; k < from.size(); ++k) bench::RawSqlite::text(q, static_cast<int>(k + 1), from[k]);
        while (sqlite3_step(q) == SQLITE_ROW) {
          bench::RawSqlite::read(q, row);
          ++rows;
        }
        sqlite3_reset(q);
      } else {
        std::vector<const char*> p;
        for (const auto& v : from) p.push_back(v.c_str());
        PGresult* r = PQexecPrepared(pg->conn, screen == 0 ? "first" : "next", static_cast<int>(p.size()), p.data(),
                                     nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i) {
          row.resize(static_cast<std::size_t>(PQnfields(r)));
          for (int k = 0; k < PQnfields(r); ++k) row[static_cast<std::size_t>(k)] = PQgetvalue(r, i, k);
          ++rows;
        }
        PQclear(r);
      }
      from.clear();
      for (int k : key) from.push_back(row[static_cast<std::size_t>(k)]);
    }
    if (rows < kScreens) s.SkipWithError("short pages");
  }
}

const bool registered = [] {
  for (Backend b : bench::backends()) {
    bench::pair(
        std::string(bench::backend_name(b)) + ".browse.novelties",
        [b](benchmark::State& s) { module_novelty_browse(s, b, false); },
        [b](benchmark::State& s) { raw_novelty_browse(s, b, false); }, {1000, 10000, 100000, 1000000});
    bench::pair(
        std::string(bench::backend_name(b)) + ".browse.novelties_ruled",
        [b](benchmark::State& s) { module_novelty_browse(s, b, true); },
        [b](benchmark::State& s) { raw_novelty_browse(s, b, true); }, {10000});
  }
  const std::initializer_list<long> sizes = {1000, 100000, 1000000};
  bench::pair(
      "browse.page_down",
      [](benchmark::State& s) {
        Open o(s.range(0));
        o.b->top();
        for (auto _ : s) {
          const int before = o.b->statements();
          o.b->page_down();
          // At the end of the list Page Down reads nothing: start again from the top, unmeasured.
          if (o.b->statements() == before || o.b->last_read() < kPage) {
            s.PauseTiming();
            o.b->top();
            s.ResumeTiming();
          }
        }
      },
      [](benchmark::State& s) {
        Open o(s.range(0));
        o.b->top();
        o.b->page_down();
        QSqlQuery q(db::session().qdb());
        q.setForwardOnly(true);
        q.prepare(QString::fromStdString(o.b->last_statement()));
        long at = kPage;
        for (auto _ : s) {
          if (read_page(q, code(at)) != kPage) at = 0;
          at += kPage;
        }
      },
      sizes);
  bench::pair(
      "browse.locate",
      [](benchmark::State& s) {
        Open o(s.range(0));
        o.b->top();
        long k = 1;
        for (auto _ : s) {
          o.b->locate(code(k));
          k = (k * 7919) % (s.range(0) - kPage) + 1;
        }
      },
      [](benchmark::State& s) {
        Open o(s.range(0));
        o.b->top();
        o.b->locate(code(s.range(0) / 2));
        QSqlQuery q(db::session().qdb());
        q.setForwardOnly(true);
        q.prepare(QString::fromStdString(o.b->last_statement()));
        long k = 1;
        for (auto _ : s) {
          read_page(q, code(k));
          k = (k * 7919) % (s.range(0) - kPage) + 1;
        }
      },
      sizes);
  bench::pair(
      "browse.open",
      [](benchmark::State& s) {
        database(s.range(0));
        for (auto _ : s) {
          Open o(s.range(0));
          o.b->top();
        }
      },
      [](benchmark::State& s) {
        Open o(s.range(0));
        o.b->top();
        const std::string text = o.b->last_statement();
        for (auto _ : s) {
          QSqlQuery q(db::session().qdb());
          q.setForwardOnly(true);
          q.prepare(QString::fromStdString(text));
          q.exec();
          while (q.next())
            for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(q.value(c));
        }
      },
      sizes);
  return true;
}();

}  // namespace
