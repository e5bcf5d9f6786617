#include "platform/db/field_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

std::string real_text(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

double real_from_text(std::string_view s) {
  std::string t(core::clip(s));
  std::size_t b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  return std::strtod(t.c_str() + b, nullptr);
}

long long integer_from_text(std::string_view s) {
  std::string t(core::clip(s));
  std::size_t b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  return std::strtoll(t.c_str() + b, nullptr, 10);
}

std::string fit_image(std::string_view bytes) {
  std::string out;
  if (bytes.size() <= kImageBytes) {
    out.assign(bytes);
  } else {
    // Cut at the start of a character, so that no character is logged in half.
    std::size_t n = kImageBytes;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
    out.assign(bytes.substr(0, n));
  }
  out.resize(kImageBytes, ' ');
  return out;
}

std::string blank_image() { return std::string(kImageBytes, ' '); }

std::string image_number(long long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, v);
  return buf;
}

std::string image_real(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%24.15g", v);
  return buf;
}

}  // namespace db
