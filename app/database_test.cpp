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

}  // namespace
