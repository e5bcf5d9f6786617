// The classification chooser and its entry editor: the entries offered, the queue's order, the
// filter and order texts, and the editor's checks and lookups, through the scripted user.
#include "authorization/reports/chooser.h"

#include <gtest/gtest.h>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "authorization/reports/testing.h"
#include "frame/testing.h"
#include "platform/gui/testing.h"
#include "suite/hosu0/hosu0.h"
#include "suite/payroll/nom.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

using reports::testing::insert;

// Fixture for the steps called directly, without a window. Area, Depto and Ccosto are known
// dimensions with different labels and flags, whereas Grupo has no DTR row, which later tests rely
// on. The company structure is off unless a test turns it on.
class ChooserTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    insert(data::DTR{"Area", 0, "Área de trabajo"});
    insert(data::DTR{"Depto", 0, ""});
    insert(data::DTR{"Ccosto", 1, ""});
    insert(data::DTS{"Area", "ADM", "Administración"});
    insert(data::DTS{"Area", "OPE", "Operaciones"});
    // Type 01 is shorter than the four characters its column takes, so the joined value of this
    // row is "01  02", with two spaces.
    insert(data::NOM{"01", "02", "Quincenal operativa"});
    insert(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    glo.TIPO_NV = "T";
    glo.TRCINDICECIA = "";
    glo.ACTIVAEMPRESTRUC = 0;
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
  }
  // Sets priority and range of the entry of a classification, as the editor's "Aceptar" does.
  static void use(const char* clasifica, int cns, const char* desde, const char* hasta) {
    reports::testing::use_entry(clasifica, cns, desde, hasta);
    // A new priority changes the entry's place, so the queue is sorted again, as edit_selected
    // does after the editor.
    glo.QCL.sort_descending();
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (const auto& e : glo.QCL.entries()) v.push_back(e.CLASIFICA.str());
    return v;
  }
};

TEST_F(ChooserTest, EntriesOfferedPerTypeInDescendingKeyOrder) {
  reports::fill_queue(reports::novelty_classifications("T"));
  // With the priorities all 0, the order falls to the classification name, descending.
  EXPECT_EQ(names(), (std::vector<std::string>{"Ubicacion", "Subgrupo", "Relacion Sindical", "Oficio", "Nomina",
                                               "Grupo", "Empleado", "Depto", "Ccosto", "Area"}));
  // Lower case is accepted: "v" is the vacation type and, like T, gets no Clase entry.
  reports::fill_queue(reports::novelty_classifications("v"));
  EXPECT_EQ(glo.QCL.records(), 10u);
  reports::fill_queue(reports::novelty_classifications("A"));
  EXPECT_EQ(glo.QCL.records(), 11u);
  // Clase sorts between Depto and Ccosto, which makes it the ninth of the 11 entries.
  EXPECT_EQ(names()[8], "Clase");
  std::map<std::string, data::QCL> by;
  for (const auto& e : glo.QCL.entries()) by[e.CLASIFICA.str()] = e;
  EXPECT_EQ(by["Area"].NOMBRE, "Área de trabajo") << "the dimension's label";
  EXPECT_EQ(by["Depto"].NOMBRE, "Departamento") << "a blank label keeps the given name";
  EXPECT_EQ(by["Ccosto"].NOMBRE, "Centro de Costo");
  EXPECT_EQ(by["Ccosto"].PORCIA, 1);
  EXPECT_EQ(by["Grupo"].NOMBRE, "Grupo");
  EXPECT_EQ(by["Nomina"].CAMPO, "EMP.tipo_nom,EMP.clase_nom");
  for (const auto& e : glo.QCL.entries()) {
    EXPECT_EQ(e.CNS, 0);
    EXPECT_TRUE(e.DESDE.blank() && e.HASTA.blank());
  }
}

TEST_F(ChooserTest, CompanyClassificationStartsChosenAndFirst) {
  // Differs from the entry name "Area" in letter case only; the match ignores case, and INDICECIA
  // below keeps this spelling.
  glo.TRCINDICECIA = "AREA";
  glo.ACTIVAEMPRESTRUC = 1;
  glo.CIA_TRC_D = "01";
  glo.CIA_TRC_H = "03";
  reports::fill_queue(reports::novelty_classifications("T"));
  const data::QCL& first = glo.QCL.entries().front();
  EXPECT_EQ(first.CLASIFICA, "Area");
  EXPECT_EQ(first.CNS, 1);
  EXPECT_EQ(first.DESDE, "01");
  EXPECT_EQ(first.HASTA, "03");
  EXPECT_EQ(first.INDICECIA, "AREA");
  glo.ACTIVAEMPRESTRUC = 0;
  reports::fill_queue(reports::novelty_classifications("T"));
  EXPECT_EQ(glo.QCL.entries().front().CLASIFICA, "Ubicacion") << "without the company structure, no preset";
}

// The texts are compared to the character. The first term has one space before ">=" and the
// further ones two, and terms are joined by " And " while the two bounds of a range use " AND ".
TEST_F(ChooserTest, FilterAndOrderTexts) {
  struct Use {
    const char* clasifica;
    int cns;
    const char* desde;
    const char* hasta;
  };
  struct Case {
    const char* name;
    std::vector<Use> used;
    const char* filter;
    const char* order;
  };
  const Case cases[] = {
      {"none", {}, "", ""},
      {"one", {{"Area", 1, "ADM", "OPE"}}, "EMP.AREA >= 'ADM' AND EMP.AREA <= 'OPE'", "EMP.AREA"},
      {"several, highest priority first",
       {{"Empleado", 1, "1001", "1005"}, {"Area", 2, "ADM", "ADM"}},
       "EMP.AREA >= 'ADM' AND EMP.AREA <= 'ADM' And NAX.EMPLEADO  >= '1001' AND NAX.EMPLEADO <= '1005'",
       "EMP.AREA,NAX.EMPLEADO"},
      {"priorities 1 and 3", {{"Oficio", 1, "A", "Z"}, {"Depto", 3, "CONT", "SIST"}},
       "EMP.DPTO >= 'CONT' AND EMP.DPTO <= 'SIST' And EMP.OFICIO  >= 'A' AND EMP.OFICIO <= 'Z'", "EMP.DPTO,EMP.OFICIO"},
      {"blank range", {{"Area", 1, "", ""}}, "EMP.AREA >= '' AND EMP.AREA <= ''", "EMP.AREA"},
      {"a quote in a range", {{"Oficio", 1, "O'NEIL", "P"}}, "EMP.OFICIO >= 'O''NEIL' AND EMP.OFICIO <= 'P'", "EMP.OFICIO"},
      {"payroll type and class joined at their stored widths",
       {{"Nomina", 1, "01  02", "MEN ADM"}},
       "RTRIM(SUBSTR(EMP.TIPO_NOM || '    ', 1, 4) || EMP.CLASE_NOM) >= '01  02' AND "
       "RTRIM(SUBSTR(EMP.TIPO_NOM || '    ', 1, 4) || EMP.CLASE_NOM) <= 'MEN ADM'",
       "EMP.TIPO_NOM,EMP.CLASE_NOM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queue is refilled for each case, which puts the priorities and ranges back to 0 and
    // blank.
    reports::fill_queue(reports::novelty_classifications("T"));
    for (const Use& u : c.used) use(u.clasifica, u.cns, u.desde, u.hasta);
    EXPECT_EQ(reports::classification_filter(), c.filter);
    EXPECT_EQ(reports::classification_order(), c.order);
  }
}

// Runs the joined payroll expression as real SQL. The three employees join to "01  02", "MEN ADM"
// and "QUI OPE"; the range from "01  02" to "MEN ADM" takes in the first two, both ends included,
// and leaves out the third.
TEST_F(ChooserTest, PayrollRangeIsAValidConditionOnTheBackEnd) {
  for (const auto& [code, tipo, clase] :
       {std::tuple{"1001", "01", "02"}, std::tuple{"1002", "MEN", "ADM"}, std::tuple{"1003", "QUI", "OPE"}}) {
    data::EMP e;
    e.EMPLEADO = code;
    e.TIPO_NOM = tipo;
    e.CLASE_NOM = clase;
    insert(e);
    data::NAX n;
    n.NUMERO = code;
    n.EMPLEADO = code;
    insert(n);
  }
  reports::fill_queue(reports::novelty_classifications("T"));
  use("Nomina", 1, "01  02", "MEN ADM");
  const std::string st = " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO AND " + reports::classification_filter() +
                         "  ORDER BY " + reports::classification_order();
  auto& nax = db::access<data::NAX>();
  ASSERT_EQ(nax.sql(st), 0) << db::last_error().file_error;
  std::vector<std::string> got;
  while (nax.next() == 0) got.push_back(nax.buffer().EMPLEADO.str());
  EXPECT_EQ(got, (std::vector<std::string>{"1001", "1002"}));
}

// ---- Through the windows --------------------------------------------------------------------

class ChooserWindowTest : public ChooserTest {
 protected:
  // The chooser, the editor and the report are each granted by name, since these tests walk
  // through all three.
  void SetUp() override {
    ChooserTest::SetUp();
    grant_all("Renu:WinClaNAX");
    grant_all("Renu:FrmQCL");
    grant_all("Renu:RptNAX");
  }
  // Selects the row of the classification, presses "Indicar Clasificacion" and returns the editor
  // window once it is open.
  ui::ScriptedWindow open_editor(ui::ScriptedWindow& chooser, const std::string& classification) {
    chooser.choose("?LIST1", classification);
    chooser.press("?BUTTON2");
    return user.wait(renu::kEditorTitle);
  }
  ui::ScriptedDriver user{20s};
};

TEST_F(ChooserWindowTest, EditedEntryGoesBackSortedAndTheReportRunsWithItsTexts) {
  // The window runs on a thread of its own while the test plays the user; waiting for a window by
  // its title keeps the two in step.
  runtime::start([] { renu::WINCLANAX(); });
  auto w = user.wait(renu::kChooserTitle);
  ASSERT_EQ(w.rows("?LIST1").size(), 10u);
  // Row 10 is the last one and index 5 the Clasificacion column of kReportList: with no priorities
  // set, Area sorts last.
  EXPECT_EQ(w.row_texts("?LIST1", 10)[5], "Area");
  // With nothing chosen the report still runs, after the message.
  user.answer(ui::button::OK);
  // The answer was registered before this press, because the press itself brings up the message.
  w.press("?BUTTON3");
  auto dev = user.wait("Dispositivo de Salida");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "No Indico Clasificacion");
  EXPECT_EQ(user.messages()[0].caption, "");
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
  EXPECT_EQ(user.messages()[0].buttons, ui::button::OK);
  EXPECT_TRUE(glo.FILTRADO.blank());
  dev.press("?Cancel");

  auto e = open_editor(w, "Area");
  EXPECT_EQ(e.value("?QCL:CLASIFICA"), "Area");
  EXPECT_EQ(e.value("?QCL:CAMPO"), "EMP.Area");
  e.type("?QCL:CNS", "2");
  e.type("?QCL:DESDE", "ADM");
  EXPECT_EQ(e.value("?QCL:HASTA"), "ADM") << "a Hasta below Desde follows it";
  e.press("?BUTTON2");
  user.wait_closed(e);
  EXPECT_EQ(w.row_texts("?LIST1", 1)[5], "Area") << "the used entry comes first";
  EXPECT_EQ(w.row_texts("?LIST1", 1)[0], "2");
  // The chooser hands its texts to the report and clears them when it returns.
  w.press("?BUTTON3");
  dev = user.wait("Dispositivo de Salida");
  // Read while the report is still at its output device window: the chooser blanks both texts as
  // soon as RPTNAX returns.
  EXPECT_EQ(glo.FILTRADO.str(), "EMP.AREA >= 'ADM' AND EMP.AREA <= 'ADM'");
  EXPECT_EQ(glo.ORDEN.str(), "EMP.AREA");
  dev.press("?Cancel");
  EXPECT_TRUE(glo.FILTRADO.blank());
  EXPECT_TRUE(glo.ORDEN.blank());
  // "Cancelar" keeps the entry as it was.
  auto again = open_editor(w, "Area");
  again.type("?QCL:CNS", "7");
  again.press("?CANCEL");
  user.wait_closed(again);
  EXPECT_EQ(w.row_texts("?LIST1", 1)[0], "2");
  w.press("?CANCEL");
  user.wait_closed(w);
}

TEST_F(ChooserWindowTest, UnknownValueOpensTheBrowseAndKeepsWhatWasTyped) {
  runtime::start([] { renu::WINCLANAX(); });
  auto w = user.wait(renu::kChooserTitle);
  auto e = open_editor(w, "Area");
  // No DTS row of Area has the code ZZZ, so accepting the field opens the browse of codes.
  e.type("?QCL:DESDE", "ZZZ");
  auto b = user.wait(hosu0::kSharedCodesTitle);
  EXPECT_EQ(b.rows("?Browse:1").size(), 2u) << "the codes of the dimension";
  b.close();
  user.wait_closed(b);
  EXPECT_EQ(e.value("?QCL:DESDE"), "ZZZ");
  // Closing the browse without a choice leaves the user in the field with the refused text, ready
  // to correct it.
  EXPECT_EQ(e.snapshot()->focus, "?QCL:DESDE");
  EXPECT_TRUE(e.value("?QCL:HASTA").empty()) << "a refused Desde moves nothing";
  // The "..." button opens the same browse; the chosen code goes into the field.
  e.press("?BUTTON4");
  b = user.wait(hosu0::kSharedCodesTitle);
  b.choose("?Browse:1", "OPE");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(e.value("?QCL:HASTA"), "OPE");
  e.press("?CANCEL");
  w.press("?CANCEL");
  user.wait_closed(w);
}

TEST_F(ChooserWindowTest, PayrollValuesAreTypeAndClassJoined) {
  runtime::start([] { renu::WINCLANAX(); });
  auto w = user.wait(renu::kChooserTitle);
  auto e = open_editor(w, "Nomina");
  e.type("?QCL:DESDE", "01  02");
  EXPECT_FALSE(user.is_open(nom::kPayrollsTitle)) << "type 01, class 02 exists";
  EXPECT_EQ(e.value("?QCL:HASTA"), "01  02");
  // Typed without the padding: the type takes four characters, so MEN needs a space before ADM and
  // "MENADM" matches no payroll.
  e.type("?QCL:HASTA", "MENADM");
  auto b = user.wait(nom::kPayrollsTitle);
  b.choose("?Browse:1", "MEN");
  b.press("?Select");
  user.wait_closed(b);
  EXPECT_EQ(e.value("?QCL:HASTA"), "MEN ADM") << "a type of three characters is found, kept at its width";
  e.press("?CANCEL");
  w.press("?CANCEL");
  user.wait_closed(w);
}

// Covers entries whose values have no catalog to check against; what remains is the comparison of
// Desde with Hasta, character by character.
TEST_F(ChooserWindowTest, ValuesWithoutATableAreComparedAsText) {
  glo.TIPO_NV = "P";
  runtime::start([] { renu::WINCLANAX(); });
  auto w = user.wait(renu::kChooserTitle);
  ASSERT_EQ(w.rows("?LIST1").size(), 11u);
  // A loan's class has no table: any value goes.
  auto c = open_editor(w, "Clase");
  c.type("?QCL:DESDE", "CUALQUIERA");
  EXPECT_EQ(c.value("?QCL:DESDE"), "CUALQUIERA");
  c.press("?CANCEL");
  user.wait_closed(c);
  // "Grupo" names a structure dimension this installation does not have: its name goes and so do
  // the lookup buttons; its values are texts.
  auto g = open_editor(w, "Grupo");
  EXPECT_EQ(g.value("?QCL:CLASIFICA"), "");
  EXPECT_TRUE(g.hidden("?BUTTON3"));
  EXPECT_TRUE(g.hidden("?BUTTON4"));
  g.type("?QCL:HASTA", "10");
  // Accepting Desde compares it with the Hasta already typed. "1" sorts before "9", so Hasta "10"
  // lies below Desde "9" and is replaced; compared as numbers it would have stayed.
  g.type("?QCL:DESDE", "9");
  EXPECT_EQ(g.value("?QCL:HASTA"), "9") << "\"10\" < \"9\" as text";
  // The order of typing matters: "0005" is below the present Hasta "9", so nothing moves, and the
  // lower Hasta typed next is left as it is.
  g.type("?QCL:DESDE", "0005");
  g.type("?QCL:HASTA", "0001");
  EXPECT_EQ(g.value("?QCL:HASTA"), "0001") << "accepting Hasta moves nothing";
  g.press("?CANCEL");
  w.press("?CANCEL");
  user.wait_closed(w);
}

TEST_F(ChooserWindowTest, RefusedAccessOpensNoWindow) {
  // Takes back the chooser's right that SetUp granted; those of the editor and the report stay.
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:WinClaNAX"));
  const int th = runtime::start([] { renu::WINCLANAX(); });
  // The thread has to end by itself: a window left open would keep it running past the 10 seconds.
  // The refusal gives no message either.
  EXPECT_TRUE(runtime::wait_finished(th, 10s));
  EXPECT_FALSE(user.is_open(renu::kChooserTitle));
  EXPECT_TRUE(user.messages().empty());
}

}  // namespace
