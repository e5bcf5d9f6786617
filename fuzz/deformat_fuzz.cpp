// DEFORMAT of any text through each display picture of the module, and through any picture text.
// The value of a number, date or time picture is always a plain decimal number; and the value's
// display is settled after one round: the display of what a display deformats to is that display.
//
// Input: the first byte picks the picture from the table; past the table, the picture is the
// input up to the first '|' and the text the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "platform/core/picture.h"

namespace {

const char* const kPictures[] = {
    "@s1",    "@s20",     "@n3",     "@n3b",   "@n02",  "@n05",   "@n10.2", "@n-4",  "@n-05",  "@n-13.2",
    "@n-13.2b", "@n12.2", "@n8.3",  "@N14.",  "@N-15.2", "@d6.",  "@d6",    "@d6.b", "@D10",   "@D12",
    "@t4.",   "@t1",      "@pPagina <<<#p", "@P####P", "@p<<<.##p", "@n-19.4", "@n20",  "@n-25.18",
};
constexpr std::size_t kCount = sizeof(kPictures) / sizeof(kPictures[0]);

bool plain_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t digits = 0, after = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++(point ? after : digits);
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0 && (!point || after > 0);
}

// The display of what `text` deformats to.
std::string redisplay(std::string_view text, std::string_view picture, bool is_text) {
  if (is_text) return core::format_text(core::deformat(text, picture), picture);
  char kind = picture.size() > 1 ? static_cast<char>(picture[1] | 0x20) : ' ';
  if (kind == 'd' || kind == 't') return core::format(core::deformat_integer(text, picture), picture);
  return core::format(core::deformat_number(text, picture), picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] >= kCount) {
    std::size_t bar = in.find('|');
    std::string_view picture = in.substr(0, bar);
    std::string_view text = bar == std::string_view::npos ? std::string_view() : in.substr(bar + 1);
    (void)core::deformat(text, picture);
    (void)core::deformat_number(text, picture);
    (void)core::deformat_integer(text, picture);
    (void)core::format_text(text, picture);
    (void)core::format(core::numeric_value(text), picture);
    return 0;
  }
  std::string_view picture = kPictures[data[0]];
  const bool is_text = picture[1] == 's';
  std::string value = core::deformat(in, picture);
  if (!is_text) FUZZ_CHECK(plain_number(value), std::string(picture) + " gives \"" + value + "\"");
  (void)core::deformat_integer(in, picture);
  std::string shown = redisplay(in, picture, is_text);
  if (shown.find('#') != std::string::npos) return 0;  // too wide for the picture: no value shown
  std::string again = redisplay(shown, picture, is_text);
  FUZZ_CHECK(again == shown, std::string(picture) + ": \"" + shown + "\" shows again as \"" + again + "\"");
  return 0;
}
