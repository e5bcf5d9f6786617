// The programme window over a small staff: the rows and colours the grid draws, the month filter,
// the orders and the search wired to their controls, the save reached through grid_actions, and a
// screenshot through the desktop front end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "frame/testing.h"
#include "novelties/message_file.h"
#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "suite/security/export_testing.h"
#include "vacations/programme/programme.h"
#include "vacations/programming/period_form.h"
#include "vacations/testing.h"
#include "platform/db/session.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using frame::testing::put;
namespace vp = vacations::programme;

// The period rules the window runs when no test puts its own.
const vp::GridActions kPeriodRules = vp::grid_actions;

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
  // The window over the period rules, with the payroll periods the period form needs and the
  // type and class of the programme's novelties, its rows in employee order.
  ui::ScriptedWindow open_with_period_rules() {
    vp::grid_actions = kPeriodRules;
    grant_all("Reun:frmprogVAC");
    for (int m = 3; m <= 5; ++m) put(vacations::testing::month_period("MEN", "ADM", 2026, m));
    glo.ANO = "2026";
    glo.TIPOVAC = "V";
    glo.CLASEVAC = "VAC";
    auto w = open();
    w.choose("?LOC:ORGANIZAR", "Empleado");
    user.settle();
    return w;
  }
  // A press on a week of a shown row and the period form accepted as it opens (the row's balance
  // from the week's first day).
  void place_balance(ui::ScriptedWindow& w, int row, int week) {
    w.mouse("?LIST1", ui::EventKind::MouseLeft, row, 7 + week);
    auto form = user.wait(reun::kPeriodFormTitle);
    form.press("?OK");
    user.wait_closed(form);
    user.settle();
  }
  // "Guardar Registros", done, and the novelties then stored for the employee.
  std::vector<data::NAX> save(ui::ScriptedWindow& w, const std::string& code) {
    user.answer(ui::button::OK);
    w.press("?BUTTON3");
    user.settle();
    EXPECT_EQ(user.messages().back().text, "Proceso Satisfactorio");
    std::vector<data::NAX> out;
    auto& nax = db::access<data::NAX>();
    EXPECT_EQ(nax.sql("SELECT * FROM NAX WHERE EMPLEADO = '" + code + "' ORDER BY NUMERO"), 0);
    while (nax.next() == 0) out.push_back(nax.buffer());
    return out;
  }
  // The rows in employee order exported in a format into the folder, the user's choice and the
  // message that tells where the file went answered.
  void export_grid(ui::ScriptedWindow& w, pux28::ExportFormat format, const QTemporaryDir& folder) {
    pux28::set_export_folder(folder.path().toStdString());
    w.choose("?LOC:ORGANIZAR", "Empleado");
    user.settle();
    user.answer_item(static_cast<int>(format));
    user.answer(ui::button::OK);
    w.press("?EVOEXPORTAR");
    user.settle();
  }
  static void clear_programme_globals() {
    glo.ANO.clear();
    glo.TIPOVAC.clear();
    glo.CLASEVAC.clear();
  }
  // A left press on a week waits for a double click's second press before it acts.
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      user.settle();
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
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

  // A right press on 1001's departure week tells the date; on an empty week of a row with balance
  // nothing; on a fixed column nothing.
  w.choose("?LOC:MESES", "Enero");
  user.settle();
  const std::size_t told = user.messages().size();
  user.answer(ui::button::OK);
  w.mouse("?LIST1", ui::EventKind::MouseRight, 2, 7 + 3);
  w.mouse("?LIST1", ui::EventKind::MouseRight, 2, 7 + 12);
  w.mouse("?LIST1", ui::EventKind::MouseRight, 2, 2);
  user.settle();
  ASSERT_EQ(user.messages().size(), told + 1);
  EXPECT_EQ(user.messages().back().caption, "Fecha Salida");
  EXPECT_EQ(user.messages().back().text, " Empleado :1001\r\r Fecha Salida :16.01.2026");

  // A left press on a week reaches the rules with the shown row's employee; one on the fixed
  // columns does not.
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 1, 7 + 12);
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 3);
  user.settle();
  EXPECT_EQ(presses, (std::vector<std::string>{"1002/12"}));
  w.press("?CLOSE");
  user.wait_closed(w);
}

// The search without a match asks whether to start again; Yes starts after the first row, so a
// match on the first row alone is never found; No leaves the selection.
TEST_F(ProgrammeScripted, ASearchWithoutAMatchAsksToStartAgain) {
  auto w = open();
  w.choose("?LOC:ORGANIZAR", "Empleado");
  user.settle();
  w.pick("?LIST1", 2);
  w.choose("?LOC:REGISTRO", "Empleado");
  w.check("?LOC:EXACT", true);
  user.answer(ui::button::Yes);
  user.answer(ui::button::No);
  w.type("?LOC:FIND", "1001");
  user.settle();
  const auto told = user.messages();
  ASSERT_EQ(told.size(), 2u) << "asked once, started again after the first row, asked again";
  EXPECT_EQ(told[0].text,
            "'1001' El empleado no se encuentra en los Registros Siguientes.\r\n\r\nDesea empezar la busqueda de nuevo?");
  EXPECT_EQ(told[0].caption, "Buscando Resultados");
  EXPECT_EQ(told[0].icon, ui::Icon::Exclamation);
  EXPECT_EQ(told[0].buttons, ui::button::YesNo);
  EXPECT_EQ(w.selection("?LIST1"), 1);
  w.type("?LOC:FIND", "1002");
  user.settle();
  EXPECT_EQ(w.selection("?LIST1"), 2) << "found from the first row on";
  EXPECT_EQ(user.messages().size(), 2u);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST(SearchMiss, TheTextNamesWhatWasSought) {
  EXPECT_EQ(vp::search_miss(2, "perez  "),
            "'perez' El nombre no se encuentra en los Registros Siguientes.\r\n\r\nDesea empezar la busqueda de nuevo?");
  EXPECT_EQ(vp::search_miss(1, "1001").substr(0, 20), "'1001' El empleado n");
}

// The right press's texts over one row: a departure in week 3, a return in week 5, a typed day in
// week 9 without dates, and the rest empty; with and without a balance.
TEST(CellInformation, WhatARightPressTells) {
  vacations::grid::GridRow r;
  r.CODIGO = "1001";
  r.SEMANA[2].day = 16;
  r.FECHASAL[2] = date_mdy(1, 16, 2026);
  r.SEMANA[4].day = 30;
  r.FECHAREG[4] = date_mdy(1, 30, 2026);
  r.SEMANA[8].day = 9;
  r.SEMANA[56].day = 4;
  r.FECHASAL[56] = date_mdy(1, 25, 2027);
  using I = vp::CellInformation;
  const I out{" Empleado :1001\r\r Fecha Salida :16.01.2026", "Fecha Salida"};
  const I back{" Empleado :1001\r\r Fecha Regreso :30.01.2026", "Fecha Regreso"};
  const I none{"No hay Saldo disponible de dias", "Revise"};
  struct Case {
    int column;
    int balance;
    std::vector<I> want;
  };
  const std::vector<Case> cases = {
      {7 + 3, 10, {out}},  {7 + 5, 10, {back}}, {7 + 3, 0, {out}},  {7 + 4, 10, {}},   {7 + 4, 0, {none}},
      {7 + 4, -2, {none}}, {7 + 9, 0, {}},      {3, 0, {}},         {7, 0, {}},       {7 + 57, 0, {}},
      {7 + 56, 10, {}},    {65, 0, {}},
  };
  for (const Case& c : cases) {
    r.DIAS_ACUM = core::Decimal(c.balance);
    EXPECT_EQ(vp::cell_information(r, c.column), c.want) << "column " << c.column << ", balance " << c.balance;
  }
  // A week holding both a departure and a return tells both, departure first.
  r.FECHAREG[2] = date_mdy(1, 20, 2026);
  const std::vector<I> both = vp::cell_information(r, 7 + 3);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], out);
  EXPECT_EQ(both[1].caption, "Fecha Regreso");
}

// "E&xportar" with March chosen: the January and February weeks go with width 0 and still with
// their values; the file written (separated text, by the ";" the options give) leaves them out.
TEST_F(ProgrammeScripted, TheExportPassesTheListsColumnsAndWidths) {
  QTemporaryDir folder;
  auto w = open();
  w.choose("?LOC:MESES", "Marzo");
  user.settle();
  export_grid(w, pux28::ExportFormat::Ascii, folder);
  const pux28::ExportCall c = pux28::last_export();
  ASSERT_EQ(c.columns.size(), 65u);
  EXPECT_EQ(c.columns[0].title, "Empleado");
  EXPECT_EQ(c.columns[3].title, "Nom");
  EXPECT_EQ(c.columns[64].title, "ECNOEXPORT");
  EXPECT_EQ(c.columns[7 + 0].half_width, 0) << "week 1, January";
  EXPECT_EQ(c.columns[7 + 2].half_width, 0) << "week 3, January";
  EXPECT_EQ(c.columns[7 + 10].half_width, 5) << "week 11, March";
  EXPECT_EQ(c.columns[7 + 10].picture, "@n3b");
  ASSERT_EQ(c.rows.size(), 2u);
  ASSERT_EQ(c.rows[0].size(), 65u);
  EXPECT_EQ(c.rows[0][0], "1001");
  EXPECT_EQ(c.rows[0][7 + 2], "16") << "a hidden week keeps its value";
  ASSERT_EQ(c.options.size(), 8u);
  EXPECT_EQ(c.options[7], "HTML|EXCEL|WORD|ASCII|XML|PRT|");
  EXPECT_EQ(c.options[0].substr(0, 20), "1,2,3,4,5,6,7,8,13,1");
  EXPECT_EQ(c.options[0].substr(c.options[0].size() - 9), ",288,293,");
  EXPECT_EQ(c.file_name, "Renu_progvac");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().caption, "Exportar");
  QFile f(folder.path() + "/Renu_progvac.txt");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << user.messages().back().text;
  const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  const QStringList head = lines[0].split(';');
  int shown_weeks = 0;
  for (int k = 8; k <= 64; ++k) shown_weeks += c.columns[static_cast<std::size_t>(k - 1)].half_width > 0;
  EXPECT_LT(shown_weeks, 57 - 7) << "January and February are hidden";
  EXPECT_EQ(head.size(), 7 + shown_weeks) << "hidden weeks and the counter are left out";
  EXPECT_FALSE(lines[1].split(';').contains("16")) << "1001's covered January weeks are not written";
  w.press("?CLOSE");
  user.wait_closed(w);
  pux28::set_export_folder({});
}

// "E&xportar" to the spreadsheet: the workbook opened by a spreadsheet reader (Debian's
// python3-openpyxl) holds the grid as the window shows it: the headings, the employees in the
// order shown, their balances as numbers and the day of 1001's stored departure in week 3.
TEST_F(ProgrammeScripted, TheExportedWorkbookOpensWithTheGridsValues) {
  QTemporaryDir folder;
  auto w = open();
  export_grid(w, pux28::ExportFormat::Spreadsheet, folder);
  const QString file = folder.path() + "/Renu_progvac.xlsx";
  ASSERT_TRUE(QFile::exists(file)) << user.messages().back().text;
  const auto [status, out] = pux28::testing::read_workbook(file,
                                                           "for row in ws.iter_rows(max_col=10):\n"
                                                           "    print('|'.join(str(c.value) for c in row))\n"
                                                           "print(ws.max_column)\n");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "Empleado|Nombre|Dias_Acum|Nom|Dias_Fech|División|Prog|1|2|3\n"
            "1001|GARCIA MARIA|2.0|1.77|10.0||SI|0|0|16\n"
            "1002|BETANCUR LUIS|15.0|1.77|15.0||NO|0|0|0\n"
            "64\n")
      << "7 fixed columns and 57 weeks; the period number is not exported";
  w.press("?CLOSE");
  user.wait_closed(w);
  pux28::set_export_folder({});
}

// The clerk's road: a press on week 14 (2 to 8 April) of 1002's row, the period form accepted with
// the whole balance, "Guardar Registros", and the pending novelty stored in NAX.
TEST_F(ProgrammeScripted, APeriodPlacedWithTheMouseIsSavedAsAPendingNovelty) {
  auto w = open_with_period_rules();
  ASSERT_EQ(first_column(w), (std::vector<std::string>{"1001", "1002"}));
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 7 + 14);
  auto form = user.wait(reun::kPeriodFormTitle);
  EXPECT_EQ(form.text("?GLO:FECHASAL"), "02.04.2026");
  EXPECT_EQ(form.value("?GLO:DIASVAC"), "15");
  form.press("?OK");
  user.wait_closed(form);
  user.settle();
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(7 + 13).value, "2") << "the departure's day on week 14";
  const std::vector<data::NAX> stored = save(w, "1002");
  ASSERT_EQ(stored.size(), 1u) << "one novelty stored for 1002";
  const data::NAX& n = stored[0];
  EXPECT_EQ(n.TIPO.clip(), "V");
  EXPECT_EQ(n.CLASE.clip(), "VAC");
  EXPECT_EQ(n.F3, date_mdy(4, 2, 2026));
  EXPECT_EQ(n.DIASVAC, 15);
  EXPECT_TRUE(n.ESTADO_APROB.blank()) << "pending: neither approved nor refused";
  w.press("?CLOSE");
  user.wait_closed(w);
  clear_programme_globals();
}

// Where an edit in place opens and moves over one row: week 2 hidden by the month filter, weeks 3
// to 5 covered by a stored period, week 9 by a placed one; and what a typed cell takes.
TEST(EditInPlace, WhereTheEditGoesAndWhatACellTakes) {
  vacations::grid::GridRow r;
  for (int w : {3, 4, 5}) {
    r.ESTADO[static_cast<std::size_t>(w - 1)] = vacations::grid::kStored;
    r.SEMANA[static_cast<std::size_t>(w - 1)].colours = vacations::grid::kCoveredColours;
  }
  r.ESTADO[8] = vacations::grid::kPlaced;
  r.SEMANA[8].colours = vacations::grid::kCoveredColours;
  std::vector<int> widths(57, 11);
  widths[1] = 0;
  struct Move {
    int column, step, want;  // step 0: where an edit started on the column opens
  };
  const std::vector<Move> moves = {
      {2, 0, 8},    // "Nombre": week 1
      {0, 0, 8},    // no press: week 1
      {9, 0, 13},   // week 2 hidden, 3 to 5 covered: week 6
      {12, 0, 13},  // a covered week starts on the next free one
      {8, 1, 13},   // Tab skips the hidden and the covered weeks
      {13, -1, 8},  // Shift+Tab back over them
      {8, -1, 8},   // Shift+Tab on week 1 stays
      {15, 1, 17},  // past the placed period of week 9
      {64, 1, 65},  // week 57, then the period number
      {65, 1, 0},   // Tab on the period number ends the edit
      {65, -1, 64},
  };
  for (const Move& m : moves) {
    const int got = m.step == 0 ? vp::edit_start(r, m.column, widths) : vp::edit_next(r, m.column, m.step, widths);
    EXPECT_EQ(got, m.want) << "column " << m.column << ", step " << m.step;
  }
  for (int k : {1, 7, 9, 10, 16}) EXPECT_FALSE(vp::editable_cell(r, k, widths)) << "column " << k;
  for (int k : {8, 13, 64, 65}) EXPECT_TRUE(vp::editable_cell(r, k, widths)) << "column " << k;

  struct Typed {
    int column;
    std::string text;
    std::optional<core::Long> want;
  };
  const std::vector<Typed> typed = {
      {8, "9", 9},  {8, "31", 31}, {8, "0", 0},   {8, "", 0},     {8, "  7", 7}, {64, "15 ", 15},
      {8, "32", {}}, {8, "99", {}}, {8, "-1", {}}, {8, "abc", {}}, {8, "1.5", {}}, {8, "1000", {}},
      {65, "12", 12}, {65, "100", {}}, {3, "5", {}}, {7, "0", {}},
  };
  for (const Typed& t : typed) EXPECT_EQ(vp::typed_cell(t.column, t.text), t.want) << "column " << t.column << " '" << t.text << "'";
}

// "Editar (F2)" after a press on "Nombre" edits week 1; Tab goes on, a day above 31 is refused
// and the editor stays; Tab on the period number ends the edit; a typed day makes a later press
// on that week answer that the week is taken.
TEST_F(ProgrammeScripted, EditingInPlaceWithTabAndEnter) {
  vp::grid_actions = kPeriodRules;
  auto w = open();
  w.choose("?LOC:ORGANIZAR", "Empleado");
  user.settle();
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 2);  // 1002, "Nombre"
  user.settle();
  w.press("?BUTTON4");
  user.settle();
  ASSERT_EQ(w.control("?LIST1").editor.row, 2);
  EXPECT_EQ(w.control("?LIST1").editor.column, 8) << "week 1";
  w.edit("?LIST1", 2, 8, "9", ui::key::Tab);
  user.settle();
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(7).value, "9");
  ASSERT_EQ(w.control("?LIST1").editor.column, 9) << "Tab: week 2";
  user.answer(ui::button::OK);
  const std::size_t told = user.messages().size();
  w.edit("?LIST1", 2, 9, "40", ui::key::Tab);
  user.settle();
  ASSERT_EQ(user.messages().size(), told + 1);
  EXPECT_EQ(user.messages().back().text, vp::kDayRangeMessage);
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(8).value, "0") << "40 is not taken";
  ASSERT_EQ(w.control("?LIST1").editor.column, 9) << "the editor stays on week 2";
  w.edit("?LIST1", 2, 9, "4", ui::key::Shift | ui::key::Tab);
  user.settle();
  ASSERT_EQ(w.control("?LIST1").editor.column, 8) << "Shift+Tab: week 1";
  w.edit("?LIST1", 2, 8, "9", ui::key::Enter);
  user.settle();
  EXPECT_EQ(w.control("?LIST1").editor.row, 0) << "Enter ends the edit";
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(8).value, "4");

  // Enter on the list edits the cell under the last press: week 57, then the period number.
  w.mouse("?LIST1", ui::EventKind::MouseRight, 2, 64);
  user.settle();
  w.focus("?LIST1");
  ASSERT_TRUE(w.key(ui::key::Enter));
  user.settle();
  ASSERT_EQ(w.control("?LIST1").editor.column, 64);
  w.edit("?LIST1", 2, 64, "", ui::key::Tab);
  user.settle();
  ASSERT_EQ(w.control("?LIST1").editor.column, 65);
  w.edit("?LIST1", 2, 65, "7", ui::key::Tab);
  user.settle();
  EXPECT_EQ(w.control("?LIST1").editor.row, 0) << "Tab on the period number ends the edit";
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(64).value, "7");

  // The typed 9 of week 1: a press there says the week is taken, and no form opens.
  user.answer(ui::button::OK);
  const std::size_t before = user.messages().size();
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 8);
  ASSERT_TRUE(until([&] { return user.messages().size() > before; }));
  EXPECT_EQ(user.messages().back().text, vacations::programming::kAlreadyAssignedMessage);
  EXPECT_FALSE(user.is_open(reun::kPeriodFormTitle));
  w.press("?CLOSE");
  user.wait_closed(w);
}

// A double click edits the cell and its first press runs no period rule; on a week a period
// covers, the edit opens on the next free week, so a placed period is saved whole.
TEST_F(ProgrammeScripted, ADoubleClickEditsAndNeverMovesAPlacedPeriod) {
  vp::grid_actions = kPeriodRules;
  vp::grid_actions.press = record_press;
  auto w = open();
  w.choose("?LOC:ORGANIZAR", "Empleado");
  user.settle();
  // 1001's weeks 3 to 5 hold its stored period: a double click on week 4 edits week 6.
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 1, 7 + 4);
  w.mouse("?LIST1", ui::EventKind::MouseDouble, 1, 7 + 4);
  w.activate("?LIST1", 1);
  user.settle();
  ASSERT_EQ(w.control("?LIST1").editor.row, 1);
  EXPECT_EQ(w.control("?LIST1").editor.column, 7 + 6);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  user.settle();
  EXPECT_TRUE(presses.empty()) << "the first press of the double click ran the period rules";
  w.edit("?LIST1", 1, 7 + 6, "3", ui::key::Esc);
  user.settle();
  EXPECT_EQ(w.rows("?LIST1").at(0).cells.at(7 + 5).value, "0") << "Esc takes nothing";
  // A single press still reaches the rules, once the double click's wait is over.
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 7 + 20);
  EXPECT_TRUE(until([] { return !presses.empty(); }));
  EXPECT_EQ(presses, (std::vector<std::string>{"1002/20"}));
  w.press("?CLOSE");
  user.wait_closed(w);
}

// "Borrar Registro" removes the period of the week last pressed: a period placed in the window
// gives its days back; a stored pending one is deleted from NAX once the user says so.
TEST_F(ProgrammeScripted, BorrarRegistroRemovesThePeriodOfTheWeekPressed) {
  auto w = open_with_period_rules();
  place_balance(w, 2, 14);
  ASSERT_EQ(w.rows("?LIST1").at(1).cells.at(7 + 13).value, "2");
  ASSERT_EQ(w.rows("?LIST1").at(1).cells.at(2).value, "0.00") << "the balance went into the period";
  // A press on the period's departure says the week is taken; the removal starts there.
  user.answer(ui::button::OK);
  const std::size_t before = user.messages().size();
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 2, 7 + 14);
  ASSERT_TRUE(until([&] { return user.messages().size() > before; }));
  w.press("?BUTTON7");
  user.settle();
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(7 + 13).value, "0") << "week 14 is free again";
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(2).value, "15.00") << "the days are given back";

  // 1001's stored novelty on weeks 3 to 5, pending: deleted after the question.
  user.answer(ui::button::OK);
  const std::size_t now = user.messages().size();
  w.mouse("?LIST1", ui::EventKind::MouseLeft, 1, 7 + 3);
  ASSERT_TRUE(until([&] { return user.messages().size() > now; }));
  user.answer(ui::button::Yes);
  w.press("?BUTTON7");
  user.settle();
  EXPECT_EQ(user.messages().back().text, vacations::programming::kAskRemoveMessage);
  EXPECT_EQ(w.rows("?LIST1").at(0).cells.at(7 + 2).value, "0") << "week 3 is free again";
  auto& nax = db::access<data::NAX>();
  ASSERT_EQ(nax.sql("SELECT * FROM NAX WHERE NUMERO = 'N1'"), 0);
  EXPECT_NE(nax.next(), 0) << "the stored novelty is still there";
  w.press("?CLOSE");
  user.wait_closed(w);
  clear_programme_globals();
}

// "Guardar Registros" with nothing placed is not done: the reason goes into the message file, which
// is opened for the user after the message.
TEST_F(ProgrammeScripted, ASaveNotDoneOpensTheMessageFileWithItsReason) {
  QTemporaryDir folder;
  data::set_rru_file_name((folder.path() + "/KOVIRRU.TXT").toStdString());
  std::vector<std::string> opened;
  runtime::set_document_opener([&opened](const std::string& path) {
    opened.push_back(path);
    return runtime::kOpenSucceeded;
  });
  auto w = open_with_period_rules();
  user.answer(ui::button::OK);
  w.press("?BUTTON3");
  user.settle();
  EXPECT_EQ(user.messages().back().text, vacations::programming::kNotDoneMessage);
  ASSERT_EQ(opened.size(), 1u) << "the message file was not opened";
  w.press("?CLOSE");
  user.wait_closed(w);
  novelties::close_message_file();
  const std::vector<std::string> lines = vacations::testing::read_lines(opened[0]);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind(novelties::kHeadingVacationProgramme, 0), 0u) << lines[0];
  EXPECT_EQ(lines[4], "No hay Records RECORDS(QFEC) = 0");
  runtime::set_document_opener({});
  data::set_rru_file_name("");
  clear_programme_globals();
}

// Beside a placed period: its weeks cannot be edited, and what is typed next to them leaves the
// period to be saved whole.
TEST_F(ProgrammeScripted, EditingBesideAPlacedPeriodKeepsItsSave) {
  auto w = open_with_period_rules();
  place_balance(w, 2, 14);
  ASSERT_EQ(w.rows("?LIST1").at(1).cells.at(7 + 13).value, "2") << "the departure's day on week 14";
  // The period's departure week cannot be edited: Enter over it opens the first free week after
  // the period, and what is typed there leaves the period as it was placed.
  w.mouse("?LIST1", ui::EventKind::MouseDouble, 2, 7 + 14);
  w.activate("?LIST1", 2);
  user.settle();
  const int at = w.control("?LIST1").editor.column;
  ASSERT_GT(at, 7 + 14);
  EXPECT_NE(w.rows("?LIST1").at(1).cells.at(static_cast<std::size_t>(at - 1)).bg,
            ui::windows_color(vacations::grid::kCoveredBackground));
  w.edit("?LIST1", 2, at, "5", ui::key::Enter);
  user.settle();
  EXPECT_EQ(w.rows("?LIST1").at(1).cells.at(7 + 13).value, "2");
  const std::vector<data::NAX> stored = save(w, "1002");
  ASSERT_EQ(stored.size(), 1u) << "the placed period was not saved whole";
  EXPECT_EQ(stored[0].F3, date_mdy(4, 2, 2026));
  EXPECT_EQ(stored[0].DIASVAC, 15);
  w.press("?CLOSE");
  user.wait_closed(w);
  clear_programme_globals();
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

// On the desktop: a double click on a free week opens the editor over the cell, and its first
// press opens no period form; the day typed there and Enter stay in the cell. Kept as a screenshot
// with the editor open.
TEST_F(ProgrammeWindowTest, OnTheDesktopADoubleClickEditsTheCellAndOpensNoForm) {
  auto driver = std::make_unique<gui::QtDriver>();
  runtime::start([this] { renu::PROGVAC(in); });
  QWidget* top = nullptr;
  ASSERT_TRUE(gui::testing::until([&] { return (top = driver->window("Programa de Vacaciones")) && top->isVisible(); }));
  top->resize(1500, 420);
  auto* list = qobject_cast<QTreeWidget*>(driver->control(top, "?LIST1"));
  ASSERT_TRUE(list);
  ASSERT_TRUE(gui::testing::until([&] { return list->topLevelItemCount() == 2; }));
  QTreeWidgetItem* betancur = list->topLevelItem(0)->text(0) == "1002" ? list->topLevelItem(0) : list->topLevelItem(1);
  const int week1 = 7;  // list column 8, 0-based
  list->scrollToItem(betancur);
  QApplication::processEvents();
  const QRect row = list->visualItemRect(betancur);
  const int x = list->header()->sectionViewportPosition(week1) + list->header()->sectionSize(week1) / 2;
  ASSERT_GT(x, 0);
  ASSERT_LT(x, list->viewport()->width()) << "week 1 is not shown";
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
  auto editor = [list]() -> QLineEdit* {
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  ASSERT_TRUE(gui::testing::until([&] { return editor() != nullptr; })) << "no editor over the cell";
  QTest::qWait(800);  // longer than a press waits for a double click's second one
  EXPECT_TRUE(presses.empty()) << "the first press of the double click ran the period rules";
  EXPECT_EQ(driver->window(reun::kPeriodFormTitle), nullptr);
  QDir().mkpath(KOVI_SCREENSHOTS);
  EXPECT_TRUE(top->grab().save(QString(KOVI_SCREENSHOTS) + "/programme_edit_in_place.png"));
  QLineEdit* e = editor();
  ASSERT_TRUE(e);
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, "9");
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_TRUE(gui::testing::until([&] { return betancur->text(week1).trimmed() == "9" && !editor(); }))
      << betancur->text(week1).toStdString();
  top->close();
  EXPECT_TRUE(gui::testing::until([] { return runtime::started_threads().empty(); }));
}

}  // namespace
