// The two classification entry editors through the scripted user: per classification, what a
// typed value is checked against, the browse a value not found opens, what the range takes back,
// what the window shows, and what "Aceptar" and "Cancelar" leave in the queue.
#include "authorization/reports/entry_editor.h"

#include <gtest/gtest.h>

#include "authorization/reports/classification.h"
#include "authorization/reports/testing.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/payroll.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "suite/fi7/fi7.h"
#include "suite/hosu0/hosu0.h"
#include "suite/murv/murv.h"
#include "suite/payroll/nom.h"
#include "suite/security/pux28.h"
#include "suite/tirba/tirba.h"
#include "platform/ui/engines/select.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using reports::testing::insert;

// Bits, not an ordinal: a case carries a mask, and the loops run it in each editor whose bit is
// set. kBoth is 1 | 2 = 3, so a further editor would need the value 4, not 3.
enum Editors : unsigned { kNovelty = 1, kVacation = 2, kBoth = 3 };

// One thing the user does in the editor or in the browse it opened.
struct Step {
  enum Kind { Type, Press, Pick, Close, Day } kind;
  std::string control;  // Type, Press: the editor's control; Pick, Close: the browse's title
  std::string text;     // Type: what is typed; Pick: a cell of the row chosen
  int day = 0;          // Day: the day the calendar answers for the next press
};
// The helpers below let a case read as a script. Each fills just the fields its kind uses, and
// play() reads no others for that kind.
Step type(std::string c, std::string t) { return {Step::Type, std::move(c), std::move(t)}; }
Step press(std::string c) { return {Step::Press, std::move(c), {}}; }
Step pick(std::string title, std::string row) { return {Step::Pick, std::move(title), std::move(row)}; }
Step close(std::string title) { return {Step::Close, std::move(title), {}}; }
// Has to stand before the press that opens the calendar: play() only hands the day to the driver
// here, and the next press consumes it.
Step day(int d) { return {Step::Day, {}, {}, d}; }

// Fixture for both editors: SetUp() fills small catalogues, open() queues an entry and starts an
// editor on it, play() drives it, and entry() reads back what the queue holds. A value typed in a
// case is found or not found purely by the rows inserted here, so a changed row can turn a lookup
// case into a plain one.
class EntryEditorTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // Each editor has its own rights name, so both are granted; the control rights test narrows
    // the second one again.
    grant_all("Renu:FrmQCL");
    grant_all("Renu:FrmQCLVac");
    insert(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    insert(data::NOM{"QUI", "OPE", "Quincenal operativa"});
    // Codes shorter than four characters show the padding: "01" filled to four and followed by
    // "02" is the range "01  02", with two blanks between, just as "MEN" and "ADM" give "MEN ADM"
    // with one.
    insert(data::NOM{"01", "02", "Nomina de dos caracteres"});
    insert(data::REL{"INDEF", "Término indefinido"});
    insert(data::REL{"FIJO", "Término fijo"});
    insert(data::CTB{"INDE", "Indefinido"});
    // FIJO exists both as a labour relation and as a contract type, but INDEF and INDE differ, so
    // the browse cases can tell which of the two tables answered.
    insert(data::CTB{"FIJO", "Fijo"});
    insert(data::RSI{"SIND", "Afiliado"});
    insert(data::OFI{"CONTADOR", "Contador"});
    // The two dimensions keep their codes in different tables: those of Area are DTS rows without
    // a company, those of Ccosto are DTX rows under CIA01. The cases expect a different browse for
    // each.
    insert(data::DTR{"Area", 0, "Área"});
    insert(data::DTR{"Ccosto", 1, "Centro de costo"});
    insert(data::DTS{"Area", "ADM", "Administración"});
    insert(data::DTS{"Area", "OPE", "Operaciones"});
    insert(data::DTX{"Ccosto", "1101", "CIA01", "Contabilidad"});
    insert(data::INC{"EG", "Enfermedad general"});
    insert(reports::testing::employee("1001", "GARCIA", "MARIA", "ADM"));
    insert(reports::testing::employee("1002", "PEREZ", "JUAN", "OPE"));
    // Two periods of MEN ADM, typed in the range as year, month and period joined: "20260101" and
    // "20260102". QUI OPE gets none, which the test of the blank payroll relies on.
    for (const char* prd : {"01", "02"}) {
      data::CPR p;
      p.TIPO_NOM = "MEN";
      p.CLASE_NOM = "ADM";
      p.ANO = "2026";
      p.MES = "01";
      p.PERIODO = prd;
      insert(p);
    }
    // Matches the company of the DTX row above, so the company's codes browse has a row to pick.
    glo.CIAUSR = "CIA01";
    // Decides which table the novelty classes come from: with "I" the "Clase" case expects the
    // incapacity types browse and finds EG there.
    glo.TIPO_NV = "I";
    glo.TRCINDICECIA = "";
    glo.ACTIVAEMPRESTRUC = 0;
  }

  // The queue of one entry, opened in an editor on a procedure thread.
  ui::ScriptedWindow open(unsigned editor, const char* clasifica, const char* campo, const char* desde = "",
                          const char* hasta = "") {
    // "Otro" is a bystander: with two records in the queue, a write that added or dropped an entry
    // would show in the record count.
    reports::fill_queue({{"Otro", "EMP.Otro"}, {clasifica, campo}}, reports::kProgrammeFilling);
    // The position counts from 1, as get() takes it; entry() subtracts 1 for the zero-based list.
    position_ = reports::testing::use_entry(clasifica, 0, desde, hasta);
    // The editor works on the queue buffer, so the entry has to be loaded before the procedure
    // starts.
    EXPECT_TRUE(glo.QCL.get(position_));
    before_ = glo.QCL.buffer;
    // The editor is captured by value because the procedure runs on its own thread and may outlive
    // this call. Waiting for the title makes sure the window exists before the first step.
    runtime::start([editor] { editor == kNovelty ? renu::FRMQCL() : renu::FRMQCLVAC(); });
    return user.wait(renu::kEditorTitle);
  }
  // Steps run strictly in order. A step that opens a browse is followed by the Pick or Close that
  // answers it, as the editor goes on only when the browse is gone.
  void play(ui::ScriptedWindow& e, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::Type: e.type(s.control, s.text); break;
        case Step::Press: e.press(s.control); break;
        case Step::Day: user.answer_day(s.day); break;
        // The browse is found by its title, which also proves that the right table was opened.
        // Waiting for it to close keeps the next step from reaching the editor too early.
        case Step::Pick: {
          auto b = user.wait(s.control);
          b.choose(ui::select_control::List, s.text);
          b.press(ui::select_control::Select);
          user.wait_closed(b);
          break;
        }
        case Step::Close: {
          auto b = user.wait(s.control);
          b.close();
          user.wait_closed(b);
          break;
        }
      }
    }
  }
  // Reads the record in the queue, not the buffer the editor works on, so edits that were never
  // written back do not show here. A position out of range throws instead of returning a stray
  // record.
  const data::QCL& entry() const { return glo.QCL.entries().at(position_ - 1); }

  ui::ScriptedDriver user{20s};
  data::QCL before_;
  std::size_t position_ = 0;
};

// Per classification: the values typed or chosen and what the range holds afterwards.
TEST_F(EntryEditorTest, ChecksLookupsAndRangesByClassification) {
  struct Case {
    const char* name;
    unsigned editors;
    const char* clasifica;
    const char* campo;
    // Played on a blank range, since open() is called without from and to values.
    std::vector<Step> steps;
    const char* desde;
    const char* hasta;
  };
  // The typed values are chosen to hit or miss on purpose. "MENADM" is split after four characters
  // into "MENA" and "DM", which is no payroll, so the browse opens; picking QUI gives "QUI OPE".
  // "FIJOS" is looked up as "FIJO" but stays "FIJOS" in the range. An accepted from value also
  // fills a blank to value, while a browse closed without a choice leaves the to value blank. With
  // 1 as the to value and 5 typed as the from value, the vacation editor ends at 5 and 1, the
  // report's editor at 5 and 5.
  const Case cases[] = {
      {"a payroll of type and class as stored is found", kBoth, "Nomina", "EMP.tipo_nom,EMP.clase_nom",
       {type("?QCL:DESDE", "MEN ADM")}, "MEN ADM", "MEN ADM"},
      {"a payroll of two-character codes is found at the same widths", kBoth, "Nomina", "EMP.tipo_nom,EMP.clase_nom",
       {type("?QCL:DESDE", "01  02")}, "01  02", "01  02"},
      {"a payroll not found opens the payrolls; the choice is type and class joined", kBoth, "Nomina",
       "EMP.tipo_nom,EMP.clase_nom", {type("?QCL:DESDE", "MENADM"), pick(nom::kPayrollsTitle, "QUI")}, "QUI OPE",
       "QUI OPE"},
      {"the payrolls' button, to value only", kBoth, "Nomina", "EMP.tipo_nom,EMP.clase_nom",
       {press("?BUTTON4"), pick(nom::kPayrollsTitle, "MEN")}, "", "MEN ADM"},
      {"a labour relation", kVacation, "Relacion Laboral", "EMP:Rel_Laboral", {type("?QCL:DESDE", "FIJO")}, "FIJO",
       "FIJO"},
      {"a labour relation not found opens the labour relations", kVacation, "Relacion Laboral", "EMP:Rel_Laboral",
       {type("?QCL:DESDE", "OTRA"), pick(tirba::kLabourRelationsTitle, "INDEF")}, "INDEF", "INDEF"},
      {"the report's editor does not check labour relations", kNovelty, "Relacion Laboral", "EMP.Rel_Laboral",
       {type("?QCL:DESDE", "OTRA")}, "OTRA", "OTRA"},
      {"a contract type is checked cut to four characters and kept as typed", kVacation, "Tipo Contrato",
       "EMP:tp_contr", {type("?QCL:DESDE", "FIJOS")}, "FIJOS", "FIJOS"},
      {"a contract type not found opens the contract types", kVacation, "Tipo Contrato", "EMP:tp_contr",
       {type("?QCL:HASTA", "ZZZZ"), pick(murv::kContractTypesTitle, "INDE")}, "", "INDE"},
      {"a union relation not found and the browse closed keeps what was typed", kBoth, "Relacion Sindical",
       "EMP.Rel_Sindical", {type("?QCL:DESDE", "NADA"), close(tirba::kUnionRelationsTitle)}, "NADA", ""},
      {"a trade", kBoth, "Oficio", "EMP.Oficio", {type("?QCL:DESDE", "CONTADOR")}, "CONTADOR", "CONTADOR"},
      {"an employee not found opens the employees", kBoth, "Empleado", "EMP.Empleado",
       {type("?QCL:DESDE", "9999"), pick(fi7::kEmployeesTitle, "1002")}, "1002", "1002"},
      {"a shared structure code", kBoth, "Area", "EMP.Area", {type("?QCL:DESDE", "OPE")}, "OPE", "OPE"},
      {"a shared structure code not found opens the dimension's codes", kBoth, "Area", "EMP.Area",
       {type("?QCL:DESDE", "ZZZ"), pick(hosu0::kSharedCodesTitle, "ADM")}, "ADM", "ADM"},
      {"a company's structure code", kBoth, "Ccosto", "EMP.Ccosto",
       {type("?QCL:DESDE", "999"), pick(hosu0::kCompanyCodesTitle, "1101")}, "1101", "1101"},
      {"a novelty class of the report's type", kNovelty, "Clase", "NAX.clase",
       {type("?QCL:DESDE", "XX"), pick(fi7::kIncapacityTypesTitle, "EG")}, "EG", "EG"},
      {"the vacation editor has no novelty classes", kVacation, "Clase", "NAX.clase", {type("?QCL:DESDE", "XX")},
       "XX", "XX"},
      {"a blank from value is accepted without a lookup", kBoth, "Area", "EMP.Area", {type("?QCL:DESDE", "")}, "",
       ""},
      {"names without a table take any text", kBoth, "Departamento", "EMP.Dpto",
       {type("?QCL:DESDE", "LIBRE"), press("?BUTTON3"), press("?BUTTON4")}, "LIBRE", "LIBRE"},
      {"the from button gives a blank to value the from value, with nothing to choose", kBoth, "Departamento",
       "EMP.Dpto", {type("?QCL:DESDE", "X"), type("?QCL:HASTA", ""), press("?BUTTON3")}, "X", "X"},
      {"and with the browse closed", kBoth, "Area", "EMP.Area",
       {type("?QCL:DESDE", "ADM"), type("?QCL:HASTA", ""), press("?BUTTON3"), close(hosu0::kSharedCodesTitle)}, "ADM",
       "ADM"},
      {"the to button leaves the from value alone", kBoth, "Area", "EMP.Area",
       {press("?BUTTON4"), pick(hosu0::kSharedCodesTitle, "OPE")}, "", "OPE"},
      {"a to value below the from value is accepted", kBoth, "Centro Costo", "EMP.Ccosto",
       {type("?QCL:DESDE", "5"), type("?QCL:HASTA", "1")}, "5", "1"},
      {"a from value with the to value set: the vacation editor leaves it", kVacation, "Centro Costo", "EMP.Ccosto",
       {type("?QCL:HASTA", "1"), type("?QCL:DESDE", "5")}, "5", "1"},
      {"a from value above the to value: the report's editor raises it", kNovelty, "Centro Costo", "EMP.Ccosto",
       {type("?QCL:HASTA", "1"), type("?QCL:DESDE", "5")}, "5", "5"},
      {"a period of the payroll given beside it", kVacation, "Semana", "NAX.ANO,NAX.MES,NAX.PERIODO",
       {type("?LOC:TIPO_NOM", "MEN"), pick(nom::kPayrollsTitle, "MEN"), type("?QCL:DESDE", "20260102")}, "20260102",
       "20260102"},
      {"a period not found opens the payroll's periods", kVacation, "Semana", "NAX.ANO,NAX.MES,NAX.PERIODO",
       {type("?LOC:TIPO_NOM", "MEN"), pick(nom::kPayrollsTitle, "MEN"), type("?QCL:DESDE", "20269901"),
        pick(nom::kPeriodsTitle, "02")},
       "20260102", "20260102"},
      {"a picked from date fills both", kVacation, "Salida Real", "VAC:F_SAL_R",
       {day(core::date_mdy(1, 5, 2026)), press("?BUTTON3")}, "82188", "82188"},
      {"a picked to date fills the to value", kVacation, "Regreso Real", "VAC:F_REG_R",
       {day(core::date_mdy(1, 5, 2026)), press("?BUTTON4")}, "", "82188"},
      {"a typed date is carried back like a picked one", kVacation, "Salida Programada", "VAC:F_SAL_P",
       {type("?LOC:F_DESDE", "05.01.2026")}, "82188", "82188"},
  };
  // Stops the test at once when the day numbering differs; otherwise each date case would fail
  // with a message pointing at the editor instead. The arguments are month, day, year, so this is
  // 5 January.
  ASSERT_EQ(core::date_mdy(1, 5, 2026), 82188) << "the day number the cases name";
  for (const Case& c : cases) {
    for (unsigned editor : {kNovelty, kVacation}) {
      // For a kVacation case the mask is 2: 2 & 1 is 0 and skips FRMQCL, 2 & 2 runs FRMQCLVAC.
      if (!(c.editors & editor)) continue;
      SCOPED_TRACE(std::string(c.name) + (editor == kNovelty ? " (FRMQCL)" : " (FRMQCLVAC)"));
      auto e = open(editor, c.clasifica, c.campo);
      play(e, c.steps);
      // The range is checked twice, here in the window and below in the queue, so a failure tells
      // a wrong lookup from a wrong write.
      EXPECT_EQ(e.value("?QCL:DESDE"), c.desde);
      EXPECT_EQ(e.value("?QCL:HASTA"), c.hasta);
      EXPECT_EQ(user.open_titles(), std::vector<std::string>{renu::kEditorTitle}) << "no browse left open";
      // The priority changes in each case so that "Aceptar" has a new key to build; the range was
      // already checked above and must come through unchanged.
      e.type("?QCL:CNS", "3");
      e.press("?BUTTON2");
      // The editor writes from its own thread; the queue is read only once the window has gone.
      user.wait_closed(e);
      EXPECT_EQ(entry().DESDE.str(), c.desde);
      EXPECT_EQ(entry().HASTA.str(), c.hasta);
      EXPECT_EQ(entry().CNS, 3);
      EXPECT_EQ(entry().LLAVE_CNS, 3) << "the key follows the priority";
      EXPECT_EQ(glo.QCL.records(), 2u);
    }
  }
}

TEST_F(EntryEditorTest, WhatTheWindowShowsByClassification) {
  struct Case {
    const char* name;
    unsigned editors;
    // The one input that varies here: the field name handed to open() is the same for each case,
    // so what is shown follows from the classification's name.
    const char* clasifica;
    // The lists name the controls that matter to the case; a control in neither list is not
    // checked.
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    const char* clasifica_shown;  // after the opening
  };
  // Area and Ccosto are the dimensions SetUp() inserts, and Grupo is not among them. "CCosto" is
  // found despite its letter case and then shown in the catalogue's spelling, "Ccosto", whereas
  // "semana" is recognised too but keeps the spelling of the entry.
  const Case cases[] = {
      {"a classification with a table", kVacation, "Oficio", {"?QCL:DESDE", "?QCL:HASTA", "?BUTTON3", "?BUTTON4"},
       {"?LOC:F_DESDE", "?LOC:F_HASTA", "?LOC:TIPO_NOM", "?LOC:TIPO_NOM:Prompt", "?LOC:CLASE_NOM", "?CALLLOOKUP"},
       "Oficio"},
      {"a dimension of the installation", kBoth, "Area", {"?BUTTON3", "?BUTTON4"}, {}, "Area"},
      {"a dimension named in another letter case", kVacation, "CCosto", {"?BUTTON3", "?BUTTON4"}, {}, "Ccosto"},
      {"a structure name the installation lacks keeps its name in the vacation editor", kVacation, "Grupo",
       {"?QCL:DESDE"}, {"?BUTTON3", "?BUTTON4"}, "Grupo"},
      {"and loses it in the report's editor", kNovelty, "Grupo", {"?QCL:DESDE"}, {"?BUTTON3", "?BUTTON4"}, ""},
      {"a date classification edits dates", kVacation, "Salida Real",
       {"?LOC:F_DESDE", "?LOC:F_HASTA", "?BUTTON3", "?BUTTON4", "?QCL:DESDE:Prompt"}, {"?QCL:DESDE", "?QCL:HASTA"},
       "Salida Real"},
      {"the payroll period shows its payroll", kVacation, "semana",
       {"?LOC:TIPO_NOM", "?LOC:TIPO_NOM:Prompt", "?LOC:CLASE_NOM", "?CALLLOOKUP", "?QCL:DESDE"},
       {"?LOC:F_DESDE"}, "semana"},
  };
  for (const Case& c : cases) {
    for (unsigned editor : {kNovelty, kVacation}) {
      if (!(c.editors & editor)) continue;
      SCOPED_TRACE(std::string(c.name) + (editor == kNovelty ? " (FRMQCL)" : " (FRMQCLVAC)"));
      auto e = open(editor, c.clasifica, "EMP.X");
      for (const char* s : c.shown) EXPECT_FALSE(e.hidden(s)) << s;
      for (const char* h : c.hidden) EXPECT_TRUE(e.hidden(h)) << h;
      EXPECT_EQ(e.value("?QCL:CLASIFICA"), c.clasifica_shown);
      // The same control name stands for a spin box in the vacation editor and a plain entry in
      // the other.
      EXPECT_EQ(e.control("?QCL:CNS").kind, editor == kVacation ? ui::ControlKind::Spin : ui::ControlKind::Entry);
      // The starting caption, also for a date classification; it changes to "C" only after the
      // calendar has been used, which the next test covers.
      EXPECT_EQ(e.text("?BUTTON3"), "...");
      // Accepted with nothing edited, so any change of the name comes from the opening alone. For
      // Grupo in the report's editor that means a blank name is written to the queue.
      e.press("?BUTTON2");
      user.wait_closed(e);
      EXPECT_EQ(entry().CLASIFICA.str(), c.clasifica_shown) << "\"Aceptar\" writes the name back as shown";
    }
  }
}

TEST_F(EntryEditorTest, DateEntriesShowTheStoredRangeAndThePickerMarksItsButtons) {
  // The 5th and the 20th of January: different days, so swapped from and to entries would be
  // noticed.
  const int d1 = core::date_mdy(1, 5, 2026), d2 = core::date_mdy(1, 20, 2026);
  auto e = open(kVacation, "Salida Real", "VAC:F_SAL_R", std::to_string(d1).c_str(), std::to_string(d2).c_str());
  // The value of a date entry is the day number, as in the stored range; its text is the same day
  // through the picture.
  EXPECT_EQ(e.value("?LOC:F_DESDE"), std::to_string(d1));
  EXPECT_EQ(e.value("?LOC:F_HASTA"), std::to_string(d2));
  EXPECT_EQ(e.text("?LOC:F_DESDE"), "05.01.2026");
  // The 21st, one day past the stored to date, so the calendar's answer cannot be mistaken for the
  // old value.
  user.answer_day(d2 + 1);
  e.press("?BUTTON4");
  // Both buttons change their caption although only the second was pressed.
  EXPECT_EQ(e.text("?BUTTON3"), "C");
  EXPECT_EQ(e.text("?BUTTON4"), "C");
  EXPECT_EQ(e.value("?QCL:HASTA"), std::to_string(d2 + 1));
  EXPECT_EQ(e.value("?QCL:DESDE"), std::to_string(d1)) << "the to date moves nothing else";
  // Clearing the entry has to give a blank, not the text "0", or the stored range would look as if
  // it had a from value.
  e.type("?LOC:F_DESDE", "");
  EXPECT_EQ(e.value("?QCL:DESDE"), "") << "no date is a blank range";
  e.press("?BUTTON2");
  user.wait_closed(e);
  EXPECT_TRUE(entry().DESDE.blank());
  EXPECT_EQ(entry().HASTA.str(), std::to_string(d2 + 1));
}

TEST_F(EntryEditorTest, PeriodOfAPayrollThatDoesNotExistIsLookedUpWithABlankPayroll) {
  auto e = open(kVacation, "Semana", "NAX.ANO,NAX.MES,NAX.PERIODO");
  // No payroll has this type, so leaving the entry opens the payrolls browse.
  e.type("?LOC:TIPO_NOM", "NOHAY");
  auto b = user.wait(nom::kPayrollsTitle);
  b.close();
  user.wait_closed(b);
  EXPECT_EQ(e.snapshot()->focus, "?LOC:TIPO_NOM") << "a payroll not chosen takes the focus back";
  // The payroll's button: the payroll chosen gives its class too.
  e.press("?CALLLOOKUP");
  b = user.wait(nom::kPayrollsTitle);
  b.choose(ui::select_control::List, "QUI");
  b.press(ui::select_control::Select);
  user.wait_closed(b);
  // Choosing the payroll fills both entries from the one row, type and class, over the text typed
  // before.
  EXPECT_EQ(e.value("?LOC:TIPO_NOM"), "QUI");
  EXPECT_EQ(e.value("?LOC:CLASE_NOM"), "OPE");
  // A class typed beside it names no payroll: the periods browse lists every payroll's periods.
  e.type("?LOC:CLASE_NOM", "ZZ");
  // The period does exist, but under MEN ADM. With QUI and ZZ beside it no payroll is named, so
  // the check fails and the browse opens.
  e.type("?QCL:DESDE", "20260101");
  b = user.wait(nom::kPeriodsTitle);
  // Tells a blank payroll from a kept one: limited to QUI the list would be empty, since the two
  // periods inserted belong to MEN ADM.
  EXPECT_EQ(b.rows(ui::select_control::List).size(), 2u) << "the periods of every payroll (MEN ADM's two)";
  b.close();
  user.wait_closed(b);
  // As with the other lookups, closing the browse keeps the typed text.
  EXPECT_EQ(e.value("?QCL:DESDE"), "20260101");
  e.press("?CANCEL");
  user.wait_closed(e);
}

// The rights catalogue's control list addresses the editor's controls by their names in any letter case; a
// control the rights hide stays hidden whatever its classification shows.
TEST_F(EntryEditorTest, ControlRightsWinOverWhatTheClassificationShows) {
  // Set before the window opens. The first of the two rights hides its control and the second
  // disables one that stays visible, as the checks below show; both are written in a letter case
  // other than the window's own.
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:FrmQCLVac", "?loc:f_desde", "CAP", {true, false, false}));
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:FrmQCLVac", "?CallLookup", "CAP", {false, true, false}));
  // A date classification would normally show both date entries. The to date has no right set and
  // stays visible, so it is the right that hides the from date.
  auto e = open(kVacation, "Salida Real", "VAC:F_SAL_R");
  EXPECT_TRUE(e.hidden("?LOC:F_DESDE"));
  EXPECT_FALSE(e.hidden("?LOC:F_HASTA"));
  // Closed before the second window opens, because both carry the same title and the driver finds
  // windows by title.
  e.press("?CANCEL");
  user.wait_closed(e);
  auto s = open(kVacation, "Semana", "NAX.ANO,NAX.MES,NAX.PERIODO");
  EXPECT_FALSE(s.hidden("?CALLLOOKUP"));
  EXPECT_FALSE(s.enabled("?CALLLOOKUP"));
  s.press("?CANCEL");
  user.wait_closed(s);
}

TEST_F(EntryEditorTest, CancelLeavesTheEntryAsItWas) {
  for (unsigned editor : {kNovelty, kVacation}) {
    SCOPED_TRACE(editor == kNovelty ? "FRMQCL" : "FRMQCLVAC");
    // The entry starts with a real range, so lost values would be noticed. OPE is an existing code
    // of Area, so typing it opens no browse that would have to be answered.
    auto e = open(editor, "Area", "EMP.Area", "ADM", "ADM");
    e.type("?QCL:CNS", "4");
    e.type("?QCL:DESDE", "OPE");
    // Typed in full, though the report's editor already raises the to value when OPE passes ADM;
    // this way both editors hold the same edits when cancelled.
    e.type("?QCL:HASTA", "OPE");
    e.press("?CANCEL");
    user.wait_closed(e);
    // Compared with the copy open() took before the editor started, not with a fixed number.
    EXPECT_EQ(entry().CNS, before_.CNS);
    EXPECT_EQ(entry().DESDE.str(), "ADM");
    EXPECT_EQ(entry().HASTA.str(), "ADM");
  }
}

}  // namespace

// ---- The desktop front end ------------------------------------------------------------------

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"

namespace {

// Runs the vacation editor in real Qt widgets over the same catalogues. The driver lives from the
// end of the base SetUp() to just before the base TearDown(), and show() and cancel() frame each
// test.
class EntryEditorDesktopTest : public EntryEditorTest {
 protected:
  void SetUp() override {
    EntryEditorTest::SetUp();
    driver = std::make_unique<gui::QtDriver>();
  }
  void TearDown() override {
    // The driver may go only when no procedure thread is left: one still running would lose the
    // front end that serves its window.
    EXPECT_TRUE(gui::testing::until([] { return runtime::started_threads().empty(); }));
    driver.reset();
    EntryEditorTest::TearDown();
  }
  // The vacation editor on the desktop over the entry of a classification, its picture saved.
  QWidget* show(const char* clasifica, const char* campo, const std::string& desde, const char* png) {
    reports::fill_queue({{clasifica, campo}}, reports::kProgrammeFilling);
    reports::testing::use_entry(clasifica, 1, desde, desde);
    // The queue holds a single entry here, so its position is 1.
    glo.QCL.get(1);
    runtime::start([] { renu::FRMQCLVAC(); });
    QWidget* w = nullptr;
    // The window is created for a procedure on another thread, so it is polled for; until then the
    // lookup gives null and the condition stays false.
    EXPECT_TRUE(gui::testing::until([&] { return (w = driver->window(renu::kEditorTitle)) && w->isVisible(); }));
    // GoogleTest's fatal assertions need a function returning void, so a missing window is
    // reported by EXPECT and passed on as null for the caller's ASSERT_NE.
    if (!w) return nullptr;
    // QPixmap::save() does not create directories, so the folder has to exist first.
    QDir().mkpath(KOVI_SCREENSHOTS);
    // Lets pending layout and paint events finish, so the picture shows the final state.
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString(KOVI_SCREENSHOTS) + "/" + png));
    return w;
  }
  void cancel(QWidget* w) {
    qobject_cast<QPushButton*>(driver->control(w, "?CANCEL"))->click();
    // Waits for the window to disappear, so that TearDown() does not start while it is closing.
    EXPECT_TRUE(gui::testing::until([&] { return !driver->window(renu::kEditorTitle); }));
  }
  std::unique_ptr<gui::QtDriver> driver;
};

TEST_F(EntryEditorDesktopTest, DateModeShowsTheDatesWhereTheRangeWas) {
  QWidget* w = show("Salida Real", "VAC:F_SAL_R", std::to_string(core::date_mdy(1, 5, 2026)), "frmqclvac_dates.png");
  ASSERT_NE(w, nullptr);
  auto* from = qobject_cast<QLineEdit*>(driver->control(w, "?LOC:F_DESDE"));
  // The cast gives null for any other widget type, so this also checks that the date is edited in
  // a line edit.
  ASSERT_NE(from, nullptr);
  EXPECT_TRUE(from->isVisible());
  // The stored range is a day number; the widget must show it through the date picture, day first.
  EXPECT_EQ(from->text().toStdString(), "05.01.2026");
  EXPECT_FALSE(driver->control(w, "?QCL:DESDE")->isVisible());
  EXPECT_FALSE(driver->control(w, "?LOC:TIPO_NOM")->isVisible());
  cancel(w);
}

TEST_F(EntryEditorDesktopTest, PayrollPeriodShowsItsPayrollEntries) {
  QWidget* w = show("Semana", "NAX.ANO,NAX.MES,NAX.PERIODO", "20260101", "frmqclvac_semana.png");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(driver->control(w, "?LOC:TIPO_NOM")->isVisible());
  EXPECT_TRUE(driver->control(w, "?CALLLOOKUP")->isVisible());
  // The counterpart of the date test: here the range entries stay and the date entries are hidden.
  EXPECT_FALSE(driver->control(w, "?LOC:F_DESDE")->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(driver->control(w, "?QCL:DESDE"))->text().toStdString(), "20260101");
  cancel(w);
}

}  // namespace
