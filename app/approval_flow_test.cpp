// The road of a novelty on the demo database: a clerk approves a pending absence from the novelty
// browse's "Autorizaciones", and the generation then writes its absence row and stamps it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/database.h"
#include "authorization/decisions/decisions.h"
#include "authorization/generation/ogen_nov.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "frame/lifecycle.h"
#include "novelties/registration/registration.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

namespace {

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
