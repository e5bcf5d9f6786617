// The browse engine over tables of 10^3, 10^5 and 10^6 rows: opening on the first page, Page Down
// and a locator jump, beside the same page statement run through one prepared query. The statement
// the floor runs is the one the browse last sent, so both read the same rows.
#include <unistd.h>

#include <QSqlQuery>
#include <QVariant>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/window.h"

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
  char buf[16];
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

const bool registered = [] {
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
