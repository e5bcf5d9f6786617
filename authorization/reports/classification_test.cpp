// The choosers' shared steps: the queue's order both ways, the list layouts, and the condition
// and order texts of every chooser run as SQL over a small fixture, so that the rows selected
// are the ones the ranges name (payroll type and class, texts, dates and a blank date, a payroll
// period of three columns).
#include "authorization/reports/classification.h"

#include <gtest/gtest.h>

#include "authorization/reports/testing.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/vacation.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"

namespace {

using reports::testing::d;
using reports::testing::insert;

// One pass through the entry editor. `desde` and `hasta` are in the form the range stores. A
// payroll is its type blank-filled to four characters and then the class, so "MEN " and "ADM" give
// "MEN ADM". A date is its day number as text, and a payroll period is year, month and period run
// together.
struct Use {
  const char* clasifica;
  int cns;
  std::string desde;
  std::string hasta;
};

// Gives the entries of the queue their priority and range, as the editor's "Aceptar" does.
void use(const std::vector<Use>& used, reports::Order order) {
  for (const Use& u : used) {
    // A `cns` above 0 is what selects the entry. At 0 the condition and the order both pass over
    // it.
    reports::testing::use_entry(u.clasifica, u.cns, u.desde, u.hasta);
    // The editor only stores the entry; sorting is the chooser's step after each edit
    // (edit_selected), so it is repeated here for every entry.
    reports::sort_queue(order);
  }
}

// Reads the classifications in the queue's present order, so a comparison with a literal list
// checks the sort as well as the contents.
std::vector<std::string> names() {
  std::vector<std::string> v;
  for (const auto& e : glo.QCL.entries()) v.push_back(e.CLASIFICA.str());
  return v;
}

class ClassificationTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // With the company index blank and its switch off, the default filling preselects nothing. A
    // test that wants the company entry has to set both.
    glo.TRCINDICECIA = "";
    glo.ACTIVAEMPRESTRUC = 0;
    // The dimension behind "Area". The report filling takes its label as the shown name and its
    // flag as QCL:PORCIA.
    insert(data::DTR{"Area", 1, "Área de trabajo"});
  }
};

// The programme's chooser keeps its queue ascending, the report choosers descending.
TEST_F(ClassificationTest, QueueOrderBothWays) {
  // Offered neither in ascending nor in descending order, so the sequences expected below can only
  // come from the sort.
  const std::vector<reports::Offered> offered = {{"Nomina", "EMP:tipo_nom,EMP:clase_nom"}, {"Empleado", "EMP:Empleado"},
                                                 {"Area", "EMP:Area"}, {"Oficio", "EMP:Oficio"}};
  reports::fill_queue(offered, reports::kProgrammeFilling);
  EXPECT_EQ(names(), (std::vector<std::string>{"Area", "Empleado", "Nomina", "Oficio"})) << "by name";
  EXPECT_EQ(glo.QCL.entries()[0].NOMBRE, "Area") << "no dimension label in the programme's chooser";
  EXPECT_EQ(glo.QCL.entries()[0].PORCIA, 0);
  // The keys become (0, Area), (0, Nomina), (1, Empleado), (2, Oficio). Priority is compared
  // before the name, so the unselected entries lead an ascending queue.
  use({{"Oficio", 2, "A", "Z"}, {"Empleado", 1, "1", "9"}}, reports::Order::Ascending);
  EXPECT_EQ(names(), (std::vector<std::string>{"Area", "Nomina", "Empleado", "Oficio"}))
      << "without priority first, then ascending priority";
  EXPECT_EQ(reports::classification_filter(reports::kProgrammeGrammar),
            "EMP.EMPLEADO >= '1' AND EMP.EMPLEADO <= '9' AND EMP.OFICIO >= 'A' AND EMP.OFICIO <= 'Z'");

  // Refilling empties the queue, so the priorities given above are gone and all four entries are
  // back at 0, now sorted by name downwards.
  reports::fill_queue(offered);
  EXPECT_EQ(names(), (std::vector<std::string>{"Oficio", "Nomina", "Empleado", "Area"}));
  EXPECT_EQ(glo.QCL.entries()[3].NOMBRE, "Área de trabajo");
  EXPECT_EQ(glo.QCL.entries()[3].PORCIA, 1);
  // The same priorities as before, but here the higher number comes first. The names within
  // priority 0 are descending too, which puts Nomina before Area.
  use({{"Oficio", 2, "A", "Z"}, {"Empleado", 1, "1", "9"}}, reports::Order::Descending);
  EXPECT_EQ(names(), (std::vector<std::string>{"Oficio", "Empleado", "Nomina", "Area"}));
  EXPECT_EQ(reports::classification_order(), "EMP.OFICIO,EMP.EMPLEADO");
  // The start text is taken as it stands, in its own letter case. Only the columns of the queue's
  // entries are put in upper case.
  EXPECT_EQ(reports::classification_order("NAX.tipo,NAX.clase"), "NAX.tipo,NAX.clase,EMP.OFICIO,EMP.EMPLEADO");
}

TEST_F(ClassificationTest, CompanyEntryOnlyWhereTheMemberPresetsIt) {
  // In lower case on purpose: the name is matched against "Area" with both sides in upper case.
  glo.TRCINDICECIA = "area";
  glo.ACTIVAEMPRESTRUC = 1;
  glo.CIA_TRC_D = "CIA01";
  glo.CIA_TRC_H = "CIA03";
  const std::vector<reports::Offered> offered = {{"Area", "EMP.Area"}, {"Oficio", "EMP.Oficio"}};
  reports::fill_queue(offered);
  // By name alone Oficio would lead the descending queue. Area is in front because its key
  // priority was raised together with CNS, and the sort looks at the key.
  const data::QCL& first = glo.QCL.entries().front();
  EXPECT_EQ(first.CLASIFICA, "Area");
  EXPECT_EQ(first.CNS, 1);
  EXPECT_EQ(first.LLAVE_CNS, 1);
  EXPECT_EQ(first.DESDE, "CIA01");
  EXPECT_EQ(first.HASTA, "CIA03");
  EXPECT_EQ(first.INDICECIA, "area");
  EXPECT_TRUE(reports::any_selected());
  // Both globals are still set, so it is the filling's own `company_entry` flag that keeps the
  // entry unselected.
  reports::fill_queue(offered, reports::kProgrammeFilling);
  EXPECT_FALSE(reports::any_selected()) << "the programme's chooser presets no company";
}

// ---- The texts as SQL ---------------------------------------------------------------------------

class ClassificationSqlTest : public ClassificationTest {
 protected:
  void SetUp() override {
    ClassificationTest::SetUp();
    struct Emp {
      const char *code, *tipo, *clase, *area, *rel;
      int sal_r;  // real exit of the vacation period (0: none)
      const char *ano, *mes, *periodo;
    };
    // Each row covers an edge. 1003 has two-character payroll codes and no exit date, 1004 fills
    // all four characters of type and class, and 1005 has no class, no payroll period and an
    // apostrophe in its area. Changing a value here can alter the rows expected of several cases
    // below.
    const Emp emps[] = {
        {"1001", "MEN", "ADM", "ADM", "INDEF", d(5, 1), "2026", "01", "01"},
        {"1002", "QUI", "OPE", "OPE", "FIJO", d(20, 1), "2026", "01", "02"},
        {"1003", "01", "02", "ADM", "FIJO", 0, "2026", "02", "01"},
        {"1004", "ABCD", "EFGH", "COM", "INDEF", d(10, 2), "2025", "12", "02"},
        {"1005", "MEN", "", "O'N", "INDEF", d(31, 1), "", "", ""},
    };
    int n = 0;
    for (const Emp& e : emps) {
      data::EMP r = reports::testing::employee(e.code, "APELLIDO", "NOMBRE", e.area);
      r.TIPO_NOM = e.tipo;
      r.CLASE_NOM = e.clase;
      r.REL_LABORAL = e.rel;
      insert(r);
      data::VAC v;
      v.CNSVAC = ++n;
      v.EMPLEADO = e.code;
      v.ANO = 2026;
      v.CNS = 1;
      v.F_SAL_R = e.sal_r;
      // Every period meets the kind condition `kKind`, so that condition checks how the texts join
      // and removes no row.
      v.ESTADO = "1";
      insert(v);
      data::NAX x;
      x.NUMERO = e.code;
      x.EMPLEADO = e.code;
      x.TIPO = "V";
      // The novelty carries the same exit date as the vacation period, so date ranges can be tried
      // through either table.
      x.F3 = e.sal_r;
      x.ANO = e.ano;
      x.MES = e.mes;
      x.PERIODO = e.periodo;
      insert(x);
    }
  }
  // The employees the statement selects, in its order.
  static std::vector<std::string> selected(const std::string& from, const std::string& filter, const std::string& order) {
    // `from` already ends in a WHERE condition, hence the " AND ". `filter` must not be blank, or
    // the statement would break off before ORDER BY. The employee code comes last to fix the
    // sequence of rows that tie on the chosen columns.
    const std::string st = "SELECT EMP.* FROM " + from + " AND " + filter + " ORDER BY " + order + ",EMP.EMPLEADO";
    auto& emp = db::access<data::EMP>();
    // An ASSERT macro cannot be used in a function that returns a value, so a failed statement is
    // reported here with its text and the function goes on.
    EXPECT_EQ(emp.sql(st), 0) << st << "\n" << db::last_error().file_error;
    std::vector<std::string> got;
    while (emp.next() == 0) got.push_back(emp.buffer().EMPLEADO.str());
    return got;
  }
};

const char* const kVacEmp = "EMP, VAC WHERE EMP.EMPLEADO = VAC.EMPLEADO";
const char* const kNaxEmp = "NAX, EMP WHERE NAX.EMPLEADO = EMP.EMPLEADO";

// The rows of "Personal a Vacaciones" as the vacation report chooser puts them first.
const char* const kKind = "(VAC.ESTADO = '1' OR  VAC.IND_DINERO = '1')";

TEST_F(ClassificationSqlTest, RangesSelectTheRowsTheyName) {
  struct Case {
    const char* name;
    std::vector<reports::Offered> offered;
    std::vector<Use> used;
    reports::Grammar grammar;
    const char* from;
    std::string start;
    // In the order the statement returns them, so each case checks the ORDER BY list along with
    // the condition.
    std::vector<std::string> rows;
  };
  // Day numbers as decimal text, the form in which the editor's date mode leaves them in the
  // range.
  const std::string day = std::to_string(d(1, 1)), jan10 = std::to_string(d(10, 1)), jan31 = std::to_string(d(31, 1));
  const std::vector<reports::Offered> vac = {{"Nomina", "Emp:tipo_nom,Emp:clase_nom"}, {"Area", "Emp:Area"},
                                             {"Relacion Laboral", "Emp:Rel_Laboral"}, {"Salida Real", "VAC:F_SAL_R"}};
  const std::vector<reports::Offered> nax = {{"Nomina", "EMP.tipo_nom,EMP.clase_nom"}, {"Salida Real", "NAX.F3"},
                                             {"Semana", "NAX.ANO,NAX.MES,NAX.PERIODO"}, {"Area", "EMP.Area"}};
  // In the first case the joined payrolls are "01  02" (1003), "ABCDEFGH" (1004), "MEN" (1005) and
  // "MEN ADM" (1001). "QUI OPE" (1002) lies past the upper bound. Without the blank fill 1001
  // would read "MENADM" and no longer equal its bound. In the period range across a year, 1004
  // reads "20251202" and 1001 "20260101", both within the bounds, while 1002's "20260102" is just
  // beyond.
  const Case cases[] = {
      {"payrolls between two of different widths", vac, {{"Nomina", 1, "01  02", "MEN ADM"}},
       reports::kVacationReportGrammar, kVacEmp, kKind, {"1003", "1004", "1005", "1001"}},
      {"one payroll of four-character codes", vac, {{"Nomina", 1, "ABCDEFGH", "ABCDEFGH"}},
       reports::kVacationReportGrammar, kVacEmp, kKind, {"1004"}},
      {"one payroll of three-character codes", vac, {{"Nomina", 1, "MEN ADM", "MEN ADM"}},
       reports::kVacationReportGrammar, kVacEmp, {}, {"1001"}},
      {"a payroll type without its class", vac, {{"Nomina", 1, "MEN", "MEN"}}, reports::kProgrammeGrammar, kVacEmp, {},
       {"1005"}},
      {"texts, two entries joined", vac, {{"Area", 2, "ADM", "OPE"}, {"Relacion Laboral", 1, "FIJO", "FIJO"}},
       reports::kProgrammeGrammar, kVacEmp, {}, {"1003", "1002"}},
      {"a quote in a range", vac, {{"Area", 1, "O'N", "O'N"}}, reports::kVacationReportGrammar, kVacEmp, kKind,
       {"1005"}},
      {"dates in January", vac, {{"Salida Real", 1, day, jan31}}, reports::kVacationReportGrammar, kVacEmp, kKind,
       {"1001", "1002", "1005"}},
      {"a blank from date reaches the rows without a date", vac, {{"Salida Real", 1, "", jan10}},
       reports::kVacationReportGrammar, kVacEmp, {}, {"1003", "1001"}},
      {"a blank range names the rows without a date", vac, {{"Salida Real", 1, "", ""}},
       reports::kVacationReportGrammar, kVacEmp, kKind, {"1003"}},
      {"payroll periods of three columns", nax, {{"Semana", 1, "20260101", "20260102"}},
       reports::kVacationNoveltyGrammar, kNaxEmp, "NAX.estado_aprob <= '' and upper(NAX.tipo) = 'V'", {"1001", "1002"}},
      {"a period range across a year", nax, {{"Semana", 1, "20251201", "20260101"}}, reports::kVacationNoveltyGrammar,
       kNaxEmp, {}, {"1004", "1001"}},
      {"the novelties' real exit and a payroll", nax, {{"Salida Real", 2, jan10, jan31}, {"Nomina", 1, "MEN", "QUI OPE"}},
       reports::kVacationNoveltyGrammar, kNaxEmp, "upper(NAX.tipo) = 'V'", {"1002", "1005"}},
      {"the generated-novelty report's grammar", nax, {{"Area", 1, "ADM", "ADM"}, {"Nomina", 2, "01  02", "01  02"}},
       reports::kReportGrammar, kNaxEmp, {}, {"1003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports::fill_queue(c.offered);
    // All cases sort descending, even those with the programme's grammar, so the entry with the
    // higher priority number gives the first term and the first sort column.
    use(c.used, reports::Order::Descending);
    const std::string filter = reports::classification_filter(c.grammar, c.start);
    EXPECT_EQ(selected(c.from, filter, reports::classification_order()), c.rows) << filter;
  }
}

// Each member's joiner and spacing, with and without its own condition first.
TEST_F(ClassificationSqlTest, JoinersOfTheMembers) {
  const std::string d5 = std::to_string(d(5, 1)), d20 = std::to_string(d(20, 1));
  reports::fill_queue({{"Area", "EMP:Area"}, {"Salida Real", "VAC:F_SAL_R"}});
  use({{"Area", 2, "ADM", "OPE"}, {"Salida Real", 1, d5, d20}}, reports::Order::Descending);
  // This term is the same in every case. A first term without a start uses " >= ", and the two
  // cases with a start have grammars whose `further_ge` is also " >= ". With `kReportGrammar` a
  // start would give two blanks before the sign.
  const std::string area = "EMP.AREA >= 'ADM' AND EMP.AREA <= 'OPE'";
  const std::string dates = "VAC.F_SAL_R" + std::string("%s") + davu::sql_date(d(5, 1)) + " AND VAC.F_SAL_R <= " +
                            davu::sql_date(d(20, 1));
  // Puts the comparison sign under test in place of the "%s" mark, working on a copy so that
  // `dates` can serve every case.
  auto dated = [&](const char* ge) {
    std::string s = dates;
    return s.replace(s.find("%s"), 2, ge);
  };
  struct Case {
    const char* name;
    reports::Grammar g;
    std::string start;
    std::string filter;
  };
  const Case cases[] = {
      {"report", reports::kReportGrammar, {}, area + " And " + dated("  >= ")},
      {"programme", reports::kProgrammeGrammar, {}, area + " AND " + dated(" >= ")},
      {"vacation report after its kind", reports::kVacationReportGrammar, " VAC.ESTADO = '2'",
       " VAC.ESTADO = '2' AND " + area + " AND " + dated(" >= ")},
      {"vacation novelty after its state", reports::kVacationNoveltyGrammar, "NAX.estado_aprob = '1'",
       "NAX.estado_aprob = '1' And " + area + " And " + dated(" >= ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reports::classification_filter(c.g, c.start), c.filter);
  }
  // The order names the bare date column; sql_date is applied to the bounds of the condition only.
  EXPECT_EQ(reports::classification_order(), "EMP.AREA,VAC.F_SAL_R");
  // 1001 (ADM, 5 January) and 1002 (OPE, 20 January) sit exactly on the bounds, which shows that
  // both ends are included. 1003 has no date, and 1004 and 1005 leave after the 20th.
  EXPECT_EQ(selected(kVacEmp, reports::classification_filter(reports::kVacationReportGrammar, kKind),
                     reports::classification_order()),
            (std::vector<std::string>{"1001", "1002"}));
}

}  // namespace
