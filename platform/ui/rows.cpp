#include "platform/ui/rows.h"

#include <atomic>
#include <stdexcept>

namespace ui {

namespace {
// Whether this holder is the only one. A copy held elsewhere is only ever dropped, never copied
// again from here, so once alone the holder stays alone; the fence orders the other holder's last
// reads before the writes that follow.
template <class T>
bool alone(const std::shared_ptr<T>& p) {
  if (p.use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}
}  // namespace

Rows::Rows(std::vector<Row> rows) {
  chunks_.reserve((rows.size() + kChunk - 1) / kChunk);
  for (auto& r : rows) push_back(std::move(r));
}

const Row& Rows::at(std::size_t i) const {
  if (i >= size_) throw std::out_of_range("no row " + std::to_string(i + 1) + " (" + std::to_string(size_) + " rows)");
  return (*this)[i];
}

Rows::Chunk& Rows::own_chunk(std::size_t c) {
  std::shared_ptr<Chunk>& p = chunks_[c];
  if (!alone(p)) p = std::make_shared<Chunk>(*p);
  return *p;
}

void Rows::push_back(Row r) {
  if (size_ % kChunk == 0) {
    chunks_.push_back(std::make_shared<Chunk>());
    chunks_.back()->rows.reserve(kChunk);
  }
  own_chunk(chunks_.size() - 1).rows.push_back(std::make_shared<Row>(std::move(r)));
  ++size_;
}

Row& Rows::edit(std::size_t i) {
  if (i >= size_) throw std::out_of_range("no row " + std::to_string(i + 1) + " (" + std::to_string(size_) + " rows)");
  std::shared_ptr<Row>& p = own_chunk(i / kChunk).rows[i % kChunk];
  if (!alone(p)) p = std::make_shared<Row>(*p);
  return *p;
}

void Rows::clear() {
  chunks_.clear();
  size_ = 0;
}

void Rows::truncate(std::size_t n) {
  if (n >= size_) return;
  chunks_.resize((n + kChunk - 1) / kChunk);
  if (n % kChunk) own_chunk(chunks_.size() - 1).rows.resize(n % kChunk);
  size_ = n;
}

std::vector<Row> Rows::to_vector() const { return std::vector<Row>(begin(), end()); }

bool Rows::same(std::size_t i, const Rows& other) const {
  if (i >= size_ || i >= other.size_) return false;
  const std::size_t c = i / kChunk;
  if (chunks_[c] == other.chunks_[c]) return true;
  return chunks_[c]->rows[i % kChunk] == other.chunks_[c]->rows[i % kChunk];
}

std::size_t Rows::next_difference(const Rows& other, std::size_t from) const {
  const std::size_t n = std::min(size_, other.size_);
  std::size_t i = from;
  while (i < n) {
    const std::size_t c = i / kChunk;
    if (chunks_[c] == other.chunks_[c]) {
      i = (c + 1) * kChunk;  // a whole chunk shared
      continue;
    }
    if (chunks_[c]->rows[i % kChunk] != other.chunks_[c]->rows[i % kChunk]) return i;
    ++i;
  }
  return n;
}

}  // namespace ui
