#include "app/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "authorization/generation/ogen_nov.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/textfile/testing.h"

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

// An approved novelty of each kind the demo catalogs cover generates into its master table, under
// the next number of its sequence.
TEST(PrepareDatabase, TheDemoDataGeneratesApprovedNovelties) {
  db::testing::TestDatabase tdb;
  std::string error;
  ASSERT_TRUE(app::prepare_database(tdb.session(), error)) << error;
  core::FixedClock clock(core::date_mdy(3, 20, 2026), core::time_hms(11, 0, 0));
  const struct {
    const char *type, *cls, *employee, *number;
    const char* control;  // the number it gets
    const char* master;   // the table that receives its row
  } cases[] = {
      {"A", "02", "1001", "20260316101", "202600000003", "APE"},
      {"H", "HED", "1002", "20260316102", "202600000003", "NVN"},
      {"P", "LIB", "1004", "20260316103", "202600000002", "MSP"},
      {"I", "01", "1003", "20260316104", "202600000001", "INE"},
      {"V", "DISF", "1006", "20260316105", "202600000001", "VAC"},
  };
  glo.ENVIO_ = "01";
  for (const auto& c : cases) {
    const int before = count(c.master);
    auto& f = db::access<data::NAX>();
    f.clear();
    data::NAX& n = f.buffer();
    n.EMPLEADO = c.employee;
    n.TIPO = c.type;
    n.CLASE = c.cls;
    n.NUMERO = c.number;
    n.F1 = n.F2 = core::date_mdy(3, 16, 2026);
    n.HORAS = 2;
    n.VALOR = 500000;
    n.ANO = "2026";
    n.MES = "03";
    n.PERIODO = "01";
    n.TP_AMORTIZA = "FIJA";
    n.COD_ENF = "J06";
    n.ANOVAC = 2026;
    n.CNS = 2;
    n.TIPO_VAC = "Dias";
    n.ESTADO_APROB = "1";
    n.F_APROBACION = core::date_mdy(3, 18, 2026);
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
    generation::hand_over(n);
    OGEN_NOV();
    EXPECT_EQ(generation::last_outcome(), generation::Outcome::Generated) << c.type;
    f.clear();
    f.buffer().NUMERO = c.number;
    ASSERT_EQ(f.fetch("NAXLLAVE0"), 0);
    EXPECT_EQ(f.buffer().NROCTROL, c.control) << c.type;
    EXPECT_EQ(count(c.master), before + 1) << c.type;
  }
  glo.ENVIO_.clear();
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
    if (c.filled) { EXPECT_GE(count("EMP"), 5) << c.name; }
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

namespace {

// A database the module makes is the user's alone, its journal files included; one that exists is
// opened as it is; a link where the new database should be is refused.
TEST(DatabaseFile, ANewDatabaseAndItsJournalAreTheUsersAlone) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kovi_dbfile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "kovi.db").string();
  std::string error;
  const db::ConnectionSpec conn = db::ConnectionSpec::parse(file);
  ASSERT_TRUE(app::make_database_file(conn, error)) << error;
  EXPECT_EQ(textfile::testing::mode_of(file), 0600);
  {
    db::Session s(conn);
    ASSERT_TRUE(s.exec("CREATE TABLE T (A INTEGER)"));
    ASSERT_TRUE(s.exec("INSERT INTO T VALUES (1)"));
    for (const char* journal : {"-wal", "-shm"}) {
      if (std::filesystem::exists(file + journal)) {
        EXPECT_EQ(textfile::testing::mode_of(file + journal), 0600) << journal;
      }
    }
  }
  // An existing database of the user's keeps its mode and its data.
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  ASSERT_TRUE(app::make_database_file(conn, error)) << error;
  EXPECT_EQ(textfile::testing::mode_of(file), 0640);
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  // A link another user planted under a new database's name is refused; one of the user's own is
  // theirs to use.
  const std::string planted = (dir / "nuevo.db").string(), target = (dir / "otro.db").string();
  ASSERT_TRUE(textfile::testing::plant_link(planted, target));
  EXPECT_EQ(app::make_database_file(db::ConnectionSpec::parse(planted), error), !textfile::testing::can_hand_over());
  EXPECT_FALSE(std::filesystem::exists(target));
  std::filesystem::remove_all(dir);
}

}  // namespace
