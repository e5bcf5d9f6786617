// A browse's list through the Qt driver offscreen, as a desktop list: real keys, the wheel and the
// scroll bar move through the whole table a page of the engine at a time; every row is reached in
// order, the scroll bar's thumb stands where the rows shown lie, and the engine reads only the
// rows it brings into view.
#include <gtest/gtest.h>

#include "platform/gui/testing.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/record.h"
#include "platform/db/testing.h"
#include "platform/ui/engines/browse.h"
#include "platform/gui/list_view.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "platform/ui/script.h"
#include "platform/ui/scripted_driver.h"

namespace {

using gui::testing::until;

// The key's name, PGRLLAVE, is the text paged_browse() passes to add_order(); the two must agree.
#define PGR_FIELDS(F)      \
  F(CODIGO, core::Text<8>) \
  F(NOMBRE, core::Text<20>)
KOVI_RECORD(PGR, PGR_FIELDS, KOVI_KEY(PGRLLAVE, "CODIGO", true))

const char* const kTitle = "Filas Paginadas";

// Pads to seven digits, so that text order is number order: 33 becomes "0000033". It must match
// the padding in make_rows(). Numbers of more than seven digits are outside its range, because the
// subtraction is unsigned and would wrap.
std::string code(int n) {
  std::string s = std::to_string(n);
  return std::string(7 - s.size(), '0') + s;
}

// The browse over PGR in code order, its engine left in `live` while it runs.
void paged_browse(std::atomic<ui::BrowseBase*>& live) {
  ui::Window w(kTitle);
  w.list("?Browse:1", {ui::Column("Código", "@s8"), ui::Column("Nombre", "@s20")});
  w.button("?Close", "Salir");
  ui::Browse<PGR> b(w, nullptr, "?Browse:1");
  b.add_order({"PGRLLAVE", "", ""});
  b.set_row_values([] {
    const PGR& r = db::buf<PGR>();
    return std::vector<std::string>{r.CODIGO.str(), r.NOMBRE.str()};
  });
  // Set before run() and cleared before b is destroyed on return, so the pointer is published only
  // while the browse exists.
  live = &b;
  b.run();
  live = nullptr;
}

void make_rows(db::testing::TestDatabase& tdb, int rows) {
  ASSERT_TRUE(tdb.session().create_tables({&PGR::def()}));
  // Makes the rows inside the database with a recursive query. For 33 the padded text is
  // "000000033", nine characters, and cutting from position 9 - 6 = 3 leaves "0000033"; one
  // million has seven digits already and comes out unchanged.
  ASSERT_TRUE(tdb.session().exec(
      "INSERT INTO PGR (CODIGO, NOMBRE) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
      std::to_string(rows) + ") SELECT SUBSTR('0000000' || I, LENGTH('0000000' || I) - 6), 'Fila' FROM N"))
      << tdb.session().error().file_error;
  runtime::set_database(tdb.connection());
}

// The browse runs on a thread of the runtime while the test works the widgets, so the effect of an
// input is awaited with until() before the checks that depend on it.
class PagedListTest : public ::testing::Test {
 protected:
  // The database and the driver must be in place before the browse starts, since its window opens
  // through them.
  void fill(int rows) {
    make_rows(tdb, rows);
    driver = std::make_unique<gui::QtDriver>();
    thread = runtime::start([this] { paged_browse(live); });
    ASSERT_TRUE(until([&] { return (window = driver->window(kTitle)) != nullptr && window->isVisible(); }));
    list = dynamic_cast<gui::ListWidget*>(driver->control(window, "?Browse:1"));
    ASSERT_NE(list, nullptr);
    // A list with room for fewer rows than the engine's first page: the page shrinks to fit.
    window->resize(520, 300);
    // The list reports its room with Fit and the engine answers with a page of that size; the test
    // goes on once both numbers agree.
    ASSERT_TRUE(until([&] {
      return list->paged() && list->topLevelItemCount() > 0 && list->topLevelItemCount() == list->rows_that_fit();
    }));
    // Later expectations are computed from this number, so the window must keep its size from here
    // on.
    shown = list->topLevelItemCount();
    // A wheel notch of three rows over a shorter page would jump past rows that were never shown,
    // and the check that none is skipped could not hold.
    ASSERT_GE(shown, 3);
    ASSERT_LT(shown, 20);
    list->setFocus();
  }
  // Closing the window ends the browse, and its thread must be gone before the driver it uses is
  // destroyed. window is still null when fill() failed early.
  void TearDown() override {
    if (window) window->close();
    EXPECT_TRUE(until([] { return runtime::started_threads().empty(); }));
    driver.reset();
  }

  std::string first() const { return list->topLevelItemCount() ? list->topLevelItem(0)->text(0).toStdString() : ""; }
  std::string last() const {
    const int n = list->topLevelItemCount();
    return n ? list->topLevelItem(n - 1)->text(0).toStdString() : "";
  }
  std::string current() const { return list->currentItem() ? list->currentItem()->text(0).toStdString() : ""; }
  // -1 stands for no running browse. The tests mostly compare two readings, so they measure the
  // rows read by one move.
  long long fetched() const { return live.load() ? live.load()->rows_fetched() : -1; }
  // The thumb stands at the first row shown, in a range of the rows that can come first.
  void expect_thumb(int first_row, int total) const {
    // Rows count from 1 and the bar from 0. With 33 rows and 8 shown, a page that starts at row 26
    // stands at value 25, which is also the maximum.
    EXPECT_EQ(list->bar()->value(), first_row - 1);
    EXPECT_EQ(list->bar()->maximum(), total - shown);
    EXPECT_EQ(list->bar()->pageStep(), shown);
  }
  // Positive steps turn the wheel up, negative ones down, at 120 units a notch. sendEvent()
  // delivers at once, so the event can live on the stack.
  void wheel(QWidget* on, int steps) {
    const QPoint at = on->rect().center();
    QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(on, &e);
  }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(list, static_cast<Qt::Key>(k), m); }

  db::testing::TestDatabase tdb;
  std::unique_ptr<gui::QtDriver> driver;
  int thread = 0;
  // Written by the browse's thread and read by the test's, hence atomic.
  std::atomic<ui::BrowseBase*> live{nullptr};
  QWidget* window = nullptr;
  gui::ListWidget* list = nullptr;
  int shown = 0;
};

TEST_F(PagedListTest, ThirtyThreeRowsEveryRowReachedInOrderByKeysWheelAndScrollBar) {
  const int total = 33;
  fill(total);
  EXPECT_EQ(first(), code(1));
  expect_thumb(1, total);
  // Down from the first row to the last, one row at a time, and Up back again.
  ASSERT_EQ(current(), code(1));
  // Runs one press past the end: the extra Down on row 33 must leave row 33 current. The loop back
  // up does the same with row 1.
  for (int r = 2; r <= total + 1; ++r) {
    const long long before = fetched();
    key(Qt::Key_Down);
    const int want = std::min(r, total);
    ASSERT_TRUE(until([&] { return current() == code(want); }, 5000)) << "row " << want << ", at " << current();
    // A move inside the page needs no reading and a move past its edge needs one row, so a key
    // that reloads the page fails here.
    EXPECT_LE(fetched() - before, 1) << "row " << want;
  }
  EXPECT_EQ(last(), code(total));
  expect_thumb(total - shown + 1, total);
  for (int r = total - 1; r >= 0; --r) {
    key(Qt::Key_Up);
    const int want = std::max(r, 1);
    ASSERT_TRUE(until([&] { return current() == code(want); }, 5000)) << "row " << want << ", at " << current();
  }
  EXPECT_EQ(first(), code(1));
  expect_thumb(1, total);

  // The wheel, three rows a notch, down to the end and up to the start: no row skipped.
  std::vector<std::string> seen;
  // Collects codes in the order they first appear. A skipped row makes the count too small, and a
  // row shown out of turn breaks the comparison by position.
  auto see = [&] {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const std::string c = list->topLevelItem(i)->text(0).toStdString();
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  };
  see();
  while (last() != code(total)) {
    const std::string was = first();
    const long long before = fetched();
    wheel(list->viewport(), -1);
    // Waits for any change, not for three rows, since the last notch can be shorter: with 8 rows
    // shown the page goes from row 25 to row 26, the last place it can start.
    ASSERT_TRUE(until([&] { return first() != was; }, 5000)) << "the wheel stuck at " << was;
    EXPECT_LE(fetched() - before, QApplication::wheelScrollLines());
    see();
  }
  ASSERT_EQ(static_cast<int>(seen.size()), total);
  for (int r = 1; r <= total; ++r) EXPECT_EQ(seen[r - 1], code(r));
  expect_thumb(total - shown + 1, total);
  wheel(list->viewport(), 1);
  ASSERT_TRUE(until([&] { return first() == code(total - shown + 1 - QApplication::wheelScrollLines()); }));

  // Keys and the scroll bar's track and thumb, each from where the last left the list.
  struct Move {
    const char* what;
    std::function<void()> act;
    int first_row;
  };
  QScrollBar* bar = list->bar();
  // The order matters, as each expected row builds on the move before. With 8 rows shown the pages
  // start at 1, 9, 1, 26, 18, 10 and 13.
  const std::vector<Move> moves = {
      {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 1},
      {"Page Down", [&] { key(Qt::Key_PageDown); }, 1 + shown},
      {"Page Up", [&] { key(Qt::Key_PageUp); }, 1},
      {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, total - shown + 1},
      {"the track above the thumb", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 20)); },
       total - 2 * shown + 1},
      {"the thumb dropped at row 10",
       [&] {
         // While the slider is down its moves are not reported; letting it go emits
         // sliderReleased, which sends To with row 10.
         bar->setSliderDown(true);
         bar->setSliderPosition(9);
         bar->setSliderDown(false);
       },
       10},
      {"the wheel over the scroll bar", [&] { wheel(bar, -1); }, 10 + QApplication::wheelScrollLines()},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    const long long before = fetched();
    m.act();
    ASSERT_TRUE(until([&] { return first() == code(m.first_row); }, 5000)) << "first shown " << first();
    EXPECT_EQ(last(), code(m.first_row + shown - 1));
    expect_thumb(m.first_row, total);
    // A jump may read one page and one row more, however far it goes.
    EXPECT_LE(fetched() - before, shown + 1);
  }
}

TEST_F(PagedListTest, AMillionRowsEndsMiddleAndRowByRowReadingOnlyWhatIsShown) {
  const int total = 1000000;
  fill(total);
  const long long opened = fetched();
  // The bound does not depend on the million rows, so opening by reading through the table would
  // fail.
  EXPECT_LE(opened, 20 + shown);
  struct Step {
    const char* what;
    std::function<void()> act;
    int first_row;
  };
  QScrollBar* bar = list->bar();
  // With 8 rows shown the pages start at 999993, 999985, 500000, 500008 and 1.
  const std::vector<Step> steps = {
      {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, total - shown + 1},
      {"Page Up", [&] { key(Qt::Key_PageUp); }, total - 2 * shown + 1},
      {"the thumb dropped in the middle",
       [&] {
         bar->setSliderDown(true);
         bar->setSliderPosition(total / 2 - 1);
         bar->setSliderDown(false);
       },
       total / 2},
      {"Page Down", [&] { key(Qt::Key_PageDown); }, total / 2 + shown},
      {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const long long before = fetched();
    s.act();
    ASSERT_TRUE(until([&] { return first() == code(s.first_row); }, 10000)) << "first shown " << first();
    expect_thumb(s.first_row, total);
    EXPECT_LE(fetched() - before, shown + 1);
  }
  // Down past the end of the screen, row by row, from the middle.
  key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(until([&] { return last() == code(total); }));
  bar->setSliderDown(true);
  bar->setSliderPosition(total / 2 - 1);
  bar->setSliderDown(false);
  ASSERT_TRUE(until([&] { return first() == code(total / 2); }));
  list->setCurrentItem(list->topLevelItem(shown - 1));
  // The selection reaches the engine as an event. Without this wait the first Down could be
  // handled while the engine still has another row highlighted.
  ASSERT_TRUE(until([&] { return live.load()->highlighted() == shown; }));
  const long long before = fetched();
  // The page ends at row total / 2 + shown - 1, so the first press already needs a new row. With 8
  // rows shown, 16 presses bring in rows 500008 to 500023 and leave the page starting at 500016.
  for (int r = total / 2 + shown; r < total / 2 + 3 * shown; ++r) {
    key(Qt::Key_Down);
    ASSERT_TRUE(until([&] { return current() == code(r); }, 5000)) << "row " << r << ", at " << current();
    EXPECT_EQ(last(), code(r));
  }
  // Exact, not a limit: one row read for each press.
  EXPECT_EQ(fetched() - before, 2 * shown);
  expect_thumb(total / 2 + 2 * shown, total);
}

// The scripted user moves the list with the same events, each a row of the table.
TEST(PagedListScript, ScriptedUserScrollsAPagedListTheSameWay) {
  db::testing::TestDatabase tdb;
  make_rows(tdb, 33);
  ui::ScriptedDriver user;
  std::atomic<ui::BrowseBase*> live{nullptr};
  const int n = runtime::start([&live] { paged_browse(live); });
  ui::ScriptedWindow w = user.wait(kTitle);
  auto shown = [&] {
    std::vector<std::string> out;
    for (const auto& r : w.rows("?Browse:1")) out.push_back(r.cells.at(0).value);
    return out;
  };
  // The selection counts from 1; at() throws when nothing is selected, which fails the test.
  auto highlighted = [&] { return shown().at(w.selection("?Browse:1") - 1); };
  // first, last and highlight are rows of the table counted from 1, while paging_first is the
  // number of rows before the page, one less than first.
  struct Case {
    const char* what;
    int code, n;
    int first, last, highlight, paging_first;
  };
  // Each case starts where the one before ended. Row 30 cannot head a page of 8 in 33 rows, so the
  // page stops at 26 to 33 with row 30 highlighted. Scrolling by lines keeps the highlight on its
  // row while that is shown: it moves from 1 to 4 when row 1 leaves, then stays at 4.
  const Case cases[] = {
      {"room for 8 rows", ui::scroll::Fit, 8, 1, 8, 1, 0},
      {"the wheel, 3 rows", ui::scroll::LinesDown, 3, 4, 11, 4, 3},
      {"back 2", ui::scroll::LinesUp, 2, 2, 9, 4, 1},
      {"the thumb at row 30: the last page", ui::scroll::To, 30, 26, 33, 30, 25},
      {"Up at the first row", ui::scroll::Previous, 0, 25, 32, 25, 24},
      {"to the end", ui::scroll::Bottom, 0, 26, 33, 33, 25},
      {"Down at the last row stays", ui::scroll::Next, 0, 26, 33, 33, 25},
      {"to the start", ui::scroll::Top, 0, 1, 8, 1, 0},
      {"a page down", ui::scroll::PageDown, 0, 9, 16, 1 + 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.scroll("?Browse:1", c.code, c.n);
    // The browse handles the event on its own thread; reading the rows before it settles could see
    // the old page.
    user.settle();
    const auto rows = shown();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), code(c.first));
    EXPECT_EQ(rows.back(), code(c.last));
    EXPECT_EQ(highlighted(), code(c.highlight));
    EXPECT_EQ(w.control("?Browse:1").paging.first, c.paging_first);
    EXPECT_EQ(w.control("?Browse:1").paging.total, 33);
  }
  w.press("?Close");
  // The thread holds a reference to live, so it must finish before this function returns.
  EXPECT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
}

// The same moves written in an acceptance script.
TEST(PagedListScript, ScriptsScrollAPagedList) {
  db::testing::TestDatabase tdb;
  make_rows(tdb, 33);
  ui::ScriptedDriver user;
  std::ostringstream out;
  ui::ScriptRunner runner(user, out);
  std::atomic<ui::BrowseBase*> live{nullptr};
  runner.add_procedure("PAGINAS", [&live] { paged_browse(live); });
  // With 5 rows to a page, down 2 shows rows 3 to 7. Row 31 lies in the last page, 29 to 33, as
  // its third row, hence selected 3. Previous at the top stays at row 1, and a page down from
  // there starts at row 6.
  std::istringstream script(R"(start PAGINAS
wait "Filas Paginadas"
scroll ?Browse:1 fit 5
expect ?Browse:1 rows 5
scroll ?Browse:1 down 2
expect ?Browse:1 cell 1 1 "0000003"
scroll ?Browse:1 to 31
expect ?Browse:1 cell 1 1 "0000029"
expect ?Browse:1 selected 3
scroll ?Browse:1 next
expect ?Browse:1 cell 5 1 "0000033"
expect ?Browse:1 selected 5
scroll ?Browse:1 top
scroll ?Browse:1 previous
expect ?Browse:1 cell 1 1 "0000001"
scroll ?Browse:1 page-down
expect ?Browse:1 cell 1 1 "0000006"
close
)");
  const ui::ScriptRunner::Result r = runner.run(script);
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
  // The unknown word must stop the script at its third line, the one reported.
  std::istringstream wrong("start PAGINAS\nwait \"Filas Paginadas\"\nscroll ?Browse:1 sideways\nclose\n");
  const ui::ScriptRunner::Result bad = runner.run(wrong);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.line, 3);
  // The failed script had already started the browse and never reached its own close, so the
  // window is closed here; otherwise the wait below would run out.
  runner.execute("close");
  EXPECT_TRUE(runtime::wait_all_finished(std::chrono::seconds(20)));
}

}  // namespace
