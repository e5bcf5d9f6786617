// The status selector: the row tests in both forms, their SQL conditions (which must keep exactly
// the rows the row tests keep, on both back ends), the type condition and the 25 titles.
#include "queries/consultation/state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/globals.h"
#include "frame/schema.h"
#include "platform/db/testing.h"

namespace {

using queries::StateForm;

// Builds a row from the four fields that decide a state. Type and employee are fixed; a test that
// needs another type changes it afterwards.
data::NAX state_row(const char* numero, int f_ctrol, const char* nroctrol, int f_aprobacion, const char* estado) {
  data::NAX n;
  n.NUMERO = numero;
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.F_CTROL = f_ctrol;
  n.NROCTROL = nroctrol;
  n.F_APROBACION = f_aprobacion;
  n.ESTADO_APROB = estado;
  return n;
}

// Each row is put to all five states in both forms, and the states that keep it are gathered into
// a string such as "24". One comparison thus shows both a missing state and one too many.
TEST(StateSelector, RowTestsOfBothForms) {
  struct Case {
    const char* what;
    data::NAX row;
    const char* full;  // states "1" to "5" the full form keeps
    const char* text;  // and the text form
  };
  // The rows where the two strings differ are those whose date and text disagree. The number
  // without generation date fails "1" in the full form because F_CTROL is 0, and fails "2" in both
  // because the number is not blank, which leaves "3" against "13".
  const Case cases[] = {
      {"pending", state_row("p", 0, "", 0, ""), "24", "24"},
      {"approved", state_row("a", 0, "", 900, "1"), "23", "23"},
      {"denied", state_row("n", 0, "", 0, "2"), "25", "25"},
      {"generated", state_row("g", 950, "202600000001", 900, "1"), "13", "13"},
      {"number without generation date", state_row("x", 0, "202600000001", 900, "1"), "3", "13"},
      {"generation date without number", state_row("y", 950, "", 900, "1"), "3", "23"},
      {"approved without approval date", state_row("z", 0, "", 0, "1"), "2", "23"},
      {"undecided with an approval date", state_row("u", 0, "", 900, ""), "2", "24"},
      {"blank-only control number", state_row("b", 0, "   ", 0, ""), "24", "24"},
      {"negative dates count as none", state_row("m", -3, "", -1, ""), "24", "24"},
      {"unknown approval state", state_row("q", 0, "", 0, "9"), "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string full, text;
    for (const char* s : {"1", "2", "3", "4", "5"}) {
      if (queries::state_row_test(s, c.row, StateForm::Full)) full += s;
      if (queries::state_row_test(s, c.row, StateForm::Text)) text += s;
    }
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(text, c.text);
    // "12" is made of valid characters but is too long to be a state, so it must select every row
    // like the others.
    for (const char* other : {"", "0", "6", "T", "12"}) {
      EXPECT_TRUE(queries::state_row_test(other, c.row, StateForm::Full)) << "'" << other << "' selects every row";
      EXPECT_TRUE(queries::state_row_test(other, c.row, StateForm::Text));
    }
  }
}

TEST(StateSelector, ConditionsAreBlankForAnUnknownValueAndNameTheirColumns) {
  // The expected texts pin the exact SQL, including the quotes that FNSQLFMT puts around the zero
  // compared with a date column.
  EXPECT_EQ(queries::state_condition("1", StateForm::Full), "NAX.F_CTROL > '0' AND NAX.NROCTROL > ''");
  EXPECT_EQ(queries::state_condition("1", StateForm::Text), "NAX.NROCTROL > ''");
  EXPECT_EQ(queries::state_condition("4", StateForm::Full), "NAX.F_APROBACION <= '0' AND NAX.ESTADO_APROB = ''");
  EXPECT_EQ(queries::state_condition("5", StateForm::Text), "NAX.ESTADO_APROB = '2'");
  for (const char* other : {"", "0", "6", "X", "11"}) EXPECT_EQ(queries::state_condition(other, StateForm::Full), "");
  EXPECT_EQ(queries::state_condition("3 ", StateForm::Text), "NAX.ESTADO_APROB = '1'") << "clipped";
  EXPECT_EQ(queries::type_condition('h'), "NAX.TIPO IN ('H', 'h')");
  EXPECT_EQ(queries::type_condition('V'), "NAX.TIPO IN ('V', 'v')");
}

// Every state and form over rows of every combination of the four state fields: the statement
// with the condition returns the rows that the row test keeps, no more and no fewer.
TEST(StateSelector, TheConditionKeepsExactlyTheRowsOfTheRowTest) {
  // The same rows are judged twice, by the database and by state_row_test, and the two sets of
  // NUMERO must be equal. A change to only one side of the rule fails here.
  db::testing::TestDatabase tdb;
  ASSERT_TRUE(tdb.session().create_tables(frame::all_tables()));
  std::vector<data::NAX> rows;
  int k = 0;
  // 2 x 2 x 2 x 3 = 24 rows, N1 to N24, including combinations where a date and its text
  // contradict each other.
  for (int f_ctrol : {0, 950})
    for (const char* nroctrol : {"", "202600000001"})
      for (int f_aprob : {0, 900})
        for (const char* estado : {"", "1", "2"}) {
          const std::string numero = "N" + std::to_string(++k);
          rows.push_back(state_row(numero.c_str(), f_ctrol, nroctrol, f_aprob, estado));
          // Odd rows get the capital letter and even rows the small one, so the type condition has
          // to find both.
          rows.back().TIPO = k % 2 ? "A" : "a";
        }
  // A generated and approved row of another type. It satisfies states "1" and "3", so only the
  // type condition can keep it out of the results.
  rows.push_back(state_row("OTHER", 950, "202600000009", 900, "1"));
  rows.back().TIPO = "I";
  auto& nax = db::access<data::NAX>();
  for (const data::NAX& r : rows) {
    // The insert writes the table's shared buffer, so each row is copied there first.
    nax.buffer() = r;
    ASSERT_EQ(nax.insert(), 0) << db::last_error().file_error;
  }
  // "9" stands for an unknown value: no state condition is added, and all 24 rows of the type are
  // expected.
  for (StateForm form : {StateForm::Full, StateForm::Text})
    for (const char* s : {"1", "2", "3", "4", "5", "9"}) {
      SCOPED_TRACE(std::string(s) + (form == StateForm::Full ? " full" : " text"));
      std::set<std::string> expected, got;
      // The row test knows nothing of the type, so the type is compared here, in either letter
      // case as in the SQL.
      for (const data::NAX& r : rows)
        if (core::upper(r.TIPO.str()) == "A" && queries::state_row_test(s, r, form)) expected.insert(r.NUMERO.str());
      const std::string st = "SELECT * FROM NAX WHERE " + queries::query_condition('A', s, form);
      ASSERT_EQ(nax.sql(st), 0) << st << ": " << db::last_error().file_error;
      while (nax.next() == 0) got.insert(nax.buffer().NUMERO.str());
      EXPECT_EQ(got, expected);
      // Two empty sets would be equal and prove nothing. In the full form state "1" expects 6
      // rows, in the text form 12.
      EXPECT_FALSE(expected.empty());
    }
}

TEST(StateSelector, TheTwentyFiveTitles) {
  // The order of the types and of the states below gives the row and column of the expected table,
  // so the three have to be kept in step.
  const char* const types[] = {"A", "I", "V", "H", "P"};
  const char* const expected[5][5] = {
      {"Consulta de Ausencias Generadas", "Consulta de Ausencias no Generadas", "Consulta de Ausencias Autorizadas",
       "Consulta de Ausencias sin Autorizar", "Consulta de Ausencias Negadas"},
      {"Consulta de Incapacidades Generadas", "Consulta de Incapacidades no Generadas",
       "Consulta de Incapacidades Autorizadas", "Consulta de Incapacidades sin Autorizar",
       "Consulta de Incapacidades Negadas"},
      {"Consulta de Vacaciones Generadas", "Consulta de Vacaciones no Generadas", "Consulta de Vacaciones Autorizadas",
       "Consulta de Vacaciones sin Autorizar", "Consulta de Vacaciones Negadas"},
      {"Consulta de Horas Extras Generadas", "Consulta de Horas Extras no Generadas",
       "Consulta de Horas Extras Autorizadas", "Consulta de Horas Extras sin Autorizar",
       "Consulta de Horas Extras Negadas"},
      {"Consulta de Prestamos Generados", "Consulta de Prestamos no Generados", "Consulta de Prestamos Autorizados",
       "Consulta de Prestamos sin Autorizar", "Consulta de Prestamos Negados"}};
  const char* const states[] = {"1", "2", "3", "4", "5"};
  for (int t = 0; t < 5; ++t)
    for (int s = 0; s < 5; ++s) {
      EXPECT_EQ(queries::query_title(types[t], states[s]), expected[t][s]);
      // The title must fit the global it is meant for, so a longer wording fails here.
      EXPECT_LE(queries::query_title(types[t], states[s]).size(), glo.TITULO_NV.capacity) << "fits GLO:TITULO_NV";
    }
  EXPECT_EQ(queries::query_title("p", "5"), "Consulta de Prestamos Negados") << "the type in any letter case";
  // An unknown type with a valid state, then a valid type with an unknown state: either one alone
  // is enough to leave the title blank.
  EXPECT_EQ(queries::query_title("E", "1"), "");
  EXPECT_EQ(queries::query_title("A", "7"), "");
}

}  // namespace
