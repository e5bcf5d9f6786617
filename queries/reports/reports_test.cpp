// The report window, the four authorization reports and the vacation-novelty report over a small
// fixture: what each button hands on, the titles by state, the printed rows, the running count of
// the page footers, the novelty of an employee missing from EMP, the choice taken before the
// output-device dialog waits, and the pages read back (page images, and the "Disco" PDF as text).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/gui/testing.h"
#include "platform/report/testing.h"
#include "platform/report/wmf.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"
#include "queries/reports/authorization_reports.h"
#include "queries/register.h"
#include "queries/testing.h"

namespace {

using namespace std::chrono_literals;
using frame::testing::put;
using Lines = std::vector<std::string>;

using queries::testing::d;
using queries::testing::novelty;


using report::testing::lines;

// Two threads meet here: the report or window runs on one started through runtime, while the
// test's own thread plays the user through `user`. They share the globals in `glo`, so a test sets
// those before it starts a procedure and afterwards touches them only while a dialog holds the
// other side.
class QueryReportsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so its outcome has to
    // be checked here before the fixture goes on.
    if (HasFatalFailure()) return;
    // Access is granted by procedure name to every window and report the tests open; the refusal
    // test later takes one of these rights away again.
    for (const char* n : {"Renu:WinInfNAX", "Renu:RptNAXApe", "Renu:RptNAXHExt", "Renu:RptNAXIne", "Renu:RptNAXMsp",
                          "Renu:WinClaNAXVac", "Renu:RptNAXVac", "Renu:FrmQCLVac"})
      grant_all(n);
    put(data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
    // The same record is filled twice, so a field not set again for 1002 would keep the value of
    // 1001. No employee 9999 is stored, and the tests use that number for the missing one.
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    e.AREA = "ADM";
    put(e);
    e.EMPLEADO = "1002";
    e.APELLIDO = "RODRIGUEZ PEREZ";
    e.NOMBRE = "JUAN CARLOS";
    e.AREA = "OPE";
    put(e);
    put(data::CLX{"A", "01", "Calamidad domestica"});
    put(data::CLX{"A", "ESTUDIOS-LARGOS", "Licencia no remunerada"});  // with its code: over 30
    put(data::CLX{"I", "01", "Enfermedad general"});
    put(data::CLX{"V", "DISF", "Vacaciones disfrutadas"});
    glo.FORMATFECHA = "@D12";
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    glo.USUARIO = "ana";
    // The range is March 2026, both ends included. Novelties the tests date in April are there to
    // be left out.
    glo.F_D = d(1, 3);
    glo.F_H = d(31, 3);
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.STRING99.clear();
    pux.DESTINO = "";
    // Page images are written as this base name plus a page number and ".wmf", and the "Disco"
    // output takes the base name as it is. The temporary directory keeps both apart from other
    // runs.
    base = (dir.path() + "/informe").toStdString();
    queries::register_procedures();
  }
  void TearDown() override {
    // Waiting comes before the clearing below, because a report still running would read globals
    // that are being emptied under it.
    runtime::wait_all_finished(20s);
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.ESTADO_NV.clear();
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    // The chooser fills this queue and a test may give an entry a priority; left in place, that
    // entry would restrict the vacation report of a later test.
    glo.QCL.free();
    ClerkTest::TearDown();
  }
  // Answers the output-device dialog of a report running on some thread: the destination and
  // the base name; `meanwhile` runs while the dialog waits.
  void device(const std::string& destination, const std::function<void()>& meanwhile = {}) {
    auto w = user.wait("Dispositivo de Salida");
    // The report is blocked in its dialog at this point, so the callback sees exactly what the
    // caller handed on and can change it before the report continues.
    if (meanwhile) meanwhile();
    w.choose("?PUX:DESTINO", destination);
    w.type("?PUX:TMPFILE", base);
    w.press("?OK");
  }
  // Answers every dialog until the thread ends: the preview with `preview_button`, others OK.
  void finish(int th, int preview_button = ui::button::Cancel) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    // The 20 ms wait for the thread also paces the polling. A thread still running at the deadline
    // is left to the wait in TearDown.
    while (!runtime::wait_finished(th, 20ms) && std::chrono::steady_clock::now() < until)
      if (auto dlg = user.waiting_dialog()) {
        ui::DialogAnswer a;
        // Cancelling the preview does not take away the page images of a "MetaFile" run, which are
        // read after it. The "Disco" test passes OK instead.
        a.button = dlg->kind == ui::DialogKind::Preview ? preview_button : ui::button::OK;
        user.answer(a);
      }
  }
  // Answers the dialogs of a report that runs on a window's thread until its preview, which it
  // closes.
  void close_preview() {
    // Here the end of the thread cannot be the signal, as it is in `finish`: the report was called
    // from a button and its window stays open afterwards. The preview is taken as the last dialog
    // instead.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
      auto dlg = user.waiting_dialog();
      if (!dlg) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      ui::DialogAnswer a;
      a.button = dlg->kind == ui::DialogKind::Preview ? ui::button::Cancel : ui::button::OK;
      user.answer(a);
      if (dlg->kind == ui::DialogKind::Preview) return;
    }
    ADD_FAILURE() << "no preview";
  }
  // The page images of a "MetaFile" run, read back.
  std::vector<report::Page> pages() {
    std::vector<report::Page> out;
    // Pages are numbered from 1 without gaps, so the first number that cannot be read ends the
    // list. A run that printed nothing gives an empty vector.
    for (int n = 1;; ++n) {
      auto p = report::read_wmf(base + report::page_number(n) + ".wmf");
      if (!p) break;
      out.push_back(*p);
      // Each image is removed once read; otherwise a shorter second run in the same test would be
      // followed by leftover pages of the first.
      QFile::remove(QString::fromStdString(base + report::page_number(n) + ".wmf"));
    }
    return out;
  }
  // Runs a report procedure with the globals as they stand, to "MetaFile".
  std::vector<report::Page> run(void (*procedure)()) {
    const int th = runtime::start(procedure);
    device("MetaFile");
    finish(th);
    return pages();
  }
  static Lines details(const std::vector<report::Page>& ps) {
    Lines out;
    // A detail row is known by its leading employee number and bar, which titles, headings and
    // footers do not have. An employee number new to the tests must be added here or its rows are
    // not counted.
    for (const auto& p : ps)
      for (const auto& l : lines(p))
        if (l.rfind("1001|", 0) == 0 || l.rfind("1002|", 0) == 0 || l.rfind("9999|", 0) == 0) out.push_back(l);
    return out;
  }
  static bool has(const report::Page& p, const std::string& line) {
    // The whole line must match, so a footer ending in "|6" is not taken for one ending in "|63".
    const Lines ls = lines(p);
    return std::find(ls.begin(), ls.end(), line) != ls.end();
  }
  void choose(const char* estado, const char* tipo) {
    // Sets the same three globals as the report window's buttons do, for tests that start a report
    // without the window. TIPO_NV is not touched; the type enters through the filter alone.
    glo.ESTADO_NV = estado;
    const queries::Filter f = queries::authorization_filter(estado, tipo, glo.F_D, glo.F_H);
    glo.FILTRADO = f.filtrado;
    glo.ORDEN = f.orden;
  }
  ui::ScriptedDriver user{20s};
  QTemporaryDir dir;
  std::string base;
};

TEST_F(QueryReportsTest, TitlesByStateOfEveryMember) {
  using queries::Kind;
  EXPECT_EQ(queries::state_title(Kind::SickLeave, "4"), "INCAPACIDADES NO AUTORIZADAS");
  // The blank is part of the title, so an exact comparison with the trimmed text would fail.
  EXPECT_EQ(queries::state_title(Kind::Loans, "3"), "PRESTAMOS AUTORIZADOS ") << "with its trailing blank";
  EXPECT_EQ(queries::state_title(Kind::Overtime, "1"), "HORAS EXTRAS GENERADAS");
  EXPECT_EQ(queries::state_title(Kind::Absences, "5"), "AUSENCIAS NEGADAS");
  EXPECT_EQ(queries::state_title(Kind::Vacations, "2"), "VACACIONES NO GENERADAS");
  // A state outside "1" to "5" gives an empty title, not an error.
  EXPECT_EQ(queries::state_title(Kind::Absences, "7"), "");
  // The limit is reached exactly by "INCAPACIDADES NO AUTORIZADAS": 13 + 1 + 2 + 1 + 11 = 28
  // characters.
  for (Kind k : {Kind::Absences, Kind::Overtime, Kind::SickLeave, Kind::Loans, Kind::Vacations})
    for (const char* s : {"1", "2", "3", "4", "5"}) EXPECT_LE(queries::state_title(k, s).size(), 28u);
}

TEST_F(QueryReportsTest, AbsencesPrintedWithTheirCountAcrossPages) {
  put(novelty("AG1", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("AG2", "9999", "A", "01", d(3, 3), 'G'));      // no such employee
  put(novelty("AG3", "1002", "A", "ESTUDIOS-LARGOS", d(4, 3), 'G'));
  put(novelty("AP1", "1001", "A", "01", d(5, 3), 'P'));      // another state
  put(novelty("IG1", "1001", "I", "01", d(5, 3), 'G'));      // another type
  put(novelty("AG4", "1001", "A", "01", d(5, 4), 'G'));      // another month
  // With AG1, AG2 and AG3 these make 60 + 3 = 63 rows, enough to run over several pages. The other
  // three novelties each miss the filter in one respect: state, type or month.
  for (int i = 0; i < 60; ++i) put(novelty("AM" + std::to_string(100 + i), "1002", "A", "01", d(10, 3), 'G'));
  choose("1", "A");
  const auto ps = run(renu::RPTNAXAPE);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_TRUE(has(ps[0], "INFORME DE NOVEDADES DE AUSENCIAS"));
  EXPECT_TRUE(has(ps[0], "AUSENCIAS GENERADAS"));
  EXPECT_TRUE(has(ps[0], "Ref - Renu:RptNAXApe|ana"));
  const Lines rows = details(ps);
  ASSERT_EQ(rows.size(), 63u);
  // The bars separate the printed items of one line. The dates are F1 and F2, a day apart in the
  // fixture, and the last item is the control number that `novelty` builds from "2026" and the
  // number.
  EXPECT_EQ(rows.front(), "1001|GARCIA LOPEZ MARIA FERNANDA|01 Calamidad domestica|02.03.2026|03.03.2026|0|2026AG1");
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      "1002|RODRIGUEZ PEREZ JUAN CARLOS|ESTUDIOS-LARGOS Licencia no re|04.03.2026|05.03.2026|0|2026AG3"),
            rows.end())
      << "class code and description cut to 30";
  // Class "01" sorts before "ESTUDIOS-LARGOS", so the rows of 10 March come ahead of AG3 of 4
  // March: the date plays no part in the order.
  EXPECT_EQ(rows[1].find("1002|RODRIGUEZ PEREZ JUAN CARLOS|01 Calamidad domestica|"), 0u)
      << "one employee's novelties by type and then class";
  // A blank name leaves no item on the line, which is why the class follows the number directly
  // here instead of after an empty column.
  EXPECT_EQ(rows.back(), "9999|01 Calamidad domestica|03.03.2026|04.03.2026|0|2026AG2")
      << "printed with a blank name, last by employee";
  // Each page's footer counts every novelty printed up to its end.
  std::size_t printed = 0;
  // The count runs on across pages and is not a page subtotal, so the sum is carried from page to
  // page and the last footer must read 63.
  for (const auto& p : ps) {
    printed += details({p}).size();
    EXPECT_TRUE(has(p, "Nro de Novedades de Ausencia :|" + std::to_string(printed))) << printed;
  }
  // The report leaves its state title in this global, where it can still be read after the run.
  EXPECT_EQ(glo.STRING99.str(), "AUSENCIAS GENERADAS");
  // A second run counts from the start again.
  const auto again = run(renu::RPTNAXAPE);
  EXPECT_TRUE(has(again.back(), "Nro de Novedades de Ausencia :|63"));
  // No item falls off the page.
  for (const auto& p : ps) {
    EXPECT_GT(p.width, p.height) << "laid across";
    for (const auto& it : p.items) {
      EXPECT_LE(it.x + it.w, p.width) << it.text;
      EXPECT_LE(it.y + it.h, p.height) << it.text;
    }
  }
}

TEST_F(QueryReportsTest, EachMemberPrintsItsOwnColumns) {
  // The three novelties share the denied state and differ in type, so each report below must pick
  // its one row out of three by type alone.
  data::NAX i = novelty("IN1", "1001", "I", "01", d(2, 3), 'N');
  i.N_INCAPC = "CERT-0042";
  i.D_INCAPC = 3;
  i.TIPO_I = "I";
  put(i);
  data::NAX h = novelty("HN1", "1002", "H", "HED", d(3, 3), 'N');
  // The half shows the two decimals: the overtime row must print 45000.50, while the loan's CUOTA
  // of 100000 prints without any.
  h.VALOR = 45000.5;
  h.ANO = "2026";
  h.MES = "03";
  h.PERIODO = "02";
  put(h);
  data::NAX p = novelty("PN1", "1002", "P", "LIB", d(4, 3), 'N');
  p.VALOR = 1200000;
  p.TP_AMORTIZA = "M";
  p.AMORTIZACION = 30;
  p.CUOTA = 100000;
  put(p);
  struct Case {
    const char* tipo;
    void (*procedure)();
    const char* title;
    const char* state_title;
    const char* row;
    const char* footer;
  };
  // The rows show how the layouts differ: sick leave has the class and two dates, overtime and
  // loans have a single date and no class.
  const Case cases[] = {
      {"I", renu::RPTNAXINE, "INFORME DE NOVEDADES DE INCAPACIDADES", "INCAPACIDADES NEGADAS",
       "1001|GARCIA LOPEZ MARIA FERNANDA|01 Enfermedad general|02.03.2026|03.03.2026|3|I|CERT-0042",
       "Nro de Novedades de Incapacidades :|1"},
      {"H", renu::RPTNAXHEXT, "INFORME DE NOVEDADES DE LAS HORAS EXTRAS", "HORAS EXTRAS NEGADAS",
       "1002|RODRIGUEZ PEREZ JUAN CARLOS|03.03.2026|45000.50|2026|03|02", "Nro de Novedades de Horas Extras :|1"},
      {"P", renu::RPTNAXMSP, "INFORME DE NOVEDADES DE PRESTAMOS", "PRESTAMOS NEGADOS",
       "1002|RODRIGUEZ PEREZ JUAN CARLOS|04.03.2026|1200000.00|M|30|100000", "Nro de Novedades de Prestamo :|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo);
    choose("5", c.tipo);
    const auto ps = run(c.procedure);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_TRUE(has(ps[0], c.title));
    EXPECT_TRUE(has(ps[0], c.state_title));
    // Comparing the full list, not searching in it, also proves that neither of the other two
    // novelties was printed.
    EXPECT_EQ(details(ps), Lines{c.row});
    EXPECT_TRUE(has(ps[0], c.footer));
  }
}

TEST_F(QueryReportsTest, TheWindowBuildsTheChoiceAndTheReportKeepsIt) {
  put(novelty("PN1", "1002", "P", "LIB", d(4, 3), 'N'));
  put(novelty("PG1", "1002", "P", "LIB", d(4, 3), 'G'));
  // The window sets the type to "V" when it is shown, so this value must not survive.
  glo.TIPO_NV = "H";  // left by another window
  runtime::start(frame::find_procedure_by_name("RENU:WININFNAX"));
  auto w = user.wait(renu::kReportWindowTitle);
  EXPECT_EQ(w.value("?GLO:TIPO_NV"), "V");
  EXPECT_EQ(w.value("?GLO:F_D"), std::to_string(d(1, 3))) << "the range another window left";
  w.choose("?GLO:TIPO_NV", "Prestamos");
  // This is the button for denied novelties, as state "5" in the callback below confirms.
  w.press("?BUTTON8:2");
  device("MetaFile", [] {
    // Another window sets the globals while the dialog waits.
    EXPECT_EQ(glo.ESTADO_NV.str(), "5");
    EXPECT_EQ(glo.ORDEN.str(), "NAX.EMPLEADO,NAX.tipo,NAX.clase");
    EXPECT_EQ(glo.FILTRADO.str(), queries::authorization_filter("5", "P", d(1, 3), d(31, 3)).filtrado);
    // Both values would select the generated loan PG1. The title and the single row checked
    // further down hold only if the report took its state and filter before the dialog opened.
    glo.ESTADO_NV = "1";
    glo.FILTRADO = "NAX.estado_aprob = '1'";
  });
  close_preview();
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_TRUE(has(ps[0], "PRESTAMOS NEGADOS"));
  EXPECT_EQ(details(ps).size(), 1u);
  EXPECT_NE(details(ps)[0].find("|04.03.2026|"), std::string::npos);
  EXPECT_EQ(details(ps)[0].find("2026PG1"), std::string::npos) << "the denied loan only";
  // Vacations: the chooser, not a report.
  w.choose("?GLO:TIPO_NV", "Vacaciones");
  w.press("?BUTTON5");
  auto chooser = user.wait(renu::kChooserTitle);
  chooser.press("?CANCEL");
  // The chooser was opened from a button of the report window, so it must be gone before that
  // window is asked to close.
  user.wait_closed(chooser);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(QueryReportsTest, VacationNoveltiesThroughTheChooser) {
  data::NAX v = novelty("VP1", "1001", "V", "DISF", d(2, 3), 'P');
  v.ANO = "2026";
  v.MES = "03";
  v.PERIODO = "01";
  v.ANOVAC = 2025;
  v.DIASVAC = 15;
  put(v);
  put(novelty("VP2", "9999", "V", "DISF", d(3, 3), 'P'));
  put(novelty("VG1", "1002", "V", "DISF", d(3, 3), 'G'));
  // The vacation filter goes by F3, which `novelty` sets equal to F1, so an April start puts the
  // real exit outside March too.
  put(novelty("VP3", "1002", "V", "DISF", d(3, 4), 'P'));  // real exit in April
  glo.ESTADO_NV = "4";
  glo.TIPO_NV = "V";
  // Text left behind by another report; none of the printed lines may contain it.
  glo.RPMTO = "texto de otro informe";
  const int th = runtime::start([] { renu::WINCLANAXVAC(); });
  auto c = user.wait(renu::kChooserTitle);
  // One row for each classification the chooser offers.
  EXPECT_EQ(c.rows("?LIST1").size(), 14u);
  // The answer is given ahead of the press, for the message that the button shows when no
  // classification has a priority.
  user.answer(ui::button::OK);
  c.press("?BUTTON3");
  device("MetaFile", [] {
    // With nothing chosen the condition ends after the state, type and date terms, and the order
    // is the plain type and class.
    EXPECT_EQ(glo.ORDEN.str(), "NAX.tipo,NAX.clase");
    EXPECT_EQ(glo.FILTRADO.str(), "NAX.estado_aprob <= '' and upper(NAX.tipo) = 'V' AND NAX.f3 >= '20260301' AND "
                                  "NAX.f3 <= '20260331'");
  });
  close_preview();
  ASSERT_GE(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "No Indico Clasificacion");
  EXPECT_EQ(user.messages()[0].caption, "");
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_TRUE(has(ps[0], "VACACIONES NO AUTORIZADAS"));
  EXPECT_NE(lines(ps[0])[0].find("VACACIONES PROGRAMADAS"), std::string::npos);
  // The first pair of dates is F3 and F4, two weeks apart, and the second is F1 and F2. The class
  // text is cut to 25 characters here, not to 30, and the blank period items of 9999 leave no gap
  // in its line.
  EXPECT_EQ(details(ps), (Lines{"1001|GARCIA LOPEZ MARIA FERNANDA|DISF Vacaciones disfrutad|2026|03|01|2025|02.03.2026|"
                                "16.03.2026|02.03.2026|03.03.2026|15",
                                "9999|DISF Vacaciones disfrutad|0000|03.03.2026|17.03.2026|03.03.2026|04.03.2026|0"}))
      << "a missing employee is printed and counted";
  EXPECT_TRUE(has(ps[0], "Nro de Novedades de Vacaciones :|2"));
  for (const auto& l : lines(ps[0])) EXPECT_EQ(l.find("texto de otro informe"), std::string::npos);
  EXPECT_TRUE(c.is_open()) << "the chooser stays open";
  EXPECT_TRUE(glo.FILTRADO.blank());
  EXPECT_TRUE(glo.ORDEN.blank());
  c.press("?CANCEL");
  user.wait_closed(c);
  finish(th);
}

TEST_F(QueryReportsTest, AClassificationEditedInTheChooserRestrictsAndOrdersTheReport) {
  put(novelty("VA1", "1001", "V", "DISF", d(2, 3), 'A'));
  put(novelty("VA2", "1002", "V", "DISF", d(3, 3), 'A'));
  glo.ESTADO_NV = "3";
  glo.TIPO_NV = "V";
  const int th = runtime::start([] { renu::WINCLANAXVAC(); });
  auto c = user.wait(renu::kChooserTitle);
  int row = 0;
  const auto rows = c.rows("?LIST1");
  // The row is looked up by its classification name, not by a fixed place in the list. Cells count
  // from 0 but `pick` takes rows from 1, hence the added one.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cells.at(4).value == "Empleado") row = static_cast<int>(i) + 1;
  ASSERT_GT(row, 0);
  EXPECT_EQ(rows[static_cast<std::size_t>(row) - 1].cells.at(5).value, "EMP.Empleado");
  c.pick("?LIST1", row);
  c.press("?BUTTON2");
  auto e = user.wait("Asignar Clasificacion");
  // A priority above 0 is what marks an entry as chosen; the equal bounds then narrow the report
  // to employee 1002.
  e.type("?QCL:CNS", "1");
  e.type("?QCL:DESDE", "1002");
  e.type("?QCL:HASTA", "1002");
  e.press("?BUTTON2");
  user.wait_closed(e);
  EXPECT_EQ(c.rows("?LIST1").at(0).cells.at(4).value, "Empleado") << "the chosen entry comes first";
  EXPECT_EQ(c.rows("?LIST1").at(0).cells.at(0).value, "1");
  c.press("?BUTTON3");
  device("MetaFile", [] {
    // The column text "EMP.Empleado" reaches the order in capitals, after the fixed type and class
    // columns.
    EXPECT_EQ(glo.ORDEN.str(), "NAX.tipo,NAX.clase,EMP.EMPLEADO");
    EXPECT_NE(glo.FILTRADO.str().find(" And EMP.EMPLEADO >= '1002' AND EMP.EMPLEADO <= '1002'"), std::string::npos)
        << glo.FILTRADO.str();
  });
  close_preview();
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  ASSERT_EQ(details(ps).size(), 1u);
  EXPECT_EQ(details(ps)[0].rfind("1002|", 0), 0u);
  EXPECT_TRUE(user.messages().empty()) << "a classification was chosen";
  c.press("?CANCEL");
  user.wait_closed(c);
  finish(th);
}

// The "Disco" output is a PDF a reader turns back into the fixture's rows and count.
TEST_F(QueryReportsTest, DiscoIsAPdfWithTheRowsAndTheCount) {
  {
    // The wait also fails when the program cannot be started, so a machine without it skips the
    // test instead of failing it.
    QProcess probe;
    probe.start("pdftotext", {"-v"});
    if (!probe.waitForFinished(10000)) GTEST_SKIP() << "no pdftotext (poppler-utils)";
  }
  put(novelty("AG1", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("AG2", "9999", "A", "01", d(3, 3), 'G'));
  put(novelty("AG3", "1002", "A", "01", d(4, 3), 'G'));
  // State "3" asks for approved novelties, and the generated ones match as well because `novelty`
  // gives both the approval mark "1".
  choose("3", "A");
  const int th = runtime::start(renu::RPTNAXAPE);
  device("Disco");
  finish(th, ui::button::OK);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(base)));
  QProcess p;
  // The layout option keeps the items of one printed line together, so the count stays behind its
  // label; the final "-" sends the text to standard output.
  p.start("pdftotext", {"-layout", QString::fromStdString(base), "-"});
  ASSERT_TRUE(p.waitForFinished(20000));
  const std::string text = p.readAllStandardOutput().toStdString();
  for (const char* s : {"INFORME DE NOVEDADES DE AUSENCIAS", "AUSENCIAS AUTORIZADAS", "GARCIA LOPEZ MARIA FERNANDA",
                        "RODRIGUEZ PEREZ JUAN CARLOS", "2026AG1", "2026AG2", "2026AG3", "01 Calamidad domestica"})
    EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
  const auto footer = text.find("Nro de Novedades de Ausencia :");
  ASSERT_NE(footer, std::string::npos) << text;
  // Skips the blanks between label and number. One character is enough to compare because the
  // expected count is a single digit.
  const auto count = text.find_first_not_of(' ', footer + std::string("Nro de Novedades de Ausencia :").size());
  EXPECT_EQ(text.substr(count, 1), "3");
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(base)});
  // The page size is an extra check, passed over when the tool is absent or reports an error.
  if (info.waitForFinished(20000) && info.exitCode() == 0) {
    const std::string i = info.readAllStandardOutput().toStdString();
    // PDF sizes are in points, 72 to the inch: 11 by 8.5 inches is 792 by 612.
    EXPECT_NE(i.find("792 x 612"), std::string::npos) << "letter laid across\n" << i;
  }
}

TEST_F(QueryReportsTest, RefusedAccessPrintsNothing) {
  // Asserted, because with the right still in place the empty result expected below would not be
  // about access.
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:RptNAXApe"));
  choose("1", "A");
  const int th = runtime::start(renu::RPTNAXAPE);
  // The output-device dialog still appears and has to be answered; the refusal shows in what
  // follows, with no pages and no message.
  device("MetaFile");
  finish(th);
  EXPECT_TRUE(pages().empty());
  EXPECT_TRUE(user.messages().empty());
}

}  // namespace
