#include "authorization/decisions/orespta.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cctype>
#include <string>

#include "data/globals.h"
#include "data/nax.h"
#include "data/tables.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"

namespace {

using core::date_mdy;

class OresptaTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.session().create_tables(data::all_tables())); }
  void TearDown() override {
    glo.TIPORSP.clear();
    glo.FCHRSP = 0;
  }
  // A generated novelty, so that every case also shows the generation fields untouched.
  static data::NAX generated(const char* number) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "A";
    n.CLASE = "02";
    n.NUMERO = number;
    n.F1 = date_mdy(3, 2, 2026);
    n.HORAS = 8;
    n.ESTADO_APROB = "1";
    n.F_APROBACION = date_mdy(3, 5, 2026);
    n.NROCTROL = "202600000004";
    n.F_CTROL = date_mdy(3, 6, 2026);
    return n;
  }
  static void put(const data::NAX& n) {
    auto& f = db::access<data::NAX>();
    f.buffer() = n;
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }
  static data::NAX load(const char* number) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = number;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << number;
    return f.buffer();
  }
  db::testing::TestDatabase tdb;
};

TEST_F(OresptaTest, TruthTable) {
  const std::int32_t day = date_mdy(3, 20, 2026);
  const struct {
    const char* action;
    const char* code;
    std::int32_t date;
    const char* state;  // as stored (one blank is stored as none)
    std::int32_t approved_on;
  } cases[] = {
      {"Aprobar", "1", day, "1", day},
      {"Aprobar, code with trailing blanks", "1   ", day, "1", day},
      {"Desaprobar", "1", 0, "", 0},
      {"Desaprobar, negative date", "1", -5, "", 0},
      {"Negar", "2", day, "2", 0},
      {"Negar, any other code", "X", day, "2", 0},
      {"Negar, blank code", "", day, "2", 0},
      {"Deshacer", "2", 0, "", 0},
      {"Deshacer, any other code", "7", 0, "", 0},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string number = "2026030200" + std::to_string(++i);
    const data::NAX before = generated(number.c_str());
    put(before);
    db::buf<data::NAX>() = load(number.c_str());
    glo.TIPORSP = c.code;
    glo.FCHRSP = c.date;
    ORESPTA();
    data::NAX want = before;
    want.ESTADO_APROB = c.state;
    want.F_APROBACION = c.approved_on;
    const data::NAX got = load(number.c_str());
    std::vector<std::pair<std::string, QVariant>> w, g;
    want.visit([&](const char* name, const auto& f) { w.emplace_back(name, db::to_db(f)); });
    got.visit([&](const char* name, const auto& f) { g.emplace_back(name, db::to_db(f)); });
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_EQ(w[k].second, g[k].second) << c.action << ": NAX:" << w[k].first;
  }
}

TEST_F(OresptaTest, WritesOnlyTheDecisionOfTheBuffersNovelty) {
  put(generated("20260302001"));
  put(generated("20260302002"));
  db::buf<data::NAX>() = load("20260302001");
  // Another window changed the stored row meanwhile: the decision keeps that change.
  auto& f = db::access<data::NAX>();
  data::NAX other = load("20260302001");
  other.HORAS = 6;
  f.buffer() = other;
  ASSERT_EQ(f.update(), 0);
  f.buffer().HORAS = 8;  // the buffer as the browse loaded it
  glo.TIPORSP = "2";
  glo.FCHRSP = date_mdy(3, 21, 2026);
  ORESPTA();
  const data::NAX got = load("20260302001");
  EXPECT_EQ(got.ESTADO_APROB, "2");
  EXPECT_EQ(got.HORAS, 6);
  EXPECT_EQ(load("20260302002").ESTADO_APROB, "1");
  // An empty buffer (the browse had no rows) writes nothing.
  db::buf<data::NAX>() = data::NAX{};
  glo.TIPORSP = "1";
  ORESPTA();
  EXPECT_EQ(load("20260302002").ESTADO_APROB, "1");
  EXPECT_EQ(load("20260302002").F_APROBACION, date_mdy(3, 5, 2026));
}

// A write the database refuses leaves its reason for the caller, whether it refused the
// statement at its execution or already at its preparation.
TEST_F(OresptaTest, ARefusedWriteLeavesTheDatabasesReason) {
  struct Case {
    const char* what;
    bool drop;          // the table gone (the preparation refused), else a rule refusing updates
    const char* named;  // a word of the reason, in small letters
  } cases[] = {
      {"refused at its execution", false, "refused"},
      {"refused at its preparation", true, "nax"},
  };
  for (const Case& c : cases) {
    db::testing::TestDatabase fresh;
    db::Session::Use use(fresh.session());
    ASSERT_TRUE(fresh.session().create_tables(data::all_tables()));
    put(generated("20260302001"));
    db::buf<data::NAX>() = load("20260302001");
    if (c.drop) {
      QSqlQuery q(fresh.session().qdb());
      ASSERT_TRUE(q.exec("DROP TABLE NAX")) << c.what;
    } else {
      ASSERT_TRUE(db::testing::refuse(fresh.session(), "NAX", "UPDATE")) << fresh.session().error().file_error;
    }
    db::last_error().clear();
    glo.TIPORSP = "2";
    glo.FCHRSP = date_mdy(3, 21, 2026);
    ORESPTA();
    std::string why = db::last_error().file_error;
    for (char& ch : why) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(db::last_error().code, 0) << c.what;
    EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << db::last_error().file_error;
  }
}

}  // namespace
