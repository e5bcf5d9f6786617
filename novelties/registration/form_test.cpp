// The registration form as a clerk uses it: the tab of each type, the day and hour rules typed
// case by case, the wrong type, the extension without earlier incapacities, the overtime period of
// the employee's own payroll, the end before the start, the save with its audit entries, a change,
// a novelty that is gone, and the field rights of both passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/loans.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/testing.h"
#include "data/emp.h"
#include "novelties/classes.h"
#include "novelties/diseases.h"
#include "novelties/incapacities.h"
#include "novelties/registration/layout.h"
#include "suite/payroll/nom.h"
#include "novelties/registration/registration.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/core/decimal.h"
#include "platform/ui/window.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
namespace c = novelties::control;

// Inserts a row through the table's own buffer, so whatever that buffer held before is
// overwritten. The assertion leaves only this function: after a failed insert the calling test
// goes on with the failure recorded, and the table's name in the message tells which row it was.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// A date of 2026 from month and day, in that order: d(4, 2) is the 2nd of April, which the form
// shows as 02.04.2026.
std::int32_t d(int m, int day) { return core::date_mdy(m, day, 2026); }
const std::int32_t kToday = d(4, 1);

// Where the form's thread leaves its response for the test. It starts at -1, so a form that never
// came back is not mistaken for one that answered; read it only after the thread has finished.
struct Result {
  int response = -1;
};

class NoveltyFormTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* r : {"Renu:FrmNAX", "Renu:BrwCLX", "Renu:BrwENF", "Renu:SlcINeN"}) grant_all(r);
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.AREA = "ADM";
    e.DPTO = "CONT";
    put(e);
    e.EMPLEADO = "1005";
    e.APELLIDO = "LOPEZ";
    e.NOMBRE = "SANDRA";
    e.IND_PARCIAL = "P";
    e.HORAS_PARCIAL = 96;
    put(e);
    put(data::TNM{"MEN", "Mensual", 8, 30});
    put(data::TNM{"QUI", "Quincenal", 8, 15});
    put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    data::CPR p;
    p.TIPO_NOM = "MEN";
    p.CLASE_NOM = "ADM";
    p.ANO = "2026";
    p.MES = "04";
    p.PERIODO = "01";
    p.F_INI = d(4, 1);
    p.F_FIN = d(4, 30);
    put(p);
    p.TIPO_NOM = "QUI";
    p.CLASE_NOM = "OPE";
    p.MES = "05";
    put(p);
    put(data::CLX{"A", "01", "Permiso remunerado"});
    put(data::CLX{"I", "01", "Enfermedad general"});
    put(data::CLX{"H", "HED", "Hora extra diurna"});
    put(data::CLX{"S", "AUMENTO", "Aumento"});
    put(data::ENF{"J06", "Infección respiratoria", "RES"});
    put(data::VSY{"1", "HABILES", "INDEF", "Industrias"});
    put(data::DTR{"Area", 0, "Área"});
    put(data::DTR{"Depto", 0, "Departamento"});
    put(data::DTS{"Area", "ADM", "Administración"});
    put(data::DTS{"Depto", "CONT", "Contabilidad"});
  }
  // FRMNAX on a thread of its own with a request, over a NAX buffer holding `start`.
  int open(int request, std::shared_ptr<Result> out, data::NAX start = {}) {
    return runtime::start([=] {
      db::access<data::NAX>().buffer() = start;
      runtime::GlobalRequest() = request;
      renu::FRMNAX();
      out->response = runtime::GlobalResponse();
    });
  }
  static data::NAX stored_only() {
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX"), 0);
    data::NAX n;
    int rows = 0;
    while (f.next() == 0) {
      n = f.buffer();
      ++rows;
    }
    EXPECT_EQ(rows, 1);
    return n;
  }
  static int count() {
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX"), 0);
    int n = 0;
    while (f.next() == 0) ++n;
    return n;
  }
  // The employee, the class and the type typed on the General tab.
  static void type_novelty(ui::ScriptedWindow& w, const char* employee, const char* type, const char* clase) {
    w.type(c::Empleado, employee);
    w.type(c::Clase, clase);
    w.type(c::Tipo, type);
  }
  // A code typed and its lookup closed without a choice; then "Aceptar": the lookup opens once
  // more and, closed again, leaves the form open with the cursor in the entry and the code as typed.
  static void refused_at_aceptar(ui::ScriptedDriver& user, ui::ScriptedWindow& w, const char* control,
                                 const char* code, const char* lookup_title) {
    w.type(control, code);
    auto typed = user.wait(lookup_title);  // the entry's own check
    typed.press("?Close");
    user.wait_closed(typed);
    user.settle();
    w.press(c::Ok);
    auto again = user.wait(lookup_title);  // the check of "Aceptar"
    again.press("?Close");
    user.wait_closed(again);
    user.settle();
    EXPECT_TRUE(w.is_open());
    EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, control)) << w.snapshot()->focus;
    EXPECT_EQ(w.value(control), code);
  }
  void finish(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int thread) {
    if (w.is_open()) {
      w.press(c::Cancel);
      user.wait_closed(w);
    }
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
  core::FixedClock clock_{kToday, core::time_hms(10, 0, 0)};
};

// Before a type is typed all seven type tabs are hidden; typing A brings up its own tab, makes its
// hours required and leaves the others out of sight.
TEST_F(NoveltyFormTest, EachTypeShowsItsOwnTabOnly) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  for (const char* tab : {"?Tab:Incapacidades", "?Tab:Ausencias", "?Tab:HorasExtras", "?Tab:Vacaciones",
                          "?Tab:Prestamos", "?Tab:Embargos", "?Tab:Auxilios"})
    EXPECT_TRUE(w.hidden(tab)) << tab;
  type_novelty(w, "1001", "A", "01");
  EXPECT_EQ(w.value(c::Nombre), "GARCIA MARIA");
  EXPECT_EQ(w.value(c::Descripcion), "Permiso remunerado");
  EXPECT_FALSE(w.hidden("?Tab:Ausencias"));
  EXPECT_TRUE(w.hidden("?Tab:Incapacidades"));
  EXPECT_TRUE(w.required(c::AbsHours));
  // value() gives the date as its raw day number, while text() gives it as displayed, which is why
  // other tests compare text() with dates such as 02.04.2026.
  EXPECT_EQ(w.value(c::AbsStart), std::to_string(kToday));  // the default start date
  EXPECT_TRUE(w.hidden(c::AllBeneficiary));
  finish(user, w, t);
  EXPECT_EQ(out->response, runtime::kRequestCancelled);
}

// Hours and end date drive each other. The end is the start plus the hours divided by the hours
// per day, rounded up, less one: 17 / 8 is 3 days, so from the 1st to the 3rd. A typed end gives
// back days times hours per day, except when it equals the end just computed; otherwise retyping
// the 3rd would turn 17 hours into 24. Days are calendar days: 1 to 5 April is 5 x 3.2 = 16,
// weekend included.
TEST_F(NoveltyFormTest, AbsenceHoursAndDates) {
  struct Case {
    const char* name;
    const char* employee;
    const char* hours;    // typed first (nullptr: not typed)
    const char* end;      // typed next (nullptr: not typed)
    const char* expect_end;
    const char* expect_hours;
  } cases[] = {
      {"16 hours at 8 a day end on the 2nd", "1001", "16", nullptr, "02.04.2026", "16"},
      {"17 hours: the 3rd", "1001", "17", nullptr, "03.04.2026", "17"},
      {"4 hours: the 1st", "1001", "4", nullptr, "01.04.2026", "4"},
      {"the computed end typed again keeps the hours", "1001", "17", "03.04.2026", "03.04.2026", "17"},
      {"one day later: days times hours per day", "1001", "16", "03.04.2026", "03.04.2026", "24"},
      {"part-time: 3.20 hours a day", "1005", "6.40", nullptr, "02.04.2026", "6.4"},
      {"part-time dates give hours of 3.20 a day", "1005", "3.2", "05.04.2026", "05.04.2026", "16"},
  };
  // A fresh form for each case, always cancelled, so neither the last computed end nor a stored
  // row carries over into the next one.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(novelties::kFormTitle);
    type_novelty(w, k.employee, "A", "01");
    w.type(c::AbsHours, k.hours);
    if (k.end) w.type(c::AbsEnd, k.end);
    EXPECT_EQ(w.text(c::AbsEnd), k.expect_end);
    // Compared as decimals rounded to two places, because the same amount may be written 6.4 or
    // 6.40. The parse result is dereferenced without a check, so the control must hold a number
    // here.
    EXPECT_EQ(core::Decimal::parse(w.value(c::AbsHours))->round(2), core::Decimal::parse(k.expect_hours)->round(2));
    finish(user, w, t);
  }
}

// Both ends of a sick leave count as days: 10 April plus 3 days ends on the 12th, and an end on
// the 11th makes it 2 days. An end before the start must leave those 2 days alone instead of
// computing 8 - 10 + 1 = -1.
TEST_F(NoveltyFormTest, SickLeaveDaysAndEnds) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "I", "01");
  EXPECT_FALSE(w.hidden("?Tab:Incapacidades"));
  EXPECT_FALSE(w.enabled(c::Earlier));  // the earlier incapacity comes only from the extension pick
  EXPECT_TRUE(w.required(c::Disease));
  w.type(c::IncStart, "10.04.2026");
  w.type(c::IncDays, "3");
  EXPECT_EQ(w.text(c::IncEnd), "12.04.2026");
  w.type(c::IncEnd, "11.04.2026");
  EXPECT_EQ(w.value(c::IncDays), "2");
  // An end before the start is refused where it is typed and again by "Aceptar".
  user.answer(ui::button::OK);
  // The answer was queued beforehand because the form waits in its message box while the typed
  // value is being accepted; without an answer ready the script would stand still there.
  w.type(c::IncEnd, "08.04.2026");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, novelties::kEndBeforeStartMessage);
  EXPECT_EQ(w.value(c::IncDays), "2");
  // With the disease filled in, both required fields of a sick leave have a value, so the refusal
  // that follows can only concern the dates. The end typed before is still in the control although
  // it was refused.
  w.type(c::Disease, "J06");
  user.answer(ui::button::OK);
  w.press(c::Ok);
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(user.messages().back().text, novelties::kEndBeforeStartMessage);
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::IncEnd));
  EXPECT_EQ(count(), 0);
  finish(user, w, t);
}

// A date that does not exist stays in its entry as typed, and "Aceptar" refuses the save with a
// message, the focus on that entry; once mended, the novelty is stored.
TEST_F(NoveltyFormTest, AnImpossibleDateStaysFlaggedAndRefusesTheSave) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "I", "01");
  w.type(c::Disease, "J06");
  w.type(c::IncDays, "3");
  w.type(c::IncStart, "31.02.2026");
  EXPECT_EQ(w.text(c::IncStart), "31.02.2026");
  EXPECT_TRUE(w.control(c::IncStart).invalid);
  user.answer(ui::button::OK);
  w.press(c::Ok);
  EXPECT_TRUE(w.is_open());
  ASSERT_FALSE(user.messages().empty());
  EXPECT_NE(user.messages().back().text.find("\"31.02.2026\" no es una fecha válida"), std::string::npos)
      << user.messages().back().text;
  EXPECT_EQ(user.messages().back().caption, ui::kFormCaption);
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::IncStart));
  EXPECT_EQ(w.text(c::IncStart), "31.02.2026");
  EXPECT_EQ(count(), 0);
  w.type(c::IncStart, "27.02.2026");
  EXPECT_FALSE(w.control(c::IncStart).invalid);
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(stored_only().F1, d(2, 27));
}

// Choosing "Prorroga" opens the lookup of earlier incapacities at once. No INE row is stored here,
// so it is closed without a pick and the form then tells the clerk there are none.
TEST_F(NoveltyFormTest, AnExtensionWithoutEarlierIncapacities) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "I", "01");
  user.answer(ui::button::OK);
  w.choose(c::IncKind, "Prorroga");
  auto lookup = user.wait(novelties::kEarlierIncapacitiesTitle);
  lookup.press("?Close");
  user.wait_closed(lookup);
  // The closed lookup proves only that its own window is gone. The form still has to act on the
  // empty result, so the messages are read after it has settled.
  user.settle();
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, novelties::kNoIncapacityMessage);
  EXPECT_EQ(user.messages().back().icon, ui::Icon::Question);
  // An empty date has the raw value 0, which shows that the closed lookup left nothing in the
  // control.
  EXPECT_EQ(w.value(c::Earlier), "0");
  finish(user, w, t);
}

// S is one of the letters of foreign_type(), and AUMENTO is stored under it, so employee and class
// are valid and the type alone is at fault. No type tab appears for it.
TEST_F(NoveltyFormTest, ATypeOfTheOtherFormIsWarnedAndNeverSaved) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  user.answer(ui::button::OK);
  type_novelty(w, "1001", "S", "AUMENTO");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, novelties::kWrongTypeMessage);
  EXPECT_EQ(user.messages()[0].caption, "Adevertencia");
  for (const char* tab : {"?Tab:Incapacidades", "?Tab:Ausencias", "?Tab:Auxilios"}) EXPECT_TRUE(w.hidden(tab));
  w.press(c::Ok);
  EXPECT_TRUE(w.is_open());
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::Tipo));
  // "Aceptar" refuses without a second message: it only puts the cursor back on the type. No
  // answer is queued for it, so a new message box here would hold up the form.
  EXPECT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(count(), 0);
  finish(user, w, t);
}

TEST_F(NoveltyFormTest, OvertimePeriodOfTheEmployeesOwnPayroll) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "H", "HED");
  w.type(c::OvtMonth, "04");
  w.type(c::OvtPeriod, "01");
  w.type(c::OvtYear, "2026");  // April's period of the employee's monthly payroll: taken
  EXPECT_TRUE(user.open_titles().size() == 1);
  // May exists only in another payroll: the periods lookup opens, and a cancel leaves the year.
  w.type(c::OvtMonth, "05");
  w.type(c::OvtYear, "2026");
  auto periods = user.wait(nom::kPeriodsTitle);
  periods.press("?Close");
  user.wait_closed(periods);
  user.settle();
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::OvtYear));
  w.type(c::OvtHours, "2");
  w.type(c::OvtValue, "25000");
  user.answer(ui::button::OK);
  w.press(c::Ok);
  EXPECT_TRUE(w.is_open());
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "El periodo no es de la nómina del empleado - revise");
  EXPECT_EQ(user.messages().back().caption, "Revise");
  EXPECT_EQ(user.messages().back().icon, ui::Icon::Exclamation);
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, c::OvtYear)) << w.snapshot()->focus;
  EXPECT_EQ(count(), 0);
  finish(user, w, t);
}

TEST_F(NoveltyFormTest, SavingAnAbsenceStoresItPendingWithItsAuditEntry) {
  // The audit of a table is off until its settings name a log, so this has to come before the form
  // opens and saves.
  ASSERT_TRUE(pux28::set_table_settings("NAX", {"AUD-NAX", false, false, false}));
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "A", "01");
  // The employee's area and department, named as soon as the absence's tab shows.
  EXPECT_EQ(w.value(c::Area), "ADM");
  EXPECT_EQ(w.value(c::AreaName), "Administración");
  EXPECT_EQ(w.value(c::DptoName), "Contabilidad");
  w.type(c::AbsHours, "16");
  // The codes are typed again although already filled in, to run the rules of the two controls
  // themselves; the names must come out the same as those set when the tab appeared.
  w.type(c::Area, "ADM");
  w.type(c::Dpto, "CONT");
  EXPECT_EQ(w.value(c::AreaName), "Administración");
  EXPECT_EQ(w.value(c::DptoName), "Contabilidad");
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  const data::NAX n = stored_only();
  // Today and the clock (10:00:00.00 is 3600001), or the next hundredth this process left free.
  EXPECT_EQ(n.NUMERO.str().substr(0, 8), "20260401");
  EXPECT_GE(std::stoll(n.NUMERO.str().substr(8)), 3600001);
  EXPECT_EQ(n.F1, kToday);
  // 16 hours at 8 a day from 1 April cover two days.
  EXPECT_EQ(n.F2, d(4, 2));
  EXPECT_EQ(n.HORAS, 16);
  EXPECT_EQ(n.AREA, "ADM");  // the employee's
  EXPECT_EQ(n.DPTO, "CONT");
  EXPECT_EQ(n.ESTADO_APROB, "");
  EXPECT_EQ(n.CALENDAR, "");  // cleared by the absence tab
  EXPECT_EQ(n.FORMAPAGO, "");  // an absence keeps none of the insert defaults of other types
  const auto entries = frame::testing::audit_entries("AUD-NAX", "NAX");
  // The before image (blank on insert) and the novelty as stored.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].action, 9);
  EXPECT_EQ(entries[1].action, 1);
  // The number is given during the save, so finding it in the after image shows that the entry was
  // written from the final record and not from the one the clerk started with.
  EXPECT_NE(entries[1].image.find(n.NUMERO.str()), std::string::npos);
}

// A stored absence shows its area and department named, when it is changed and when it is about
// to be deleted.
TEST_F(NoveltyFormTest, AStoredAbsenceShowsItsAreaAndDepartmentNamed) {
  // One stored row serves both requests because each pass ends with Cancel, which neither changes
  // nor deletes it. Nothing is typed, so the names must come from the opening of the form and not
  // from an accepted control.
  data::NAX n;
  n.NUMERO = "202603010800002";
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  n.F1 = d(3, 2);
  n.F2 = d(3, 2);
  n.HORAS = 8;
  n.AREA = "ADM";
  n.DPTO = "CONT";
  data::stamp_creation(n, d(3, 1));
  put(n);
  for (const int request : {runtime::kChangeRecord, runtime::kDeleteRecord}) {
    SCOPED_TRACE(request);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(request, out, n);
    auto w = user.wait(novelties::kFormTitle);
    EXPECT_EQ(w.value(c::AreaName), "Administración");
    EXPECT_EQ(w.value(c::DptoName), "Contabilidad");
    w.press(c::Cancel);
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
  }
}

// Saving a change keeps what belongs to the creation (number, creation date and CCOSTO) and clears
// the approval with its date, since an approved novelty that was edited has to be approved again.
TEST_F(NoveltyFormTest, AChangeKeepsTheNumberAndReturnsTheNoveltyToPending) {
  data::NAX n;
  n.NUMERO = "202603010800001";
  n.EMPLEADO = "1001";
  n.TIPO = "I";
  n.CLASE = "01";
  n.F1 = d(3, 2);
  n.F2 = d(3, 4);
  n.D_INCAPC = 3;
  n.COD_ENF = "J06";
  n.TIPO_I = "N";
  n.ESTADO_APROB = "1";
  n.F_APROBACION = d(3, 5);
  // Nothing in SetUp holds 1101, so finding it after the save proves the stored value was kept and
  // not taken from the employee again.
  n.CCOSTO = "1101";  // the snapshot of its insert
  data::stamp_creation(n, d(3, 1));
  put(n);
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kChangeRecord, out, n);
  auto w = user.wait(novelties::kFormTitle);
  EXPECT_FALSE(w.hidden("?Tab:Incapacidades"));
  EXPECT_EQ(w.text(c::IncKind), "Normal");
  w.type(c::IncDays, "5");
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  const data::NAX s = stored_only();
  EXPECT_EQ(s.NUMERO, "202603010800001");
  // Five days typed over the stored three: 2 March plus 5 less 1 is the 6th, so the end is
  // recomputed in a change too.
  EXPECT_EQ(s.F2, d(3, 6));
  EXPECT_EQ(s.ESTADO_APROB, "");
  EXPECT_EQ(s.F_APROBACION, 0);
  EXPECT_EQ(s.F_GENERA, d(3, 1));
  EXPECT_EQ(s.CCOSTO, "1101");
}

// "Aceptar" on a change with nothing changed is no change: the novelty keeps its decision and its
// generation marks, and nothing is written, not even an audit entry.
TEST_F(NoveltyFormTest, AChangeAcceptedWithNothingChangedWritesNothing) {
  ASSERT_TRUE(pux28::set_table_settings("NAX", {"AUD-NAX", false, false, false}));
  put(data::CLX{"E", "ALIM", "Alimentos"});
  data::NAX garnishment;
  garnishment.NUMERO = "202602010800001";
  garnishment.EMPLEADO = "1001";
  garnishment.TIPO = "E";
  garnishment.CLASE = "ALIM";
  garnishment.F1 = d(2, 1);
  garnishment.VALOR = 25;
  garnishment.FORMA_D = "%";
  garnishment.F2 = d(1, 20);
  garnishment.CONCEPTO = "EMBA";
  garnishment.RESOLUCION = "2026-00117";
  garnishment.JUZGADO = "JUZ01";
  garnishment.ESTADO = "A";
  garnishment.ESTADO_APROB = "1";
  garnishment.F_APROBACION = d(2, 3);
  data::stamp_creation(garnishment, d(2, 1));
  data::NAX generated;
  generated.NUMERO = "202603010800002";
  generated.EMPLEADO = "1001";
  generated.TIPO = "A";
  generated.CLASE = "01";
  generated.F1 = d(3, 2);
  generated.F2 = d(3, 2);
  generated.HORAS = 8;
  generated.AREA = "ADM";
  generated.DPTO = "CONT";
  generated.ESTADO_APROB = "1";
  generated.F_APROBACION = d(3, 3);
  generated.NROCTROL = "202600000004";
  generated.F_CTROL = d(3, 4);
  data::stamp_creation(generated, d(3, 1));
  const struct {
    const char* what;
    data::NAX novelty;
  } cases[] = {{"an approved garnishment", garnishment}, {"a generated absence", generated}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    put(k.novelty);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kChangeRecord, out, k.novelty);
    auto w = user.wait(novelties::kFormTitle);
    w.press(c::Ok);
    user.settle();
    const auto refusal = user.waiting_dialog();
    ASSERT_FALSE(refusal) << refusal->text;
    ASSERT_FALSE(w.is_open()) << "refused at " << w.snapshot()->focus;
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_TRUE(user.messages().empty());
    const data::NAX s = stored_only();
    EXPECT_EQ(db::record_image(s), db::record_image(k.novelty));
    EXPECT_EQ(s.ESTADO_APROB, "1");
    EXPECT_EQ(s.NROCTROL, k.novelty.NROCTROL);
    EXPECT_TRUE(frame::testing::audit_entries("AUD-NAX", "NAX").empty());
    auto& f = db::access<data::NAX>();
    f.buffer() = k.novelty;
    ASSERT_EQ(f.fetch("NAXLLAVE0"), 0);
    ASSERT_EQ(f.remove(), 0);
  }
}

// The 15 characters of a number must be visible without being cut, while the control refuses
// typing, because the number is the identity of the stored row.
TEST_F(NoveltyFormTest, TheNumberIsShownWholeAndIsNotTyped) {
  data::NAX n;
  n.NUMERO = "202603010800001";
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  put(n);
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kChangeRecord, out, n);
  auto w = user.wait(novelties::kFormTitle);
  EXPECT_EQ(w.text(c::Numero), "202603010800001");
  EXPECT_TRUE(w.control(c::Numero).read_only);
  finish(user, w, t);
}

// The record handed over was never inserted. The form has to notice this by itself and return as
// cancelled before showing a window, so there is nothing to press and the test only waits for the
// thread.
TEST_F(NoveltyFormTest, ANoveltyThatIsGoneEndsTheFormBeforeItOpens) {
  data::NAX gone;
  gone.NUMERO = "1";
  gone.EMPLEADO = "1001";
  gone.TIPO = "A";
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kChangeRecord, out, gone);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(out->response, runtime::kRequestCancelled);
  EXPECT_FALSE(user.is_open(novelties::kFormTitle));
}

TEST_F(NoveltyFormTest, FieldRightsOfBothPasses) {
  ASSERT_TRUE(pux28::set_table_settings("NAX", {"", true, true, false}));
  // The group is a global that the form reads on opening, so it is set first and blanked again at
  // the end; left behind, it would apply its rights to the forms of later tests.
  glo.GRUPO = "MOD";
  // The module's group hides the start date: every tab's but the allowance's.
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:F1", "MOD", {"", false, false, false, true, false}));
  // The user's group renames the employee's prompt.
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:EMPLEADO", "CAP", {"Cédula :", false, false, false, false, false}));
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  // A right granted on one control name reaches its numbered copies on the other tabs, each of
  // which shows the same field F1.
  for (const char* f1 : {"?NAX:F1", "?nax:f1:2", "?nax:f1:3", "?nax:f1:4", "?nax:f1:5", "?nax:f1:6"})
    EXPECT_TRUE(w.control(f1).hidden) << f1;
  EXPECT_FALSE(w.control("?NAX:F1:7").hidden);
  EXPECT_EQ(w.text("?NAX:EMPLEADO:Prompt"), "Cédula :");
  finish(user, w, t);
  glo.GRUPO = "";
}

// A picked incapacity gives its start, 2 March, not its end, to the earlier date. No answer is
// queued in this test, as no message is expected at any point.
TEST_F(NoveltyFormTest, AnExtensionTakesTheStartOfTheIncapacityPicked) {
  data::INE earlier;
  earlier.CNSINE = 1;
  earlier.EMPLEADO = "1001";
  earlier.N_INCAPC = "IT-1";
  earlier.F_INI = d(3, 2);
  earlier.F_FIN = d(3, 6);
  earlier.TIPO_I = "N";
  put(earlier);
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "I", "01");
  w.choose(c::IncKind, "Prorroga");
  auto lookup = user.wait(novelties::kEarlierIncapacitiesTitle);
  lookup.pick("?Browse:1", 1);
  lookup.press("?Select:2");
  user.wait_closed(lookup);
  user.settle();
  EXPECT_EQ(w.text(c::Earlier), "02.03.2026");
  EXPECT_TRUE(user.messages().empty());
  // Another kind forgets the pick: "Prorroga" again asks again; a cancel keeps the date picked.
  w.choose(c::IncKind, "Normal");
  w.choose(c::IncKind, "Prorroga");
  auto again = user.wait(novelties::kEarlierIncapacitiesTitle);
  again.press("?Close");
  user.wait_closed(again);
  user.settle();
  // The second lookup is closed like the one in AnExtensionWithoutEarlierIncapacities, but here a
  // date is already in place: it stays and no message follows.
  EXPECT_EQ(w.text(c::Earlier), "02.03.2026");
  EXPECT_TRUE(user.messages().empty());
  finish(user, w, t);
}

TEST_F(NoveltyFormTest, ALoanTakesTheInsertDefaultsAndTheCalculatorsInstalment) {
  // The calculator is a plugin loaded from this directory, so the path must be set before the form
  // needs the instalment. It is a global and is cleared at the end for the tests that follow.
  glo.PATHDLL = KOVI_PLUGIN_DIR;
  put(data::CLX{"P", "LIB", "Libre inversión"});
  // The concept has the same code as the class, LIB, and carries the 1.2 monthly rate of the
  // instalment expected below. The next row defines the amortization type FIJA that the clerk
  // types.
  put(data::CMP{"LIB", "Libre inversión", "S", 1.2, 0});
  put(data::MAM{"FIJA", "Cuota fija", "C", 1, 1, "R", "CUOTAFIJA"});
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "P", "LIB");
  EXPECT_FALSE(w.hidden("?Tab:Prestamos"));
  EXPECT_EQ(w.value("?NAX:CALENDAR"), "J");  // a new novelty's calendar is Julian
  w.type("?NAX:VALOR", "1000000");
  w.type(c::LoanAmortType, "FIJA");  // what the type asks for opens to typing
  w.type("?NAX:PLAZO", "12");
  w.type("?NAX:AMORTIZACION", "30");
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  const data::NAX n = stored_only();
  // The start date, the payment form and the calendar were never typed: they are the defaults of a
  // new novelty and must survive the save, unlike in an absence, which drops them.
  EXPECT_EQ(n.F1, kToday);
  EXPECT_EQ(n.FORMAPAGO, "N");
  EXPECT_EQ(n.CALENDAR, "J");
  // 1,000,000 in 12 instalments of 30 Julian days at 1.2% a month.
  EXPECT_DOUBLE_EQ(n.CUOTA, 89882.54);
  glo.PATHDLL.clear();
}

// A code typed and left after its lookup was closed without a choice is checked again at
// "Aceptar", as the catalogs' codes are: its lookup opens once more and, with nothing chosen there,
// the form stays open with the cursor in the entry and stores nothing.
TEST_F(NoveltyFormTest, ATypedCodeThatIsNotInItsTableIsRefusedAtAceptar) {
  const struct {
    const char* what;
    const char* type;
    const char* control;
    const char* typed;
    const char* lookup_title;
  } cases[] = {
      {"class", "A", c::Clase, "77", novelties::kClassBrowseTitle},
      {"employee", "A", c::Empleado, "9999", "Empleados"},
      {"disease", "I", c::Disease, "ZZZ99", novelties::kDiseasesTitle},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(novelties::kFormTitle);
    type_novelty(w, "1001", k.type, "01");
    refused_at_aceptar(user, w, k.control, k.typed, k.lookup_title);
    finish(user, w, t);
    EXPECT_EQ(count(), 0);
  }
}

// A code the form opened with is not asked again: a stored novelty whose class left the catalog
// is saved as it is when the user leaves its class alone.
TEST_F(NoveltyFormTest, ACodeTheFormOpenedWithIsKeptAtAceptar) {
  data::NAX n;
  n.NUMERO = "202604010001";
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  n.F1 = kToday;
  n.F2 = kToday;
  n.HORAS = 8;
  n.AREA = "ADM";
  n.DPTO = "CONT";
  put(n);
  ASSERT_EQ(db::access<data::CLX>().sql("DELETE FROM CLX WHERE TIPO = 'A'"), 0);
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kChangeRecord, out, n);
  auto w = user.wait(novelties::kFormTitle);
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  EXPECT_EQ(stored_only().CLASE, "01");
}

// The concept is checked in CPT and the court in PRO, each with its own lookup. A known code
// passes silently, so the form remains the only open window; an unknown one opens the lookup.
TEST_F(NoveltyFormTest, AGarnishmentsCodesAreCheckedInTheirTables) {
  put(data::CLX{"E", "ALIM", "Cuota alimentaria"});
  put(data::CPT{"EMBA", "Descuento por embargo"});
  put(data::PRO{"JUZ01", "Juzgado Primero de Familia"});
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "E", "ALIM");
  EXPECT_FALSE(w.hidden("?Tab:Embargos"));
  EXPECT_EQ(w.value("?NAX:FORMA_D"), "V");  // a new novelty's defaults
  EXPECT_EQ(w.value("?NAX:ESTADO"), "A");
  w.type(c::GarConcept, "EMBA");
  w.type("?NAX:JUZGADO", "JUZ01");
  EXPECT_EQ(user.open_titles().size(), 1u);  // both found: no lookup opened
  // An unknown court opens the third parties; choosing none puts the cursor back.
  w.type("?NAX:JUZGADO", "JUZ99");
  auto parties = user.wait("Terceros");
  parties.press("?Close");
  user.wait_closed(parties);
  user.settle();
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?NAX:JUZGADO"));
  finish(user, w, t);
}

}  // namespace

// The codes of a type's tab are checked at "Aceptar" as well, once the type's required fields are
// given; a code left on the tab of a type the novelty no longer has is not asked for.
TEST_F(NoveltyFormTest, ACodeOfTheTypesTabIsRefusedAtAceptarWhileItsTabShows) {
  put(data::CLX{"E", "ALIM", "Cuota alimentaria"});
  put(data::CLX{"E", "01", "Embargo judicial"});
  put(data::CPT{"EMBA", "Descuento por embargo"});
  const struct {
    const char* what;
    const char* type;
    const char* clase;
    std::vector<std::pair<const char*, const char*>> given;
    const char* control;
    const char* typed;
    const char* lookup_title;
  } cases[] = {
      {"incapacity type of a sick leave", "I", "01", {{c::Disease, "J06"}, {c::IncDays, "3"}}, c::IncType, "99",
       "Tipos de Incapacidad"},
      {"court of a garnishment", "E", "ALIM",
       {{c::GarConcept, "EMBA"}, {c::GarStart, "01.04.2026"}, {c::GarDate, "01.04.2026"}, {c::GarValue, "100"}},
       "?NAX:JUZGADO", "JUZ99", "Terceros"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(novelties::kFormTitle);
    type_novelty(w, "1001", k.type, k.clase);
    for (const auto& [control, value] : k.given) w.type(control, value);
    refused_at_aceptar(user, w, k.control, k.typed, k.lookup_title);
    finish(user, w, t);
    EXPECT_EQ(count(), 0);
  }
  // A court left on the garnishment's tab, and the novelty made an absence: its tab is hidden, the
  // court is not asked for and the absence is stored without it.
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(novelties::kFormTitle);
  type_novelty(w, "1001", "E", "ALIM");
  w.type("?NAX:JUZGADO", "JUZ99");
  auto typed = user.wait("Terceros");
  typed.press("?Close");
  user.wait_closed(typed);
  user.settle();
  w.type(c::Clase, "01");
  w.type(c::Tipo, "A");
  ASSERT_TRUE(w.hidden("?Tab:Embargos"));
  w.type(c::AbsHours, "8");
  w.press(c::Ok);
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  const data::NAX n = stored_only();
  EXPECT_EQ(n.TIPO, "A");
  EXPECT_EQ(n.JUZGADO, "");
}

// A day chosen with the calendar of an end date runs the rule of the end date typed: the days of a
// sick leave, the hours of an absence.
TEST_F(NoveltyFormTest, AnEndChosenWithItsCalendarRunsTheRuleOfTheEndTyped) {
  const struct {
    const char* what;
    const char* type;
    const char* start_control;
    const char* calendar;
    const char* end_control;
    std::int32_t day;
    const char* follows;  // the control that follows the end
    const char* expected;
  } cases[] = {
      {"sick leave: its days", "I", c::IncStart, "?Calendar:IncEnd", c::IncEnd, d(4, 12), c::IncDays, "3"},
      {"absence: its hours at 8 a day", "A", c::AbsStart, "?Calendar:AbsEnd", c::AbsEnd, d(4, 12), c::AbsHours, "24"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(novelties::kFormTitle);
    type_novelty(w, "1001", k.type, "01");
    w.type(k.start_control, "10.04.2026");
    user.answer_day(k.day);
    w.press(k.calendar);
    user.settle();
    EXPECT_EQ(w.value(k.end_control), std::to_string(k.day));
    EXPECT_EQ(w.value(k.follows), k.expected);
    finish(user, w, t);
  }
}
