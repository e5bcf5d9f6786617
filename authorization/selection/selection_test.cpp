// The generation selection and the batch approval as the clerk drives them: the parameter windows'
// checks and lookups, the browses' lists and marks, and the passes over the marked novelties.
#include "authorization/selection/selection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/db/testing.h"
#include "platform/runtime/lock.h"
#include "platform/runtime/thread.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using core::date_mdy;
using selection::kApprovalListTitle;
using selection::kApprovalTitle;
using selection::kGenerationTitle;

// Fails the test with the table's name and the database's error when the row is not taken. The
// whole buffer is overwritten, so no field of a row put earlier carries over. ASSERT_EQ leaves
// only this function, not the test that called it.
template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// Reads the novelty back from the table, not from the browse's list, so it shows what a pass
// really wrote. A number that is not found is recorded as a failure, but the test goes on with
// whatever the buffer holds.
data::NAX stored(const std::string& number) {
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().NUMERO = number;
  EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << number;
  return f.buffer();
}

// Numbers (hidden last column) of the listed rows.
std::vector<std::string> numbers(const ui::ScriptedWindow& w) {
  std::vector<std::string> out;
  // columns() in windows.cpp ends with the unseen NUMERO, and this relies on it staying last.
  for (const auto& r : w.rows("?Browse:1")) out.push_back(r.cells.back().value);
  return out;
}
// The mark column stands before the columns of the list, so it is column 0. Its cells read "0" or
// "1".
std::vector<std::string> marks(const ui::ScriptedWindow& w) { return frame::testing::column_values(w, "?Browse:1", 0); }

// The batch approval of the absences dated 20.03.2026, its list read and every row marked.
struct MarkedApproval {
  // The order thread, parameter window, browse is the one the tests unpack as [t, p, b].
  int thread;
  ui::ScriptedWindow p, b;
};

// The scripted user, who also keeps each value the list's own progress bar was published with.
class BarWatchingUser : public ui::ScriptedDriver {
 public:
  // The value is read before the snapshot is moved on to the base class, because c points into it.
  // Equal values in a row are kept once, so the list shows the steps of the bar and not the number
  // of times the window was published.
  void window_changed(ui::SnapshotPtr w) override {
    if (const ui::ControlState* c = w->find("?GLO:TREG")) {
      std::lock_guard l(m_);
      if (bar_.empty() || bar_.back() != c->value) bar_.push_back(c->value);
    }
    ScriptedDriver::window_changed(std::move(w));
  }
  // Hands over the values and empties the list under one lock, so no value published in between is
  // lost or given twice. Called before a pass, it drops what the window showed until then.
  std::vector<std::string> take_bar() {
    std::lock_guard l(m_);
    return std::exchange(bar_, {});
  }

 private:
  std::mutex m_;
  std::vector<std::string> bar_;
};

// Runs the parameter windows and browses on procedure threads and drives them through the scripted
// user. The tests and the procedures share glo and the NAX table, so each test starts from the
// same globals and catalog rows and adds only its own novelties.
class SelectionTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only. Without this check the
    // rows below would be put into a fixture that is not ready.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:WinGenMAEST", "Renu:SlcNAXMAES", "Renu:WinMnuAut", "Renu:SlcNAXAutor"}) grant_all(n);
    glo.MODULO = "KOVI";
    glo.ENVIO_.clear();
    // What an earlier test left in the payroll, period and date globals would otherwise change
    // which controls are filled in and which rows are listed.
    clear_selection();
    glo.TREG = 0;
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.AREA = "ADM";
    e.DPTO = "CONT";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    put(e);
    // The second employee differs from the first in the number alone. Both belong to payroll
    // MEN/ADM, which the novelties carry too.
    e.EMPLEADO = "1002";
    put(e);
    put(data::CLX{"A", "02", "Permiso"});
    put(data::CLX{"H", "HED", "Extra diurna"});
    put(data::CLX{"E", "ALIM", "Alimentos"});
    put(data::APT{"02", "Permiso no remunerado", "S"});
    put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    put(data::NOM{"QUI", "OPE", "Quincenal operativa"});
    put(data::CPR{"MEN", "ADM", "2026", "03", "01", date_mdy(3, 1, 2026), date_mdy(3, 15, 2026), "", "Q1", ""});
    put(data::ENV{"01", "Lote ordinario"});
  }
  void TearDown() override {
    ClerkTest::TearDown();
    glo.ENVIO_.clear();
    glo.FCHRSP = 0;
  }
  // A novelty of employee `emp` with the decision `state`; vacations of the period `period`.
  static void novelty(const std::string& number, const char* type, const char* cls, const char* state,
                      const char* emp = "1001", const char* control = "", const char* period = "") {
    // The state is "" for an undecided novelty, "1" for an approved one and "2" for a denied one.
    // A control number says that the novelty was already generated.
    data::NAX n;
    n.EMPLEADO = emp;
    n.TIPO = type;
    n.CLASE = cls;
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    n.F2 = n.F1;
    n.HORAS = 8;
    n.F_NOVEDAD = date_mdy(3, 1, 2026);
    n.ESTADO_APROB = state;
    // Only an approved novelty gets an approval date here; denied and undecided ones keep it at 0.
    if (*state == '1') n.F_APROBACION = date_mdy(3, 5, 2026);
    n.NROCTROL = control;
    n.TIPO_NOM = "MEN";
    n.CLASE_NOM = "ADM";
    if (*period) {
      // "20260301" is cut into year "2026", month "03" and period "01". With the default "" the
      // three fields stay blank.
      const std::string p = period;  // "20260301"
      n.ANO = p.substr(0, 4);
      n.MES = p.substr(4, 2);
      n.PERIODO = p.substr(6, 2);
    }
    put(n);
  }
  // The novelty type is not reset here, because the parameter window presets it to "V" each time
  // it opens.
  static void clear_selection() {
    glo.FCHRSP = 0;
    glo.TIPO_NOM.clear();
    glo.CLASE_NOM.clear();
    glo.ANO.clear();
    glo.MES.clear();
    glo.PRD.clear();
  }
  // The payroll MEN/ADM and its period 2026/03/01, as the lookups leave them.
  static void set_period() {
    glo.TIPO_NOM = "MEN";
    glo.CLASE_NOM = "ADM";
    glo.ANO = "2026";
    glo.MES = "03";
    glo.PRD = "01";
  }
  int start(void (*procedure)()) { return runtime::start(procedure); }
  // Opens the browse from the parameter window: "Proceso", then the newest window of the title.
  ui::ScriptedWindow proceso(ui::ScriptedWindow& p, const char* list_title) {
    p.press("?Button4");
    user.settle();
    // In the generation both windows carry the same title. The settle above lets the browse open
    // first; otherwise this wait could return the parameter window itself, which the id check
    // below would report.
    ui::ScriptedWindow b = user.wait(list_title);
    EXPECT_NE(b.id(), p.id()) << "the browse opened";
    return b;
  }
  void close_all(ui::ScriptedWindow& p, int thread) {
    // The browse runs inside the handler of "Proceso", so it must be closed first: until it
    // returns, the parameter window does not get to its own "Salir".
    p.press("?Close");
    user.wait_closed(p);
    finished(thread);
  }
  MarkedApproval open_marked_approval();
  // Changes a stored novelty as another window would, while the procedure threads wait.
  template <class Fn>
  static void change_stored(const char* number, Fn fn) {
    // Held until the function returns, so no procedure thread runs between the fetch and the
    // change, or sees the buffer or glo half changed. fn gets the table with the row fetched,
    // ready for update or remove.
    runtime::ModuleLock lock;
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = number;
    ASSERT_EQ(f.fetch("NAXLLAVE0"), 0) << number;
    fn(f);
  }
  // "&Generar" or "&Autorizar", and what the user sees once the pass has ended.
  void run_pass(ui::ScriptedWindow& b) {
    // Answers to message boxes must be given before this call, since it returns only after the
    // pass and its reports.
    b.press("?Liquidar");
    user.settle();  // the pass has begun: it yields after every novelty
    wait_pass_end(b);
  }
  void wait_pass_end(ui::ScriptedWindow& b) {
    // Both signs are needed: the bar reads "0" before the first row too, and the progress window
    // goes only after the browse has been read again. The wait is at most about 6000 times 10 ms,
    // one minute; after that it returns without failing, and the caller's checks show what is
    // amiss.
    for (int i = 0; i < 6000 && (user.is_open(selection::kProgressCaption) || b.value("?GLO:TREG") != "0"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    user.settle();
  }
  std::vector<ui::MessageRecord> messages() {
    // Reading also clears, so each call gives only the messages shown since the one before.
    auto m = user.messages();
    user.clear_messages();
    return m;
  }
  // The tests type this same day as the approval date and expect it in F_CTROL after a generation.
  core::FixedClock clock{date_mdy(3, 20, 2026), core::time_hms(9, 0, 0)};
  BarWatchingUser user;
};

// ---- Parameter windows ------------------------------------------------------------------------

TEST_F(SelectionTest, NoWindowOpensWithoutNovelties) {
  // NAX is empty here, so both procedures end with the message before their window starts running.
  // That is why no title is open afterwards.
  for (auto procedure : {renu::WINGENMAEST, renu::WINMNUAUT}) {
    const int t = start(procedure);
    ui::DialogRequest d = user.wait_dialog();
    EXPECT_EQ(d.text, "No existen novedades matriculadas");
    EXPECT_EQ(d.caption, "");
    EXPECT_EQ(d.icon, ui::Icon::None);
    user.answer(ui::button::OK);
    finished(t);
    EXPECT_TRUE(user.open_titles().empty());
    user.clear_messages();
  }
}

TEST_F(SelectionTest, PayrollAndPeriodAreShownAndRequiredOnlyForVacationsAndAllTypes) {
  // One novelty is enough to get past the check for an empty table; its type plays no part in
  // that.
  novelty("N1", "A", "02", "1");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  EXPECT_EQ(p.text("?GLO:TIPO_NV"), "Vacaciones") << "vacations preset";
  // The payroll class on its type's row, month and period on the year's: no field without a
  // prompt stands on a row of its own.
  for (const char* ctl : {"?GLO:CLASE_NOM", "?GLO:MES", "?GLO:PRD"}) EXPECT_TRUE(p.control(ctl).beside) << ctl;
  for (const char* ctl : {"?GLO:TIPO_NOM", "?GLO:ANO"}) EXPECT_FALSE(p.control(ctl).beside) << ctl;
  const struct {
    const char* item;
    bool shown;
  } cases[] = {{"Ausencias", false}, {"Vacaciones", true}, {"Horas Extras", false}, {"Todas", true},
               {"Embargos", false}};
  // The choices alternate between hidden and shown, starting from the vacations preset, so each
  // one must change the controls. A handler that did nothing would fail at the first case.
  for (const auto& c : cases) {
    p.choose("?GLO:TIPO_NV", c.item);
    for (const char* ctl : {"?GLO:ANO", "?GLO:MES", "?GLO:PRD", "?GLO:TIPO_NOM", "?GLO:CLASE_NOM", "?CallLookup",
                            "?CallLookup:2", "?GLO:ANO:Prompt", "?GLO:TIPO_NOM:Prompt"})
      EXPECT_EQ(p.hidden(ctl), !c.shown) << c.item << " " << ctl;
    // Required has to follow visible: a field that is required while hidden could not be filled in
    // by the clerk.
    EXPECT_EQ(p.required("?GLO:TIPO_NOM"), c.shown) << c.item;
    EXPECT_EQ(p.required("?GLO:ANO"), c.shown) << c.item;
  }
  EXPECT_EQ(glo.TIPO_NV, "E") << "the first letter of the text chosen";
  close_all(p, t);
}

TEST_F(SelectionTest, ProcesoChecksThePayrollFieldsForVacationsAndTheDateForApproval) {
  // N1 is undecided and N2 approved, so both the approval and the generation have an absence to
  // list.
  novelty("N1", "A", "02", "");
  novelty("N2", "A", "02", "1");
  // "Todas" shows the payroll fields as vacations do, yet "Proceso" does not insist on them; only
  // "Vacaciones" is refused for a blank one. A missing approval date gives the same message,
  // whatever the type.
  const struct {
    const char* what;
    void (*procedure)();
    const char* title;
    const char* list_title;
    const char* type;
    const char* date;  // typed into "Fecha :" of the batch approval
    bool payroll;      // payroll and period filled in
    bool opens;
  } cases[] = {
      {"vacations without payroll", renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Vacaciones", nullptr, false, false},
      {"vacations with payroll", renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Vacaciones", nullptr, true, true},
      {"all types without payroll", renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Todas", nullptr, false, true},
      {"absences", renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Ausencias", nullptr, false, true},
      {"approval without a date", renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Ausencias", "", false, false},
      {"approval with a date", renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Ausencias", "20.03.2026", false, true},
      {"approval of all types without payroll", renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Todas", "20.03.2026", false, true},
      {"approval of vacations without payroll", renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Vacaciones", "20.03.2026", false, false},
  };
  for (const auto& c : cases) {
    // glo keeps what the case before left, so a filled payroll would otherwise let the next
    // vacations case through.
    clear_selection();
    if (c.payroll) set_period();
    const int t = start(c.procedure);
    auto p = user.wait(c.title);
    // nullptr means that the window has no date field, as in the generation; an empty text is
    // typed, to try the approval with its date left blank.
    if (c.date) p.type("?GLO:FCHRSP", c.date);
    p.choose("?GLO:TIPO_NV", c.type);
    if (c.opens) {
      auto b = proceso(p, c.list_title);
      EXPECT_TRUE(messages().empty()) << c.what;
      b.press("?Close");
      user.wait_closed(b);
    } else {
      // The answer is given before the press, so it is there when the message box opens and the
      // procedure thread does not stay waiting in it.
      user.answer(ui::button::OK);
      p.press("?Button4");
      user.settle();
      auto m = messages();
      ASSERT_EQ(m.size(), 1u) << c.what;
      EXPECT_EQ(m[0].text, "Faltan parámetros por llenar") << c.what;
      EXPECT_EQ(m[0].caption, "Nómina o Periodo") << c.what;
      EXPECT_EQ(m[0].icon, ui::Icon::Information) << c.what;
      EXPECT_EQ(p.snapshot()->focus, "?GLO:TIPO_NOM") << c.what;
      const auto list = user.find(c.list_title);
      // For the generation a window of the list's title is still open, namely the parameter
      // window. So the check is that the one found is p and no newer window.
      EXPECT_TRUE(!list || list->id() == p.id()) << c.what << ": no browse";
    }
    close_all(p, t);
  }
}

TEST_F(SelectionTest, PayrollAndPeriodLookups) {
  novelty("N1", "A", "02", "1");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  // Not found: the payrolls are offered; the one chosen gives type and class.
  p.type("?GLO:TIPO_NOM", "XX");
  auto nomina = user.wait("Nóminas");
  nomina.choose("?Browse:1", "MEN");
  nomina.press("?Select");
  user.wait_closed(nomina);
  EXPECT_EQ(p.text("?GLO:TIPO_NOM"), "MEN");
  EXPECT_EQ(p.text("?GLO:CLASE_NOM"), "ADM");
  // Typed again with its class held, it is found without the list.
  p.type("?GLO:TIPO_NOM", "MEN");
  EXPECT_EQ(user.wait(kGenerationTitle).id(), p.id());
  EXPECT_EQ(glo.CLASE_NOM, "ADM");
  // A year not found offers the payroll's periods; cancelled, the focus is back on the year.
  p.type("?GLO:ANO", "1999");
  auto periodos = user.wait("Periodos de Nómina");
  periodos.press("?Close");
  user.wait_closed(periodos);
  EXPECT_EQ(p.snapshot()->focus, "?GLO:ANO");
  // The period button: month and period come from the row chosen.
  p.press("?CallLookup:2");
  periodos = user.wait("Periodos de Nómina");
  // No row is chosen first: the fixture puts a single period on file, so the highlighted row can
  // only be 2026/03/01.
  periodos.press("?Select");
  user.wait_closed(periodos);
  EXPECT_EQ(p.text("?GLO:ANO"), "2026");
  EXPECT_EQ(p.text("?GLO:MES"), "03");
  EXPECT_EQ(p.text("?GLO:PRD"), "01");
  close_all(p, t);
}

// ---- The lists --------------------------------------------------------------------------------

TEST_F(SelectionTest, WhatEachBrowseListsByDecisionTypeAndPeriod) {
  novelty("A-PEND", "A", "02", "");
  novelty("A-APR", "A", "02", "1");
  novelty("A-NEG", "A", "02", "2");
  // Approved but already carrying a control number: the generation leaves it out for the number
  // and the approval for the decision, so no case lists it.
  novelty("A-GEN", "A", "02", "1", "1001", "2026000001");
  novelty("H-APR", "H", "HED", "1");
  novelty("H-PEND", "H", "HED", "");
  novelty("E-APR", "E", "ALIM", "1");
  novelty("V-APR-P", "V", "DISF", "1", "1001", "", "20260301");
  // Its period is 02, so the cases of 2026/03/01 must leave it out even though it is approved like
  // V-APR-P.
  novelty("V-APR-O", "V", "DISF", "1", "1001", "", "20260302");
  novelty("V-PEND-P", "V", "DISF", "", "1002", "", "20260301");
  novelty("A-UNDONE", "A", "02", "", "1002", "2026000002");  // generated, decision undone
  const struct {
    void (*procedure)();
    const char* title;
    const char* list_title;
    const char* type;
    bool period;  // payroll and period 2026/03/01 filled in
    // Numbers in the order of the list: employee first, then type. That is why A-UNDONE of 1002
    // comes after H-PEND of 1001.
    std::vector<std::string> listed;
  } cases[] = {
      {renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Ausencias", false, {"A-APR", "A-NEG"}},
      {renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Embargos", false, {"E-APR"}},
      {renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Vacaciones", true, {"V-APR-P"}},
      {renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Todas", false, {"A-APR", "A-NEG", "E-APR", "H-APR"}},
      {renu::WINGENMAEST, kGenerationTitle, kGenerationTitle, "Todas", true, {"A-APR", "A-NEG", "E-APR", "H-APR", "V-APR-P"}},
      {renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Ausencias", false, {"A-PEND", "A-UNDONE"}},
      {renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Todas", false, {"A-PEND", "H-PEND", "A-UNDONE"}},
      {renu::WINMNUAUT, kApprovalTitle, kApprovalListTitle, "Vacaciones", true, {"V-PEND-P"}},
  };
  // Without a period "Todas" leaves the vacations out, and with one it adds those of that period.
  // A-NEG appears in the generation because its filter takes any decision from "1" up, not
  // approvals alone.
  for (const auto& c : cases) {
    const std::string what = std::string(c.list_title) + " " + c.type + (c.period ? " of 2026/03/01" : "");
    clear_selection();
    if (c.period) set_period();
    const int t = start(c.procedure);
    auto p = user.wait(c.title);
    if (c.procedure == renu::WINMNUAUT) p.type("?GLO:FCHRSP", "20.03.2026");
    p.choose("?GLO:TIPO_NV", c.type);
    auto b = proceso(p, c.list_title);
    EXPECT_EQ(numbers(b), c.listed) << what;
    // The batch field exists only in the generation browse, and is visible there only for overtime
    // and for all types. Asking whether it is hidden makes sense only where it exists.
    EXPECT_EQ(b.has("?glo:envio_"), c.procedure == renu::WINGENMAEST) << what;
    if (b.has("?glo:envio_")) {
      EXPECT_EQ(b.hidden("?glo:envio_"), std::string(c.type) != "Todas" && std::string(c.type) != "Horas Extras") << what;
    }
    b.press("?Close");
    user.wait_closed(b);
    close_all(p, t);
  }
}

TEST_F(SelectionTest, MarksToggleClearAndInvertAndTheLocatorKeepsThem) {
  // N1 and N2 go to employee 1001, N3 and N4 to 1002, so the first row of 1002 is row 3, where the
  // locator has to land.
  for (int i = 1; i <= 4; ++i) novelty("N" + std::to_string(i), "A", "02", "1", i <= 2 ? "1001" : "1002");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Ausencias");
  auto b = proceso(p, kGenerationTitle);
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "0", "0", "0"}));
  // Row 2 is activated once and stays marked; row 3 is activated twice and ends unmarked.
  // Inverting 0 1 0 0 then gives 1 0 1 1.
  b.activate("?Browse:1", 2);
  b.activate("?Browse:1", 3);
  b.activate("?Browse:1", 3);
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "1", "0", "0"}));
  b.press("?Button8");
  EXPECT_EQ(marks(b), (std::vector<std::string>{"1", "0", "1", "1"}));
  b.type("?NAX:EMPLEADO", "1002");
  EXPECT_EQ(b.selection("?Browse:1"), 3) << "the locator moves the highlight";
  EXPECT_EQ(marks(b), (std::vector<std::string>{"1", "0", "1", "1"})) << "and the marks stay";
  b.press("?Button7");
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "0", "0", "0"}));
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// ---- Generation -------------------------------------------------------------------------------

TEST_F(SelectionTest, GeneratingTheMarkedRows) {
  novelty("A-1", "A", "02", "1");
  novelty("A-NEG", "A", "02", "2");
  novelty("E-1", "E", "ALIM", "1");
  novelty("A-2", "A", "02", "1", "1002");
  novelty("A-UNMARKED", "A", "02", "1", "1002");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Todas");
  auto b = proceso(p, kGenerationTitle);
  ASSERT_EQ(numbers(b), (std::vector<std::string>{"A-1", "A-NEG", "E-1", "A-2", "A-UNMARKED"}));
  // Rows 1 to 4 include the denied A-NEG and the garnishment E-1, which the pass visits but does
  // not generate. Row 5 stays unmarked, to show that the pass goes by the marks and not by the
  // list.
  for (int row : {1, 2, 3, 4}) b.activate("?Browse:1", row);
  // All types need the batch of the overtime lines, even without an overtime row marked.
  user.answer(ui::button::OK);
  b.press("?Liquidar");
  user.settle();
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "No ha seleccionado el envio");
  EXPECT_EQ(m[0].icon, ui::Icon::Information);
  EXPECT_EQ(b.snapshot()->focus, "?glo:envio_");
  EXPECT_EQ(marks(b), (std::vector<std::string>{"1", "1", "1", "1", "0"})) << "nothing done";
  // Batch "01" is on file, so the lookup accepts it without opening its list.
  b.type("?glo:envio_", "01");
  run_pass(b);
  EXPECT_TRUE(messages().empty()) << "denied and garnishment rows are passed over silently";
  EXPECT_EQ(numbers(b), (std::vector<std::string>{"A-NEG", "E-1", "A-UNMARKED"})) << "generated rows leave the list";
  // A-NEG and E-1 were marked and are still listed, but the pass sets each mark back to 0 whatever
  // became of the novelty.
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_FALSE(stored("A-1").NROCTROL.blank());
  EXPECT_FALSE(stored("A-2").NROCTROL.blank());
  EXPECT_TRUE(stored("A-UNMARKED").NROCTROL.blank());
  EXPECT_TRUE(stored("A-NEG").NROCTROL.blank());
  EXPECT_EQ(b.value("?GLO:TREG"), "0");
  EXPECT_EQ(glo.TREG, 0);
  EXPECT_TRUE(glo.ACCION.blank());
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// Space on the list toggles the highlighted row's mark, as Enter does.
TEST_F(SelectionTest, SpaceTogglesTheMarkOfTheHighlightedRow) {
  for (const char* n : {"A-1", "A-2", "A-3"}) novelty(n, "A", "02", "1");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Todas");
  auto b = proceso(p, kGenerationTitle);
  // Picking only moves the highlight and leaves the mark at 0, while activating would toggle it.
  // The mark after Space therefore comes from the key alone.
  b.pick("?Browse:1", 2);
  ASSERT_TRUE(b.key(ui::key::Space));
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "1", "0"}));
  ASSERT_TRUE(b.key(ui::key::Space));
  EXPECT_EQ(marks(b), (std::vector<std::string>{"0", "0", "0"}));
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// The list's bar moves during the pass, row by row, and is cleared at its end.
TEST_F(SelectionTest, TheListsBarMovesDuringThePass) {
  for (const char* n : {"A-1", "A-2", "A-3", "A-4"}) novelty(n, "A", "02", "1");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Todas");
  auto b = proceso(p, kGenerationTitle);
  for (int row : {1, 2, 3, 4}) b.activate("?Browse:1", row);
  b.type("?glo:envio_", "01");
  // Drops the values recorded while the windows opened, so the list below starts with the pass.
  user.take_bar();
  run_pass(b);
  // With four marked rows each one adds 25. The first "0" is shown before any row is done, and the
  // last one comes from clearing the bar when the pass ends.
  EXPECT_EQ(user.take_bar(), (std::vector<std::string>{"0", "25", "50", "75", "100", "0"}));
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// ---- Batch approval ---------------------------------------------------------------------------

MarkedApproval SelectionTest::open_marked_approval() {
  const int t = start(renu::WINMNUAUT);
  auto p = user.wait(kApprovalTitle);
  p.type("?GLO:FCHRSP", "20.03.2026");
  p.choose("?GLO:TIPO_NV", "Ausencias");
  auto b = proceso(p, kApprovalListTitle);
  // No row is marked when the browse opens, so inverting the marks marks them all.
  b.press("?Button8");
  return {t, p, b};
}

TEST_F(SelectionTest, ApprovingTheMarkedRowsKeepsDecisionsMadeMeanwhile) {
  novelty("P-1", "A", "02", "");
  novelty("P-2", "A", "02", "");
  novelty("P-3", "A", "02", "", "1002");
  auto [t, p, b] = open_marked_approval();
  ASSERT_EQ(numbers(b), (std::vector<std::string>{"P-1", "P-2", "P-3"}));
  // Another window denies P-2 after the list was read; another thread's window sets another date.
  change_stored("P-2", [](auto& f) {
    f.buffer().ESTADO_APROB = "2";
    EXPECT_EQ(f.update(), 0);
    // The browse copied the date when it opened. Had the pass read glo instead, P-1 would be
    // stamped 01.01.2027 and the check of F_APROBACION below would fail.
    glo.FCHRSP = date_mdy(1, 1, 2027);
  });
  user.answer(ui::button::OK);
  run_pass(b);
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  // Only P-2 was decided elsewhere, so the report begins with the count 1; P-1 and P-3 are
  // approved without a message.
  EXPECT_EQ(m[0].text.substr(0, 2), "1 ") << m[0].text;
  EXPECT_EQ(stored("P-1").ESTADO_APROB, "1");
  EXPECT_EQ(stored("P-1").F_APROBACION, date_mdy(3, 20, 2026)) << "the date of the batch's own window";
  EXPECT_EQ(stored("P-3").ESTADO_APROB, "1");
  EXPECT_EQ(stored("P-2").ESTADO_APROB, "2") << "the denial made meanwhile stays";
  EXPECT_TRUE(numbers(b).empty()) << "decided novelties leave the list";
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

TEST_F(SelectionTest, ApprovingTheMarkedRowsReportsTheOnesTheDatabaseRefused) {
  for (const char* n : {"P-1", "P-2", "P-3", "P-4"}) novelty(n, "A", "02", "");
  // Updates of P-2 and P-4 are refused and those of P-1 and P-3 are not. P-3 comes after the first
  // refusal, so its approval shows that the pass goes on.
  ASSERT_TRUE(db::testing::refuse(tdb.session(), "NAX", "UPDATE", "NEW.NUMERO IN ('P-2', 'P-4')"))
      << tdb.session().error().file_error;
  auto [t, p, b] = open_marked_approval();
  user.answer(ui::button::OK);
  run_pass(b);
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  // rfind from position 0 is a test for the beginning of the text. Two refusals give one message
  // with the count 2 and the reason of the first.
  EXPECT_EQ(m[0].text.rfind("2 novedad(es) marcada(s) no se pudieron aprobar; siguen sin decisión|", 0), 0u)
      << m[0].text;
  EXPECT_NE(m[0].text.find("refused"), std::string::npos) << "the database's reason: " << m[0].text;
  EXPECT_EQ(m[0].icon, ui::Icon::Exclamation);
  EXPECT_EQ(stored("P-1").ESTADO_APROB, "1");
  EXPECT_EQ(stored("P-3").ESTADO_APROB, "1");
  EXPECT_EQ(stored("P-2").ESTADO_APROB, "");
  // The date is checked as well as the decision, so that a refused novelty is not left half
  // approved.
  EXPECT_EQ(stored("P-4").F_APROBACION, 0);
  EXPECT_EQ(numbers(b), (std::vector<std::string>{"P-2", "P-4"})) << "the refused ones stay to be approved";
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

TEST_F(SelectionTest, AMissingMarkedNoveltyEndsTheBatchAndTheBrowse) {
  for (const char* n : {"P-1", "P-2", "P-3"}) novelty(n, "A", "02", "");
  auto [t, p, b] = open_marked_approval();
  change_stored("P-2", [](auto& f) { EXPECT_EQ(f.remove(), 0); });
  // run_pass would not do here: it waits for the end of the pass, which is held up by the message
  // box until the test answers it.
  b.press("?Liquidar");
  ui::DialogRequest d = user.wait_dialog();
  EXPECT_EQ(d.text, "Novedad No encontrada - Revise");
  EXPECT_EQ(d.icon, ui::Icon::Information);
  user.answer(ui::button::OK);
  // A missing novelty closes the browse by itself, so the test does not press its "Salir" and only
  // the parameter window is left to close.
  user.wait_closed(b);
  EXPECT_TRUE(p.is_open());
  // What was approved before the missing novelty is kept; the pass does not take it back.
  EXPECT_EQ(stored("P-1").ESTADO_APROB, "1");
  EXPECT_EQ(stored("P-3").ESTADO_APROB, "") << "the lines after the missing one are not visited";
  EXPECT_EQ(glo.TREG, 0);
  close_all(p, t);
}

// ---- A class wider than four characters ---------------------------------------------------------

// The key handed over holds the whole class: a salary change of class "AUMENTO" (and one of class
// "AUME", which a cut class would find in its stead) is approved, then generated, through the passes.
TEST_F(SelectionTest, AClassWiderThanFourCharactersIsApprovedAndGenerated) {
  put(data::CLX{"S", "AUMENTO", "Aumento de salario"});
  // "AUME" is exactly the first four characters of "AUMENTO". A key cut to four would find this
  // class without any error and change the wrong novelty.
  put(data::CLX{"S", "AUME", "Aumento parcial"});
  put(data::TMT{"02", "Ascenso"});
  // The decision is left blank, so both changes start undecided and appear in the approval list.
  auto salary_change = [](const char* number, const char* cls) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "S";
    n.CLASE = cls;
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    n.F_NOVEDAD = date_mdy(3, 1, 2026);
    n.COD_MOTIVO = "02";
    n.SALARIO_N = 3500000;
    put(n);
  };
  salary_change("S-LONG", "AUMENTO");
  salary_change("S-SHORT", "AUME");

  // The batch approval marks only the change of the long class.
  int t = start(renu::WINMNUAUT);
  auto p = user.wait(kApprovalTitle);
  p.type("?GLO:FCHRSP", "20.03.2026");
  p.choose("?GLO:TIPO_NV", "Salario");
  auto b = proceso(p, kApprovalListTitle);
  // The shorter class sorts first, so S-LONG is row 2, the one activated below.
  ASSERT_EQ(numbers(b), (std::vector<std::string>{"S-SHORT", "S-LONG"}));
  b.activate("?Browse:1", 2);
  user.answer(ui::button::OK);
  run_pass(b);
  for (const auto& m : messages()) EXPECT_NE(m.text, "Novedad No encontrada - Revise");
  EXPECT_EQ(stored("S-LONG").ESTADO_APROB, "1");
  EXPECT_EQ(stored("S-LONG").F_APROBACION, date_mdy(3, 20, 2026));
  EXPECT_EQ(stored("S-SHORT").ESTADO_APROB, "") << "the novelty of the cut class is left alone";
  EXPECT_EQ(numbers(b), (std::vector<std::string>{"S-SHORT"}));
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);

  // The generation of the approved change writes its salary row and stamps it.
  t = start(renu::WINGENMAEST);
  p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Salario");
  b = proceso(p, kGenerationTitle);
  ASSERT_EQ(numbers(b), (std::vector<std::string>{"S-LONG"})) << "the undecided one is not listed";
  b.activate("?Browse:1", 1);
  // "Salario" is neither overtime nor all types, so the pass starts without asking for a batch.
  run_pass(b);
  EXPECT_TRUE(messages().empty());
  const data::NAX generated = stored("S-LONG");
  EXPECT_FALSE(generated.NROCTROL.blank());
  EXPECT_EQ(generated.F_CTROL, date_mdy(3, 20, 2026));
  EXPECT_TRUE(stored("S-SHORT").NROCTROL.blank());
  auto& hsl = db::access<data::HSL>();
  ASSERT_EQ(hsl.sql("SELECT * FROM HSL WHERE EMPLEADO = '1001' AND SALARIO = 3500000"), 0);
  EXPECT_EQ(hsl.next(), 0) << "the salary row of the change";
  // Reads the result to its end. Rows after the first are neither compared nor counted.
  while (hsl.next() == 0) {
  }
  EXPECT_TRUE(numbers(b).empty()) << "the generated change leaves the list";
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// ---- Progress ---------------------------------------------------------------------------------

TEST(SelectionProgress, PercentStaysWithinTheBar) {
  // A total of 0 gives 0 instead of a division by zero; 9 of 4 is held at 100 and -1 of 4 at 0.
  // Fractions are cut off, so 1 of 3 gives 33.
  const struct {
    long long done, total;
    int want;
  } cases[] = {{0, 0, 0}, {5, 0, 0}, {0, 4, 0}, {1, 4, 25}, {4, 4, 100}, {9, 4, 100}, {-1, 4, 0}, {1, 3, 33}};
  for (const auto& c : cases) EXPECT_EQ(selection::percent(c.done, c.total), c.want) << c.done << "/" << c.total;
}

// Thousands of marked novelties generated in one pass, while a window of another thread answers
// and the progress bar moves.
TEST_F(SelectionTest, ALongPassLeavesOtherWindowsUsable) {
  constexpr int kRows = 2000;
  {
    db::Session& s = db::session();
    // One transaction holds all the inserts, instead of one for each of the 2000 rows.
    ASSERT_TRUE(s.begin());
    for (int i = 0; i < kRows; ++i) {
      char number[16];
      // The zeros keep the numbers at one length, from N00000 to N01999, well within the 16
      // characters of the array.
      std::snprintf(number, sizeof number, "N%05d", i);
      novelty(number, "A", "02", "1", i % 2 ? "1001" : "1002");
    }
    ASSERT_TRUE(s.commit());
  }
  std::atomic<int> pings{0};
  // The window's thread uses pings by reference, so it has to end before this test returns;
  // finished(other) below sees to that. The counter is atomic because that thread writes it while
  // this one reads it.
  const int other = runtime::start([&pings] {
    ui::Window w("Otra ventana");
    w.button("?Ping", "Ping");
    w.button("?Close", "Salir");
    while (auto e = w.next_event()) {
      if (e->kind != ui::EventKind::Accepted) continue;
      if (e->control == "?Ping") w.set_title("Otra ventana " + std::to_string(++pings));
      if (e->control == "?Close") w.close();
    }
  });
  auto o = user.wait("Otra ventana");
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Ausencias");
  auto b = proceso(p, kGenerationTitle);
  ASSERT_EQ(b.rows("?Browse:1").size(), static_cast<std::size_t>(kRows)) << "the list holds every row";
  b.press("?Button8");
  // The pass is started without run_pass, because the test has to act while it is still running.
  b.press("?Liquidar");  // returns at the pass's first yield point
  auto progress = user.wait(selection::kProgressCaption);
  o.press("?Ping");
  EXPECT_EQ(pings.load(), 1) << "the other window answered during the pass";
  EXPECT_TRUE(progress.is_open()) << "while the pass still ran";
  const int bar = std::stoi(progress.value("?Progress:Thermometer"));
  EXPECT_GE(bar, 0);
  // A bar below 100 shows that marked rows were still to be done when the other window had already
  // answered.
  EXPECT_LT(bar, 100);
  wait_pass_end(b);
  EXPECT_TRUE(numbers(b).empty()) << "every marked novelty generated: " << numbers(b).size() << " left; "
                                   << (user.messages().empty() ? "" : user.messages()[0].text);
  EXPECT_EQ(glo.TREG, 0);
  o.press("?Close");
  user.wait_closed(o);
  finished(other);
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

// "Cancel" of the progress window stops the pass after the novelty at hand: what was generated
// stays, the rest stays listed, unmarked.
TEST_F(SelectionTest, ACancelledPassKeepsWhatItDid) {
  constexpr int kRows = 600;
  db::Session& s = db::session();
  ASSERT_TRUE(s.begin());
  // Starting at 10000 gives numbers of equal length, N10000 to N10599, without padding. The rows
  // alternate between the two employees.
  for (int i = 0; i < kRows; ++i) novelty("N" + std::to_string(10000 + i), "A", "02", "1", i % 2 ? "1001" : "1002");
  ASSERT_TRUE(s.commit());
  const int t = start(renu::WINGENMAEST);
  auto p = user.wait(kGenerationTitle);
  p.choose("?GLO:TIPO_NV", "Ausencias");
  auto b = proceso(p, kGenerationTitle);
  b.press("?Button8");
  b.press("?Liquidar");
  // The pass notices the cancel only where it yields, after a novelty is finished, so no novelty
  // is left half generated.
  user.wait(selection::kProgressCaption).press("?Progress:Cancel");
  wait_pass_end(b);
  const std::size_t left = numbers(b).size();
  EXPECT_GT(left, 0u) << "the pass stopped";
  EXPECT_LT(left, static_cast<std::size_t>(kRows)) << "after the novelty at hand";
  // The rows that were not reached were marked as well. They show "0" because the pass clears the
  // marks that remain, even when it ends early.
  for (const std::string& m : marks(b)) EXPECT_EQ(m, "0");
  EXPECT_EQ(glo.TREG, 0);
  b.press("?Close");
  user.wait_closed(b);
  close_all(p, t);
}

}  // namespace
