/*
 * Runs the reversal against a test database and checks what it leaves behind. ReversalTest creates
 * the tables, fixes the clock and records the dialogs. A test then puts novelties and master rows
 * through the shared table buffers, sets the choice in glo and calls run_reversal with a request
 * taken from those globals; one test hands reverse_generation a request of its own. The outcome is
 * read in three places: the counts of the result, the recorded dialogs and the rows fetched back.
 * The globals have to be set before from_globals is called. Several looping tests share one
 * database and keep their rounds apart by generation date.
 */
#include "authorization/operations/extranax.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/testing.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "data/vacation.h"
#include "frame/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_driver.h"

namespace {

using core::date_mdy;

using DialogRecorder = ui::testing::DialogRecorder;

// Inserts through the table's shared buffer, overwriting whatever row it held. A failed ASSERT
// leaves this helper only, not the calling test, so a seed that failed shows up first here and
// then in the checks that follow.
template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// The whole buffer is replaced by key_values before the fetch, so the columns of the named key
// must be set there and the others are at their defaults. The row comes back as a copy, which a
// later fetch or put on the same table does not change.
template <class R>
std::optional<R> stored(std::string_view key, const R& key_values) {
  auto& f = db::access<R>();
  f.buffer() = key_values;
  if (f.fetch(key) != 0) return std::nullopt;
  return f.buffer();
}

// A number that is not found fails the test but still yields an empty NAX, so the caller's
// comparisons go on and report their own differences instead of reading an empty optional.
data::NAX novelty(const char* number) {
  data::NAX key;
  key.NUMERO = number;
  auto got = stored("NAXLLAVE0", key);
  EXPECT_TRUE(got) << number;
  return got ? *got : data::NAX{};
}

// Every row of a table as text, in the order of all its columns.
std::vector<std::string> dump(db::testing::TestDatabase& tdb, const std::string& table) {
  // The rows are sorted because a SELECT without ORDER BY promises no order; two dumps are
  // therefore equal exactly when the tables hold the same rows as text. Each value is followed by
  // a bar, which lets a caller search for a whole value, such as "|201|", in any column but the
  // first.
  QSqlQuery q(tdb.session().qdb());
  EXPECT_TRUE(q.exec(QString::fromStdString("SELECT * FROM " + table)));
  std::vector<std::string> rows;
  while (q.next()) {
    std::string r;
    for (int i = 0; i < q.record().count(); ++i) r += q.value(i).toString().toStdString() + "|";
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The payroll type and class are parameters because the reversal of overtime finds its lines
// through the employee's payroll. The rest is filler that the tests here do not compare.
data::EMP employee(const char* code, const char* tipo_nom, const char* clase_nom) {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = "GARCIA LOPEZ";
  e.NOMBRE = "MARIA FERNANDA";
  e.AREA = "ADM";
  e.DPTO = "CONT";
  e.TIPO_NOM = tipo_nom;
  e.CLASE_NOM = clase_nom;
  e.REL_LABORAL = "INDEF";
  e.TIPO_VACACION = "GEN";
  return e;
}

// The fixture's clock stands at kToday, so a generation run inside a test stamps that date.
// Novelties seeded as already generated carry kGenerated, two days earlier, or a date counted from
// it.
const std::int32_t kToday = date_mdy(3, 20, 2026);
const std::int32_t kGenerated = date_mdy(3, 18, 2026);

// Makes a statement on a table fail from now on, on either back end.
void refuse(db::testing::TestDatabase& tdb, const char* table, const char* event) {
  ASSERT_TRUE(db::testing::refuse(tdb.session(), table, event)) << tdb.session().error().file_error;
}

// Members are built before SetUp runs, so the database, the fixed clock and the dialog recorder
// are in place when the tables are created. SetUp leaves a default choice of all types on the
// single day kGenerated; a test changes only what its case is about.
class ReversalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    put(employee("1001", "MEN", "ADM"));
    // The one payroll period there is: MEN/ADM, 2026, month 03, period 01. Novelties made by
    // generated() point to it, and the overtime case with period 02 fails to find its lines
    // because no such row exists here.
    put(data::CPR{"MEN", "ADM", "2026", "03", "01", date_mdy(3, 1, 2026), date_mdy(3, 15, 2026), "", "Q1", ""});
    glo.TIPO_NV = "T";
    glo.F_D = kGenerated;
    glo.F_H = kGenerated;
    glo.ENVIO_ = "01";
    glo.FORMATFECHA = "@D12";
  }
  // glo outlives the fixture, so a choice left in it would reach the next test.
  void TearDown() override {
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    glo.ENVIO_.clear();
  }
  // A novelty generated on `on` under control number `control` (blank: a date but no number).
  static data::NAX generated(const char* type, const char* number, const char* control,
                             std::int32_t on = kGenerated) {
    // The defaults agree with the rows SetUp puts: employee 1001 and payroll period 2026/03/01.
    // F1, 2 March, matters most, since master rows are recognised as the novelty's own by employee
    // and this date besides the control number.
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = type;
    n.CLASE = "02";
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    n.F2 = date_mdy(3, 4, 2026);
    n.ESTADO_APROB = "1";
    n.F_APROBACION = date_mdy(3, 15, 2026);
    n.NROCTROL = control;
    n.F_CTROL = on;
    n.ANO = "2026";
    n.MES = "03";
    n.PERIODO = "01";
    return n;
  }
  // Still generated as it was, or returned to approved with nothing else changed.
  static void expect_reversed(const data::NAX& before, bool reversed, const std::string& what) {
    // The row is read again by its number, never taken from the caller's copy. Four fields are
    // compared: the control number and generation date, which a reversal clears, and the approval
    // state and date, which must survive it because the novelty goes back to approved.
    const data::NAX now = novelty(before.NUMERO.str().c_str());
    data::NAX want = before;
    if (reversed) {
      want.NROCTROL.clear();
      want.F_CTROL = 0;
    }
    EXPECT_EQ(now.NROCTROL.str(), want.NROCTROL.str()) << what;
    EXPECT_EQ(now.F_CTROL.days, want.F_CTROL.days) << what;
    EXPECT_EQ(now.ESTADO_APROB.str(), "1") << what;
    EXPECT_EQ(now.F_APROBACION.days, before.F_APROBACION.days) << what;
  }
  // Taking the dialogs also empties the recorder, so in a loop each round sees only its own
  // messages. The caption is put before the text when there is one, as in "Empleado 1001 Año 2025:
  // Registro no encontrado".
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& d : dialogs.take()) out.push_back(d.caption.empty() ? d.text : d.caption + ": " + d.text);
    return out;
  }

  db::testing::TestDatabase tdb;
  core::FixedClock clock{kToday, core::time_hms(9, 30, 0)};
  DialogRecorder dialogs;
};

// ---- One table per type ---------------------------------------------------------------------------

TEST_F(ReversalTest, SickLeaveAbsenceAndLoanRowsAreDeletedByTheirKeys) {
  // Every type runs twice, with and without its master row. Without it the novelty must stay
  // generated and be told, which shows that a delete that finds nothing does not count as a
  // reversal.
  struct Case {
    const char* what;
    const char* type;
    bool master_row;  // the row the generation wrote is still there
    std::function<void(const data::NAX&)> seed;
    std::function<bool(const data::NAX&)> master_present;
  };
  auto seed_ine = [](const data::NAX& n) {
    // Static so that each call gets a new CNSINE: the rounds and their extra rows all go into the
    // same table.
    static std::int32_t row = 0;
    data::INE r;
    r.CNSINE = ++row;
    r.EMPLEADO = n.EMPLEADO;
    r.F_INI = n.F1;
    put(r);
  };
  // A sick leave row is looked up by employee and start date, not by control number as the absence
  // and the loan are. The seeds above therefore differ by F1 and carry no number.
  auto ine_present = [](const data::NAX& n) {
    data::INE k;
    k.EMPLEADO = n.EMPLEADO;
    k.F_INI = n.F1;
    return stored("INELLAVE", k).has_value();
  };
  auto seed_ape = [](const data::NAX& n) { put(data::APE{n.NROCTROL.str(), n.EMPLEADO.str(), "02", n.F1}); };
  auto ape_present = [](const data::NAX& n) {
    data::APE k;
    k.N_AUSENCIA = n.NROCTROL;
    return stored("APELLAVE", k).has_value();
  };
  auto seed_msp = [](const data::NAX& n) {
    data::MSP r;
    r.NUMERO = n.NROCTROL;
    r.EMPLEADO = n.EMPLEADO;
    r.F_SOLICITUD = n.F1;  // as the generation writes it
    r.VALOR = 1000000;
    put(r);
  };
  auto msp_present = [](const data::NAX& n) {
    data::MSP k;
    k.NUMERO = n.NROCTROL;
    return stored("MSPLLAVE", k).has_value();
  };
  const Case cases[] = {
      {"sick leave", "I", true, seed_ine, ine_present},
      {"sick leave without its row", "I", false, seed_ine, ine_present},
      {"absence", "A", true, seed_ape, ape_present},
      {"absence without its row", "A", false, seed_ape, ape_present},
      {"loan", "P", true, seed_msp, msp_present},
      {"loan without its row", "P", false, seed_msp, msp_present},
  };
  int day = 0;
  for (const Case& c : cases) {
    // Each case has a generation day of its own, so novelties left generated by earlier rounds
    // fall outside the range. The first case gets 19 March, number N1 and control number 101.
    const std::int32_t on = kGenerated + ++day;
    const std::string number = "N" + std::to_string(day);
    const std::string control = std::to_string(100 + day);
    const data::NAX n = generated(c.type, number.c_str(), control.c_str(), on);
    put(n);
    if (c.master_row) c.seed(n);
    // A row of the same table that belongs to another novelty stays.
    data::NAX other = n;
    // Both the control number and the start date differ from the novelty's (901 and 1 February in
    // the first round), so the row is foreign under either kind of key. It is seeded in the cases
    // without a master row too, where it is this round's only candidate for a wrong delete.
    other.NROCTROL = std::to_string(900 + day);
    other.F1 = date_mdy(2, day, 2026);
    c.seed(other);
    glo.TIPO_NV = c.type;
    glo.F_D = on;
    glo.F_H = on;
    const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
    EXPECT_TRUE(r.ran) << c.what;
    EXPECT_EQ(r.reversed, c.master_row ? 1 : 0) << c.what;
    // Holds in both kinds of case: the row was deleted by the run or was not there to begin with.
    EXPECT_FALSE(c.master_present(n)) << c.what;
    EXPECT_TRUE(c.master_present(other)) << c.what;
    expect_reversed(n, c.master_row, c.what);
    // A novelty whose row is missing is left generated and told.
    const auto told = texts();
    EXPECT_EQ(told.size(), c.master_row ? 0u : 1u) << c.what;
    if (!told.empty()) {
      EXPECT_NE(told[0].find(number), std::string::npos) << c.what << ": " << told[0];
    }
  }
}

// The lines are always stored under MEN/ADM and batch 01. Each case after the first changes one
// thing the reversal looks them up by: the menu's batch, the employee's present payroll or the
// payroll period. One mismatch is enough to leave both lines and the novelty as they were.
TEST_F(ReversalTest, OvertimeLinesAreDeletedOnlyForTheBatchOfTheirGeneration) {
  struct Case {
    const char* what;
    const char* menu_batch;
    const char* payroll_now[2];  // the employee's payroll at the time of the reversal
    const char* period;          // the novelty's payroll period
    bool reversed;
  } cases[] = {
      {"the batch of the generation", "01", {"MEN", "ADM"}, "01", true},
      {"another batch", "02", {"MEN", "ADM"}, "01", false},
      {"a blank batch", "", {"MEN", "ADM"}, "01", false},
      {"the employee changed payroll since", "01", {"QUI", "OPE"}, "01", false},
      {"the payroll period no longer there", "01", {"MEN", "ADM"}, "02", false},
  };
  int day = 0;
  for (const Case& c : cases) {
    const std::int32_t on = kGenerated + ++day;
    const std::string number = "H" + std::to_string(day);
    const std::string control = std::to_string(200 + day);
    data::NAX n = generated("H", number.c_str(), control.c_str(), on);
    n.PERIODO = c.period;
    put(n);
    // Both lines have to go for one novelty, yet the result counts novelties: two rows deleted,
    // reversed is 1.
    for (const char* code : {"HED", "HEN"}) {  // two lines of one control number
      data::NVN line;
      line.TIPO_NOM = "MEN";
      line.CLASE_NOM = "ADM";
      line.ANO = "2026";
      line.MES = "03";
      line.PERIODO = c.period;
      line.ENVIO = "01";
      line.NUMERO = 200 + day;
      line.EMPLEADO = "1001";
      line.CONCEPTO = code;
      line.FECHA = n.F1;  // as the generation writes it
      put(line);
    }
    // The employee's payroll is set in every round, not just where it differs: the fourth case
    // moves the employee to QUI/OPE, and without this the fifth would inherit that and fail for
    // the wrong reason.
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = "1001";
    ASSERT_EQ(emp.fetch("EMPLLAVE"), 0);
    emp.buffer().TIPO_NOM = c.payroll_now[0];
    emp.buffer().CLASE_NOM = c.payroll_now[1];
    ASSERT_EQ(emp.update(), 0);
    glo.TIPO_NV = "H";
    glo.ENVIO_ = c.menu_batch;
    glo.F_D = on;
    glo.F_H = on;
    const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
    EXPECT_EQ(r.reversed, c.reversed ? 1 : 0) << c.what;
    const auto lines = dump(tdb, "NVN");
    // The bars on both sides match the control number as a whole column value, so 201 is not found
    // inside a longer number. Lines left by earlier rounds carry other numbers and are not
    // counted.
    const auto of_this = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("|" + control + "|") != std::string::npos;
    });
    EXPECT_EQ(of_this, c.reversed ? 0 : 2) << c.what;
    expect_reversed(n, c.reversed, c.what);
    // A novelty whose lines are not found is left generated and told.
    EXPECT_EQ(texts().size(), c.reversed ? 0u : 1u) << c.what;
  }
}

// DIAS_T, the days already taken, decides the path. At zero the half of the period named by the
// novelty's kind is cleared; above zero the period is restored from its history. Both the days
// half (F_SAL_R, F_REG_R, DIAS_VAC, IND_VAC, ESTADO) and the money half (F_ID, F_FD, DIAS_DIN,
// IND_DINERO) start filled, so that clearing or writing the wrong half shows.
TEST_F(ReversalTest, VacationPeriodsAreRestoredOrClearedByTheirKind) {
  // The period as the generation left it: the enjoyment in days and the part paid in money.
  auto period = [](std::int16_t cns, double taken) {
    data::VAC v;
    v.CNSVAC = cns;
    v.EMPLEADO = "1001";
    v.ANO = 2025;
    v.CNS = cns;
    v.F_SAL_P = date_mdy(1, 1, 2025);
    v.F_REG_P = date_mdy(12, 31, 2025);
    v.DIAS_P = 15;
    v.DIAS_T = taken;
    v.IND_VAC = "1";
    v.DIAS_VAC = 10;
    v.F_SAL_R = date_mdy(4, 1, 2026);
    v.F_REG_R = date_mdy(4, 14, 2026);
    v.ESTADO = "1";
    v.IND_DINERO = "1";
    v.DIAS_DIN = 5;
    v.F_ID = date_mdy(4, 15, 2026);
    v.F_FD = date_mdy(4, 19, 2026);
    return v;
  };
  struct History {
    std::int32_t from, to;
    const char* kind;
    double days;
  };
  struct Case {
    const char* what;
    const char* kind;  // NAX:TIPO_VAC
    bool period_there;
    // Goes into DIAS_T. It is 0 or 3 in the cases, and the reversal leaves it as it is.
    double taken;
    std::vector<History> history;
    // Applied to a copy of the period as seeded, so it lists only the fields that should change.
    // An empty function therefore asserts that the period is untouched, even where the novelty
    // itself is reversed.
    std::function<void(data::VAC&)> expected;  // over the period as it was
    bool reversed;
    std::vector<std::string> messages;
  };
  // An unknown kind with nothing taken, and days taken without any history, change nothing in the
  // period and still return the novelty to approved. Only a period that is not there keeps the
  // novelty generated and is told.
  const Case cases[] = {
      {"nothing taken, in days", "DIAS", true, 0, {},
       [](data::VAC& v) {
         // The money half stays filled: the days novelty gives back only its own part.
         v.F_SAL_R = 0;
         v.F_REG_R = 0;
         v.DIAS_VAC = 0;
         v.IND_VAC.clear();
         v.ESTADO.clear();
       },
       true, {}},
      {"nothing taken, in money, any letter case", "Dinero", true, 0, {},
       [](data::VAC& v) {
         // ESTADO and the days half stay as they were; the state goes with the days. "Dinero" in
         // mixed case must choose this path just as "DINERO" would.
         v.F_ID = 0;
         v.F_FD = 0;
         v.DIAS_DIN = 0;
         v.IND_DINERO.clear();
       },
       true, {}},
      {"nothing taken, another kind", "OTRO", true, 0, {}, [](data::VAC&) {}, true, {}},
      {"days taken: the last history row in days wins", "DIAS", true, 3,
       {{date_mdy(1, 5, 2026), date_mdy(1, 9, 2026), "DINERO", 2}, {date_mdy(2, 2, 2026), date_mdy(2, 6, 2026), "dias", 4.5}},
       [](data::VAC& v) {
         // Only the later history row takes effect. Its kind, "dias", sets 2 to 6 February and 4.5
         // days; the January row in money would have put 5 January in F_ID, but the money half
         // keeps its April dates. IND_VAC keeps its "1", while ESTADO becomes "3".
         v.F_SAL_R = date_mdy(2, 2, 2026);
         v.F_REG_R = date_mdy(2, 6, 2026);
         v.DIAS_VAC = 4.5;
         v.ESTADO = "3";
       },
       true, {}},
      {"days taken: history in money", "DIAS", true, 3, {{date_mdy(2, 9, 2026), date_mdy(2, 10, 2026), "DINERO", 2}},
       [](data::VAC& v) {
         // The novelty's kind is DIAS, but with days taken it is the history row's kind that
         // chooses the half to write. The row in money sets F_ID, F_FD and DIAS_DIN, and DIAS_VAC
         // stays at 10.
         v.F_ID = date_mdy(2, 9, 2026);
         v.F_FD = date_mdy(2, 10, 2026);
         v.DIAS_DIN = 2;
       },
       true, {}},
      {"days taken, no history", "DIAS", true, 3, {}, [](data::VAC&) {}, true, {}},
      {"no period", "DIAS", false, 0, {}, [](data::VAC&) {}, false, {"Empleado 1001 Año 2025: Registro no encontrado"}},
  };
  std::int16_t cns = 0;
  for (const Case& c : cases) {
    ++cns;
    // One day, one number and one period per case: the period's sequence in the year is the
    // round's counter, so neither the selection nor the history of one case meets those of
    // another.
    const std::int32_t on = kGenerated + cns;
    const std::string number = "V" + std::to_string(cns);
    const std::string control = std::to_string(300 + cns);
    data::NAX n = generated("V", number.c_str(), control.c_str(), on);
    n.TIPO_VAC = c.kind;
    n.ANOVAC = 2025;
    n.CNS = cns;
    put(n);
    const data::VAC before = period(cns, c.taken);
    if (c.period_there) put(before);
    for (const History& h : c.history) put(data::HVA{"1001", 2025, cns, h.from, h.to, 0, 0, h.kind, h.days});
    // History of another period of the same year is not read.
    put(data::HVA{"1001", 2025, static_cast<std::int16_t>(cns + 50), date_mdy(5, 1, 2026), date_mdy(5, 2, 2026), 0, 0,
                  "DIAS", 9});
    glo.TIPO_NV = "V";
    glo.F_D = on;
    glo.F_H = on;
    const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
    EXPECT_EQ(r.reversed, c.reversed ? 1 : 0) << c.what;
    expect_reversed(n, c.reversed, c.what);
    EXPECT_EQ(texts(), c.messages) << c.what;
    data::VAC key;
    key.EMPLEADO = "1001";
    key.ANO = 2025;
    key.CNS = cns;
    const auto now = stored("VACLLAVE", key);
    // The check works both ways: a period that was there must not be deleted, and one that was
    // missing must not be created by the run.
    ASSERT_EQ(now.has_value(), c.period_there) << c.what;
    if (!now) continue;
    data::VAC want = before;
    c.expected(want);
    EXPECT_EQ(now->F_SAL_R.days, want.F_SAL_R.days) << c.what;
    EXPECT_EQ(now->F_REG_R.days, want.F_REG_R.days) << c.what;
    EXPECT_EQ(now->DIAS_VAC, want.DIAS_VAC) << c.what;
    EXPECT_EQ(now->IND_VAC.str(), want.IND_VAC.str()) << c.what;
    EXPECT_EQ(now->ESTADO.str(), want.ESTADO.str()) << c.what;
    EXPECT_EQ(now->F_ID.days, want.F_ID.days) << c.what;
    EXPECT_EQ(now->F_FD.days, want.F_FD.days) << c.what;
    EXPECT_EQ(now->DIAS_DIN, want.DIAS_DIN) << c.what;
    EXPECT_EQ(now->IND_DINERO.str(), want.IND_DINERO.str()) << c.what;
    EXPECT_EQ(now->DIAS_T, want.DIAS_T) << c.what;
  }
}

// Both novelties share one period and fall in one run. The second has to work on the period as the
// first left it; writing back a copy read earlier would bring the first one's cleared half to life
// again.
TEST_F(ReversalTest, TwoNoveltiesOfOnePeriodClearItInTurn) {
  data::VAC v;
  v.CNSVAC = 1;
  v.EMPLEADO = "1001";
  v.ANO = 2025;
  v.CNS = 1;
  v.IND_VAC = "1";
  v.DIAS_VAC = 10;
  v.ESTADO = "1";
  v.IND_DINERO = "1";
  v.DIAS_DIN = 5;
  put(v);
  for (const char* kind : {"DIAS", "DINERO"}) {
    data::NAX n = generated("V", kind, kind[1] == 'I' ? "401" : "402");
    n.TIPO_VAC = kind;
    n.ANOVAC = 2025;
    n.CNS = 1;
    put(n);
  }
  glo.TIPO_NV = "V";
  EXPECT_EQ(operations::run_reversal(operations::ReversalRequest::from_globals()).reversed, 2);
  data::VAC key;
  key.EMPLEADO = "1001";
  key.ANO = 2025;
  key.CNS = 1;
  const auto now = stored("VACLLAVE", key);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->DIAS_VAC, 0);
  EXPECT_EQ(now->DIAS_DIN, 0);
  EXPECT_TRUE(now->IND_VAC.blank());
  EXPECT_TRUE(now->IND_DINERO.blank());
}

// ---- The selection and the pre-checks ------------------------------------------------------------

TEST_F(ReversalTest, NoNoveltyAtAllIsToldAndNothingRuns) {
  // The novelty table is empty here, which is told differently from a table with novelties but
  // none in the selection. In both cases ran is false and the dialog has the question icon.
  const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
  EXPECT_FALSE(r.ran);
  const auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "NO HAY REGISTROS DISPONIBLES");
  EXPECT_EQ(asked[0].icon, ui::Icon::Question);
}

TEST_F(ReversalTest, ARangeWithoutControlNumbersIsToldAndARowWithoutOneIsPassedOver) {
  // An absence with a generation date but no number, and an absence row whose number is blank:
  // that row is not this novelty's.
  const data::NAX unnumbered = generated("A", "A1", "");
  put(unnumbered);
  put(data::APE{"", "1001", "02", unnumbered.F1});
  glo.TIPO_NV = "A";
  // The only novelty of the range has a date but no control number, and that is not enough to
  // start a run.
  EXPECT_FALSE(operations::run_reversal(operations::ReversalRequest::from_globals()).ran);
  const auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "No Existen Novedades para extraer - Revise");
  EXPECT_EQ(asked[0].icon, ui::Icon::Question);

  // Once one novelty has a number the run visits all, and still leaves the unnumbered one alone.
  const data::NAX numbered = generated("A", "A2", "501");
  put(numbered);
  put(data::APE{"501", "1001", "02", numbered.F1});
  const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.reversed, 1);
  // The unnumbered novelty is in the range, so it counts as kept although no delete is tried for
  // it.
  EXPECT_EQ(r.kept, 1);
  expect_reversed(numbered, true, "numbered");
  expect_reversed(unnumbered, false, "unnumbered");
  // The key is left blank on purpose: it finds the absence row whose number is blank, the very row
  // a delete by the unnumbered novelty's control number would have hit.
  data::APE blank_key;
  EXPECT_TRUE(stored("APELLAVE", blank_key)) << "the absence row with a blank number was deleted";
}

// An unset date is 0 and does not mean an open range, and a blank type does not stand for "T". The
// novelty and its row would be reversed by a full choice, so what holds the run back is the
// missing part alone.
TEST_F(ReversalTest, AChoiceWithoutTypeOrDateReversesNothing) {
  const data::NAX n = generated("A", "A1", "501");
  put(n);
  put(data::APE{"501", "1001", "02", n.F1});
  struct Case {
    const char* what;
    const char* type;
    std::int32_t from, to;
  } cases[] = {
      {"no first date", "A", 0, kGenerated},
      {"no last date", "T", kGenerated, 0},
      {"no type", "", kGenerated, kGenerated},
  };
  for (const Case& c : cases) {
    glo.TIPO_NV = c.type;
    glo.F_D = c.from;
    glo.F_H = c.to;
    EXPECT_FALSE(operations::run_reversal(operations::ReversalRequest::from_globals()).ran) << c.what;
    EXPECT_EQ(texts(), std::vector<std::string>{"No Existen Novedades para extraer - Revise"}) << c.what;
    expect_reversed(n, false, c.what);
  }
}

// The reversal itself takes its choice from its request, not from the menu's globals, and shows
// nothing: what it ends with telling is in its result, its start goes to the progress hook.
TEST_F(ReversalTest, TheReversalTakesItsChoiceFromItsRequestAndShowsNothing) {
  // One novelty serves all the cases, so the order counts: the two choices that miss it come
  // first, and the lower-case type that reverses it comes last.
  const data::NAX n = generated("A", "A1", "501");
  put(n);
  put(data::APE{"501", "1001", "02", n.F1});
  const struct {
    const char* what;
    operations::Choice choice;
    bool ran;
    int reversed;
    const char* told;  // the result's closing message; "": none
  } cases[] = {
      {"another type", {"I", core::Date(kGenerated), core::Date(kGenerated)}, false, 0,
       "No Existen Novedades para extraer - Revise"},
      {"another day", {"A", core::Date(kGenerated + 1), core::Date(kGenerated + 1)}, false, 0,
       "No Existen Novedades para extraer - Revise"},
      {"its type in lower case and its day", {"a", core::Date(kGenerated), core::Date(kGenerated)}, true, 1, ""},
  };
  for (const auto& c : cases) {
    // What the window's globals hold plays no part.
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    // A marker value. The window's counter must still show 55 afterwards, because
    // reverse_generation reports its start through the progress hook and leaves GLO:TREG to
    // run_reversal.
    glo.TREG = 55;
    operations::ReversalRequest request{c.choice, "01", operations::kReversalPiece, {}};
    std::vector<double> progress;
    request.hooks.progress = [&](double p) { progress.push_back(p); };
    const operations::ReversalResult r = operations::reverse_generation(request);
    EXPECT_EQ(r.ran, c.ran) << c.what;
    EXPECT_EQ(r.reversed, c.reversed) << c.what;
    EXPECT_EQ(r.notice ? r.notice->text : "", c.told) << c.what;
    // The hook gets a single 0 when a run starts, and nothing when the selection turns out empty.
    EXPECT_EQ(progress, c.ran ? std::vector<double>{0} : std::vector<double>{}) << c.what;
    EXPECT_TRUE(dialogs.take().empty()) << c.what;
    EXPECT_EQ(glo.TREG, 55) << c.what;
  }
  expect_reversed(n, true, "reversed by its request");
}

// The selection is read a piece at a time: whatever the piece, every novelty of the range is
// visited once, those left generated do not hold the run up, and nothing outside the range is
// touched.
TEST_F(ReversalTest, ARunReadInPiecesVisitsEveryNoveltyOnce) {
  // The rows are put out of order, while the reversal reads by date and number: A1, A3, A5, A2,
  // A4, A6. A7 lies one day past the range. Of the six, A3 has no control number and A4 no master
  // row, which gives 4 reversed and 2 kept.
  struct Row {
    const char* number;
    std::int32_t on;
    const char* control;  // blank: passed over
    bool master_row;      // its absence row is there
  } rows[] = {
      {"A5", kGenerated, "905", true},     {"A1", kGenerated, "901", true},     {"A3", kGenerated, "", false},
      {"A2", kGenerated + 1, "902", true}, {"A4", kGenerated + 1, "904", false}, {"A6", kGenerated + 2, "906", true},
      {"A7", kGenerated + 3, "907", true},
  };
  // A piece of 2 reads A1 A3, then A5 A2, then A4 A6. Reversed rows lose their date and leave the
  // selection while kept ones stay in it, so each piece must start after the last row read.
  // Counting rows from the start would skip some, and starting afresh would meet A3 again and
  // again. Pieces of 1, 2 and 3 also divide the six rows evenly, so the run ends on a full piece.
  for (const int piece : {1, 2, 3, 500}) {
    SCOPED_TRACE("piece " + std::to_string(piece));
    // The same numbers are inserted again for each piece size, so the rows of the previous round
    // have to go first.
    ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
    ASSERT_TRUE(tdb.session().exec("DELETE FROM APE"));
    std::vector<data::NAX> put_rows;
    for (const Row& w : rows) {
      data::NAX n = generated("A", w.number, w.control, w.on);
      put(n);
      put_rows.push_back(n);
      if (w.master_row) put(data::APE{w.control, "1001", "02", n.F1});
    }
    glo.TIPO_NV = "A";
    glo.F_D = kGenerated;
    glo.F_H = kGenerated + 2;
    const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals(piece));
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.reversed, 4);
    EXPECT_EQ(r.kept, 2) << "the one without a number and the one without its row";
    for (std::size_t i = 0; i < put_rows.size(); ++i)
      expect_reversed(put_rows[i], rows[i].master_row && rows[i].on <= glo.F_H, rows[i].number);
    // A3 is kept as well but not listed: only a novelty with a control number whose master row was
    // not found is told.
    EXPECT_EQ(r.passed_over, std::vector<std::string>{"A4"}) << "the one without its row is told";
    const auto told = texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("A4"), std::string::npos) << told[0];
  }
}

TEST_F(ReversalTest, TheRangeHoldsBothEndsAndAllTypesTakeEachItsOwnWay) {
  // Each row: reversed when all types are chosen, and when the absences alone are ("A" and "a"
  // alike: a type letter stored in lower case is reversed as the consultation shows it).
  struct Row {
    const char* number;
    const char* type;
    std::int32_t on;
    bool reversed;
    bool reversed_as_absence;
  } rows[] = {
      {"before", "A", date_mdy(3, 9, 2026), false, false},    {"first day", "A", date_mdy(3, 10, 2026), true, true},
      {"last day", "P", date_mdy(3, 12, 2026), true, false},  {"after", "P", date_mdy(3, 13, 2026), false, false},
      {"structure", "C", date_mdy(3, 11, 2026), false, false}, {"salary", "S", date_mdy(3, 11, 2026), false, false},
      {"lower case", "a", date_mdy(3, 11, 2026), true, true},
  };
  struct Chosen {
    const char* type;
    // A pointer to member names the column of rows that holds the expectation for this choice, so
    // the three choices share one table and one checking loop.
    bool Row::*reversed;
    // With "T" the count is 3: the first day, the last day and the lower-case absence. The
    // absences alone give 2, since the last day's novelty is a loan.
    int count;
  } choices[] = {{"T", &Row::reversed, 3}, {"A", &Row::reversed_as_absence, 2}, {"a", &Row::reversed_as_absence, 2}};
  for (const Chosen& chosen : choices) {
    SCOPED_TRACE(chosen.type);
    // Every choice needs the novelties generated anew, as a reversed one is no longer selected.
    // The Use below makes this database the current one until the round ends, and the fixture's
    // own is not touched.
    db::testing::TestDatabase fresh;
    db::Session::Use use(fresh.session());
    ASSERT_TRUE(fresh.session().create_tables(data::all_tables()));
    int control = 600;
    std::vector<data::NAX> put_rows;
    for (const Row& w : rows) {
      const std::string number = std::to_string(++control);
      data::NAX n = generated(w.type, w.number, number.c_str(), w.on);
      put(n);
      put_rows.push_back(n);
      // Each control number gets an absence row and a loan row whatever the novelty's type. A
      // structure or salary novelty, C or S, thus stays generated because of its type and not for
      // want of a row with its number.
      put(data::APE{number, "1001", "02", n.F1});
      data::MSP m;
      m.NUMERO = number;
      m.EMPLEADO = n.EMPLEADO;  // as the generation writes it
      m.F_SOLICITUD = n.F1;
      put(m);
    }
    glo.F_D = date_mdy(3, 10, 2026);
    glo.F_H = date_mdy(3, 12, 2026);
    glo.TIPO_NV = chosen.type;
    EXPECT_EQ(operations::run_reversal(operations::ReversalRequest::from_globals()).reversed, chosen.count);
    for (std::size_t i = 0; i < put_rows.size(); ++i)
      expect_reversed(put_rows[i], rows[i].*chosen.reversed, rows[i].number);
  }
}

// ---- Failures ---------------------------------------------------------------------------------------

TEST_F(ReversalTest, AFailedStepLeavesItsNoveltyGeneratedWithItsRowsAndIsTold) {
  // A refused delete stops one novelty and the other two are still reversed. A refused update of
  // NAX hits all three after their master rows were deleted, so it shows whether those deletes are
  // undone together with the stamp.
  struct Case {
    const char* what;
    const char* table;
    const char* event;
    const char* told;  // the beginning of the stop dialog's text
  } cases[] = {
      {"the delete of the sick leave", "INE", "DELETE", "ERROR AL BORAR EN INE "},
      {"the delete of the absence", "APE", "DELETE", "ERROR AL BORAR EN APE "},
      {"the write of the novelty", "NAX", "UPDATE", "ERROR AL BORAR EN NAX "},
  };
  for (const Case& c : cases) {
    // A refusal lasts from the moment it is made, so each case gets a database of its own.
    db::testing::TestDatabase fresh;
    db::Session::Use use(fresh.session());
    ASSERT_TRUE(fresh.session().create_tables(data::all_tables()));
    const data::NAX sick = generated("I", "I1", "701");
    const data::NAX absent = generated("A", "A1", "702");
    const data::NAX later = generated("P", "P1", "703", kGenerated);
    for (const data::NAX* n : {&sick, &absent, &later}) put(*n);
    data::INE ine;
    ine.CNSINE = 1;
    ine.EMPLEADO = "1001";
    ine.F_INI = sick.F1;
    put(ine);
    put(data::APE{"702", "1001", "02", absent.F1});
    data::MSP loan;
    loan.NUMERO = "703";
    loan.EMPLEADO = later.EMPLEADO;  // as the generation writes it
    loan.F_SOLICITUD = later.F1;
    put(loan);
    // Only sick leaves and absences are compared whole; the loan is looked up by its number
    // further down.
    const auto masters = [&] { return std::vector{dump(fresh, "INE"), dump(fresh, "APE")}; };
    const auto before = masters();
    refuse(fresh, c.table, c.event);
    glo.TIPO_NV = "T";
    const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
    const auto asked = dialogs.take();
    const bool nax_refused = std::string(c.table) == "NAX";
    // The recorder's answer lets the run go on after a failure, hence one dialog for each failed
    // novelty: three when the stamp cannot be written, one when a single master table refuses.
    ASSERT_EQ(asked.size(), nax_refused ? 3u : 1u) << c.what;
    EXPECT_EQ(asked[0].kind, ui::DialogKind::Stop) << c.what;
    // rfind with position 0 asks whether the text begins with the expected words. What follows
    // them is the database's own reason and is not compared.
    EXPECT_EQ(asked[0].text.rfind(c.told, 0), 0u) << c.what << ": " << asked[0].text;
    EXPECT_EQ(r.reversed, nax_refused ? 0 : 2) << c.what;
    // The refused novelty keeps its number and date and its master row is there as before.
    if (!nax_refused) {
      const data::NAX& hit = std::string(c.table) == "INE" ? sick : absent;
      expect_reversed(hit, false, c.what);
      const auto now = masters();
      // masters() returns INE at index 0 and APE at index 1, so the comparison picks the table
      // whose delete was refused. The other one has rightly changed.
      EXPECT_EQ(now[std::string(c.table) == "INE" ? 0 : 1], before[std::string(c.table) == "INE" ? 0 : 1]) << c.what;
    } else {
      EXPECT_EQ(masters(), before) << c.what;
      for (const data::NAX* n : {&sick, &absent, &later}) expect_reversed(*n, false, c.what);
      data::MSP k;
      k.NUMERO = "703";
      EXPECT_TRUE(stored("MSPLLAVE", k)) << c.what;
    }
  }
}

// A table the database cannot prepare the step's statement on (here gone) is told by the
// database's own reason, not by a failure of the unprepared statement.
TEST_F(ReversalTest, AStepRefusedAtItsPreparationTellsTheDatabasesReason) {
  const data::NAX n = generated("H", "H1", "201");
  put(n);
  {
    QSqlQuery q(tdb.session().qdb());
    ASSERT_TRUE(q.exec("DROP TABLE NVN"));
  }
  glo.TIPO_NV = "H";
  const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
  const auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ui::DialogKind::Stop);
  std::string text = asked[0].text;
  EXPECT_EQ(text.rfind("ERROR AL BORAR EN NVN ", 0), 0u) << text;
  // Lower-cased because the databases may write the table's name in either case.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The search starts at position 22, just after the fixed beginning, which itself contains the
  // table's name. Only a mention inside the database's reason counts.
  EXPECT_NE(text.find("nvn", std::string("error al borar en nvn ").size()), std::string::npos)
      << "the reason names the table: " << asked[0].text;
  EXPECT_EQ(r.reversed, 0);
  expect_reversed(n, false, "refused");
}

// ---- Generate and reverse ------------------------------------------------------------------------

TEST_F(ReversalTest, AGenerationReversedLeavesTheTablesAsTheyWere) {
  // One class for each of the five novelties made below, under the same type and class codes.
  for (auto c : std::vector<std::pair<const char*, const char*>>{
           {"I", "01"}, {"A", "02"}, {"H", "HED"}, {"V", "DISF"}, {"P", "LIB"}})
    put(data::CLX{c.first, c.second, "Clase"});
  put(data::INC{"01", "Enfermedad general"});
  put(data::APT{"02", "Permiso no remunerado", "S"});
  put(data::CPT{"HED", "Hora extra diurna"});
  put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
  put(data::ENV{"01", "Lote ordinario"});
  put(data::CMP{"LIB", "Préstamo de libre inversión", "S", 1.2, 100000.10});
  put(data::MAM{"FIJA", "Cuota fija", "C", 1, 1, "R", ""});
  put(data::ENF{"J06", "Infección respiratoria", "RES"});
  put(data::VSY{"1", "C", "INDEF", "Empresa"});
  put(data::CNM{"ADM", "Administrativa", 15});
  // Master rows of other novelties, there before and after.
  put(data::APE{"77", "1001", "02", date_mdy(1, 5, 2026)});
  data::MSP old_loan;
  old_loan.NUMERO = "78";
  put(old_loan);

  // Approved but not yet generated: no control number and no generation date. Otherwise the row is
  // the same as the ones the other tests seed.
  auto approved = [](const char* type, const char* cls, const char* number) {
    data::NAX n = generated(type, number, "", 0);
    n.CLASE = cls;
    n.TIPO_NOM = "MEN";
    n.CLASE_NOM = "ADM";
    n.F_CTROL = 0;
    return n;
  };
  data::NAX sick = approved("I", "01", "R1");
  sick.COD_ENF = "J06";
  data::NAX absent = approved("A", "02", "R2");
  absent.HORAS = 8;
  data::NAX overtime = approved("H", "HED", "R3");
  overtime.HORAS = 2;
  overtime.VALOR = 25000;
  data::NAX vacation = approved("V", "DISF", "R4");
  vacation.TIPO_VAC = "DIAS";
  vacation.ANOVAC = 2025;
  vacation.CNS = 1;
  vacation.F3 = date_mdy(4, 1, 2026);
  vacation.F4 = date_mdy(4, 15, 2026);
  vacation.DIASVAC = 15;
  data::NAX loan = approved("P", "LIB", "R5");
  loan.VALOR = 1500000;
  loan.TP_AMORTIZA = "FIJA";
  const std::vector<data::NAX> all{sick, absent, overtime, vacation, loan};
  for (const data::NAX& n : all) put(n);

  const char* tables[] = {"NAX", "INE", "APE", "NVN", "MSP"};
  // Taken after the approved novelties are put and before any is generated, so it is the state the
  // reversal has to bring back. VAC is not among the tables because the period the generation
  // creates stays.
  std::vector<std::vector<std::string>> before;
  for (const char* t : tables) before.push_back(dump(tdb, t));

  glo.ENVIO_ = "01";
  for (const data::NAX& n : all) {
    // hand_over passes the novelty to the OGEN_NOV call that follows, so the two go in pairs, and
    // the outcome is read before the next pair replaces it.
    generation::hand_over(n);
    OGEN_NOV();
    ASSERT_EQ(generation::last_outcome(), generation::Outcome::Generated) << n.TIPO.str();
  }
  ASSERT_TRUE(texts().empty());
  // Starts at 1 to skip NAX and look at the four master tables alone. If the generation had left
  // one unchanged, finding it unchanged after the reversal would mean nothing.
  for (std::size_t i = 1; i < std::size(tables); ++i) EXPECT_NE(dump(tdb, tables[i]), before[i]) << tables[i];

  glo.TIPO_NV = "T";
  // The generation stamps the fixed clock's date, so the range is kToday and not the kGenerated
  // that SetUp chose.
  glo.F_D = kToday;
  glo.F_H = kToday;
  EXPECT_EQ(operations::run_reversal(operations::ReversalRequest::from_globals()).reversed, 5);
  EXPECT_TRUE(texts().empty());
  // From 0 this time: NAX itself must match too, which shows that clearing the number and the date
  // brings each novelty back column for column.
  for (std::size_t i = 0; i < std::size(tables); ++i) EXPECT_EQ(dump(tdb, tables[i]), before[i]) << tables[i];
  // The period the generation created stays, without the enjoyment.
  data::VAC key;
  key.EMPLEADO = "1001";
  key.ANO = 2025;
  key.CNS = 1;
  const auto period = stored("VACLLAVE", key);
  ASSERT_TRUE(period);
  EXPECT_EQ(period->DIAS_VAC, 0);
  EXPECT_EQ(period->F_SAL_R.days, 0);
  EXPECT_TRUE(period->IND_VAC.blank());
  EXPECT_TRUE(period->ESTADO.blank());
  // The period's own start, taken from the novelty's F1, 2 March, is kept; only the enjoyment of 1
  // to 15 April is gone.
  EXPECT_EQ(period->F_SAL_P.days, vacation.F1.days);
}

}  // namespace

namespace {

// Two installations draw their control numbers each from its own sequence, so a novelty that one
// exported with its stamp may carry here a number this installation gave to another novelty. The
// reversal of the imported novelty finds the local novelty's master row under that number: it
// must leave it (its employee and date are another novelty's), pass the imported one over and say
// so; the local novelty is reversed afterwards with its own row.
TEST_F(ReversalTest, AnImportedNoveltyWithACollidingControlNumberLeavesTheLocalRowAlone) {
  put(employee("1002", "MEN", "ADM"));
  interchange::testing::MessageFolder files;
  const struct {
    const char* what;
    const char* type;
    std::function<void(const data::NAX&)> seed;  // the master row the local generation wrote
    std::function<bool(const data::NAX&)> present;
  } cases[] = {
      {"absence", "A", [](const data::NAX& n) { put(data::APE{n.NROCTROL.str(), n.EMPLEADO.str(), "02", n.F1}); },
       [](const data::NAX& n) {
         data::APE k;
         k.N_AUSENCIA = n.NROCTROL;
         return stored("APELLAVE", k).has_value();
       }},
      {"loan", "P",
       [](const data::NAX& n) {
         data::MSP r;
         r.NUMERO = n.NROCTROL;
         r.EMPLEADO = n.EMPLEADO;
         r.F_SOLICITUD = n.F1;
         r.VALOR = 500000;
         put(r);
       },
       [](const data::NAX& n) {
         data::MSP k;
         k.NUMERO = n.NROCTROL;
         return stored("MSPLLAVE", k).has_value();
       }},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ten days between rounds and one day between the two novelties let a range pick the imported
    // one alone or both. The first round uses 28 and 29 March, the second 7 and 8 April.
    const std::int32_t imported_on = kGenerated + 10 * ++round, local_on = imported_on + 1;
    // Twelve digits with leading zeros, 000000000101 in the first round. Both novelties of the
    // round carry exactly this text.
    const std::string control = "00000000010" + std::to_string(round);
    // Here: a local novelty generated under the number, with its master row.
    data::NAX local = generated(c.type, ("L-" + std::to_string(round)).c_str(), control.c_str(), local_on);
    put(local);
    c.seed(local);
    // There: another installation's novelty of another employee, generated under the same number,
    // exported and imported here as its line stands.
    data::NAX theirs = generated(c.type, ("X-" + std::to_string(round)).c_str(), control.c_str(), imported_on);
    // Employee and F1 (1002 and 9 March, against 1001 and 2 March) are what tells this novelty
    // from the local one; the control number and the type are the same.
    theirs.EMPLEADO = "1002";
    theirs.F1 = date_mdy(3, 9, 2026);
    std::string line;
    // The line goes through the real writer and importer, so the novelty arrives with the stamp
    // that the interchange format carries and not with one put directly in the table.
    ASSERT_TRUE(interchange::write_nax_line(theirs, line));
    const std::string file = files.path("envio" + std::to_string(round) + ".txt");
    {
      textfile::LineFile f;
      ASSERT_TRUE(f.open(file, textfile::LineFile::Mode::Create));
      ASSERT_TRUE(f.write_line(line));
      ASSERT_TRUE(f.close());
    }
    ASSERT_EQ(interchange::import_novelties(file).added, 1);
    const data::NAX imported = novelty(theirs.NUMERO.str().c_str());
    // The premise of the test: the import keeps the foreign control number. Without the collision
    // the checks below would pass without showing anything.
    ASSERT_EQ(imported.NROCTROL.str(), control);
    // Drops anything the import itself may have shown, so that the count below is of the
    // reversal's messages alone.
    dialogs.take();

    // The imported novelty's generation date alone: the local row stays, and so does its stamp.
    glo.TIPO_NV = c.type;
    glo.F_D = imported_on;
    glo.F_H = imported_on;
    operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
    EXPECT_EQ(r.reversed, 0);
    // The list holds the number without its trailing blanks, hence the clip of the stored field.
    EXPECT_EQ(r.passed_over, std::vector<std::string>{imported.NUMERO.clip()});
    EXPECT_TRUE(c.present(local)) << "another novelty's master row was deleted";
    expect_reversed(imported, false, "imported");
    expect_reversed(local, false, "local");
    const auto told = texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(imported.NUMERO.clip()), std::string::npos) << told[0];

    // Both days: the local novelty is reversed with its own row; the imported one is still passed over.
    glo.F_H = local_on;
    r = operations::run_reversal(operations::ReversalRequest::from_globals());
    EXPECT_EQ(r.reversed, 1);
    EXPECT_EQ(r.passed_over, std::vector<std::string>{imported.NUMERO.clip()});
    // The row that was spared a moment ago is deleted now, because employee, date and number all
    // agree with the local novelty.
    EXPECT_FALSE(c.present(local));
    expect_reversed(local, true, "local");
    expect_reversed(imported, false, "imported");
    dialogs.take();
  }
}

}  // namespace
