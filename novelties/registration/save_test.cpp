// The save of the registration form on its own, over the thread's buffers: number and creation
// fields, the fields each type keeps, the employee snapshot on insert and change, the checks that
// refuse, the novelty policy (off, failing, refusing with its lines, accepting) through the real
// library, the instalment calculator (computed, failing, not asked for) and the store that retries
// a taken number.
#include "novelties/registration/save.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/loans.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/support.h"
#include "frame/testing.h"
#include "novelties/message_file.h"
#include "novelties/registration/layout.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/scripted_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using novelties::PolicySettings;

// The row goes in through the calling thread's own buffer for R, which still holds it afterwards.
// A failing ASSERT here leaves only this helper, not the test that called it; the table's name in
// the message tells which row was refused.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// A file that does not open gives no lines, the same as an empty one. Tests that must tell the two
// apart ask fs::exists or expect a line count above zero.
std::vector<std::string> read_lines(const std::string& path) {
  textfile::LineFile f;
  std::vector<std::string> out;
  if (!f.open(path, textfile::LineFile::Mode::Read)) return out;
  std::string line;
  while (f.read_line(line)) out.push_back(line);
  return out;
}

// What one save left behind. store starts at -1 because store_novelty returns 0 for success and an
// error code otherwise, so a test that finds -1 still there knows the save ended before the store.
struct Outcome {
  std::string fault;
  data::NAX row;  // the buffer after the save (and the store)
  int store = -1;
  int response = 0;
};

// The arguments run month, day, year: this is 5 March 2026, which the tests expect as 20260305 in
// a number and as 05.03.2026 in the policy heading.
const std::int32_t kToday = core::date_mdy(3, 5, 2026);
// Times count hundredths of a second from 1 at midnight: 9.5 hours are 34200 seconds, so 3420000
// hundredths, plus 1.
const std::int32_t kTime = core::time_hms(9, 30, 0);  // 3420001 hundredths

// Fixture of the save tests: a fixed clock, scripted answers to message boxes, a message file in a
// folder of its own, and the catalog rows the save looks up. The tests count NAX rows from zero,
// so a novelty added to SetUp would upset them.
class SaveTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // An ASSERT that fails inside the base SetUp only returns from that function, so it has to be
    // asked for here before the database is used.
    if (HasFatalFailure()) return;
    // The random suffix keeps test processes that run at the same time from writing into each
    // other's message file.
    folder_ = fs::temp_directory_path() / ("kovi_save_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    novelties::close_message_file();
    data::set_rru_file_name((folder_ / "KOVIRRU.TXT").string());
    // Stands in for the viewer that would show the message file. The lines are copied at the
    // moment of opening, so a test can check them after the file has been closed or started again.
    runtime::set_document_opener([this](const std::string& p) {
      shown_ = read_lines(p);
      ++opened_;
      return runtime::kOpenSucceeded;
    });
    // Library paths are this folder followed directly by the name, so the value has to end in its
    // own separator.
    glo.PATHDLL = KOVI_PLUGIN_DIR;
    glo.USUARIO = "ana";

    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.AREA = "ADM";
    e.DPTO = "CONT";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.CCOSTO = "1101";
    e.OFICIO = "CONTADOR";
    // Seven characters on purpose: the novelty keeps this code twice, cut to four characters in
    // CDG_CCF and whole in CDGCIA.
    e.CDG_CCF = "CCF0007";
    put(e);
    put(data::AXT{"TRANSP", "Auxilio de transporte", "1", 162000});
    // The two loan classes differ in interest: LIB carries 1.2 a month, CAL none, which sends the
    // calculator down its path without interest.
    put(data::CMP{"LIB", "Libre inversión", "S", 1.2, 0});
    put(data::CMP{"CAL", "Calamidad", "", 0, 0});
    // Four amortization types, one for each way through instalment_calculator: a calculator that
    // is installed, one named but absent, none named, and a typed instalment. T names the working
    // calculator as well, so only its "I" can be what keeps the calculator from running.
    put(data::MAM{"F", "Cuota fija", "C", 1, 1, "R", "CUOTAFIJA"});
    put(data::MAM{"X", "Calculadora ausente", "C", 1, 1, "R", "NOEXISTE"});
    put(data::MAM{"S", "Sin calculadora", "C", 1, 1, "R", ""});
    put(data::MAM{"T", "Cuota digitada", "I", 0, 0, "", "CUOTAFIJA"});
  }
  void TearDown() override {
    // The opener holds a pointer to this fixture, which is destroyed after each test, so it is
    // unhooked before anything else.
    runtime::set_document_opener(nullptr);
    // Closed before the folder goes, since Windows does not delete a file that is still open.
    novelties::close_message_file();
    data::set_rru_file_name("");
    glo.PATHDLL.clear();
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // end the teardown before the base class has had its turn.
    fs::remove_all(folder_, ec);
    ClerkTest::TearDown();
  }

  // A novelty as the user left it in the form, saved with the request on a procedure thread;
  // `answers` message boxes are answered with OK.
  Outcome save(const data::NAX& edited, int request, PolicySettings policy = {}, int answers = 0,
               bool calculator = false) {
    // Queued before the thread starts, so that the answer is already there when the save shows its
    // message box.
    for (int i = 0; i < answers; ++i) user_.answer(ui::button::OK);
    // Shared with the thread rather than held on this stack: if the wait below times out, save
    // returns while the thread may still write its result.
    auto out = std::make_shared<Outcome>();
    const int t = runtime::start([=] {
      auto& f = db::access<data::NAX>();
      data::NAX stored;
      // A change needs the row as it was when the form opened. It is copied out first because the
      // edited row then takes the same buffer, and it is declared outside the block because the
      // request keeps a pointer to it.
      if (request == runtime::kChangeRecord) {
        f.clear();
        f.buffer().NUMERO = edited.NUMERO;
        EXPECT_EQ(f.fetch("NAXLLAVE0"), 0);
        stored = f.buffer();
      }
      f.buffer() = edited;
      // Runs ahead of prepare_save, in the form's order, so that the computed instalment is
      // already in the buffer when the row is rebuilt and the policy looks at it.
      if (calculator) novelties::instalment_calculator();
      novelties::SaveRequest r{request, policy, request == runtime::kChangeRecord ? &stored : nullptr};
      out->fault = novelties::prepare_save(r);
      if (out->fault.empty()) out->store = novelties::store_novelty(request);
      out->row = f.buffer();
    });
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form.
    EXPECT_TRUE(runtime::wait_finished(t, 20s));
    return *out;
  }
  // Reads through the buffer of the calling thread and returns a copy, so a later call does not
  // alter a row a test already holds.
  static data::NAX stored(const std::string& numero) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = numero;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << numero;
    return f.buffer();
  }
  static int count() {
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX"), 0);
    int n = 0;
    while (f.next() == 0) ++n;
    return n;
  }
  // An allowance that passes the checks by itself: it ends 30 days after it starts, and FORMAPAGO
  // "N" pays it through the payroll; tests set "T" for the treasury.
  static data::NAX allowance(double cuota, double valor) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "U";
    n.CLASE = "TRANSP";
    n.F1 = kToday;
    n.F2 = kToday + 30;
    n.CUOTA = cuota;
    n.VALOR = valor;
    n.FORMAPAGO = "N";
    n.TIPOBENEF = "E";
    return n;
  }
  static data::NAX loan(const char* amortiza, const char* clase = "LIB") {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "P";
    n.CLASE = clase;
    n.F1 = kToday;
    n.F2 = kToday + 10;
    n.VALOR = 1000000;
    n.PLAZO = 12;
    n.AMORTIZACION = 30;
    n.CALENDAR = "C";
    n.TP_AMORTIZA = amortiza;
    // A recognisable typed instalment: where a case still finds 55555 after the save, the
    // calculator did not replace it.
    n.CUOTA = 55555;
    return n;
  }

  core::FixedClock clock_{kToday, kTime};
  ui::ScriptedDriver user_;
  fs::path folder_;
  std::vector<std::string> shown_;
  // Counts the openings apart from the lines, so that "not shown" differs from "shown empty".
  int opened_ = 0;
};

TEST_F(SaveTest, InsertNumbersStampsAndCopiesTheEmployee) {
  data::NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  n.HORAS = 16;
  // F1 is left at 0 to bring out the default start date; an end one day after today still passes
  // the check against that default.
  n.F2 = kToday + 1;
  n.AREA = "OPE";  // typed: the employee's area replaces it on insert
  n.DPTO = "PROD";
  n.VALOR = 999;  // not an absence's field
  n.ESTADO_APROB = "1";
  n.F_APROBACION = kToday;
  const Outcome o = save(n, runtime::kInsertRecord);
  ASSERT_EQ(o.fault, "");
  ASSERT_EQ(o.store, 0);
  // Today and the clock (09:30:00.00 is 3420001), or the next hundredth this process left free.
  EXPECT_EQ(o.row.NUMERO.str().substr(0, 8), "20260305");
  EXPECT_GE(std::stoll(o.row.NUMERO.str().substr(8)), 3420001);
  const data::NAX s = stored(o.row.NUMERO.str());
  EXPECT_EQ(s.F1, kToday);  // the default start date
  EXPECT_EQ(s.F_GENERA, kToday);
  EXPECT_EQ(s.ANO_GENERA, "2026");
  EXPECT_EQ(s.MES_GENERA, "03");
  EXPECT_EQ(s.DIA_GENERA, "05");
  EXPECT_EQ(s.F_NOVEDAD, 0);
  EXPECT_EQ(s.VALOR, 0);
  EXPECT_EQ(s.HORAS, 16);
  EXPECT_EQ(s.ESTADO_APROB, "");
  EXPECT_EQ(s.F_APROBACION, 0);
  EXPECT_EQ(s.AREA, "ADM");
  EXPECT_EQ(s.DPTO, "CONT");
  EXPECT_EQ(s.TIPO_NOM, "MEN");
  EXPECT_EQ(s.CCOSTO, "1101");
  // The employee's CCF0007 cut to its first four characters; the next check finds it whole.
  EXPECT_EQ(s.CDG_CCF, "CCF0");
  EXPECT_EQ(s.CDGCIA, "CCF0007");
}

// The clock stands still, so both saves begin from the same hundredth and the second has to move
// on to a free one. Only the part after the date may differ.
TEST_F(SaveTest, TwoInsertsInOneHundredthGetTwoNumbers) {
  data::NAX n = allowance(100, 100);
  const Outcome a = save(n, runtime::kInsertRecord), b = save(n, runtime::kInsertRecord);
  ASSERT_EQ(a.store, 0);
  ASSERT_EQ(b.store, 0);
  EXPECT_EQ(count(), 2);
  EXPECT_NE(a.row.NUMERO, b.row.NUMERO);
  EXPECT_EQ(a.row.NUMERO.str().substr(0, 8), b.row.NUMERO.str().substr(0, 8));
}

TEST_F(SaveTest, AnInsertWhoseNumberWasTakenIsStoredUnderANewOne) {
  // A row stored under the number the buffer holds, as another save may have done meanwhile.
  data::NAX other = allowance(100, 100);
  // The part after the date, 9999999, lies beyond the 8640000 hundredths of a day, so no clock
  // reading leads to this number by itself.
  other.NUMERO = "202603059999999";
  put(other);
  auto out = std::make_shared<Outcome>();
  const int t = runtime::start([=] {
    auto& f = db::access<data::NAX>();
    f.buffer() = allowance(50, 50);
    f.buffer().NUMERO = "202603059999999";
    // Called without prepare_save, which would pick a free number beforehand; the new number can
    // therefore come only from the retry inside the store.
    out->store = novelties::store_novelty(runtime::kInsertRecord);
    out->row = f.buffer();
  });
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(out->store, 0);
  EXPECT_EQ(count(), 2);
  EXPECT_NE(out->row.NUMERO, "202603059999999");
  // The instalment of 50 tells this row from the one that held the number first, which has 100.
  EXPECT_EQ(stored(out->row.NUMERO.str()).CUOTA, 50);
}

TEST_F(SaveTest, AChangeKeepsCreationAndSnapshotAndReturnsToPending) {
  data::NAX first = allowance(100, 300);
  first.NROCTROL = "DOC-7";
  const Outcome inserted = save(first, runtime::kInsertRecord);
  ASSERT_EQ(inserted.store, 0);
  const std::string numero = inserted.row.NUMERO.str();
  // Approved and generated meanwhile; the employee moved to another area.
  {
    auto& f = db::access<data::NAX>();
    data::NAX s = stored(numero);
    s.ESTADO_APROB = "1";
    s.F_APROBACION = kToday + 2;
    s.F_CTROL = kToday + 3;
    f.buffer() = s;
    ASSERT_EQ(f.update(), 0);
    auto& e = db::access<data::EMP>();
    e.clear();
    e.buffer().EMPLEADO = "1001";
    ASSERT_EQ(e.fetch("EMPLLAVE"), 0);
    e.buffer().AREA = "OPE";
    ASSERT_EQ(e.update(), 0);
  }
  // Nine days on, a creation date stamped again would read day 14 instead of 05.
  clock_.set(kToday + 9, kTime);
  // Read after the approval, so the edited row itself carries the approved state and its dates;
  // the save has to blank them.
  data::NAX edited = stored(numero);
  edited.CUOTA = 150;
  const Outcome o = save(edited, runtime::kChangeRecord);
  ASSERT_EQ(o.fault, "");
  ASSERT_EQ(o.store, 0);
  const data::NAX s = stored(numero);
  EXPECT_EQ(s.CUOTA, 150);
  EXPECT_EQ(s.ESTADO_APROB, "");
  EXPECT_EQ(s.F_APROBACION, 0);
  EXPECT_EQ(s.F_CTROL, 0);
  EXPECT_EQ(s.NROCTROL, "DOC-7");  // the allowance's document number stays
  EXPECT_EQ(s.F_GENERA, kToday);
  EXPECT_EQ(s.DIA_GENERA, "05");
  EXPECT_EQ(s.AREA, "ADM");  // the snapshot of the insert, not the employee's new area
  EXPECT_EQ(s.TIPO_NOM, "MEN");
  EXPECT_EQ(s.CDGCIA, "CCF0007");
}

// The counterpart of the insert, where the employee's area replaces the typed one: on a change the
// area and department typed in an absence are stored, while the rest of the snapshot, such as the
// cost centre, stays.
TEST_F(SaveTest, AChangedAbsenceKeepsItsOwnArea) {
  data::NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  n.F1 = kToday;
  n.F2 = kToday;
  n.HORAS = 8;
  const Outcome inserted = save(n, runtime::kInsertRecord);
  ASSERT_EQ(inserted.store, 0);
  data::NAX edited = stored(inserted.row.NUMERO.str());
  edited.AREA = "COM";
  edited.DPTO = "VENT";
  ASSERT_EQ(save(edited, runtime::kChangeRecord).store, 0);
  const data::NAX s = stored(inserted.row.NUMERO.str());
  EXPECT_EQ(s.AREA, "COM");
  EXPECT_EQ(s.DPTO, "VENT");
  EXPECT_EQ(s.CCOSTO, "1101");
}

TEST_F(SaveTest, RefusalsPutTheFocusOnTheFieldAndStoreNothing) {
  struct Case {
    const char* name;
    data::NAX nax;
    const char* focus;
    const char* message;  // nullptr: none
    bool refused = true;  // false: the edge that is no refusal, stored
  };
  data::NAX vac;
  vac.EMPLEADO = "1001";
  vac.TIPO = "V";
  vac.CLASE = "DISF";
  vac.F1 = kToday;
  data::NAX salary;
  salary.EMPLEADO = "1001";
  salary.TIPO = "S";
  salary.CLASE = "AUMENTO";
  data::NAX sick;
  sick.EMPLEADO = "1001";
  sick.TIPO = "I";
  sick.CLASE = "01";
  sick.F1 = kToday;
  sick.F2 = kToday - 1;
  sick.D_INCAPC = 0;
  data::NAX absence = sick;
  // Lower case on purpose: the type has to be recognised as an absence all the same, with the
  // focus on the absence's own end date.
  absence.TIPO = "a";
  absence.HORAS = 8;
  data::NAX allow = allowance(10, 10);
  allow.F2 = kToday - 3;
  // The boundary of the date check: an end equal to the start is accepted, one day less is
  // refused.
  data::NAX same_day = sick;
  same_day.F2 = kToday;
  same_day.D_INCAPC = 1;
  const Case cases[] = {
      {"a vacation of no days", vac, novelties::control::VacYear, novelties::kVacationDaysMessage},
      {"a salary change belongs to the other form", salary, novelties::control::Tipo, nullptr},
      {"a sick leave ending before it starts", sick, novelties::control::IncEnd, novelties::kEndBeforeStartMessage},
      {"an absence ending before it starts", absence, novelties::control::AbsEnd, novelties::kEndBeforeStartMessage},
      {"an allowance ending before it starts", allow, novelties::control::AllEnd, novelties::kEndBeforeStartMessage},
      {"a sick leave ending on the day it starts", same_day, "", nullptr, false},
  };
  int stored_rows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver is shared by all the cases, so the messages of the previous one would otherwise
    // be counted again.
    user_.clear_messages();
    const Outcome o = save(c.nax, runtime::kInsertRecord, {}, c.message ? 1 : 0);
    EXPECT_EQ(o.fault, c.focus);
    if (c.refused) {
      EXPECT_EQ(o.store, -1);
    } else {
      EXPECT_EQ(o.store, 0);
      ++stored_rows;
    }
    const auto msgs = user_.messages();
    if (c.message) {
      // Fatal, because the next line indexes the first message.
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_EQ(msgs[0].text, c.message);
    } else {
      EXPECT_TRUE(msgs.empty());
    }
  }
  // Counted over the whole table, so a refused case that had left a row behind would show even
  // though its own outcome looked right.
  EXPECT_EQ(count(), stored_rows);
}

TEST_F(SaveTest, AllowanceTotalAndThirdParty) {
  // A total of 0 is filled from the instalment, so 150 is expected in VALOR.
  data::NAX n = allowance(150, 0);
  n.IDTERCERO = "900123";  // paid through the payroll: no third party
  const Outcome payroll = save(n, runtime::kInsertRecord);
  ASSERT_EQ(payroll.store, 0);
  const data::NAX s = stored(payroll.row.NUMERO.str());
  EXPECT_EQ(s.VALOR, 150);
  EXPECT_EQ(s.IDTERCERO, "");
  // The same novelty again: save works on a copy, so the third party cleared from the first row is
  // still in n.
  n.FORMAPAGO = "T";
  const Outcome treasury = save(n, runtime::kInsertRecord);
  ASSERT_EQ(treasury.store, 0);
  EXPECT_EQ(stored(treasury.row.NUMERO.str()).IDTERCERO, "900123");
}

TEST_F(SaveTest, PolicyOffIsNeverCalled) {
  // An instalment of 500 over a total of 100 is what U_VEK refuses, so a stored row shows that the
  // library was not asked.
  const Outcome o = save(allowance(500, 100), runtime::kInsertRecord, {0, "U_VEK"});
  EXPECT_EQ(o.store, 0);
  EXPECT_EQ(opened_, 0);
  EXPECT_FALSE(fs::exists(folder_ / "KOVIRRU.TXT"));
}

TEST_F(SaveTest, PolicyThatCannotRunIsReportedAndTheSaveGoesOn) {
  for (const char* name : {"", "NOEXISTE"}) {
    SCOPED_TRACE(name);
    user_.clear_messages();
    const Outcome o = save(allowance(100, 100), runtime::kInsertRecord, {1, name}, 1);
    EXPECT_EQ(o.fault, "");
    EXPECT_EQ(o.store, 0);
    const auto msgs = user_.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, std::string("Error al Ejecutar la Politica ") + name);
    EXPECT_EQ(msgs[0].caption, "Revise");
    EXPECT_EQ(msgs[0].icon, ui::Icon::Information);
  }
  // One row for each name: neither the blank one nor the missing library stopped its save.
  EXPECT_EQ(count(), 2);
}

TEST_F(SaveTest, PolicyRefusesWithItsLinesInTheMessageFile) {
  // An instalment above the total, and an allowance of the same type already in those dates.
  ASSERT_EQ(save(allowance(100, 1000), runtime::kInsertRecord).store, 0);
  // Breaks both rules at once: 500 is above the total of 300, and the dates are those of the
  // allowance just stored. Both lines are expected, so the library does not stop at the first.
  const Outcome o = save(allowance(500, 300), runtime::kInsertRecord, {1, "U_VEK"});
  EXPECT_EQ(o.fault, novelties::control::Ok);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(opened_, 1);
  // Four lines of heading, the last two blank, then one line for each rule broken.
  ASSERT_EQ(shown_.size(), 6u);
  EXPECT_EQ(shown_[0], std::string(novelties::kHeadingPolicy) + "05.03.2026");
  EXPECT_EQ(shown_[2], "");
  EXPECT_EQ(shown_[3], "");
  EXPECT_EQ(shown_[4], "Empleado 1001: la cuota 500.00 supera el monto total 300.00 del auxilio TRANSP");
  EXPECT_EQ(shown_[5], "Empleado 1001: ya tiene un auxilio TRANSP registrado en esas fechas");
  EXPECT_EQ(glo.NUMERO, 0);
}

TEST_F(SaveTest, PolicyAcceptsSilently) {
  data::NAX denied = allowance(100, 1000);  // a denied allowance in the same dates does not count
  // Too short to meet a number built from the date and the clock, so the save below cannot collide
  // with it.
  denied.NUMERO = "1";
  denied.ESTADO_APROB = "2";
  put(denied);
  // The name in lower case also checks that the library is found, and accepts, whatever the case
  // of the setting.
  const Outcome o = save(allowance(100, 300), runtime::kInsertRecord, {1, "u_vek"});
  EXPECT_EQ(o.fault, "");
  EXPECT_EQ(o.store, 0);
  EXPECT_EQ(opened_, 0);
  // The file was started again: only its heading is left.
  EXPECT_EQ(read_lines((folder_ / "KOVIRRU.TXT").string()).size(), 4u);
  // Other types are not the policy's business.
  data::NAX absence;
  absence.EMPLEADO = "1001";
  absence.TIPO = "A";
  absence.CLASE = "01";
  absence.F1 = kToday;
  absence.F2 = kToday;
  EXPECT_EQ(save(absence, runtime::kInsertRecord, {1, "U_VEK"}).store, 0);
}

TEST_F(SaveTest, InstalmentCalculator) {
  struct Case {
    const char* name;
    data::NAX nax;
    double cuota;
    const char* message;  // nullptr: none
  };
  data::NAX julian = loan("F");
  julian.CALENDAR = "J";
  data::NAX no_term = loan("F");
  no_term.PLAZO = 0;
  const Case cases[] = {
      // 1,000,000 at 1.2% a month in 12 instalments: 1000000 * 0.012 / (1 - 1.012^-12).
      {"fixed instalment, commercial calendar", loan("F"), 89975.43, nullptr},
      // 30 days of a Julian month: 1.2% * 360 / 365 per instalment.
      {"fixed instalment, Julian calendar", julian, 89882.54, nullptr},
      {"no interest: the value over the term", loan("F", "CAL"), 83333.33, nullptr},
      {"no term: the typed instalment stays", no_term, 55555, nullptr},
      {"a calculator that is not installed", loan("X"), 55555, "Error de Ejecución del DLL : 126 "},
      {"a computed type without calculator keeps the typed instalment", loan("S"), 55555, nullptr},
      {"a typed instalment is not computed", loan("T"), 55555, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user_.clear_messages();
    const Outcome o = save(c.nax, runtime::kInsertRecord, {}, c.message ? 1 : 0, true);
    EXPECT_EQ(o.store, 0);
    // This comparison tolerates only a few units in the last place, so the calculator has to
    // return whole cents: 1000000 / 12 is 83333.333..., which would not match 83333.33.
    EXPECT_DOUBLE_EQ(o.row.CUOTA, c.cuota);
    const auto msgs = user_.messages();
    if (c.message) {
      ASSERT_EQ(msgs.size(), 1u);
      // The message ends with the full path that was tried: the folder, the name held by the
      // amortization type, and ".DLL".
      EXPECT_EQ(msgs[0].text, std::string(c.message) + KOVI_PLUGIN_DIR + "NOEXISTE.DLL");
      EXPECT_EQ(msgs[0].caption, "");
      EXPECT_EQ(msgs[0].icon, ui::Icon::Question);
    } else {
      EXPECT_TRUE(msgs.empty());
    }
  }
}

TEST_F(SaveTest, PolicySettingsFromTheVariables) {
  // Each call reads on a new procedure thread, as a form does when it opens, so the rows put in
  // between calls are seen.
  auto read = [] {
    auto out = std::make_shared<PolicySettings>();
    const int t = runtime::start([=] { *out = novelties::read_policy_settings(); });
    EXPECT_TRUE(runtime::wait_finished(t, 20s));
    return *out;
  };
  PolicySettings p = read();
  // With neither variable in the table the settings keep their defaults: switch off, no name.
  EXPECT_EQ(p.on, 0);
  EXPECT_EQ(p.name, "");
  put(data::VSV{"AXE:POLITICA", "Politica", "Alfanumerica", "OTRA"});
  p = read();
  EXPECT_EQ(p.name, "");  // not read while the switch is off
  // The switch is stored as the text "1" and comes back as the number 1; only now is the library
  // name, in the table since the step before, read too.
  put(data::VSV{"AXE:MNJ_POLITICA", "Maneja", "Numerica", "1"});
  p = read();
  EXPECT_EQ(p.on, 1);
  EXPECT_EQ(p.name, "OTRA");
}

}  // namespace
