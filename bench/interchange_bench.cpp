// The interchange file in bulk (SQLite): importing a file of N novelty lines (read, checked, key
// lookup, batched inserts, one message line each) beside reading the same file and inserting the
// same rows through SQLite's own library in one transaction; exporting N novelties beside reading
// them with SQLite's library and writing fixed-width lines with stdio.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "bench/ratio.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "platform/textfile/textfile.h"

namespace {

using data::NAX;

std::string folder() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kovi_bench_ix_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    data::set_rru_file_name((d / "KOVIRRU.TXT").string());
    runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
    return d.string();
  }();
  return dir;
}

NAX novelty(long i) {
  NAX n;
  char num[32], emp[16];
  std::snprintf(num, sizeof num, "20260126%07ld", i + 1);
  std::snprintf(emp, sizeof emp, "E%05ld", i % 500);
  n.EMPLEADO = emp;
  n.TIPO = "I";
  n.CLASE = "EG";
  n.NUMERO = num;
  n.F1 = core::date_mdy(1, 26, 2026) + static_cast<std::int32_t>(i % 60);
  n.VALOR = 1.5 * static_cast<double>(i % 100);
  n.LEXPEDICION = "Medellín";
  n.ANO_GENERA = "2026";
  n.MES_GENERA = "01";
  n.DIA_GENERA = "26";
  return n;
}

std::string new_database(const std::string& name) {
  const std::string path = folder() + "/" + name + ".db";
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
  db::Session s(db::ConnectionSpec::parse(path));
  s.create_tables({&NAX::def(), &data::WDUM::def()});
  return path;
}

// A file of N interchange lines.
std::string line_file(long n) {
  const std::string path = folder() + "/lines_" + std::to_string(n) + ".txt";
  if (std::filesystem::exists(path)) return path;
  textfile::LineFile f;
  f.open(path, textfile::LineFile::Mode::Create);
  std::string line;
  for (long i = 0; i < n; ++i) {
    interchange::write_nax_line(novelty(i), line);
    f.write_line(line);
  }
  f.close();
  return path;
}

void module_import(benchmark::State& s) {
  const std::string file = line_file(s.range(0));
  db::Session session(db::ConnectionSpec::parse(new_database("import_module")));
  db::Session::Use use(session);
  for (auto _ : s) {
    s.PauseTiming();
    session.exec("DELETE FROM NAX");
    s.ResumeTiming();
    const auto out = interchange::import_novelties(file);
    if (out.added != s.range(0)) s.SkipWithError("lines missing");
  }
}

struct Raw {
  explicit Raw(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("sqlite");
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~Raw() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

// The floor of the import: each line read, its key fields and numbers taken at their offsets,
// the number looked up and the row inserted with all its columns, in one transaction.
void raw_import(benchmark::State& s) {
  const std::string file = line_file(s.range(0));
  Raw raw(new_database("import_floor"));
  std::string names, marks;
  for (const auto& f : NAX::def().fields) {
    names += (names.empty() ? "" : ", ") + f.name;
    marks += marks.empty() ? "?" : ", ?";
  }
  sqlite3_stmt *ins = nullptr, *probe = nullptr;
  sqlite3_prepare_v2(raw.db, ("INSERT INTO NAX (" + names + ") VALUES (" + marks + ")").c_str(), -1, &ins, nullptr);
  sqlite3_prepare_v2(raw.db, "SELECT 1 FROM NAX WHERE NUMERO = ?", -1, &probe, nullptr);
  const int columns = static_cast<int>(NAX::def().fields.size());
  for (auto _ : s) {
    s.PauseTiming();
    sqlite3_exec(raw.db, "DELETE FROM NAX", nullptr, nullptr, nullptr);
    s.ResumeTiming();
    std::ifstream in(file, std::ios::binary);
    std::string line;
    sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
    long added = 0;
    while (std::getline(in, line)) {
      const std::string numero = line.substr(23, 40);
      sqlite3_bind_text(probe, 1, numero.c_str(), -1, SQLITE_TRANSIENT);
      const bool taken = sqlite3_step(probe) == SQLITE_ROW;
      sqlite3_reset(probe);
      if (taken) continue;
      for (int c = 0; c < columns; ++c) sqlite3_bind_text(ins, c + 1, "", 0, SQLITE_STATIC);
      sqlite3_bind_text(ins, 1, line.substr(0, 20).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, line.substr(20, 1).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 4, numero.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 9, std::stod(line.substr(103, 20)));
      if (sqlite3_step(ins) == SQLITE_DONE) ++added;
      sqlite3_reset(ins);
    }
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    if (added != s.range(0)) s.SkipWithError("lines missing");
  }
  sqlite3_finalize(ins);
  sqlite3_finalize(probe);
}

void load(const std::string& path, long n) {
  db::Session session(db::ConnectionSpec::parse(path));
  db::Session::Use use(session);
  auto& f = db::access<NAX>();
  session.begin();
  for (long i = 0; i < n; ++i) {
    f.buffer() = novelty(i);
    f.insert();
  }
  session.commit();
}

void module_export(benchmark::State& s) {
  const std::string path = new_database("export_module");
  load(path, s.range(0));
  db::Session session(db::ConnectionSpec::parse(path));
  db::Session::Use use(session);
  const std::string file = folder() + "/export_module.txt";
  for (auto _ : s) {
    const auto out = interchange::export_novelties(
        {core::date_mdy(1, 1, 2026), core::date_mdy(1, 31, 2026), file, true});
    if (out.lines_written != s.range(0)) s.SkipWithError("lines missing");
  }
}

// The floor of the export: the same statement through SQLite's library, every column read, and a
// fixed-width line of 755 characters written with stdio.
void raw_export(benchmark::State& s) {
  const std::string path = new_database("export_floor");
  load(path, s.range(0));
  Raw raw(path);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(raw.db,
                     "SELECT * FROM NAX WHERE NAX.ANO_GENERA || NAX.MES_GENERA || NAX.DIA_GENERA <= '20260131' AND "
                     "NAX.ANO_GENERA || NAX.MES_GENERA || NAX.DIA_GENERA >= '20260101'",
                     -1, &q, nullptr);
  const std::string file = folder() + "/export_floor.txt";
  const auto& layout = interchange::nax_line_layout();
  for (auto _ : s) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    long n = 0;
    std::string line;
    while (sqlite3_step(q) == SQLITE_ROW) {
      line.assign(interchange::kNaxLineWidth, ' ');
      for (std::size_t c = 0; c < layout.size(); ++c) {
        const unsigned char* t = sqlite3_column_text(q, static_cast<int>(c));
        const std::string v = t ? reinterpret_cast<const char*>(t) : "";
        line.replace(layout[c].offset, std::min(v.size(), layout[c].width), v.substr(0, layout[c].width));
      }
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
      ++n;
    }
    sqlite3_reset(q);
    std::fclose(out);
    if (n != s.range(0)) s.SkipWithError("lines missing");
  }
  sqlite3_finalize(q);
}

const bool registered = [] {
  bench::pair("sqlite.interchange.import_lines", module_import, raw_import, {20000});
  bench::pair("sqlite.interchange.export_lines", module_export, raw_export, {20000});
  return true;
}();

}  // namespace
