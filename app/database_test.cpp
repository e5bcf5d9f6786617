#include "app/database.h"

#include <gtest/gtest.h>

#include "data/emp.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/db/testing.h"

namespace {

int count(const char* table) {
  auto& w = db::access<data::WDUM>();
  EXPECT_EQ(w.sql(std::string("SELECT COUNT(*) FROM ") + table), 0) << db::last_error().file_error;
  EXPECT_EQ(w.next(), 0);
  return static_cast<int>(w.buffer().CUENTA);
}

TEST(PrepareDatabase, ANewDatabaseGetsTablesAndDemoDataOnce) {
  db::testing::TestDatabase tdb;
  std::string error;
  EXPECT_TRUE(app::prepare_database(tdb.session(), error)) << error;
  EXPECT_TRUE(error.empty());
  const int employees = count("EMP");
  EXPECT_GE(employees, 5);
  EXPECT_EQ(count("HSL"), employees);
  EXPECT_EQ(count("VSY"), 1);
  // Novelties of every type of the registration form, pending, approved and denied.
  for (const char* tipo : {"A", "I", "V", "H", "P", "E", "U"})
    for (const char* estado : {"", "1"}) {
      auto& nax = db::access<data::NAX>();
      ASSERT_EQ(nax.sql(std::string("SELECT * FROM NAX WHERE NAX.TIPO = '") + tipo + "' AND NAX.ESTADO_APROB = '" +
                        estado + "'"),
                0);
      EXPECT_EQ(nax.next(), 0) << tipo << " '" << estado << "'";
    }
  auto& denied = db::access<data::NAX>();
  ASSERT_EQ(denied.sql("SELECT * FROM NAX WHERE NAX.ESTADO_APROB = '2'"), 0);
  EXPECT_EQ(denied.next(), 0);
  EXPECT_EQ(count("PUXUSR"), 0);  // security tables exist; the first administrator is made at first login
  // Opening it again neither reloads nor fails.
  EXPECT_FALSE(app::prepare_database(tdb.session(), error));
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(count("EMP"), employees);
  // A retired demo employee exists, so the forms' warning can be tried.
  auto& emp = db::access<data::EMP>();
  ASSERT_EQ(emp.sql("SELECT * FROM EMP WHERE EMP.ESTADO = 'R'"), 0);
  EXPECT_EQ(emp.next(), 0);
}

// A database of another application is filled only when the user says so; told No (or with no one
// to ask) it is left as it was.
TEST(PrepareDatabase, AForeignDatabaseIsFilledOnlyWhenTheUserSaysYes) {
  const struct {
    const char* name;
    bool has_confirm;
    bool answer;
    bool filled;
  } cases[] = {
      {"no", true, false, false},
      {"yes", true, true, true},
      {"nobody to ask", false, false, false},
  };
  for (const auto& c : cases) {
    db::testing::TestDatabase tdb;
    ASSERT_TRUE(tdb.session().exec("CREATE TABLE FACTURAS (NUMERO INTEGER, CLIENTE VARCHAR(20))"));
    std::vector<std::string> asked;
    app::Confirm confirm;
    if (c.has_confirm)
      confirm = [&](const std::string& q) {
        asked.push_back(q);
        return c.answer;
      };
    std::string error;
    const bool created = app::prepare_database(tdb.session(), error, confirm);
    EXPECT_EQ(created, c.filled) << c.name;
    EXPECT_EQ(error.empty(), c.filled) << c.name << ": " << error;
    EXPECT_EQ(tdb.session().has_table("NAX"), c.filled) << c.name;
    EXPECT_EQ(tdb.session().has_table("EMP"), c.filled) << c.name;
    EXPECT_TRUE(tdb.session().has_table("FACTURAS")) << c.name;
    if (c.has_confirm) {
      ASSERT_EQ(asked.size(), 1u) << c.name;
      EXPECT_NE(asked[0].find("tiene tablas de otra aplicación"), std::string::npos) << asked[0];
    }
    if (c.filled) EXPECT_GE(count("EMP"), 5) << c.name;
  }
  // An empty database is filled without a question.
  db::testing::TestDatabase empty;
  std::string error;
  EXPECT_TRUE(app::prepare_database(empty.session(), error, [](const std::string&) -> bool {
    ADD_FAILURE() << "asked about an empty database";
    return false;
  })) << error;
}

// Rows are read by position: a module table whose columns differ from the declaration stops the
// opening with the table and the first column that differs; columns after the declared ones pass.
TEST(PrepareDatabase, ATableWhoseColumnsDifferFromTheDeclarationStopsTheOpening) {
  const struct {
    const char* name;
    const char* create;
    const char* message;  // empty: accepted
  } cases[] = {
      {"swapped", "CREATE TABLE CLX (TIPO VARCHAR(1), DESCRIPCION VARCHAR(20), CLASE VARCHAR(20))",
       "la columna 2 de la tabla CLX es DESCRIPCION y debe ser CLASE"},
      {"missing", "CREATE TABLE CLX (TIPO VARCHAR(1), CLASE VARCHAR(20))", "la tabla CLX no tiene la columna DESCRIPCION"},
      {"renamed", "CREATE TABLE CLX (TIPO VARCHAR(1), CLASE VARCHAR(20), DESCRIP VARCHAR(20))",
       "la columna 3 de la tabla CLX es"},
      {"extra after", "CREATE TABLE CLX (TIPO VARCHAR(1), CLASE VARCHAR(20), DESCRIPCION VARCHAR(20), NOTA INTEGER)", ""},
  };
  for (const auto& c : cases) {
    db::testing::TestDatabase tdb;
    std::string error;
    ASSERT_TRUE(app::prepare_database(tdb.session(), error)) << error;
    ASSERT_TRUE(tdb.session().exec("DROP TABLE CLX"));
    ASSERT_TRUE(tdb.session().exec(c.create));
    app::prepare_database(tdb.session(), error);
    if (*c.message)
      EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    else
      EXPECT_EQ(error, "") << c.name;
  }
}

}  // namespace
