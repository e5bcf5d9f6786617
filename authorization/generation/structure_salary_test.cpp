// Generation of structure ("C") and salary ("S") changes through OGEN_NOV.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/nax.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_driver.h"

namespace {

using core::date_mdy;
using generation::Outcome;

using Dialogs = ui::testing::DialogRecorder;

// Every column of two rows, named when they differ.
template <class R>
void expect_row(const R& want, const R& got, const std::string& what) {
  // Both rows are flattened into name and text pairs by the same visit, so index i is the same
  // column on both sides. Values pass through db::to_db first, so the comparison is between what
  // the database would hold, not between the C++ field types.
  std::vector<std::pair<std::string, std::string>> w, g;
  want.visit([&](const char* name, const auto& f) { w.emplace_back(name, db::to_db(f).toString().toStdString()); });
  got.visit([&](const char* name, const auto& f) { g.emplace_back(name, db::to_db(f).toString().toStdString()); });
  // EXPECT rather than ASSERT, so a row with several wrong columns reports each of them in one
  // run.
  for (std::size_t i = 0; i < w.size(); ++i)
    EXPECT_EQ(w[i].second, g[i].second) << what << ": " << R::def().name << ":" << w[i].first;
}

// Inserts one row through the table's shared buffer, the same one the generation reads with
// db::buf, so whatever that buffer held is overwritten. The ASSERT leaves only this helper: after
// a failed insert the calling test goes on.
template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// Reads a row back by the named key. Only the key fields of key_values need filling; a successful
// fetch replaces the buffer, and the copy returned stays valid when later calls reuse it. A fetch
// that finds nothing gives nullopt.
template <class R>
std::optional<R> stored(std::string_view key, const R& key_values) {
  auto& f = db::access<R>();
  f.buffer() = key_values;
  if (f.fetch(key) != 0) return std::nullopt;
  return f.buffer();
}

// Every row of a table in the order of its first column.
template <class R>
std::vector<R> rows() {
  auto& f = db::access<R>();
  std::vector<R> out;
  // A refused statement gives the same empty vector as an empty table, which is why the failure
  // test does not compare a table that its case has dropped.
  if (f.sql("SELECT * FROM " + R::def().name + " ORDER BY 1") != 0) return out;
  while (f.next() == 0) out.push_back(f.buffer());
  return out;
}

// The day and time of the fixed clock. Tests expect this day as F_CTROL and both values inside
// CNSDTRV, so a change here moves the literal "20260320" and the year in the expected control
// numbers as well.
const std::int32_t kToday = date_mdy(3, 20, 2026);
const std::int32_t kClock = core::time_hms(9, 30, 0);
// Stands in F_ANTERIOR for the first change of a dimension, because the generation falls back to
// F_ANTIGUEDAD when DTRV has no earlier row. A first change must therefore be dated after it.
const std::int32_t kSeniority = date_mdy(2, 1, 2020);

// The codes here are the "from" codes of the structure cases: CONT for Depto, 1101 for Ccosto,
// INDF for ContratoTrabajo. REL_LABORAL matches the VSY row of SetUp, so VALOR_RELACION is carried
// into new salary rows, and CNSHSL 1 points at the salary row inserted there.
data::EMP employee(const char* code) {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = "RAMIREZ";
  e.NOMBRE = "JUAN";
  e.F_ANTIGUEDAD = kSeniority;
  e.AREA = "ADM";
  e.DPTO = "CONT";
  e.CCOSTO = "1101";
  e.TP_CONTR = "INDF";
  e.TIPO_NOM = "MEN";
  e.CLASE_NOM = "ADM";
  e.REL_LABORAL = "INDEF";
  e.VALOR_RELACION = 1.5;
  e.PRODUCTO = "P050";
  e.F_AUMENTO = date_mdy(1, 1, 2026);
  e.CNSHSL = 1;
  return e;
}

// A plain monthly row: HORAS_PARCIAL, VALOR_RELACION and DETALLE_SALARIO keep their defaults, and
// a test that expects or needs other values sets them on the result.
data::HSL salary_row(std::int32_t cns, const char* emp, std::int32_t date, double salary) {
  data::HSL h;
  h.CNSHSL = cns;
  h.EMPLEADO = emp;
  h.F_AUMENTO = date;
  h.SALARIO = salary;
  h.COD_MOTIVO = "01";
  h.TIPO_NOM = "MEN";
  h.TIPO_SALARIO = "N";
  return h;
}

// GoogleTest builds a new fixture for each test, so the database, the clock and the dialog
// recorder start afresh, while glo is global and has to be set and put back by hand. Expected
// identifiers, consecutives and row counts rely on that fresh start.
class StructureSalaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables come first because each put below inserts into one of them. A failure here ends
    // SetUp before any row is tried.
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    glo.MODULO = "KOVI";
    glo.CIAUSR = "CIA01";
    put(employee("1001"));
    // Consecutive 1 dated 1 January 2026 agrees with CNSHSL and F_AUMENTO of employee(). Being the
    // highest consecutive, it also makes 2 the number of the next new row.
    put(salary_row(1, "1001", date_mdy(1, 1, 2026), 3000000));
    put(data::CLX{"C", "CEST", "Cambio de estructura"});
    put(data::CLX{"S", "SAL", "Cambio de salario"});
    put(data::TMT{"01", "Ingreso"});
    put(data::TMT{"02", "Ascenso"});
    put(data::VSY{"1", "C", "INDEF", "Empresa"});
    // The second value decides where a new code is looked up: 0 sends Depto to DTS, while the 1 of
    // Ccosto sends it to DTX under glo.CIAUSR.
    put(data::DTR{"Depto", 0, "Departamento"});
    put(data::DTR{"Ccosto", 1, "Centro de costo"});  // codes per company
    for (const char* code : {"CONT", "VENT"}) put(data::DTS{"Depto", code, "Departamento"});
    put(data::DTS{"ContratoTrabajo", "FIJOTRM", "Término fijo"});  // no DTR row: a global dimension
    put(data::DTS{"Producto", "P100", "Producto"});
    put(data::DTS{"depto", "VENT", "Departamento"});  // a catalog that writes the name in small letters
    // Code 3301 is present twice, in DTS and in DTX for CIA02, yet must be refused for a user of
    // CIA01. It would be accepted if the lookup fell back to DTS or left out the company.
    put(data::DTS{"Ccosto", "3301", "Global, not per company"});
    put(data::DTX{"Ccosto", "2201", "CIA01", "Ventas"});
    put(data::DTX{"Ccosto", "3301", "CIA02", "Otra compañía"});
  }
  // glo outlives the fixture, and some tests set MODULO to NOMI; without this the value would leak
  // into whatever test runs next in the process.
  void TearDown() override {
    glo.MODULO = "KOVI";
    glo.CIAUSR.clear();
  }

  // The date stays the 2 March 2026 set by approved(), which is later than the seniority date and
  // so valid for a first change; cases about dates overwrite F1.
  static data::NAX structure_change(const char* number, const char* indice, const char* from, const char* to) {
    data::NAX n = approved("C", "CEST", number);
    n.INDICE = indice;
    n.CODIGO_D = from;
    n.CODIGO_H = to;
    return n;
  }
  static data::NAX salary_change(const char* number, std::int32_t date, double salary) {
    data::NAX n = approved("S", "SAL", number);
    n.F1 = date;
    n.SALARIO_A = 3000000;
    n.SALARIO_N = salary;
    return n;
  }
  // ESTADO_APROB, F_APROBACION and the NROCTROL left empty are the three conditions in the WHERE
  // of stamp(); without them the update would touch no row and the outcome would be PassedOver.
  // Reason 02 differs from the 01 of the starting salary row, so a rewritten row shows it.
  static data::NAX approved(const char* type, const char* cls, const char* number) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = type;
    n.CLASE = cls;
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    n.COD_MOTIVO = "02";
    n.ESTADO_APROB = "1";
    n.F_APROBACION = date_mdy(3, 15, 2026);
    return n;
  }
  // Hands the novelty's identifying values to OGEN_NOV through glo and reads the outcome
  // afterwards. The novelty must already be stored with put, since the stamp updates its NAX row
  // by NUMERO.
  Outcome generate(const data::NAX& n) {
    glo.E_D = n.EMPLEADO;
    glo.TIPONAX = n.TIPO;
    glo.CLASENAX = n.CLASE;
    glo.F1NAX = n.F1;
    glo.NUMERONAX = n.NUMERO;
    OGEN_NOV();
    return generation::last_outcome();
  }
  // A missing row is reported with EXPECT and answered with a blank record, because ASSERT cannot
  // be used in a function that returns a value. The comparison that follows then fails too,
  // instead of reading an empty optional.
  static data::NAX stored_novelty(const data::NAX& n) {
    data::NAX key;
    key.NUMERO = n.NUMERO;
    auto got = stored("NAXLLAVE0", key);
    EXPECT_TRUE(got);
    return got ? *got : data::NAX{};
  }
  static data::EMP stored_employee(const char* code) {
    data::EMP key;
    key.EMPLEADO = code;
    auto got = stored("EMPLLAVE", key);
    EXPECT_TRUE(got);
    return got ? *got : data::EMP{};
  }
  // Gives -1 when the module has no CNS row, which tells "nothing was ever drawn" apart from a row
  // that exists with some count.
  static std::int32_t consecutive(const char* code) {
    data::CNS key;
    key.MODULO = code;
    auto got = stored("CNSLLAVE", key);
    return got ? got->CONSECUTIVO : -1;
  }

  db::testing::TestDatabase tdb;
  // Time stands still during a test, so successive structure changes all start from the same clock
  // value and exercise the search for a free identifier in new_structure_change_id().
  core::FixedClock clock{kToday, kClock};
  Dialogs dialogs;
};

// ---- Structure changes ------------------------------------------------------------------------

TEST_F(StructureSalaryTest, AStructureChangeKeepsItsHistoryRowAndMovesTheEmployee) {
  // The cases run in order on one employee and build on each other. DPTO goes from CONT to VENT in
  // the first, back to CONT in the fifth and to VENT in the sixth, so moving or removing a case
  // breaks the "from" code or the previous date of a later one.
  struct Case {
    const char* what;
    const char* indice;
    const char* from;
    const char* to;
    std::int32_t date;
    std::int32_t previous;  // F_ANTERIOR
    std::function<void(data::EMP&)> moved;
  } cases[] = {
      {"department", "Depto", "CONT", "VENT", date_mdy(3, 2, 2026), kSeniority, [](data::EMP& e) { e.DPTO = "VENT"; }},
      {"cost centre kept per company", "Ccosto", "1101", "2201", date_mdy(3, 3, 2026), kSeniority,
       [](data::EMP& e) { e.CCOSTO = "2201"; }},
      {"contract type cut to its four characters", "ContratoTrabajo", "INDF", "FIJOTRM", date_mdy(3, 4, 2026),
       kSeniority, [](data::EMP& e) { e.TP_CONTR = "FIJO"; }},
      {"a dimension without an employee field", "Producto", "whatever", "P100", date_mdy(3, 5, 2026), kSeniority,
       [](data::EMP&) {}},
      {"second change of the department", "Depto", "VENT", "CONT", date_mdy(3, 9, 2026), date_mdy(3, 2, 2026),
       [](data::EMP& e) { e.DPTO = "CONT"; }},
      // The employee field is found in any letter case; the history and the catalog rows are those
      // of the name as written.
      {"department named in small letters with a trailing blank", "depto ", "CONT", "VENT", date_mdy(3, 10, 2026),
       kSeniority, [](data::EMP& e) { e.DPTO = "VENT"; }},
  };
  glo.MODULO = "NOMI";  // the module code in force when the generation runs
  // The expected employee is carried through the loop and never read again, so each comparison
  // also proves that earlier moves survived and that no other column changed.
  data::EMP want_emp = stored_employee("1001");
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    data::NAX n = structure_change(("202603020" + std::to_string(i)).c_str(), c.indice, c.from, c.to);
    n.F1 = c.date;
    put(n);
    EXPECT_EQ(generate(n), Outcome::Generated) << c.what;
    EXPECT_TRUE(dialogs.take().empty()) << c.what;
    EXPECT_EQ(glo.MODULO.str(), "NOMI") << c.what;
    data::NAX want = n;
    // Year and eight digits: the first case expects 202600000001 and the sixth 202600000006. The
    // literal prefix leaves room for one digit, so a tenth case would need other padding.
    want.NROCTROL = "20260000000" + std::to_string(i);
    want.F_CTROL = kToday;
    expect_row(want, stored_novelty(n), c.what);
    c.moved(want_emp);
    expect_row(want_emp, stored_employee("1001"), c.what);
  }
  // The six draws were counted under the module in force, and KOVI, set in SetUp, did not even get
  // a row.
  EXPECT_EQ(consecutive("NOMI"), 6);
  EXPECT_EQ(consecutive("KOVI"), -1);
  // One history row per change; changes generated within one hundredth of a second each keep
  // their own identifier.
  const auto history = rows<data::DTRV>();
  // ASSERT, because the loop below indexes the vector by case number.
  ASSERT_EQ(history.size(), 6u);
  i = 0;
  for (const Case& c : cases) {
    data::DTRV want;
    // With the clock fixed, the first change takes kClock itself; the second finds that identifier
    // used and takes kClock + 1, and so on up to kClock + 5. This also makes the order of the rows
    // that of the cases.
    want.CNSDTRV = "20260320" + std::to_string(kClock + i);
    want.ENTIDAD = "EMP";
    want.CODIGOENTIDAD = "1001";
    // The generation clips INDICE before storing it, so "depto " is expected as "depto".
    want.INDICE = core::clip(c.indice);
    want.CODIGO_ANT = c.from;
    want.F_ANTERIOR = c.previous;
    want.FCAMBIO = c.date;
    // The history keeps the whole code even where the employee's field is shorter: FIJOTRM here,
    // FIJO in TP_CONTR.
    want.CODIGO_NUEVO = c.to;
    want.COD_MOTIVO = "02";
    expect_row(want, history[static_cast<std::size_t>(i)], c.what);
    ++i;
  }
}

// The reason and code checks refuse before a transaction begins, while the three date cases are
// refused inside it and rolled back. Both kinds must leave the same picture: one message, no stop
// dialog, and nothing written or drawn.
TEST_F(StructureSalaryTest, ARefusedChangeWritesAndDrawsNothing) {
  // An earlier change of the department, on the day of the novelties below.
  data::DTRV earlier{"202602011", "EMP", "1001", "Depto", "ADM", kSeniority, date_mdy(3, 2, 2026), "CONT", "01"};
  // Makes 2 March 2026 the previous date of Depto. A novelty of that same day is refused because
  // F1 must be strictly later. Ccosto has no history, so its case is measured against the
  // seniority date instead.
  put(earlier);
  struct Case {
    const char* what;
    data::NAX novelty;
    const char* message;
    const char* caption;
  } cases[] = {
      {"unknown reason of a structure change",
       [] { auto n = structure_change("2026030301", "Depto", "CONT", "VENT"); n.COD_MOTIVO = "99"; return n; }(),
       "Tipo de Motivo No encontrada - Revise", ""},
      {"unknown reason of a salary change",
       [] { auto n = salary_change("2026030302", date_mdy(3, 2, 2026), 1); n.COD_MOTIVO = "99"; return n; }(),
       "Tipo de Motivo No encontrada - Revise", ""},
      {"current code no longer the employee's", structure_change("2026030303", "Depto", "VENT", "CONT"),
       "Estructura actual no pertenece al Empleado  - Revise", ""},
      {"new code not among the dimension's", structure_change("2026030304", "Depto", "CONT", "XYZ"),
       "Estructura nueva no Encontrada  - Revise", ""},
      {"new code only of another company", structure_change("2026030305", "Ccosto", "1101", "3301"),
       "Estructura nueva no Encontrada  - Revise", ""},
      {"dated on the day of the previous change", structure_change("2026030306", "Depto", "CONT", "VENT"),
       "Fecha Invalida  - Menor Que Vigencia Anterior ", "Revise"},
      {"dated before the previous change",
       [] { auto n = structure_change("2026030307", "Depto", "CONT", "VENT"); n.F1 = date_mdy(2, 27, 2026); return n; }(),
       "Fecha Invalida  - Menor Que Vigencia Anterior ", "Revise"},
      {"first change dated on the seniority date",
       [] { auto n = structure_change("2026030308", "Ccosto", "1101", "2201"); n.F1 = kSeniority; return n; }(),
       "Fecha Invalida  - Menor Que Vigencia Anterior ", "Revise"},
  };
  // Read once, since no case may change the employee; a write by one case would show in that case
  // and in those after it.
  const data::EMP before = stored_employee("1001");
  for (const Case& c : cases) {
    put(c.novelty);
    EXPECT_EQ(generate(c.novelty), Outcome::Refused) << c.what;
    const auto asked = dialogs.take();
    // The size is asserted before asked[0] is read, and it also proves that no second dialog
    // followed the refusal.
    ASSERT_EQ(asked.size(), 1u) << c.what;
    EXPECT_EQ(asked[0].kind, ui::DialogKind::Message);
    EXPECT_EQ(asked[0].text, c.message) << c.what;
    EXPECT_EQ(asked[0].caption, c.caption) << c.what;
    EXPECT_EQ(asked[0].icon, ui::Icon::Information) << c.what;
    expect_row(c.novelty, stored_novelty(c.novelty), c.what);
    expect_row(before, stored_employee("1001"), c.what);
  }
  // The one DTRV row is the earlier change inserted above, and the one HSL row is that of SetUp.
  EXPECT_EQ(rows<data::DTRV>().size(), 1u);
  EXPECT_EQ(rows<data::HSL>().size(), 1u);
  EXPECT_TRUE(rows<data::CNS>().empty()) << "no number drawn";
}

// ---- Salary changes ---------------------------------------------------------------------------

TEST_F(StructureSalaryTest, ASalaryChangeWritesTheRowOfItsDateAndPointsTheEmployeeAtIt) {
  // Order matters here as well. The first case adds row 2, the second finds its date and rewrites
  // row 2, the third rewrites row 1 from SetUp, and the fourth adds MAX(CNSHSL) + 1 = 3.
  struct Case {
    const char* what;
    std::int32_t date;
    double salary;
    std::int32_t row;  // the history row that holds the change
    std::size_t rows;  // history rows afterwards
  } cases[] = {
      {"a new date adds a row", date_mdy(3, 1, 2026), 3500000.5, 2, 2},
      {"the same date again rewrites that row", date_mdy(3, 1, 2026), 3600000, 2, 2},
      {"the date of an older row rewrites it", date_mdy(1, 1, 2026), 3100000, 1, 2},
      {"a later date adds another row", date_mdy(4, 1, 2026), 3700000, 3, 3},
  };
  glo.MODULO = "NOMI";
  data::EMP want_emp = stored_employee("1001");
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    data::NAX n = salary_change(("202603100" + std::to_string(i)).c_str(), c.date, c.salary);
    put(n);
    EXPECT_EQ(generate(n), Outcome::Generated) << c.what;
    EXPECT_TRUE(dialogs.take().empty()) << c.what;
    EXPECT_EQ(glo.MODULO.str(), "NOMI") << c.what;
    data::NAX want = n;
    want.NROCTROL = "20260000000" + std::to_string(i);
    want.F_CTROL = kToday;
    expect_row(want, stored_novelty(n), c.what);
    // The employee follows the change generated last, not the latest date: the third case takes
    // F_AUMENTO back from 1 March to 1 January and CNSHSL from 2 to 1.
    want_emp.F_AUMENTO = c.date;
    want_emp.CNSHSL = c.row;
    expect_row(want_emp, stored_employee("1001"), c.what);
    data::HSL row = salary_row(c.row, "1001", c.date, c.salary);
    row.COD_MOTIVO = "02";
    row.VALOR_RELACION = 1.5;  // the employee's labour relation is the system parameters'
    data::HSL key;
    key.CNSHSL = c.row;
    auto got = stored("HSLLLAVE", key);
    ASSERT_TRUE(got) << c.what;
    expect_row(row, *got, c.what);
    EXPECT_EQ(rows<data::HSL>().size(), c.rows) << c.what;
  }
  // Rewriting a history row draws a number just as adding one does, so four changes use four
  // numbers although only two rows were added.
  EXPECT_EQ(consecutive("NOMI"), 4);
}

TEST_F(StructureSalaryTest, TheNewSalaryRowKeepsAnHourlySalaryAndPartTimeHours) {
  // Type H keeps its detail, while any other type becomes N with an empty detail. APREN is not the
  // relation in VSY, so its value stays 0 instead of 2.5.
  struct Case {
    const char* what;
    const char* current_type;  // of the employee's current salary row; nullptr = no row
    const char* part_time;
    const char* relation;
    const char* type;
    const char* detail;
    double hours;
    double relation_value;
  } cases[] = {
      {"hourly salary of a part-time employee", "H", "P", "APREN", "H", "HORA-CAT-A", 96, 0},
      {"other salary type", "X", "", "INDEF", "N", "", 0, 2.5},
      {"no current salary row", nullptr, "", "INDEF", "N", "", 0, 2.5},
  };
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    const std::string code = "200" + std::to_string(i);
    data::EMP e = employee(code.c_str());
    e.IND_PARCIAL = c.part_time;
    // Set in each case, though only IND_PARCIAL "P" lets it into the new row; the others expect 0
    // hours.
    e.HORAS_PARCIAL = 96;
    e.REL_LABORAL = c.relation;
    e.VALOR_RELACION = 2.5;
    // Multiples of 100 stay clear of row 1 and of the rows generated in between: the first case
    // has 100 and its change becomes 101, the second has 200 and gets 201. The 0 of the third
    // finds no current row.
    e.CNSHSL = c.current_type ? 100 * i : 0;
    put(e);
    if (c.current_type) {
      data::HSL h = salary_row(100 * i, code.c_str(), date_mdy(1, 1, 2026), 2000000);
      h.TIPO_SALARIO = c.current_type;
      h.DETALLE_SALARIO = "HORA-CAT-A";
      // Differs from the employee's 96 on purpose: the expected 96 shows that the hours come from
      // EMP, not from the previous salary row.
      h.HORAS_PARCIAL = 80;
      put(h);
    }
    data::NAX n = salary_change(("202603200" + std::to_string(i)).c_str(), date_mdy(3, 1, 2026), 2200000);
    n.EMPLEADO = code;
    put(n);
    EXPECT_EQ(generate(n), Outcome::Generated) << c.what;
    const data::EMP after = stored_employee(code.c_str());
    data::HSL key;
    // The new row is reached through the employee's own CNSHSL, so the date check below fails if
    // the pointer still names the old row.
    key.CNSHSL = after.CNSHSL;
    auto got = stored("HSLLLAVE", key);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->F_AUMENTO, date_mdy(3, 1, 2026)) << c.what;
    EXPECT_EQ(got->TIPO_SALARIO.str(), c.type) << c.what;
    EXPECT_EQ(got->DETALLE_SALARIO.str(), c.detail) << c.what;
    EXPECT_EQ(got->HORAS_PARCIAL, c.hours) << c.what;
    EXPECT_EQ(got->VALOR_RELACION, c.relation_value) << c.what;
  }
}

// ---- Failures: all or nothing -----------------------------------------------------------------

// Makes the database refuse one kind of write to a table.
void refuse(db::testing::TestDatabase& tdb, const std::string& table, const std::string& op) {
  ASSERT_TRUE(db::testing::refuse(tdb.session(), table, op)) << tdb.session().error().file_error;
}

// Another generation, on another connection, writes the employee's row of the same date after this
// one read the history and before it writes its own row.
void written_meanwhile(db::testing::TestDatabase& tdb) {
  // Copies employee and date from the row being inserted but uses consecutive 777, not the 2 the
  // generation takes, so the clash is over employee and date. The test on 777 in both triggers
  // keeps the trigger's own insert from firing it again.
  const std::string row =
      "INSERT INTO HSL (CNSHSL, EMPLEADO, F_AUMENTO, SALARIO, COD_MOTIVO, TIPO_NOM, HORAS_PARCIAL, VALOR_RELACION, "
      "TIPO_SALARIO, DETALLE_SALARIO) VALUES (777, NEW.EMPLEADO, NEW.F_AUMENTO, 1, '01', 'MEN', 0, 0, 'N', '')";
  // PostgreSQL needs a trigger function created before the trigger that calls it; the other
  // dialect holds the condition and the insert in the trigger body. Either way the extra row
  // belongs to the generation's transaction and goes with its rollback.
  if (tdb.postgres()) {
    ASSERT_TRUE(tdb.session().exec("CREATE FUNCTION meanwhile_hsl() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.CNSHSL <> 777 THEN " + row + "; END IF; RETURN NEW; END $$"))
        << tdb.session().error().file_error;
    ASSERT_TRUE(tdb.session().exec("CREATE TRIGGER meanwhile_hsl BEFORE INSERT ON HSL FOR EACH ROW EXECUTE FUNCTION "
                                   "meanwhile_hsl()"))
        << tdb.session().error().file_error;
  } else {
    ASSERT_TRUE(tdb.session().exec("CREATE TRIGGER meanwhile_hsl BEFORE INSERT ON HSL WHEN NEW.CNSHSL <> 777 BEGIN " +
                                   row + "; END"))
        << tdb.session().error().file_error;
  }
}

// One way to break the generation and what the user then sees. A structure history failure shows
// only the stop dialog, a salary history failure shows the stop dialog and then a message without
// icon, and a failed employee write, draw or stamp shows only an exclamation message.
struct FailureCase {
  const char* what;
  char type;
  std::int32_t date;  // of a salary change: 1 January has a history row, 1 March has none
  std::function<void(db::testing::TestDatabase&)> break_it;
  const char* stop;     // start of the stop dialog's text; nullptr = no stop dialog
  const char* message;  // start of the message box's text; nullptr = no message box
  ui::Icon icon;
  std::int32_t kovi = -1;  // the consecutive of KOVI afterwards (-1 = none drawn)
  std::string dropped = {};  // the table the case removes
};

class StructureSalaryFailureTest : public StructureSalaryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StructureSalaryFailureTest, LeavesEmployeeNoveltyAndHistoryAsTheyWere) {
  const FailureCase& c = GetParam();
  // A change of another dimension gives DTRV a row to compare afterwards. The search for the
  // previous date filters by INDICE, so it has no effect on the Depto change.
  put(data::DTRV{"202602011", "EMP", "1001", "Area", "", kSeniority, date_mdy(2, 1, 2026), "ADM", "01"});
  const data::NAX n = c.type == 'C' ? structure_change("2026031101", "Depto", "CONT", "VENT")
                                    : salary_change("2026031101", c.date, 3900000);
  put(n);
  const data::EMP emp = stored_employee("1001");
  const auto dtrv = rows<data::DTRV>();
  const auto hsl = rows<data::HSL>();
  // Broken only after the novelty is stored and the copies are taken, since the refusals would
  // otherwise hit the preparation. A dropped table goes before the generation's transaction
  // begins, so the rollback does not bring it back.
  c.break_it(tdb);
  EXPECT_EQ(generate(n), Outcome::Failed);
  std::vector<ui::DialogRequest> want;
  auto expect_dialog = [&](ui::DialogKind kind, const char* text, ui::Icon icon) {
    ui::DialogRequest r;
    r.kind = kind;
    r.text = text;
    r.icon = icon;
    want.push_back(r);
  };
  // Stop before message, the order in which generate_structure_or_salary shows them once the
  // transaction is undone.
  if (c.stop) expect_dialog(ui::DialogKind::Stop, c.stop, ui::Icon::None);
  if (c.message) expect_dialog(ui::DialogKind::Message, c.message, c.icon);
  const auto asked = dialogs.take();
  ASSERT_EQ(asked.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(asked[k].kind, want[k].kind) << asked[k].text;
    // rfind from position 0 equals 0 only when the text starts with the expected part; what
    // follows is the database's own error text, which is not fixed here.
    EXPECT_EQ(asked[k].text.rfind(want[k].text, 0), 0u) << asked[k].text;
    EXPECT_EQ(asked[k].icon, want[k].icon) << asked[k].text;
  }
  expect_row(n, stored_novelty(n), c.what);
  expect_row(emp, stored_employee("1001"), c.what);
  if (c.dropped != "DTRV") {
    const auto dtrv_after = rows<data::DTRV>();
    ASSERT_EQ(dtrv_after.size(), dtrv.size());
    for (std::size_t j = 0; j < dtrv.size(); ++j) expect_row(dtrv[j], dtrv_after[j], c.what);
  }
  if (c.dropped != "HSL") {
    const auto hsl_after = rows<data::HSL>();
    ASSERT_EQ(hsl_after.size(), hsl.size());
    for (std::size_t j = 0; j < hsl.size(); ++j) expect_row(hsl[j], hsl_after[j], c.what);
  }
  // In the stamp cases a number was drawn before the failure, so -1 proves that the new CNS row
  // was rolled back. In the draw cases the row put there by the case must still read 99'999'999.
  EXPECT_EQ(consecutive("KOVI"), c.kovi) << "the draw is undone with the rest";
}

using DB = db::testing::TestDatabase;
// The date selects the branch of write_salary_change: 1 March has no row and leads to an insert, 1
// January matches the row of SetUp and leads to an update.
const std::int32_t kNewDate = date_mdy(3, 1, 2026), kOldDate = date_mdy(1, 1, 2026);

// The cases follow the order of the writes for each type: history read, history write, employee,
// draw, stamp. A new step in the transaction needs a case here for its rollback to be covered.
// Instances are named by index because the descriptions contain blanks, which GoogleTest does not
// accept in names.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, StructureSalaryFailureTest,
    ::testing::Values(
        FailureCase{"structure history read refused", 'C', 0,
                    [](DB& t) { ASSERT_TRUE(t.session().exec("DROP TABLE DTRV")); }, "File System Error DTRV ",
                    nullptr, ui::Icon::None, -1, "DTRV"},
        FailureCase{"structure history insert refused", 'C', 0, [](DB& t) { refuse(t, "DTRV", "INSERT"); },
                    "File System Error ADD DTRV ", nullptr, ui::Icon::None},
        FailureCase{"employee write refused after the structure row", 'C', 0,
                    [](DB& t) { refuse(t, "EMP", "UPDATE"); }, nullptr, "Error al grabar en EMP - Revise|",
                    ui::Icon::Exclamation},
        FailureCase{"draw failed after the structure row", 'C', 0, [](DB&) { put(data::CNS{"KOVI", 99'999'999}); },
                    nullptr, "Error al asignar el Número de Control - Revise|", ui::Icon::Exclamation, 99'999'999},
        FailureCase{"stamp refused after the structure row", 'C', 0, [](DB& t) { refuse(t, "NAX", "UPDATE"); },
                    nullptr, "Error al grabar en NAX - Revise|", ui::Icon::Exclamation},
        FailureCase{"salary history read refused", 'S', kNewDate,
                    [](DB& t) { ASSERT_TRUE(t.session().exec("DROP TABLE HSL")); }, "90 HSL ",
                    "ERROR CREANDO EL HSL DEL EMPLEADO 1001", ui::Icon::None, -1, "HSL"},
        FailureCase{"salary history insert refused", 'S', kNewDate, [](DB& t) { refuse(t, "HSL", "INSERT"); },
                    "ERROR CREANDO EL HSL File System Error 90", "ERROR CREANDO EL HSL DEL EMPLEADO 1001",
                    ui::Icon::None},
        FailureCase{"salary history update refused", 'S', kOldDate, [](DB& t) { refuse(t, "HSL", "UPDATE"); },
                    "ERROR MODIFICANDO EL HSL File System Error 90", "ERROR CREANDO EL HSL DEL EMPLEADO 1001",
                    ui::Icon::None},
        FailureCase{"employee write refused after the salary row", 'S', kNewDate,
                    [](DB& t) { refuse(t, "EMP", "UPDATE"); }, nullptr, "Error al grabar en EMP - Revise|",
                    ui::Icon::Exclamation},
        FailureCase{"draw failed after the salary row", 'S', kOldDate, [](DB&) { put(data::CNS{"KOVI", 99'999'999}); },
                    nullptr, "Error al asignar el Número de Control - Revise|", ui::Icon::Exclamation, 99'999'999},
        FailureCase{"stamp refused after the salary row", 'S', kNewDate, [](DB& t) { refuse(t, "NAX", "UPDATE"); },
                    nullptr, "Error al grabar en NAX - Revise|", ui::Icon::Exclamation},
        FailureCase{"salary row of the same date written meanwhile on another connection", 'S', kNewDate,
                    written_meanwhile, "ERROR CREANDO EL HSL Creates Duplicate Key",
                    "ERROR CREANDO EL HSL DEL EMPLEADO 1001", ui::Icon::None}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
