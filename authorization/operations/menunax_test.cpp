// The operations menu, the consultation of generated novelties and the reversal window as the
// clerk drives them from the tree's leaf: the buttons that the probe enables, the batch entry of
// overtime, the rows the consultation lists and how, and the reversal started on its own thread.
#include "authorization/operations/menunax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authorization/operations/extranax.h"
#include "authorization/reports/chooser.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "suite/payroll/nom.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;

// The driver finds the reversal window by this caption, so the text has to equal the window's own,
// accents included.
const char* const kReversalTitle = "Extracción de Novedades por Fecha";
// The order fixes the digits of actions(): consultation, classified report, reversal. "110"
// therefore reads as the reversal alone being off.
const std::vector<std::string> kActions = {"?BUTTON5", "?BUTTON7", "?BUTTON6"};

// Inserts through the table's buffer, so whatever row the buffer held is replaced. The ASSERT
// leaves only this helper: a failed insert fails the test but does not stop the test's body.
template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// The arguments after the type decide the case: a day of 0 in `on` is a novelty never generated,
// and a blank `control` with a day is one generated without a number. The default employee and
// class match rows that SetUp inserts, so names and descriptions resolve unless a test passes
// others.
data::NAX generated(const char* number, const char* type, std::int32_t on, const char* control = "202600000001",
                    const char* employee = "1001", const char* clase = "01") {
  data::NAX n;
  n.NUMERO = number;
  n.EMPLEADO = employee;
  n.TIPO = type;
  n.CLASE = clase;
  n.F1 = date_mdy(3, 2, 2026);
  n.F2 = date_mdy(3, 4, 2026);
  n.VALOR = 1250.5;
  n.ESTADO_APROB = "1";
  n.F_APROBACION = date_mdy(3, 1, 2026);
  n.NROCTROL = control;
  n.F_CTROL = on;
  return n;
}

// Each test starts from the same employee, classes, batches and rights, drives the windows through
// `user`, and leaves the globals blank. The windows run on threads of their own while the test's
// thread inserts rows and looks at the results.
class OperationsMenuTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function; without this test the
    // rows below would be inserted into a fixture that is not ready.
    if (HasFatalFailure()) return;
    // RefusedAccessOpensNoMenu takes the menu's grant back to see the opposite case.
    for (const char* n : {"Renu:MenuNAX", "Renu:SlcNAXFec", "Renu:ExtraNAX", "Renu:WinClaNAX"}) grant_all(n);
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    put(e);
    // Class "01" exists under two types with different texts, so a join on the class alone could
    // show the wrong one; the consultation test expects a different text for A-FIRST and I-IN.
    put(data::CLX{"A", "01", "Calamidad domestica"});
    put(data::CLX{"I", "01", "Enfermedad general"});
    put(data::ENV{"01", "Primer envio"});
    put(data::ENV{"02", "Segundo envio"});
    glo.FORMATFECHA = "@D12";
    // Deliberately not "A": the menu is expected to open with "A", which shows only if the global
    // held something else before.
    glo.TIPO_NV = "H";
    glo.F_D = 0;
    glo.F_H = 0;
    glo.ENVIO_ = "01";
    // Has to come before open_menu(), which looks the menu up by name among the registered
    // procedures.
    operations::register_procedures();
  }
  void TearDown() override {
    // The windows' threads read and write these globals, so they must have ended before the
    // globals are cleared and the base fixture is taken down.
    runtime::wait_all_finished(20s);
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    glo.ENVIO_.clear();
    ClerkTest::TearDown();
  }
  // The menu as the tree's leaf starts it.
  ui::ScriptedWindow open_menu() {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    const frame::Procedure menu = frame::find_procedure_by_name("RENU:MENUNAX");
    EXPECT_TRUE(menu) << "the leaf's procedure is registered";
    runtime::start(menu);
    return user.wait(renu::kOperationsMenuTitle);
  }
  // Three separate entries, so the menu passes through mixed states, such as the new type with the
  // old dates. Only the state after the last entry is meant to be checked.
  static void choose(ui::ScriptedWindow& m, const char* type, const char* from, const char* to) {
    m.choose("?GLO:TIPO_NV", type);
    m.type("?GLO:F_D", from);
    m.type("?GLO:F_H", to);
  }
  // One digit for each button in the order of kActions, "1" when enabled, so that a failed
  // comparison shows at once which button differs.
  static std::string actions(const ui::ScriptedWindow& m) {
    std::string s;
    for (const std::string& b : kActions) s += m.enabled(b) ? "1" : "0";
    return s;
  }
  ui::ScriptedDriver user{20s};
};

// ---- The menu -------------------------------------------------------------------------------

TEST_F(OperationsMenuTest, ActionsAreEnabledOnlyWhileANoveltyOfTheTypeWasGeneratedInTheRange) {
  put(generated("A1", "A", date_mdy(3, 18, 2026)));
  put(generated("I1", "I", date_mdy(3, 10, 2026), ""));  // a generation date without a number
  put(generated("V1", "V", 0));                          // never generated
  put(generated("H1", "H", date_mdy(3, 25, 2026)));
  struct Case {
    const char* what;
    const char* type;
    const char* from;
    const char* to;
    bool enabled;
  };
  const Case cases[] = {
      {"one day holding the novelty", "Ausencias", "18.03.2026", "18.03.2026", true},
      {"the novelty on the first day", "Ausencias", "18.03.2026", "31.03.2026", true},
      {"the novelty on the last day", "Ausencias", "01.03.2026", "18.03.2026", true},
      {"the range after it", "Ausencias", "19.03.2026", "31.03.2026", false},
      {"the range before it", "Ausencias", "01.03.2026", "17.03.2026", false},
      {"first date after the last", "Ausencias", "18.03.2026", "17.03.2026", false},
      {"no first date", "Ausencias", "", "31.03.2026", false},
      {"no last date", "Ausencias", "01.03.2026", "", false},
      {"another type in the range", "Prestamos", "01.03.2026", "31.03.2026", false},
      {"a generation date without a control number counts", "Incapacidades", "10.03.2026", "10.03.2026", true},
      {"a novelty never generated does not count", "Vacaciones", "01.01.1900", "31.12.2099", false},
      {"overtime", "Horas Extras", "25.03.2026", "25.03.2026", true},
      {"all types", "Todas", "11.03.2026", "17.03.2026", false},
      {"all types holding one", "Todas", "11.03.2026", "18.03.2026", true},
  };
  // One menu serves all the cases, so the buttons have to go off again as well as on.
  auto m = open_menu();
  EXPECT_EQ(actions(m), "000") << "no dates yet";
  for (const Case& c : cases) {
    choose(m, c.type, c.from, c.to);
    EXPECT_EQ(actions(m), c.enabled ? "111" : "000") << c.what;
  }
  EXPECT_TRUE(user.messages().empty()) << "missing parameters are not told";
  // The probe is asked again at the next event: a novelty generated meanwhile enables them.
  choose(m, "Prestamos", "01.03.2026", "31.03.2026");
  // Inserting a row is no event of the menu, so the buttons change only once the focus moves on
  // the next line.
  put(generated("P1", "P", date_mdy(3, 20, 2026)));
  m.focus("?GLO:F_H");
  EXPECT_EQ(actions(m), "111");
  m.press("?CLOSE");
  user.wait_closed(m);
}

// Calls the probe without a window, to tell NotFound from Refused, which the buttons show alike.
TEST_F(OperationsMenuTest, ProbeAsksForTheTypeInAnyLetterCaseAndNothingWhenAParameterIsMissing) {
  put(generated("A1", "A", date_mdy(3, 18, 2026)));
  put(generated("a1", "a", date_mdy(3, 20, 2026)));
  struct Case {
    operations::Choice choice;
    operations::Probe want;
  };
  // Only the "a" novelty lies on the 20th and only the "A" one on the 18th, so a single-day range
  // tells which of the two was matched.
  const std::int32_t d18 = date_mdy(3, 18, 2026), d20 = date_mdy(3, 20, 2026);
  const Case cases[] = {
      {{"A", d18, d18}, operations::Probe::Found},
      {{"A", d20, d20}, operations::Probe::Found},  // the "a" of the 20th, as the consultation shows it
      {{"a", d18, d18}, operations::Probe::Found},
      {{"I", d18, d20}, operations::Probe::NotFound},
      {{"a", d20, d20}, operations::Probe::Found},
      {{"t", d20, d20}, operations::Probe::Found},
      {{"", d18, d20}, operations::Probe::NotFound},
      {{"A", 0, d20}, operations::Probe::NotFound},
      {{"A", d18, -5}, operations::Probe::NotFound},
  };
  // A failure names the type and the two day numbers, as the cases carry no text of their own.
  for (const Case& c : cases)
    EXPECT_EQ(operations::probe(c.choice), c.want) << c.choice.type << " " << c.choice.from.days << ".." << c.choice.to.days;
}

// The table is renamed under the open menu, so the probe's statement fails as a real refusal
// would; renaming it back shows that the menu recovers without being reopened.
TEST_F(OperationsMenuTest, ARefusedProbeIsToldOnceAndKeepsTheActionsOff) {
  put(generated("A1", "A", date_mdy(3, 18, 2026)));
  auto m = open_menu();
  choose(m, "Ausencias", "18.03.2026", "18.03.2026");
  ASSERT_EQ(actions(m), "111");
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE NAX RENAME TO NAX_APARTE"));
  // The answer is set before the event that raises the dialog, since the entry on the next line
  // does not end until the dialog is answered.
  user.answer_stop(false);
  // The range 17 to 18 still holds the novelty of the 18th, so buttons that go off can only be due
  // to the refusal.
  m.type("?GLO:F_D", "17.03.2026");
  ASSERT_EQ(user.dialogs().size(), 1u);
  EXPECT_EQ(user.dialogs()[0].kind, ui::DialogKind::Stop);
  EXPECT_NE(user.dialogs()[0].text.find(" NAX "), std::string::npos) << user.dialogs()[0].text;
  EXPECT_EQ(actions(m), "000");
  // Two more events with the probe still refused; the count of dialogs must stay at one.
  m.type("?GLO:F_D", "16.03.2026");
  m.focus("?GLO:F_H");
  EXPECT_EQ(user.dialogs().size(), 1u) << "told once, not at every event";
  EXPECT_EQ(actions(m), "000");
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE NAX_APARTE RENAME TO NAX"));
  // The range is now 16 to 18, with the novelty in it again within reach: one event is enough to
  // enable the buttons.
  m.focus("?GLO:F_D");
  EXPECT_EQ(actions(m), "111");
  m.press("?CLOSE");
  user.wait_closed(m);
}

TEST_F(OperationsMenuTest, OpensWithAbsencesAndTheBatchIsAskedForOvertimeAndAllTypes) {
  // Only the first date is set before opening, to see that the menu resets the type but leaves the
  // dates alone.
  glo.F_D = date_mdy(3, 1, 2026);
  auto m = open_menu();
  EXPECT_EQ(m.value("?GLO:TIPO_NV"), "A") << "whatever was chosen before";
  EXPECT_EQ(glo.TIPO_NV.str(), "A");
  EXPECT_EQ(m.text("?GLO:F_D"), "01.03.2026") << "the dates keep what the globals hold";
  EXPECT_EQ(m.value("?GLO:ENVIO_"), "01");
  struct Case {
    const char* type;
    bool batch;
  };
  // Types with and without a batch take turns, so the controls are both shown and hidden again.
  // The list ends with overtime because the steps after it type into the batch entry, which has to
  // be visible.
  for (const Case& c : {Case{"Horas Extras", true}, Case{"Ausencias", false}, Case{"Todas", true},
                        Case{"Incapacidades", false}, Case{"Vacaciones", false}, Case{"Prestamos", false},
                        Case{"Horas Extras", true}}) {
    m.choose("?GLO:TIPO_NV", c.type);
    for (const char* control : {"?GLO:ENVIO_:Prompt", "?GLO:ENVIO_", "?CALLLOOKUP"})
      EXPECT_EQ(m.hidden(control), !c.batch) << c.type << " " << control;
    // The entry is required only while it is shown; a hidden required entry would ask the clerk
    // for something that cannot be typed.
    EXPECT_EQ(m.required("?GLO:ENVIO_"), c.batch) << c.type;
    EXPECT_EQ(glo.ENVIO_.str(), "01") << "a hidden batch keeps its value";
  }
  // A batch that exists is taken as typed.
  m.type("?GLO:ENVIO_", "02");
  // "02" is one of the two batches inserted by SetUp, so no lookup is needed.
  EXPECT_FALSE(user.is_open(nom::kBatchesTitle));
  EXPECT_EQ(glo.ENVIO_.str(), "02");
  // A blank batch while it is asked for opens the batches; the row chosen replaces it.
  m.type("?GLO:ENVIO_", "");
  auto b = user.wait(nom::kBatchesTitle);
  b.choose("?Browse:1", "01");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(m.value("?GLO:ENVIO_"), "01");
  EXPECT_EQ(glo.ENVIO_.str(), "01");
  // An unknown batch opens them too; nothing chosen puts the cursor back on the entry.
  m.type("?GLO:ENVIO_", "77");
  b = user.wait(nom::kBatchesTitle);
  // Closed without choosing, unlike the blank batch before, where the chosen row filled the entry.
  b.close();
  user.wait_closed(b);
  EXPECT_EQ(m.snapshot()->focus, "?GLO:ENVIO_");
  // The lookup button offers them at any time.
  m.press("?CALLLOOKUP");
  b = user.wait(nom::kBatchesTitle);
  b.choose("?Browse:1", "02");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(m.value("?GLO:ENVIO_"), "02");
  EXPECT_EQ(glo.ENVIO_.str(), "02");
  m.press("?CLOSE");
  user.wait_closed(m);
}

// Two sources decide the state of a control: the user's rights and the menu's own rules. The
// rights must win even when the rule would show or enable the control.
TEST_F(OperationsMenuTest, TheRightsOfItsControlsStayAboveItsRules) {
  put(generated("H1", "H", date_mdy(3, 25, 2026)));
  // The first flag hides the control and the second disables it, as the expectations below show;
  // one right is set against the batch rule and the other against the probe.
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:MenuNAX", "?CallLookup", "CAP", {true, false, false}));
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:MenuNAX", "?Button6", "CAP", {false, true, false}));
  auto m = open_menu();
  // Chosen so that both rules say yes: overtime asks for the batch, and H1 lies on that day, so
  // without the rights all would be shown and enabled.
  choose(m, "Horas Extras", "25.03.2026", "25.03.2026");
  EXPECT_FALSE(m.hidden("?GLO:ENVIO_"));
  EXPECT_TRUE(m.hidden("?CALLLOOKUP")) << "the batch rule never shows what the rights hid";
  EXPECT_EQ(actions(m), "110") << "the probe never enables what the rights disabled";
  m.press("?CLOSE");
  user.wait_closed(m);
}

// ---- The consultation -----------------------------------------------------------------------

TEST_F(OperationsMenuTest, TypeDescriptions) {
  // The last five have no description and must give blank text rather than an error; E is also
  // listed by the consultation under all types.
  const std::pair<const char*, const char*> cases[] = {
      {"A", "Ausencias"}, {"I", "Incapacidades"}, {"V", "Vacaciones"}, {"H", "Horas Extras"}, {"P", "Prestamos"},
      {"E", ""},          {"U", ""},              {"C", ""},           {"S", ""},             {"", ""}};
  for (const auto& [letter, text] : cases) EXPECT_EQ(operations::type_description(letter), text) << letter;
}

// The numbers of the novelties tell their case: three fall outside the range or have no date, two
// lack a joined row, and two are of other types.
TEST_F(OperationsMenuTest, ConsultationListsTheNoveltiesGeneratedInTheRangeWithTheirNamesAndClasses) {
  // Rows are placed on both bounds and one day outside each, the 17th of March and the 1st of
  // April, so a bound that is off by one changes the list.
  const std::int32_t first = date_mdy(3, 18, 2026), last = date_mdy(3, 31, 2026);
  put(generated("A-FIRST", "A", first));
  put(generated("A-LAST", "A", last, ""));  // listed without a control number
  put(generated("A-BEFORE", "A", first - 1));
  put(generated("A-AFTER", "A", last + 1));
  put(generated("A-NEVER", "A", 0, ""));
  put(generated("A-LOWER", "a", first + 1));
  // No employee "9999" and no class "99" exist: both rows must still be listed, which an inner
  // join would drop.
  put(generated("A-NOEMP", "A", first + 2, "202600000007", "9999"));
  put(generated("A-NOCLASS", "A", first + 3, "202600000008", "1001", "99"));
  put(generated("I-IN", "I", first + 4));
  put(generated("E-IN", "E", first + 5, "DOC-1"));
  auto m = open_menu();
  choose(m, "Ausencias", "18.03.2026", "31.03.2026");
  ASSERT_EQ(actions(m), "111");

  // Column 10 is the unseen NUMERO, which follows the ten visible columns 0 to 9. The numbers are
  // sorted because most rows share one employee and their order in the list is not what is tested.
  auto listed = [](const ui::ScriptedWindow& c) {
    std::vector<std::string> numbers = frame::testing::column_values(c, "?Browse:1", 10);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  };
  // Finds the row by its unseen number and returns the ten visible texts as formatted, so the
  // pictures of dates and amounts are tested too.
  auto row_of = [](const ui::ScriptedWindow& c, const std::string& number) {
    for (const auto& r : c.rows("?Browse:1"))
      if (r.cells.at(10).value == number) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < 10; ++i) texts.push_back(r.cells.at(i).text);
        return texts;
      }
    // ADD_FAILURE records the failure without returning, which a lambda with a result needs.
    ADD_FAILURE() << number << " is not listed";
    return std::vector<std::string>{};
  };

  m.press("?BUTTON5");
  auto c = user.wait(renu::kConsultationTitle);
  EXPECT_EQ(listed(c), (std::vector<std::string>{"A-FIRST", "A-LAST", "A-LOWER", "A-NOCLASS", "A-NOEMP"}));
  EXPECT_TRUE(c.hidden("?Select:2")) << "not called to select";
  EXPECT_EQ(row_of(c, "A-FIRST"),
            (std::vector<std::string>{"1001", "GARCIA LOPEZ MARIA FERNANDA", "A", "Ausencias", "01 Calamidad domestica",
                                      "02.03.2026", "04.03.2026", "1250.50", "202600000001", "18.03.2026"}));
  EXPECT_EQ(row_of(c, "A-LAST")[8], "");
  EXPECT_EQ(row_of(c, "A-LAST")[9], "31.03.2026");
  EXPECT_EQ(row_of(c, "A-LOWER")[3], "") << "the type is chosen in any case, described only in capitals";
  EXPECT_EQ(core::clip(row_of(c, "A-NOEMP")[1]), "") << "a missing employee shows a blank name";
  EXPECT_EQ(core::clip(row_of(c, "A-NOCLASS")[4]), "") << "a missing class shows a blank class";
  // The tab's entry shows the employee of the highlighted row.
  EXPECT_EQ(c.value("?NAX:EMPLEADO"), frame::testing::highlighted_value(c));
  // Rows count from 1. Each one is highlighted in turn, so the entry has to follow the highlight
  // and not just show the first row.
  for (int row = 1; row <= static_cast<int>(c.rows("?Browse:1").size()); ++row) {
    c.pick("?Browse:1", row);
    EXPECT_EQ(c.value("?NAX:EMPLEADO"), frame::testing::highlighted_value(c)) << row;
  }
  c.press("?Close");
  user.wait_closed(c);

  // The consultation takes range and type when it opens, so a new type needs a new window. "Todas"
  // adds I-IN and E-IN to the five rows of before; the dates stay as they were.
  m.choose("?GLO:TIPO_NV", "Todas");
  m.press("?BUTTON5");
  c = user.wait(renu::kConsultationTitle);
  EXPECT_EQ(listed(c), (std::vector<std::string>{"A-FIRST", "A-LAST", "A-LOWER", "A-NOCLASS", "A-NOEMP", "E-IN",
                                                 "I-IN"}));
  EXPECT_EQ(row_of(c, "I-IN")[3], "Incapacidades");
  EXPECT_EQ(row_of(c, "I-IN")[4], "01 Enfermedad general");
  EXPECT_EQ(row_of(c, "E-IN")[3], "") << "a type without a description";
  c.press("?Close");
  user.wait_closed(c);

  // The classified report's chooser runs on the menu's thread and comes back to it.
  m.press("?BUTTON7");
  auto chooser = user.wait(renu::kChooserTitle);
  chooser.press("?CANCEL");
  user.wait_closed(chooser);
  // The chooser was cancelled, and the menu beneath must still be there to take the next event.
  EXPECT_TRUE(m.is_open());
  m.press("?CLOSE");
  user.wait_closed(m);
}

// ---- The reversal window --------------------------------------------------------------------

TEST_F(OperationsMenuTest, ReversalRunsOnItsOwnThreadWithTheChoiceOfTheMomentItsButtonIsPressed) {
  const std::int32_t on = date_mdy(3, 18, 2026);
  put(generated("A1", "A", on, "202600000001"));
  // The absence row carries the control number of A1; that number is how the end of the test finds
  // out whether the reversal removed it.
  put(data::APE{"202600000001", "1001", "01", date_mdy(3, 2, 2026)});
  put(generated("I1", "I", on, ""));  // generated without a number: nothing to reverse
  auto m = open_menu();
  // I1 has a generation date but no number, so the probe enables the buttons while the reversal
  // finds nothing to undo.
  choose(m, "Incapacidades", "18.03.2026", "18.03.2026");
  ASSERT_EQ(actions(m), "111");
  m.press("?BUTTON6");
  auto r = user.wait(kReversalTitle);
  EXPECT_TRUE(m.is_open()) << "the menu goes on beside it";
  EXPECT_NE(r.snapshot()->thread, m.snapshot()->thread);

  // Queued before the press, because the message waits for its answer.
  user.answer(ui::button::OK);
  r.press("?BUTTON4");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "No Existen Novedades para extraer - Revise");
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Question);
  EXPECT_TRUE(r.is_open()) << "the window stays open";

  // The clerk changes the menu while the reversal waits: the reversal takes the new choice.
  m.choose("?GLO:TIPO_NV", "Ausencias");
  r.press("?BUTTON4");
  user.wait_closed(r);
  // Still the one message of the first attempt.
  EXPECT_EQ(user.messages().size(), 1u) << "no completion message";
  data::NAX k;
  k.NUMERO = "A1";
  auto& nax = db::access<data::NAX>();
  nax.buffer() = k;
  ASSERT_EQ(nax.fetch("NAXLLAVE0"), 0);
  EXPECT_TRUE(nax.buffer().NROCTROL.blank());
  EXPECT_EQ(nax.buffer().F_CTROL.days, 0);
  // The absence is looked up by the control number that A1 had before the reversal blanked it.
  data::APE a;
  a.N_AUSENCIA = "202600000001";
  db::access<data::APE>().buffer() = a;
  EXPECT_NE(db::access<data::APE>().fetch("APELLAVE"), 0) << "the absence row is gone";
  // Nothing of the choice is generated now: the menu's next event turns the actions off.
  m.focus("?GLO:F_H");
  // A1 lost its generation date and I1 is of another type than the chosen "A", so the probe finds
  // nothing.
  EXPECT_EQ(actions(m), "000");

  // "Salir" closes the reversal without running it; it may outlive the menu.
  put(generated("A2", "A", on, "202600000002"));
  m.focus("?GLO:F_D");
  ASSERT_EQ(actions(m), "111");
  m.press("?BUTTON6");
  r = user.wait(kReversalTitle);
  // The menu is closed first, on purpose, while the reversal is still open.
  m.press("?CLOSE");
  user.wait_closed(m);
  EXPECT_TRUE(r.is_open());
  r.press("?CLOSE");
  user.wait_closed(r);
  nax.buffer().NUMERO = "A2";
  ASSERT_EQ(nax.fetch("NAXLLAVE0"), 0);
  // The number is still there, so closing the window reversed nothing.
  EXPECT_EQ(nax.buffer().NROCTROL.str(), "202600000002");
}

// Starts the procedure directly, since open_menu() would wait for a window that must not appear.
// The thread is waited for first: only when it has ended does a missing window prove anything.
TEST_F(OperationsMenuTest, RefusedAccessOpensNoMenu) {
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:MenuNAX"));
  const int th = runtime::start(frame::find_procedure_by_name("RENU:MENUNAX"));
  EXPECT_TRUE(runtime::wait_finished(th, 10s));
  EXPECT_FALSE(user.is_open(renu::kOperationsMenuTitle));
  EXPECT_TRUE(user.messages().empty());
}

}  // namespace
