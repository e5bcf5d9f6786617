// The novelty browse as a clerk sees it: which types it lists, the state texts and date columns of
// each kind of novelty, blanks for an unknown employee or class, the self-service restriction, the
// order chosen by tab, the decision menu called for the highlighted novelty, and a table of a
// million novelties read a page at a time with the type filter in the statement.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "novelties/registration/registration.h"
#include "platform/core/date.h"
#include "platform/ui/engines/browse.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;
const char* const kList = "?Browse:1";
// Columns of the list (0-based), as the Part orders them.
enum Col { Empleado, Nombre, Descripcion, Programadas, SalidaReal, RegresoReal, Generacion, FechaAprob, Estado,
           DiasVac, Ano, Mes, Periodo, Valor, FCtrol, EstadoAprob, Tipo, Numero };

template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

data::NAX novelty(const char* numero, const char* emp, const char* tipo, const char* clase, std::int32_t f1) {
  data::NAX n;
  n.NUMERO = numero;
  n.EMPLEADO = emp;
  n.TIPO = tipo;
  n.CLASE = clase;
  n.F1 = f1;
  return n;
}

std::int32_t d(int m, int day) { return core::date_mdy(m, day, 2026); }

class NoveltyBrowseTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    grant_all("Renu:BrwNAX");
    grant_all("Renu:FrmNAX");
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    put(e);
    e.EMPLEADO = "1002";
    e.APELLIDO = "RODRIGUEZ";
    e.NOMBRE = "JUAN";
    put(e);
    put(data::CLX{"A", "01", "Permiso remunerado"});
    put(data::CLX{"V", "DISF", "Disfrute"});
    put(data::CLX{"I", "01", "Enfermedad general"});
    put(data::CLX{"U", "TRANSP", "Auxilio transporte"});
    put(data::CLX{"S", "AUMENTO", "Aumento"});
  }
  int start() {
    return runtime::start([] { renu::BRWNAX(); });
  }
  static Texts column(const ui::ScriptedWindow& w, int c) {
    Texts out;
    for (std::size_t r = 1; r <= w.rows(kList).size(); ++r) out.push_back(w.row_texts(kList, static_cast<int>(r)).at(c));
    return out;
  }
  // The row of a novelty number.
  static Texts row(const ui::ScriptedWindow& w, const std::string& numero) {
    for (std::size_t r = 1; r <= w.rows(kList).size(); ++r) {
      Texts t = w.row_texts(kList, static_cast<int>(r));
      if (t.at(Numero) == numero) return t;
    }
    ADD_FAILURE() << "no row " << numero;
    return Texts(18);
  }
  static void close(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int thread) {
    w.press("?Close");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
};

TEST_F(NoveltyBrowseTest, ListsTheFormsTypesWithTheirStatesAndDates) {
  data::NAX vac = novelty("10", "1001", "V", "DISF", d(7, 6));
  vac.F3 = d(7, 7);
  vac.F4 = d(7, 22);
  vac.DIASVAC = 15;
  vac.ANO = "2026";
  vac.MES = "07";
  vac.PERIODO = "01";
  put(vac);
  data::NAX ext = novelty("11", "1001", "I", "01", d(1, 24));
  ext.F3 = d(1, 19);  // the start of the incapacity it extends
  ext.ESTADO_APROB = "1";
  ext.F_APROBACION = d(1, 27);
  put(ext);
  data::NAX denied = novelty("12", "1002", "A", "01", d(5, 4));
  denied.ESTADO_APROB = "2";
  put(denied);
  data::NAX generated = novelty("13", "1002", "U", "TRANSP", d(4, 1));
  generated.VALOR = 1458000;
  generated.ESTADO_APROB = "1";
  generated.F_APROBACION = d(3, 28);
  generated.F_CTROL = d(3, 30);
  put(generated);
  put(novelty("14", "1002", "S", "AUMENTO", d(4, 1)));
  put(novelty("15", "1001", "s", "AUMENTO", d(4, 1)));
  put(novelty("16", "1001", "C", "TRASLADO", d(4, 1)));
  put(novelty("17", "1002", "N", "VIVIENDA", d(4, 1)));
  put(novelty("18", "9999", "A", "99", d(6, 1)));  // no such employee, no such class

  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  // By employee at first: salary, structure and severance novelties are never listed.
  EXPECT_EQ(column(w, Numero), (Texts{"11", "10", "12", "13", "18"}));
  EXPECT_EQ(w.control(kList).tip, "Consultando ");

  const Texts v = row(w, "10");
  EXPECT_EQ(v[Nombre], "GARCIA LOPEZ MARIA FERNANDA");
  EXPECT_EQ(v[Descripcion], "Disfrute");
  EXPECT_EQ(v[Programadas], "06.07.2026");
  EXPECT_EQ(v[SalidaReal], "07.07.2026");
  EXPECT_EQ(v[RegresoReal], "22.07.2026");
  EXPECT_EQ(v[Generacion], "");
  EXPECT_EQ(v[FCtrol], "");
  EXPECT_EQ(v[Estado], "");
  EXPECT_EQ(v[DiasVac], "15");
  EXPECT_EQ(v[Ano] + v[Mes] + v[Periodo], "20260701");

  const Texts i = row(w, "11");
  EXPECT_EQ(i[SalidaReal], "19.01.2026");  // the extended incapacity's start
  EXPECT_EQ(i[RegresoReal], "");
  EXPECT_EQ(i[Estado], "1-Aprobado");
  EXPECT_EQ(i[FechaAprob], "27.01.2026");
  EXPECT_EQ(i[EstadoAprob], "1");

  const Texts a = row(w, "12");
  EXPECT_EQ(a[Estado], "2-Negado");
  EXPECT_EQ(a[FechaAprob], "");
  EXPECT_EQ(a[SalidaReal], "");

  const Texts u = row(w, "13");
  EXPECT_EQ(u[Generacion], "30.03.2026");
  EXPECT_EQ(u[FCtrol], "30.03.2026");
  EXPECT_EQ(u[Tipo], "U");

  const Texts unknown = row(w, "18");
  EXPECT_EQ(unknown[Nombre], "");
  EXPECT_EQ(unknown[Descripcion], "");
  EXPECT_EQ(unknown[Empleado], "9999");

  // The second tab orders by type.
  w.choose("?CurrentTab", "Tipo de Novedad");
  EXPECT_EQ(column(w, Tipo), (Texts{"A", "A", "I", "U", "V"}));
  w.choose("?CurrentTab", "Por Empleado");
  EXPECT_EQ(column(w, Empleado), (Texts{"1001", "1001", "1002", "1002", "9999"}));
  close(user, w, t);
}

TEST_F(NoveltyBrowseTest, ASelfServiceUserSeesOnlyTheEmployeesAllowed) {
  put(novelty("1", "1001", "A", "01", d(4, 1)));
  put(novelty("2", "1002", "A", "01", d(4, 2)));
  put(novelty("3", "1002", "U", "TRANSP", d(4, 3)));
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = " + FNSQLFMT("1002")));
  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  EXPECT_EQ(column(w, Numero), (Texts{"2", "3"}));
  close(user, w, t);
}

// A clerk whose rule on the employees admits some of them: every page lists the novelties of the
// employees admitted and none of those refused or not on file, from the first page to the last.
TEST_F(NoveltyBrowseTest, ARuleOnTheEmployeesLeavesOutTheRefusedOnesOnEveryPage) {
  const char* const areas[] = {"ADM", "OPE", "VEN"};
  std::set<std::string> admitted;  // novelty numbers
  for (int i = 0; i < 30; ++i) {
    const std::string code = std::to_string(3000 + i);
    data::EMP e;
    e.EMPLEADO = code;
    e.AREA = areas[i % 3];
    put(e);
    for (const char* n : {"a", "b"}) {
      put(novelty((code + n).c_str(), code.c_str(), "A", "01", d(4, 1)));
      if (i % 3 != 1) admitted.insert(code + n);
    }
  }
  put(novelty("3999a", "3999", "A", "01", d(4, 1)));  // an employee not on file
  ASSERT_TRUE(davu::set_self_service_rule("ana", "EMP", "EMP.AREA IN ('ADM', 'VEN')"));
  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  ASSERT_EQ(w.rows(kList).size(), 20u);  // a full page: the rest comes with Page Down
  std::set<std::string> seen;
  for (int page = 0; page < 3; ++page) {
    for (const std::string& n : column(w, Numero)) {
      EXPECT_TRUE(admitted.count(n)) << n << " on page " << page;
      seen.insert(n);
    }
    w.key(ui::browse_key::PageDown);
  }
  EXPECT_EQ(seen, admitted);
  close(user, w, t);
}

TEST_F(NoveltyBrowseTest, AutorizacionesGetsTheHighlightedNoveltyAndTheListIsReadAgain) {
  put(novelty("1", "1001", "A", "01", d(4, 1)));
  put(novelty("2", "1002", "A", "01", d(4, 2)));
  auto seen = std::make_shared<std::string>();
  // The decision menu stands in here: it records the novelty it finds and approves it.
  frame::register_procedure("RENU:MENUAUT", [seen] {
    auto& f = db::access<data::NAX>();
    *seen = f.buffer().NUMERO.str();
    f.buffer().ESTADO_APROB = "1";
    f.buffer().F_APROBACION = d(4, 20);
    EXPECT_EQ(f.update(), 0);
  });
  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  w.pick(kList, 2);
  w.press("?Button7");
  EXPECT_EQ(*seen, "2");
  EXPECT_EQ(row(w, "2")[Estado], "1-Aprobado");
  EXPECT_EQ(w.selection(kList), 2);
  close(user, w, t);
}

TEST_F(NoveltyBrowseTest, AutorizacionesWithoutTheMenuDoesNothing) {
  put(novelty("1", "1001", "A", "01", d(4, 1)));
  frame::register_procedure("RENU:MENUAUT", {});
  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  w.press("?Button7");
  EXPECT_EQ(column(w, Numero), (Texts{"1"}));
  EXPECT_TRUE(user.messages().empty());
  close(user, w, t);
}

// A million novelties, a quarter of them salary changes: the browse opens and pages reading a page
// at a time, and the types it never lists are left out by the statement, not read and dropped.
TEST_F(NoveltyBrowseTest, AMillionNoveltiesAreReadOnlyAsFarAsShown) {
  const std::string values =
      "substr('000000' || (i % 5000), -6, 6), CASE WHEN i % 4 = 0 THEN 'S' ELSE 'A' END, '01', "
      "CAST(i AS TEXT), 20260101 + (i % 28)";
  std::string sql = tdb.postgres()
                        ? "INSERT INTO NAX (EMPLEADO, TIPO, CLASE, NUMERO, F1) SELECT " +
                              std::string("lpad((i % 5000)::text, 6, '0'), CASE WHEN i % 4 = 0 THEN 'S' ELSE 'A' END, "
                                          "'01', i::text, 20260101 + (i % 28)") +
                              " FROM generate_series(1, 1000000) AS g(i)"
                        : "INSERT INTO NAX (EMPLEADO, TIPO, CLASE, NUMERO, F1) WITH RECURSIVE s(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM s WHERE i < 1000000) SELECT " + values + " FROM s";
  ASSERT_TRUE(tdb.session().exec(sql)) << db::last_error().file_error;
  if (tdb.postgres()) { ASSERT_TRUE(tdb.session().exec("ANALYZE NAX")); }

  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kNoveltyBrowseTitle);
  const int page = static_cast<int>(w.rows(kList).size());
  ASSERT_GT(page, 0);
  EXPECT_LE(novelties::open_browse_rows_fetched(), 2 * page);
  EXPECT_NE(novelties::open_browse_statement().find("UPPER(NAX.TIPO) NOT IN ('C', 'S', 'N')"), std::string::npos);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(w.key(ui::browse_key::PageDown));
  EXPECT_LE(novelties::open_browse_rows_fetched(), 7 * page);
  ASSERT_TRUE(w.key(ui::browse_key::Bottom));
  EXPECT_LE(novelties::open_browse_rows_fetched(), 9 * page);
  for (const std::string& tipo : column(w, Tipo)) EXPECT_EQ(tipo, "A");
  // Typing in the locator goes straight to the employee.
  w.type("?NAX:EMPLEADO", "004321");
  EXPECT_EQ(column(w, Empleado).front(), "004321");
  EXPECT_LE(novelties::open_browse_rows_fetched(), 11 * page);
  close(user, w, t);
}

}  // namespace
