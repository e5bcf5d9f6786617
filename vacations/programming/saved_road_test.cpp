// The road of a programmed vacation after its save, as a clerk drives it: the pending pieces the
// save stored are listed by the batch approval of their payroll period and approved there, then
// listed by the generation of that period and generated into the employee's vacation periods.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "authorization/selection/selection.h"
#include "data/catalogs.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/vacation.h"
#include "frame/lifecycle.h"
#include "frame/schema.h"
#include "frame/testing.h"
#include "platform/core/clock.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "suite/payroll/nom.h"
#include "suite/security/pux28.h"
#include "vacations/grid/programme_grid.h"
#include "vacations/programming/programming.h"
#include "vacations/testing.h"

namespace {

using namespace std::chrono_literals;
using vacations::testing::d;
namespace vp = vacations::programming;

// Employee 1001 of the monthly payroll MEN/ADM with 14.5 days due in 2025 and 10 in 2026, the open
// payroll period 2026/04/01, and the payroll clerk "ana" with the rights of the four windows.
class SavedRoadTest : public vacations::testing::VacationDb {
 protected:
  void SetUp() override {
    VacationDb::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(frame::testing::sign_in_clerk(tdb));
    for (const char* n : {"Renu:WinGenMAEST", "Renu:SlcNAXMAES", "Renu:WinMnuAut", "Renu:SlcNAXAutor"})
      ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", n, {true, true, true, true, false}));
    glo.MODULO = "KOVI";
    glo.TIPO_NOM.clear();
    glo.CLASE_NOM.clear();
    glo.ANO.clear();
    glo.MES.clear();
    glo.PRD.clear();
    glo.FCHRSP = 0;
    insert(employee("1001", d(2, 3, 2015), "GARCIA", "MARIA"));
    insert(period("1001", 2025, 1, 14.5, 0, d(1, 6, 2025)));
    insert(period("1001", 2026, 1, 10, 0, kToday));
    insert(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    insert(vacations::testing::month_period("MEN", "ADM", 2026, 4));
    insert(data::CLX{"V", "VAC", "Vacaciones disfrutadas"});
    // The scripted user answers the windows' messages from here on.
    user = std::make_unique<ui::ScriptedDriver>(20s);
  }
  void TearDown() override {
    runtime::wait_all_finished(20s);
    user.reset();
    pux.USUARIO.clear();
    frame::reset_for_tests();
    VacationDb::TearDown();
  }
  // The payroll MEN/ADM and its period 2026/04/01, each chosen with its button.
  void payroll_and_period(ui::ScriptedWindow& p) {
    p.press("?CallLookup");
    auto payrolls = user->wait(nom::kPayrollsTitle);
    payrolls.choose("?Browse:1", "MEN");
    payrolls.press("?Select");
    user->wait_closed(payrolls);
    ASSERT_EQ(p.text("?GLO:TIPO_NOM"), "MEN");
    ASSERT_EQ(p.text("?GLO:CLASE_NOM"), "ADM");
    p.press("?CallLookup:2");
    auto periods = user->wait(nom::kPeriodsTitle);
    periods.pick("?Browse:1", 1);
    periods.press("?Select");
    user->wait_closed(periods);
    ASSERT_EQ(p.text("?GLO:ANO"), "2026");
    ASSERT_EQ(p.text("?GLO:MES"), "04");
    ASSERT_EQ(p.text("?GLO:PRD"), "01");
  }
  // "Proceso": the browse the parameter window opens.
  ui::ScriptedWindow proceso(ui::ScriptedWindow& p, const char* list_title) {
    p.press("?Button4");
    user->settle();
    ui::ScriptedWindow b = user->wait(list_title);
    EXPECT_NE(b.id(), p.id()) << "the browse opened";
    return b;
  }
  // Every row of the list marked, the pass run ("&Generar" or "&Autorizar") and waited for.
  void mark_all_and_pass(ui::ScriptedWindow& b) {
    for (int r = 1; r <= static_cast<int>(b.rows("?Browse:1").size()); ++r) b.activate("?Browse:1", r);
    b.press("?Liquidar");
    user->settle();
    for (int i = 0; i < 6000 && (user->is_open(selection::kProgressCaption) || b.value("?GLO:TREG") != "0"); ++i)
      std::this_thread::sleep_for(10ms);
    user->settle();
  }
  void close(ui::ScriptedWindow& b, ui::ScriptedWindow& p, int thread) {
    b.press("?Close");
    user->wait_closed(b);
    p.press("?Close");
    user->wait_closed(p);
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
  // Numbers (the list's hidden last column) of the listed rows.
  static std::vector<std::string> numbers(const ui::ScriptedWindow& b) {
    std::vector<std::string> out;
    for (const auto& r : b.rows("?Browse:1")) out.push_back(r.cells.back().value);
    return out;
  }
  static data::NAX stored(const std::string& number) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = number;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << number;
    return f.buffer();
  }
  static data::VAC period_row(int year) {
    auto& f = db::access<data::VAC>();
    f.clear();
    f.buffer().EMPLEADO = "1001";
    f.buffer().ANO = year;
    f.buffer().CNS = 1;
    EXPECT_EQ(f.fetch("VACLLAVE"), 0) << year;
    return f.buffer();
  }

  const std::int32_t kToday = d(15, 3, 2026);
  core::FixedClock clock_{kToday, 1};
  std::unique_ptr<ui::ScriptedDriver> user;
};

TEST_F(SavedRoadTest, TheSavedPiecesAreApprovedAndGeneratedByThePassesOfTheirPayrollPeriod) {
  // 20 days from 6 April, paid in the payroll period 2026/04/01: pieces of 14 and 6 days.
  std::vector<std::string> pieces;
  {
    vacations::grid::GridInputs in;
    in.first_day = d(1, 1, 2026);
    in.year = "2026";
    vacations::grid::ProgrammeGrid grid(in);
    grid.load();
    const int row = grid.find("1001");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(vp::place(grid, static_cast<std::size_t>(row), {d(6, 4, 2026), 20, "2026", "04", "01"}).placed);
    ASSERT_TRUE(vp::save(grid, {"V", "VAC"}).saved);
    auto& nax = db::access<data::NAX>();
    ASSERT_EQ(nax.sql("SELECT * FROM NAX ORDER BY F3"), 0);
    while (nax.next() == 0) pieces.push_back(nax.buffer().NUMERO.clip());
    ASSERT_EQ(pieces.size(), 2u);
  }
  // A pending vacation of another payroll period, which neither pass lists.
  data::NAX other = novelty("1001", 2026, 1, d(1, 6, 2026), d(8, 6, 2026), 7);
  other.NUMERO = "OTRO-PERIODO";
  other.ANO = "2026";
  other.MES = "05";
  other.PERIODO = "01";
  insert(other);

  // "Autorizaciones por Lotes" of vacations of 2026/04/01 on 20 March.
  int t = runtime::start(renu::WINMNUAUT);
  auto p = user->wait(selection::kApprovalTitle);
  p.type("?GLO:FCHRSP", "20.03.2026");
  p.choose("?GLO:TIPO_NV", "Vacaciones");
  payroll_and_period(p);
  if (HasFatalFailure()) return;
  auto b = proceso(p, selection::kApprovalListTitle);
  ASSERT_EQ(numbers(b), pieces);
  mark_all_and_pass(b);
  EXPECT_TRUE(numbers(b).empty()) << "approved, they leave the list";
  close(b, p, t);
  EXPECT_TRUE(user->messages().empty());
  for (const std::string& n : pieces) {
    SCOPED_TRACE(n);
    EXPECT_EQ(stored(n).ESTADO_APROB, "1");
    EXPECT_EQ(stored(n).F_APROBACION, d(20, 3, 2026));
  }
  EXPECT_EQ(stored("OTRO-PERIODO").ESTADO_APROB, "");

  // "Generación de Novedades a Maestros" of vacations of 2026/04/01.
  t = runtime::start(renu::WINGENMAEST);
  p = user->wait(selection::kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Vacaciones");
  payroll_and_period(p);
  if (HasFatalFailure()) return;
  b = proceso(p, selection::kGenerationTitle);
  ASSERT_EQ(numbers(b), pieces);
  mark_all_and_pass(b);
  EXPECT_TRUE(numbers(b).empty()) << "generated, they leave the list";
  close(b, p, t);
  EXPECT_TRUE(user->messages().empty());
  for (const std::string& n : pieces) {
    SCOPED_TRACE(n);
    const data::NAX g = stored(n);
    EXPECT_EQ(g.NROCTROL.clip().size(), 12u);
    EXPECT_EQ(g.NROCTROL.str().substr(0, 4), "2026");
    EXPECT_EQ(g.F_CTROL, kToday);
  }
  // Each piece is taken, in days, in the vacation period it was saved against.
  const struct {
    int year;
    double days;
    std::int32_t exit, back;
  } periods[] = {{2025, 14, d(6, 4, 2026), d(20, 4, 2026)}, {2026, 6, d(20, 4, 2026), d(26, 4, 2026)}};
  for (const auto& w : periods) {
    SCOPED_TRACE(w.year);
    const data::VAC v = period_row(w.year);
    EXPECT_EQ(v.DIAS_VAC, w.days);
    EXPECT_EQ(v.F_SAL_R, w.exit);
    EXPECT_EQ(v.F_REG_R, w.back);
    EXPECT_EQ(v.ESTADO, "1");
  }
  EXPECT_TRUE(stored("OTRO-PERIODO").NROCTROL.blank());
}

}  // namespace
