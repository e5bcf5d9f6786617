// The self-service restriction of the SQL support library: the rule table and O_VERSELFSV.
#include "suite/sqlsupport/selfservice.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/globals.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/quiet.h"

namespace davu {

std::vector<const db::TableDef*> tables() { return {&SSR::def()}; }

namespace {

std::string table_key(std::string_view table) { return core::upper(core::clip(table)); }

struct Rule {
  bool found = false;
  std::string condition;  // clipped
};

// The rule of the current user on a table. The rules are read with bound values on a query of
// their own, so neither the thread's SSR buffer nor its error status changes. A database without
// the rule table keeps no rules.
// The rules kept while a RuleScope lives on the thread, by user and table.
thread_local std::map<std::pair<std::string, std::string>, Rule>* t_rules = nullptr;

Rule read_rule_from_table(std::string_view table);

Rule read_rule(std::string_view table) {
  if (!t_rules) return read_rule_from_table(table);
  const auto key = std::make_pair(std::string(core::clip(pux.USUARIO.str())), table_key(table));
  const auto it = t_rules->find(key);
  if (it != t_rules->end()) return it->second;
  return t_rules->emplace(key, read_rule_from_table(table)).first->second;
}

Rule read_rule_from_table(std::string_view table) {
  Rule r;
  const std::string user(core::clip(pux.USUARIO.str()));
  if (user.empty()) return r;
  // Prepared once per connection: the row checks of a long list ask it once per employee.
  core::VarText<4001> condition;
  (void)quiet::each_row(
      "davu:self-service-rule", "SELECT CONDICION FROM SSR WHERE USUARIO = ? AND TABLA = ?",
      [&](const db::Row& row) {
        if (r.found) return;
        row.read(0, condition);
        r.found = true;
      },
      user, table_key(table));
  if (r.found) r.condition = std::string(core::clip(condition.str()));
  return r;
}

thread_local RuleMemo::State* t_memo = nullptr;

}  // namespace

struct RuleMemo::State {
  bool read = false;
  std::string user;  // whose rule `rule` is
  Rule rule;
  std::map<std::string, bool> visible;  // the employees checked against `rule`: whether it admits them
};

RuleMemo::RuleMemo() : state_(std::make_unique<State>()) {}
RuleMemo::~RuleMemo() = default;
RuleMemo::Use::Use(RuleMemo& m) : previous_(t_memo) { t_memo = m.state_.get(); }
RuleMemo::Use::~Use() { t_memo = previous_; }

namespace {

// The user's rule on EMP: the memo's when one is in use and read for this user.
Rule employee_rule() {
  if (!t_memo) return read_rule("EMP");
  const std::string user(core::clip(pux.USUARIO.str()));
  if (!t_memo->read || t_memo->user != user) {
    t_memo->rule = read_rule("EMP");
    t_memo->user = user;
    t_memo->read = true;
    t_memo->visible.clear();
  }
  return t_memo->rule;
}

// How many employees on either side of one asked for a memo's read takes along.
constexpr int kNeighbours = 128;

// Under a memo: whether the rule admits the employee, from the answers read so far, or else read
// with one statement for it and up to kNeighbours employees on each side of it in the database's
// order, so that the rows of a page or of a list, which come in runs of neighbouring employees,
// cost one statement for many rows. Each employee read gets the answer the rule gives it; one not
// in EMP is not admitted, as the single check finds no row for it. A read refused or stopped by the
// time limit admits the asked employee not, and keeps nothing else.
bool employee_visible_in_memo(const std::string& employee, const std::string& condition) {
  if (const auto it = t_memo->visible.find(employee); it != t_memo->visible.end()) return it->second;
  const std::string side = "SELECT EMP.EMPLEADO, CASE WHEN (" + condition + ") THEN 1 ELSE 0 END AS V FROM EMP WHERE ";
  const std::string limit = " LIMIT " + std::to_string(kNeighbours) + ") ";
  const std::string sql = "SELECT * FROM (" + side + "EMP.EMPLEADO >= ? ORDER BY EMP.EMPLEADO" + limit +
                          "AS UP UNION ALL SELECT * FROM (" + side + "EMP.EMPLEADO < ? ORDER BY EMP.EMPLEADO DESC" +
                          limit + "AS DOWN";
  std::vector<std::pair<std::string, bool>> read;
  core::VarText<1024> code;
  std::int32_t admitted = 0;
  const db::Result<int> n = [&] {
    db::TimeLimit time_limit(db::session(), condition_time_limit());
    return quiet::each_row(
        "selfservice.neighbours " + sql, sql,
        [&](const db::Row& row) {
          row.read(0, code);
          row.read(1, admitted);
          read.emplace_back(code.str(), admitted == 1);
        },
        employee, employee);
  }();
  if (!n) return false;
  for (auto& [e, v] : read) t_memo->visible.emplace(std::move(e), v);
  return t_memo->visible.emplace(employee, false).first->second;
}

// Row check: whether the employee satisfies the user's rule on EMP. A condition that cannot be
// applied safely, or that the database refuses, hides the employee: a rule never widens what the
// user sees because it could not be evaluated. The test of one condition is prepared once on the
// thread's connection and takes the employee as a bound value.
bool employee_visible(std::string_view employee) {
  const Rule r = employee_rule();
  if (!r.found || r.condition.empty()) return true;
  if (!sound_condition(r.condition)) return false;
  if (t_memo) return employee_visible_in_memo(std::string(core::clip(employee)), r.condition);
  const std::string sql = "SELECT COUNT(*) FROM EMP WHERE EMP.EMPLEADO = ? AND (" + r.condition + ")";
  // A condition that runs past its time hides the employee, as a refused one does.
  db::TimeLimit limit(db::session(), condition_time_limit());
  const db::Result<long long> n = quiet::integer("selfservice.employee " + sql, sql, std::string(core::clip(employee)));
  return n && n.value() > 0;
}

}  // namespace

bool set_self_service_rule(std::string_view user, std::string_view table, std::string_view condition) {
  const std::string_view u = core::clip(user);
  const std::string t = table_key(table);
  const std::string_view c = core::clip(condition);
  // A cut condition would be another condition: refuse what does not fit instead.
  if (u.empty() || t.empty() || core::char_count(u) > 30 || core::char_count(t) > 20 || core::char_count(c) > 4000)
    return false;
  if (!remove_self_service_rule(u, t)) return false;
  return quiet::change("davu:self-service-insert", "INSERT INTO SSR (USUARIO, TABLA, CONDICION) VALUES (?, ?, ?)",
                       std::string(u), t, std::string(c))
      .ok();
}

bool remove_self_service_rule(std::string_view user, std::string_view table) {
  if (t_rules) t_rules->clear();  // a rule edited on this thread is read again
  return quiet::change("davu:self-service-delete", "DELETE FROM SSR WHERE USUARIO = ? AND TABLA = ?",
                       std::string(core::clip(user)), table_key(table))
      .ok();
}

bool sound_condition(std::string_view c) {
  int depth = 0;
  char close = 0;  // the character that ends the quoted run we are in; 0 outside quotes
  for (std::size_t i = 0; i < c.size(); ++i) {
    const char ch = c[i];
    const char next = i + 1 < c.size() ? c[i + 1] : '\0';
    if (ch == '\0' || ch == '\\') return false;  // backslash escapes differ between back ends
    if (close) {
      if (ch == close) {
        if (close != ']' && next == close) ++i;  // a doubled quote stays inside
        else close = 0;
      }
      continue;
    }
    switch (ch) {
      case '\'': case '"': case '`': close = ch; break;
      case '[': close = ']'; break;
      case '(': ++depth; break;
      case ')':
        if (--depth < 0) return false;
        break;
      case ';': case '$': return false;
      case '-': if (next == '-') return false; break;
      case '/': if (next == '*') return false; break;
      default: break;
    }
  }
  return close == 0 && depth == 0;
}

namespace {
std::atomic<long long> g_limit_ms{5000};
}

std::chrono::milliseconds condition_time_limit() { return std::chrono::milliseconds(g_limit_ms.load()); }
void set_condition_time_limit(std::chrono::milliseconds limit) { g_limit_ms = limit.count(); }

std::string no_rows_condition() { return FNSQLFMT("1") + " = " + FNSQLFMT("0"); }

RuleScope::RuleScope() : outermost_(t_rules == nullptr) {
  if (outermost_) t_rules = new std::map<std::pair<std::string, std::string>, Rule>();
}

RuleScope::~RuleScope() {
  if (!outermost_) return;
  delete t_rules;
  t_rules = nullptr;
}

}  // namespace davu

std::uint8_t O_VERSELFSV(std::uint8_t mode1, std::uint8_t mode2) {
  const std::string input(core::clip(pux.SELFSV.TABLA.str()));
  // (0, 1) and (0, 0): the input is an employee code; 0 = the user may not see that employee.
  // GLO:FILTRO_SELF is left as it is, so a row check between a statement's preparation and its
  // use does not change the statement's condition.
  if (mode1 == 0 && (mode2 == 0 || mode2 == 1)) return davu::employee_visible(input) ? 1 : 0;
  // Any other pair: the input is a table name; 0 = the user is restricted on it.
  glo.FILTRO_SELF.clear();
  const davu::Rule r = davu::read_rule(input);
  if (!r.found) return 1;
  glo.FILTRO_SELF = r.condition;
  return 0;
}
