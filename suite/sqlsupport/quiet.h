#pragma once
// The sibling libraries' own statements on their tables (variables, consecutives, self-service
// rules, help topics): db::each_row, db::change and db::integer (platform/db/command.h), prepared
// once per connection with their values bound, that leave the thread's error status as the
// caller's last file call left it, so that a window showing ERROR() after a refused call may read
// a variable first.
//
//   std::string value;
//   const db::Result<int> rows = davu::quiet::each_row("davu:read-variable",
//       "SELECT VALOR FROM VSV WHERE IDVARIABLE = ?", [&](const db::Row& r) { ... }, id);
#include <functional>
#include <string>

#include "platform/db/command.h"
#include "platform/db/session.h"

namespace davu::quiet {

// The thread's error status, put back as it was when this goes.
class KeptStatus {
 public:
  KeptStatus() : kept_(db::last_error()) {}
  ~KeptStatus() { db::last_error() = kept_; }
  KeptStatus(const KeptStatus&) = delete;
  KeptStatus& operator=(const KeptStatus&) = delete;

 private:
  db::ErrorState kept_;
};

template <class... V>
db::Result<int> each_row(const std::string& key, const std::string& text, const std::function<void(const db::Row&)>& row,
                         const V&... values) {
  const KeptStatus kept;
  return db::each_row(key, text, row, values...);
}
template <class... V>
db::Result<int> change(const std::string& key, const std::string& text, const V&... values) {
  const KeptStatus kept;
  return db::change(key, text, values...);
}
template <class... V>
db::Result<long long> integer(const std::string& key, const std::string& text, const V&... values) {
  const KeptStatus kept;
  return db::integer(key, text, values...);
}

}  // namespace davu::quiet
