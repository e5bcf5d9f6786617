// The report engine's frame, through the scripted user: the output-device dialog, the access
// check, the driver rows, the statement loop with its yield and cancel, and every destination.
#include "platform/report/engine.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "data/globals.h"
#include "data/support.h"
#include "platform/db/testing.h"
#include "platform/gui/testing.h"
#include "platform/report/render.h"
#include "platform/report/wmf.h"
#include "platform/runtime/lock.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/testing.h"
#include "suite/report/host.h"
#include "suite/security/output.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_driver.h"

namespace test_tables {
// CODIGO orders the member's statement and is the text its detail prints; GRUPO is the group value
// handed to run.detail. Changing either width also limits what add_row can store.
#define TRP_FIELDS(F) F(CODIGO, core::Text<10>) F(GRUPO, core::Text<4>)
KOVI_RECORD(TRP, TRP_FIELDS, KOVI_KEY(TRPLLAVE, "CODIGO", true))
}  // namespace test_tables

namespace {

using namespace std::chrono_literals;
using test_tables::TRP;

// The tests compare this text as a whole with the first line of the .vub page list. The sizes used
// for formatting are set separately in member's layout, so editing this text alone moves nothing
// on the page.
const char* const kGeometry = "#REPORT,AT(167,1292,10302,6698),PAPER(PAPER:USER,11000,11000)#DETAIL,AT(,,,229)";

// Gives an empty vector both for a file that cannot be opened and for one without lines. Tests
// that must tell the two apart ask exists() as well.
std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  textfile::LineFile f;
  if (!f.open(path, textfile::LineFile::Mode::Read)) return out;
  std::string l;
  while (f.read_line(l)) out.push_back(l);
  return out;
}

bool exists(const std::string& p) { return QFile::exists(QString::fromStdString(p)); }

// What one run of a report showed and did.
struct Seen {
  // Stays -1 until report::run has returned on the report's thread and its GlobalResponse has been
  // copied here.
  int response = -1;
  std::vector<ui::DialogRequest> dialogs;  // every dialog after the device dialog, in order
  // Overwritten after each row with the report's own running count, not added up here. That count
  // goes on across passes: three passes over five rows leave 15.
  long long details = 0;
  int passes = 0;
};

// Each test gets its own database, scripted user and temporary folder. The settings in pux, the
// printer, the page calls and the mail settings live outside the fixture, which is why SetUp puts
// them back to known values before each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables must exist before add_driver_row and add_row insert into them. A failed ASSERT in
    // SetUp keeps the test body from running.
    ASSERT_TRUE(tdb.session().create_tables({&data::VSV::def(), &TRP::def()}));
    runtime::set_database(tdb.connection());
    add_driver_row("Rpt:Logo");
    // Codes C001 to C003 fall in group A, C004 and C005 in group B.
    for (int i = 1; i <= 5; ++i) add_row(i, i <= 3 ? "A" : "B");
    // pux is global and keeps what an earlier run typed into the device dialog, so destination,
    // file name, logo, font and orientation are cleared here to keep the tests independent of
    // their order.
    pux.DESTINO = "";
    pux.TMPFILE = "";
    pux.GENPRINT = "";
    pux.NCOPIAS = 1;
    pux.LOGO = "";
    pux.SLCFONT = 0;
    pux.LANDSCAPE = 0;
    pux.COMPANIA = "CIA01";
    report::printer() = {};
    report::set_frame_factory(nullptr);
    suite_report::install();
    // Page calls pile up over successive runs, so a test that counts them must start from an empty
    // list.
    pux28::clear_page_calls();
    // The first value is the folder where the .eml files land, the third the sender and the fourth
    // the recipient, as the mail tests read them back.
    pux28::set_mail_settings({(dir.path() + "/buzon").toStdString(), "", "informes@empresa.co", "nomina@empresa.co"});
    // A name without extension. The outputs add their own suffix to it: 001.wmf and onwards for
    // pages, .vub for the page list, .peq for the member's lines, .pdf for a print without a
    // printer. "Disco" prints to the bare name.
    base = (dir.path() + "/salida").toStdString();
  }
  void TearDown() override {
    // The wait comes first: a report thread still running could use the frame factory and the
    // host, and once TearDown returns the database and the folder are destroyed as well.
    runtime::wait_all_finished(10s);
    report::set_frame_factory(nullptr);
    report::set_host(nullptr);
  }
  // Adds a row without checking for an equal one, since the tests rely on several ids that differ
  // only in letter case. The ASSERT leaves only this helper when it fails; the calling test goes
  // on.
  void add_driver_row(const char* id) {
    auto& v = db::access<data::VSV>();
    v.clear();
    v.buffer().IDVARIABLE = id;
    ASSERT_EQ(v.insert(), 0);
  }
  void add_row(int i, const char* group) {
    auto& t = db::access<TRP>();
    t.clear();
    // Pads the number to three digits so that ordering by text is also ordering by number: 7 gives
    // C007, 42 gives C042, 250 gives C250. From 1000 on the two orders would part.
    t.buffer().CODIGO = "C" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    t.buffer().GRUPO = group;
    ASSERT_EQ(t.insert(), 0);
  }

  // A member over TRP: one detail per row, grouped by GRUPO; `rows_per_page` details fill a page.
  report::Member member(Seen& seen, int rows_per_page = 40, std::function<void(report::Run&, int)> on_row = {}) {
    report::Member m;
    m.procedure = "RENU:RPTPRUEBA";
    m.rights_name = "Renu:RptPrueba";
    m.title = "Informe de Prueba";
    m.geometry = kGeometry;
    // Runs when the engine asks for the layout, so rows_per_page is captured by value; the
    // variable of the member() call is gone by then.
    m.layout = [rows_per_page](report::Run& run) {
      report::Layout l;
      l.paper.width = 8500;
      l.paper.height = 11000;
      // The area is exactly rows_per_page details high, each 229: with 5 it is 1145, so twelve
      // rows fill pages of 5, 5 and 2. Changing the detail height below without this one changes
      // the page counts the tests expect.
      l.detail_area = {167, 1292, 8000, 229 * rows_per_page};
      // The name is settled once, while the layout is built, and the header closure keeps its own
      // copy. A logo file chosen in the device dialog takes the place of QUENZA.JPG.
      const std::string logo = run.logo("QUENZA.JPG");
      l.page_header = {{177, 240, 8000, 1063}, [logo](report::Canvas& c, const report::Context& x) {
                         c.image(6000, 0, 1000, 500, logo);
                         c.text(0, 0, 5000, 200, "Informe de Prueba");
                         // The tests read this text back from the page files to prove that each
                         // file holds its own page and not a copy of another.
                         c.text(8000, 0, 2000, 200, "Pagina " + std::to_string(x.page));
                       }};
      // The detail takes its text from the TRP record buffer, so it prints whichever row the
      // statement has loaded at that moment.
      l.detail = {229, [](report::Canvas& c, const report::Context&) {
                    c.text(0, 0, 2000, 229, db::buf<TRP>().CODIGO.str());
                  }};
      return l;
    };
    // Keeps a reference to the caller's Seen, which must therefore outlive the report's thread.
    // The pass is counted before the statement runs, so a pass that finds no row or whose
    // statement is refused still counts.
    m.data_pass = [&seen, on_row](report::Run& run) {
      ++seen.passes;
      int n = 0;
      run.statement(db::access<TRP>().access(), db::SqlText("SELECT * FROM TRP ORDER BY CODIGO"), " TRP  ", [&] {
        ++n;
        // Called before the row is written or printed, with n counting from 1 again in each pass.
        // A hook at row 99 therefore acts while 98 details are printed.
        if (on_row) on_row(run, n);
        // Called whatever the destination is; the lines reach a file only for "Archivo", in base +
        // ".peq".
        run.write_line("linea " + db::buf<TRP>().CODIGO.str());
        run.detail(db::buf<TRP>().GRUPO.str(), {1});
        seen.details = run.report().details();
      });
    };
    return m;
  }

  // Runs the member on a thread of its own; the scripted user picks the destination and answers
  // the dialogs that follow: previews with `preview_answer`, messages with OK, the stop dialog
  // with going on.
  Seen run(report::Member m, Seen& seen, const std::string& destination, bool cancel_dialog = false,
           int preview_answer = ui::button::Cancel, std::function<void(ui::ScriptedWindow&)> more = {}) {
    // Shared by both threads, so the flag outlives this function even if the report is still
    // running when the waits below give up.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The report blocks in its dialogs, so it needs its own thread while the test's thread plays
    // the user. The response is stored before the flag is set, so whoever sees the flag true also
    // sees the response.
    const int th = runtime::start([m = std::move(m), &seen, done] {
      report::run(m);
      seen.response = runtime::GlobalResponse();
      *done = true;
    });
    auto w = user.wait(pux28::kDeviceDialogTitle);
    if (cancel_dialog) {
      w.press("?Cancel");
    } else {
      // Typing the name replaces the one the dialog offers. `more` comes after it and before OK,
      // so its entries belong to the same dialog; with cancel_dialog neither the destination nor
      // `more` is used.
      w.choose("?PUX:DESTINO", destination);
      w.type("?PUX:TMPFILE", base);
      if (more) more(w);
      w.press("?OK");
    }
    // Answers dialogs as they appear until the report ends or 20 seconds pass. After an answer the
    // loop looks again at once; with no dialog waiting, wait_finished doubles as a pause of up to
    // 20 ms. If time runs out, the check after the loop grants 10 seconds more and then fails the
    // test.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!*done && std::chrono::steady_clock::now() < until) {
      if (auto d = user.waiting_dialog()) {
        seen.dialogs.push_back(*d);
        ui::DialogAnswer a;
        // OK on the preview prints the report, while the default Cancel closes it without
        // printing. Other dialogs get OK, which for the stop dialog means going on.
        if (d->kind == ui::DialogKind::Preview) a.button = preview_answer;
        else a.button = ui::button::OK;
        user.answer(a);
        continue;
      }
      runtime::wait_finished(th, 20ms);
    }
    EXPECT_TRUE(runtime::wait_finished(th, 10s));
    return seen;
  }

  // Gives the first preview or nullptr. The pointer leads into s.dialogs, so it holds only while s
  // lives and its list does not grow.
  const ui::DialogRequest* preview(const Seen& s) {
    for (const auto& d : s.dialogs)
      if (d.kind == ui::DialogKind::Preview) return &d;
    return nullptr;
  }

  db::testing::TestDatabase tdb;
  ui::ScriptedDriver user{20s};
  QTemporaryDir dir;
  std::string base;
};

TEST_F(EngineTest, CancelledDeviceDialogEndsTheReportWithNothing) {
  Seen seen;
  // The empty destination is not typed, because run presses Cancel straight away.
  run(member(seen), seen, "", true);
  EXPECT_EQ(seen.response, runtime::kRequestCancelled);
  EXPECT_EQ(seen.passes, 0);
  EXPECT_TRUE(seen.dialogs.empty());
  EXPECT_FALSE(user.is_open("Generando Reportes..."));
  EXPECT_TRUE(pux28::page_calls().empty());
}

TEST_F(EngineTest, RefusedAccessAfterTheDialogShowsNothing) {
  struct Refuse : report::Frame {
    bool init() override { return false; }
    void after_open() override {}
    bool take_event(const ui::Event&) override { return false; }
    void kill() override {}
  };
  // Every frame the engine asks for now refuses in init. The refusal takes effect after the device
  // dialog has been accepted, so the run gets as far as choosing "MetaFile" and still leaves no
  // page file.
  report::set_frame_factory([](ui::Window&, const std::string&) { return std::make_unique<Refuse>(); });
  Seen seen;
  run(member(seen), seen, "MetaFile");
  EXPECT_EQ(seen.passes, 0);
  EXPECT_TRUE(seen.dialogs.empty()) << "no message of the report's own";
  EXPECT_FALSE(exists(base + "001.wmf"));
}

TEST_F(EngineTest, DriverRowsDecideHowOftenThePassRuns) {
  // The fixture has one "Rpt:Logo"; rows whose id is that in another letter case count too.
  struct Case {
    std::vector<const char*> add;
    int passes;
  };
  // Rows are not removed between cases, so the counts build on each other: one from the fixture, a
  // second with "rpt:LOGO", a third with "RPT:LOGO". "Rpt:Logos" and "Otra" add nothing, because
  // the whole id must match.
  const Case cases[] = {{{}, 1}, {{"rpt:LOGO"}, 2}, {{"RPT:LOGO", "Rpt:Logos", "Otra"}, 3}};
  for (const Case& c : cases) {
    for (const char* id : c.add) add_driver_row(id);
    Seen seen;
    run(member(seen), seen, "Impresora");
    EXPECT_EQ(seen.passes, c.passes);
    // The detail count runs on over the passes: 5, then 10, then 15.
    EXPECT_EQ(seen.details, 5 * c.passes) << "every row printed once a pass";
    ASSERT_NE(preview(seen), nullptr);
  }
  // No driver row at all: nothing runs, nothing is previewed.
  ASSERT_EQ(db::access<data::VSV>().sql("DELETE FROM VSV"), 0);
  Seen none;
  run(member(none), none, "Impresora");
  EXPECT_EQ(none.passes, 0);
  EXPECT_EQ(preview(none), nullptr);
  // Having no driver row is a completed run, unlike a cancelled device dialog, which ends with
  // kRequestCancelled.
  EXPECT_EQ(none.response, runtime::kRequestCompleted);
}

TEST_F(EngineTest, ZeroOneAndTwoRowsOfTheStatement) {
  ASSERT_EQ(db::access<TRP>().sql("DELETE FROM TRP"), 0);
  // The table grows by one row each round, so `rows` is also its size. Zero has to come first: the
  // files of a later round stay in the folder, and the check that no .vub exists would then find
  // one.
  for (int rows = 0; rows <= 2; ++rows) {
    if (rows > 0) add_row(rows, "A");
    Seen seen;
    pux28::clear_page_calls();
    run(member(seen), seen, "MetaFile");
    EXPECT_EQ(seen.details, rows);
    const auto calls = pux28::page_calls();
    // One or two rows share a single page. Without rows there is no page at all, hence no preview
    // and no page list either.
    EXPECT_EQ(calls.size(), rows == 0 ? 0u : 1u);
    EXPECT_EQ(preview(seen) != nullptr, rows > 0);
    EXPECT_EQ(exists(base + ".vub"), rows > 0);
  }
}

TEST_F(EngineTest, MetaFilePagesAreNumberedAndListed) {
  for (int i = 6; i <= 12; ++i) add_row(i, "B");  // 12 rows, 5 a page: 3 pages
  Seen seen;
  run(member(seen, 5), seen, "MetaFile");
  ASSERT_NE(preview(seen), nullptr);
  EXPECT_EQ(preview(seen)->pages.size(), 3u);
  // The list holds the geometry first and then the full path of each page in page order.
  EXPECT_EQ(lines_of(base + ".vub"),
            (std::vector<std::string>{kGeometry, base + "001.wmf", base + "002.wmf", base + "003.wmf"}));
  EXPECT_FALSE(exists(base + "004.wmf"));
  // Each copy is a page image that reads back with its own page number.
  for (int n = 1; n <= 3; ++n) {
    const auto page = report::read_wmf(base + report::page_number(n) + ".wmf");
    ASSERT_TRUE(page) << n;
    bool numbered = false;
    for (const auto& it : page->items) numbered = numbered || it.text == "Pagina " + std::to_string(n);
    EXPECT_TRUE(numbered) << n;
  }
  const auto calls = pux28::page_calls();
  ASSERT_EQ(calls.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    // The first call already carries the final total, not a count that grows with the pages.
    EXPECT_EQ(calls[n - 1].total, 3);
    EXPECT_EQ(calls[n - 1].page, n);
  }
  EXPECT_FALSE(exists(base + ".peq"));
}

TEST_F(EngineTest, AnEmptyOrMissingPageFileTakesNoNumber) {
  const std::string a = (dir.path() + "/a.wmf").toStdString(), b = (dir.path() + "/b.wmf").toStdString(),
                    c = (dir.path() + "/c.wmf").toStdString();
  report::Page p;
  p.text(0, 0, 100, 100, "uno");
  // Files a and c are readable pages, b exists but has no bytes, and a fourth path does not exist.
  // Numbers are given only to what was copied, so a becomes 001 and c becomes 002 without a gap.
  ASSERT_TRUE(report::write_wmf(p, a));
  { std::ofstream(b, std::ios::binary); }  // empty
  ASSERT_TRUE(report::write_wmf(p, c));
  report::Output out;
  out.destination = "MetaFile";
  out.base = base;
  const report::PageStep step =
      report::process_preview_pages({a, b, (dir.path() + "/missing.wmf").toStdString(), c}, out, kGeometry, "Renu:RptPrueba", false);
  EXPECT_EQ(step.copies, (std::vector<std::string>{base + "001.wmf", base + "002.wmf"}));
  EXPECT_EQ(lines_of(base + ".vub"), (std::vector<std::string>{kGeometry, base + "001.wmf", base + "002.wmf"}));
  EXPECT_EQ(pux28::page_calls().size(), 4u) << "every page is counted";
  // With no page that can be copied there is no page list and no mail.
  QFile::remove(QString::fromStdString(base + ".vub"));
  out.destination = "EMAIL";
  const report::PageStep none = report::process_preview_pages({b}, out, kGeometry, "Renu:RptPrueba", false);
  EXPECT_TRUE(none.copies.empty());
  EXPECT_FALSE(exists(base + ".vub"));
  EXPECT_FALSE(none.mailed);
  // Other destinations copy nothing.
  out.destination = "Archivo";
  EXPECT_TRUE(report::process_preview_pages({a}, out, kGeometry, "Renu:RptPrueba", false).copies.empty());
}

// The pages of a run are written once: for "MetaFile" and "Email" straight to their numbered files
// (which the preview then shows), for other destinations to a scratch folder of the run only; a
// page that cannot be written where it belongs takes no number and the preview still gets it.
TEST_F(EngineTest, PagesAreWrittenOnceWhereTheyBelong) {
  std::vector<report::Page> pages(3);
  for (int n = 1; n <= 3; ++n) pages[n - 1].text(0, 0, 100, 100, "Pagina " + std::to_string(n));
  // Its folder does not exist, so the numbered files cannot be written and the pages must take the
  // scratch folder even though the destination is "MetaFile".
  const std::string missing = (dir.path() + "/no_such_folder/salida").toStdString();
  const struct {
    const char* destination;
    std::string base;
    bool in_place;  // numbered files, the preview's own
  } cases[] = {{"MetaFile", base, true}, {"EMAIL", base, true}, {"Pantalla", base, false},
               {"Archivo", base, false}, {"MetaFile", missing, false}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.destination) + " " + c.base;
    // The cases share their names, so leftovers of the previous one would make the exists() checks
    // answer for the wrong case.
    for (int n = 1; n <= 3; ++n) QFile::remove(QString::fromStdString(c.base + report::page_number(n) + ".wmf"));
    QFile::remove(QString::fromStdString(c.base + ".vub"));
    pux28::clear_page_calls();
    report::Output out;
    out.destination = c.destination;
    out.base = c.base;
    out.company = "CIA01";
    std::vector<std::string> files;
    // Filled by write_pages only when pages go to a scratch folder. QTemporaryDir removes that
    // folder when destroyed, so the paths in `files` are readable only while this variable lives.
    std::optional<QTemporaryDir> scratch;
    const report::PageStep step = report::write_pages(pages, out, kGeometry, "Renu:RptPrueba", false, files, scratch);
    ASSERT_EQ(files.size(), 3u) << what;
    EXPECT_EQ(pux28::page_calls().size(), 3u) << what << ": every page is counted";
    for (int n = 1; n <= 3; ++n) {
      const std::string numbered = c.base + report::page_number(n) + ".wmf";
      const auto page = report::read_wmf(files[n - 1]);
      ASSERT_TRUE(page) << what << " " << n;
      bool own = false;
      for (const auto& it : page->items) own = own || it.text == "Pagina " + std::to_string(n);
      EXPECT_TRUE(own) << what << ": the preview's page " << n;
      // The preview reads the numbered file itself when pages are written in place; otherwise its
      // path differs and no numbered file may exist.
      EXPECT_EQ(files[n - 1] == numbered, c.in_place) << what << " " << n;
      EXPECT_EQ(exists(numbered), c.in_place) << what << " " << n;
    }
    EXPECT_EQ(scratch.has_value(), !c.in_place) << what << ": no scratch folder for pages written in place";
    if (c.in_place) {
      EXPECT_EQ(step.copies, (std::vector<std::string>{base + "001.wmf", base + "002.wmf", base + "003.wmf"}));
      EXPECT_EQ(lines_of(base + ".vub"),
                (std::vector<std::string>{kGeometry, base + "001.wmf", base + "002.wmf", base + "003.wmf"}));
    } else {
      EXPECT_TRUE(step.copies.empty()) << what;
      EXPECT_TRUE(step.page_list.empty()) << what;
      EXPECT_FALSE(exists(c.base + ".vub")) << what;
    }
    EXPECT_EQ(step.mailed, std::string(c.destination) == "EMAIL") << what;
  }
  // A cancelled run keeps its numbered pages but writes no page list.
  QFile::remove(QString::fromStdString(base + ".vub"));
  report::Output out;
  out.destination = "MetaFile";
  out.base = base;
  std::vector<std::string> files;
  std::optional<QTemporaryDir> scratch;
  // The argument true marks the run as cancelled: the three copies are still reported, but the
  // list path comes back empty.
  const report::PageStep step = report::write_pages(pages, out, kGeometry, "Renu:RptPrueba", true, files, scratch);
  EXPECT_EQ(step.copies.size(), 3u);
  EXPECT_TRUE(step.page_list.empty());
  EXPECT_FALSE(exists(base + ".vub"));
}

// A report of more than 999 pages keeps every page in a file of its own.
TEST_F(EngineTest, PagesPastTheNineHundredNinetyNinthKeepTheirOwnFiles) {
  // Numbers are padded to three digits but not cut to three: 42 gives "042" and 1000 keeps its
  // four digits. Cutting would give different pages the same file name.
  const struct {
    int n;
    const char* name;
  } cases[] = {{1, "001"}, {42, "042"}, {999, "999"}, {1000, "1000"}, {12345, "12345"}};
  for (const auto& c : cases) EXPECT_EQ(report::page_number(c.n), c.name) << c.n;

  std::vector<std::string> files;
  for (int n = 1; n <= 1001; ++n) {
    report::Page p;
    p.text(0, 0, 100, 100, "Pagina " + std::to_string(n));
    files.push_back((dir.path() + "/p" + QString::number(n) + ".wmf").toStdString());
    ASSERT_TRUE(report::write_wmf(p, files.back()));
  }
  report::Output out;
  out.destination = "MetaFile";
  out.base = base;
  const report::PageStep step = report::process_preview_pages(files, out, kGeometry, "Renu:RptPrueba", false);
  ASSERT_EQ(step.copies.size(), 1001u);
  const std::vector<std::string> list = lines_of(base + ".vub");
  // The geometry takes index 0, so page n stands at index n and 1001 pages make 1002 lines.
  ASSERT_EQ(list.size(), 1002u);
  EXPECT_EQ(list[999], base + "999.wmf");
  EXPECT_EQ(list[1000], base + "1000.wmf");
  EXPECT_EQ(list[1001], base + "1001.wmf");
  // Reads back the pages on both sides of the step from three digits to four, where one page could
  // overwrite another.
  for (int n : {999, 1000, 1001}) {
    const auto page = report::read_wmf(base + report::page_number(n) + ".wmf");
    ASSERT_TRUE(page) << n;
    bool own = false;
    for (const auto& it : page->items) own = own || it.text == "Pagina " + std::to_string(n);
    EXPECT_TRUE(own) << "page " << n << " holds its own page";
  }
}

TEST_F(EngineTest, ArchivoStartsEmptyAndTakesTheMembersLines) {
  {
    // A file left from before proves that the run replaces it: the comparison below would fail if
    // the five lines were appended.
    std::ofstream old(base + ".peq");
    old << "de una corrida anterior\r\n";
  }
  Seen seen;
  run(member(seen), seen, "Archivo");
  EXPECT_EQ(lines_of(base + ".peq"),
            (std::vector<std::string>{"linea C001", "linea C002", "linea C003", "linea C004", "linea C005"}));
  EXPECT_FALSE(exists(base + ".vub"));
  EXPECT_FALSE(exists(base + "001.wmf"));
  // Another destination writes no line anywhere.
  QFile::remove(QString::fromStdString(base + ".peq"));
  Seen other;
  run(member(other), other, "MetaFile");
  EXPECT_FALSE(exists(base + ".peq"));
}

TEST_F(EngineTest, EmailSendsThePageListAndItsPages) {
  Seen seen;
  run(member(seen), seen, "Email");
  ASSERT_TRUE(exists(base + ".vub"));
  const QStringList mails = QDir(dir.path() + "/buzon").entryList({"*.eml"}, QDir::Files);
  ASSERT_EQ(mails.size(), 1);
  QFile f(dir.path() + "/buzon/" + mails[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string m = f.readAll().toStdString();
  EXPECT_NE(m.find("From: informes@empresa.co\r\n"), std::string::npos);
  EXPECT_NE(m.find("To: nomina@empresa.co\r\n"), std::string::npos);
  EXPECT_NE(m.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
  // Attachments are named by the bare file name, without the folder.
  EXPECT_NE(m.find("filename=\"salida.vub\""), std::string::npos);
  EXPECT_NE(m.find("filename=\"salida001.wmf\""), std::string::npos);
  // The page list travels as it was written.
  QFile vub(QString::fromStdString(base + ".vub"));
  ASSERT_TRUE(vub.open(QIODevice::ReadOnly));
  const std::string encoded = vub.readAll().toBase64().toStdString();
  // MIME wraps base64 at 76 characters, so a longer piece could be split by a line break and not
  // be found. The 76 characters stand for the first 57 bytes of the list, which all lie in its
  // geometry line.
  EXPECT_NE(m.find(encoded.substr(0, 76)), std::string::npos);
}

// Another local user plants names where a report's output goes: links to the clerk's files, or
// files of their own. No output is written through them, the mail sends none of what they point
// to, and the run tells which names it refused.
TEST_F(EngineTest, PlantedNamesAreRefusedAndNothingIsWrittenOrMailedThroughThem) {
  const std::string victim = (dir.path() + "/nomina.db").toStdString(), secret = "datos de la nomina";
  const struct {
    const char* destination;
    const char* planted;  // the suffix of the output name that holds the plant
    bool link;            // a link to the victim; else a file of the other user's own
  } cases[] = {{"Archivo", ".peq", true},    {"MetaFile", "001.wmf", true}, {"MetaFile", ".vub", true},
               {"Email", ".vub", true},      {"Email", "002.wmf", true},    {"Disco", "", true},
               {"Archivo", ".peq", false},   {"MetaFile", ".vub", false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string what = std::string(c.destination) + " " + c.planted + (c.link ? " link" : " file");
    SCOPED_TRACE(what);
    // A fresh name for each case, which run then types into the dialog, so files from one case
    // cannot collide with the next.
    base = (dir.path() + "/planted" + QString::number(n++)).toStdString();
    // Written anew each round, so a case that damaged the file does not fail the ones after it.
    // The temporary stream is closed at the end of this statement, before the report starts.
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << secret;
    const std::string name = base + c.planted;
    if (c.link) {
      ASSERT_TRUE(textfile::testing::plant_link(name, victim));
    } else if (!textfile::testing::plant_strangers_file(name, "ajeno")) {
      continue;  // only root can make a file another user owns
    }
    // Emptied so that the mails examined below come from this case alone.
    QDir(dir.path() + "/buzon").removeRecursively();
    Seen seen;
    // Two rows a page turn the five rows into three pages, so 002.wmf is really due to be written.
    // OK on the preview makes "Disco" reach its print file.
    run(member(seen, 2), seen, c.destination, false, ui::button::OK);
    EXPECT_EQ(textfile::testing::file_text(victim), secret);
    if (!c.link) {
      EXPECT_EQ(textfile::testing::file_text(name), "ajeno");
    }
    bool told = false;
    // The message must hold the full refused path; a general failure text would not do.
    for (const auto& d : seen.dialogs)
      told = told || (d.kind == ui::DialogKind::Message && d.text.find(name) != std::string::npos);
    EXPECT_TRUE(told) << "the refused name is told";
    for (const QString& mail : QDir(dir.path() + "/buzon").entryList({"*.eml"}, QDir::Files)) {
      QFile f(dir.path() + "/buzon/" + mail);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // Attachments travel in base64, so the plain text would not be found even if it had been
      // sent. The secret's 18 bytes encode to 24 characters without padding, short enough to stay
      // on one line.
      EXPECT_EQ(f.readAll().toStdString().find(QByteArray::fromStdString(secret).toBase64().toStdString()),
                std::string::npos)
          << "the victim was mailed";
    }
  }
}

// A page list that names other files than its own pages (planted or edited) mails none of them.
TEST_F(EngineTest, TheMailAttachesOnlyThePagesTheRunWrote) {
  const std::string victim = (dir.path() + "/clave.txt").toStdString();
  std::ofstream(victim) << "clave secreta";
  const std::string list = base + ".vub";
  {
    // A list written by hand: a foreign path stands before a page that does belong to this list's
    // name. It must be closed before page_list_message reads it.
    textfile::LineFile f;
    ASSERT_TRUE(f.open(list, textfile::LineFile::Mode::Create));
    f.write_line(kGeometry);
    f.write_line(victim);
    f.write_line(base + "001.wmf");
    f.close();
  }
  report::Page page;
  page.text(0, 0, 100, 100, "Pagina 1");
  ASSERT_TRUE(report::write_wmf(page, base + "001.wmf"));
  const std::string secret64 = QByteArray("clave secreta").toBase64().toStdString();
  const std::string page64 = QByteArray::fromStdString(textfile::testing::file_text(base + "001.wmf")).toBase64().toStdString();
  const std::string message = pux28::page_list_message("CIA01", list, "Renu:RptPrueba", pux28::mail_settings());
  EXPECT_EQ(message.find(secret64), std::string::npos);
  // An attached file would show its bare name in a filename header, so this catches it even if its
  // content were encoded differently.
  EXPECT_EQ(message.find("clave.txt"), std::string::npos);
  EXPECT_NE(message.find(page64.substr(0, 60)), std::string::npos) << "the list's own page goes";
  // Given the run's files, a page of the list that the run did not write stays behind too.
  const std::vector<std::string> none;
  // A pointer to an empty vector says that the run wrote no page, which is stricter than leaving
  // the argument out: above, the page named after the list was still attached. The list itself
  // goes in both cases.
  const std::string only = pux28::page_list_message("CIA01", list, "Renu:RptPrueba", pux28::mail_settings(), &none);
  EXPECT_EQ(only.find(page64.substr(0, 60)), std::string::npos);
  EXPECT_NE(only.find("filename=\"salida.vub\""), std::string::npos);
}

// The name offered for the output is in the user's own folder, which only the user can enter.
TEST_F(EngineTest, TheDefaultOutputNameIsInTheUsersOwnFolder) {
  const std::string folder = (dir.path() + "/datos/informes").toStdString();
  // Nothing in the test creates this folder, so the mode check below also shows that opening the
  // dialog made it.
  pux28::set_report_folder(folder);
  // The offered name comes from PROCESO with the colon turned into an underscore, as the expected
  // Renu_RptPrueba shows.
  pux.PROCESO = "Renu:RptPrueba";
  pux.TMPFILE = "";
  auto shown = std::make_shared<std::string>();
  const int th = runtime::start([] { O_GETDEV(); });
  auto w = user.wait(pux28::kDeviceDialogTitle);
  *shown = w.value("?PUX:TMPFILE");
  w.press("?Cancel");
  // The dialog's thread must end before the folder setting is reset, since it may still be reading
  // it.
  EXPECT_TRUE(runtime::wait_finished(th, 10s));
  pux28::set_report_folder({});
  EXPECT_EQ(*shown, folder + "/Renu_RptPrueba");
  EXPECT_EQ(textfile::testing::mode_of(folder), 0700);

  // Under a data folder too deep for the 60 characters of the setting, the name is offered whole
  // in a folder of the user's own instead of cut.
  pux28::set_report_folder((dir.path() + "/" + QString(50, 'd') + "/informes").toStdString());
  pux.PROCESO = "Renu:RptPrueba";  // a cancelled dialog clears it
  const int again = runtime::start([] { O_GETDEV(); });
  auto w2 = user.wait(pux28::kDeviceDialogTitle);
  *shown = w2.value("?PUX:TMPFILE");
  w2.press("?Cancel");
  EXPECT_TRUE(runtime::wait_finished(again, 10s));
  pux28::set_report_folder({});
  EXPECT_LE(shown->size(), 60u) << *shown;
  // 15 is the length of "/Renu_RptPrueba"; what stands before it is the folder checked for mode
  // 0700.
  EXPECT_EQ(shown->substr(shown->size() - 15), "/Renu_RptPrueba") << *shown;
  const std::string own = shown->substr(0, shown->size() - 15);
  EXPECT_EQ(textfile::testing::mode_of(own), 0700) << own;
}

TEST_F(EngineTest, TheYieldEveryHundredRowsAndCancelDuringThePass) {
  for (int i = 6; i <= 250; ++i) add_row(i, "A");
  std::vector<int> timers;
  Seen seen;
  auto on_row = [&](report::Run&, int n) {
    // The hook runs on the report's own thread, so the last of that thread's windows is the
    // progress window that holds the Cancel button.
    ui::Window* w = ui::Window::thread_windows().back();
    if (n == 99 || n == 101) timers.push_back(w->timer());
    // Posting only queues the event. It waits from row 150 until the yield at row 200, which comes
    // before that row is handled, so 199 details are printed.
    if (n == 150) w->post(ui::EventKind::Accepted, "?Progress:Cancel");
  };
  run(member(seen, 40, on_row), seen, "Email");
  EXPECT_EQ(timers, (std::vector<int>{10, 1})) << "the 100th row sets the timer to 1 and yields";
  EXPECT_EQ(seen.details, 199) << "the Cancel is seen at the yield of the 200th row";
  EXPECT_EQ(seen.response, runtime::kRequestCancelled);
  EXPECT_EQ(preview(seen), nullptr) << "a cancelled report is not previewed";
  // Its pages are counted and copied, but it writes no page list and sends no mail.
  EXPECT_EQ(pux28::page_calls().size(), 5u);
  EXPECT_TRUE(exists(base + "001.wmf"));
  EXPECT_FALSE(exists(base + ".vub"));
  EXPECT_TRUE(QDir(dir.path() + "/buzon").entryList({"*.eml"}, QDir::Files).isEmpty());
}

TEST_F(EngineTest, RefusedStatementGoesToTheClipboardAndTheStopDialog) {
  Seen seen;
  report::Member m = member(seen);
  // Replaces the normal pass with one whose table does not exist, and counts the pass itself
  // because the original closure is gone.
  m.data_pass = [&seen](report::Run& run) {
    ++seen.passes;
    run.statement(db::access<TRP>().access(), db::SqlText("SELECT * FROM NOEXISTE WHERE X = 1"), " TRP  ",
                  [&] { run.detail("", {1}); });
  };
  run(std::move(m), seen, "Impresora");
  // The stop dialog is the only one: no row was printed, so there is no preview to follow.
  ASSERT_EQ(seen.dialogs.size(), 1u);
  EXPECT_EQ(seen.dialogs[0].kind, ui::DialogKind::Stop);
  const std::string& t = seen.dialogs[0].text;
  EXPECT_NE(t.find(" TRP  "), std::string::npos);
  // The statement must close the dialog's text, so the comparison takes exactly its length,
  // leading blank included, from the end.
  EXPECT_EQ(t.substr(t.size() - std::string(" SELECT * FROM NOEXISTE WHERE X = 1").size()),
            " SELECT * FROM NOEXISTE WHERE X = 1");
  EXPECT_EQ(runtime::clipboard(), "SELECT * FROM NOEXISTE WHERE X = 1");
  EXPECT_EQ(seen.passes, 1);
}

TEST_F(EngineTest, DiscoPrintsToItsFileAndRestoresThePrinter) {
  // A recognisable name set beforehand, so the checks after the run can tell that the printer was
  // put back and not merely left blank.
  report::printer().device = "Oficina";
  pux.GENPRINT = "";
  Seen seen;
  run(member(seen), seen, "Disco", false, ui::button::OK);
  ASSERT_NE(preview(seen), nullptr);
  // The print file is the typed name as it stands, without a .pdf ending, although its content
  // begins as a PDF.
  QFile pdf(QString::fromStdString(base));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "printing from the preview writes the print file";
  EXPECT_EQ(pdf.read(4).toStdString(), "%PDF");
  EXPECT_EQ(report::printer().device, "Oficina");
  EXPECT_FALSE(report::printer().to_file);
  EXPECT_EQ(pux.SAVPRINTER, "Oficina");
  // Closing the preview prints nothing.
  QFile::remove(QString::fromStdString(base));
  Seen other;
  run(member(other), other, "Disco", false, ui::button::Cancel);
  EXPECT_FALSE(exists(base));
}

TEST_F(EngineTest, LogoFontAndLandscapeOfTheDialog) {
  const QString logo = dir.path() + "/logo.png";
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::darkBlue);
  ASSERT_TRUE(img.save(logo));
  Seen seen;
  // These entries are made in the device dialog before OK, so they reach the layout and the fonts
  // of this run.
  run(member(seen), seen, "MetaFile", false, ui::button::Cancel, [&](ui::ScriptedWindow& w) {
    w.type("?PUX:LOGO", logo.toStdString());
    w.check("?PUX:SLCFONT", true);
    w.type("?PUX:TYPEFACE", "Courier New");
    w.type("?PUX:FONTSIZE", "10");
    w.check("?PUX:LANDSCAPE", true);
  });
  const auto page = report::read_wmf(base + "001.wmf");
  ASSERT_TRUE(page);
  // The layout asks for 8500 by 11000; landscape swaps the two.
  EXPECT_EQ(std::make_pair(page->width, page->height), std::make_pair(11000, 8500)) << "landscape";
  int images = 0, texts = 0;
  for (const auto& it : page->items) {
    if (it.kind == report::Item::Kind::Image) ++images;
    if (it.kind != report::Item::Kind::Text) continue;
    ++texts;
    EXPECT_EQ(it.font.face, "Courier New");
    EXPECT_EQ(it.font.size, 10);
  }
  EXPECT_EQ(images, 1) << "the logo replaces the built-in image";
  // The first page has seven texts: the title, the page number and five details. The font checks
  // in the loop above therefore cover header and details alike.
  EXPECT_GT(texts, 5);
  // Without a logo file the built-in image, which this installation does not have, draws nothing.
  Seen plain;
  run(member(plain), plain, "MetaFile", false, ui::button::Cancel, [&](ui::ScriptedWindow& w) {
    w.type("?PUX:LOGO", (dir.path() + "/no-existe.png").toStdString());
    // Font and landscape are unticked explicitly because pux still holds the choices of the first
    // run. The second run writes 001.wmf again, so the page read below is the new one.
    w.check("?PUX:SLCFONT", false);
    w.check("?PUX:LANDSCAPE", false);
  });
  const auto p2 = report::read_wmf(base + "001.wmf");
  ASSERT_TRUE(p2);
  EXPECT_EQ(p2->width, 8500);
  for (const auto& it : p2->items) EXPECT_NE(it.kind, report::Item::Kind::Image);
}

// "Disco" matches only in this exact spelling, while the other three ignore letter case. "DISCO"
// therefore matches none of the four and is treated like "Impresora".
TEST(ReportOutput, DestinationsAndTheirLetterCase) {
  struct Case {
    const char* destination;
    bool disco, archivo, metafile, email;
  };
  const Case cases[] = {{"Disco", true, false, false, false},    {"DISCO", false, false, false, false},
                        {"disco", false, false, false, false},   {"archivo", false, true, false, false},
                        {"ARCHIVO", false, true, false, false},  {"metaFILE", false, false, true, false},
                        {"email", false, false, false, true},    {"Impresora", false, false, false, false}};
  for (const Case& c : cases) {
    report::Output o;
    o.destination = c.destination;
    EXPECT_EQ(o.disco(), c.disco) << c.destination;
    EXPECT_EQ(o.archivo(), c.archivo) << c.destination;
    EXPECT_EQ(o.metafile(), c.metafile) << c.destination;
    EXPECT_EQ(o.email(), c.email) << c.destination;
  }
}

TEST_F(EngineTest, PrintingWithoutAPrinterWritesAPdfAndSaysWhere) {
  if (!report::printers().empty()) GTEST_SKIP() << "this machine has printers";
  Seen seen;
  run(member(seen), seen, "Impresora", false, ui::button::OK);
  ASSERT_TRUE(exists(base + ".pdf"));
  // The first dialog is the preview, answered with OK so that printing starts; the message about
  // the file follows it.
  ASSERT_EQ(seen.dialogs.size(), 2u);
  EXPECT_EQ(seen.dialogs[1].kind, ui::DialogKind::Message);
  EXPECT_EQ(seen.dialogs[1].text, "No hay impresora disponible; el informe quedó en el archivo " + base + ".pdf");
}

}  // namespace

namespace {

// The preview tells where the output goes (its request's text, "|" between lines), destination by
// destination, with the mail's folder or the reason it was not sent.
TEST_F(EngineTest, ThePreviewSaysWhereTheOutputGoes) {
  const std::string buzon = (dir.path() + "/buzon").toStdString();
  struct Case {
    const char* destination;
    std::string recipient;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"Disco", "nomina@empresa.co", "Al imprimir, el informe se escribe en el archivo " + base},
      {"MetaFile", "nomina@empresa.co", "Las páginas quedaron en " + base + ".vub"},
      {"Email", "nomina@empresa.co", "Las páginas quedaron en " + base + ".vub|El correo se envió a la carpeta " + buzon},
      {"Email", "",
       "Las páginas quedaron en " + base +
           ".vub|No se envió el correo: el correo no tiene destinatario (Para en [Correo] del archivo de configuración)"},
      {"Archivo", "nomina@empresa.co",
       "No hay impresora Sin Impresora Alguna: al imprimir, el informe se escribe en el archivo " + base +
           ".pdf|El texto del informe queda en el archivo " + base + ".peq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destination) + " to [" + c.recipient + "]");
    // A device name that matches no printer brings out the text about the .pdf file in the
    // "Archivo" case. It is set again each round so that no case depends on what the previous run
    // left in the printer.
    report::printer().device = "Sin Impresora Alguna";
    // An empty recipient stops only the mail: the pages and their list are still written, and the
    // preview gives the reason in place of the folder.
    pux28::set_mail_settings({buzon, "", "informes@empresa.co", c.recipient});
    Seen seen;
    // The preview is closed with the default Cancel, so nothing is printed and the sentences about
    // printing describe what OK would do.
    run(member(seen), seen, c.destination);
    const ui::DialogRequest* p = preview(seen);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text, c.said);
  }
}

}  // namespace
