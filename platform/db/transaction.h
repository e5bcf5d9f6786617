#pragma once
// A transaction on one session that rolls back unless it is committed: every write that spans
// rows runs in one, so that a failure (a refused statement, an exception, an early return) leaves
// nothing of it in the database.
//
//   db::Transaction tx;                       // on the thread's session
//   if (!tx.began()) return tx.failure();     // the driver's reason
//   if (!write_this() || !write_that()) return db::Error::from(db::last_error());  // rolled back
//   return tx.commit();
//
// A transaction on a table takes the table's write lock when it begins, waiting at most the given
// time for another connection's write to end, and holds it to its end: no other connection writes
// the table in between. Not begun within the wait, it reports why (began() false), and nothing of
// it was written.
//
//   db::Transaction tx("NAX", std::chrono::seconds(1));
//
// A rollback keeps the thread's error status as the failure left it (the window shows why the
// write failed, not how the rollback went). Began on a session that is already in a transaction,
// it joins that one: it neither commits nor rolls back, the owner does. No transaction stays
// open while a dialog waits.
#include <chrono>
#include <string_view>

#include "platform/db/result.h"
#include "platform/db/session.h"

namespace db {

class Transaction {
 public:
  explicit Transaction(Session& s = session()) : s_(s) {
    if (s_.in_transaction()) {
      joined_ = began_ = true;
      return;
    }
    began_ = s_.begin();
    if (!began_) failure_ = Error::from(s_.error());
  }
  // On the table `table` (a plain name: letters, digits and "_"; another throws
  // std::invalid_argument), waiting at most `wait` for its write lock.
  Transaction(std::string_view table, std::chrono::milliseconds wait, Session& s = session());
  ~Transaction() { rollback(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool began() const { return began_; }
  // Why it did not begin.
  const Error& failure() const { return failure_; }
  // Commits; a commit the database refuses has rolled everything back.
  Result<> commit() {
    if (!began_) return failure_;
    if (joined_ || done_) return {};
    done_ = true;
    if (!s_.commit()) return Error::from(s_.error());
    return {};
  }
  // Undoes what was written (also what the destructor does when nothing was committed).
  void rollback() {
    if (!began_ || joined_ || done_) return;
    done_ = true;
    const ErrorState kept = s_.error();
    s_.rollback();
    s_.error() = kept;
  }

 private:
  Session& s_;
  bool began_ = false, joined_ = false, done_ = false;
  Error failure_;
};

}  // namespace db
