/*
 * Tests the dimension table through its lookup and the three operations on a novelty, plus the
 * employee's display name. The records are built in memory, so no database is needed.
 */
#include "data/structure.h"

#include <gtest/gtest.h>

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

// Trailing blanks and letter case are ignored, but " Depto" fails because the leading blank takes
// part in the comparison.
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
      ASSERT_NE(f, nullptr);
      EXPECT_STREQ(f->name, c.matches);
    }
  }
}

// The steps build on one another: DPTO starts as CONT, is fetched into CODIGO_D, and is then
// overwritten with RRHH, which makes the same check fail. The stale "viejo" shows that the fetch
// replaces an earlier value.
TEST(StructureValues, FetchCheckAndApply) {
  EMP e;
  e.DPTO = "CONT";
  e.TP_CONTR = "INDF";
  e.PRODUCTO = "P1";
  NAX n;
  n.INDICE = "depto ";
  n.CODIGO_D = "viejo";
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

// The separating blank is added even when both names are empty, hence " ". With a surname of 160
// letters the cut removes the blank and the first name.
TEST(DisplayName, SurnameOneBlankFirstNames) {
  EMP e;
  e.APELLIDO = "GARCIA LOPEZ   ";
  e.NOMBRE = "MARIA";
  EXPECT_EQ(data::employee_display_name(e), "GARCIA LOPEZ MARIA");
  EMP blank;
  EXPECT_EQ(data::employee_display_name(blank), " ");
  EMP longer;
  longer.APELLIDO = std::string(160, 'A');
  longer.NOMBRE = "B";
  EXPECT_EQ(core::char_count(data::employee_display_name(longer)), 160u);
}

}  // namespace
