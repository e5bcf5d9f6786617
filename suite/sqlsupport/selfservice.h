#pragma once
// The self-service rules kept by the SQL support library, and the checks its callers share.
//
// A self-service user may see only part of the novelties and employees. Each rule names a user
// (PUX:USUARIO), a table ("NAX", "INE", "EMP", ...) and the SQL condition, written over that
// table's columns, that the rows the user may see satisfy:
//
//   user "ssadm", table "NAX": "NAX.EMPLEADO IN (SELECT EMP.EMPLEADO FROM EMP WHERE EMP.AREA = 'ADM')"
//   user "ssadm", table "EMP": "EMP.AREA = 'ADM'"
//
// A user without a rule for a table is not restricted on it. A rule with a blank condition
// restricts the user without narrowing the rows (the callers still set the blank filter). The
// row check of one employee uses the user's rule for "EMP": the employee is visible when the
// employee row satisfies it; a user without an "EMP" rule sees every employee.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/record.h"

namespace davu {

// The rule table. TABLA holds the upper-case table name; CONDICION the condition as written.
#define SSR_FIELDS(F)             \
  F(USUARIO, core::Text<30>)      \
  F(TABLA, core::Text<20>)        \
  F(CONDICION, core::Text<4000>)
KOVI_RECORD(SSR, SSR_FIELDS, KOVI_KEY(SSRLLAVE, "USUARIO,TABLA", true))

// Every table of the SQL support library, in the order the schema is created.
std::vector<const db::TableDef*> tables();

// Records (or replaces) the rule of `user` on `table`. False when the database refused it.
bool set_self_service_rule(std::string_view user, std::string_view table, std::string_view condition);
// Removes the rule of `user` on `table` (nothing when there is none).
bool remove_self_service_rule(std::string_view user, std::string_view table);

// While a RuleMemo is in use on a thread, the row checks of one employee there (O_VERSELFSV with
// modes (0, 0) and (0, 1)) take the user's rule on "EMP" as the memo first read it, instead of
// reading it for every row; a browse keeps one for its life, so that a page of rows reads the rule
// once (none at all is read again for a user without one). A memo read for another user reads
// again. The memo also keeps the rule's answer for each employee it was asked about: an employee
// not yet answered is tested with one statement together with up to 128 employees on each side of
// it in code order, so that the rows of a page, which come in runs of neighbouring employees, cost
// one statement for the page or none. Like the rule, an answer counts for the memo's life: an
// employee changed meanwhile counts from the next memo.
//
//   auto memo = std::make_shared<davu::RuleMemo>();
//   browse.set_row_test([memo, test] { davu::RuleMemo::Use use(*memo); return test(); });
class RuleMemo {
 public:
  RuleMemo();
  ~RuleMemo();
  RuleMemo(const RuleMemo&) = delete;
  RuleMemo& operator=(const RuleMemo&) = delete;

  struct State;
  class Use {
   public:
    explicit Use(RuleMemo& m);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    State* previous_;
  };

 private:
  std::unique_ptr<State> state_;
};

// Whether a condition can stand inside " AND (" ... ")" without reaching past its parentheses:
// quotes closed, parentheses balanced and never closed before they open, and no statement
// separator or comment outside quotes (a comment could hide a parenthesis from this count while
// the database still skips it). A blank condition is sound.
bool sound_condition(std::string_view condition);

// The condition that no row satisfies, for a restriction that cannot be applied as written.
std::string no_rows_condition();

// How long a statement that applies a self-service condition may run (db::TimeLimit); one that runs
// longer counts as refused: no rows. 5 seconds unless set.
std::chrono::milliseconds condition_time_limit();
void set_condition_time_limit(std::chrono::milliseconds limit);

// While one lives on a thread, O_VERSELFSV on that thread reads each rule (user and table) once and
// keeps it, for a pass that checks many rows and during which the rules are not edited (the vacation
// programme's load checks every employee it lists). The row checks of a user with a rule still
// evaluate its condition for each employee. Scopes nest; the rules are forgotten when the outermost
// one ends.
//
//   davu::RuleScope rules;
//   for (...) if (!frame::SelfServiceRowCheck(code)) continue;
class RuleScope {
 public:
  RuleScope();
  ~RuleScope();
  RuleScope(const RuleScope&) = delete;
  RuleScope& operator=(const RuleScope&) = delete;

 private:
  bool outermost_;
};

}  // namespace davu
