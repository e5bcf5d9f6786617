#pragma once
// A record's fields as text: by name, the stored form a control holds, and the fixed-width image
// of the whole record that the audit log keeps.
//
//   data::GRE g;
//   db::set_field_value(g, "GRUPO_ENF", "A01");          // false: no such field
//   db::field_value(g, "GRUPO_ENF");                     // "A01"; std::nullopt: no such field
//   db::stored_text(g.GRUPO_ENF);                        // "A01", the field read directly
//   db::field_name(&data::GRE::DESCRIPCION);             // "DESCRIPCION"
//   db::record_image(g);                                 // 1500 bytes, blank-filled
//
// The stored form: texts as kept, dates as day numbers, times as their number, whole numbers in
// digits, reals in their shortest exact writing.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/date.h"
#include "platform/core/text.h"

namespace db {

std::string real_text(double v);
double real_from_text(std::string_view s);
long long integer_from_text(std::string_view s);

// The stored form of one field's value.
template <class F>
std::string stored_text(const F& f) {
  if constexpr (std::is_same_v<F, double>)
    return real_text(f);
  else if constexpr (std::is_same_v<F, core::Date> || std::is_same_v<F, core::Time>)
    return std::to_string(static_cast<std::int32_t>(f));
  else if constexpr (std::is_integral_v<F>)
    return std::to_string(static_cast<long long>(f));
  else
    return std::string(f.str());
}

template <class R>
std::optional<std::string> field_value(const R& r, std::string_view name) {
  std::optional<std::string> out;
  r.visit([&](const char* n, const auto& f) {
    if (out || name != n) return;
    out = stored_text(f);
  });
  return out;
}

template <class R>
bool set_field_value(R& r, std::string_view name, std::string_view value) {
  bool done = false;
  r.visit([&](const char* n, auto& f) {
    if (done || name != n) return;
    done = true;
    using F = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<F, double>)
      f = real_from_text(value);
    else if constexpr (std::is_same_v<F, core::Date> || std::is_same_v<F, core::Time>)
      f = F(static_cast<std::int32_t>(integer_from_text(value)));
    else if constexpr (std::is_integral_v<F>)
      f = static_cast<F>(integer_from_text(value));
    else
      f = value;
  });
  return done;
}

// The column name of a member of record R; throws std::invalid_argument for a member that is no
// declared field of R.
template <class R, class F>
std::string field_name(F R::*member) {
  static const R probe{};
  const void* want = &(probe.*member);
  std::string out;
  probe.visit([&](const char* n, const auto& f) {
    if (static_cast<const void*>(&f) == want) out = n;
  });
  if (out.empty()) throw std::invalid_argument(std::string("not a field of ") + R::def().name);
  return out;
}

// ---- Record images ----------------------------------------------------------------------------

constexpr std::size_t kImageBytes = 1500;

// Bytes padded with blanks, or cut after kImageBytes (at a character's start, then padded).
std::string fit_image(std::string_view bytes);
std::string blank_image();

std::string image_number(long long v, int width);
std::string image_real(double v);

// The record as one fixed-width text: each field in declaration order, texts blank-filled to their
// capacity, numbers right-aligned in a width of their type; fitted to kImageBytes.
template <class R>
std::string record_image(const R& r) {
  std::string out;
  r.visit([&](const char*, const auto& f) {
    using F = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<F, double>)
      out += image_real(f);
    else if constexpr (std::is_same_v<F, core::Date> || std::is_same_v<F, core::Time> ||
                       std::is_same_v<F, std::int32_t>)
      out += image_number(static_cast<std::int32_t>(f), 11);
    else if constexpr (std::is_same_v<F, std::int16_t>)
      out += image_number(f, 6);
    else if constexpr (std::is_same_v<F, std::uint8_t>)
      out += image_number(f, 3);
    else
      out += f.padded();
  });
  return fit_image(out);
}

}  // namespace db
