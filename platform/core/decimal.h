#pragma once
// Exact decimal numbers: an integer count of units of 10^-scale. Sums, day and hour arithmetic and
// every rounding are done with these, never with binary floating point.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class Decimal {
 public:
  static constexpr int max_scale = 18;

  Decimal() = default;
  Decimal(long long v) : units_(v), scale_(0) {}
  Decimal(int v) : units_(v), scale_(0) {}
  // From a text such as "-12.345" (blanks around allowed); nullopt when it is no number.
  static std::optional<Decimal> parse(std::string_view s);
  // From a double, rounded half away from zero to the given scale (the shortest decimal
  // text of the double is used, so 5.7 is exactly 5.70 at scale 2).
  static Decimal from_double(double v, int scale);
  static Decimal from_units(__int128 units, int scale);

  int scale() const { return scale_; }
  __int128 units() const { return units_; }

  // The value at another scale, rounded half away from zero when scale shrinks.
  Decimal rescaled(int scale) const;
  // Rounded half away from zero to `places` decimals (scale becomes `places`).
  Decimal round(int places) const { return rescaled(places); }
  // Cut toward zero to `places` decimals.
  Decimal truncated(int places) const;
  // Division rounded half away from zero to the given scale. Division by zero gives 0.
  Decimal div(const Decimal& d, int scale) const;

  Decimal operator-() const { return from_units(-units_, scale_); }
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  friend bool operator==(const Decimal& a, const Decimal& b);
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  bool is_zero() const { return units_ == 0; }
  bool negative() const { return units_ < 0; }
  double to_double() const;
  // Whole part, cut toward zero.
  long long to_integer() const;
  // Plain text: "-12.50" at scale 2, "3" at scale 0.
  std::string to_string() const;

 private:
  __int128 units_ = 0;
  int scale_ = 0;
};

}  // namespace core
