#pragma once
// Adds many novelties quickly and safely: rows go in through the thread's NAX file manager (one
// prepared statement), grouped in transactions of a few thousand rows or half a second, while every
// row keeps its own outcome, as if each had been added alone. Few commits keep the cost of a row
// flat in the table's size: each commit writes back the index pages its rows touched, and in a
// large table a few hundred rows touch nearly as many pages as a few thousand.
//
//   interchange::NoveltyWriter w;
//   w.add(nax, [](const interchange::AddResult& r) { ... r.code == 0: added ... });
//   w.then([] { ...a report that must come after the rows added so far... });
//   w.flush();          // before a dialog, a yield point or the end: nothing is left open
//   if (w.due()) { w.flush(); yield(); }   // a loop's yield point, once the batch has had its time
//
// Outcomes are handed to their callbacks in the order of the calls, and only once they are final:
// a row counts as added only after its transaction was committed. When a row is refused inside a
// transaction (some back ends then refuse everything until it is undone), the transaction is rolled
// back and the rows that had gone in are added again; when a commit fails, every row of it is
// added again on its own. So a failure costs speed, never a row, and no callback reports a row that
// is not stored. Reads of NAX on the same thread (a key lookup) see the rows added so far.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/nax.h"

namespace db {
class Transaction;
}  // namespace db

namespace interchange {

struct AddResult {
  int code = 0;                // 0 added; else the file manager's error code (db::kDuplicateKey, ...)
  std::string driver_message;  // the database's message when refused, on one line
};

// The rows of a batch in the writers the imports make (5,000). A test of a fault met midway sets a
// smaller one, so that later batches begin after the fault; 0 restores the default.
std::size_t import_batch();
void set_import_batch(std::size_t rows);

class NoveltyWriter {
 public:
  // A transaction is committed when it holds `batch` rows (in add), or at the first yield point
  // after `interval` (see due).
  explicit NoveltyWriter(std::size_t batch = 5000,
                         std::chrono::steady_clock::duration interval = std::chrono::milliseconds(500));
  ~NoveltyWriter();  // flushes
  NoveltyWriter(const NoveltyWriter&) = delete;
  NoveltyWriter& operator=(const NoveltyWriter&) = delete;

  void add(const data::NAX& row, std::function<void(const AddResult&)> done);
  void then(std::function<void()> fn);
  void flush();
  // True when nothing is open, or the open transaction has run for its interval: a loop then
  // flushes and yields. While it is false the loop goes on without yielding, so that a yield point
  // never comes with a transaction open and the rows are not committed a few hundred at a time.
  bool due() const;

 private:
  struct Pending {
    bool is_row = false;
    data::NAX row;
    std::function<void(const AddResult&)> done;
    std::function<void()> fn;
  };
  AddResult insert(const data::NAX& row);
  void deliver_added(std::vector<Pending>& items);  // the rows of a committed transaction
  void replay_alone(std::vector<Pending>& items);
  void replay(std::vector<Pending>& items);

  std::size_t batch_;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point began_;  // of the open transaction
  std::size_t rows_ = 0;                         // rows in the open transaction
  std::unique_ptr<db::Transaction> tx_;  // the batch's own, while rows are waiting in it
  std::vector<Pending> pending_;
};

}  // namespace interchange
