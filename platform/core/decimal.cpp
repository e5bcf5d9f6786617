#include "platform/core/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace core {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr u128 kMaxMag = static_cast<u128>(std::numeric_limits<i128>::max());

// Powers of ten up to 10^38, the largest that fits in 128 bits.
struct Pow10Table {
  u128 v[39];
  constexpr Pow10Table() : v() {
    u128 p = 1;
    for (int i = 0; i < 39; ++i, p *= 10) v[i] = p;
  }
};
constexpr Pow10Table kPow10;

u128 pow10(int k) { return kPow10.v[k]; }

int clamp_scale(int s) { return s < 0 ? 0 : (s > Decimal::max_scale ? Decimal::max_scale : s); }

u128 magnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

// A magnitude and a sign back to units. Results beyond the range of the units saturate instead
// of wrapping: a wrong sign on an amount is worse than a capped one.
i128 signed_units(u128 mag, bool neg) {
  if (mag > kMaxMag) mag = kMaxMag;
  i128 v = static_cast<i128>(mag);
  return neg ? -v : v;
}

// q = n / d rounded half away from zero (on magnitudes).
u128 div_round(u128 n, u128 d) {
  if ((n >> 64) == 0 && (d >> 64) == 0) {
    // Most amounts fit in 64 bits, where the division is a single instruction.
    const std::uint64_t n64 = static_cast<std::uint64_t>(n), d64 = static_cast<std::uint64_t>(d);
    std::uint64_t q = n64 / d64, r = n64 % d64;
    if (r >= d64 - r) ++q;
    return q;
  }
  u128 q = n / d, r = n % d;
  if (r >= d - r) ++q;
  return q;
}

// Unsigned 256-bit numbers, just enough for exact products and quotients of 128-bit units.
struct U256 {
  u128 hi = 0, lo = 0;

  static U256 mul(u128 a, u128 b) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    std::uint64_t r[4] = {0, 0, 0, 0};
    const std::uint64_t x[2] = {a0, a1}, y[2] = {b0, b1};
    for (int i = 0; i < 2; ++i) {
      u128 carry = 0;
      for (int j = 0; j < 2; ++j) {
        u128 t = static_cast<u128>(x[i]) * y[j] + r[i + j] + carry;
        r[i + j] = static_cast<std::uint64_t>(t);
        carry = t >> 64;
      }
      r[i + 2] = static_cast<std::uint64_t>(carry);
    }
    U256 p;
    p.lo = (static_cast<u128>(r[1]) << 64) | r[0];
    p.hi = (static_cast<u128>(r[3]) << 64) | r[2];
    return p;
  }
  bool operator>=(const U256& o) const { return hi != o.hi ? hi > o.hi : lo >= o.lo; }
  U256 operator-(const U256& o) const {
    U256 d;
    d.lo = lo - o.lo;
    d.hi = hi - o.hi - (lo < o.lo ? 1 : 0);
    return d;
  }
  void shl1(bool bit) {
    hi = (hi << 1) | (lo >> 127);
    lo = (lo << 1) | (bit ? 1 : 0);
  }
  bool bit(int i) const { return i >= 128 ? ((hi >> (i - 128)) & 1) != 0 : ((lo >> i) & 1) != 0; }
};

// n / d rounded half away from zero; saturates at the largest magnitude. d must not be zero.
u128 div_round(const U256& n, const U256& d) {
  U256 q, r;
  for (int i = 255; i >= 0; --i) {
    r.shl1(n.bit(i));
    q.shl1(false);
    if (r >= d) {
      r = r - d;
      q.lo |= 1;
    }
  }
  // Round: the remainder is at least half the divisor.
  if (r >= d - r) {
    if (++q.lo == 0) ++q.hi;
  }
  if (q.hi != 0 || q.lo > kMaxMag) return kMaxMag + 1;  // saturated by signed_units
  return q.lo;
}

// Units of `a` brought to a larger scale, saturating.
u128 scale_up(u128 mag, int by) {
  if (mag == 0) return 0;
  if (by > 38) return kMaxMag + 1;
  u128 out;
  if (__builtin_mul_overflow(mag, pow10(by), &out)) return kMaxMag + 1;
  return out;
}

// Integer part and fraction at scale 18 of a value: used to compare values of any two scales
// without overflowing.
struct Split {
  i128 whole;
  i128 frac18;
};
Split split(const Decimal& d) {
  const i128 p = static_cast<i128>(pow10(d.scale()));
  const i128 w = d.units() / p, f = d.units() % p;
  return {w, f * static_cast<i128>(pow10(Decimal::max_scale - d.scale()))};
}

}  // namespace

Decimal Decimal::from_units(__int128 units, int scale) {
  Decimal d;
  if (scale < 0) {
    d.units_ = signed_units(scale_up(magnitude(units), -scale), units < 0);
    d.scale_ = 0;
  } else if (scale > max_scale) {
    // Past scale 56 any 128-bit count of units is below half of 10^-18: it rounds to zero.
    d.units_ = scale - max_scale > 38 ? 0 : signed_units(div_round(magnitude(units), pow10(scale - max_scale)), units < 0);
    d.scale_ = max_scale;
  } else {
    d.units_ = units;
    d.scale_ = scale;
  }
  return d;
}

std::optional<Decimal> Decimal::parse(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  bool neg = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  u128 mag = 0;
  int scale = 0, digits = 0;
  bool point = false, round_up = false, dropped = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    if (point && scale == max_scale) {
      // Beyond the finest scale only the first dropped digit matters for half-away rounding.
      if (!dropped) round_up = c >= '5';
      dropped = true;
      continue;
    }
    if (__builtin_mul_overflow(mag, static_cast<u128>(10), &mag) ||
        __builtin_add_overflow(mag, static_cast<u128>(c - '0'), &mag) || mag > kMaxMag)
      return std::nullopt;
    if (point) ++scale;
  }
  if (digits == 0) return std::nullopt;
  if (round_up) ++mag;
  if (mag > kMaxMag) return std::nullopt;
  return from_units(signed_units(mag, neg), scale);
}

Decimal Decimal::from_double(double v, int scale) {
  scale = clamp_scale(scale);
  if (!std::isfinite(v) || v == 0) return from_units(0, scale);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
  // The shortest text that reads back as v: "-5.7", "1e+22", "1.5e-07". Split it into the
  // significant digits and the power of ten they stand at.
  bool neg = false;
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  std::string digits;
  int exp10 = 0;
  bool point = false;
  for (; i < t.size() && t[i] != 'e'; ++i) {
    if (t[i] == '.') {
      point = true;
      continue;
    }
    digits.push_back(t[i]);
    if (point) --exp10;
  }
  if (i < t.size()) {
    int e = 0;
    std::from_chars(t.data() + i + 1 + (t[i + 1] == '+' ? 1 : 0), t.data() + t.size(), e);
    exp10 += e;
  }
  // Units at the wanted scale: digits * 10^(exp10 + scale).
  const int shift = exp10 + scale;
  bool round_up = false;
  if (shift >= 0) {
    digits.append(static_cast<std::size_t>(shift), '0');
  } else {
    const std::size_t drop = static_cast<std::size_t>(-shift);
    if (drop > digits.size()) {
      digits.clear();
    } else {
      round_up = digits[digits.size() - drop] >= '5';
      digits.resize(digits.size() - drop);
    }
  }
  u128 mag = 0;
  for (char c : digits) {
    if (__builtin_mul_overflow(mag, static_cast<u128>(10), &mag) ||
        __builtin_add_overflow(mag, static_cast<u128>(c - '0'), &mag) || mag > kMaxMag) {
      mag = kMaxMag;
      round_up = false;
      break;
    }
  }
  if (round_up) ++mag;
  return from_units(signed_units(mag, neg), scale);
}

Decimal Decimal::rescaled(int scale) const {
  scale = clamp_scale(scale);
  if (scale >= scale_) return from_units(signed_units(scale_up(magnitude(units_), scale - scale_), units_ < 0), scale);
  return from_units(signed_units(div_round(magnitude(units_), pow10(scale_ - scale)), units_ < 0), scale);
}

Decimal Decimal::truncated(int places) const {
  places = clamp_scale(places);
  if (places >= scale_) return rescaled(places);
  return from_units(units_ / static_cast<i128>(pow10(scale_ - places)), places);
}

Decimal Decimal::div(const Decimal& d, int scale) const {
  scale = clamp_scale(scale);
  if (d.units_ == 0) return from_units(0, scale);
  // (a / 10^sa) / (b / 10^sb) in units of 10^-scale = a * 10^(scale + sb - sa) / b.
  const int k = scale + d.scale_ - scale_;
  const bool neg = (units_ < 0) != (d.units_ < 0);
  if (k >= -38 && k <= 38) {
    u128 n = magnitude(units_), m = magnitude(d.units_);
    if (!__builtin_mul_overflow(n, pow10(k > 0 ? k : 0), &n) && !__builtin_mul_overflow(m, pow10(k < 0 ? -k : 0), &m))
      return from_units(signed_units(div_round(n, m), neg), scale);
  }
  // Operands too large for 128 bits: the exact 256-bit quotient.
  U256 num = U256::mul(magnitude(units_), pow10(k > 0 ? k : 0));
  U256 den = U256::mul(magnitude(d.units_), pow10(k < 0 ? -k : 0));
  return from_units(signed_units(div_round(num, den), neg), scale);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.scale_ == b.scale_) {
    i128 r;
    if (__builtin_add_overflow(a.units_, b.units_, &r)) r = signed_units(kMaxMag, a.units_ < 0);
    Decimal d;
    d.units_ = r;
    d.scale_ = a.scale_;
    return d;
  }
  const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
  const i128 x = a.rescaled(s).units_, y = b.rescaled(s).units_;
  i128 r;
  if (__builtin_add_overflow(x, y, &r)) r = signed_units(kMaxMag, x < 0);
  return Decimal::from_units(r, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  const int s = a.scale_ + b.scale_;
  const bool neg = (a.units_ < 0) != (b.units_ < 0);
  u128 p128;
  if (!__builtin_mul_overflow(magnitude(a.units_), magnitude(b.units_), &p128)) {
    // The product fits in 128 bits: no long division needed.
    if (s <= Decimal::max_scale) return Decimal::from_units(signed_units(p128, neg), s);
    return Decimal::from_units(signed_units(div_round(p128, pow10(s - Decimal::max_scale)), neg), Decimal::max_scale);
  }
  const U256 p = U256::mul(magnitude(a.units_), magnitude(b.units_));
  if (s <= Decimal::max_scale) {
    U256 one;
    one.lo = 1;
    return Decimal::from_units(signed_units(div_round(p, one), neg), s);
  }
  U256 den;
  den.lo = pow10(s - Decimal::max_scale);
  return Decimal::from_units(signed_units(div_round(p, den), neg), Decimal::max_scale);
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == std::strong_ordering::equal; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.scale_ == b.scale_) return a.units_ <=> b.units_;
  const Split x = split(a), y = split(b);
  if (x.whole != y.whole) return x.whole < y.whole ? std::strong_ordering::less : std::strong_ordering::greater;
  if (x.frac18 != y.frac18) return x.frac18 < y.frac18 ? std::strong_ordering::less : std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

std::string Decimal::to_string() const {
  u128 mag = magnitude(units_);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  } while (mag != 0);
  if (scale_ > 0) {
    if (digits.size() <= static_cast<std::size_t>(scale_))
      digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  }
  if (units_ < 0) digits.insert(digits.begin(), '-');
  return digits;
}

double Decimal::to_double() const {
  const std::string s = to_string();
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

long long Decimal::to_integer() const {
  const i128 w = units_ / static_cast<i128>(pow10(scale_));
  if (w > std::numeric_limits<long long>::max()) return std::numeric_limits<long long>::max();
  if (w < std::numeric_limits<long long>::min()) return std::numeric_limits<long long>::min();
  return static_cast<long long>(w);
}

}  // namespace core
