/*
 * Checks the NAX record, the reading of its type letter, and the functions that number, trim and
 * fill a novelty. Most tests work on records in memory; the numbering test uses the database of
 * NaxDbTest, because next_novelty_number also looks at the numbers stored in NAX, and it fixes the
 * clock so that the expected numbers can be worked out. The trimming test starts from
 * full_novelty, which fills fields of several types at once, so that a field wrongly kept shows
 * up.
 */
#include "data/nax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/novelty_type.h"
#include "data/tables.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"

namespace {

using data::NAX;

// A field added, removed or moved in NAX_FIELDS shows up here. DIA_GENERA at index 64 marks the
// end of the 65 interchange fields, so a new field placed before it fails this check unless
// kNaxInterchangeFields follows.
TEST(NaxRecord, DeclaresItsFieldsInRecordOrder) {
  const auto& d = NAX::def();
  ASSERT_EQ(d.fields.size(), 96u);
  EXPECT_EQ(d.fields[0].name, "EMPLEADO");
  EXPECT_EQ(d.fields[data::kNaxInterchangeFields - 1].name, "DIA_GENERA");
  EXPECT_EQ(d.fields.back().name, "NROCONTRATO");
  EXPECT_EQ(d.fields[d.field_index("OBSERVACION_SO")].capacity, 1200);
  ASSERT_NE(d.key("NAXLLAVE"), nullptr);
  EXPECT_EQ(d.key("NAXLLAVE")->fields.front(), "EMPLEADO");
  EXPECT_EQ(d.key("NAXLLAVE1")->fields.front(), "TIPO");
  EXPECT_EQ(d.primary()->name, "NAXLLAVE0");
}

// type_of takes a letter in any case; type_as_typed only in upper case (the entries that refuse a
// lower-case letter). Both drop trailing blanks; the value of a type is its letter.
TEST(NoveltyTypeOfALetter, AnyLetterCaseOrUpperCaseOnly) {
  using T = data::NoveltyType;
  // Each row gives the result of both readers. A leading blank is not dropped: " V" is still two
  // characters after clipping and so is Other, just as "VV" is.
  const struct {
    const char* letter;
    T any_case, as_typed;
  } cases[] = {
      {"V", T::Vacation, T::Vacation},      {"v", T::Vacation, T::Other},   {"V ", T::Vacation, T::Vacation},
      {"i", T::SickLeave, T::Other},        {"H", T::Overtime, T::Overtime}, {"n", T::SeveranceAdvance, T::Other},
      {" V", T::Other, T::Other},           {"T", T::Other, T::Other},      {"VV", T::Other, T::Other},
      {"", T::None, T::None},               {" ", T::None, T::None},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("\"") + k.letter + "\"");
    EXPECT_EQ(data::type_of(k.letter), k.any_case);
    EXPECT_EQ(data::type_as_typed(k.letter), k.as_typed);
  }
  NAX n;
  n.TIPO = "e";
  EXPECT_EQ(data::type_of(n), T::Garnishment);
  EXPECT_EQ(static_cast<char>(data::type_of(n)), 'E');
}

// For 12:30:15.42 the time part is 4500000 + 1500 + 42 + 1 = 4501543. It has one to seven digits,
// which after the eight of the date gives the 9 to 15 characters.
TEST(NoveltyNumber, DateFollowedByTheTimeWithoutLeadingZeros) {
  const std::int32_t day = core::date_mdy(6, 1, 2006);
  const struct {
    std::int32_t time;
    const char* number;
  } cases[] = {
      {core::time_hms(0, 0, 0, 0), "200606011"},                // midnight: time part 1, 9 characters
      {core::time_hms(23, 59, 59, 99), "200606018640000"},      // last hundredth: 15 characters
      {core::time_hms(12, 30, 15, 42), "200606014501543"},      // mid-day
      {core::time_hms(0, 0, 1, 0), "20060601101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(data::novelty_number(day, c.time), c.number);
  }
  EXPECT_EQ(data::novelty_number(day, 1).size(), 9u);
  EXPECT_EQ(data::novelty_number(day, 8640000).size(), 15u);
}

// googletest builds a new fixture for each test, and a failed ASSERT in SetUp keeps the test body
// from running without its tables.
class NaxDbTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.session().create_tables(data::all_tables())); }
  db::testing::TestDatabase tdb;
};

TEST_F(NaxDbTest, NumbersTakenInTheSameHundredthMoveToTheNextFreeOne) {
  const std::int32_t day = core::date_mdy(3, 5, 2024);
  // The clock stands still at time value 3600001, so the calls in the loop below all start from
  // the same hundredth.
  core::FixedClock clock(day, core::time_hms(10, 0, 0, 0));
  // A novelty already stored under the number of this very hundredth.
  auto& nax = db::access<NAX>();
  nax.clear();
  nax.buffer().NUMERO = data::novelty_number(day, core::time_hms(10, 0, 0, 0));
  nax.buffer().EMPLEADO = "1001";
  ASSERT_EQ(nax.insert(), 0);

  std::set<std::string> numbers;
  // These numbers are not stored between calls, so they differ only because next_novelty_number
  // remembers what it handed out. The set would drop a repeat and end up smaller than five.
  for (int i = 0; i < 5; ++i) numbers.insert(data::next_novelty_number());
  EXPECT_EQ(numbers.size(), 5u);
  EXPECT_EQ(numbers.count(nax.buffer().NUMERO.str()), 0u);
  // The stored row holds 3600001, so the first number handed out ends in 3600002. The set sorts as
  // text, which agrees with numeric order because these numbers have equal length.
  EXPECT_EQ(*numbers.begin(), data::novelty_number(day, core::time_hms(10, 0, 0, 0) + 1));
  // Past the last hundredth of the day the next number is the first of the next day.
  clock.set(day, 8640000);
  const std::string a = data::next_novelty_number();
  const std::string b = data::next_novelty_number();
  EXPECT_EQ(a, data::novelty_number(day, 8640000));
  EXPECT_EQ(b, data::novelty_number(day + 1, 1));
}

// The values need not make sense together. A field that kept_fields has to clear must be filled
// here, or the check that it comes out blank would prove nothing.
NAX full_novelty(const char* type) {
  NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = type;
  n.CLASE = "01";
  n.NUMERO = "2024030536000001";
  n.F1 = 75030;
  n.F2 = 75040;
  n.F3 = 75050;
  n.F4 = 75060;
  n.VALOR = 1500000;
  n.HORAS = 5.5;
  n.PLAZO = 12;
  n.TP_AMORTIZA = "MENSUAL";
  n.CUOTA = 125000;
  n.ESTADO_APROB = "1";
  n.F_APROBACION = 75031;
  n.NROCTROL = "202400000007";
  n.F_CTROL = 75032;
  n.AREA = "ADM";
  n.DPTO = "CONT";
  n.TIPO_NOM = "MEN";
  n.GRUPO = "G1";
  n.COD_ENF = "A09";
  n.ANOVAC = 2024;
  n.ANO = "2024";
  n.F_GENERA = 75000;
  n.ANO_GENERA = "2006";
  n.MES_GENERA = "05";
  n.DIA_GENERA = "02";
  n.CONVENIO = "CONV1";
  n.INCAPC = "EG";
  return n;
}

TEST(KeptFields, EachTypeKeepsItsOwnFieldsOnly) {
  // Loan: amount, term, amortization type and instalment stay.
  NAX p = data::kept_fields(full_novelty("P"));
  EXPECT_DOUBLE_EQ(p.VALOR, 1500000);
  EXPECT_EQ(p.PLAZO, 12);
  EXPECT_EQ(p.TP_AMORTIZA, "MENSUAL");
  EXPECT_DOUBLE_EQ(p.CUOTA, 125000);
  EXPECT_DOUBLE_EQ(p.HORAS, 0);
  // Absence: VALOR is cleared even though it held a value; area and department stay.
  NAX a = data::kept_fields(full_novelty("a"));
  EXPECT_DOUBLE_EQ(a.VALOR, 0);
  EXPECT_DOUBLE_EQ(a.HORAS, 5.5);
  EXPECT_EQ(a.AREA, "ADM");
  EXPECT_EQ(a.DPTO, "CONT");
  // Every type: the common and creation fields stay; state, snapshot and unused fields are cleared.
  for (const char* t : {"A", "I", "V", "H", "P", "E", "U", "C", "S", "N"}) {
    SCOPED_TRACE(t);
    NAX k = data::kept_fields(full_novelty(t));
    EXPECT_EQ(k.EMPLEADO, "1001");
    EXPECT_EQ(k.NUMERO, "2024030536000001");
    EXPECT_EQ(k.F1, 75030);
    EXPECT_EQ(k.F_GENERA, 75000);
    EXPECT_EQ(k.ANO_GENERA, "2006");
    EXPECT_EQ(k.DIA_GENERA, "02");
    EXPECT_TRUE(k.ESTADO_APROB.blank());
    EXPECT_EQ(k.F_APROBACION, 0);
    EXPECT_EQ(k.F_CTROL, 0);
    EXPECT_TRUE(k.TIPO_NOM.blank());
    EXPECT_TRUE(k.GRUPO.blank());
    EXPECT_TRUE(k.CONVENIO.blank());
    EXPECT_TRUE(k.INCAPC.blank());
    // The allowance keeps its document number in NROCTROL; every other type clears it.
    EXPECT_EQ(k.NROCTROL.blank(), std::string(t) != "U");
    // Only the absence keeps AREA, although full_novelty fills it for every type.
    EXPECT_EQ(k.AREA.blank(), std::string(t) != "A");
  }
  EXPECT_EQ(data::kept_fields(full_novelty("I")).COD_ENF, "A09");
  EXPECT_EQ(data::kept_fields(full_novelty("V")).ANOVAC, 2024);
  EXPECT_EQ(data::kept_fields(full_novelty("H")).ANO, "2024");
  // F3 and F4 are both filled beforehand, so the kept F4 of a vacation and the cleared F3 of an
  // absence come from the choice by type.
  EXPECT_EQ(data::kept_fields(full_novelty("V")).F4, 75060);
  EXPECT_EQ(data::kept_fields(full_novelty("A")).F3, 0);
}

// Month and day are padded to two digits: March 5 gives "03" and "05".
TEST(CreationFields, YearMonthAndDayTexts) {
  NAX n;
  data::stamp_creation(n, core::date_mdy(3, 5, 2024));
  EXPECT_EQ(n.F_GENERA, core::date_mdy(3, 5, 2024));
  EXPECT_EQ(n.ANO_GENERA, "2024");
  EXPECT_EQ(n.MES_GENERA, "03");
  EXPECT_EQ(n.DIA_GENERA, "05");
}

// The employee's CDG_CCF lands in two fields: CDGCIA has room for all seven characters, while the
// novelty's own CDG_CCF keeps the first four.
TEST(EmployeeSnapshot, CopiesClippedAndCutToEachField) {
  data::EMP e;
  e.CDG_CCF = "ABCDEFG";
  e.TIPO_NOM = "MEN";
  e.AREA = "ADM";
  e.PRODUCTO = "PRD-9";
  e.SUBDIVISION = "SUR";
  NAX n;
  data::copy_employee_structure(n, e);
  EXPECT_EQ(n.CDGCIA, "ABCDEFG");
  EXPECT_EQ(n.CDG_CCF, "ABCD");
  EXPECT_EQ(n.TIPO_NOM, "MEN");
  EXPECT_EQ(n.AREA, "ADM");
  EXPECT_EQ(n.PRODUCTO, "PRD-9");
  EXPECT_EQ(n.SUBDIVISION, "SUR");
}

}  // namespace
