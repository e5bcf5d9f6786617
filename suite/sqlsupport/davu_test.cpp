/*
 * Checks the SQL support library from outside: rows go into a test database, the public functions
 * run, and the results are read back from return values, record buffers and global fields. The
 * database tests share a fixture that creates the tables and sets the module and company codes
 * before the test body runs. Since the library takes much of its input from global fields and
 * buffers, a test sets those first and reads a buffer before the next call overwrites it. Pure
 * text functions are tested without the fixture.
 */
#include "suite/sqlsupport/davu.h"

#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/support.h"
#include "data/nax.h"
#include "data/tables.h"
#include "platform/db/testing.h"

namespace {

class DavuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // missing schema.
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    glo.MODULO = "KOVI";
    glo.CIAUSR = "CIA01";
  }
  // The record type is named by the caller, as put<data::DTR>, and the filler's type is deduced.
  // Clearing the buffer first keeps fields of an earlier record out of the new row. The assertion
  // returns from this helper only: the calling test goes on, marked as failed.
  template <class R, class F>
  void put(F fill) {
    auto& f = db::access<R>();
    f.clear();
    fill(f.buffer());
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }
  void put_variable(const char* id, const char* value) {
    put<data::VSV>([&](data::VSV& v) {
      v.IDVARIABLE = id;
      v.VALOR = value;
    });
  }
  void put_concept_variable(const char* payroll_concept, const char* id, const char* value) {
    put<data::VCP>([&](data::VCP& v) {
      v.CONCEPTO = payroll_concept;
      v.IDVARIABLE = id;
      v.VALOR = value;
    });
  }
  db::testing::TestDatabase tdb;
};

TEST(Fnsqlfmt, QuotesDoubledAndTrailingBlanksRemoved) {
  // Two quotes alone become six: each is doubled, giving four, and the enclosing pair makes six.
  // Leading blanks stay, and only trailing ones go.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"1001", "'1001'"}, {"O'Brien", "'O''Brien'"}, {"''", "''''''"}, {" ", "''"},
      {"", "''"},         {"  a  ", "'  a'"},        {"ñandú", "'ñandú'"}, {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
  };
  for (const auto& c : cases) EXPECT_EQ(FNSQLFMT(c.in), c.out) << c.in;
}

TEST_F(DavuTest, LeervsvGivesTheValueOrTheDefault) {
  put_variable("Wud:CptCons", "VAC");
  EXPECT_EQ(LEERVSV("Wud:CptCons", 0, "Concepto de Vacaciones", "Alfanumerica", " "), "VAC");
  // Had this call stored its default 7, the next one would answer 7 instead of 8.
  EXPECT_EQ(LEERVSV("Kovi:NoExiste", 0, "x", "Numerica", "7"), "7");
  // Flag 0 records nothing; flag 1 records the missing variable with its default.
  EXPECT_EQ(LEERVSV("Kovi:NoExiste", 0, "x", "Numerica", "8"), "8");
  EXPECT_EQ(LEERVSV("Kovi:Nueva", 1, "Una variable", "Numerica", "3"), "3");
  auto& f = db::access<data::VSV>();
  f.clear();
  f.buffer().IDVARIABLE = "Kovi:Nueva";
  ASSERT_EQ(f.fetch("VSVLLAVE"), 0);
  EXPECT_EQ(f.buffer().VALOR, "3");
  EXPECT_EQ(f.buffer().DESCRIPCION, "Una variable");
  EXPECT_EQ(f.buffer().TIPO, "Numerica");
  f.buffer().IDVARIABLE = "Kovi:NoExiste";
  EXPECT_NE(f.fetch("VSVLLAVE"), 0);
}

TEST_F(DavuTest, VarcptgenPerConcept) {
  put_concept_variable("VAC", "Kovi:NroPrd", "2");
  EXPECT_EQ(VARCPTGEN("VAC", "No", "No", "Kovi:NroPrd", 0), "2");
  EXPECT_EQ(VARCPTGEN("VAC", "No", "No", "Debug", 0), "");
  // The same variable exists under VAC, so a blank here shows that the lookup goes by concept as
  // well as by name.
  EXPECT_EQ(VARCPTGEN("HEX", "No", "No", "Kovi:NroPrd", 0), "");
}

// A window that shows ERROR() after a refused file call may read a variable first: the read
// leaves the status as that call left it.
TEST_F(DavuTest, ReadingAVariableLeavesTheErrorStatusOfTheLastFileCall) {
  put_variable("Wud:CptCons", "VAC");
  put_concept_variable("VAC", "Kovi:NroPrd", "2");
  const struct {
    const char* name;
    std::function<std::string()> read;
    const char* value;
  } cases[] = {
      {"a variable found", [] { return LEERVSV("Wud:CptCons", 0, "x", "Alfanumerica", " "); }, "VAC"},
      {"a variable missing", [] { return LEERVSV("Kovi:NoExiste", 0, "x", "Numerica", "7"); }, "7"},
      {"a variable recorded", [] { return LEERVSV("Kovi:Nueva", 1, "x", "Numerica", "3"); }, "3"},
      {"a concept's variable found", [] { return VARCPTGEN("VAC", "No", "No", "Kovi:NroPrd", 0); }, "2"},
      {"a concept's variable missing", [] { return VARCPTGEN("HEX", "No", "No", "Kovi:NroPrd", 0); }, ""},
  };
  auto& f = db::access<data::CLX>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.clear();
    f.buffer().TIPO = "Z";
    // A missed fetch sets a known status afresh for this case. The cases that find or record a
    // variable are the telling ones: their own statements succeed, and would replace kNotFound if
    // the status were not put back.
    ASSERT_EQ(f.fetch("CLXLLAVE"), db::kNotFound);
    EXPECT_EQ(c.read(), c.value);
    EXPECT_EQ(db::last_error().code, db::kNotFound);
  }
}

TEST_F(DavuTest, VerdtrAndDescriptions) {
  put<data::DTR>([](data::DTR& d) {
    d.INDICE = "Area";
    d.DESCRIPCION = "Área";
  });
  put<data::DTR>([](data::DTR& d) {
    d.INDICE = "Sucursal";
    // Area leaves this field at its cleared value. Below, Area's codes are answered from DTS with
    // 1, and those of this dimension from DTX with 2, where the row also carries a company.
    d.PORCIA = 1;
  });
  put<data::DTS>([](data::DTS& d) {
    d.INDICE = "Area";
    d.CODIGO = "ADM";
    d.DESCRIPCION = "Administración";
  });
  put<data::DTX>([](data::DTX& d) {
    d.INDICE = "Sucursal";
    d.CODIGO = "BOG";
    d.CDGCIA = "CIA01";
    d.DESCRIPCION = "Bogotá";
  });
  EXPECT_EQ(VERDTR("Area", 0), "Area");
  EXPECT_EQ(db::buf<data::DTR>().DESCRIPCION, "Área");
  EXPECT_EQ(VERDTR("Producto", 0), "");
  // The call before had loaded Area, so a blank key shows that a miss clears the buffer.
  EXPECT_TRUE(db::buf<data::DTR>().INDICE.blank());
  // A dimension named in another letter case answers as the installation spells it, its row loaded.
  EXPECT_EQ(VERDTR("SUCURSAL", 0), "Sucursal");
  EXPECT_EQ(db::buf<data::DTR>().PORCIA, 1);
  EXPECT_EQ(VERDTR("aReA", 0), "Area");
  EXPECT_EQ(db::buf<data::DTR>().DESCRIPCION, "Área");
  EXPECT_EQ(VERDTR("O'Area", 0), "") << "a quote in the name stays a value";

  EXPECT_EQ(O_TRAEDST_DTX("EMP", "ADM", "Area"), 1);
  EXPECT_EQ(db::buf<data::DTS>().DESCRIPCION, "Administración");
  EXPECT_EQ(O_TRAEDST_DTX("EMP", "BOG", "Sucursal"), 2);
  EXPECT_EQ(db::buf<data::DTX>().DESCRIPCION, "Bogotá");
  // Another company's code is not found: the description is blank.
  glo.CIAUSR = "CIA02";
  // Still 2: the result tells which table was consulted, not whether the code was found. A caller
  // learns that from the description.
  EXPECT_EQ(O_TRAEDST_DTX("EMP", "BOG", "Sucursal"), 2);
  EXPECT_TRUE(db::buf<data::DTX>().DESCRIPCION.blank());
  EXPECT_EQ(O_TRAEDST_DTX("EMP", "XXX", "Area"), 1);
  EXPECT_TRUE(db::buf<data::DTS>().DESCRIPCION.blank());
}

TEST_F(DavuTest, CurrentSalaryRow) {
  for (int i = 1; i <= 3; ++i)
    put<data::HSL>([&](data::HSL& h) {
      h.CNSHSL = i;
      h.EMPLEADO = "1001";
      h.F_AUMENTO = core::date_mdy(1, 1, 2020 + i);
      h.SALARIO = 1000000.0 * i;
    });
  auto& emp = db::buf<data::EMP>();
  // No EMP row is inserted, as the employee code and consecutive are taken from this buffer.
  emp = data::EMP{};
  emp.EMPLEADO = "1001";
  emp.CNSHSL = 2;  // the consecutive recorded on the employee wins
  ASSERT_EQ(O_CNSHSL(), 0);
  EXPECT_DOUBLE_EQ(db::buf<data::HSL>().SALARIO, 2000000.0);
  emp.CNSHSL = 0;  // none recorded: the latest change
  ASSERT_EQ(O_CNSHSL(), 0);
  EXPECT_DOUBLE_EQ(db::buf<data::HSL>().SALARIO, 3000000.0);
  emp.EMPLEADO = "9999";
  EXPECT_NE(O_CNSHSL(), 0);
  // The buffer held 3000000 from the call before, so a failed load must not leave another
  // employee's salary behind.
  EXPECT_DOUBLE_EQ(db::buf<data::HSL>().SALARIO, 0);
}

TEST_F(DavuTest, ConsecutivesAdvanceOncePerDraw) {
  put<data::CNS>([](data::CNS& c) {
    c.MODULO = "KOVI";
    // The row holds the last number given, so the first draw answers 42.
    c.CONSECUTIVO = 41;
  });
  ASSERT_EQ(OGENCNS(), 0);
  EXPECT_EQ(db::buf<data::CNS>().CONSECUTIVO, 42);
  EXPECT_EQ(db::buf<data::CNS>().MODULO, "KOVI");
  ASSERT_EQ(OGENCNS(), 0);
  EXPECT_EQ(db::buf<data::CNS>().CONSECUTIVO, 43);
  // A code without a row starts at 1.
  glo.MODULO = "A";
  ASSERT_EQ(OGENCNS(), 0);
  EXPECT_EQ(db::buf<data::CNS>().CONSECUTIVO, 1);
  EXPECT_EQ(db::buf<data::CNS>().MODULO, "A");
  glo.MODULO = "KOVI";
}

TEST_F(DavuTest, ConcurrentDrawsNeverShareANumber) {
  put<data::CNS>([](data::CNS& c) { c.MODULO = "KOVI"; });
  const int per_thread = 25;
  // Sized before the threads start, and each thread appends only to its own element, so no lock is
  // needed.
  std::vector<std::vector<int>> got(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // A session belongs to one thread, so each opens its own on the same database. Use is
      // declared after the session and therefore ends before it.
      db::Session s(tdb.connection());
      db::Session::Use use(s);
      for (int i = 0; i < per_thread; ++i)
        if (OGENCNS() == 0) got[t].push_back(db::buf<data::CNS>().CONSECUTIVO);
    });
  for (auto& th : threads) th.join();
  std::set<int> all;
  std::size_t n = 0;
  for (auto& g : got) {
    n += g.size();
    all.insert(g.begin(), g.end());
  }
  EXPECT_EQ(n, 4u * per_thread);
  EXPECT_EQ(all.size(), n);
  // Together with the two checks above: 100 draws, all different, the highest 100, so no number
  // was skipped.
  EXPECT_EQ(*all.rbegin(), 4 * per_thread);
}

TEST(Ochgcampo, ReplacesEveryOccurrence) {
  EXPECT_EQ(OCHGCAMPO("EMP.AREA,EMP.DPTO", "EMP.", "E."), "E.AREA,E.DPTO");
  // Replaced text is not searched again, or this case would never end. An empty search text, in
  // the next case, changes nothing.
  EXPECT_EQ(OCHGCAMPO("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(OCHGCAMPO("abc", "", "x"), "abc");
  EXPECT_EQ(OCHGCAMPO("abc", "z", "x"), "abc");
}

TEST_F(DavuTest, PartTimeFactor) {
  auto& emp = db::buf<data::EMP>();
  emp.HORAS_PARCIAL = 96;
  EXPECT_DOUBLE_EQ(O_FACTOR("P"), 0.4);  // 96 hours of a 30-day period of 8-hour days
  EXPECT_DOUBLE_EQ(O_FACTOR(""), 1.0);
  emp.HORAS_PARCIAL = 0;
  // Zero hours mean that none are recorded, so the factor is 1 and not 0 / 240 = 0.
  EXPECT_DOUBLE_EQ(O_FACTOR("P"), 1.0);
}

TEST_F(DavuTest, SelfServiceWithoutRulesRestrictsNobody) {
  // The table check empties the filter before it looks for a rule, so the condition of an earlier
  // statement cannot remain for an unrestricted user.
  glo.FILTRO_SELF = "leftover";
  pux.SELFSV.clear();
  pux.SELFSV.TABLA = "NAX";
  EXPECT_NE(O_VERSELFSV(0, 9), 0);
  EXPECT_TRUE(glo.FILTRO_SELF.blank());
}

}  // namespace

// A date written into a condition selects the same rows on both back ends, and no date stands as
// the stored 0, so a range that starts with no date still names a valid statement.
TEST_F(DavuTest, SqlDateSelectsTheStoredDates) {
  EXPECT_EQ(davu::sql_date(core::Date{0}), "'0'");
  EXPECT_EQ(davu::sql_date(core::Date{-5}), "'0'");
  EXPECT_EQ(davu::sql_date(core::from_yyyymmdd(20270103)), "'20270103'");
  for (std::int32_t stored : {0, 20270103, 20270110}) {
    put<data::NAX>([&](data::NAX& n) {
      n.NUMERO = std::to_string(stored);
      n.F_CTROL = core::from_yyyymmdd(stored);
    });
  }
  // The stored values are 0, 20270103 and 20270110. From 0 to 20270103 counts the undated row too,
  // giving 2. In the last case an end of 0 is compared as the number 0, not as an open end, so
  // nothing matches.
  const struct {
    std::int32_t from, to;
    int rows;
  } cases[] = {{0, 0, 1}, {0, 20270103, 2}, {20270103, 20270110, 2}, {20270104, 20270131, 1}, {20270111, 0, 0}};
  for (const auto& c : cases) {
    const std::string sql = "SELECT COUNT(*) FROM NAX WHERE F_CTROL >= " +
                            davu::sql_date(core::from_yyyymmdd(c.from)) + " AND F_CTROL <= " +
                            davu::sql_date(core::from_yyyymmdd(c.to));
    QSqlQuery& q = tdb.session().prepared(sql, sql);
    ASSERT_TRUE(q.exec()) << sql;
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), c.rows) << sql;
    // Only the first row was fetched, so the statement is still active; finishing it releases its
    // cursor before the next query.
    q.finish();
  }
}
