// The road of a novelty on the demo database: a clerk approves a pending absence from the novelty
// browse's "Autorizaciones", and the generation then writes its absence row and stamps it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/database.h"
#include "authorization/decisions/decisions.h"
#include "authorization/generation/ogen_nov.h"
#include "authorization/interchange/windows.h"
#include "authorization/operations/menunax.h"
#include "authorization/reports/chooser.h"
#include "authorization/selection/selection.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "frame/lifecycle.h"
#include "novelties/classes.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/registration.h"
#include "novelties/structure/structure.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/engines/form.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"
#include "novelties/registration/layout.h"

namespace {

// The texts the clerk reads along the road of a novelty, from its registration to its reversal,
// written out once: accents, double blanks, trailing blanks and the system's own spellings
// ("Adevertencia", "elejido") are part of them, so a change to any of them is caught here.
TEST(RoadTexts, EveryTitleAndMessageAsTheUserReadsIt) {
  const struct {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"novelty form", novelties::kFormTitle, "Registro de Novedades de Nomina"},
      {"wrong type", novelties::kWrongTypeMessage, "Tipo de Novedad incorrecto para esta Ventana"},
      {"wrong type caption", novelties::kWrongTypeCaption, "Adevertencia"},
      {"no incapacity", novelties::kNoIncapacityMessage, "Empleado sin incapacidades"},
      {"vacation days", novelties::kVacationDaysMessage, "Dias de Vacaciones debe ser mayor que Cero "},
      {"vacation handling", novelties::kNoVacationHandlingMessage, "Debe Indicar manejo de Vacaciones en Parametros"},
      {"vacation handling caption", novelties::kNoVacationHandlingCaption, "Revise Parametros"},
      {"pending periods", novelties::kPendingPeriodsMessage, "Existen periodos pendientes "},
      {"pending periods caption", novelties::kPendingPeriodsCaption, "Periodos más antiguos"},
      {"period assigned", novelties::kPeriodAssignedMessage, "Periodo ya se encuentra asignado "},
      {"period assigned caption", novelties::kPeriodAssignedCaption, "Elija otro periodo"},
      {"days above balance", novelties::kDaysAboveBalanceMessage, "Los dias exceden el saldo del periodo de vacaciones"},
      {"no vacation kind", novelties::kNoVacationKindMessage, "No ha elejido un tipo de vacación"},
      {"policy error", novelties::kPolicyErrorMessage, "Error al Ejecutar la Politica "},
      {"calculator error", novelties::kCalculatorErrorMessage, "Error de Ejecución del DLL : "},
      {"novelty browse", novelties::kNoveltyBrowseTitle, "Novedades de Nomina"},
      {"structure browse", novelties::kStructureBrowseTitle, "Autorización de Salario y Estructura Administrativa"},
      {"class browse", novelties::kClassBrowseTitle, "Clases de Novedades de Nómina"},
      {"class form", novelties::kClassFormTitle, "Registro de Clases de Novedades de Nómina"},
      {"generation", selection::kGenerationTitle, "Generación de Novedades a Maestros"},
      {"batch approval", selection::kApprovalTitle, "Autorizaciones por Lotes"},
      {"batch approval list", selection::kApprovalListTitle, "Autorizacion de Novedades por Lotes"},
      {"no novelties", selection::kNoNovelties, "No existen novedades matriculadas"},
      {"missing parameters", selection::kMissingParameters, "Faltan parámetros por llenar"},
      {"missing batch", selection::kMissingBatch, "No ha seleccionado el envio"},
      {"novelty not found", selection::kNotFound, "Novedad No encontrada - Revise"},
      {"operations menu", renu::kOperationsMenuTitle, "Menú de Transacciones para las Novedades de Nómina"},
      {"consultation", renu::kConsultationTitle, "Consulta de Novedades de Nomina"},
      {"classification chooser", renu::kChooserTitle, "Seleccion de Campos de Clasificacion"},
      {"classification editor", renu::kEditorTitle, "Asignar Clasificacion"},
      {"export", interchange::kExportTitle, "Exportación de Novedades"},
      {"import", interchange::kImportTitle, "Importación de Novedades"},
      {"short import", interchange::kShortImportTitle, "Importacion de Novedades"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.text, c.expected) << c.name;
}

using namespace std::chrono_literals;

// The demo database, with the payroll clerk "ana" logged in and the decision windows registered.
void demo_with_a_clerk(db::testing::TestDatabase& tdb) {
  std::string error;
  ASSERT_TRUE(app::prepare_database(tdb.session(), error)) << error;
  frame::reset_for_tests();
  runtime::set_database(tdb.connection());
  pux28::set_hash_cost(pux28::HashCost::Minimal);
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "NOMINA", "CIA01"));  // the demo's payroll clerks
  pux.APLICACION = "KOVI";
  pux.USUARIO = "ana";
  pux.GRUPO = "NOMINA";
  glo.USUARIO = "ana";
  glo.FCHRSP = 0;
  decisions::register_procedures();
}

// The browse's "Autorizaciones" on a row: "Aprobación" on 20.04.2026, and the menu closed.
void approve_from_the_browse(ui::ScriptedDriver& user, ui::ScriptedWindow& browse, int row) {
  browse.pick("?Browse:1", row);
  browse.press("?Button7");
  auto menu = user.wait("Autorización de Novedades");
  menu.press("?Button2");
  auto approval = user.wait("Aprobación de Novedades");
  approval.type("?GLO:FCHRSP", "20.04.2026");
  approval.press("?Aceptar");
  user.wait_closed(approval);
  menu.press("?Close");
  user.wait_closed(menu);
}

TEST(ApprovalFlow, ADemoAbsenceApprovedFromTheBrowseIsGenerated) {
  db::testing::TestDatabase tdb;
  demo_with_a_clerk(tdb);
  if (::testing::Test::HasFatalFailure()) return;
  core::FixedClock clock(core::date_mdy(4, 21, 2026), core::time_hms(9, 0, 0));

  // 1002's pending absence of 6 and 7 April.
  auto& nax = db::access<data::NAX>();
  ASSERT_EQ(nax.sql("SELECT * FROM NAX WHERE NAX.EMPLEADO = '1002' AND NAX.TIPO = 'A'"), 0);
  ASSERT_EQ(nax.next(), 0);
  const data::NAX absence = nax.buffer();
  while (nax.next() == 0) {
  }
  ASSERT_TRUE(absence.ESTADO_APROB.blank());
  {
    ui::ScriptedDriver user;
    const int t = runtime::start([] { renu::BRWNAX(); });
    auto browse = user.wait(novelties::kNoveltyBrowseTitle);
    int row = 0;
    const auto rows = browse.rows("?Browse:1");
    for (std::size_t r = 1; r <= rows.size() && !row; ++r) {
      const auto cells = browse.row_texts("?Browse:1", static_cast<int>(r));
      for (const auto& c : cells)
        if (c == absence.NUMERO.str()) row = static_cast<int>(r);
    }
    ASSERT_NE(row, 0) << "the absence is listed";
    approve_from_the_browse(user, browse, row);
    browse.press("?Close");
    user.wait_closed(browse);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    EXPECT_TRUE(user.messages().empty());
  }
  nax.clear();
  nax.buffer().NUMERO = absence.NUMERO;
  ASSERT_EQ(nax.fetch("NAXLLAVE0"), 0);
  EXPECT_EQ(nax.buffer().ESTADO_APROB, "1");
  EXPECT_EQ(nax.buffer().F_APROBACION, core::date_mdy(4, 20, 2026));

  generation::hand_over(absence);
  OGEN_NOV();
  EXPECT_EQ(generation::last_outcome(), generation::Outcome::Generated);
  nax.clear();
  nax.buffer().NUMERO = absence.NUMERO;
  ASSERT_EQ(nax.fetch("NAXLLAVE0"), 0);
  EXPECT_EQ(nax.buffer().NROCTROL, "202600000003");  // after the demo's two absences
  EXPECT_EQ(nax.buffer().F_CTROL, core::date_mdy(4, 21, 2026));
  auto& ape = db::access<data::APE>();
  ape.clear();
  ape.buffer().N_AUSENCIA = "202600000003";
  ASSERT_EQ(ape.fetch("APELLAVE"), 0);
  EXPECT_EQ(ape.buffer().EMPLEADO, "1002");
  EXPECT_EQ(ape.buffer().F_INI, absence.F1);
  EXPECT_EQ(ape.buffer().HORAS, 16);
  runtime::wait_all_finished(10s);
  frame::reset_for_tests();
}

// Several windows open, as the tree invites, each saving when the clerk wants: the novelty browse
// stays open while another window on its own thread approves a novelty, and the browse's own
// approval and deletion are then stored, not refused by a read the browse's thread left open.
class TwoWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_with_a_clerk(tdb);
    if (HasFatalFailure()) return;
    auto& nax = db::access<data::NAX>();
    ASSERT_EQ(nax.sql("SELECT * FROM NAX WHERE ESTADO_APROB = '' AND TIPO IN ('P', 'E', 'U') ORDER BY NUMERO"), 0);
    while (nax.next() == 0) pending.push_back(nax.buffer());
    ASSERT_GE(pending.size(), 3u);
  }
  void TearDown() override {
    runtime::wait_all_finished(10s);
    frame::reset_for_tests();
  }
  static data::NAX stored(const data::NAX& n) {
    auto& nax = db::access<data::NAX>();
    nax.clear();
    nax.buffer().NUMERO = n.NUMERO;
    EXPECT_EQ(nax.fetch("NAXLLAVE0"), 0) << n.NUMERO.str();
    return nax.buffer();
  }
  // The browse's row that shows the novelty (its number is the last column), reached by locating
  // its employee.
  static int row_of(ui::ScriptedWindow& browse, const data::NAX& n) {
    browse.type("?NAX:EMPLEADO", n.EMPLEADO.str());
    const auto rows = browse.rows("?Browse:1");
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].cells.back().value == n.NUMERO.str()) return static_cast<int>(r) + 1;
    return 0;
  }
  // Another window, on a thread of its own, approves the novelty on 20.04.2026.
  void approve_elsewhere(ui::ScriptedDriver& user, const data::NAX& n) {
    const int t = runtime::start([n] {
      db::buf<data::NAX>() = n;
      renu::AUTORIZ();
    });
    auto w = user.wait("Aprobación de Novedades");
    w.type("?GLO:FCHRSP", "20.04.2026");
    w.press("?Aceptar");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    EXPECT_EQ(stored(n).ESTADO_APROB, "1");
  }
  // The registration form opened from the browse for a new novelty, and cancelled: it has read
  // the system settings and the employee on the browse's thread.
  static void open_and_cancel_insert(ui::ScriptedDriver& user, ui::ScriptedWindow& browse) {
    browse.press("?Insert:3");
    auto form = user.wait(novelties::kFormTitle);
    form.type("?NAX:EMPLEADO", "1001");
    form.press("?Cancel");
    user.wait_closed(form);
    user.wait(novelties::kNoveltyBrowseTitle);
  }

  db::testing::TestDatabase tdb;
  core::FixedClock clock{core::date_mdy(4, 21, 2026), core::time_hms(9, 0, 0)};
  std::vector<data::NAX> pending;
};

TEST_F(TwoWindowsTest, TheBrowseApprovesAndDeletesAfterAnotherWindowSaved) {
  ui::ScriptedDriver user;
  const int t = runtime::start([] { renu::BRWNAX(); });
  auto browse = user.wait(novelties::kNoveltyBrowseTitle);
  open_and_cancel_insert(user, browse);
  approve_elsewhere(user, pending[0]);

  // The browse's own approval, from "Autorizaciones".
  const int row = row_of(browse, pending[1]);
  ASSERT_NE(row, 0);
  approve_from_the_browse(user, browse, row);
  EXPECT_TRUE(user.messages().empty()) << user.messages().front().text;
  EXPECT_EQ(stored(pending[1]).ESTADO_APROB, "1");
  EXPECT_EQ(stored(pending[1]).F_APROBACION, core::date_mdy(4, 20, 2026));

  // Another save elsewhere, then the browse deletes a novelty through its form.
  open_and_cancel_insert(user, browse);
  approve_elsewhere(user, pending[2]);
  const int gone = row_of(browse, pending[1]);
  ASSERT_NE(gone, 0);
  browse.pick("?Browse:1", gone);
  browse.press("?Delete:3");
  auto form = user.wait(novelties::kFormTitle);
  user.answer(ui::button::Yes);
  form.press("?OK");
  user.wait_closed(form);
  for (const auto& m : user.messages()) EXPECT_EQ(m.text, ui::kDeleteQuestion);
  auto& nax = db::access<data::NAX>();
  nax.clear();
  nax.buffer().NUMERO = pending[1].NUMERO;
  EXPECT_EQ(nax.fetch("NAXLLAVE0"), db::kNotFound);

  browse.press("?Close");
  user.wait_closed(browse);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
}

}  // namespace
