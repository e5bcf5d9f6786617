#pragma once
// Statement text of a fixed capacity (10,040 characters, at most 10,039 of SQL). An assembly that
// would pass the capacity is remembered as overflowed: such a statement is refused when sent,
// never sent cut, because a cut can drop a condition at its end.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/text.h"

namespace db {

class SqlText {
 public:
  static constexpr std::size_t capacity = 10039;

  SqlText() = default;
  SqlText(std::string_view s) { append(s); }
  SqlText& operator=(std::string_view s) {
    clear();
    append(s);
    return *this;
  }
  SqlText& append(std::string_view s) {
    text_.append(s);
    if (core::char_count(text_) > capacity) overflow_ = true;
    return *this;
  }
  SqlText& operator<<(std::string_view s) { return append(s); }
  template <std::size_t N, bool K>
  SqlText& operator<<(const core::BasicText<N, K>& s) { return append(s.str()); }
  void clear() {
    text_.clear();
    overflow_ = false;
  }
  bool overflow() const { return overflow_; }
  // What is sent: the text without trailing blanks.
  std::string_view clipped() const { return core::clip(text_); }
  const std::string& str() const { return text_; }
  std::size_t length() const { return core::char_count(text_); }

 private:
  std::string text_;
  bool overflow_ = false;
};

}  // namespace db
