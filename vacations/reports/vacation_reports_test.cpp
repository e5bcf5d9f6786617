// The vacation reports by classification over a fixture of periods: the chooser's texts, the row
// tests, the break key and its descriptions, the groups with their footers and the report's total,
// a new page after each group when asked, the text-file line, the state reports' titles and
// columns, and the pages of a "Disco" file read back.
#include "vacations/reports/vacation_reports.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "authorization/reports/break_key.h"
#include "authorization/reports/report_frame.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/structure.h"
#include "data/support.h"
#include "data/vacation.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/gui/testing.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"
#include "vacations/register.h"
#include "vacations/reports/testing.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using frame::testing::put;
using vacations::VacationReport;

// Takes the day first, while date_mdy takes the month first. The fixtures pass a plain 0 where a
// date is missing.
std::int32_t d(int day, int month, int year = 2026) { return date_mdy(month, day, year); }

data::EMP employee(const char* code, const char* surname, const char* names, const char* area, std::int32_t since,
                   const char* estado = "") {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = surname;
  e.NOMBRE = names;
  e.AREA = area;
  // Every employee has the same job, so a report broken on "Oficio" forms a single group.
  e.OFICIO = "AN";
  e.F_ANTIGUEDAD = since;
  e.ESTADO = estado;
  return e;
}

// The due and taken days feed the programming report's columns; enjoyed and money feed the state
// report's.
data::VAC period(int cns, const char* emp, int year, std::int32_t sal_p, std::int32_t sal_r, const char* estado,
                 double due, double taken, double enjoyed = 0, double money = 0, const char* in_money = "") {
  data::VAC v;
  v.CNSVAC = cns;
  v.EMPLEADO = emp;
  v.ANO = year;
  v.CNS = 1;
  v.F_SAL_P = sal_p;
  // The return falls 15 days after the exit, so 2 March gives 17 March. A missing exit leaves the
  // return missing too, instead of turning into date 15.
  v.F_REG_P = sal_p > 0 ? sal_p + 15 : 0;
  v.F_SAL_R = sal_r;
  v.F_REG_R = sal_r > 0 ? sal_r + 15 : 0;
  v.ESTADO = estado;
  v.DIAS_P = due;
  v.DIAS_T = taken;
  v.DIAS_VAC = enjoyed;
  v.DIAS_DIN = money;
  v.IND_DINERO = in_money;
  return v;
}

// Chooses a classification of the queue with its range and priority.
void choose(const char* clasifica, int priority, const char* from, const char* to) {
  // Queue positions start at 1. Each entry is loaded into the queue's buffer, changed there and
  // written back with put().
  for (std::size_t i = 1; i <= glo.QCL.records(); ++i) {
    glo.QCL.get(i);
    if (glo.QCL.buffer.CLASIFICA != clasifica) continue;
    glo.QCL.buffer.CNS = priority;
    glo.QCL.buffer.LLAVE_CNS = priority;
    glo.QCL.buffer.DESDE = from;
    glo.QCL.buffer.HASTA = to;
    glo.QCL.put();
  }
  // Sorting waits until the loop is over because it moves entries, which would upset the positions
  // being walked. Afterwards the highest priority stands first, the order that the filter, the
  // ORDER BY list and the break key follow.
  glo.QCL.sort_descending();
}

// Sets up four employees' worth of cases: a plain one, one without seniority, a retired one, and a
// period whose employee does not exist. The expected rows, footers and totals of the tests are
// worked out from these records, so a changed period shifts several of them.
class VacationReportsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    // Rights are granted under the rights names, which are spelled differently from the registered
    // procedure names.
    for (const char* n : {"Renu:RptVacPro", "Renu:RptVacV", "Renu:WinClainf"}) grant_all(n);
    put(data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
    // The structure definition and its two values give the break key its "Area: 001 Ventas" texts.
    put(data::DTR{"Area", 0, ""});
    put(data::DTS{"Area", "001", "Ventas"});
    put(data::DTS{"Area", "002", "Compras"});
    put(data::OFI{"AN", "Analista"});
    // The first anniversary is 10 March 2021, well before the programmed exit in 2026, so this
    // employee's period passes the anniversary test.
    put(employee("1001", "GOMEZ", "ANA", "001", d(10, 3, 2020)));
    put(employee("1002", "PEREZ", "JUAN", "002", 0));
    // The lower-case state checks that the retired test ignores case.
    put(employee("1003", "DIAZ", "LUISA", "001", 0, "r"));  // retired
    // Programmed for 2 March but not yet taken: it has no real exit, so a state report with a
    // from-date leaves it out.
    put(period(1, "1001", 2025, d(2, 3), 0, "1", 15, 0));
    // Programmed and real exit fall on the same day, so this period is not an advanced one.
    put(period(2, "1002", 2025, d(9, 3), d(9, 3), "2", 15, 15, 15, 0));
    // The real exit of 10 March precedes the programmed 16 March, which makes this an advanced
    // vacation. Its money mark also selects it for "Personal a Vacaciones", although its state is
    // 3.
    put(period(3, "1003", 2025, d(16, 3), d(10, 3), "3", 15, 10, 10, 5, "1"));
    // No dates at all: this row prints when no from-date is given and drops out otherwise.
    put(period(4, "1002", 2024, 0, 0, "", 15, 0, 0, 15, "1"));
    // Dropped by the statement's join, so it appears in no expected result.
    put(period(5, "9999", 2025, d(2, 3), 0, "1", 15, 0));  // no such employee
    // The reports take their input from globals, so each test starts from an empty year, range,
    // filter and order.
    glo.ANO = "";
    glo.F_D = 0;
    glo.F_H = 0;
    glo.SALTO = 0;
    glo.INF = "Programacion";
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.FORMATFECHA = "@D12";
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    // Has to run before choose(), which only changes entries already in the queue.
    reports::fill_queue(vacations::vacation_classifications());
    // Report output goes under the fixture's temporary directory, which removes its contents when
    // it is destroyed.
    base = (dir.path() + "/vac").toStdString();
    // Lets the chooser test find its window procedure by name.
    vacations::register_procedures();
  }
  void TearDown() override {
    // Report threads may still be reading the globals, so they are waited for before the queue and
    // the texts are cleared.
    runtime::wait_all_finished(20s);
    glo.QCL.free();
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.SALTO = 0;
    ClerkTest::TearDown();
  }
  // The employees of the rows the statement and the row tests of the kind print.
  static std::vector<std::string> printed(VacationReport kind) {
    // Follows the same steps as the reports' data pass, without bands or dialogs: statement,
    // employee fetch, row test.
    auto& vac = db::access<data::VAC>();
    std::vector<std::string> codes;
    EXPECT_EQ(vac.sql(vacations::vacation_statement()), 0) << vacations::vacation_statement();
    // All rows are read before any is tested, so the lookups below do not run in the middle of the
    // open result.
    std::vector<data::VAC> rows;
    while (vac.next() == 0) rows.push_back(vac.buffer());
    for (const data::VAC& v : rows) {
      // row_prints reads the shared VAC buffer, so each saved row is put back there first.
      vac.buffer() = v;
      auto& emp = db::access<data::EMP>();
      emp.clear();
      emp.buffer().EMPLEADO = v.EMPLEADO;
      if (emp.fetch("EMPLLAVE") != 0) continue;
      if (vacations::row_prints(kind)) codes.push_back(v.EMPLEADO.clip() + "/" + std::to_string(v.ANO));
    }
    // Sorted because the statement may carry no order; expected lists are written in the same
    // sorted form.
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  static std::vector<std::string> all_lines(const std::vector<report::Page>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages)
      for (const auto& l : vacations::testing::lines(p)) out.push_back(l);
    return out;
  }
  ui::ScriptedDriver user{20s};
  QTemporaryDir dir;
  std::string base;
};

// Checks the text of each kind's condition and then the rows it selects, so that a condition with
// the right wording but the wrong effect would also show.
TEST_F(VacationReportsTest, TheChoosersKindConditionsFilterAndOrder) {
  using V = std::vector<std::string>;
  struct Case {
    const char* kind;
    std::int32_t from, to;
    const char* condition;
    V state_rows;  // what the state report prints with it
  };
  // "Personal a Vacaciones" takes 1001 by its state and the other two by their money mark. For
  // "Personal que Salio" from 11 March, the only candidate left on 10 March, so nothing remains.
  // "Programacion" has no condition, and its range is applied by the row test alone, to the real
  // exits of 9 and 10 March.
  const Case cases[] = {
      {"Personal a Vacaciones", 0, 0, "(VAC.ESTADO = '1' OR  VAC.IND_DINERO = '1')", V{"1001/2025", "1002/2024", "1003/2025"}},
      {"personal en vacaciones", 0, 0, " VAC.ESTADO = '2'", V{"1002/2025"}},
      {"Personal que Salio", d(1, 3), d(31, 3),
       " VAC.ESTADO = '3' AND  VAC.F_SAL_R >= '20260301' AND  VAC.F_SAL_R <= '20260331'", V{"1003/2025"}},
      {"Personal que Salio", d(11, 3), 0, " VAC.ESTADO = '3' AND  VAC.F_SAL_R >= '20260311'", V{}},
      {"Vacaciones Adelantadas", 0, 0, " VAC.F_SAL_R > '0' AND VAC.F_SAL_R < VAC.F_SAL_P", V{"1003/2025"}},
      {"Programacion", d(1, 3), d(31, 3), "", V{"1002/2025", "1003/2025"}},
      {"Otra cosa", 0, 0, "", V{"1001/2025", "1002/2024", "1002/2025", "1003/2025"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(vacations::kind_condition(c.kind, c.from, c.to), c.condition);
    glo.FILTRADO = vacations::vacation_filter(c.kind, c.from, c.to);
    // The range goes into the globals as well as the filter, because row_prints tests it again on
    // each row.
    glo.F_D = c.from;
    glo.F_H = c.to;
    EXPECT_EQ(printed(VacationReport::State), c.state_rows);
  }
  // Cleared so that the last case's range does not narrow the checks that follow.
  glo.F_D = 0;
  glo.F_H = 0;
  // Two classifications: the higher priority comes first in the filter and the order.
  choose("Area", 1, "001", "001");
  // The range is typed as day.month.year, and the filter compares it in the stored form:
  // 01.03.2026 becomes 20260301.
  choose("Salida Programada", 2, "01.03.2026", "05.03.2026");
  EXPECT_EQ(vacations::vacation_filter("Personal en Vacaciones", 0, 0),
            " VAC.ESTADO = '2' AND VAC.F_SAL_P >= '20260301' AND VAC.F_SAL_P <= '20260305' AND EMP.AREA >= '001' AND "
            "EMP.AREA <= '001'");
  EXPECT_EQ(vacations::vacation_order(), "VAC.F_SAL_P,EMP.AREA");
  glo.FILTRADO = vacations::vacation_filter("Programacion", 0, 0);
  glo.ORDEN = vacations::vacation_order();
  // Area 001 has two employees, but only 1001 leaves between 1 and 5 March; 1003 is programmed for
  // the 16th and is retired besides.
  EXPECT_EQ(printed(VacationReport::Programming), (V{"1001/2025"}));
  // The payroll's range holds the type blank-filled to its four characters, then the class.
  choose("Nomina", 3, "MEN ADM", "MEN ADM");
  // One classification may stand for several columns; the payroll puts two into the order list.
  EXPECT_EQ(vacations::vacation_order(), "EMP.TIPO_NOM,EMP.CLASE_NOM,VAC.F_SAL_P,EMP.AREA");
  // rfind with start 0 finds the text only at the very beginning, so this is a prefix test. "MEN"
  // filled to four characters plus "ADM" gives "MEN ADM", the form of the typed bounds.
  EXPECT_EQ(vacations::vacation_filter("", 0, 0).rfind(
                "RTRIM(SUBSTR(EMP.TIPO_NOM || '    ', 1, 4) || EMP.CLASE_NOM) >= 'MEN ADM' AND "
                "RTRIM(SUBSTR(EMP.TIPO_NOM || '    ', 1, 4) || EMP.CLASE_NOM) <= 'MEN ADM' AND ",
                0),
            0u)
      << "a column list compared joined: " << vacations::vacation_filter("", 0, 0);
}

// GLO:FILTRADO stays blank here, so the differences between the cases come from the row tests
// alone.
TEST_F(VacationReportsTest, RowTestsOfTheProgrammingAndStateReports) {
  struct Case {
    const char* what;
    const char* ano;
    std::int32_t from, to;
    std::vector<std::string> programming, state;
  };
  // The same range selects differently by kind. From 1 to 5 March the programming report finds the
  // programmed exit of 2 March, while the state report looks at real exits, which fall on 9 and 10
  // March, and finds none.
  const Case cases[] = {
      {"everything: the retired employee only in the state report", "", 0, 0,
       {"1001/2025", "1002/2024", "1002/2025"}, {"1001/2025", "1002/2024", "1002/2025", "1003/2025"}},
      {"one year", "2024", 0, 0, {"1002/2024"}, {"1002/2024"}},
      {"year 0 is every year", "0", 0, 0, {"1001/2025", "1002/2024", "1002/2025"},
       {"1001/2025", "1002/2024", "1002/2025", "1003/2025"}},
      {"a range: programmed exit, or real exit", "", d(1, 3), d(5, 3), {"1001/2025"}, {}},
      {"a range holding the real exits", "", d(9, 3), d(10, 3), {"1002/2025"}, {"1002/2025", "1003/2025"}},
      {"a from-date alone sets no upper bound", "", d(3, 3), 0, {"1002/2025"}, {"1002/2025", "1003/2025"}},
  };
  for (const Case& c : cases) {
    glo.ANO = c.ano;
    glo.F_D = c.from;
    glo.F_H = c.to;
    EXPECT_EQ(printed(VacationReport::Programming), c.programming) << c.what;
    EXPECT_EQ(printed(VacationReport::State), c.state) << c.what;
  }
}

// Both buffers are filled by hand, so no statement or fetch is involved. SetUp left the year and
// the range empty, which leaves the anniversary to decide between the cases.
TEST_F(VacationReportsTest, TheFirstAnniversaryPassesOverEarlierPeriods) {
  struct Case {
    std::int32_t seniority, exit;
    bool prints;
  };
  // The cases come in pairs around the limit: the day before the anniversary is refused and the
  // day itself is accepted.
  const Case cases[] = {
      {d(10, 3, 2020), d(9, 3, 2021), false},  {d(10, 3, 2020), d(10, 3, 2021), true},
      {0, d(1, 1, 1802), true},                // no seniority date
      {d(29, 2, 2024), d(27, 2, 2025), false}, {d(29, 2, 2024), d(28, 2, 2025), true},  // 29 February
  };
  EXPECT_EQ(vacations::first_anniversary(d(29, 2, 2024)), d(28, 2, 2025));
  for (const Case& c : cases) {
    db::access<data::EMP>().buffer() = employee("1001", "GOMEZ", "ANA", "001", c.seniority);
    db::access<data::VAC>().buffer() = period(1, "1001", 2025, c.exit, 0, "", 15, 0);
    EXPECT_EQ(vacations::row_prints(VacationReport::Programming), c.prints) << c.seniority << " " << c.exit;
  }
}

// By priority the entries run Salida Real, Area, Oficio, Empleado. The first and last are excluded
// from breaking, so the key holds the area and then the job.
TEST_F(VacationReportsTest, TheBreakKeyAndItsDescriptions) {
  choose("Area", 3, "001", "002");
  choose("Oficio", 2, "AN", "AN");
  choose("Empleado", 1, "1001", "1002");         // orders but never breaks
  choose("Salida Real", 4, "0", "99999999");  // neither
  db::access<data::EMP>().buffer() = employee("1001", "GOMEZ", "ANA", "001", 0);
  db::access<data::VAC>().buffer() = period(1, "1001", 2025, d(2, 3), d(2, 3), "", 15, 0);
  renu::VacationBreakKey();
  EXPECT_EQ(glo.CAMRPMTO.str(), "Emp:Area,Emp:Oficio");
  // The printed value joins the parts with nothing between them; the value used to compare groups,
  // checked below, has the separator.
  EXPECT_EQ(glo.RPMTO.str(), "001AN");
  // The area brings its name and code, while the job brings only its catalog description, joined
  // by a comma without a blank.
  EXPECT_EQ(glo.DESCPMTO.str(), "Area: 001 Ventas,Analista");
  EXPECT_EQ(glo.STRING99.str(), "Emp:Area,Emp:Oficio");
  EXPECT_EQ(glo.RPMTO_GRUPO, std::string("001") + reports::kBreakSeparator + "AN") << "compared apart";
  // A missing catalog row gives a blank description; the two columns of a payroll both count.
  glo.QCL.free();
  // Refilling the queue drops the four classifications chosen above, so only the next two count.
  reports::fill_queue(vacations::vacation_classifications());
  // Entries with a priority but a blank range still take part in the break.
  choose("Nomina", 2, "", "");
  choose("Area", 1, "", "");
  // Area 007 has no structure value in the fixture, and the payroll below has no catalog row.
  data::EMP e = employee("1001", "GOMEZ", "ANA", "007", 0);
  e.TIPO_NOM = "MEN";
  e.CLASE_NOM = "ADM";
  db::access<data::EMP>().buffer() = e;
  renu::VacationBreakKey();
  EXPECT_EQ(glo.CAMRPMTO.str(), "Emp:tipo_nom,Emp:clase_nom,Emp:Area");
  EXPECT_EQ(glo.RPMTO.str(), "MENADM007");
  // The payroll adds an empty text. The area then gives its name, a colon and a blank, an empty
  // code, another blank and an empty description, hence the two blanks at the end.
  EXPECT_EQ(glo.DESCPMTO.str(), "Area:  ") << "no payroll row, no structure row: blank description and code";
}

TEST_F(VacationReportsTest, GroupsTheirFootersAndTheTotalOfTheWholeReport) {
  choose("Area", 1, "001", "002");
  glo.FILTRADO = vacations::vacation_filter("Programacion", 0, 0);
  glo.ORDEN = vacations::vacation_order();
  // The same lines are expected with and without the page break; only the number of pages and
  // repeated headers changes.
  for (const int salto : {0, 1}) {
    SCOPED_TRACE(salto);
    glo.SALTO = static_cast<core::Byte>(salto);
    const auto r = vacations::testing::run_report(user, [] { renu::RPTVACPRO(); }, "MetaFile", base);
    ASSERT_EQ(r.pages.size(), salto ? 2u : 1u) << "a new page after each group when asked";
    const std::vector<std::string> l = all_lines(r.pages);
    // A missing line is reported without ending the test, and its position then counts as the end
    // of the list.
    auto at = [&](const std::string& s) {
      const auto it = std::find(l.begin(), l.end(), s);
      EXPECT_NE(it, l.end()) << s;
      return it - l.begin();
    };
    const auto ventas = at("Emp:Area|001|Area: 001 Ventas");
    // The real exit and return are missing for this period, and blank cells do not appear in the
    // joined line.
    const auto ana = at("1001|GOMEZ ANA|2025|1|02.03.2026|17.03.2026|15|0");
    // The retired employee also belongs to area 001 but is neither counted nor summed.
    const auto ventas_total = at("001|Area: 001 Ventas|1|15|0");
    const auto compras = at("Emp:Area|002|Area: 002 Compras");
    // Both periods of 1002 count: 15 + 15 = 30 days due and 0 + 15 = 15 taken.
    const auto compras_total = at("002|Area: 002 Compras|2|30|15");
    // The two groups together: 1 + 2 periods, 15 + 30 = 45 days due and 0 + 15 = 15 taken.
    const auto total = at("Total General|3|45|15");
    EXPECT_LT(ventas, ana);
    EXPECT_LT(ana, ventas_total);
    EXPECT_LT(ventas_total, compras) << "a footer prints the group it closes";
    EXPECT_LT(compras, compras_total);
    EXPECT_LT(compras_total, total);
    // The title and the reference line belong to the page header, so each must appear once per
    // page.
    EXPECT_EQ(std::count(l.begin(), l.end(), "Programacion de Vacaciones"), static_cast<long>(r.pages.size()));
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("Ref - Renu:RptVacPro|", 0) == 0; }),
              static_cast<long>(r.pages.size()));
  }
}

// A report breaks its groups on the classifications it was started with: its member run while the
// globals' queue breaks on another classification groups as its own input asks, for both kinds.
TEST_F(VacationReportsTest, TheReportsBreakOnTheClassificationsTheyStartedWith) {
  choose("Area", 1, "001", "002");
  glo.FILTRADO = vacations::vacation_filter("Programacion", 0, 0);
  glo.ORDEN = vacations::vacation_order();
  // The area break is captured here, before the queue is emptied and set to break on the job.
  const reports::BreakInput breaks = reports::BreakInput::from_globals();
  glo.QCL.free();
  reports::fill_queue(vacations::vacation_classifications());
  choose("Oficio", 1, "", "");
  const struct {
    VacationReport kind;
    const char* title;
  } cases[] = {{VacationReport::Programming, "Programacion de Vacaciones"},
               {VacationReport::State, "Personal en Vacaciones"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The member is built on the test's thread and copied into the report's thread; the captured
    // input travels with it.
    const report::Member m = vacations::report_member(c.kind, c.title, breaks);
    const auto l = all_lines(vacations::testing::run_report(user, [m] { reports::run(m); }, "MetaFile", base).pages);
    EXPECT_NE(std::find(l.begin(), l.end(), c.title), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "Emp:Area|001|Area: 001 Ventas"), l.end()) << ::testing::PrintToString(l);
    EXPECT_NE(std::find(l.begin(), l.end(), "Emp:Area|002|Area: 002 Compras"), l.end());
    // A group header starts with its column names, so a line beginning with Emp:Oficio would show
    // that the queue had been read during the run.
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.rfind("Emp:Oficio", 0) == 0; }))
        << "not the globals' queue";
  }
  // The globals' queue is what the procedures break on.
  const auto l = all_lines(vacations::testing::run_report(user, [] { renu::RPTVACPRO(); }, "MetaFile", base).pages);
  // Started through the procedure, the same report reads the queue as it stands now and breaks on
  // the job.
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.rfind("Emp:Oficio|", 0) == 0; }))
      << ::testing::PrintToString(l);
}

TEST_F(VacationReportsTest, TheTextFileLines) {
  vacations::testing::run_report(user, [] { renu::RPTVACPRO(); }, "Archivo", base);
  std::vector<std::string> pro = vacations::testing::file_lines(base + ".peq");
  // No order was set, so the lines are sorted before they are compared.
  std::sort(pro.begin(), pro.end());
  // Missing real dates leave empty fields, and the second line has all four dates empty. The
  // retired employee has no line.
  EXPECT_EQ(pro, (std::vector<std::string>{"1001,GOMEZ ANA,2025,1,02.03.2026,17.03.2026,,,15,0,",
                                           "1002,PEREZ JUAN,2024,1,,,,,15,0,",
                                           "1002,PEREZ JUAN,2025,1,09.03.2026,24.03.2026,09.03.2026,24.03.2026,15,15,"}));
  glo.INF = "Personal que Salio";
  glo.FILTRADO = vacations::vacation_filter(glo.INF.str(), 0, 0);
  vacations::testing::run_report(user, [] { renu::RPTVACV(); }, "Archivo", base);
  // The file has the same name as in the first run and is expected to hold this run's single line,
  // with 5 days in money before the 10 enjoyed.
  EXPECT_EQ(vacations::testing::file_lines(base + ".peq"),
            (std::vector<std::string>{"1003,DIAZ LUISA,2025,1,16.03.2026,31.03.2026,10.03.2026,25.03.2026,5,10,"}))
      << "days paid in money, then days enjoyed";
}

// Each kind runs with its own filter, since the procedure itself takes only the title from GLO:INF
// and leaves the choice of rows to GLO:FILTRADO.
TEST_F(VacationReportsTest, StateReportsTitlesColumnsAndTotals) {
  struct Case {
    const char* kind;
    const char* title;
  };
  const Case cases[] = {{"Personal a Vacaciones", "Personal con Vacaciones a Pagar"},
                        {"Personal en Vacaciones", "Personal en Vacaciones"},
                        {"Personal que Salio", "Personal que salio a Vacaciones"},
                        {"Vacaciones Adelantadas", "Personal con Vacaciones Adelantadas"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    glo.INF = c.kind;
    glo.FILTRADO = vacations::vacation_filter(c.kind, 0, 0);
    const auto r = vacations::testing::run_report(user, [] { renu::RPTVACV(); }, "MetaFile", base);
    ASSERT_FALSE(r.pages.empty());
    const auto l = all_lines(r.pages);
    EXPECT_NE(std::find(l.begin(), l.end(), c.title), l.end());
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.rfind("Ref - Renu:RptVacV|", 0) == 0; }));
    // The period column has no heading, so the line goes straight from the year to the programmed
    // exit.
    EXPECT_NE(std::find(l.begin(), l.end(), "Empleado|Apellidos Nombre|Año|Salida|Regreso|Salida|Regreso|Disfrutados|Compensados"),
              l.end());
  }
  glo.INF = "Personal a Vacaciones";
  glo.FILTRADO = vacations::vacation_filter(glo.INF.str(), 0, 0);
  const auto l = all_lines(vacations::testing::run_report(user, [] { renu::RPTVACV(); }, "MetaFile", base).pages);
  // On the page the days enjoyed come first, the reverse of the text file's order.
  EXPECT_NE(std::find(l.begin(), l.end(), "1003|DIAZ LUISA|2025|1|16.03.2026|31.03.2026|10.03.2026|25.03.2026|10|5"),
            l.end())
      << "days enjoyed and paid in money";
  // Three periods match: 1001 with 0 and 0, 1002 of 2024 with 0 and 15, 1003 with 10 and 5. That
  // makes 10 days enjoyed and 20 paid in money.
  EXPECT_NE(std::find(l.begin(), l.end(), "Total General|3|10|20"), l.end());
}

TEST_F(VacationReportsTest, TheDiscoFileReadsBackAsThePrintedPeriods) {
  // The last argument accepts the preview; closing it instead would write no file. The PDF is read
  // from the base name exactly as given, without an added extension.
  vacations::testing::run_report(user, [] { renu::RPTVACPRO(); }, "Disco", base, true);
  const std::string text = vacations::testing::pdf_text(base);
  // Has to be fatal: the search for the absent employee at the end would pass on an empty text.
  ASSERT_FALSE(text.empty());
  for (const char* s : {"Programacion de Vacaciones", "GOMEZ ANA", "PEREZ JUAN", "02.03.2026", "Total General"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  EXPECT_EQ(text.find("DIAZ LUISA"), std::string::npos) << "a retired employee";
}

// ---- The chooser ------------------------------------------------------------------------------

TEST_F(VacationReportsTest, TheChooserOpensOnItsRowsAndRunsTheKindsReport) {
  // A kind other than the default, so the check below shows that opening the window resets it.
  glo.INF = "Programacion";
  runtime::start(frame::find_procedure_by_name("RENU:WINCLAINF"));
  auto w = user.wait(renu::kChooserTitle);
  EXPECT_EQ(w.value("?GLO:INF"), "Personal a Vacaciones") << "the default kind at every opening";
  const auto rows = w.rows("?LIST1");
  // One row for each classification on offer, and all start with priority 0, meaning none is
  // chosen.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows.front().cells.at(5).value, "Ubicacion") << "sorted descending";
  for (const auto& r : rows) EXPECT_EQ(r.cells.at(0).value, "0");
  w.choose("?GLO:INF", "Programacion");
  // The answer is supplied before the button is pressed, because the press itself raises the
  // message about the missing classification.
  user.answer(ui::button::OK);
  w.press("?BUTTON3");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "No Indico Clasificacion");
  EXPECT_EQ(user.messages().back().caption, "Atencion");
  auto dev = user.wait("Dispositivo de Salida");
  dev.choose("?PUX:DESTINO", "Archivo");
  dev.type("?PUX:TMPFILE", base);
  ui::DialogAnswer close_preview;
  close_preview.button = ui::button::Cancel;
  // The preview's answer is likewise supplied before the dialog is confirmed.
  user.answer(close_preview);
  dev.press("?OK");
  user.wait_closed(dev);
  // The progress window may already be gone; if it is still open, the text file is read only after
  // it closes.
  if (auto progress = user.find("Generando Reportes...")) user.wait_closed(*progress);
  EXPECT_EQ(vacations::testing::file_lines(base + ".peq").size(), 3u) << "the programming report ran";
  // The chooser clears the filter and the order after the report, so they do not carry over to the
  // next one.
  EXPECT_TRUE(glo.FILTRADO.blank());
  EXPECT_TRUE(glo.ORDEN.blank());
  w.press("?CANCEL");
  user.wait_closed(w);
}

}  // namespace
