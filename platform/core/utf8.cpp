/*
 * Walks UTF-8 text by characters, each a lead byte with the continuation bytes after it.
 * byte_offset() turns a character count into a byte position, and cut(), sub() and pad() build on
 * it; upper() and lower() decode, map and encode each character. The views returned by cut(),
 * clip() and strip_left() point into the caller's text, which must outlive them.
 */
#include "platform/core/utf8.h"

namespace core {

namespace {
inline bool is_cont(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!is_cont(c)) ++n;
  return n;
}

std::size_t byte_offset(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  while (i < s.size() && chars > 0) {
    // Passes the lead byte, then its continuation bytes, so the offset never splits a character:
    // one character of "ñan" gives 2.
    ++i;
    while (i < s.size() && is_cont(static_cast<unsigned char>(s[i]))) ++i;
    --chars;
  }
  return i;
}

std::string_view cut(std::string_view s, std::size_t n) { return s.substr(0, byte_offset(s, n)); }

std::string_view clip(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return s.substr(0, e);
}

std::string_view strip_left(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

// Needs i below s.size(); leaves it on the first unread byte, which drives the loop in
// map_chars().
char32_t decode_at(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
  // Masks off the length bits of the lead byte. For "ñ" (C3 B1), 0xC3 & 0x1F is 3, and (3 << 6) |
  // 0x31 gives 0xF1.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size() && is_cont(static_cast<unsigned char>(s[i])); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {
// Latin-1 letters: small 0xE0-0xFE (except 0xF7) map to capitals 0xC0-0xDE.
char32_t up(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xFF is left out because its capital lies outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}
char32_t down(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}
template <class F>
std::string map_chars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) append_utf8(out, f(decode_at(s, i)));
  return out;
}
}  // namespace

std::string upper(std::string_view s) { return map_chars(s, up); }
std::string lower(std::string_view s) { return map_chars(s, down); }

std::string sub(std::string_view s, std::size_t start, std::size_t len) {
  // start is unsigned: 0 must be turned away before start - 1 wraps round.
  if (start < 1 || len == 0) return {};
  std::size_t b = byte_offset(s, start - 1);
  if (b >= s.size()) return {};
  std::string_view rest = s.substr(b);
  return std::string(cut(rest, len));
}

std::string pad(std::string_view s, std::size_t n) {
  std::string_view c = cut(s, n);
  std::string out(c);
  // c has at most n characters, so the subtraction cannot wrap; "ñu" padded to 6 gets four blanks.
  out.append(n - char_count(c), ' ');
  return out;
}

}  // namespace core
