/*
 * Maps upper-cased names to callables under one mutex, so registering and finding ignore case and
 * may run on different threads. Registering a name again replaces its earlier procedure.
 */
#include "frame/procedures.h"

#include <map>
#include <mutex>

#include "platform/core/utf8.h"

namespace frame {

namespace {
std::mutex g_mu;
// Built on first use, so registrations made during static initialization find it ready.
std::map<std::string, Procedure, std::less<>>& table() {
  static std::map<std::string, Procedure, std::less<>> t;
  return t;
}
}  // namespace

void register_procedure(std::string name, Procedure p) {
  std::lock_guard<std::mutex> l(g_mu);
  table()[core::upper(name)] = std::move(p);
}

Procedure find_procedure_by_name(std::string_view name) {
  std::lock_guard<std::mutex> l(g_mu);
  auto it = table().find(core::upper(name));
  // Returns a copy, so the caller runs it after the lock is released.
  return it == table().end() ? Procedure() : it->second;
}

}  // namespace frame
