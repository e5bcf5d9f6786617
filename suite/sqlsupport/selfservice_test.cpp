// The self-service rules of the SQL support library: O_VERSELFSV over the rule table, and the
// check that keeps a condition inside its parentheses.
#include "suite/sqlsupport/selfservice.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/db/testing.h"
#include "suite/sqlsupport/davu.h"

namespace {

class SelfServiceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<const db::TableDef*> tables = data::all_tables();
    for (const db::TableDef* t : davu::tables()) tables.push_back(t);
    ASSERT_TRUE(tdb.session().create_tables(tables));
    auto& emp = db::access<data::EMP>();
    for (const char* code : {"1001", "O'Neil"}) {
      emp.clear();
      emp.buffer().EMPLEADO = code;
      emp.buffer().AREA = "ADM";
      ASSERT_EQ(emp.insert(), 0);
    }
    ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.TIPO = 'A'"));
    ASSERT_TRUE(davu::set_self_service_rule("ana", "emp", "EMP.AREA = 'ADM'"));
    ASSERT_TRUE(davu::set_self_service_rule("luis", "EMP", "EMP.AREA = 'OPE'"));
  }
  void TearDown() override {
    pux.USUARIO.clear();
    pux.SELFSV.clear();
    glo.FILTRO_SELF.clear();
  }
  static std::uint8_t ask(const char* user, const char* input, std::uint8_t m1, std::uint8_t m2) {
    pux.USUARIO = user;
    pux.SELFSV.clear();
    pux.SELFSV.TABLA = input;
    return O_VERSELFSV(m1, m2);
  }
  db::testing::TestDatabase tdb;
};

TEST_F(SelfServiceRulesTest, TableModesAnswerTheUsersRuleOnThatTable) {
  const struct {
    const char *user, *table;
    std::uint8_t m1, m2;
    bool restricted;
    const char* condition;
  } cases[] = {
      {"ana", "NAX", 0, 9, true, "NAX.TIPO = 'A'"},   {"ana", "NAX", 9, 9, true, "NAX.TIPO = 'A'"},
      {"ana", "nax ", 0, 9, true, "NAX.TIPO = 'A'"},  {"ana", "EMP", 9, 9, true, "EMP.AREA = 'ADM'"},
      {"ana", "INE", 0, 9, false, ""},                {"luis", "NAX", 0, 9, false, ""},
      {"luis", "EMP", 9, 9, true, "EMP.AREA = 'OPE'"}, {"", "NAX", 0, 9, false, ""},
      {"ANA", "NAX", 0, 9, false, ""},  // user codes are kept as given
  };
  for (const auto& c : cases) {
    glo.FILTRO_SELF = "leftover";
    const std::uint8_t r = ask(c.user, c.table, c.m1, c.m2);
    EXPECT_EQ(r == 0, c.restricted) << c.user << " " << c.table;
    EXPECT_EQ(glo.FILTRO_SELF.str(), c.condition) << c.user << " " << c.table;
  }
}

struct RowCase {
  const char *user, *employee;
  bool visible;
};
const RowCase kRowCases[] = {
    {"ana", "1001", true}, {"ana", "O'Neil", true}, {"ana", "9999", false},
    {"luis", "1001", false}, {"pedro", "1001", true}, {"pedro", "9999", true},
};

TEST_F(SelfServiceRulesTest, RowModesAnswerWhetherTheEmployeeIsVisible) {
  for (std::uint8_t m2 : {0, 1})
    for (const auto& c : kRowCases) {
      glo.FILTRO_SELF = "kept";
      EXPECT_EQ(ask(c.user, c.employee, 0, m2) != 0, c.visible) << c.user << " " << c.employee;
      EXPECT_EQ(glo.FILTRO_SELF, "kept");
    }
}

// The rule and the row check are the library's own reads: the thread's error status stays as the
// caller's last file call left it.
TEST_F(SelfServiceRulesTest, RulesAndRowChecksLeaveTheErrorStatusOfTheLastFileCall) {
  const struct {
    const char *user, *input;
    std::uint8_t m1, m2;
    bool nonzero;  // a table without a rule, or a visible employee
  } cases[] = {
      {"ana", "NAX", 0, 9, false}, {"ana", "INE", 0, 9, true}, {"ana", "1001", 0, 1, true}, {"luis", "1001", 0, 1, false},
  };
  auto& emp = db::access<data::EMP>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.input);
    emp.clear();
    emp.buffer().EMPLEADO = "9999";
    ASSERT_EQ(emp.fetch("EMPLLAVE"), db::kNotFound);
    EXPECT_EQ(ask(c.user, c.input, c.m1, c.m2) != 0, c.nonzero);
    EXPECT_EQ(db::last_error().code, db::kNotFound);
  }
}

// Under a memo the rule is read once for each user who asks: the answers are the same, another
// user's rule is never taken for this one's, and a rule changed meanwhile counts from the next memo.
TEST_F(SelfServiceRulesTest, RowModesUnderAMemoReadEachUsersRuleOnce) {
  davu::RuleMemo memo;
  {
    davu::RuleMemo::Use use(memo);
    for (const auto& c : kRowCases) EXPECT_EQ(ask(c.user, c.employee, 0, 1) != 0, c.visible) << c.user << " " << c.employee;
    EXPECT_EQ(ask("ana", "1001", 0, 1), 1);
    ASSERT_TRUE(davu::set_self_service_rule("ana", "EMP", "EMP.AREA = 'OPE'"));
    EXPECT_EQ(ask("ana", "1001", 0, 1), 1) << "the memo's rule";
  }
  EXPECT_EQ(ask("ana", "1001", 0, 1), 0) << "no memo in use: the rule as it stands";
  davu::RuleMemo next;
  davu::RuleMemo::Use use(next);
  EXPECT_EQ(ask("ana", "1001", 0, 1), 0);
  ASSERT_TRUE(davu::remove_self_service_rule("ana", "EMP"));
  EXPECT_EQ(ask("ana", "9999", 0, 1), 0) << "still the memo's rule";
}

// Under a memo the employees are answered in runs of neighbours read together. Every answer is
// still the rule's own for that employee alone (as asked without a memo): for pages read forward
// and backward, jumps across the ends of a run, codes that are no employee, and a rule the
// database refuses.
TEST_F(SelfServiceRulesTest, UnderAMemoEachEmployeeGetsTheRulesOwnAnswer) {
  const char* const areas[] = {"ADM", "OPE", "VEN"};
  auto code = [](int i) {
    char c[8];
    std::snprintf(c, sizeof c, "E%03d", i);
    return std::string(c);
  };
  auto& emp = db::access<data::EMP>();
  for (int i = 0; i < 300; ++i) {
    emp.clear();
    emp.buffer().EMPLEADO = code(i);
    emp.buffer().AREA = areas[i % 3];
    ASSERT_EQ(emp.insert(), 0);
  }
  std::vector<std::string> asked;
  for (int i = 10; i < 40; ++i) asked.push_back(code(i));
  for (int i = 299; i > 255; --i) asked.push_back(code(i));
  for (int i : {150, 0, 138, 139, 200, 10, 299, 127, 128, 129}) asked.push_back(code(i));
  for (const char* other : {"E999", "", "E0005", "e005", "1001", "O'Neil", "E005 ", "9999"}) asked.push_back(other);
  // What each rule admits, written apart from the database: by area (E<i> is areas[i % 3]; 1001
  // and O'Neil are ADM) and by code; codes that are no employee are never admitted.
  auto area_of = [&](const std::string& e) -> std::string {
    const std::string c(core::clip(e));
    if (c == "1001" || c == "O'Neil") return "ADM";
    if (c.size() == 4 && c[0] == 'E') return areas[std::stoi(c.substr(1)) % 3];
    return "";
  };
  const struct {
    const char* condition;
    std::function<bool(const std::string& code, const std::string& area)> admits;
  } rules[] = {
      {"EMP.AREA = 'OPE'", [](const std::string&, const std::string& a) { return a == "OPE"; }},
      {"EMP.EMPLEADO IN ('E005', 'E250', 'O''Neil')",
       [](const std::string& c, const std::string& a) { return !a.empty() && (c == "E005" || c == "E250" || c == "O'Neil"); }},
      {"EMP.AREA <> 'ADM' AND EMP.EMPLEADO > 'E200'",
       [](const std::string& c, const std::string& a) { return !a.empty() && a != "ADM" && c > "E200"; }},
      {"EMP.NO_EXISTE = 1", [](const std::string&, const std::string&) { return false; }},
  };
  for (const auto& r : rules) {
    SCOPED_TRACE(r.condition);
    ASSERT_TRUE(davu::set_self_service_rule("ana", "EMP", r.condition));
    int admitted = 0;
    davu::RuleMemo memo;
    for (const std::string& e : asked) {
      const std::string c(core::clip(e));
      const bool want = r.admits(c, area_of(c));
      const bool alone = ask("ana", e.c_str(), 0, 1) != 0;
      bool in_memo = false;
      {
        davu::RuleMemo::Use use(memo);
        in_memo = ask("ana", e.c_str(), 0, 1) != 0;
      }
      EXPECT_EQ(alone, want) << "'" << e << "'";
      EXPECT_EQ(in_memo, want) << "'" << e << "'";
      admitted += in_memo;
    }
    // The same page asked again answers the same from what the memo kept.
    davu::RuleMemo::Use use(memo);
    for (const std::string& e : asked) {
      const std::string c(core::clip(e));
      EXPECT_EQ(ask("ana", e.c_str(), 0, 1) != 0, r.admits(c, area_of(c))) << "'" << e << "'";
    }
    if (std::string_view(r.condition) != "EMP.NO_EXISTE = 1") {
      EXPECT_GT(admitted, 0);
    }
  }
}

TEST_F(SelfServiceRulesTest, ARuleIsReplacedOrRemovedAndAnOverlongOneRefused) {
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.TIPO = 'H'"));
  EXPECT_EQ(ask("ana", "NAX", 0, 9), 0);
  EXPECT_EQ(glo.FILTRO_SELF, "NAX.TIPO = 'H'");
  ASSERT_TRUE(davu::remove_self_service_rule("ana", "nax"));
  EXPECT_NE(ask("ana", "NAX", 0, 9), 0);
  EXPECT_FALSE(davu::set_self_service_rule("ana", "NAX", std::string(4001, 'x')));
  EXPECT_FALSE(davu::set_self_service_rule("", "NAX", "NAX.TIPO = 'A'"));
  EXPECT_NE(ask("ana", "NAX", 0, 9), 0);
}

TEST_F(SelfServiceRulesTest, TheRuleTableIsCreatedWithTheSchema) {
  QSqlQuery q(tdb.session().qdb());
  ASSERT_TRUE(q.exec("SELECT USUARIO, TABLA, CONDICION FROM SSR WHERE USUARIO = 'ana' ORDER BY TABLA"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString().toStdString(), "EMP");  // kept in upper case
  EXPECT_EQ(q.value(2).toString().toStdString(), "EMP.AREA = 'ADM'");
}

TEST(SoundCondition, OnlyConditionsThatStayInsideTheirParentheses) {
  const struct {
    const char* condition;
    bool sound;
  } cases[] = {
      {"", true},
      {"NAX.TIPO = 'A' OR NAX.TIPO = 'H'", true},
      {"NAX.EMPLEADO IN (SELECT EMP.EMPLEADO FROM EMP WHERE (EMP.AREA = 'ADM'))", true},
      {"EMP.APELLIDO = 'O''NEIL (Jr'", true},  // parentheses and quotes inside a text are data
      {"\"NAX\".\"TIPO\" = 'A'", true},
      {"NAX.TIPO = 'A') OR (1 = 1", false},
      {"NAX.TIPO = 'A')", false},
      {"(NAX.TIPO = 'A'", false},
      {"NAX.TIPO = 'A", false},
      {"NAX.TIPO = 'A' -- )", false},
      {"NAX.TIPO = 'A' /*(*/) OR (1 = 1 /*)*/", false},
      {"NAX.TIPO = 'A'; DELETE FROM NAX", false},
      {"NAX.TIPO = $$($$) OR (1 = 1", false},
      {"NAX.TIPO = E'\\'' ) OR (1 = 1 --'", false},
      {"[(] ) OR ( [)]", false},  // a bracketed name hides its parentheses from the database too
      {"NAX.TIPO = ']' ) OR ( 'x' = '['", false},
  };
  for (const auto& c : cases) EXPECT_EQ(davu::sound_condition(c.condition), c.sound) << c.condition;
  EXPECT_EQ(davu::no_rows_condition(), "'1' = '0'");
}

}  // namespace

namespace {

// Within a scope the rules are read once: a rule written on another connection meanwhile is seen
// only after the scope; the condition itself is still evaluated for every employee.
TEST_F(SelfServiceRulesTest, AScopeReadsEachRuleOnceAndStillChecksEveryEmployee) {
  db::Session other(tdb.connection());
  {
    davu::RuleScope rules;
    EXPECT_EQ(ask("luis", "1001", 0, 1), 0) << "1001 is in ADM";
    {
      db::Session::Use use(other);
      QSqlQuery up(other.qdb());
      ASSERT_TRUE(up.exec("UPDATE SSR SET CONDICION = 'EMP.AREA = ''ADM''' WHERE USUARIO = 'luis'"));
    }
    EXPECT_EQ(ask("luis", "1001", 0, 1), 0) << "the rule read first stands within the scope";
    EXPECT_EQ(ask("ana", "1001", 0, 1), 1) << "each user's rule of its own";
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = "1001";
    ASSERT_EQ(emp.fetch("EMPLLAVE"), 0);
    emp.buffer().AREA = "OPE";
    ASSERT_EQ(emp.update(), 0);
    EXPECT_EQ(ask("ana", "1001", 0, 1), 0) << "the condition is evaluated again";
    EXPECT_EQ(ask("luis", "1001", 0, 1), 1);
  }
  EXPECT_EQ(ask("luis", "1001", 0, 1), 0) << "after the scope the rule is read again";
  EXPECT_EQ(ask("luis", "O'Neil", 0, 1), 1);
}

}  // namespace
