/*
 * Stores the conditions of a group in PUXSGA and keeps one process-wide list of them in memory
 * behind a mutex. add_staff_restriction writes to the table alone, so a new condition reaches the
 * list at the next load_staff_restrictions for that group. Loading gathers the rows in a local
 * vector and installs them through set_staff_restrictions.
 */
#include "suite/security/groups.h"

#include <mutex>
#include <utility>

#include "platform/core/utf8.h"
#include "platform/db/command.h"
#include "suite/security/tables.h"

namespace pux28 {
namespace {

// Built on first use, so it is ready whatever the order of static initialization.
std::mutex& guard() {
  static std::mutex m;
  return m;
}
std::vector<StaffRestriction>& queue() {
  static std::vector<StaffRestriction> q;
  return q;
}

}  // namespace

bool add_staff_restriction(std::string_view group, std::string_view condition) {
  const std::string g(core::clip(group)), c(core::clip(condition));
  // Counted in characters, not bytes; the limits match the Text<20> and Text<4000> the load reads
  // into.
  if (g.empty() || c.empty() || core::char_count(g) > 20 || core::char_count(c) > 4000) return false;
  // COALESCE turns no rows into 0, so the first condition of a group gets SECUENCIA 1.
  const db::Result<long long> last =
      db::integer("security:staff-restriction-last", "SELECT COALESCE(MAX(SECUENCIA), 0) FROM PUXSGA WHERE GRUPO = ?", g);
  if (!last) return false;
  const db::Result<int> added = db::change("security:staff-restriction-add",
                                           "INSERT INTO PUXSGA (GRUPO, SECUENCIA, CONDICION) VALUES (?, ?, ?)", g,
                                           static_cast<int>(last.value() + 1), c);
  return added && added.value() == 1;
}

bool load_staff_restrictions(std::string_view group) {
  set_staff_restrictions({});
  // Filled without holding the lock, so other threads are not blocked during the query.
  std::vector<StaffRestriction> found;
  const std::string g(core::clip(group));
  const db::Result<int> read = db::each_row(
      "security:staff-restrictions",
      "SELECT GRUPO, CONDICION FROM PUXSGA WHERE GRUPO = ? ORDER BY SECUENCIA",
      [&found](const db::Row& r) {
        core::Text<20> grupo;
        core::Text<4000> condicion;
        r.read(0, grupo);
        r.read(1, condicion);
        found.push_back({grupo.clip(), condicion.clip()});
      },
      g);
  if (!read) return false;
  set_staff_restrictions(std::move(found));
  return true;
}

void set_staff_restrictions(std::vector<StaffRestriction> entries) {
  std::lock_guard<std::mutex> lock(guard());
  queue() = std::move(entries);
}

std::vector<StaffRestriction> staff_restrictions() {
  std::lock_guard<std::mutex> lock(guard());
  // Returns a copy made under the lock; callers can go through it while another thread replaces
  // the list.
  return queue();
}

std::size_t staff_restriction_count() {
  std::lock_guard<std::mutex> lock(guard());
  return queue().size();
}

}  // namespace pux28
