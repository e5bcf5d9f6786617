/*
 * Runs the generation against a test database: the fixture creates the tables and seeds the
 * catalogs, the tests insert novelties, generate them through the hand-over globals or through a
 * request, and compare the stored rows column by column. A fixed clock pins the year of the
 * control numbers and the date of the stamp, and a recorder collects the dialogs until a test
 * takes them. The helpers work in the same table buffers as the generation, so a buffer holds
 * whatever was last read or put. Cases looped within one test share one database, so consecutives
 * and row numbers grow from case to case and their order matters.
 */
#include "authorization/generation/ogen_nov.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <functional>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "authorization/generation/testing.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "data/vacation.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_driver.h"

namespace {

using core::date_mdy;
using generation::Outcome;

using DialogRecorder = ui::testing::DialogRecorder;

// Every column of two rows of one table, named when they differ.
template <class R>
void expect_row(const R& want, const R& got, const std::string& what) {
  // Both rows are walked through the same visit(), so position i is the same column in w and g.
  // The fields are compared in the form they take for the database, not as C++ members.
  std::vector<std::pair<std::string, QVariant>> w, g;
  want.visit([&](const char* name, const auto& f) { w.emplace_back(name, db::to_db(f)); });
  got.visit([&](const char* name, const auto& f) { g.emplace_back(name, db::to_db(f)); });
  for (std::size_t i = 0; i < w.size(); ++i) {
    // Doubles must match exactly, without a tolerance; other columns are compared as text, which
    // also makes a mismatch readable. EXPECT rather than ASSERT lets one run list all the columns
    // that differ.
    if (w[i].second.typeId() == QMetaType::Double)
      EXPECT_EQ(w[i].second.toDouble(), g[i].second.toDouble()) << what << ": " << R::def().name << ":" << w[i].first;
    else
      EXPECT_EQ(w[i].second.toString().toStdString(), g[i].second.toString().toStdString())
          << what << ": " << R::def().name << ":" << w[i].first;
  }
}

// Inserts through the table's own buffer, which holds the row afterwards. An ASSERT in a helper
// ends the helper and not the test, so after a refused insert the caller still runs on, with the
// failure recorded.
template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// The stored row with the key values of `key` (nullopt when there is none).
template <class R>
std::optional<R> stored(std::string_view key, const R& key_values) {
  // The whole row goes into the buffer and fetch() looks at the fields of the named key, so a
  // caller can pass the row it expects as its own key. The answer is a copy that later reads
  // cannot change.
  auto& f = db::access<R>();
  f.buffer() = key_values;
  // A statement that fails gives nullopt just as a missing row does.
  if (f.fetch(key) != 0) return std::nullopt;
  return f.buffer();
}

template <class R>
int count_rows() {
  // R only lends its table name; the count itself arrives in CUENTA of the WDUM buffer, so the
  // buffer of R is left alone.
  auto& f = db::access<data::WDUM>();
  EXPECT_EQ(f.sql("SELECT COUNT(*) FROM " + R::def().name), 0);
  EXPECT_EQ(f.next(), 0);
  const int n = static_cast<int>(f.buffer().CUENTA);
  EXPECT_NE(f.next(), 0);  // the result read off, so that no statement stays open
  return n;
}

// The arguments are month, day, year. The year of this day is the 2026 in front of the expected
// control numbers, and the day itself is the expected F_CTROL.
const std::int32_t kToday = date_mdy(3, 20, 2026);

// The organisational fields are the ones the writers copy into master rows, so their values differ
// from one another and a swapped column would show. The payroll pair is a parameter because the
// overtime checks look it up in NOM.
data::EMP employee(const char* code, const char* tipo_nom, const char* clase_nom) {
  data::EMP e;
  e.EMPLEADO = code;
  // The vacation writer clips these trailing blanks and joins the name straight on, hence the
  // GARCIA LOPEZMARIA FERNANDA expected of a new period.
  e.APELLIDO = "GARCIA LOPEZ  ";
  e.NOMBRE = "MARIA FERNANDA";
  e.AREA = "ADM";
  e.OFICIO = "CONTADOR";
  e.TIPO_NOM = tipo_nom;
  e.CLASE_NOM = clase_nom;
  e.REL_LABORAL = "INDEF";
  e.REL_SINDICAL = "SINTRA";
  e.GRUPO = "G1";
  e.SUBGRUPO = "G11";
  e.DPTO = "CONT";
  e.CCOSTO = "1101";
  e.UBICACION = "BOG";
  e.TIPO_VACACION = "GEN";
  return e;
}

// googletest builds a new fixture for each test, so the database, clock and recorder start afresh.
// The globals and the table buffers are not members and outlive it.
class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    // The types generated in these tests (I, A, H, V, P) have module codes of their own, so this
    // value is merely set aside and put back by the draw.
    glo.MODULO = "KOVI";
    glo.ENVIO_ = "01";
    put(employee("1001", "MEN", "ADM"));
    put(employee("1002", "QUI", "OPE"));  // a payroll that NOM does not define
    // Classes 07, 06, HEX and AUT exist here but not in the catalog of their type, so a novelty of
    // theirs passes the class lookup and is refused one step later. ABCDE is longer than the codes
    // of the type catalogs, to show that the novelty's key is matched on all of it.
    const char* classes[][2] = {{"I", "01"}, {"I", "02"}, {"I", "07"}, {"A", "02"}, {"A", "06"}, {"H", "HED"},
                                {"H", "HEX"}, {"V", "DISF"}, {"P", "LIB"}, {"P", "CAL"}, {"P", "AUT"},
                                {"E", "ALIM"}, {"U", "TRAN"}, {"N", "ANTI"}, {"A", "ABCDE"}};
    for (auto& c : classes) put(data::CLX{c[0], c[1], "Clase"});
    put(data::INC{"01", "Enfermedad general"});
    put(data::INC{"02", "Accidente de trabajo"});
    put(data::APT{"02", "Permiso no remunerado", "S"});
    // Matches the class ABCDE, which check_catalogs() cuts to two characters before it looks in
    // APT.
    put(data::APT{"AB", "Otra", ""});
    put(data::CPT{"HED", "Hora extra diurna"});
    put(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    // Periods 01 and 02 carry the codes Q01 and Q02 that the overtime line copies. Period 03 is
    // left undefined for the refusal test.
    for (const char* period : {"01", "02"}) put(data::CPR{"MEN", "ADM", "2026", "03", period, date_mdy(3, 1, 2026),
                                                          date_mdy(3, 15, 2026), "", std::string("Q") + period, ""});
    put(data::ENV{"01", "Lote ordinario"});
    put(data::ENV{"02", "Lote adicional"});
    // The third value decides about interest: LIB has it set, so its rate 1.2 and discount
    // 100000.10 reach the loan row; CAL has it blank, so its 0.8 and 50000 must not.
    put(data::CMP{"LIB", "Préstamo de libre inversión", "S", 1.2, 100000.10});
    put(data::CMP{"CAL", "Préstamo por calamidad", "", 0.8, 50000});
    put(data::MAM{"FIJA", "Cuota fija", "C", 1, 1, "R", ""});
    put(data::ENF{"J06", "Infección respiratoria", "RES"});
    put(data::ENF{"S93", "Esguince", "TRAUMA"});
    // Handling C makes the yearly vacation days come from the payroll class, 15.9 in the CNM row
    // below. The 12 days of TVA count only under handling E.
    put(data::VSY{"1", "C", "INDEF", "Empresa"});
    put(data::CNM{"ADM", "Administrativa", 15.9});
    put(data::TVA{"GEN", "General", 12});
  }
  void TearDown() override {
    // glo outlives the fixture, so what a test put there, such as batch 99, must not reach the
    // next one.
    glo.MODULO = "KOVI";
    glo.ENVIO_.clear();
  }

  // An approved novelty of employee 1001, as the registration form and the approval leave it.
  static data::NAX approved(const char* type, const char* cls, const char* number) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = type;
    n.CLASE = cls;
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    // A state, a positive approval date and a NROCTROL left blank together open the gate in run().
    // A test that wants a novelty passed over breaks one of the three or picks a type without a
    // writer.
    n.ESTADO_APROB = "1";
    n.F_APROBACION = date_mdy(3, 15, 2026);
    n.TIPO_NOM = "MEN";
    n.CLASE_NOM = "ADM";
    return n;
  }
  // Hands the novelty's key over as the generation browse does and generates it.
  Outcome generate(const data::NAX& n) {
    // hand_over() passes the key but not the batch, which OGEN_NOV() takes from glo.ENVIO_; an
    // overtime test sets that beforehand. The outcome is kept per thread and has to be read on the
    // thread that generated.
    generation::hand_over(n);
    OGEN_NOV();
    return generation::last_outcome();
  }
  // Inserts, generates and checks the stamp: the novelty is unchanged but for the number and date.
  void generate_and_expect_stamp(const data::NAX& n, const std::string& number, const std::string& what) {
    put(n);
    EXPECT_EQ(generate(n), Outcome::Generated) << what;
    // Starting from a copy of the inserted novelty makes the comparison cover the columns the
    // generation must leave alone.
    data::NAX want = n;
    want.NROCTROL = number;
    want.F_CTROL = kToday;
    // The lookup goes by NUMERO alone, so novelties within one test need numbers that differ.
    data::NAX key;
    key.NUMERO = n.NUMERO;
    auto got = stored("NAXLLAVE0", key);
    ASSERT_TRUE(got) << what;
    expect_row(want, *got, what);
  }
  // Compares the full row, so a stamp left behind by a rollback would show in NROCTROL or F_CTROL.
  void expect_untouched(const data::NAX& n, const std::string& what) {
    data::NAX key;
    key.NUMERO = n.NUMERO;
    auto got = stored("NAXLLAVE0", key);
    ASSERT_TRUE(got) << what;
    expect_row(n, *got, what);
  }
  static std::int32_t consecutive(const char* code) {
    data::CNS key;
    key.MODULO = code;
    auto got = stored("CNSLLAVE", key);
    // -1 means that the module code has no row at all: nothing was drawn, or the first draw was
    // undone.
    return got ? got->CONSECUTIVO : -1;
  }
  // Takes the recorded dialogs out, so a second call sees just what came later. With none or
  // several the failure is recorded and an empty text returned, without touching asked[0].
  std::string only_message() {
    auto asked = dialogs.take();
    EXPECT_EQ(asked.size(), 1u);
    if (asked.size() != 1) return {};
    EXPECT_EQ(asked[0].kind, ui::DialogKind::Message);
    return asked[0].text;
  }

  db::testing::TestDatabase tdb;
  // No test calls the clock: its being alive is what makes core::today() answer kToday. The
  // recorder below likewise catches dialogs merely by existing.
  core::FixedClock clock{kToday, core::time_hms(9, 30, 0)};
  DialogRecorder dialogs;
};

// ---- One table of cases per type ------------------------------------------------------------------

TEST_F(GenerationTest, SickLeaveWritesItsIncapacityPeriod) {
  // A case states only its differences: `novelty` alters the plain novelty before it is inserted,
  // `expected` alters the plain row in the same way. A null message means that no dialog may
  // appear.
  struct Case {
    const char* what;
    std::function<void(data::NAX&)> novelty;
    std::function<void(data::INE&)> expected;  // over the row of the plain case
    const char* message;
  } cases[] = {
      {"plain", [](data::NAX&) {}, [](data::INE&) {}, nullptr},
      {"extension of one day",
       [](data::NAX& n) {
         n.TIPO_I = "P";
         n.F1 = date_mdy(3, 7, 2026);
         n.F2 = date_mdy(3, 7, 2026);
         // F3 of the novelty becomes FECHA_ANT of the period.
         n.F3 = date_mdy(3, 2, 2026);
       },
       [](data::INE& r) {
         r.TIPO_I = "P";
         r.F_INI = date_mdy(3, 7, 2026);
         r.F_FIN = date_mdy(3, 7, 2026);
         r.FECHA_ANT = date_mdy(3, 2, 2026);
         // Both ends count: 7 March to 7 March gives 7 - 7 + 1 = 1, and the plain case, 2 to 6
         // March, gives 5.
         r.DIAS = 1;
       },
       nullptr},
      {"disease group cut to four characters",
       [](data::NAX& n) {
         n.CLASE = "02";
         n.COD_ENF = "S93";
         // The cases start on different days because a second period of the same employee from the
         // same day is refused, as the duplicate test further down shows.
         n.F1 = date_mdy(3, 9, 2026);
         n.F2 = date_mdy(3, 10, 2026);
       },
       [](data::INE& r) {
         r.INCAPC = "02";
         r.COD_ENF = "S93";
         // The catalog has TRAUMA; the period's column keeps the first four characters.
         r.GRUPO_ENF = "TRAU";
         r.F_INI = date_mdy(3, 9, 2026);
         r.F_FIN = date_mdy(3, 10, 2026);
         r.DIAS = 2;
       },
       nullptr},
      {"disease not in the catalog",
       [](data::NAX& n) {
         n.COD_ENF = "X99";
         n.F1 = date_mdy(3, 11, 2026);
         n.F2 = date_mdy(3, 12, 2026);
       },
       [](data::INE& r) {
         r.COD_ENF = "X99";
         // An unknown disease does not refuse the novelty: disease_group() adds its notice,
         // answers blank, and the period is written with that blank.
         r.GRUPO_ENF = "";
         r.F_INI = date_mdy(3, 11, 2026);
         r.F_FIN = date_mdy(3, 12, 2026);
         r.DIAS = 2;
       },
       "Enfermedad X99 No encontrada - Revise"},
  };
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    data::NAX n = approved("I", "01", ("2026030200" + std::to_string(i)).c_str());
    n.F2 = date_mdy(3, 6, 2026);
    n.COD_ENF = "J06";
    n.TIPO_I = "N";
    n.N_INCAPC = "IT-77";
    // Stays 01 in the case whose class is 02, so the 02 expected there proves that the period
    // takes its code from the class and not from this field.
    n.INCAPC = "01";
    n.LEXPEDICION = "Bogotá";
    n.AREA = "OPE";  // the novelty's own area: the period takes the employee's
    c.novelty(n);
    // Eleven characters and one digit give the twelve: case 3 expects 202600000003, year 2026 and
    // consecutive 00000003. This holds for up to nine cases.
    const std::string number = "20260000000" + std::to_string(i);
    generate_and_expect_stamp(n, number, c.what);
    data::INE want;
    // The row number is MAX + 1, or 1 on the empty table, so it keeps step with the cases.
    want.CNSINE = i;
    want.EMPLEADO = "1001";
    want.N_INCAPC = "IT-77";
    want.F_INI = date_mdy(3, 2, 2026);
    want.F_FIN = date_mdy(3, 6, 2026);
    want.INCAPC = "01";
    want.COD_ENF = "J06";
    want.TIPO_I = "N";
    want.GRUPO_ENF = "RES";
    want.AREA = "ADM";
    want.DPTO = "CONT";
    want.DIAS = 5;
    c.expected(want);
    // Looked up after `expected` has run, so that the key carries the first day of this case.
    auto got = stored("INELLAVE", want);
    ASSERT_TRUE(got) << c.what;
    expect_row(want, *got, c.what);
    auto asked = dialogs.take();
    if (c.message) {
      ASSERT_EQ(asked.size(), 1u) << c.what;
      EXPECT_EQ(asked[0].text, c.message);
      EXPECT_EQ(asked[0].caption, "");
      EXPECT_EQ(asked[0].icon, ui::Icon::Information);
    } else {
      EXPECT_TRUE(asked.empty()) << c.what;
    }
  }
  // The unknown disease counts here as well: its draw was committed with the rest.
  EXPECT_EQ(consecutive("WOXA"), 4);
  EXPECT_EQ(count_rows<data::INE>(), 4);
}

TEST_F(GenerationTest, AbsenceWritesItsRowUnderTheControlNumber) {
  const struct {
    const char* what;
    const char* nro_rel;
    double hours;
  } cases[] = {{"with a reference number", "REL-9", 4.5}, {"without one", "", 16}};
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    data::NAX n = approved("A", "02", ("2026030900" + std::to_string(i)).c_str());
    n.F1 = date_mdy(3, 9 + i, 2026);
    n.F2 = n.F1;
    n.HORAS = c.hours;
    n.NRO_REL = c.nro_rel;
    n.AREA = "COM";  // charged elsewhere; the absence row takes the employee's own
    n.DPTO = "VENT";
    const std::string number = "20260000000" + std::to_string(i);
    generate_and_expect_stamp(n, number, c.what);
    // The trailing 0 is a column that write_absence() does not fill, so it must stay as clear()
    // leaves it.
    data::APE want{number, "1001", "02", n.F1, c.hours, "ADM", "CONT", c.nro_rel, 0};
    auto got = stored("APELLAVE", want);
    ASSERT_TRUE(got) << c.what;
    expect_row(want, *got, c.what);
  }
  EXPECT_TRUE(dialogs.take().empty());
  EXPECT_EQ(consecutive("KEFU"), 2);
}

TEST_F(GenerationTest, OvertimeWritesItsPayrollLineInTheChosenBatch) {
  const struct {
    const char* what;
    const char* batch;
    const char* period;
    // Expected from the CPR row that check_catalogs() leaves in its buffer; a read of another
    // period between check and write would give the wrong code.
    const char* cod_periodo;
  } cases[] = {{"first period, ordinary batch", "01", "01", "Q01"}, {"second period, other batch", "02", "02", "Q02"}};
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    // Must be set before generate(), since the request copies the batch from this global.
    glo.ENVIO_ = c.batch;
    data::NAX n = approved("H", "HED", ("2026030500" + std::to_string(i)).c_str());
    n.F1 = date_mdy(3, 4 + i, 2026);
    n.HORAS = 6;
    n.VALOR = 123456.78;
    n.ANO = "2026";
    n.MES = "03";
    n.PERIODO = c.period;
    const std::string number = "20260000000" + std::to_string(i);
    generate_and_expect_stamp(n, number, c.what);
    // NVN keeps the control number as a double: 202600000001 is far below 2^53, so the conversion
    // loses nothing and the exact comparison holds.
    data::NVN want{"MEN", "ADM", 202600000000.0 + i, c.batch, "2026", "03", c.period, "1001", "HED", 6, 123456.78,
                   "1101", "CONTADOR", "CONT", c.cod_periodo, "", n.F1, "ADM", "G1", "G11", "BOG"};
    auto got = stored("NVNLLAVE", want);
    ASSERT_TRUE(got) << c.what;
    expect_row(want, *got, c.what);
  }
  EXPECT_TRUE(dialogs.take().empty());
  // Two batches, one sequence: the consecutive follows the module code and not the batch.
  EXPECT_EQ(consecutive("ZIBO"), 2);
}

TEST_F(GenerationTest, VacationCreatesOrCompletesItsPeriod) {
  // A period already in the payroll, programmed and with its days due.
  data::VAC old;
  // The highest row number in the table, so the new periods get 8, 9 and 10.
  old.CNSVAC = 7;
  old.EMPLEADO = "1001";
  old.ANO = 2025;
  old.CNS = 1;
  // RRHH, the 20 and 3 days and the spaced name differ from what a new period would receive, so
  // completing this one must leave them as they are.
  old.DPTO = "RRHH";
  old.F_SAL_P = date_mdy(12, 15, 2025);
  old.F_REG_P = date_mdy(1, 6, 2026);
  old.DIAS_P = 20;
  old.DIAS_T = 3;
  old.APELLIDO = "GARCIA LOPEZ MARIA FERNANDA";
  old.TIPO_NOM = "MEN";
  put(old);
  // F1 and F2 become F_SAL_P and F_REG_P of a new period and are ignored for an existing one. F3
  // and F4 go to the days part or to the money part, whichever the kind names.
  const std::int32_t f1 = date_mdy(4, 1, 2026), f2 = date_mdy(4, 16, 2026), f3 = date_mdy(4, 2, 2026),
                     f4 = date_mdy(4, 17, 2026);
  // The row of a period that did not exist, before a days or money part is added.
  auto fresh = [&](std::int32_t cnsvac, std::int16_t cns) {
    data::VAC r;
    r.CNSVAC = cnsvac;
    r.EMPLEADO = "1001";
    r.ANO = 2026;
    r.CNS = cns;
    r.DPTO = "CONT";
    r.F_SAL_P = f1;
    r.F_REG_P = f2;
    r.DIAS_P = 15;  // 15.9 days of the payroll class, cut
    r.APELLIDO = "GARCIA LOPEZMARIA FERNANDA";
    return r;
  };
  auto days_part = [&](data::VAC& r) {
    r.IND_VAC = "1";
    r.DIAS_VAC = 15;
    r.F_SAL_R = f3;
    r.F_REG_R = f4;
    r.ESTADO = "1";
  };
  auto money_part = [&](data::VAC& r) {
    r.IND_DINERO = "1";
    r.DIAS_DIN = 15;
    r.F_ID = f3;
    r.F_FD = f4;
  };
  // The expected rows build up: the cases hold them by reference, so the first adds the days to p1
  // and the second adds the money to that same p1 and expects both. Reordering the cases changes
  // what they expect.
  data::VAC p1 = fresh(8, 1), p2 = fresh(9, 2), p3 = fresh(10, 3), p25 = old;
  struct Case {
    const char* what;
    const char* kind;
    std::int32_t year;
    std::int16_t cns;
    std::function<data::VAC()> expected;
  } cases[] = {
      {"new period taken in days", "Dias", 2026, 1, [&] { days_part(p1); return p1; }},
      {"the same period paid in money as well", "Dinero", 2026, 1, [&] { money_part(p1); return p1; }},
      {"new period paid in money", "Dinero", 2026, 2, [&] { money_part(p2); return p2; }},
      {"new period of another kind", "Mixto", 2026, 3, [&] { return p3; }},
      {"existing period taken in days, letter case aside", "DIAS", 2025, 1, [&] { days_part(p25); return p25; }},
      {"existing period, another kind: unchanged", "Otro", 2025, 1, [&] { return p25; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    data::NAX n = approved("V", "DISF", ("2026040100" + std::to_string(i)).c_str());
    n.F1 = f1;
    n.F2 = f2;
    n.F3 = f3;
    n.F4 = f4;
    n.ANOVAC = c.year;
    n.CNS = c.cns;
    n.TIPO_VAC = c.kind;
    n.DIASVAC = 15;
    n.DIASPROG = 15;
    n.ANO = "2026";
    n.MES = "04";
    n.PERIODO = "01";
    // The stamp is expected in the last case too, where write_vacation() finds nothing to change
    // and still answers true.
    generate_and_expect_stamp(n, "20260000000" + std::to_string(i), c.what);
    // Called once per case, as the call itself changes the expected row.
    const data::VAC want = c.expected();
    auto got = stored("VACLLAVE", want);
    ASSERT_TRUE(got) << c.what;
    expect_row(want, *got, c.what);
  }
  // The earlier period and three new ones; the other three novelties met a period that was already
  // there.
  EXPECT_EQ(count_rows<data::VAC>(), 4);
  EXPECT_TRUE(dialogs.take().empty());
}

TEST_F(GenerationTest, YearlyVacationDaysFollowTheVacationHandling) {
  const struct {
    const char* handling;
    const char* employee_class;
    double days_due;
  } cases[] = {
      {"C", "ADM", 15},  // the payroll class's 15.9 days, cut
      {"c", "ADM", 15},
      {"E", "ADM", 12},  // the employee's vacation type
      {"", "ADM", 0},
      {"HABILES", "ADM", 0},
      {"C", "XXX", 0},   // a payroll class without a row
  };
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    // No Batch is open, so the next generation reads VSY again and sees the new handling.
    ASSERT_TRUE(tdb.session().exec("UPDATE VSY SET MANEJO_VAC = '" + std::string(c.handling) + "'"));
    // The class is changed on the employee, not on the novelty: it is the employee's row that
    // yearly_vacation_days() looks at.
    ASSERT_TRUE(tdb.session().exec("UPDATE EMP SET CLASE_NOM = '" + std::string(c.employee_class) + "'"));
    data::NAX n = approved("V", "DISF", ("2026040200" + std::to_string(i)).c_str());
    n.ANOVAC = 2026;
    // Each case needs a period of its own, because DIAS_P is filled when a period is created and
    // not when one is completed.
    n.CNS = static_cast<std::int16_t>(i);
    n.TIPO_VAC = "Dias";
    put(n);
    ASSERT_EQ(generate(n), Outcome::Generated) << c.handling;
    data::VAC key;
    key.EMPLEADO = "1001";
    key.ANO = 2026;
    key.CNS = static_cast<std::int16_t>(i);
    auto got = stored("VACLLAVE", key);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->DIAS_P, c.days_due) << "handling '" << c.handling << "', class " << c.employee_class;
  }
}

TEST_F(GenerationTest, LoanWritesItsMasterRowWithInterestOnlyWhenTheClassBearsIt) {
  const struct {
    const char* what;
    const char* cls;
    const char* description;
    double tasa, base;
    std::int32_t amortiza_int;
  } cases[] = {
      {"class with interest", "LIB", "Préstamo de libre inversión", 1.2, 1400000.60, 30},
      {"class without interest", "CAL", "Préstamo por calamidad", 0, 0, 0},
  };
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    data::NAX n = approved("P", c.cls, ("2026030100" + std::to_string(i)).c_str());
    n.F1 = date_mdy(3, 1, 2026);
    n.F2 = date_mdy(4, 1, 2026);
    // With the discount of LIB the interest base is 1500000.70 - 100000.10 = 1400000.60. Doubles
    // are compared exactly, so the subtraction must end on the very double of that literal.
    n.VALOR = 1500000.70;
    n.PLAZO = 24;
    n.AMORTIZACION = 30;
    n.TP_AMORTIZA = "FIJA";
    n.PAG_INTERES = "V";
    n.CUOTA = 65000.25;
    n.CALENDAR = "C";
    n.FORMAPAGO = "N";
    n.REMISION = "R123";
    const std::string number = "20260000000" + std::to_string(i);
    generate_and_expect_stamp(n, number, c.what);
    // VALOR, SALDO and VALOR_INICIAL all start at the amount of the novelty, and F2 fills
    // F_INICIO, F_INICIO_CUOTA and F_ULT_CUOTA. The four blanks at the end are columns the writer
    // leaves cleared.
    data::MSP want{"1001", number, c.description, n.F1, c.cls, n.F2, 1500000.70, 1500000.70, 24, 30, "FIJA", "V",
                   c.tasa, c.base, c.amortiza_int, n.F2, n.F2, 65000.25, "C", "N", "R123", 1500000.70, "SINTRA",
                   "", "", "", ""};
    auto got = stored("MSPLLAVE", want);
    ASSERT_TRUE(got) << c.what;
    expect_row(want, *got, c.what);
  }
  EXPECT_TRUE(dialogs.take().empty());
  EXPECT_EQ(consecutive("YEQ"), 2);
}

// ---- What is passed over, refused or not found ----------------------------------------------------

TEST_F(GenerationTest, NoveltiesOutsideTheGateOrNeverGeneratedArePassedOverSilently) {
  // The first four cases stop at the gate in run(), before the employee is read. The last three
  // pass the gate and the catalogs, for their classes are seeded, and stop because writer_of() has
  // no writer for E, U or N.
  const struct {
    const char* what;
    const char* type;
    const char* cls;
    const char* state;
    std::int32_t approved_on;
    const char* control;
  } cases[] = {
      {"pending", "A", "02", "", 0, ""},
      {"denied", "A", "02", "2", 0, ""},
      {"state without approval date", "I", "01", "1", 0, ""},
      {"already generated", "P", "LIB", "1", date_mdy(3, 15, 2026), "202600000031"},
      {"garnishment", "E", "ALIM", "1", date_mdy(3, 15, 2026), ""},
      {"allowance", "U", "TRAN", "1", date_mdy(3, 15, 2026), ""},
      {"severance advance", "N", "ANTI", "1", date_mdy(3, 15, 2026), ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    data::NAX n = approved(c.type, c.cls, ("2026031000" + std::to_string(++i)).c_str());
    n.F2 = date_mdy(3, 3, 2026);
    n.TP_AMORTIZA = "FIJA";
    n.ESTADO_APROB = c.state;
    n.F_APROBACION = c.approved_on;
    n.NROCTROL = c.control;
    put(n);
    EXPECT_EQ(generate(n), Outcome::PassedOver) << c.what;
    expect_untouched(n, c.what);
    EXPECT_TRUE(dialogs.take().empty()) << c.what;
  }
  // No consecutive row at all, so no number was drawn and kept for a novelty that was then passed
  // over.
  EXPECT_EQ(count_rows<data::CNS>(), 0);
  EXPECT_EQ(count_rows<data::INE>() + count_rows<data::APE>() + count_rows<data::MSP>(), 0);
}

TEST_F(GenerationTest, ANoveltyNotFoundByItsHandedOverKey) {
  // Every part of the key counts, the class with all its characters (five here).
  data::NAX n = approved("A", "ABCDE", "20260310099");
  put(n);
  const struct {
    const char* what;
    std::function<void(data::NAX&)> key;
  } cases[] = {
      {"the class cut to four", [](data::NAX& k) { k.CLASE = "ABCD"; }},
      {"another employee", [](data::NAX& k) { k.EMPLEADO = "1002"; }},
      {"another first date", [](data::NAX& k) { k.F1 = date_mdy(3, 3, 2026); }},
      {"another number", [](data::NAX& k) { k.NUMERO = "20260310098"; }},
  };
  for (const auto& c : cases) {
    // The change is made to a copy that is only handed over; the stored novelty keeps its whole
    // key.
    data::NAX key = n;
    c.key(key);
    EXPECT_EQ(generate(key), Outcome::NotFound) << c.what;
    auto asked = dialogs.take();
    ASSERT_EQ(asked.size(), 1u) << c.what;
    EXPECT_EQ(asked[0].text, "Novedad No encontrada - Revise");
    EXPECT_EQ(asked[0].caption, "ATENCION");
    EXPECT_EQ(asked[0].icon, ui::Icon::Information);
    expect_untouched(n, c.what);
  }
  // The whole key finds it and it is generated.
  EXPECT_EQ(generate(n), Outcome::Generated);
  EXPECT_TRUE(dialogs.take().empty());
  data::NAX key;
  key.NUMERO = n.NUMERO;
  auto got = stored("NAXLLAVE0", key);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->NROCTROL.blank());
}

TEST_F(GenerationTest, EachMissingCatalogRowIsReportedAndNothingIsWritten) {
  // The base is an absence with the fields of overtime and loans filled as well, so a case that
  // switches the type fails at the one row it names and at no earlier check.
  struct Case {
    const char* message;
    std::function<void(data::NAX&)> novelty;
  } cases[] = {
      {"Empleado No encontrada - Revise", [](data::NAX& n) { n.EMPLEADO = "9999"; }},
      {"Tipo de Novedades No encontrada - Revise", [](data::NAX& n) { n.CLASE = "09"; }},
      {"Tipo de Incapacidad No encontrada - Revise", [](data::NAX& n) { n.TIPO = "I"; n.CLASE = "07"; }},
      {"Tipo de Ausencia No encontrada - Revise", [](data::NAX& n) { n.CLASE = "06"; }},
      {"Concepto No encontrado - Revise", [](data::NAX& n) { n.TIPO = "H"; n.CLASE = "HEX"; }},
      {"Nomina No definida - Revise", [](data::NAX& n) { n.TIPO = "H"; n.CLASE = "HED"; n.EMPLEADO = "1002"; }},
      {"Periodo No encontrado - Revise", [](data::NAX& n) { n.TIPO = "H"; n.CLASE = "HED"; n.PERIODO = "03"; }},
      {"Envio o Lote No encontrado - Revise", [](data::NAX& n) { n.TIPO = "H"; n.CLASE = "HED"; glo.ENVIO_ = "99"; }},
      {"Clase de Prestamo No encontrada - Revise", [](data::NAX& n) { n.TIPO = "P"; n.CLASE = "AUT"; }},
      {"Tipo de Amortización No encontrada - Revise",
       [](data::NAX& n) { n.TIPO = "P"; n.CLASE = "LIB"; n.TP_AMORTIZA = "NINGUNA"; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Put back for every case: one sets batch 99, and the end of the loop clears the global.
    glo.ENVIO_ = "01";
    data::NAX n = approved("A", "02", ("2026031100" + std::to_string(++i)).c_str());
    n.F2 = date_mdy(3, 4, 2026);
    n.ANO = "2026";
    n.MES = "03";
    n.PERIODO = "01";
    n.TP_AMORTIZA = "FIJA";
    c.novelty(n);
    put(n);
    EXPECT_EQ(generate(n), Outcome::Refused) << c.message;
    auto asked = dialogs.take();
    ASSERT_EQ(asked.size(), 1u) << c.message;
    EXPECT_EQ(asked[0].text, c.message);
    EXPECT_EQ(asked[0].caption, "");
    EXPECT_EQ(asked[0].icon, ui::Icon::Information);
    expect_untouched(n, c.message);
    // The generation itself, from a request with the hand-over globals blank: the same refusal,
    // told in its answer and shown to nobody.
    const std::string batch = glo.ENVIO_.str();
    generation::hand_over(data::NAX{});
    // The batch was copied out just before, since the case of batch 99 is refused for that value
    // and the request has to carry it.
    glo.ENVIO_.clear();
    const generation::Generation g = generation::generate(generation::GenerationRequest::of(n, batch));
    EXPECT_EQ(g.outcome, Outcome::Refused) << c.message;
    ASSERT_EQ(g.notices.size(), 1u) << c.message;
    EXPECT_EQ(g.notices[0].text, c.message);
    EXPECT_EQ(g.notices[0].caption, "");
    EXPECT_EQ(g.notices[0].icon, ui::Icon::Information);
    EXPECT_TRUE(dialogs.take().empty()) << c.message;
    expect_untouched(n, c.message);
  }
  // The checks come before the transaction is opened, so there is not even a draw to undo.
  EXPECT_EQ(count_rows<data::CNS>(), 0);
  EXPECT_EQ(count_rows<data::INE>() + count_rows<data::APE>() + count_rows<data::NVN>() + count_rows<data::MSP>(), 0);
}

// ---- Failures: all or nothing ---------------------------------------------------------------------

TEST_F(GenerationTest, ADuplicateMasterRowLeavesTheNoveltyApprovedAndWritesNothing) {
  data::INE earlier;
  // The new period would get row number 8, so the clash does not come from the number but from the
  // same employee and first day.
  earlier.CNSINE = 7;
  earlier.EMPLEADO = "1001";
  earlier.F_INI = date_mdy(3, 2, 2026);
  earlier.N_INCAPC = "IT-OLD";
  put(earlier);
  data::NAX n = approved("I", "01", "2026030201");
  n.F2 = date_mdy(3, 6, 2026);
  n.COD_ENF = "J06";
  put(n);
  EXPECT_EQ(generate(n), Outcome::Failed);
  auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), 1u);
  // What follows the bar is the driver's own message, so just the beginning is compared.
  EXPECT_EQ(asked[0].text.rfind("Error al grabar en INE - Revise|", 0), 0u) << asked[0].text;
  EXPECT_EQ(asked[0].icon, ui::Icon::Exclamation);
  expect_untouched(n, "duplicate sick leave");
  EXPECT_EQ(count_rows<data::INE>(), 1);
  expect_row(earlier, *stored("INELLAVE", earlier), "earlier period");
  EXPECT_EQ(consecutive("WOXA"), -1) << "the draw is undone with the rest";
  // Once the earlier period is gone the novelty generates, under the first number of its sequence.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM INE"));
  EXPECT_EQ(generate(n), Outcome::Generated);
  data::NAX key;
  key.NUMERO = n.NUMERO;
  // Consecutive 1 again: the failed attempt left no gap in the sequence.
  EXPECT_EQ(stored("NAXLLAVE0", key)->NROCTROL, "202600000001");
}

TEST_F(GenerationTest, AFailedWriteAfterTheStampTakesTheStampBack) {
  // A loan row already holds the number the draw will give.
  data::MSP taken;
  // Another employee's loan, so the control number alone is enough for the clash.
  taken.EMPLEADO = "1008";
  taken.NUMERO = "202600000001";
  put(taken);
  data::NAX n = approved("P", "LIB", "2026030102");
  // Needed to pass the MAM check; otherwise the novelty would be refused before the insert that is
  // meant to fail.
  n.TP_AMORTIZA = "FIJA";
  n.VALOR = 1000000;
  put(n);
  EXPECT_EQ(generate(n), Outcome::Failed);
  EXPECT_EQ(only_message().rfind("Error al grabar en MSP - Revise|", 0), 0u);
  expect_untouched(n, "duplicate loan number");
  EXPECT_EQ(count_rows<data::MSP>(), 1);
  // The consecutive row that the draw created goes back together with the stamp.
  EXPECT_EQ(consecutive("YEQ"), -1);
}

TEST_F(GenerationTest, AFailedDrawWritesAndStampsNothing) {
  // In the first case the draw succeeds, 99999999 becoming 100000000, and control_number() then
  // answers empty. The explanation is put in the error status before the rollback and must survive
  // it to appear after the bar. The second case drops the table for good, so it has to stay last.
  const struct {
    const char* what;
    std::function<void()> break_it;
    const char* message;
  } cases[] = {
      {"consecutive past eight digits",
       [&] { put(data::CNS{"KEFU", 99'999'999}); },
       "Error al asignar el Número de Control - Revise|el consecutivo 100000000 de KEFU pasa de ocho dígitos"},
      {"consecutives table missing",
       [&] { ASSERT_TRUE(tdb.session().exec("DROP TABLE CNS")) << tdb.session().error().file_error; },
       "Error al asignar el Número de Control - Revise|"},
  };
  int i = 0;
  for (const auto& c : cases) {
    c.break_it();
    data::NAX n = approved("A", "02", ("2026031200" + std::to_string(++i)).c_str());
    n.HORAS = 8;
    put(n);
    EXPECT_EQ(generate(n), Outcome::Failed) << c.what;
    const std::string text = only_message();
    EXPECT_EQ(text.rfind(c.message, 0), 0u) << c.what << ": " << text;
    expect_untouched(n, c.what);
    EXPECT_EQ(count_rows<data::APE>(), 0) << c.what;
  }
}

TEST_F(GenerationTest, AFailingSystemParametersReadShowsTheStopDialogAndGoesOn) {
  ASSERT_TRUE(tdb.session().exec("DROP TABLE VSY"));
  // Going on after a refused read leaves the buffer as it is. Without this reset it could still
  // hold handling C from SetUp, and the period would get 15 days instead of 0.
  db::buf<data::VSY>() = data::VSY{};
  data::NAX n = approved("V", "DISF", "2026040101");
  n.ANOVAC = 2026;
  n.CNS = 1;
  n.TIPO_VAC = "Dias";
  put(n);
  // The recorder answers the stop dialog by going on, or the outcome would be Failed.
  EXPECT_EQ(generate(n), Outcome::Generated);
  auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ui::DialogKind::Stop);
  EXPECT_EQ(asked[0].text.rfind("File System Error ", 0), 0u) << asked[0].text;
  data::VAC key;
  key.EMPLEADO = "1001";
  key.ANO = 2026;
  key.CNS = 1;
  EXPECT_EQ(stored("VACLLAVE", key)->DIAS_P, 0);  // no vacation handling known
}

// The generation itself asks the stop dialog's question through its request: going on generates
// without the system parameters, ending there writes nothing; nothing is shown either way.
TEST_F(GenerationTest, TheStopQuestionOfTheGenerationGoesToItsRequest) {
  ASSERT_TRUE(tdb.session().exec("DROP TABLE VSY"));
  const struct {
    const char* what;
    bool go_on;
    Outcome want;
  } cases[] = {{"going on", true, Outcome::Generated}, {"ending", false, Outcome::Failed}};
  int i = 0;
  for (const auto& c : cases) {
    // Emptied for each case, since a refused read does not touch what the buffer holds.
    db::buf<data::VSY>() = data::VSY{};
    data::NAX n = approved("A", "02", ("2026040200" + std::to_string(++i)).c_str());
    put(n);
    generation::hand_over(data::NAX{});
    generation::GenerationRequest r = generation::GenerationRequest::of(n, "01");
    std::vector<std::string> asked;
    // Takes the place of the dialog hooks that OGEN_NOV() would set, so the question ends up in
    // `asked` and the recorder stays empty.
    r.hooks.go_on = [&](const std::string& text) {
      asked.push_back(text);
      return c.go_on;
    };
    const generation::Generation g = generation::generate(r);
    EXPECT_EQ(g.outcome, c.want) << c.what;
    EXPECT_TRUE(g.notices.empty()) << c.what;
    ASSERT_EQ(asked.size(), 1u) << c.what;
    EXPECT_EQ(asked[0].rfind("File System Error ", 0), 0u) << asked[0];
    EXPECT_TRUE(dialogs.take().empty()) << c.what;
    // The parameters are read before the transaction begins, so ending there leaves nothing to
    // roll back.
    if (c.want == Outcome::Failed) expect_untouched(n, c.what);
  }
  EXPECT_EQ(count_rows<data::APE>(), 1);
}

TEST_F(GenerationTest, ARunReadsTheCatalogsOnce) {
  auto overtime = [](const char* number) {
    data::NAX n = approved("H", "HED", number);
    n.ANO = "2026";
    n.MES = "03";
    n.PERIODO = "01";
    put(n);
    return n;
  };
  {
    // From here to the closing brace this thread's catalog lookups are remembered by key value.
    // Novelties and employees are fetched directly each time, so the second novelty is found
    // although it was inserted later.
    generation::Batch run;
    EXPECT_EQ(generate(overtime("2026030601")), Outcome::Generated);
    ASSERT_TRUE(tdb.session().exec("DELETE FROM CPT"));
    EXPECT_EQ(generate(overtime("2026030602")), Outcome::Generated);  // the concept as the run read it
  }
  // The batch has ended and taken its memory with it, so CPT is read again and the deleted concept
  // is missed.
  EXPECT_EQ(generate(overtime("2026030603")), Outcome::Refused);
  EXPECT_EQ(only_message(), "Concepto No encontrado - Revise");
}

TEST_F(GenerationTest, TwoProcessesGeneratingTheSameNoveltiesGenerateEachOnce) {
  const int count = 20;
  // The connection text comes first and the novelty numbers after it, the same list for both
  // processes.
  QStringList args{QString::fromStdString(generation::testing::connection_text(tdb))};
  for (int i = 1; i <= count; ++i) {
    data::NAX n = approved("A", "02", ("20260313" + std::to_string(100 + i)).c_str());
    n.F1 = date_mdy(3, 2, 2026) + i;
    n.HORAS = 8;
    put(n);
    args << QString::fromStdString(n.NUMERO.str());
  }
  QProcess a, b;
  // Both are started before either is waited for, so that their runs can overlap on the same
  // novelties.
  a.start(KOVI_TEST_GENERATOR, args);
  b.start(KOVI_TEST_GENERATOR, args);
  ASSERT_TRUE(a.waitForFinished(60000));
  ASSERT_TRUE(b.waitForFinished(60000));
  ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
  int generated = 0, passed = 0;
  for (QProcess* p : {&a, &b})
    for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      // The program prints one outcome per line as its number. Of the forty lines, twenty must say
      // Generated and twenty PassedOver, whichever process came first to a novelty.
      if (line.toInt() == static_cast<int>(Outcome::Generated)) ++generated;
      if (line.toInt() == static_cast<int>(Outcome::PassedOver)) ++passed;
    }
  EXPECT_EQ(generated, count);
  EXPECT_EQ(passed, count);
  // One absence row per novelty, under the number its novelty carries; no number drawn in vain.
  EXPECT_EQ(count_rows<data::APE>(), count);
  // A process that loses the race after its draw rolls the draw back, so the sequence ends at
  // exactly 20.
  EXPECT_EQ(consecutive("KEFU"), count);
  std::set<std::string> numbers;
  for (int i = 1; i <= count; ++i) {
    data::NAX key;
    key.NUMERO = "20260313" + std::to_string(100 + i);
    const auto n = stored("NAXLLAVE0", key);
    ASSERT_TRUE(n);
    data::APE ape;
    // Goes from the stamp to the absence row, which proves that both carry the number of the same
    // draw.
    ape.N_AUSENCIA = n->NROCTROL;
    const auto row = stored("APELLAVE", ape);
    ASSERT_TRUE(row) << n->NROCTROL;
    EXPECT_EQ(row->F_INI, n->F1);
    numbers.insert(n->NROCTROL.str());
  }
  // A set drops repeats, so twenty entries mean that no two novelties share a number.
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(count));
}

}  // namespace
