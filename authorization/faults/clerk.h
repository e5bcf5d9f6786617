#pragma once
// One clerk's pass over marked novelties, as the batch approval and the generation browse make it:
// each novelty, found by its number, is approved with the pass's date and then generated. Each
// outcome is handed to `say` as one line, so that a test can compare what every clerk was told
// with what the database holds:
//   A <novelty> <selection::Approval> [the database's reason when refused]
//   G <novelty> <generation::Outcome> <control number> [the database's reason when it failed]
//
//   faults::clerk_pass(core::date_mdy(3, 20, 2026), {"N-1", "N-2"}, [](const std::string& l) { puts(l); });
#include <functional>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "authorization/selection/selection.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

namespace faults {

inline bool find_novelty(const std::string& number, data::NAX& out) {
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().NUMERO = number;
  if (f.fetch("NAXLLAVE0") != 0) return false;
  out = f.buffer();
  return true;
}

// `between` runs after each approval and each generation (a yield point for threads).
inline void clerk_pass(core::Date date, const std::vector<std::string>& numbers,
                       const std::function<void(const std::string&)>& say, const std::function<void()>& between = {}) {
  generation::Batch run;
  for (const std::string& number : numbers) {
    data::NAX n;
    if (!find_novelty(number, n)) {
      say("? " + number);
      continue;
    }
    generation::hand_over(n);
    const selection::Approval a = selection::approve_handed_novelty(date);
    say("A " + number + " " + std::to_string(static_cast<int>(a)) +
        (a == selection::Approval::Failed ? " " + db::last_error().file_error : ""));
    if (between) between();
    if (!find_novelty(number, n)) continue;
    generation::hand_over(n);
    OGEN_NOV();
    const generation::Outcome g = generation::last_outcome();
    const std::string reason = g == generation::Outcome::Failed ? " " + db::last_error().file_error : "";
    data::NAX after;
    find_novelty(number, after);
    say("G " + number + " " + std::to_string(static_cast<int>(g)) + " " +
        (g == generation::Outcome::Generated ? after.NROCTROL.str() : "-") + reason);
    if (between) between();
  }
}

}  // namespace faults
