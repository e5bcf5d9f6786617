// The road of a novelty on the demo database: a clerk approves a pending absence from the novelty
// browse's "Autorizaciones", and the generation then writes its absence row and stamps it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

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

TEST(ApprovalFlow, ADemoAbsenceApprovedFromTheBrowseIsGenerated) {
  db::testing::TestDatabase tdb;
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

}  // namespace
