// A grid of a vacation programme's shape, 65 columns (7 fixed, 57 weeks with their four colours, a
// period number), filled row by row on a procedure thread with a publish after every row, as a
// load with a progress bar redisplays its window: under the scripted driver, and under the Qt
// driver on the offscreen platform until the desktop's list shows every row. The floor fills a
// QStandardItemModel shown in a QTableView with the same cells (text through the column's picture,
// foreground, background), appended one row at a time, and the toolkit's events handled once at
// the end so that the view shows them: the least a desktop does to show those cells. (Handling the
// events after every row makes the view paint itself 5,000 times, thirty times slower than what
// the module does, and would say nothing of the module.)
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
constexpr int kWeeks = 57, kFixed = 7;
constexpr const char* kTitle = "Programa de Vacaciones";

std::vector<ui::Column> columns() {
  std::vector<ui::Column> cols = {{"Empleado", "@s9", 0, "Programa de Vacaciones"},
                                  {"Nombre", "@s39", 0, "Programa de Vacaciones"},
                                  {"Dias_Prog", "@n-6.2", 0, "Programa de Vacaciones"},
                                  {"Dias_Caus", "@n-6.2", 0, "Programa de Vacaciones"},
                                  {"Dias_Fech", "@n-6.2", 0, "Programa de Vacaciones"},
                                  {"División", "@s16", 0, "Programa de Vacaciones"},
                                  {"Prog", "@s6", 0, "Programa de Vacaciones"}};
  for (int w = 1; w <= kWeeks; ++w)
    cols.push_back(ui::Column(std::to_string(w <= 52 ? w : w - 52), "@n3b", 11, "En").centred().on_its_own());
  cols.push_back(ui::Column("", "@n2", 3).aligned(ui::Align::Right));
  return cols;
}

// The values of row r: a period over three weeks, the other weeks empty.
std::vector<std::string> values(int r) {
  std::vector<std::string> v = {"E" + std::to_string(100000 + r), "APELLIDO" + std::to_string(r) + " NOMBRE",
                                "15.00", "12.50", "10.00", "Principal", "NO"};
  const int from = 1 + r % 50;
  for (int w = 1; w <= kWeeks; ++w) v.push_back(w == from ? "4" : w == from + 2 ? "18" : "0");
  v.push_back("1");
  return v;
}

bool covered(int r, int w) {
  const int from = 1 + r % 50;
  return w >= from && w <= from + 2;
}

// The procedure: the grid filled and published row by row, then open until the user closes it.
void fill(int rows, std::atomic<bool>* filled) {
  ui::Window win(kTitle);
  ui::Control& grid = win.list("?LIST1", columns());
  win.open();
  win.publish();
  const int white = ui::windows_color(0xFFFFFF), blue = ui::windows_color(0xD2A66F), red = ui::windows_color(0xFF);
  for (int r = 0; r < rows; ++r) {
    grid.add_row_values(values(r));
    for (int w = 1; w <= kWeeks; ++w)
      if (covered(r, w)) grid.set_cell_colors(r + 1, kFixed + w, 0, blue, red, blue);
      else grid.set_cell_colors(r + 1, kFixed + w, 0, white, 0, white);
    win.publish();
  }
  filled->store(true);
  while (auto ev = win.next_event())
    if (ev->kind == ui::EventKind::CloseWindow) win.close();
}

void scripted(benchmark::State& s) {
  const int rows = static_cast<int>(s.range(0));
  ui::ScriptedDriver user(300s);
  bench::MemoryWatch memory;
  for (auto _ : s) {
    std::atomic<bool> filled{false};
    const int t = runtime::start([&] { fill(rows, &filled); });
    auto w = user.wait(kTitle);
    while (!filled) std::this_thread::sleep_for(1ms);
    user.settle();
    if (static_cast<int>(w.control("?LIST1").rows.size()) != rows) s.SkipWithError("rows missing");
    s.PauseTiming();
    w.close();
    user.wait_closed(w);
    runtime::wait_finished(t, 60s);
    s.ResumeTiming();
  }
  memory.done(s);
}

void desktop(benchmark::State& s) {
  const int rows = static_cast<int>(s.range(0));
  gui::QtDriver driver;
  bench::MemoryWatch memory;
  for (auto _ : s) {
    std::atomic<bool> filled{false};
    const int t = runtime::start([&] { fill(rows, &filled); });
    QTreeWidget* list = nullptr;
    const auto give_up = std::chrono::steady_clock::now() + 300s;
    while (std::chrono::steady_clock::now() < give_up) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      QWidget* top = driver.window(kTitle);
      list = top ? qobject_cast<QTreeWidget*>(driver.control(top, "?LIST1")) : nullptr;
      if (filled && list && list->topLevelItemCount() == rows) break;
    }
    if (!list || list->topLevelItemCount() != rows) s.SkipWithError("the desktop did not show every row");
    s.PauseTiming();
    if (QWidget* top = driver.window(kTitle)) top->close();
    while (!runtime::wait_finished(t, 10ms)) QApplication::processEvents();
    QApplication::processEvents();
    s.ResumeTiming();
  }
  memory.done(s);
}

void floor(benchmark::State& s) {
  const int rows = static_cast<int>(s.range(0));
  const std::vector<ui::Column> cols = columns();
  const QBrush white(QColor(0xFF, 0xFF, 0xFF)), blue(QColor(0x6F, 0xA6, 0xD2)), black(QColor(0, 0, 0));
  for (auto _ : s) {
    QStandardItemModel model(0, static_cast<int>(cols.size()));
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
      model.setHeaderData(c, Qt::Horizontal, QString::fromStdString(cols[c].header));
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 600);
    view.show();
    for (int r = 0; r < rows; ++r) {
      const std::vector<std::string> v = values(r);
      QList<QStandardItem*> items;
      for (int c = 0; c < static_cast<int>(v.size()); ++c) {
        auto* item = new QStandardItem(QString::fromStdString(ui::Control::shown(v[c], cols[c].picture)));
        if (c >= kFixed && c < kFixed + kWeeks) {
          item->setForeground(black);
          item->setBackground(covered(r, c - kFixed + 1) ? blue : white);
        }
        items.append(item);
      }
      model.appendRow(items);
    }
    QApplication::processEvents();
    benchmark::DoNotOptimize(model.rowCount());
  }
}

const bool registered = [] {
  bench::pair("grid.scripted_fill", scripted, floor, {500, 5000});
  bench::pair("grid.desktop_fill", desktop, floor, {500, 5000});
  return true;
}();

}  // namespace
