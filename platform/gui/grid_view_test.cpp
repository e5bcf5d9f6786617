// The grid through the Qt driver offscreen: the cases of grid_testing.h played with real mouse and
// key events, a list kept item by item while it grows, and a picture of a vacation-sized grid.
#include <gtest/gtest.h>

#include "platform/gui/testing.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <condition_variable>
#include <mutex>

#include "platform/gui/qt_driver.h"
#include "platform/gui/widgets.h"
#include "platform/runtime/lock.h"
#include "platform/runtime/thread.h"
#include "platform/ui/grid_testing.h"
#include "platform/ui/window.h"

namespace {

using gui::testing::until;
using namespace std::chrono_literals;

// The fixture of the three tests. Both helpers are static because they need only what they are
// given; the driver and wait_window() come from DriverTest.
class GridView : public gui::testing::DriverTest {
 protected:
  // Lets what the user did reach the procedure, and what it published come back.
  static void settle() {
    // One pass is not enough: a click is queued by the view and sent from a zero timer, the
    // procedure then answers on its own thread, and its answer needs the event loop again. The
    // call after the loop delivers what the last idle wait left behind.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      runtime::wait_all_idle(5s);
    }
    QApplication::processEvents();
  }
  // An open cell editor is a line edit inside the viewport that carries the delegate's property.
  // Qt hides a closed editor before deleting it, so the visibility test skips those still waiting
  // to go. Gives nullptr when no cell is being edited.
  static QLineEdit* editor(QTreeWidget* list) {
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && e->property(gui::view::CellDelegate::kEditorProperty).isValid()) return e;
    return nullptr;
  }
};

TEST_F(GridView, TheDesktopPlaysEveryCase) {
  using ui::testing::GridStep;
  for (const auto& gc : ui::testing::grid_cases()) {
    SCOPED_TRACE(gc.name);
    // A fresh journal for each case, filled by the procedure through the reference.
    ui::testing::GridJournal journal;
    runtime::start([&journal] { ui::testing::grid_window(journal); });
    QWidget* top = wait_window(ui::testing::kGridTitle);
    ASSERT_TRUE(top);
    auto* list = qobject_cast<QTreeWidget*>(driver_->control(top, ui::testing::kGrid));
    ASSERT_TRUE(list);
    settle();
    for (const GridStep& step : gc.steps) {
      switch (step.kind) {
        case GridStep::Press:
        case GridStep::RightPress: {
          // Steps count rows and columns from 1, Qt from 0: row 2, column 3 is index (1, 2).
          QTreeWidgetItem* item = list->topLevelItem(step.row - 1);
          ASSERT_TRUE(item);
          const QRect r = list->visualRect(list->model()->index(step.row - 1, step.column - 1));
          // The click goes to the viewport, where item views take their mouse events and whose
          // coordinates visualRect() uses.
          QTest::mouseClick(list->viewport(), step.kind == GridStep::Press ? Qt::LeftButton : Qt::RightButton, {},
                            r.center());
          break;
        }
        case GridStep::Key:
          // The view attributes a key to the control that has the focus, so the list must have it
          // before the key arrives. Keys other than F2 and Tab are played as Return.
          list->setFocus();
          QTest::keyClick(list, step.key == ui::key::F2 ? Qt::Key_F2 : step.key == ui::key::Tab ? Qt::Key_Tab : Qt::Key_Return);
          break;
        case GridStep::Type: {
          QLineEdit* e = editor(list);
          ASSERT_TRUE(e) << "no editor open";
          // keyClicks() sends straight to the widget, focused or not; only this check shows that a
          // user's typing would land here.
          ASSERT_TRUE(e->hasFocus()) << "the editor takes the keyboard";
          QTest::keyClicks(e, QString::fromStdString(step.text));
          // The step's key ends the typing. Qt reports Shift+Tab as Backtab, and a key not named
          // here is played as Return.
          if (step.key == ui::key::Tab) QTest::keyClick(e, Qt::Key_Tab);
          else if (step.key == (ui::key::Shift | ui::key::Tab)) QTest::keyClick(e, Qt::Key_Backtab, Qt::ShiftModifier);
          else if (step.key == ui::key::Esc) QTest::keyClick(e, Qt::Key_Escape);
          else QTest::keyClick(e, Qt::Key_Return);
          break;
        }
        case GridStep::Button: {
          auto* b = qobject_cast<QPushButton*>(driver_->control(top, step.text));
          ASSERT_TRUE(b);
          QTest::mouseClick(b, Qt::LeftButton);
          break;
        }
      }
      // Each step starts from the state the previous one left, such as an editor opened or moved
      // by the procedure.
      settle();
    }
    const auto& want = gc.want;
    QLineEdit* e = editor(list);
    // Row 0 in the expectation stands for no editor open.
    if (want.editing.row) {
      ASSERT_TRUE(e) << "the editor is closed";
      // The editor is a child of the viewport, so its geometry is already in the coordinates
      // indexAt() expects.
      const QModelIndex at = list->indexAt(e->geometry().center());
      EXPECT_EQ(at.row() + 1, want.editing.row);
      EXPECT_EQ(at.column() + 1, want.editing.column);
    } else {
      EXPECT_FALSE(e) << "an editor is still open";
    }
    QTreeWidgetItem* current = list->currentItem();
    // Without a current item the selection counts as 0.
    EXPECT_EQ(current ? list->indexOfTopLevelItem(current) + 1 : 0, want.selection);
    for (const auto& [at, text] : want.cells)
      EXPECT_EQ(list->topLevelItem(at.row - 1)->text(at.column - 1).toStdString(), text) << at.row << "," << at.column;
    // Collected from left to right and numbered from 1, so the expected columns must be in
    // ascending order.
    std::vector<int> hidden;
    for (int c = 0; c < list->columnCount(); ++c)
      if (list->isColumnHidden(c)) hidden.push_back(c + 1);
    EXPECT_EQ(hidden, want.hidden);
    // Compared before ?Close is clicked, so that click has no part in the result.
    EXPECT_EQ(journal.lines(), want.presses);
    QTest::mouseClick(qobject_cast<QPushButton*>(driver_->control(top, "?Close")), Qt::LeftButton);
    // All cases use the same title: the next wait_window() could otherwise find this window.
    ASSERT_TRUE(until([&] { return driver_->window(ui::testing::kGridTitle) == nullptr; }));
  }
}

// Rows added and changed after the list is shown: the items already there stay the same objects,
// only the changed cells take new texts and colours, and rows taken away go from the end.
TEST_F(GridView, TheListKeepsItsItemsAsRowsComeAndChange) {
  // The mutex guards both counters: the test raises step, the procedure raises done. Only the
  // procedure sleeps on the condition variable; the test polls, so mark() notifies nobody.
  std::mutex m;
  std::condition_variable cv;
  int step = 0, done = 0;
  auto wait_step = [&](int n) {
    // Comparing with >= means a go() that comes before the wait is not lost.
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return step >= n; });
  };
  auto mark = [&](int n) {
    std::lock_guard lk(m);
    done = n;
  };
  runtime::start([&] {
    ui::Window w("Carga");
    ui::Control& l = w.list("?L", {ui::Column("Empleado", "@s6"), ui::Column("Dias", "@n3b", 5).centred()});
    for (int i = 0; i < 3; ++i) l.add_row_values({"E" + std::to_string(i + 1), std::to_string(i)});
    w.open();
    w.publish();
    // Marked after publishing, so done == 1 means the snapshot is out, not that the widgets show
    // it yet; the test waits for the row count as well.
    mark(1);
    {
      runtime::Unlocked let_go;  // the test looks meanwhile
      wait_step(1);
    }
    l.add_row_values({"E4", "4"});
    l.set_cell(2, 2, "9");
    // The low byte is red: 0xD2A66F is expected below as QColor(0x6F, 0xA6, 0xD2), and 0xFF as
    // pure red.
    l.set_cell_colors(2, 2, 0, ui::windows_color(0xD2A66F), ui::windows_color(0xFF), ui::windows_color(0xD2A66F));
    w.publish();
    mark(2);
    {
      runtime::Unlocked let_go;
      wait_step(2);
    }
    l.edit_rows([](std::vector<ui::Row>& rows) { rows.resize(2); });
    w.publish();
    mark(3);
    while (auto ev = w.next_event())
      if (ev->kind == ui::EventKind::CloseWindow) w.close();
  });
  auto marked = [&](int n) {
    return until([&] {
      std::lock_guard lk(m);
      return done >= n;
    });
  };
  auto go = [&](int n) {
    std::lock_guard lk(m);
    step = n;
    cv.notify_all();
  };
  ASSERT_TRUE(marked(1));
  QWidget* top = wait_window("Carga");
  ASSERT_TRUE(top);
  auto* list = qobject_cast<QTreeWidget*>(driver_->control(top, "?L"));
  ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 3; }));
  // The addresses identify the items. After the rows are cut to two, the third must not be
  // followed.
  std::vector<QTreeWidgetItem*> items;
  for (int i = 0; i < 3; ++i) items.push_back(list->topLevelItem(i));
  go(1);
  ASSERT_TRUE(marked(2));
  ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 4; }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->topLevelItem(i), items[i]) << "row " << i + 1 << " kept its item";
  // Cell (2, 2) counted from 1; it held "1" before the change.
  EXPECT_EQ(list->topLevelItem(1)->text(1), "9");
  EXPECT_EQ(list->topLevelItem(1)->background(1).color(), QColor(0x6F, 0xA6, 0xD2));
  EXPECT_EQ(list->topLevelItem(1)->data(1, gui::view::kSelFgRole).value<QColor>(), QColor(0xFF, 0, 0));
  EXPECT_EQ(list->topLevelItem(3)->text(0), "E4");
  EXPECT_EQ(list->topLevelItem(3)->data(0, gui::view::kRowRole).toInt(), 4);
  go(2);
  ASSERT_TRUE(marked(3));
  ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 2; }));
  EXPECT_EQ(list->topLevelItem(0), items[0]);
  EXPECT_EQ(list->topLevelItem(1), items[1]);
  top->close();
}

// A grid the size of a vacation programme: 7 fixed columns under one heading, 57 weeks each under
// its month's, a last column without heading; coloured weeks and the editor open over a week.
void vacation_sized_grid() {
  ui::Window w("Programa de Vacaciones");
  std::vector<ui::Column> cols = {
      ui::Column("Empleado", "@s9", 0, "Programa de Vacaciones"), ui::Column("Nombre", "@s39", 0, "Programa de Vacaciones"),
      ui::Column("Dias_Prog", "@n-6.2", 0, "Programa de Vacaciones"),
      ui::Column("Dias_Caus", "@n-6.2", 0, "Programa de Vacaciones"),
      ui::Column("Dias_Fech", "@n-6.2", 0, "Programa de Vacaciones"), ui::Column("División", "@s16", 0, "Programa de Vacaciones"),
      ui::Column("Prog", "@s6", 0, "Programa de Vacaciones")};
  const char* months[] = {"En", "Fe", "Mr", "Ab", "Ma", "Jn", "Ju", "Ag", "Se", "Oc", "No", "Di"};
  for (int wk = 1; wk <= 57; ++wk) {
    // Dividing by 31 approximates the month: week 9 starts at day 56, and 56 / 31 = 1 gives "Fe".
    // Week 53 stays under "Di"; weeks 54 to 57 go back to "En".
    const int day = 7 * (wk - 1);  // from 1 January
    const int month = wk >= 53 ? (wk == 53 ? 11 : 0) : std::min(11, day / 31);
    // Weeks 53 to 57 are labelled 1 to 5.
    cols.push_back(ui::Column(std::to_string(wk <= 52 ? wk : wk - 52), "@n3b", 3, months[month]).centred().on_its_own());
  }
  cols.push_back(ui::Column("", "@n2", 3).aligned(ui::Align::Right));
  ui::Control& grid = w.list("?LIST1", cols);
  const char* names[] = {"GOMEZ PEREZ JUAN", "RODRIGUEZ DIAZ ANA", "MARTINEZ ROJAS LUIS", "LOPEZ GIL MARIA",
                         "SANCHEZ RUIZ PEDRO", "TORRES VEGA ELENA"};
  for (int r = 0; r < 6; ++r) {
    std::vector<std::string> v = {"E00" + std::to_string(r + 1), names[r], std::to_string(15 - r * 2), "12.5", "10",
                                  r % 2 ? "Sucursal Norte" : "Principal", r % 3 ? "NO" : "SI"};
    // Row 2 (r = 1) covers weeks 7 to 9, with "5" in the first and "12" in the last; the last row
    // ends at week 25.
    const int from = 3 + 4 * r, to = from + 2;  // a period over three weeks
    for (int wk = 1; wk <= 57; ++wk) v.push_back(wk == from ? std::to_string(4 + r) : wk == to ? std::to_string(11 + r) : "0");
    v.push_back(std::to_string(r + 1));
    grid.add_row_values(v);
    for (int wk = 1; wk <= 57; ++wk) {
      const bool covered = wk >= from && wk <= to;
      // Week n is column n + 7, after the fixed ones. Free weeks get explicit white too, which the
      // test checks.
      grid.set_cell_colors(r + 1, wk + 7, 0, ui::windows_color(covered ? 0xD2A66F : 0xFFFFFF),
                           ui::windows_color(covered ? 0xFF : 0), ui::windows_color(covered ? 0xD2A66F : 0xFFFFFF));
    }
  }
  grid.select_row(2);
  grid.edit_cell(2, 7 + 9);  // week 9, where the period of row 2 ends
  w.button("?Close", "Salir");
  while (auto ev = w.next_event())
    if (ev->kind == ui::EventKind::Accepted || ev->kind == ui::EventKind::CloseWindow) w.close();
}

TEST_F(GridView, AVacationSizedGridWithGroupsColoursAndAnOpenEditor) {
  runtime::start(vacation_sized_grid);
  QWidget* top = wait_window("Programa de Vacaciones");
  ASSERT_TRUE(top);
  auto* list = qobject_cast<QTreeWidget*>(driver_->control(top, "?LIST1"));
  ASSERT_TRUE(list);
  settle();
  // 7 fixed columns, 57 weeks and the last one; the indexes below rely on it.
  ASSERT_EQ(list->columnCount(), 65);
  // Counted from 0, week n is column 7 + n - 1: this is week 8, inside row 2's period, and the
  // next check is week 3.
  EXPECT_EQ(list->topLevelItem(1)->background(7 + 7).color(), QColor(0x6F, 0xA6, 0xD2)) << "a covered week";
  EXPECT_EQ(list->topLevelItem(1)->background(7 + 2).color(), QColor(0xFF, 0xFF, 0xFF)) << "a free week";
  EXPECT_EQ(list->headerItem()->text(7 + 52).toStdString(), "1") << "the weeks of the next year count again";
  QLineEdit* e = editor(list);
  ASSERT_TRUE(e) << "the editor over row 2, week 9";
  EXPECT_EQ(e->text(), "12");
  EXPECT_EQ(e->maxLength(), 3) << "as many characters as the picture shows";
  EXPECT_EQ(list->indexAt(e->geometry().center()).column(), 7 + 8);
  top->resize(1600, 420);
  settle();
  list->horizontalScrollBar()->setValue(0);  // the fixed columns in the picture too
  QApplication::processEvents();
  // The same editor must survive the resize and the scrolling.
  EXPECT_TRUE(e->isVisible());
  // Saving an image does not create its directory.
  QDir().mkpath(KOVI_SCREENSHOTS);
  const QString file = QString(KOVI_SCREENSHOTS) + "/grid_65_columns.png";
  ASSERT_TRUE(top->grab().save(file));
  top->close();
}

}  // namespace
