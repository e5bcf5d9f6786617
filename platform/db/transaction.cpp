/*
 * Begins a transaction that holds a table's write lock, or joins the one already open on the
 * session. A refused begin does not throw: it is kept in `failure_`, while an unfit table name
 * throws before the database is touched.
 */
#include "platform/db/transaction.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "platform/db/backend.h"

namespace db {

namespace {

bool plain_name(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

Transaction::Transaction(std::string_view table, std::chrono::milliseconds wait, Session& s) : s_(s) {
  // The name goes into the lock statement as it stands.
  if (!plain_name(table)) throw std::invalid_argument("no table name: " + std::string(table));
  if (s_.in_transaction()) {
    joined_ = began_ = true;
    return;
  }
  // Zero or negative waits become 1 ms; the ceiling of one day, 86,400,000 ms, fits an int.
  const auto ms = static_cast<int>(std::clamp<long long>(wait.count(), 1, 24LL * 3600 * 1000));
  began_ = backend_ops(s_.connection().backend).begin_locked(s_, table, ms);
  if (!began_) failure_ = Error::from(s_.error());
}

}  // namespace db
