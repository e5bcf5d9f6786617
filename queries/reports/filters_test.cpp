// The conditions and orders that the report window and the vacation chooser build, and the
// report statement: their texts per state and type, and the rows they select on the database.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "authorization/reports/chooser.h"
#include "data/globals.h"
#include "data/nax.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "queries/reports/authorization_reports.h"

namespace {

using frame::testing::put;

// Day first, then month, always in 2026: d(5, 3) is 5 March 2026, although date_mdy takes the
// month first.
int d(int day, int month) { return core::date_mdy(month, day, 2026); }

// The range of 1 to 31 March as and_term joins it to a state term: the second blank after AND is
// the date term's own leading blank.
const std::string kRange = " AND  NAX.f1 >=  '20260301' AND  NAX.f1 <= '20260331'";

TEST(AuthorizationFilter, TextsByStateAndType) {
  // The expected literals have the form yyyymmdd, which this picture gives; it is set before any
  // filter is built.
  glo.FORMATFECHA = "@D12";
  struct Case {
    const char* estado;
    const char* tipo;
    std::string filtrado;
  };
  // The less plain cases are 4 with h, where the small letter stays in the literal, 5 with V,
  // which gets no type term, and 9, where the date term comes first and keeps its leading blank
  // with no AND before it.
  const Case cases[] = {
      {"1", "A", "NAX.f_ctrol > 0  and  NAX.nroctrol > ''" + kRange + " AND  NAX.TIPO = 'A'"},
      {"2", "I", "NAX.f_ctrol <= 0  and  NAX.nroctrol <= ''" + kRange + " AND  NAX.TIPO = 'I'"},
      {"3", "I", "NAX.f_aprobacion > 0 and  NAX.estado_aprob = '1'" + kRange + " AND  NAX.TIPO = 'I'"},
      {"4", "h", "NAX.f_aprobacion <= 0 and  NAX.estado_aprob <= ''" + kRange + " AND  NAX.TIPO = 'h'"},
      {"5", "P", "NAX.estado_aprob = '2'" + kRange + " AND  NAX.TIPO = 'P'"},
      {"5", "V", "NAX.estado_aprob = '2'" + kRange},
      {"9", "A", std::string(" NAX.f1 >=  '20260301' AND  NAX.f1 <= '20260331'") + " AND  NAX.TIPO = 'A'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.estado) + c.tipo);
    const queries::Filter f = queries::authorization_filter(c.estado, c.tipo, d(1, 3), d(31, 3));
    EXPECT_EQ(f.filtrado, c.filtrado);
    EXPECT_EQ(f.orden, "NAX.EMPLEADO,NAX.tipo,NAX.clase");
  }
  EXPECT_EQ(queries::authorization_filter("5", "P", 0, 0).filtrado,
            "NAX.estado_aprob = '2' AND  NAX.f1 >=  '0' AND  NAX.f1 <= '0' AND  NAX.TIPO = 'P'")
      << "a blank date is the stored 0";
}

// The type is passed as v and the text still holds 'V', since vacation_filter writes its own
// letter. With no state the range stands alone and the order is empty.
TEST(VacationFilter, TextsByStateWithTheRealExitDates) {
  glo.FORMATFECHA = "@D12";
  const std::string range = "upper(NAX.tipo) = 'V' AND NAX.f3 >= '20260301' AND NAX.f3 <= '20260331'";
  struct Case {
    const char* estado;
    std::string filtrado, orden;
  };
  const Case cases[] = {{"1", "NAX.nroctrol > '' and " + range, "NAX.tipo,NAX.clase"},
                        {"2", "NAX.nroctrol <= '' and " + range, "NAX.tipo,NAX.clase"},
                        {"3", "NAX.estado_aprob = '1' and " + range, "NAX.tipo,NAX.clase"},
                        {"4", "NAX.estado_aprob <= '' and " + range, "NAX.tipo,NAX.clase"},
                        {"5", "NAX.estado_aprob = '2' and " + range, "NAX.tipo,NAX.clase"},
                        {"", range, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.estado);
    const queries::Filter f = queries::vacation_filter(c.estado, "v", d(1, 3), d(31, 3));
    EXPECT_EQ(f.filtrado, c.filtrado);
    EXPECT_EQ(f.orden, c.orden);
  }
  EXPECT_EQ(queries::vacation_filter("6", "A", 0, 0).filtrado, "") << "nothing known: nothing at all";
}

// Runs the built statements on the database. The classification queue is global, so it is emptied
// before and after each test; an entry left with a priority would add a term to a later vacation
// condition.
class ReportStatementTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    glo.FORMATFECHA = "@D12";
    glo.QCL.free();
  }
  void TearDown() override {
    glo.QCL.free();
    ClerkTest::TearDown();
  }
  // Collects the novelty numbers into a set: the order of the rows is not compared, and a row read
  // twice would not show.
  static std::set<std::string> read(const queries::ReportChoice& c) {
    std::set<std::string> out;
    auto& nax = db::access<data::NAX>();
    const std::string st = queries::report_statement(c);
    EXPECT_EQ(nax.sql(st), 0) << st << ": " << db::last_error().file_error;
    while (nax.next() == 0) out.insert(nax.buffer().NUMERO.str());
    return out;
  }
  // One date fills F1 and F3, so a row falls in the same range for both filters. Only an approved
  // row gets an approval date, which state 3 of the authorization filter needs above 0.
  static data::NAX row(const char* numero, const char* emp, const char* tipo, int f1, const char* estado,
                       const char* control, int f_ctrol) {
    data::NAX n;
    n.NUMERO = numero;
    n.EMPLEADO = emp;
    n.TIPO = tipo;
    n.F1 = f1;
    n.F3 = f1;
    n.ESTADO_APROB = estado;
    if (std::string(estado) == "1") n.F_APROBACION = f1;
    n.NROCTROL = control;
    n.F_CTROL = f_ctrol;
    return n;
  }
};

// G2 and V2 have no EMP row and are read only because the join is an outer one. GX dates from
// April and must stay out of the March range. V2 stores a small v, which the vacation condition
// must still find.
TEST_F(ReportStatementTest, TheStatementAndTheRowsItReads) {
  data::EMP e;
  e.EMPLEADO = "1001";
  e.AREA = "ADM";
  put(e);
  put(row("G1", "1001", "A", d(5, 3), "1", "202600000001", d(9, 3)));
  put(row("G2", "9999", "A", d(6, 3), "1", "202600000002", d(9, 3)));  // no such employee
  put(row("N1", "1001", "A", d(7, 3), "2", "", 0));
  put(row("P1", "1001", "A", d(8, 3), "", "", 0));
  put(row("GX", "1001", "A", d(8, 4), "1", "202600000003", d(9, 4)));  // April
  put(row("I1", "1001", "I", d(8, 3), "1", "202600000004", d(9, 3)));
  put(row("V1", "1001", "V", d(8, 3), "1", "202600000005", d(9, 3)));
  put(row("V2", "9999", "v", d(9, 3), "", "", 0));
  struct Case {
    const char* estado;
    const char* tipo;
    std::set<std::string> rows;
  };
  // State 2 takes N1 and P1, which have no control number; state 4 takes P1 alone, because N1 is
  // denied with '2' and belongs to state 5.
  const Case cases[] = {{"1", "A", {"G1", "G2"}}, {"2", "A", {"N1", "P1"}}, {"3", "A", {"G1", "G2"}},
                        {"4", "A", {"P1"}},       {"5", "A", {"N1"}},       {"1", "I", {"I1"}},
                        {"9", "A", {"G1", "G2", "N1", "P1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.estado) + c.tipo);
    const queries::Filter f = queries::authorization_filter(c.estado, c.tipo, d(1, 3), d(31, 3));
    EXPECT_EQ(read({c.estado, f.filtrado, f.orden}), c.rows);
  }
  for (const auto& [estado, rows] : std::vector<std::pair<const char*, std::set<std::string>>>{
           {"1", {"V1"}}, {"4", {"V2"}}, {"", {"V1", "V2"}}}) {
    SCOPED_TRACE(std::string("V") + estado);
    const queries::Filter f = queries::vacation_filter(estado, "V", d(1, 3), d(31, 3));
    EXPECT_EQ(read({estado, f.filtrado, f.orden}), rows);
  }
  EXPECT_EQ(read({"", "", ""}).size(), 8u) << "nothing chosen: every novelty, and a valid statement";

  const queries::Filter f = queries::authorization_filter("1", "A", d(1, 3), d(31, 3));
  EXPECT_EQ(queries::report_statement({"1", f.filtrado, f.orden}),
            " SELECT * FROM NAX LEFT JOIN EMP ON NAX.EMPLEADO = EMP.EMPLEADO  WHERE  NAX.NUMERO = NAX.NUMERO AND " +
                f.filtrado + "  ORDER BY NAX.EMPLEADO,NAX.tipo,NAX.clase")
      << "two blanks before ORDER BY without a self-service restriction";
  // From here the statement carries the restriction in parentheses between condition and order; of
  // G1 and G2 it leaves only G2.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = '9999'"));
  EXPECT_EQ(queries::report_statement({"1", f.filtrado, f.orden}),
            " SELECT * FROM NAX LEFT JOIN EMP ON NAX.EMPLEADO = EMP.EMPLEADO  WHERE  NAX.NUMERO = NAX.NUMERO AND " +
                f.filtrado + " AND (NAX.EMPLEADO = '9999')  ORDER BY NAX.EMPLEADO,NAX.tipo,NAX.clase");
  EXPECT_EQ(read({"1", f.filtrado, f.orden}), std::set<std::string>{"G2"});
}

TEST_F(ReportStatementTest, ClassificationsOfTheVacationChooser) {
  data::EMP a;
  a.EMPLEADO = "1001";
  a.AREA = "ADM";
  a.TIPO_NOM = "ME";
  a.CLASE_NOM = "01";
  put(a);
  data::EMP b = a;
  b.EMPLEADO = "1002";
  b.AREA = "OPE";
  b.CLASE_NOM = "02";
  put(b);
  data::NAX v1 = row("V1", "1001", "V", d(5, 3), "1", "", 0);
  v1.ANO = "2026";
  v1.MES = "03";
  v1.PERIODO = "01";
  put(v1);
  data::NAX v2 = row("V2", "1002", "V", d(20, 3), "1", "", 0);
  v2.ANO = "2026";
  v2.MES = "04";
  v2.PERIODO = "01";
  put(v2);
  reports::fill_queue(queries::vacation_classifications());
  // Sets the priority and range of one classification, found by name because sorting moves the
  // entries. The sort waits until the loop is over, since it would shift the positions still to be
  // visited. The order it leaves is the order of the terms.
  auto choose = [](const char* clasifica, int cns, std::string desde, std::string hasta) {
    for (std::size_t i = 1; i <= glo.QCL.records(); ++i) {
      glo.QCL.get(i);
      if (glo.QCL.buffer.CLASIFICA.str() != clasifica) continue;
      glo.QCL.buffer.CNS = cns;
      glo.QCL.buffer.LLAVE_CNS = cns;
      glo.QCL.buffer.DESDE = desde;
      glo.QCL.buffer.HASTA = hasta;
      glo.QCL.put();
    }
    glo.QCL.sort_descending();
  };
  struct Case {
    const char* clasifica;
    std::string desde, hasta;
    std::set<std::string> rows;
  };
  // Joined columns make one value: V1's year, month and period give 20260301, inside the range of
  // Semana, while V2's 20260401 is past 20260331. Nomina joins ME and 02 with two blanks between.
  // Salida Real takes day numbers, and only V2's 20 March lies between 10 and 31 March.
  const Case cases[] = {{"Area", "ADM", "ADM", {"V1"}},
                        {"Nomina", "ME  02", "ME  02", {"V2"}},
                        {"Semana", "20260301", "20260331", {"V1"}},
                        {"Salida Real", std::to_string(d(10, 3)), std::to_string(d(31, 3)), {"V2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clasifica);
    choose(c.clasifica, 1, c.desde, c.hasta);
    const queries::Filter f = queries::vacation_classified_filter("3", "V", d(1, 3), d(31, 3));
    EXPECT_EQ(read({"3", f.filtrado, f.orden}), c.rows) << f.filtrado;
    // Priority 0 takes the classification out again, so the next case is tested alone.
    choose(c.clasifica, 0, "", "");
  }
  // Area is chosen first with priority 1 and Empleado second with 2, so the expected text shows
  // that priority decides, not the order of choosing.
  choose("Area", 1, "001", "009");
  choose("Empleado", 2, "1001", "1002");
  const queries::Filter f = queries::vacation_classified_filter("3", "V", d(1, 3), d(31, 3));
  EXPECT_EQ(f.filtrado, "NAX.estado_aprob = '1' and upper(NAX.tipo) = 'V' AND NAX.f3 >= '20260301' AND "
                        "NAX.f3 <= '20260331' And EMP.EMPLEADO >= '1001' AND EMP.EMPLEADO <= '1002' And "
                        "EMP.AREA >= '001' AND EMP.AREA <= '009'")
      << "the higher priority first, each term with single blanks";
  EXPECT_EQ(f.orden, "NAX.tipo,NAX.clase,EMP.EMPLEADO,EMP.AREA");
}

}  // namespace
