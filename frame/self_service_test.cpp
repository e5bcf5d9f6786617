#include "frame/self_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/tables.h"
#include "frame/lifecycle.h"
#include "platform/db/testing.h"
#include "platform/runtime/managers.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"

namespace {

using Numbers = std::vector<std::string>;

struct RecordingPresenter : runtime::Presenter {
  std::vector<std::string> stops;
  int message(const std::string&, const std::string&, runtime::Icon, int, int) override { return runtime::button::OK; }
  bool stop(const std::string& text) override {
    stops.push_back(text);
    return false;  // go on
  }
};

// Four employees in three areas and five novelties:
//   n1 1001 ADM A   n2 1002 OPE A   n3 1002 OPE H   n4 1003 COM A   n5 1004 ADM H
class SelfServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::reset_for_tests();
    previous_ = runtime::presenter();
    runtime::set_presenter(&shown);
    std::vector<const db::TableDef*> tables = data::all_tables();
    for (const db::TableDef* t : davu::tables()) tables.push_back(t);
    ASSERT_TRUE(tdb.session().create_tables(tables));
    const struct {
      const char *code, *area;
    } emps[] = {{"1001", "ADM"}, {"1002", "OPE"}, {"1003", "COM"}, {"1004", "ADM"}};
    auto& emp = db::access<data::EMP>();
    for (const auto& e : emps) {
      emp.clear();
      emp.buffer().EMPLEADO = e.code;
      emp.buffer().AREA = e.area;
      ASSERT_EQ(emp.insert(), 0) << db::last_error().file_error;
    }
    const struct {
      const char *number, *employee, *type;
    } novelties[] = {{"n1", "1001", "A"}, {"n2", "1002", "A"}, {"n3", "1002", "H"}, {"n4", "1003", "A"},
                     {"n5", "1004", "H"}};
    auto& nax = db::access<data::NAX>();
    for (const auto& n : novelties) {
      nax.clear();
      nax.buffer().NUMERO = n.number;
      nax.buffer().EMPLEADO = n.employee;
      nax.buffer().TIPO = n.type;
      nax.buffer().CLASE = "01";
      ASSERT_EQ(nax.insert(), 0) << db::last_error().file_error;
    }
    pux.USUARIO = "ssuser";
    glo.FILTRO_SELF.clear();
  }
  void TearDown() override {
    runtime::set_presenter(previous_);
    pux.USUARIO.clear();
    glo.FILTRO_SELF.clear();
    frame::reset_for_tests();
  }
  static void rule(const char* table, const char* condition) {
    ASSERT_TRUE(davu::set_self_service_rule("ssuser", table, condition));
  }
  // The numbers of the novelties a statement reads, in order; "refused" when the database refused it.
  static Numbers read(const db::SqlText& st) {
    auto& f = db::access<data::NAX>();
    if (f.sql(st) != 0) return {"refused"};
    Numbers out;
    while (f.next() == 0) out.push_back(f.buffer().NUMERO.str());
    return out;
  }
  // What a browse of NAX lists under its own condition and the view's self-service filter.
  static Numbers browse(const frame::SelfServiceView& v, const char* own = "NAX.TIPO <> ' '") {
    db::SqlText st;
    st << "SELECT * FROM NAX WHERE " << own;
    if (v.restricted && !v.filter.empty()) st << " AND " << v.filter;
    st << " ORDER BY NAX.NUMERO";
    return read(st);
  }
  // A report statement over NAX with its own condition, the self-service term and its order.
  static Numbers report(const char* own, bool* sound = nullptr, std::string* text = nullptr) {
    db::SqlText st;
    st << " SELECT * FROM NAX  WHERE  " << own;
    const bool ok = frame::ApplySelfServiceFilter("NAX", st);
    if (sound) *sound = ok;
    if (text) *text = st.str();
    st << " ORDER BY NAX.NUMERO";
    return read(st);
  }

  db::testing::TestDatabase tdb;
  RecordingPresenter shown;

 private:
  runtime::Presenter* previous_ = nullptr;
};

TEST_F(SelfServiceTest, AUserWithoutRulesSeesEverything) {
  rule("NAX", "NAX.EMPLEADO = '1001'");
  pux.USUARIO = "otro";  // the rule is another user's
  glo.FILTRO_SELF = "leftover";
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
  EXPECT_FALSE(v.restricted);
  EXPECT_TRUE(v.filter.empty());
  EXPECT_TRUE(glo.FILTRO_SELF.blank());
  EXPECT_EQ(browse(v), (Numbers{"n1", "n2", "n3", "n4", "n5"}));

  std::string text;
  EXPECT_EQ(report("NAX.TIPO = 'A'", nullptr, &text), (Numbers{"n1", "n2", "n4"}));
  EXPECT_EQ(text, " SELECT * FROM NAX  WHERE  NAX.TIPO = 'A'");  // nothing appended
  for (const char* e : {"1001", "1002", "1003", "9999"}) EXPECT_TRUE(frame::SelfServiceRowCheck(e)) << e;
  EXPECT_TRUE(shown.stops.empty());
}

TEST_F(SelfServiceTest, ARestrictedUserSeesOnlyWhatTheRuleAllows) {
  rule("NAX", "NAX.EMPLEADO IN (SELECT EMP.EMPLEADO FROM EMP WHERE EMP.AREA = 'ADM')");
  rule("EMP", "EMP.AREA = 'ADM'");
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("nax");  // table names in any case
  EXPECT_TRUE(v.restricted);
  EXPECT_FALSE(v.refused);
  EXPECT_EQ(v.condition, "NAX.EMPLEADO IN (SELECT EMP.EMPLEADO FROM EMP WHERE EMP.AREA = 'ADM')");
  EXPECT_EQ(browse(v), (Numbers{"n1", "n5"}));

  std::string text;
  EXPECT_EQ(report("NAX.TIPO = 'H'", nullptr, &text), (Numbers{"n5"}));
  EXPECT_EQ(text, " SELECT * FROM NAX  WHERE  NAX.TIPO = 'H' AND (" + v.condition + ")");

  const struct {
    const char* employee;
    bool visible;
  } rows[] = {{"1001", true}, {"1004", true}, {"1002", false}, {"1003", false}, {"9999", false}, {"", false}};
  for (std::uint8_t mode : {0, 1})
    for (const auto& r : rows)
      EXPECT_EQ(frame::SelfServiceRowCheck(r.employee, mode), r.visible) << r.employee << " mode " << int(mode);
  EXPECT_TRUE(shown.stops.empty());
}

TEST_F(SelfServiceTest, AnOrInsideTheRuleStaysInsideItsParentheses) {
  // Without the parentheses the statement's own condition would bind to the first alternative
  // only, and n3 (type H) would come back.
  rule("NAX", "NAX.EMPLEADO = '1002' OR NAX.EMPLEADO = '1003'");
  std::string text;
  EXPECT_EQ(report("NAX.TIPO = 'A'", nullptr, &text), (Numbers{"n2", "n4"}));
  EXPECT_EQ(text, " SELECT * FROM NAX  WHERE  NAX.TIPO = 'A' AND (NAX.EMPLEADO = '1002' OR NAX.EMPLEADO = '1003')");
  // The view's filter carries its own parentheses too, whatever the view joins it to.
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
  EXPECT_EQ(browse(v, "NAX.TIPO = 'A'"), (Numbers{"n2", "n4"}));
  EXPECT_EQ(browse(v, "NAX.EMPLEADO <> '1002'"), (Numbers{"n4"}));
}

TEST_F(SelfServiceTest, ARuleThatReachesPastItsParenthesesIsNeverApplied) {
  // Each would let n1 (employee 1001, outside the rule's intent) or every row through.
  const char* escapes[] = {
      "NAX.EMPLEADO = '1002') OR (NAX.EMPLEADO <> '1002'",
      "NAX.EMPLEADO = '1002' /*(*/) OR (NAX.EMPLEADO <> '1002' /*)*/",
      "NAX.EMPLEADO = '1002') OR 1 = 1 --",
      "NAX.EMPLEADO = '1002'; DELETE FROM NAX",
  };
  for (const char* condition : escapes) {
    shown.stops.clear();
    rule("NAX", condition);
    bool sound = true;
    EXPECT_EQ(report("NAX.TIPO <> ' '", &sound), Numbers{}) << condition;
    EXPECT_FALSE(sound) << condition;
    const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
    EXPECT_TRUE(v.refused) << condition;
    EXPECT_EQ(browse(v), Numbers{}) << condition;
    EXPECT_EQ(shown.stops, (std::vector<std::string>{condition, condition}));
  }
  // Nothing was deleted along the way.
  pux.USUARIO = "otro";
  EXPECT_EQ(browse(frame::ApplySelfServiceFilter("NAX")).size(), 5u);
}

TEST_F(SelfServiceTest, AFilterTheDatabaseRefusesListsNoRowsAndShowsTheStopDialog) {
  const char* refused[] = {
      "NAX.NO_EXISTE = '1001'",      // unknown column
      "NAX.EMPLEADO = = '1001'",     // not a condition
      "EMP.AREA = 'ADM'",            // a column of another table
  };
  for (const char* condition : refused) {
    shown.stops.clear();
    rule("NAX", condition);
    const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
    EXPECT_TRUE(v.restricted) << condition;
    EXPECT_TRUE(v.refused) << condition;
    EXPECT_EQ(v.condition, condition);
    EXPECT_EQ(browse(v), Numbers{}) << condition;
    EXPECT_EQ(shown.stops, std::vector<std::string>{condition});
    // A report with the same condition is refused by the database as a whole: no rows either.
    EXPECT_EQ(report("NAX.TIPO <> ' '"), Numbers{"refused"}) << condition;
  }
  // The silent form lists no rows as well, without the dialog.
  shown.stops.clear();
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX", frame::RefusedFilter::Silent);
  EXPECT_TRUE(v.refused);
  EXPECT_EQ(browse(v), Numbers{});
  EXPECT_TRUE(shown.stops.empty());
}

// A condition that runs past its time limit is refused as one the database refuses is: the view,
// the statement and the row check all admit nothing.
TEST_F(SelfServiceTest, AConditionThatRunsPastItsTimeLimitIsRefused) {
  const std::string slow =
      "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000000) SELECT COUNT(*) FROM c) > 0";
  const auto kept = davu::condition_time_limit();
  davu::set_condition_time_limit(std::chrono::milliseconds(200));
  rule("NAX", slow.c_str());
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
  EXPECT_TRUE(v.refused);
  EXPECT_EQ(browse(v), Numbers{});
  EXPECT_EQ(shown.stops, std::vector<std::string>{slow});

  shown.stops.clear();
  bool sound = true;
  EXPECT_EQ(report("NAX.TIPO <> ' '", &sound), Numbers{});
  EXPECT_FALSE(sound);
  EXPECT_EQ(shown.stops, std::vector<std::string>{slow});

  rule("EMP", ("EMP.AREA = 'ADM' AND " + slow).c_str());
  EXPECT_FALSE(frame::SelfServiceRowCheck("1001"));
  // Within the limit the same kind of rule applies as written.
  rule("EMP", "EMP.AREA = 'ADM'");
  EXPECT_TRUE(frame::SelfServiceRowCheck("1001"));
  davu::set_condition_time_limit(kept);
}

TEST_F(SelfServiceTest, ARestrictionWithABlankConditionSetsABlankFilter) {
  rule("NAX", "");
  const frame::SelfServiceView v = frame::ApplySelfServiceFilter("NAX");
  EXPECT_TRUE(v.restricted);  // the browse still sets the (blank) filter and resets its window
  EXPECT_FALSE(v.refused);
  EXPECT_TRUE(v.filter.empty());
  std::string text;
  EXPECT_EQ(report("NAX.TIPO = 'H'", nullptr, &text), (Numbers{"n3", "n5"}));
  EXPECT_EQ(text, " SELECT * FROM NAX  WHERE  NAX.TIPO = 'H'");
  EXPECT_TRUE(shown.stops.empty());
}

TEST_F(SelfServiceTest, TheRowCheckNeverShowsAnEmployeeItCannotEvaluate) {
  rule("EMP", "EMP.NO_EXISTE = 'ADM'");
  EXPECT_FALSE(frame::SelfServiceRowCheck("1001"));
  rule("EMP", "EMP.AREA = 'ADM') OR (1 = 1");
  EXPECT_FALSE(frame::SelfServiceRowCheck("1002"));
  // Only the rule on EMP decides the row check.
  ASSERT_TRUE(davu::remove_self_service_rule("ssuser", "EMP"));
  rule("NAX", "NAX.EMPLEADO = '1001'");
  EXPECT_TRUE(frame::SelfServiceRowCheck("1002"));
}

TEST_F(SelfServiceTest, TheRowCheckLeavesTheStatementConditionAlone) {
  rule("EMP", "EMP.AREA = 'ADM'");
  rule("NAX", "NAX.TIPO = 'H'");
  db::SqlText st;
  st << " SELECT * FROM NAX  WHERE  NAX.EMPLEADO <> ' '";
  frame::ApplySelfServiceFilter("NAX", st);
  EXPECT_EQ(glo.FILTRO_SELF, "NAX.TIPO = 'H'");
  EXPECT_FALSE(frame::SelfServiceRowCheck("1002"));
  EXPECT_EQ(glo.FILTRO_SELF, "NAX.TIPO = 'H'");
  EXPECT_EQ(read(st), (Numbers{"n3", "n5"}));
}

}  // namespace
