#pragma once
// Fixed-capacity texts. Text<N> is a STRING(N): at most N characters, a longer value is cut on
// assignment without error, trailing blanks carry no meaning (they are not kept, comparisons ignore
// them, padded() gives the value blank-filled to N). VarText<N> is a CSTRING(N): at most N - 1
// characters kept as given, trailing blanks included; comparisons still ignore trailing blanks.
#include <compare>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/utf8.h"

namespace core {

template <std::size_t Cap, bool KeepTrailing>
class BasicText {
 public:
  static constexpr std::size_t capacity = Cap;

  BasicText() = default;
  BasicText(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  BasicText(std::string_view s) { assign(s); }
  BasicText(const std::string& s) { assign(s); }
  template <std::size_t M, bool K>
  BasicText(const BasicText<M, K>& o) { assign(o.str()); }

  BasicText& operator=(std::string_view s) { assign(s); return *this; }
  BasicText& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
  BasicText& operator=(const std::string& s) { assign(s); return *this; }
  template <std::size_t M, bool K>
  BasicText& operator=(const BasicText<M, K>& o) { assign(o.str()); return *this; }

  void assign(std::string_view s) {
    std::string_view c = cut(s, Cap);
    if constexpr (!KeepTrailing) c = core::clip(c);
    v_.assign(c.data(), c.size());
  }
  void clear() { v_.clear(); }

  // The value as kept (Text: without trailing blanks).
  const std::string& str() const { return v_; }
  operator std::string_view() const { return v_; }
  // CLIP(x)
  std::string clip() const { return std::string(core::clip(v_)); }
  // UPPER(x)
  std::string upper() const { return core::upper(v_); }
  // The value blank-filled to the capacity, as a fixed-width field shows it.
  std::string padded() const { return pad(v_, Cap); }
  bool blank() const { return core::clip(v_).empty(); }
  std::size_t length() const { return char_count(core::clip(v_)); }

  // Character at a 1-based position; a blank past the end (the value is blank-filled).
  std::string at(std::size_t pos) const {
    std::string c = sub(v_, pos, 1);
    return c.empty() ? std::string(" ") : c;
  }
  // Sets the character at a 1-based position, blank-filling up to it. Positions past the
  // capacity are ignored.
  void set_at(std::size_t pos, std::string_view ch) {
    if (pos < 1 || pos > Cap) return;
    std::string p = pad(v_, pos - 1);
    std::string rest = sub(v_, pos + 1, Cap);
    std::string one = std::string(cut(ch.empty() ? std::string_view(" ") : ch, 1));
    assign(p + one + rest);
  }
  // Characters [start, start+len) (1-based) of the blank-filled value.
  std::string range(std::size_t start, std::size_t len) const { return sub(padded(), start, len); }

  friend bool operator==(const BasicText& a, const BasicText& b) { return core::clip(a.v_) == core::clip(b.v_); }
  friend bool operator==(const BasicText& a, std::string_view b) { return core::clip(a.v_) == core::clip(b); }
  friend bool operator==(const BasicText& a, const char* b) { return a == std::string_view(b); }
  friend bool operator==(const BasicText& a, const std::string& b) { return a == std::string_view(b); }
  friend std::strong_ordering operator<=>(const BasicText& a, const BasicText& b) {
    return core::clip(a.v_).compare(core::clip(b.v_)) <=> 0;
  }
  friend std::strong_ordering operator<=>(const BasicText& a, std::string_view b) {
    return core::clip(a.v_).compare(core::clip(b)) <=> 0;
  }
  friend std::ostream& operator<<(std::ostream& os, const BasicText& t) { return os << t.v_; }

 private:
  std::string v_;
};

template <std::size_t N>
using Text = BasicText<N, false>;
template <std::size_t N>
using VarText = BasicText<(N > 0 ? N - 1 : 0), true>;

// Comparisons between texts of different capacities.
template <std::size_t A, bool KA, std::size_t B, bool KB>
  requires(A != B || KA != KB)
bool operator==(const BasicText<A, KA>& a, const BasicText<B, KB>& b) {
  return clip(a.str()) == clip(b.str());
}
template <std::size_t A, bool KA, std::size_t B, bool KB>
  requires(A != B || KA != KB)
std::strong_ordering operator<=>(const BasicText<A, KA>& a, const BasicText<B, KB>& b) {
  return clip(a.str()).compare(clip(b.str())) <=> 0;
}

// Texts joined with &: plain concatenation of the kept values.
template <std::size_t A, bool KA>
std::string operator+(const BasicText<A, KA>& a, std::string_view b) { return a.str() + std::string(b); }
template <std::size_t A, bool KA>
std::string operator+(std::string_view a, const BasicText<A, KA>& b) { return std::string(a) + b.str(); }
template <std::size_t A, bool KA, std::size_t B, bool KB>
std::string operator+(const BasicText<A, KA>& a, const BasicText<B, KB>& b) { return a.str() + b.str(); }

// Equality of plain texts as the runtime compares them: trailing blanks ignored.
inline bool same_text(std::string_view a, std::string_view b) { return clip(a) == clip(b); }

}  // namespace core
