// The interchange file in bulk, on SQLite and PostgreSQL: exporting the N generated novelties of
// the shared table to a file, beside reading the same rows through the database's own library and
// writing the fixed-width lines with stdio; importing a file of N novelty lines (read, checked, key
// lookup, batched inserts, one message line each) into an empty table, beside reading the same
// file and inserting the same rows through the database's library in one transaction.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "bench/novelty_data.h"
#include "bench/ratio.h"
#include "bench/raw_pg.h"
#include "bench/raw_sqlite.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "platform/textfile/textfile.h"

namespace {

using bench::Backend;
using data::NAX;

// The run's folder, with the message file of the import in it and no program to show it.
const std::string& folder() {
  static const std::string& dir = [&]() -> const std::string& {
    data::set_rru_file_name(bench::folder() + "/KOVIRRU.TXT");
    runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
    return bench::folder();
  }();
  return dir;
}

// A file of N interchange lines: the novelties of the shared table as the export writes them.
std::string line_file(long n) {
  const std::string path = folder() + "/lines_" + std::to_string(n) + ".txt";
  if (std::filesystem::exists(path)) return path;
  textfile::LineFile f;
  f.open(path, textfile::LineFile::Mode::Create);
  std::string line;
  for (long i = 0; i < n; ++i) {
    interchange::write_nax_line(bench::novelty(i, false), line);
    f.write_line(line);
  }
  f.close();
  return path;
}

// The empty table the imports add to, one per back end and N.
db::ConnectionSpec import_target(Backend b, long n, const char* side) {
  return bench::fresh_database(b, std::string("bench_import_") + side + "_" + bench::backend_name(b) + "_" +
                                      std::to_string(n));
}

void module_import(benchmark::State& s, Backend b) {
  const std::string file = line_file(s.range(0));
  db::Session session(import_target(b, s.range(0), "m"));
  db::Session::Use use(session);
  bench::MemoryWatch memory;
  for (auto _ : s) {
    s.PauseTiming();
    session.exec("DELETE FROM NAX");
    s.ResumeTiming();
    const auto out = interchange::import_novelties(file);
    if (out.added != s.range(0)) s.SkipWithError("lines missing");
  }
  memory.done(s);
}

// The floor of the import: each line read, its fields taken at their offsets, the number looked
// up and the row inserted with all its columns, in one transaction.
struct ImportFloor {
  virtual ~ImportFloor() = default;
  virtual void exec(const char* sql) = 0;
  virtual bool taken(const std::string& number) = 0;
  virtual bool insert(const std::vector<std::string>& values) = 0;
};

struct SqliteImport : ImportFloor {
  explicit SqliteImport(const std::string& path) : raw(path) {
    const auto [names, marks] = bench::insert_columns(NAX::def(), false);
    ins = raw.prepare("INSERT INTO NAX (" + names + ") VALUES (" + marks + ")");
    probe = raw.prepare("SELECT 1 FROM NAX WHERE NUMERO = ?");
  }
  void exec(const char* sql) override { raw.exec(sql); }
  bool taken(const std::string& number) override {
    std::vector<std::string> row;
    bench::RawSqlite::text(probe, 1, number);
    return bench::RawSqlite::row(probe, row);
  }
  bool insert(const std::vector<std::string>& values) override { return bench::RawSqlite::run(ins, values); }
  bench::RawSqlite raw;
  sqlite3_stmt *ins, *probe;
};

struct PgImport : ImportFloor {
  explicit PgImport(const std::string& schema) : raw(schema) {
    const auto [names, marks] = bench::insert_columns(NAX::def(), true);
    raw.prepare("ins", "INSERT INTO NAX (" + names + ") VALUES (" + marks + ")",
                static_cast<int>(NAX::def().fields.size()));
    raw.prepare("probe", "SELECT 1 FROM NAX WHERE NUMERO = $1", 1);
  }
  void exec(const char* sql) override { raw.exec(sql); }
  bool taken(const std::string& number) override {
    std::vector<std::string> row;
    return raw.run("probe", {number}, &row) && !row.empty();
  }
  bool insert(const std::vector<std::string>& values) override { return raw.run("ins", values); }
  bench::RawPg raw;
};

// The line's fields cut at their offsets (one Windows-1252 byte a character) and trimmed, texts to
// UTF-8, dates from day numbers to the stored yyyymmdd; the columns past the line's blank.
std::vector<std::string> parse(const std::string& line) {
  const auto& layout = interchange::nax_line_layout();
  const auto& fields = NAX::def().fields;
  std::vector<std::string> v(fields.size());
  for (std::size_t c = 0; c < fields.size(); ++c) {
    if (c < layout.size()) {
      std::string t = layout[c].offset < line.size() ? line.substr(layout[c].offset, layout[c].width) : "";
      t.erase(t.find_last_not_of(' ') + 1);
      if (layout[c].form == interchange::FieldForm::Text) t = textfile::from_cp1252(t);
      if (t.empty() && layout[c].form != interchange::FieldForm::Text) t = "0";
      if (layout[c].form == interchange::FieldForm::Date && t != "0")
        t = std::to_string(core::to_yyyymmdd(static_cast<std::int32_t>(std::stol(t))));
      v[c] = t;
    } else {
      v[c] = fields[c].kind == db::Kind::Text ? "" : "0";
    }
  }
  return v;
}

void raw_import(benchmark::State& s, Backend b) {
  const std::string file = line_file(s.range(0));
  const db::ConnectionSpec c = import_target(b, s.range(0), "f");
  std::unique_ptr<ImportFloor> raw;
  if (b == Backend::Sqlite)
    raw = std::make_unique<SqliteImport>(c.path);
  else
    raw = std::make_unique<PgImport>(c.schema);
  const std::size_t number = 3;  // NUMERO
  for (auto _ : s) {
    s.PauseTiming();
    raw->exec("DELETE FROM NAX");
    s.ResumeTiming();
    std::ifstream in(file, std::ios::binary);
    std::string line;
    raw->exec("BEGIN");
    long added = 0;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> v = parse(line);
      if (raw->taken(v[number])) continue;
      if (raw->insert(v)) ++added;
    }
    raw->exec("COMMIT");
    if (added != s.range(0)) s.SkipWithError("lines missing");
  }
}

const core::Date kFrom = core::date_mdy(3, 1, 2026), kTo = core::date_mdy(3, 31, 2026);

// The shared table of n novelties, all generated.
const db::ConnectionSpec& generated(Backend b, long n) {
  const db::ConnectionSpec& c = bench::novelties(b, n);
  db::Session s(c);
  bench::set_stage(s, bench::Stage::Generated);
  return c;
}

void module_export(benchmark::State& s, Backend b) {
  db::Session session(generated(b, s.range(0)));
  db::Session::Use use(session);
  const std::string file = folder() + "/export_module.txt";
  bench::MemoryWatch memory;
  for (auto _ : s) {
    const auto out = interchange::export_novelties({kFrom, kTo, file, true});
    if (out.lines_written != s.range(0)) s.SkipWithError("lines missing");
  }
  memory.done(s);
}

const std::string kExportRange =
    " FROM NAX WHERE NAX.ANO_GENERA || NAX.MES_GENERA || NAX.DIA_GENERA <= '20260331' AND "
    "NAX.ANO_GENERA || NAX.MES_GENERA || NAX.DIA_GENERA >= '20260301'";
const std::string kExportStatement = "SELECT *" + kExportRange;
// The export counts the novelties of its range first, for its progress.
const std::string kExportCount = "SELECT COUNT(*)" + kExportRange;

// One fixed-width line of 755 characters from a row's column texts, written with stdio.
template <class Text>
void write_line(std::FILE* out, std::string& line, int columns, Text text) {
  const auto& layout = interchange::nax_line_layout();
  line.assign(interchange::kNaxLineWidth, ' ');
  for (std::size_t c = 0; c < layout.size() && static_cast<int>(c) < columns; ++c) {
    const char* t = text(static_cast<int>(c));
    const std::string_view v = t ? t : "";
    line.replace(layout[c].offset, std::min(v.size(), layout[c].width), v.substr(0, layout[c].width));
  }
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

// The floor of the export: the count of its range, then the same statement through the database's
// library, every column read, and the lines written with stdio.
void raw_export(benchmark::State& s, Backend b) {
  const db::ConnectionSpec& c = generated(b, s.range(0));
  const std::string file = folder() + "/export_floor.txt";
  std::unique_ptr<bench::RawSqlite> lite;
  std::unique_ptr<bench::RawPg> pg;
  sqlite3_stmt* q = nullptr;
  sqlite3_stmt* counting = nullptr;
  if (b == Backend::Sqlite) {
    lite = std::make_unique<bench::RawSqlite>(c.path);
    q = lite->prepare(kExportStatement);
    counting = lite->prepare(kExportCount);
  } else {
    pg = std::make_unique<bench::RawPg>(c.schema);
    pg->prepare("export", kExportStatement, 0);
    pg->prepare("export_count", kExportCount, 0);
  }
  std::string line;
  std::vector<std::string> total;
  for (auto _ : s) {
    const bool counted = lite ? bench::RawSqlite::run(counting, {}, &total) : pg->run("export_count", {}, &total);
    if (!counted || total.empty() || std::stol(total[0]) != s.range(0)) s.SkipWithError("count wrong");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    long n = 0;
    if (lite) {
      while (sqlite3_step(q) == SQLITE_ROW) {
        write_line(out, line, sqlite3_column_count(q),
                   [q](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(q, c)); });
        ++n;
      }
      sqlite3_reset(q);
    } else {
      // Row by row, as the module reads them.
      PQsendQueryPrepared(pg->conn, "export", 0, nullptr, nullptr, nullptr, 0);
      PQsetSingleRowMode(pg->conn);
      while (PGresult* r = PQgetResult(pg->conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
          write_line(out, line, PQnfields(r), [r](int c) { return PQgetvalue(r, 0, c); });
          ++n;
        }
        PQclear(r);
      }
    }
    std::fclose(out);
    if (n != s.range(0)) s.SkipWithError("lines missing");
  }
}

const bool registered = [] {
  for (Backend b : bench::backends()) {
    const std::string name = bench::backend_name(b);
    bench::pair(
        name + ".interchange.export_lines", [b](benchmark::State& s) { module_export(s, b); },
        [b](benchmark::State& s) { raw_export(s, b); }, {1000, 10000, 100000});
    bench::pair(
        name + ".interchange.import_lines", [b](benchmark::State& s) { module_import(s, b); },
        [b](benchmark::State& s) { raw_import(s, b); }, {1000, 10000, 100000});
  }
  return true;
}();

}  // namespace
