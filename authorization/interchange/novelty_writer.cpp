#include "authorization/interchange/novelty_writer.h"

#include <atomic>

#include "platform/db/session.h"
#include "platform/db/transaction.h"

namespace interchange {

namespace {
std::atomic<std::size_t> g_import_batch{0};
}  // namespace

std::size_t import_batch() {
  const std::size_t n = g_import_batch.load();
  return n ? n : 5000;
}

void set_import_batch(std::size_t rows) { g_import_batch = rows; }

NoveltyWriter::NoveltyWriter(std::size_t batch, std::chrono::steady_clock::duration interval)
    : batch_(batch ? batch : 1), interval_(interval) {}

NoveltyWriter::~NoveltyWriter() { flush(); }

namespace {
// The database's message on one line: a report line must not break in two.
std::string one_line(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

AddResult NoveltyWriter::insert(const data::NAX& row) {
  auto& f = db::access<data::NAX>();
  f.buffer() = row;
  AddResult r;
  r.code = f.insert();
  if (r.code != 0) r.driver_message = one_line(db::last_error().file_error);
  return r;
}

void NoveltyWriter::deliver_added(std::vector<Pending>& items) {
  for (Pending& p : items) {
    if (!p.is_row) {
      if (p.fn) p.fn();
    } else if (p.done) {
      p.done(AddResult{});
    }
  }
}

void NoveltyWriter::replay_alone(std::vector<Pending>& items) {
  for (Pending& p : items) {
    if (!p.is_row) {
      if (p.fn) p.fn();
      continue;
    }
    const AddResult r = insert(p.row);
    if (p.done) p.done(r);
  }
}

void NoveltyWriter::replay(std::vector<Pending>& items) {
  if (db::session().in_transaction()) {
    replay_alone(items);
    return;
  }
  db::Transaction tx;
  if (!tx.began()) {
    replay_alone(items);
    return;
  }
  for (const Pending& p : items) {
    if (p.is_row && insert(p.row).code != 0) {
      tx.rollback();
      replay_alone(items);
      return;
    }
  }
  if (!tx.commit()) {
    replay_alone(items);
    return;
  }
  deliver_added(items);
}

void NoveltyWriter::add(const data::NAX& row, std::function<void(const AddResult&)> done) {
  if (!tx_ && !db::session().in_transaction()) {
    tx_ = std::make_unique<db::Transaction>();
    if (!tx_->began()) tx_.reset();
    began_ = std::chrono::steady_clock::now();
  }
  if (!tx_) {  // no transaction of our own: the row on its own
    flush();
    const AddResult r = insert(row);
    if (done) done(r);
    return;
  }
  const AddResult r = insert(row);
  if (r.code == 0) {
    pending_.push_back({true, row, std::move(done), {}});
    if (++rows_ >= batch_) flush();
    return;
  }
  // Refused inside the transaction: undo it, put back the rows that had gone in, and give the
  // refused row its own outcome alone.
  tx_.reset();  // rolled back
  rows_ = 0;
  std::vector<Pending> items;
  items.swap(pending_);
  replay(items);
  const AddResult alone = insert(row);
  if (done) done(alone);
}

void NoveltyWriter::then(std::function<void()> fn) {
  if (pending_.empty()) {
    if (fn) fn();
    return;
  }
  pending_.push_back({false, {}, {}, std::move(fn)});
}

bool NoveltyWriter::due() const { return !tx_ || std::chrono::steady_clock::now() - began_ >= interval_; }

void NoveltyWriter::flush() {
  std::vector<Pending> items;
  items.swap(pending_);
  const std::unique_ptr<db::Transaction> tx = std::move(tx_);
  rows_ = 0;
  if (!tx) {
    replay_alone(items);  // only reports are waiting
    return;
  }
  if (!tx->commit()) {
    replay_alone(items);  // the transaction is gone: every row on its own
    return;
  }
  deliver_added(items);
}

}  // namespace interchange
