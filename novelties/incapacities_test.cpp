// The earlier-incapacities lookup, opened as the registration form opens it for a sick-leave
// extension: inputs in the process-wide values, request 4 on the form's thread.
#include "novelties/incapacities.h"

#include <gtest/gtest.h>

#include "frame/testing.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "data/tables.h"
#include "frame/lifecycle.h"
#include "platform/core/date.h"
#include "platform/core/picture.h"
#include "platform/db/testing.h"
#include "platform/ui/engines/browse.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using Texts = std::vector<std::string>;
using frame::testing::column_texts;
using frame::testing::column_values;
using frame::testing::highlighted_text;
using novelties::kEarlierIncapacitiesTitle;

constexpr int kColumns = 9;  // shown; then GLO:F_D, INE:CNSINE, INE:EMPLEADO unseen
constexpr int kEmployeeColumn = 11;

std::int32_t d(int day, int month) { return core::date_mdy(month, day, 2026); }


// What the caller finds after the browse.
struct Answer {
  int response = -1;
  std::int32_t cnsine = -1;
  std::string chosen_start;  // FORMAT(INE:F_INI, @d6.)
  std::string emp_buffer;    // EMP:EMPLEADO in the thread's buffer
};

struct Period {
  int cnsine;
  const char* employee;
  std::int32_t start, end;
  const char* tipo;
  std::int32_t earlier;
  const char* estado;
};

// 1001: N 05.01, its extension P 10.01, H 02.02, N 02.03, blank type 06.04 (numbered out of
// date order); 1002: N 12.01, P 15.01; "EMP-2026-000" (12 characters): N 10.02; "EMP-2026-00013"
// (14 characters, the same first 12): N 16.02, P 20.02, H 09.03; "1009" (not in EMP): N 04.05.
// Built on first use: a day number depends on the core library's epoch, which is set up at start-up
// and may not be ready yet when a constant of this file is initialised.
const std::vector<Period>& periods() {
  static const std::vector<Period> all{
      {7, "1001", d(5, 1), d(9, 1), "N", 0, "A"},      {2, "1001", d(10, 1), d(20, 1), "P", d(5, 1), "A"},
      {12, "1001", d(2, 2), d(6, 2), "H", 0, ""},      {4, "1001", d(2, 3), d(3, 3), "N", 0, "A"},
      {1, "1001", d(6, 4), d(8, 4), "", 0, ""},        {3, "1002", d(12, 1), d(14, 1), "N", 0, "A"},
      {5, "1002", d(15, 1), d(19, 1), "P", d(12, 1), "A"}, {6, "EMP-2026-000", d(10, 2), d(11, 2), "N", 0, "A"},
      {8, "EMP-2026-00013", d(16, 2), d(18, 2), "N", 0, "A"}, {9, "EMP-2026-00013", d(20, 2), d(25, 2), "P", d(16, 2), "A"},
      {10, "EMP-2026-00013", d(9, 3), d(9, 3), "H", 0, "A"}, {11, "1009", d(4, 5), d(6, 5), "N", 0, "A"},
  };
  return all;
}

class IncapacitiesTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", "Renu:SlcINeN", {true, true, true, true, false}));
    const char* people[][3] = {{"1001", "GARCIA LOPEZ", "MARIA FERNANDA"},
                               {"1002", "RODRIGUEZ PEREZ", "JUAN CARLOS"},
                               {"EMP-2026-000", "CORTO", "DOCE"},
                               {"EMP-2026-00013", "LARGO CATORCE", "ANDRES FELIPE"}};
    for (auto& p : people) {
      auto& f = db::access<data::EMP>();
      f.clear();
      f.buffer().EMPLEADO = p[0];
      f.buffer().APELLIDO = p[1];
      f.buffer().NOMBRE = p[2];
      ASSERT_EQ(f.insert(), 0);
    }
    for (const Period& p : periods()) add_period(p);
    glo.NMBEMP.clear();
  }
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(20));
    glo.EMPLEADO.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    ClerkTest::TearDown();
  }
  static void add_period(const Period& p) {
    auto& f = db::access<data::INE>();
    f.clear();
    auto& r = f.buffer();
    r.CNSINE = p.cnsine;
    r.EMPLEADO = p.employee;
    r.N_INCAPC = "C-" + std::to_string(p.cnsine);
    r.F_INI = p.start;
    r.F_FIN = p.end;
    r.INCAPC = "01";
    r.COD_ENF = "J06";
    r.TIPO_I = p.tipo;
    r.ESTADO = p.estado;
    r.GRUPO_ENF = "RES";
    r.FECHA_ANT = p.earlier;
    ASSERT_EQ(f.insert(), 0);
  }
  // The browse as the registration form calls it.
  static int start(std::string employee, std::int32_t f_d, std::int32_t f_h, Answer& out) {
    return runtime::start([employee, f_d, f_h, &out] {
      glo.EMPLEADO = employee;
      glo.F_D = f_d;
      glo.F_H = f_h;
      db::buf<data::INE>() = data::INE{};
      runtime::GlobalRequest() = runtime::kSelectRecord;
      renu::SLCINEN();
      out.response = runtime::GlobalResponse();
      out.cnsine = db::buf<data::INE>().CNSINE;
      out.chosen_start = core::format(static_cast<int>(db::buf<data::INE>().F_INI), "@d6.");
      out.emp_buffer = db::buf<data::EMP>().EMPLEADO.str();
    });
  }

};

TEST_F(IncapacitiesTest, ListsOnlyTheEmployeesOwnPeriodsThatCanBeExtended) {
  const struct {
    const char* what;
    const char* employee;
    std::int32_t f_d, f_h;
    Texts listed;
    const char* opens_on;
    const char* name;
  } cases[] = {
      // A new novelty: every period but the extensions; none starts on day 0.
      {"new novelty", "1001", 0, 0, {"05.01.2026", "02.02.2026", "02.03.2026", "06.04.2026"}, "05.01.2026",
       "GARCIA LOPEZ MARIA FERNANDA"},
      // A change: the novelty's own period (starting on its first date) is not offered; the list opens
      // on the period the novelty names now.
      {"change of the 02.02 novelty", "1001", d(2, 2), d(5, 1), {"05.01.2026", "02.03.2026", "06.04.2026"},
       "05.01.2026", "GARCIA LOPEZ MARIA FERNANDA"},
      {"change of the 06.04 novelty", "1001", d(6, 4), d(2, 3), {"05.01.2026", "02.02.2026", "02.03.2026"},
       "02.03.2026", "GARCIA LOPEZ MARIA FERNANDA"},
      // The named period is an extension, so not listed: the list opens on the next one.
      {"named period not listed", "1001", 0, d(10, 1), {"05.01.2026", "02.02.2026", "02.03.2026", "06.04.2026"},
       "02.02.2026", "GARCIA LOPEZ MARIA FERNANDA"},
      {"another employee", "1002", 0, 0, {"12.01.2026"}, "12.01.2026", "RODRIGUEZ PEREZ JUAN CARLOS"},
      // A code longer than 12 characters is used whole: neither the employee whose code is its first
      // 12 characters nor a blank name.
      {"code of 14 characters", "EMP-2026-00013", 0, 0, {"16.02.2026", "09.03.2026"}, "16.02.2026",
       "LARGO CATORCE ANDRES FELIPE"},
      {"code of 12 characters", "EMP-2026-000", 0, 0, {"10.02.2026"}, "10.02.2026", "CORTO DOCE"},
      // Not in EMP: a blank name, the periods still listed.
      {"employee not in EMP", "1009", 0, 0, {"04.05.2026"}, "04.05.2026", ""},
      {"employee without periods", "7777", 0, 0, {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedDriver user;
    Answer out;
    const int n = start(c.employee, c.f_d, c.f_h, out);
    auto w = user.wait(kEarlierIncapacitiesTitle);
    EXPECT_FALSE(w.hidden("?Select:2"));
    EXPECT_EQ(w.value("?GLO:EMPLEADO"), c.employee);
    EXPECT_EQ(w.text("?GLO:EMPLEADO"), c.employee);
    EXPECT_EQ(core::clip(w.value("?GLO:NMBEMP")), c.name);
    EXPECT_EQ(column_texts(w), c.listed);
    EXPECT_EQ(highlighted_text(w), c.opens_on);
    for (const std::string& e : column_values(w, "?Browse:1", kEmployeeColumn)) EXPECT_EQ(e, c.employee);
    w.press("?Close");
    finished(n);
    EXPECT_EQ(out.response, runtime::kRequestCancelled);
    EXPECT_EQ(core::clip(glo.NMBEMP.str()), c.name);
    // The EMP buffer holds the employee, or is cleared when the code is not there.
    EXPECT_EQ(out.emp_buffer, c.name[0] ? c.employee : "");
  }
}

TEST_F(IncapacitiesTest, ShowsEachPeriodInItsColumns) {
  ui::ScriptedDriver user;
  Answer out;
  const int n = start("1001", 0, 0, out);
  auto w = user.wait(kEarlierIncapacitiesTitle);
  const auto& cols = w.control("?Browse:1").columns;
  ASSERT_EQ(cols.size(), 12u);
  const Texts headers{"Iniciación", "FinaIización", "Fecha Incapacidad Anterior", "Tipo de Incapacidad", "Número",
                      "Incapacidad", "Enfermedad", "Estado", "Grupo de la Enfermedad"};
  for (int i = 0; i < kColumns; ++i) {
    EXPECT_EQ(cols[i].header, headers[i]);
    EXPECT_EQ(cols[i].group == "Fechas de", i < 4) << headers[i];
    EXPECT_FALSE(cols[i].hidden);
  }
  for (int i = kColumns; i < 12; ++i) EXPECT_TRUE(cols[i].hidden);
  EXPECT_EQ(w.control("?Tab:1").text, "Por empleado");
  // The H period of 02.02, numbered 12.
  const auto texts = w.row_texts("?Browse:1", 2);
  EXPECT_EQ(Texts(texts.begin(), texts.begin() + kColumns),
            (Texts{"02.02.2026", "06.02.2026", "", "H", "C-12", "01", "J06", "", "RES"}));
  EXPECT_EQ(w.rows("?Browse:1").at(1).cells.at(10).value, "12");
  w.press("?Close");
  finished(n);
}

TEST_F(IncapacitiesTest, SelectingLeavesTheChosenPeriodInTheBuffer) {
  const struct {
    const char* what;
    const char* employee;
    int row;  // 0: leave with "Salir"
    bool by_button;
    int response;
    int cnsine;
    const char* start;
  } cases[] = {
      {"select button", "1001", 3, true, runtime::kRequestCompleted, 4, "02.03.2026"},
      {"the list's select action", "1001", 2, false, runtime::kRequestCompleted, 12, "02.02.2026"},
      {"Salir", "1001", 0, true, runtime::kRequestCancelled, -1, ""},
      {"no row to choose", "7777", -1, true, runtime::kRequestCancelled, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedDriver user;
    Answer out;
    const int n = start(c.employee, 0, 0, out);
    auto w = user.wait(kEarlierIncapacitiesTitle);
    if (c.row < 0) {
      // Selecting from an empty list chooses nothing and keeps the window open.
      w.press("?Select:2");
      EXPECT_TRUE(w.is_open());
    }
    if (c.row > 0) {
      if (c.by_button) {
        w.pick("?Browse:1", c.row);
        w.press("?Select:2");
      } else {
        w.activate("?Browse:1", c.row);
      }
    } else {
      w.press("?Close");
    }
    finished(n);
    EXPECT_EQ(out.response, c.response);
    if (c.response == runtime::kRequestCompleted) {
      EXPECT_EQ(out.cnsine, c.cnsine);
      EXPECT_EQ(out.chosen_start, c.start);
    }
  }
}

TEST_F(IncapacitiesTest, OtherEmployeesNeverAppearHoweverFarTheUserScrolls) {
  // Enough periods for several pages; 1002's come right after 1001's in the key.
  for (int i = 0; i < 45; ++i)
    add_period({100 + i, "1001", core::date_mdy(1, 1, 2027) + i * 7, core::date_mdy(1, 2, 2027) + i * 7,
                i % 5 == 0 ? "P" : "N", 0, "A"});
  ui::ScriptedDriver user;
  Answer out;
  const int n = start("1001", 0, 0, out);
  auto w = user.wait(kEarlierIncapacitiesTitle);
  Texts seen;
  auto collect = [&] {
    for (const std::string& e : column_values(w, "?Browse:1", kEmployeeColumn)) EXPECT_EQ(e, "1001");
    for (const auto& r : w.rows("?Browse:1")) {
      EXPECT_NE(r.cells.at(3).value, "P");
      seen.push_back(r.cells.at(0).text);
    }
  };
  collect();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(w.key(ui::browse_key::PageDown));
    collect();
  }
  // The last page ends with 1001's last period that is no extension (the 44th week of 2027).
  EXPECT_EQ(column_texts(w).back(), core::format(core::date_mdy(1, 1, 2027) + 44 * 7, "@d6."));
  ASSERT_TRUE(w.key(ui::browse_key::Bottom));
  collect();
  EXPECT_EQ(column_texts(w).back(), core::format(core::date_mdy(1, 1, 2027) + 44 * 7, "@d6."));
  ASSERT_TRUE(w.key(ui::browse_key::Top));
  EXPECT_EQ(column_texts(w).front(), "05.01.2026");
  w.press("?Close");
  finished(n);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "06.04.2026"), seen.end());
}

TEST_F(IncapacitiesTest, TheSelfServiceRestrictionNarrowsTheList) {
  ASSERT_TRUE(davu::set_self_service_rule("ana", "INE", "INE.ESTADO = " + FNSQLFMT("A")));
  ui::ScriptedDriver user;
  Answer out;
  const int n = start("1001", 0, 0, out);
  auto w = user.wait(kEarlierIncapacitiesTitle);
  EXPECT_EQ(column_texts(w), (Texts{"05.01.2026", "02.03.2026"}));
  w.press("?Close");
  finished(n);
}

TEST_F(IncapacitiesTest, AUserRefusedTheLookupGetsNoWindow) {
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:SlcINeN"));
  ui::ScriptedDriver user;
  Answer out;
  const int n = start("1001", 0, 0, out);
  finished(n);
  EXPECT_FALSE(user.is_open(kEarlierIncapacitiesTitle));
  EXPECT_NE(out.response, runtime::kRequestCompleted);
}

}  // namespace
