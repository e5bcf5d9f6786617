// The programme window over a small staff: the rows and colours the grid draws, the month filter,
// the orders and the search wired to their controls, the save reached through grid_actions, and a
// screenshot through the desktop front end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "frame/testing.h"
#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "vacations/programme/programme.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using frame::testing::put;
namespace vp = vacations::programme;

int saves = 0;
void count_save(vacations::grid::ProgrammeGrid&) { ++saves; }
// The employee and week of each left press the period rules were given.
std::vector<std::string> presses;
void record_press(vacations::grid::ProgrammeGrid& g, std::size_t row, int week) {
  presses.push_back(g.rows().at(row).CODIGO.clip() + "/" + std::to_string(week));
}

data::EMP employee(const char* code, const char* surname, const char* names) {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = surname;
  e.NOMBRE = names;
  e.F_ANTIGUEDAD = date_mdy(2, 1, 2010);
  e.TIPO_NOM = "MEN";
  e.CLASE_NOM = "ADM";
  return e;
}
data::VAC period(int cns, const char* code, double due) {
  data::VAC v;
  v.CNSVAC = cns;
  v.EMPLEADO = code;
  v.ANO = 2026;
  v.CNS = 1;
  v.DIAS_P = due;
  v.F_SAL_P = date_mdy(2, 1, 2026);
  return v;
}

class ProgrammeWindowTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    grant_all("Renu:progvac");
    put(data::VSV{"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"});
    put(data::CPT{"VAC", "Vacaciones disfrutadas"});
    put(data::CNM{"ADM", "Administrativa", 15});
    put(data::TNM{"MEN", "Mensual", 8, 30});
    put(employee("1002", "BETANCUR", "LUIS"));
    put(employee("1001", "GARCIA", "MARIA"));
    put(period(1, "1001", 10));
    put(period(2, "1002", 15));
    // A stored novelty of 1001 from 16 to 30 January: weeks 3 to 5 are covered.
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "V";
    n.CLASE = "VAC";
    n.NUMERO = "N1";
    n.F1 = n.F3 = date_mdy(1, 16, 2026);
    n.F2 = n.F4 = date_mdy(1, 30, 2026);
    n.ANOVAC = 2026;
    n.CNS = 1;
    n.DIASVAC = n.DIASPROG = 8;
    put(n);
    clock_ = std::make_unique<core::FixedClock>(date_mdy(3, 15, 2026), 1);
    in.first_day = date_mdy(1, 1, 2026);
    in.year = "2026";
    saves = 0;
    presses.clear();
    vp::grid_actions.save = count_save;
    vp::grid_actions.press = record_press;
  }
  void TearDown() override {
    runtime::wait_all_finished(20s);
    vp::grid_actions = {};
    clock_.reset();
    ClerkTest::TearDown();
  }
  static std::vector<std::string> first_column(const ui::ScriptedWindow& w) {
    std::vector<std::string> out;
    for (const auto& r : w.rows("?LIST1")) out.push_back(r.cells.at(0).value);
    return out;
  }
  vacations::grid::GridInputs in;
  std::unique_ptr<core::FixedClock> clock_;
};

class ProgrammeScripted : public ProgrammeWindowTest {
 protected:
  ui::ScriptedWindow open() {
    runtime::start([this] { renu::PROGVAC(in); });
    return user.wait("Programa de Vacaciones");
  }
  ui::ScriptedDriver user{20s};
};

TEST_F(ProgrammeScripted, RowsColoursFilterOrdersSearchAndSave) {
  auto w = open();
  const auto rows = w.rows("?LIST1");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].cells.size(), 65u);
  EXPECT_EQ(w.control("?LIST1").columns.at(7).group, "En") << "week 1's month tag";
  // The covered weeks carry the covered colours; a free week the list's default.
  const auto& garcia = rows[0].cells.at(0).value == "1001" ? rows[0] : rows[1];
  EXPECT_EQ(garcia.cells.at(7 + 2).bg, ui::windows_color(vacations::grid::kCoveredBackground)) << "week 3";
  EXPECT_EQ(garcia.cells.at(7 + 2).value, "16");
  EXPECT_NE(garcia.cells.at(7 + 5).bg, ui::windows_color(vacations::grid::kCoveredBackground)) << "week 6";

  w.choose("?LOC:MESES", "Marzo");
  user.settle();
  EXPECT_TRUE(w.control("?LIST1").columns.at(7).hidden) << "a January week";
  EXPECT_FALSE(w.control("?LIST1").columns.at(7 + 10).hidden) << "a March week";

  w.choose("?LOC:ORGANIZAR", "Empleado");
  user.settle();
  EXPECT_EQ(first_column(w), (std::vector<std::string>{"1001", "1002"}));
  w.choose("?LOC:ORGANIZAR", "Nombre");
  user.settle();
  EXPECT_EQ(first_column(w), (std::vector<std::string>{"1002", "1001"}));

  w.choose("?LOC:REGISTRO", "Nombre");
  w.type("?LOC:FIND", "garcia");
  user.settle();
  EXPECT_EQ(w.selection("?LIST1"), 2);

  w.press("?BUTTON3");
  user.settle();
  EXPECT_EQ(saves, 1);

  // A left press on a week reaches the rules with the shown row's employee; one on the fixed
  // columns does not.
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 1, 7 + 12);
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 3);
  user.settle();
  EXPECT_EQ(presses, (std::vector<std::string>{"1002/12"}));
  w.press("?CLOSE");
  user.wait_closed(w);
}

// On the desktop: the grid with the covered weeks drawn, kept as a screenshot.
TEST_F(ProgrammeWindowTest, TheDesktopDrawsTheCoveredWeeks) {
  auto driver = std::make_unique<gui::QtDriver>();
  runtime::start([this] { renu::PROGVAC(in); });
  QWidget* top = nullptr;
  ASSERT_TRUE(gui::testing::until([&] { return (top = driver->window("Programa de Vacaciones")) && top->isVisible(); }));
  auto* list = qobject_cast<QTreeWidget*>(driver->control(top, "?LIST1"));
  ASSERT_TRUE(list);
  ASSERT_TRUE(gui::testing::until([&] { return list->topLevelItemCount() == 2; }));
  QTreeWidgetItem* garcia = list->topLevelItem(0)->text(0) == "1001" ? list->topLevelItem(0) : list->topLevelItem(1);
  EXPECT_EQ(garcia->background(7 + 2).color(), QColor(0x6F, 0xA6, 0xD2)) << "week 3 is covered";
  EXPECT_EQ(garcia->text(7 + 2).trimmed().toStdString(), "16");
  EXPECT_NE(garcia->background(7 + 6).color(), QColor(0x6F, 0xA6, 0xD2)) << "week 7 is free";
  top->resize(1500, 420);
  QApplication::processEvents();
  QDir().mkpath(KOVI_SCREENSHOTS);
  EXPECT_TRUE(top->grab().save(QString(KOVI_SCREENSHOTS) + "/programme_window.png"));
  top->close();
  EXPECT_TRUE(gui::testing::until([] { return runtime::started_threads().empty(); }));
}

}  // namespace
