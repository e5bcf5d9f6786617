#include "frame/self_service.h"

#include <memory>
#include <string>

#include "data/globals.h"
#include "data/support.h"
#include "frame/lifecycle.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"

namespace frame {

namespace {

// Names the table (or the employee) for the library and asks it. The text it leaves is copied at
// once, before anything can let another thread in.
std::uint8_t ask(std::string_view input, std::uint8_t mode1, std::uint8_t mode2, std::string* condition) {
  pux.SELFSV.clear();
  pux.SELFSV.TABLA = core::clip(input);
  const std::uint8_t r = O_VERSELFSV(mode1, mode2);
  if (condition) *condition = glo.FILTRO_SELF.clip();
  return r;
}

bool plain_identifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

void show_refused(const std::string& text) {
  if (runtime::ErrorManager* em = current_error_manager()) em->stop(text);
}

}  // namespace

namespace {
enum class Probe { Accepted, Refused, TooSlow };

// Tries the condition on the table with a one-row statement, within the conditions' time limit.
Probe probe_condition(std::string_view table, std::string_view condition) {
  const std::string_view c = core::clip(condition);
  if (c.empty()) return Probe::Accepted;
  const std::string_view t = core::clip(table);
  if (!plain_identifier(t) || !davu::sound_condition(c)) return Probe::Refused;
  db::SqlText probe;
  probe << "SELECT COUNT(*) FROM (SELECT 1 AS UNO FROM " << t << " WHERE (" << c << ") LIMIT 1) SELFSV";
  auto& wdum = db::access<data::WDUM>();
  db::TimeLimit limit(db::session(), davu::condition_time_limit());
  if (wdum.sql(probe) != 0) return limit.expired() ? Probe::TooSlow : Probe::Refused;
  wdum.next();
  return Probe::Accepted;
}
}  // namespace

bool SelfServiceFilterAccepted(std::string_view table, std::string_view condition) {
  return probe_condition(table, condition) == Probe::Accepted;
}

SelfServiceView ApplySelfServiceFilter(std::string_view table, RefusedFilter report) {
  SelfServiceView v;
  if (ask(table, 0, 9, &v.condition) != 0) return v;
  v.restricted = true;
  if (v.condition.empty()) return v;
  if (SelfServiceFilterAccepted(table, v.condition)) {
    // In parentheses of its own, however the view joins it to its other conditions.
    v.filter = "(" + v.condition + ")";
    return v;
  }
  v.refused = true;
  v.filter = davu::no_rows_condition();
  if (report == RefusedFilter::StopDialog) show_refused(v.condition);
  return v;
}

bool ApplySelfServiceFilter(std::string_view table, db::SqlText& statement) {
  std::string condition;
  ask(table, 9, 9, &condition);  // the answer is not used: the condition says it all
  if (condition.empty()) return true;
  // A condition that runs past its time limit counts as refused, as an unsound one does; one the
  // database refuses otherwise is reported by the statement's own failure handling.
  const bool sound = davu::sound_condition(condition) && probe_condition(table, condition) != Probe::TooSlow;
  std::string text(statement.clipped());
  text += " AND (";
  text += sound ? condition : davu::no_rows_condition();
  text += ")";
  statement = text;
  if (!sound) show_refused(condition);
  return sound;
}

bool SelfServiceRowCheck(std::string_view employee, std::uint8_t mode) {
  return ask(employee, 0, mode == 0 ? 0 : 1, nullptr) != 0;
}

std::function<bool()> rule_read_once(std::function<bool()> row_test) {
  auto memo = std::make_shared<davu::RuleMemo>();
  return [memo, test = std::move(row_test)] {
    davu::RuleMemo::Use use(*memo);
    return test();
  };
}

}  // namespace frame
