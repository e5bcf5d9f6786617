// The consultation window and its browses as the clerk drives them from the tree's leaf: the type
// and state each button hands on, the rows, columns and detail area of the browses, their orders,
// the state taken when a browse opens, and the novelty query of one employee.
#include "queries/consultation/consultation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "suite/security/pux28.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"
#include "queries/consultation/state.h"
#include "queries/register.h"
#include "queries/testing.h"

namespace {

using namespace std::chrono_literals;
using frame::testing::put;
using Numbers = std::vector<std::string>;

using queries::testing::d;
using queries::testing::novelty;


// Only the code, names and area vary; the other structure codes are fixed, so two employees share
// department, location, cost centre and groups unless the caller changes a field, as SetUp does
// with DPTO for 1002.
data::EMP employee(const char* code, const char* surname, const char* names, const char* area) {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = surname;
  e.NOMBRE = names;
  e.AREA = area;
  e.DPTO = "D1";
  e.UBICACION = "BOG";
  e.CCOSTO = "CC1";
  e.GRUPO = "G1";
  e.SUBGRUPO = "S1";
  return e;
}

// Fixture that plays the clerk through a scripted driver. The procedures run on runtime threads
// while the test waits for windows by title, presses their buttons and reads their rows. Two
// employees differ in area and department only, so the detail area can be seen to change between
// them.
class ConsultationTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:WinConNAX", "Renu:SlcNAXApe", "Renu:SlcNAXIne", "Renu:SlcNAXVac", "Renu:SlcNAXNVN",
                          "Renu:SlcNAXMsp", "Renu:SlcNAX"})
      grant_all(n);
    put(employee("1001", "GARCIA LOPEZ", "MARIA FERNANDA", "ADM"));
    data::EMP other = employee("1002", "RODRIGUEZ PEREZ", "JUAN CARLOS", "OPE");
    other.DPTO = "D2";
    put(other);
    for (const auto& [dim, code, text] : std::vector<std::array<const char*, 3>>{
             {"Area", "ADM", "Administración"}, {"Area", "OPE", "Operaciones"}, {"Depto", "D1", "Nómina"},
             {"Depto", "D2", "Planta"}, {"Ubicacion", "BOG", "Bogotá"}, {"Ccosto", "CC1", "Centro uno"},
             {"Grupo", "G1", "Grupo uno"}, {"SubGrupo", "S1", "Subgrupo uno"}}) {
      // One DTR row per dimension: "Area" and "Depto" occur twice in the table, so their second
      // codes, OPE and D2, add only a DTS row. The eight entries thus give six DTR rows. The
      // string_view makes this a comparison of text, not of pointers.
      if (std::string_view(code) != "OPE" && std::string_view(code) != "D2") put(data::DTR{dim, 0, ""});
      put(data::DTS{dim, code, text});
    }
    put(data::CLX{"A", "01", "Calamidad domestica"});
    put(data::CLX{"A", "02", "Cita medica"});
    put(data::CLX{"H", "HED", "Hora extra diurna"});
    put(data::CLX{"P", "LIB", "Libre inversion"});
    // Deliberately not "A", so that a window opening on absences proves it set the type itself.
    glo.TIPO_NV = "V";  // left by another window
    glo.ESTADO_NV.clear();
    glo.TITULO_NV.clear();
    // open_window finds the procedure by name, so registration has to come before any test body.
    queries::register_procedures();
  }
  void TearDown() override {
    // Procedures still running may read the globals, so they must end before the globals are
    // cleared.
    runtime::wait_all_finished(20s);
    glo.TIPO_NV.clear();
    glo.ESTADO_NV.clear();
    glo.TITULO_NV.clear();
    ClerkTest::TearDown();
  }
  ui::ScriptedWindow open_window() {
    const frame::Procedure p = frame::find_procedure_by_name("RENU:WINCONNAX");
    // An ASSERT cannot be used in a function that returns a value, so a missing procedure is
    // reported with EXPECT and the function goes on.
    EXPECT_TRUE(p) << "the leaf's procedure is registered";
    runtime::start(p);
    return user.wait(renu::kQueryWindowTitle);
  }
  // The numbers of the listed novelties (the unseen NAX:NUMERO after the detail values).
  static Numbers numbers(const ui::ScriptedWindow& b) {
    Numbers out;
    for (const auto& r : b.rows("?Browse:1")) {
      // The number is counted from the end because the visible columns differ by type. An absence
      // row has 23 cells, so it is cell 22; a vacation row carries the class after the number, so
      // there it is the last but one. The title is what tells the two apart.
      const std::size_t at = r.cells.size() - (b.title().find("Vacaciones") != std::string::npos ? 2 : 1);
      out.push_back(r.cells.at(at).value);
    }
    return out;
  }
  // Works on its own copy, so the caller's list keeps the order in which the browse showed it.
  static Numbers sorted(Numbers n) {
    std::sort(n.begin(), n.end());
    return n;
  }
  // The button numbers do not follow the states: 5, 7, 6 and 8 stand for "1", "2", "3" and "4".
  // Any other name, in these tests "?BUTTON8:2", gives "5".
  static std::string state_of(const std::string& button) {
    if (button == "?BUTTON5") return "1";
    if (button == "?BUTTON7") return "2";
    if (button == "?BUTTON6") return "3";
    if (button == "?BUTTON8") return "4";
    return "5";
  }
  // Opens the browse of a type and state from the window, returns what it listed, and closes it.
  Numbers consult(ui::ScriptedWindow& w, const char* type, const char* button, std::string* title = nullptr) {
    w.choose("?GLO:TIPO_NV", type);
    w.press(button);
    // The first letter of the list text is also the stored type: "Prestamos" with "?BUTTON8:2"
    // waits for the title of type "P" and state "5". An entry whose text began with another letter
    // than its code would wait for the wrong title.
    auto b = user.wait(queries::query_title(std::string(type, 1), state_of(button)));
    if (title) *title = b.title();
    // Rows are read before the browse closes, and sorted so that expected lists need not follow
    // the browse's order.
    Numbers n = sorted(numbers(b));
    b.press("?Close");
    // The browse holds the query window's thread, so the next press in that window has to wait for
    // it to close.
    user.wait_closed(b);
    return n;
  }
  ui::ScriptedDriver user{20s};
};

TEST_F(ConsultationTest, OpensOnAbsencesAndEachButtonHandsOnItsStateAndTitle) {
  // One novelty that fits and two that miss by one condition each: AN has the right type but is
  // not generated, IG is generated but of another type.
  put(novelty("AG", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("AN", "1001", "A", "01", d(3, 3), 'N'));
  put(novelty("IG", "1001", "I", "01", d(4, 3), 'G'));
  auto w = open_window();
  EXPECT_EQ(w.value("?GLO:TIPO_NV"), "A") << "whatever another window left";
  w.press("?BUTTON5");
  auto b = user.wait("Consulta de Ausencias Generadas");
  // The button sets the state before it calls the browse, so once the browse is seen the global
  // can be compared.
  EXPECT_EQ(glo.ESTADO_NV.str(), "1");
  EXPECT_EQ(numbers(b), Numbers{"AG"});
  EXPECT_TRUE(b.hidden("?Select:2")) << "not called to select";
  b.press("?Close");
  user.wait_closed(b);
  EXPECT_TRUE(w.is_open()) << "the window is back";

  struct Case {
    const char* type;
    const char* button;
    const char* title;
    const char* state;
  };
  // Each type appears once, and the states are the four that the first press did not cover, with
  // "2" twice. All cases run in one window, so each press must also replace what the previous one
  // left in the globals.
  const Case cases[] = {
      {"Prestamos", "?BUTTON8:2", "Consulta de Prestamos Negados", "5"},
      {"Horas Extras", "?BUTTON7", "Consulta de Horas Extras no Generadas", "2"},
      {"Vacaciones", "?BUTTON6", "Consulta de Vacaciones Autorizadas", "3"},
      {"Incapacidades", "?BUTTON8", "Consulta de Incapacidades sin Autorizar", "4"},
      {"Ausencias", "?BUTTON7", "Consulta de Ausencias no Generadas", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string title;
    consult(w, c.type, c.button, &title);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(glo.ESTADO_NV.str(), c.state);
    EXPECT_EQ(glo.TITULO_NV.str(), c.title);
  }
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, EachStateListsTheNoveltiesOfTheTypeItSelects) {
  // The states overlap, so a novelty can be listed under two of them. Among absences P falls under
  // "2" and "4", A under "2" and "3", N under "2" and "5", and G under "1" and "3".
  put(novelty("AP", "1001", "A", "01", d(2, 3), 'P'));
  put(novelty("AA", "1001", "A", "01", d(3, 3), 'A'));
  put(novelty("AN", "1001", "A", "02", d(4, 3), 'N'));
  put(novelty("AG", "1002", "a", "01", d(5, 3), 'G'));  // the type in lower case
  // A generated absence that loses its generation date is in neither "1" nor "2": AX shows up only
  // under "3".
  data::NAX number_no_date = novelty("AX", "1002", "A", "01", d(6, 3), 'G');
  number_no_date.F_CTROL = 0;
  put(number_no_date);
  // An absence marked A without an approval date counts as neither authorized nor awaiting
  // authorization, so AY is listed only under "2".
  data::NAX approved_no_date = novelty("AY", "1002", "A", "01", d(7, 3), 'A');
  approved_no_date.F_APROBACION = 0;
  put(approved_no_date);
  put(novelty("HX", "1001", "H", "HED", d(2, 3), 'G'));
  // The same shape as AX, but overtime goes by the number alone: HY is listed as generated where
  // AX is not.
  data::NAX h = novelty("HY", "1001", "H", "HED", d(3, 3), 'G');
  h.F_CTROL = 0;  // a number without a generation date: generated in the text form
  put(h);
  data::NAX h2 = novelty("HZ", "1001", "H", "HED", d(4, 3), 'A');
  h2.F_CTROL = d(9, 3);  // a generation date without a number: not generated in the text form
  put(h2);
  // The same shape as AY, but vacations do not ask for the approval date, so VY is listed as
  // authorized.
  data::NAX v = novelty("VY", "1001", "V", "DISF", d(5, 3), 'A');
  v.F_APROBACION = 0;
  put(v);
  put(novelty("VP", "1001", "V", "DISF", d(6, 3), 'P'));
  put(novelty("IG", "1001", "I", "01", d(4, 3), 'G'));
  put(novelty("PN", "1002", "P", "LIB", d(4, 3), 'N'));
  auto w = open_window();
  struct Case {
    const char* type;
    const char* button;
    Numbers listed;
  };
  // The expected numbers stand in alphabetical order because consult sorts what it read. The last
  // case has no rows, since the only loan is denied; its browse must still open and close.
  const Case cases[] = {
      {"Ausencias", "?BUTTON5", {"AG"}},
      {"Ausencias", "?BUTTON7", {"AA", "AN", "AP", "AY"}},
      {"Ausencias", "?BUTTON6", {"AA", "AG", "AX"}},
      {"Ausencias", "?BUTTON8", {"AP"}},
      {"Ausencias", "?BUTTON8:2", {"AN"}},
      {"Horas Extras", "?BUTTON5", {"HX", "HY"}},
      {"Horas Extras", "?BUTTON7", {"HZ"}},
      {"Vacaciones", "?BUTTON6", {"VY"}},
      {"Vacaciones", "?BUTTON8", {"VP"}},
      {"Incapacidades", "?BUTTON5", {"IG"}},
      {"Prestamos", "?BUTTON8:2", {"PN"}},
      {"Prestamos", "?BUTTON5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.button);
    EXPECT_EQ(consult(w, c.type, c.button), c.listed);
  }
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, ColumnsDetailAreaAndOrders) {
  // The dates run against the other keys on purpose: A4 has the earliest date but the highest
  // employee code, and A2 is earlier than A3 but has a higher class. Each order below therefore
  // gives a different list from plain date order.
  put(novelty("A1", "1002", "A", "02", d(2, 3), 'P'));
  put(novelty("A2", "1001", "A", "02", d(3, 3), 'P'));
  put(novelty("A3", "1001", "A", "01", d(9, 3), 'P'));
  put(novelty("A4", "9999", "A", "01", d(1, 3), 'P'));   // no such employee
  put(novelty("A5", "1001", "A", "77", d(10, 3), 'P'));  // no such class
  auto w = open_window();
  w.press("?BUTTON8");
  auto b = user.wait("Consulta de Ausencias sin Autorizar");
  // Within 1001 the class decides: 01 (A3), 02 (A2), 77 (A5), although A2 has the earlier date.
  // Then come 1002 and 9999. A4 and A5 are listed even though their employee or class is not in
  // the catalogues.
  EXPECT_EQ(numbers(b), (Numbers{"A3", "A2", "A5", "A1", "A4"})) << "by employee, type, class and first date";
  // Ten visible columns, twelve detail values (six codes, each with its description) and the
  // number.
  EXPECT_EQ(b.row_texts("?Browse:1", 1).size(), 10u + 12u + 1u);
  const std::vector<std::string> first = b.row_texts("?Browse:1", 1);
  // Row 1 is A3, of 9 March; the second date is the next day because novelty() was given only the
  // first.
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 10),
            (std::vector<std::string>{"1001", "GARCIA LOPEZ MARIA FERNANDA", "01", "Calamidad domestica", "09.03.2026",
                                      "10.03.2026", "0.00", "A", "", ""}));
  // Rows count from 1 and cells from 0: row 3 is A5, whose class 77 has no entry, and cell 3 is
  // the class description.
  EXPECT_EQ(core::clip(b.row_texts("?Browse:1", 3)[3]), "") << "a missing class shows a blank description";
  // The detail area follows the highlighted row.
  struct Detail {
    int row;
    std::vector<std::string> values;
  };
  // Row numbers follow the employee order checked above: 4 is A1 of employee 1002, 1 is A3 of 1001
  // and 5 is A4 of the unknown 9999. The unknown one comes last, so the values of the row before
  // it must be blanked and not left standing.
  const Detail details[] = {
      {4, {"OPE", "Operaciones", "D2", "Planta", "BOG", "Bogotá", "CC1", "Centro uno", "G1", "Grupo uno", "S1",
           "Subgrupo uno"}},
      {1, {"ADM", "Administración", "D1", "Nómina", "BOG", "Bogotá", "CC1", "Centro uno", "G1", "Grupo uno", "S1",
           "Subgrupo uno"}},
      {5, {"", "", "", "", "", "", "", "", "", "", "", ""}},
  };
  for (const Detail& x : details) {
    SCOPED_TRACE(x.row);
    b.pick("?Browse:1", x.row);
    // Read in pairs, code then description, to match the order of the expected values.
    const std::vector<std::string> shown = {
        b.value("?EMP:AREA"),      b.value("?LOC:AREDESCRIPCION"), b.value("?EMP:DPTO"),
        b.value("?LOC:DPTDESCRIPCION"), b.value("?EMP:UBICACION"), b.value("?LOC:DESCRIP"),
        b.value("?EMP:CCOSTO"),    b.value("?LOC:CCODESCRIPCION"), b.value("?EMP:GRUPO"),
        b.value("?LOC:GRUPO"),     b.value("?EMP:SUBGRUPO"),       b.value("?LOC:SUBGRUPO")};
    std::vector<std::string> clipped;
    for (const std::string& s : shown) clipped.push_back(std::string(core::clip(s)));
    EXPECT_EQ(clipped, x.values);
  }
  EXPECT_EQ(core::clip(b.row_texts("?Browse:1", 5)[1]), "") << "a missing employee shows a blank name";
  b.choose("?CurrentTab", "Por Tipo");
  // This order leaves the class out, so within 1001 the dates decide: 3 March (A2), 9 March (A3),
  // 10 March (A5). A2 and A3 change places against the first tab.
  EXPECT_EQ(numbers(b), (Numbers{"A2", "A3", "A5", "A1", "A4"})) << "by type, employee and first date";
  b.choose("?CurrentTab", "Por Empleado");
  EXPECT_EQ(numbers(b), (Numbers{"A3", "A2", "A5", "A1", "A4"}));
  b.press("?Close");
  user.wait_closed(b);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, AnOpenBrowseKeepsTheStateItOpenedWith) {
  put(novelty("AG", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("AN", "1001", "A", "01", d(3, 3), 'N'));
  auto w = open_window();
  w.press("?BUTTON5");
  auto b = user.wait("Consulta de Ausencias Generadas");
  // State "5" would select AN instead of AG. Changing the tab afterwards makes the browse list its
  // rows again, so a browse that looked at the global a second time would show AN.
  glo.ESTADO_NV = "5";  // another window's button
  b.choose("?CurrentTab", "Por Tipo");
  EXPECT_EQ(numbers(b), Numbers{"AG"});
  b.press("?Close");
  user.wait_closed(b);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, OtherTypesShowTheirOwnColumns) {
  data::NAX v = novelty("V1", "1001", "V", "DISF", d(2, 3), 'P');
  v.ANOVAC = 2025;
  v.CNS = 1;
  // F3 and F4 differ from the first two dates, apart from 3 March, which is both the default
  // second date and F3; the four appear in the row in the order F1, F2, F3, F4.
  v.F3 = d(3, 3);
  v.F4 = d(20, 3);
  v.DIASVAC = 15;
  v.DIASPROG = 15;
  v.TIPO_VAC = "DISFRUT";
  put(v);
  data::NAX i = novelty("I1", "1001", "I", "01", d(2, 3), 'P');
  i.N_INCAPC = "CERT-77";
  i.D_INCAPC = 3;
  put(i);
  auto w = open_window();
  w.choose("?GLO:TIPO_NV", "Vacaciones");
  w.press("?BUTTON8");
  auto b = user.wait("Consulta de Vacaciones sin Autorizar");
  const std::vector<std::string> row = b.row_texts("?Browse:1", 1);
  EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 10),
            (std::vector<std::string>{"1001", "GARCIA LOPEZ MARIA FERNANDA", "2025", "1", "02.03.2026", "03.03.2026",
                                      "03.03.2026", "20.03.2026", "", ""}));
  // This trailing cell is the reason numbers() steps back two places for vacations.
  EXPECT_EQ(row.back(), "DISF") << "the class is carried, not shown";
  b.press("?Close");
  user.wait_closed(b);
  w.choose("?GLO:TIPO_NV", "Incapacidades");
  w.press("?BUTTON8");
  b = user.wait("Consulta de Incapacidades sin Autorizar");
  const std::vector<std::string> inc = b.row_texts("?Browse:1", 1);
  // For sick leave, cells 8 and 9 hold D_INCAPC and N_INCAPC; in the vacation row above the same
  // positions were blank.
  EXPECT_EQ(inc[8], "3");
  EXPECT_EQ(inc[9], "CERT-77");
  b.press("?Close");
  user.wait_closed(b);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, ARefusedSelfServiceFilterShowsTheStopDialogAndNoRows) {
  put(novelty("AG", "1001", "A", "01", d(2, 3), 'G'));
  // The rule names a column that NAX does not have, so the database refuses the browse's query
  // when it reads the rows.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.NO_EXISTE = '1'"));
  // Given before the browse opens, because the dialog appears while the rows are being read. With
  // this answer the browse stays open and empty, and can be closed as usual.
  user.answer_stop(false);
  auto w = open_window();
  w.press("?BUTTON5");
  auto b = user.wait("Consulta de Ausencias Generadas");
  EXPECT_EQ(numbers(b), Numbers{});
  std::vector<std::string> stops;
  for (const auto& dlg : user.dialogs())
    if (dlg.kind == ui::DialogKind::Stop) stops.push_back(dlg.text);
  // One dialog for the opening, not one for each attempt to read. The ASSERT also guards stops[0]
  // below, whose text must quote the refused condition.
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("NAX.NO_EXISTE = '1'"), std::string::npos) << stops[0];
  b.press("?Close");
  user.wait_closed(b);
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, TheRowRuleOfTheSelfServiceRestriction) {
  put(novelty("A1", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("A2", "1002", "A", "01", d(3, 3), 'G'));
  put(novelty("H2", "1002", "H", "HED", d(3, 3), 'G'));
  put(novelty("H1", "1001", "H", "HED", d(3, 3), 'G'));
  // The rule is added to the conditions of type and state. Without it both employees' generated
  // novelties would be listed. It is tried on absences and on overtime because the two decide
  // "generated" differently.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = '1002'"));
  auto w = open_window();
  EXPECT_EQ(consult(w, "Ausencias", "?BUTTON5"), Numbers{"A2"});
  EXPECT_EQ(consult(w, "Horas Extras", "?BUTTON5"), Numbers{"H2"});
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(ConsultationTest, RefusedAccessOpensNoWindow) {
  // Takes back the access that SetUp granted, before the procedure starts.
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:WinConNAX"));
  const int th = runtime::start(frame::find_procedure_by_name("RENU:WINCONNAX"));
  // The thread's end is awaited first; otherwise a closed window could merely mean one that had
  // not opened yet. The procedure has to return by itself, with no window or message for the clerk
  // to answer.
  EXPECT_TRUE(runtime::wait_finished(th, 10s));
  EXPECT_FALSE(user.is_open(renu::kQueryWindowTitle));
  EXPECT_TRUE(user.messages().empty());
}

// ---- RENU:SLCNAX --------------------------------------------------------------------------------

TEST_F(ConsultationTest, TheNoveltiesOfOneEmployee) {
  // Employee 1001 has three types in two different states, so a list limited by type or state
  // would lose at least one of them; X1 would appear only if the employee were ignored.
  put(novelty("A1", "1001", "A", "01", d(2, 3), 'G'));
  put(novelty("P1", "1001", "P", "LIB", d(3, 3), 'P'));
  put(novelty("V1", "1001", "V", "DISF", d(4, 3), 'P'));
  put(novelty("X1", "1002", "A", "01", d(2, 3), 'G'));
  struct Case {
    int request;
    bool select_shown;
    int response;
  };
  // The browse is run once as a selection and once as a plain call; the request decides whether
  // ?Select:2 is shown, and the way of leaving decides the response.
  for (const Case& c : {Case{runtime::kSelectRecord, true, runtime::kRequestCompleted},
                        Case{0, false, runtime::kRequestCancelled}}) {
    SCOPED_TRACE(c.request);
    // Shared with the procedure's thread, which writes them after the browse returns. Shared
    // ownership keeps them valid even if the test leaves the loop early.
    auto response = std::make_shared<int>(-1);
    auto chosen = std::make_shared<std::string>();
    runtime::start([c, response, chosen] {
      // Record buffers belong to a thread, so the employee is loaded inside the procedure's own
      // thread; a fetch made by the test's thread would not reach the browse. The key field is set
      // before the fetch looks it up.
      auto& emp = db::access<data::EMP>();
      emp.clear();
      emp.buffer().EMPLEADO = "1001";
      ASSERT_EQ(emp.fetch("EMPLLAVE"), 0);
      // A type left in the global must not narrow this list, which is expected to show the loan
      // and the vacation too.
      glo.TIPO_NV = "A";
      runtime::GlobalRequest() = c.request;
      renu::SLCNAX();
      *response = runtime::GlobalResponse();
      *chosen = db::buf<data::NAX>().NUMERO.str();
    });
    auto b = user.wait(renu::kEmployeeNoveltiesTitle);
    EXPECT_EQ(b.value("?EMP:EMPLEADO"), "1001");
    EXPECT_EQ(b.value("?EMP:APELLIDO"), "GARCIA LOPEZ");
    EXPECT_EQ(b.value("?EMP:NOMBRE"), "MARIA FERNANDA");
    Numbers listed;
    std::vector<std::string> names;
    for (const auto& r : b.rows("?Browse:1")) {
      // Here the number is the last cell for every type, vacations included, so numbers() and its
      // special case are not used.
      listed.push_back(r.cells.back().value);
      names.push_back(r.cells.at(1).text);
    }
    // Compares a sorted copy; listed itself stays in display order because the position of P1 is
    // looked up in it below.
    EXPECT_EQ(sorted(listed), (Numbers{"A1", "P1", "V1"})) << "only the employee's own novelties, of every type";
    EXPECT_EQ(b.hidden("?Select:2"), !c.select_shown);
    if (c.select_shown) {
      const auto it = std::find(listed.begin(), listed.end(), "P1");
      // The position counts from 0 and rows from 1: if P1 is second in the list, the difference is
      // 1 and row 2 is picked.
      b.pick("?Browse:1", static_cast<int>(it - listed.begin()) + 1);
      // The cell is blank although the catalogue has an entry for loan class LIB, so this is not
      // the blank of a missing class.
      EXPECT_EQ(core::clip(names[static_cast<std::size_t>(it - listed.begin())]), "") << "no name for a loan";
      b.press("?Select:2");
    } else {
      b.press("?Close");
    }
    user.wait_closed(b);
    // The response and the chosen number are written after SLCNAX returns, later than the window's
    // closing, so the thread must have ended before they are read.
    runtime::wait_all_finished(10s);
    EXPECT_EQ(*response, c.response);
    // The NAX buffer has a promised content only after a selection, so it is not compared when the
    // browse was just closed.
    if (c.select_shown) {
      EXPECT_EQ(*chosen, "P1");
    }
  }
}

}  // namespace
