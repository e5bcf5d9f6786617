// The salary, structure and severance browse as a clerk sees it: only its three types, in any
// letter case, with their columns; the order chosen by tab; the self-service restriction; the
// decision menu called for the highlighted novelty, and the list read again afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "novelties/register.h"
#include "novelties/structure/structure.h"
#include "platform/core/date.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;
const char* const kList = "?Browse:1";
// Columns of the list (0-based), then the two values each row carries unseen.
enum Col { Empleado, Nombre, Descripcion, Fecha, Motivo, Estructura, Desde, Hasta, Anterior, Nuevo, FechaAprob,
           Estado, Generacion, Tipo, EstadoAprob, Numero, Clase };

// Writes go through the calling thread's record buffer, so whatever it held is replaced by r. The
// fatal check leaves only this function: after a failed insert the calling test carries on, with
// the table's name in the message.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// The year is fixed so that the expected texts stay constant: d(4, 1) is month first and shows in
// the list as 01.04.2026.
std::int32_t d(int m, int day) { return core::date_mdy(m, day, 2026); }

// Approval state, approval date, generation date and salaries stay unset, so a test sets just the
// ones it checks and the others can be checked as blank.
data::NAX novelty(const char* numero, const char* emp, const char* tipo, const char* clase) {
  data::NAX n;
  n.NUMERO = numero;
  n.EMPLEADO = emp;
  n.TIPO = tipo;
  n.CLASE = clase;
  n.F1 = d(4, 1);
  return n;
}

class StructureBrowseTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base set-up returns from that function only; without this check the
    // rows below would be inserted into a half-prepared environment.
    if (HasFatalFailure()) return;
    grant_all("Renu:BrwNAXEst");
    data::EMP e;
    e.EMPLEADO = "1001";
    // The trailing blanks are deliberate: the name must still come out as "GARCIA LOPEZ MARIA
    // FERNANDA", with a single space between its parts.
    e.APELLIDO = "GARCIA LOPEZ  ";
    e.NOMBRE = "MARIA FERNANDA";
    put(e);
    e.EMPLEADO = "1002";
    e.APELLIDO = "RODRIGUEZ";
    e.NOMBRE = "JUAN";
    put(e);
    put(data::CLX{"C", "TRASLADO", "Traslado de área"});
    put(data::CLX{"S", "AUMENTO", "Aumento salarial"});
    put(data::CLX{"N", "VIVIENDA", "Anticipo vivienda"});
    // With a class for absences on file, an absence missing from the list was dropped for its type
    // and not for want of a class row.
    put(data::CLX{"A", "01", "Permiso remunerado"});
  }
  // The browse runs on a thread of its own while the test plays the clerk; the number returned
  // must go to close().
  static int start() {
    return runtime::start([] { renu::BRWNAXEST(); });
  }
  // Rows are counted from 1 and columns from 0, as in Col.
  static Texts column(const ui::ScriptedWindow& w, int c) {
    Texts out;
    for (std::size_t r = 1; r <= w.rows(kList).size(); ++r) out.push_back(w.row_texts(kList, static_cast<int>(r)).at(c));
    return out;
  }
  // Looks a row up by its unseen number, so the checks don't depend on the sort order. When none
  // matches, the test fails but still gets 17 blank texts (Clase is 16), which keeps indexing by
  // Col within range.
  static Texts row(const ui::ScriptedWindow& w, const std::string& numero) {
    for (std::size_t r = 1; r <= w.rows(kList).size(); ++r) {
      Texts t = w.row_texts(kList, static_cast<int>(r));
      if (t.at(Numero) == numero) return t;
    }
    ADD_FAILURE() << "no row " << numero;
    return Texts(Clase + 1);
  }
  // Call it last in each test: the window has to go first, then the thread gets 20 seconds to end.
  static void close(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int thread) {
    w.press("?Close");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
};

TEST_F(StructureBrowseTest, ListsOnlyItsThreeTypesWithTheirColumns) {
  data::NAX c = novelty("1", "1001", "C", "TRASLADO");
  c.COD_MOTIVO = "05";
  c.INDICE = "Depto";
  c.CODIGO_D = "CONT";
  c.CODIGO_H = "VENT";
  c.ESTADO_APROB = "1";
  c.F_APROBACION = d(4, 3);
  c.F_CTROL = d(4, 5);
  put(c);
  data::NAX s = novelty("2", "1002", "s", "AUMENTO");  // a small letter is still a salary change
  s.SALARIO_A = 3000000;
  s.SALARIO_N = 3250000;
  s.ESTADO_APROB = "2";
  put(s);
  data::NAX n = novelty("3", "1002", "N", "VIVIENDA");
  n.LEXPEDICION = "Compra de vivienda";
  put(n);
  put(novelty("4", "1001", "A", "01"));       // an absence is never listed here
  put(novelty("5", "9999", "S", "MANUAL"));   // no such employee, a class typed by hand

  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kStructureBrowseTitle);
  EXPECT_EQ(column(w, Numero), (Texts{"1", "3", "2", "5"}));  // employee, then type

  const Texts rc = row(w, "1");
  EXPECT_EQ(rc[Nombre], "GARCIA LOPEZ MARIA FERNANDA");
  EXPECT_EQ(rc[Descripcion], "Traslado de área");
  EXPECT_EQ(rc[Fecha], "01.04.2026");
  EXPECT_EQ(rc[Motivo], "05");
  EXPECT_EQ(rc[Estructura], "Depto");
  EXPECT_EQ(rc[Desde] + ">" + rc[Hasta], "CONT>VENT");
  EXPECT_EQ(rc[FechaAprob], "03.04.2026");
  // Estado is the text made from the stored "1"; the raw letter is checked below as EstadoAprob.
  EXPECT_EQ(rc[Estado], "1-Aprobado");
  EXPECT_EQ(rc[Generacion], "05.04.2026");
  EXPECT_EQ(rc[Tipo], "C");
  EXPECT_EQ(rc[EstadoAprob], "1");
  EXPECT_EQ(rc[Clase], "TRASLADO");

  const Texts rs = row(w, "2");
  EXPECT_EQ(rs[Anterior], "3000000");
  EXPECT_EQ(rs[Nuevo], "3250000");
  EXPECT_EQ(rs[Estado], "2-Negado");
  // A novelty with no approval or generation date shows blanks there, not a zero date.
  EXPECT_EQ(rs[FechaAprob], "");
  EXPECT_EQ(rs[Generacion], "");

  EXPECT_EQ(row(w, "3")[Estado], "");
  // An employee or class that isn't found blanks its own column but doesn't drop the novelty from
  // the list.
  const Texts unknown = row(w, "5");
  EXPECT_EQ(unknown[Nombre], "");
  EXPECT_EQ(unknown[Descripcion], "");

  w.choose("?CurrentTab", "Tipo de Novedad");
  // Number 5's capital S comes ahead of number 2's small s, although number 2 has the lower
  // employee code.
  EXPECT_EQ(column(w, Tipo), (Texts{"C", "N", "S", "s"}));
  w.choose("?CurrentTab", "Por Empleado");
  EXPECT_EQ(column(w, Empleado), (Texts{"1001", "1002", "1002", "9999"}));
  close(user, w, t);
}

TEST_F(StructureBrowseTest, ASelfServiceUserSeesOnlyTheEmployeesAllowed) {
  put(novelty("1", "1001", "S", "AUMENTO"));
  put(novelty("2", "1002", "S", "AUMENTO"));
  // The rule is an SQL condition on the NAX row. Both novelties are of type S and pass the type
  // filter, so it is the rule that removes number 1.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = " + FNSQLFMT("1002")));
  ui::ScriptedDriver user;
  const int t = start();
  auto w = user.wait(novelties::kStructureBrowseTitle);
  EXPECT_EQ(column(w, Numero), (Texts{"2"}));
  close(user, w, t);
}

TEST_F(StructureBrowseTest, AutorizacionesGetsTheHighlightedNoveltyAndTheListIsReadAgain) {
  put(novelty("1", "1001", "C", "TRASLADO"));
  put(novelty("2", "1002", "S", "AUMENTO"));
  // Shared because the registered procedure keeps its own copy of the lambda, which may outlive
  // this test's body.
  auto seen = std::make_shared<std::string>();
  // The decision menu stands in here: it records the novelty it finds and approves it.
  frame::register_procedure("RENU:MENUAUT", [seen] {
    auto& f = db::access<data::NAX>();
    *seen = f.buffer().NUMERO.str();
    // The approval is stored in the table, not just left in the buffer, so the list can show it
    // only by reading the row again.
    f.buffer().ESTADO_APROB = "1";
    f.buffer().F_APROBACION = d(4, 20);
    EXPECT_EQ(f.update(), 0);
  });
  ui::ScriptedDriver user;
  // Started by name, as the tree's leaf "Cambio Salario - Estructura" starts it.
  novelties::register_procedures();
  const auto procedure = frame::find_procedure_by_name("RENU:BRWNAXEST");
  ASSERT_TRUE(procedure);
  const int t = runtime::start(procedure);
  auto w = user.wait(novelties::kStructureBrowseTitle);
  // In employee order 1001 comes before 1002, so the second row is novelty 2.
  w.pick(kList, 2);
  w.press("?Button7");
  // Read straight after the press, so this counts on press() returning once the procedure has run.
  EXPECT_EQ(*seen, "2");
  EXPECT_EQ(row(w, "2")[Estado], "1-Aprobado");
  EXPECT_EQ(row(w, "2")[FechaAprob], "20.04.2026");
  close(user, w, t);
}

}  // namespace
