/*
 * Holds the chooser entries in one vector ordered by compare_key and moves them in and out through
 * buffer, with pointer_ tying a get to the put that follows it.
 */
#include "data/classification.h"

#include <algorithm>

namespace data {

int compare_key(const QCL& a, const QCL& b) {
  if (a.LLAVE_CNS != b.LLAVE_CNS) return a.LLAVE_CNS < b.LLAVE_CNS ? -1 : 1;
  const auto c = a.LLAVE_CLASIFICA <=> b.LLAVE_CLASIFICA;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.PORCIA != b.PORCIA) return a.PORCIA < b.PORCIA ? -1 : 1;
  return 0;
}

void ClassificationQueue::add_sorted() {
  // The binary search needs rows_ in ascending order already, so sort_ascending must come first
  // after a descending sort or a put that changed a key.
  auto at = std::upper_bound(rows_.begin(), rows_.end(), buffer,
                             [](const QCL& v, const QCL& e) { return compare_key(v, e) < 0; });
  rows_.insert(at, buffer);
  // Positions may have shifted, so put refuses until the next get.
  pointer_ = 0;
}

void ClassificationQueue::sort_descending() {
  std::stable_sort(rows_.begin(), rows_.end(), [](const QCL& a, const QCL& b) { return compare_key(a, b) > 0; });
  pointer_ = 0;
}

void ClassificationQueue::sort_ascending() {
  std::stable_sort(rows_.begin(), rows_.end(), [](const QCL& a, const QCL& b) { return compare_key(a, b) < 0; });
  pointer_ = 0;
}

bool ClassificationQueue::get(std::size_t n) {
  if (n < 1 || n > rows_.size()) return false;
  buffer = rows_[n - 1];
  pointer_ = n;
  return true;
}

bool ClassificationQueue::put() {
  if (pointer_ < 1 || pointer_ > rows_.size()) return false;
  rows_[pointer_ - 1] = buffer;
  return true;
}

}  // namespace data
