#include "suite/security/groups.h"

#include <mutex>
#include <utility>

namespace pux28 {
namespace {

std::mutex& guard() {
  static std::mutex m;
  return m;
}
std::vector<StaffRestriction>& queue() {
  static std::vector<StaffRestriction> q;
  return q;
}

}  // namespace

void set_staff_restrictions(std::vector<StaffRestriction> entries) {
  std::lock_guard<std::mutex> lock(guard());
  queue() = std::move(entries);
}

std::vector<StaffRestriction> staff_restrictions() {
  std::lock_guard<std::mutex> lock(guard());
  return queue();
}

std::size_t staff_restriction_count() {
  std::lock_guard<std::mutex> lock(guard());
  return queue().size();
}

}  // namespace pux28
