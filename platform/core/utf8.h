#pragma once
// UTF-8 helpers: texts are UTF-8 inside and capacities count characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Number of characters (code points) in a UTF-8 text.
std::size_t char_count(std::string_view s);
// Byte offset of character index `chars` (0-based); s.size() when past the end.
std::size_t byte_offset(std::string_view s, std::size_t chars);
// The first n characters of s.
std::string_view cut(std::string_view s, std::size_t n);
// s without trailing blanks (CLIP).
std::string_view clip(std::string_view s);
// s without leading blanks (LEFT).
std::string_view strip_left(std::string_view s);
// s in capitals: ASCII and the accented letters of Spanish and Latin-1 (UPPER).
std::string upper(std::string_view s);
// s in small letters (LOWER).
std::string lower(std::string_view s);
// Characters [start, start+len) with 1-based start, as the runtime's SUB(); out of range gives "".
std::string sub(std::string_view s, std::size_t start, std::size_t len);
// s padded with blanks (or cut) to exactly n characters.
std::string pad(std::string_view s, std::size_t n);
// Decode / encode one code point.
char32_t decode_at(std::string_view s, std::size_t& byte_pos);
void append_utf8(std::string& out, char32_t c);

}  // namespace core
