/*
 * Checks the dimension names, the moving of values between employee and novelty, the lookup of
 * codes and the display name. Names and values need only records in memory. The code lookup opens
 * a test database and fills DTR, DTX and DTS itself, with rows chosen so that a search in the
 * wrong table gives a different result.
 */
#include "data/structure.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "platform/db/testing.h"

namespace {

using data::EMP;
using data::NAX;

TEST(StructureFields, TwentyNamesInOrder) {
  std::size_t n = 0;
  const data::StructureField* f = data::structure_fields(n);
  ASSERT_EQ(n, 20u);
  EXPECT_STREQ(f[0].name, "Tercero");
  EXPECT_STREQ(f[19].name, "Subdivision");
}

TEST(StructureFields, NameMatching) {
  const struct {
    const char* name;
    const char* matches;  // nullptr = no entry
  } cases[] = {
      {"Depto", "Depto"},      {"depto ", "Depto"},           {"DEPTO", "Depto"},
      {" Depto", nullptr},     {"Producto", nullptr},         {"", nullptr},
      {"contratotrabajo", "ContratoTrabajo"}, {"Sucursal", "Sucursal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const data::StructureField* f = data::find_structure_field(c.name);
    if (!c.matches) {
      EXPECT_EQ(f, nullptr);
    } else {
      // ASSERT ends the test on a null entry, before the next line would read its name.
      ASSERT_NE(f, nullptr);
      EXPECT_STREQ(f->name, c.matches);
    }
  }
}

TEST(StructureValues, FetchCheckAndApply) {
  EMP e;
  e.DPTO = "CONT";
  e.TP_CONTR = "INDF";
  e.PRODUCTO = "P1";
  NAX n;
  n.INDICE = "depto ";
  n.CODIGO_D = "viejo";
  // The name is given in lower case with a trailing blank and still finds DPTO, whose value
  // replaces "viejo".
  data::FetchCurrentStructureValue(n, e);
  EXPECT_EQ(n.CODIGO_D, "CONT");
  EXPECT_TRUE(data::CheckCurrentStructureValue(n, e));
  n.CODIGO_H = "RRHH";
  data::ApplyStructureValue(n, e);
  EXPECT_EQ(e.DPTO, "RRHH");
  EXPECT_FALSE(data::CheckCurrentStructureValue(n, e));  // current value no longer CONT

  // A 4-character dimension takes the first four characters of the new value.
  n.INDICE = "ContratoTrabajo";
  n.CODIGO_H = "TEMPORA";
  data::ApplyStructureValue(n, e);
  EXPECT_EQ(e.TP_CONTR, "TEMP");

  // "Producto" maps to no field: the current value stays, the check passes, nothing is written.
  n.INDICE = "Producto";
  n.CODIGO_D = "sin cambio";
  n.CODIGO_H = "P2";
  data::FetchCurrentStructureValue(n, e);
  EXPECT_EQ(n.CODIGO_D, "sin cambio");
  EXPECT_TRUE(data::CheckCurrentStructureValue(n, e));
  data::ApplyStructureValue(n, e);
  EXPECT_EQ(e.PRODUCTO, "P1");
}

// Where a dimension's code is looked for: per company in DTX when its DTR row says so, else in DTS.
TEST(StructureCode, PerCompanyOrSharedAsTheDimensionSays) {
  db::testing::TestDatabase tdb;
  // The tables have to exist before put inserts rows into them.
  ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
  // The type of the row picks the table. ASSERT_EQ leaves only this lambda, so a failed insert
  // marks the test as failed but the lines after the call still run.
  auto put = [](auto row) {
    auto& f = db::access<decltype(row)>();
    f.buffer() = row;
    ASSERT_EQ(f.insert(), 0);
  };
  // The second value is the per-company flag: 1 sends Area to DTX, 0 sends Depto to DTS. Ccosto
  // gets no DTR row and so takes the DTS path too.
  put(data::DTR{"Area", 1, "Areas"});
  put(data::DTR{"Depto", 0, "Departamentos"});
  put(data::DTX{"Area", "A1", "C01", "Area uno de C01"});
  put(data::DTX{"Area", "A2", "C02", "Area dos de C02"});
  put(data::DTS{"Depto", "D1", "Contabilidad"});
  put(data::DTS{"Ccosto", "K1", "Centro sin fila en DTR"});
  put(data::DTS{"Area", "A9", "Compartida pero el area es por compania"});
  const struct {
    const char* dimension;
    const char* code;
    bool per_company, found;
    const char* description;
  } cases[] = {
      {"Area", "A1", true, true, "Area uno de C01"},
      {"Area", "A2", true, false, ""},   // another company's code
      {"Area", "A9", true, false, ""},   // a shared code of a dimension kept per company
      {"Depto", "D1", false, true, "Contabilidad"},
      {"Depto", "D2", false, false, ""},
      {"Ccosto", "K1", false, true, "Centro sin fila en DTR"},
      {"", "D1", false, false, ""},
  };
  // Every lookup is made for company C01, so A2, stored under C02, is not found. A9 is stored only
  // in DTS, which a lookup for Area must not fall back to.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dimension) + " " + c.code);
    const data::StructureCode got = data::fetch_structure_code(c.dimension, c.code, "C01");
    EXPECT_EQ(got.per_company, c.per_company);
    EXPECT_EQ(got.found, c.found);
    EXPECT_EQ(got.description, c.description);
  }
}

TEST(DisplayName, SurnameOneBlankFirstNames) {
  EMP e;
  e.APELLIDO = "GARCIA LOPEZ   ";
  e.NOMBRE = "MARIA";
  EXPECT_EQ(data::employee_display_name(e), "GARCIA LOPEZ MARIA");
  EMP blank;
  // The separating blank stays even when there is no name at all.
  EXPECT_EQ(data::employee_display_name(blank), " ");
  EMP longer;
  // The surname alone fills the 160 characters, so the blank and the "B" are cut off.
  longer.APELLIDO = std::string(160, 'A');
  longer.NOMBRE = "B";
  EXPECT_EQ(core::char_count(data::employee_display_name(longer)), 160u);
}

}  // namespace
