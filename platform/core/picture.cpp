#include "platform/core/picture.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/date.h"
#include "platform/core/utf8.h"

namespace core {

namespace {

enum class Kind { Plain, Text, Number, Date, Time, Pattern };
enum class Order { MDY, DMY, YMD };

struct DateLayout {
  int number;
  Order order;
  bool four_digit_year;
  bool compact;  // no separators at all (yymmdd, yyyymmdd)
};

// The date pictures by number.
constexpr DateLayout kDateLayouts[] = {
    {1, Order::MDY, false, false},  {2, Order::MDY, true, false},  {5, Order::DMY, false, false},
    {6, Order::DMY, true, false},   {9, Order::YMD, false, false}, {10, Order::YMD, true, false},
    {11, Order::YMD, false, true},  {12, Order::YMD, true, true},
};

struct Picture {
  Kind kind = Kind::Plain;
  int width = 0;          // @s, @n: positions of the result
  int decimals = 0;       // @n
  bool sign = false;      // @n-: a minus before the digits of a negative number
  bool zeros = false;     // @n0: leading zeros fill the width
  bool grouped = false;   // @nN.: digits grouped by three with periods, no decimals
  bool blank_zero = false;  // ...b: zero shows as blanks
  DateLayout date{};      // @d
  bool seconds = false;   // @t4 (hh mm ss) against @t1 (hh mm)
  char sep = 0;           // separator of date and time fields
  std::string_view body;  // @p...p: the pattern between the delimiters
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Reads a run of digits at p[i]; -1 when there is none.
int read_int(std::string_view p, std::size_t& i) {
  if (i >= p.size() || !is_digit(p[i])) return -1;
  int v = 0;
  while (i < p.size() && is_digit(p[i])) {
    if (v < 100000) v = v * 10 + (p[i] - '0');
    ++i;
  }
  return v;
}

bool is_field_sep(char c) { return c == '.' || c == '/' || c == '-' || c == ',' || c == ':'; }

Picture parse_picture(std::string_view pic) {
  // Pictures kept in fixed-width texts come blank-filled: the blanks after them mean nothing.
  const std::string_view p = clip(pic);
  const Picture plain;  // what an unknown picture stands for
  if (p.size() < 3 || p[0] != '@') return plain;
  const char letter = lower_ascii(p[1]);
  std::size_t i = 2;
  Picture out;
  switch (letter) {
    case 's': {
      const int w = read_int(p, i);
      if (w <= 0 || i != p.size()) return plain;
      out.kind = Kind::Text;
      out.width = w;
      return out;
    }
    case 'n': {
      if (i < p.size() && p[i] == '-') {
        out.sign = true;
        ++i;
      }
      if (i < p.size() && p[i] == '0') {
        out.zeros = true;
        ++i;
      }
      const int w = read_int(p, i);
      if (w <= 0) return plain;
      out.width = w;
      if (i < p.size() && p[i] == '.') {
        ++i;
        const int d = read_int(p, i);
        if (d < 0)
          out.grouped = true;
        else
          out.decimals = d > Decimal::max_scale ? Decimal::max_scale : d;
      }
      if (i < p.size() && lower_ascii(p[i]) == 'b') {
        out.blank_zero = true;
        ++i;
      }
      if (i != p.size()) return plain;
      out.kind = Kind::Number;
      return out;
    }
    case 'd':
    case 't': {
      const int n = read_int(p, i);
      if (i < p.size() && is_field_sep(p[i])) out.sep = p[i++];
      if (i < p.size() && lower_ascii(p[i]) == 'b') {
        out.blank_zero = true;
        ++i;
      }
      if (i != p.size()) return plain;
      if (letter == 't') {
        if (n != 1 && n != 4) return plain;
        out.kind = Kind::Time;
        out.seconds = n == 4;
        if (!out.sep) out.sep = ':';
        return out;
      }
      for (const DateLayout& l : kDateLayouts) {
        if (l.number == n) {
          out.kind = Kind::Date;
          out.date = l;
          if (!out.sep) out.sep = '/';
          return out;
        }
      }
      return plain;
    }
    case 'p': {
      if (lower_ascii(p.back()) != 'p') return plain;
      out.kind = Kind::Pattern;
      out.body = p.substr(2, p.size() - 3);
      return out;
    }
    default:
      return plain;
  }
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string hashes(int n) { return std::string(static_cast<std::size_t>(n), '#'); }

// Width of what a date or time picture shows.
int date_width(const DateLayout& l) {
  if (l.compact) return l.four_digit_year ? 8 : 6;
  return l.four_digit_year ? 10 : 8;
}
int time_width(const Picture& p) { return p.seconds ? 8 : 5; }

void append2(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// The digits of a magnitude, without sign ("1234.50").
std::string magnitude_text(const Decimal& v) {
  std::string s = v.to_string();
  if (!s.empty() && s[0] == '-') s.erase(0, 1);
  return s;
}

std::string format_number(const Decimal& value, const Picture& p) {
  const Decimal r = value.rescaled(p.grouped ? 0 : p.decimals);
  if (p.blank_zero && r.is_zero()) return blanks(p.width);
  std::string digits = magnitude_text(r);
  if (p.grouped) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
      digits.insert(static_cast<std::size_t>(at), 1, '.');
  }
  const bool minus = p.sign && r.negative();
  const int len = static_cast<int>(digits.size()) + (minus ? 1 : 0);
  if (len > p.width) return hashes(p.width);
  std::string out;
  if (p.zeros) {
    if (minus) out.push_back('-');
    out.append(static_cast<std::size_t>(p.width - len), '0');
  } else {
    out = blanks(p.width - len);
    if (minus) out.push_back('-');
  }
  return out + digits;
}

// No date (0) shows as blanks whether or not the picture ends in b: the runtime never shows a
// date for day 0, and a day number before 1801 is no date either.
std::string format_date(long long n, const Picture& p) {
  const int w = date_width(p.date);
  if (n <= 0 || n > std::numeric_limits<std::int32_t>::max()) return blanks(w);
  const Ymd d = ymd(static_cast<std::int32_t>(n));
  if (d.year > 9999) return hashes(w);
  std::string y = std::to_string(d.year);
  y.insert(0, 4 - y.size(), '0');
  if (!p.date.four_digit_year) y = y.substr(2);
  std::string mm, dd;
  append2(mm, d.month);
  append2(dd, d.day);
  const std::string sep = p.date.compact ? std::string() : std::string(1, p.sep);
  switch (p.date.order) {
    case Order::MDY:
      return mm + sep + dd + sep + y;
    case Order::DMY:
      return dd + sep + mm + sep + y;
    case Order::YMD:
      break;
  }
  return y + sep + mm + sep + dd;
}

// No time (0) shows as blanks. Hours past 23 are shown as they are (a span of time).
std::string format_time(long long t, const Picture& p) {
  const int w = time_width(p);
  if (t <= 0 || t > std::numeric_limits<std::int32_t>::max()) return blanks(w);
  const long long hs = t - 1;
  const int h = static_cast<int>(hs / 360000), m = static_cast<int>(hs / 6000 % 60),
            s = static_cast<int>(hs / 100 % 60);
  if (h > 99) return hashes(w);
  std::string out;
  append2(out, h);
  out.push_back(p.sep);
  append2(out, m);
  if (p.seconds) {
    out.push_back(p.sep);
    append2(out, s);
  }
  return out;
}

bool digit_slot(char c) { return c == '<' || c == '#'; }

// '<' shows a digit, or a blank while every digit to its left is zero; '#' always shows the
// digit. The sign is not shown. A number with more digits than slots fills every slot with '#'.
std::string format_pattern(const Decimal& value, const Picture& p) {
  std::string digits = magnitude_text(value.rescaled(0));
  if (digits == "0") digits.clear();
  std::size_t slots = 0;
  for (char c : p.body) slots += digit_slot(c) ? 1 : 0;
  const bool overflow = digits.size() > slots;
  // Slot k (from the left) holds a leading zero while k < lead.
  const std::size_t lead = overflow ? 0 : slots - digits.size();
  std::string out;
  out.reserve(p.body.size());
  std::size_t k = 0;
  for (char c : p.body) {
    if (!digit_slot(c)) {
      out.push_back(c);
      continue;
    }
    if (overflow)
      out.push_back('#');
    else if (k < lead)
      out.push_back(c == '<' ? ' ' : '0');
    else
      out.push_back(digits[k - lead]);
    ++k;
  }
  return out;
}

long long whole(const Decimal& v) { return v.rescaled(0).to_integer(); }

std::string format_value(const Decimal& v, const Picture& p, std::string_view plain) {
  switch (p.kind) {
    case Kind::Plain:
      return std::string(plain);
    case Kind::Text:
      return pad(plain, static_cast<std::size_t>(p.width));
    case Kind::Number:
      return format_number(v, p);
    case Kind::Date:
      return format_date(whole(v), p);
    case Kind::Time:
      return format_time(whole(v), p);
    case Kind::Pattern:
      return format_pattern(v, p);
  }
  return std::string(plain);
}

// Decimals of the shortest text that reads back as the double ("5.7" -> 1, "1.5e-07" -> 8).
int shortest_decimals(double v) {
  if (!std::isfinite(v)) return 0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
  int decimals = 0;
  const std::size_t point = t.find('.'), e = t.find('e');
  if (point != std::string_view::npos) decimals = static_cast<int>((e == std::string_view::npos ? t.size() : e) - point - 1);
  if (e != std::string_view::npos) {
    int x = 0;
    std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), x);
    decimals -= x;
  }
  return decimals < 0 ? 0 : (decimals > Decimal::max_scale ? Decimal::max_scale : decimals);
}

// A number as plain text without trailing zeros after the point ("-1234.50" -> "-1234.5").
std::string plain_number(const Decimal& v) {
  std::string s = v.to_string();
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string_view trim(std::string_view s) { return clip(strip_left(s)); }

// Groups of digits of a date or time text: "1.6.2006" -> {1, 6, 2006}. Separators are runs of
// blanks and . / - , :; any other character makes the text invalid (empty result).
std::vector<std::string_view> digit_groups(std::string_view s) {
  std::vector<std::string_view> groups;
  std::size_t i = 0;
  while (i < s.size()) {
    if (is_digit(s[i])) {
      std::size_t b = i;
      while (i < s.size() && is_digit(s[i])) ++i;
      groups.push_back(s.substr(b, i - b));
    } else if (s[i] == ' ' || is_field_sep(s[i])) {
      ++i;
    } else {
      return {};
    }
  }
  return groups;
}

int to_int(std::string_view s) {
  if (s.size() > 9) return -1;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// A year of one or two digits is taken in the century window: up to 50 is 20xx, else 19xx.
int full_year(std::string_view y) {
  int v = to_int(y);
  if (y.size() <= 2) v += v <= 50 ? 2000 : 1900;
  return v;
}

std::int32_t read_date(std::string_view text, const DateLayout& l) {
  std::vector<std::string_view> g = digit_groups(trim(text));
  if (g.size() == 1) {
    // Run-together digits: ddmmyy, yyyymmdd, ... by position in the picture's order.
    const std::string_view s = g[0];
    if (s.size() != 6 && s.size() != 8) return 0;
    const std::size_t yl = s.size() - 4;
    g.clear();
    if (l.order == Order::YMD)
      g = {s.substr(0, yl), s.substr(yl, 2), s.substr(yl + 2, 2)};
    else
      g = {s.substr(0, 2), s.substr(2, 2), s.substr(4, yl)};
  }
  if (g.size() != 3) return 0;
  int y = 0, m = 0, d = 0;
  switch (l.order) {
    case Order::MDY:
      m = to_int(g[0]), d = to_int(g[1]), y = full_year(g[2]);
      break;
    case Order::DMY:
      d = to_int(g[0]), m = to_int(g[1]), y = full_year(g[2]);
      break;
    case Order::YMD:
      y = full_year(g[0]), m = to_int(g[1]), d = to_int(g[2]);
      break;
  }
  if (y < 1801 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return 0;
  return date_mdy(m, d, y);
}

std::int32_t read_time(std::string_view text) {
  std::vector<std::string_view> g = digit_groups(trim(text));
  if (g.size() == 1) {
    // hhmm or hhmmss
    const std::string_view s = g[0];
    if (s.size() != 4 && s.size() != 6) return 0;
    g = {s.substr(0, 2), s.substr(2, 2)};
    if (s.size() == 6) g.push_back(s.substr(4, 2));
  }
  if (g.size() < 2 || g.size() > 4) return 0;
  for (std::string_view x : g)
    if (x.size() > 2) return 0;
  const int h = to_int(g[0]), m = to_int(g[1]), s = g.size() > 2 ? to_int(g[2]) : 0,
            hs = g.size() > 3 ? to_int(g[3]) : 0;
  if (h > 23 || m > 59 || s > 59) return 0;
  return time_hms(h, m, s, hs);
}

std::string read_number(std::string_view text, const Picture& p) {
  std::string s;
  for (char c : text) {
    if (c == ' ' || c == ',' || (p.grouped && c == '.')) continue;
    s.push_back(c);
  }
  bool neg = false;
  if (!s.empty() && s.back() == '-') {
    neg = true;
    s.pop_back();
  }
  if (!s.empty() && s.front() == '-') {
    if (neg) return "0";
    neg = true;
    s.erase(0, 1);
  }
  if (!neg && !s.empty() && s.front() == '+') s.erase(0, 1);
  // The sign is taken off above: what remains must be digits with at most one point.
  if (s.find_first_of("+-") != std::string::npos) return "0";
  std::optional<Decimal> v = Decimal::parse(s);
  if (!v) return "0";
  return plain_number(neg ? -*v : *v);
}

// The digits standing in the digit slots when the text lines up with the pattern (its literal
// characters where the pattern has them; a Text field may have lost the trailing blanks), else
// every digit of the text.
std::string read_pattern(std::string_view text, const Picture& p) {
  const std::size_t n = char_count(p.body);
  const std::string t = char_count(text) < n ? pad(text, n) : std::string(text);
  bool lined_up = char_count(t) == n;
  std::string slots;  // the digits read positionally
  for (std::size_t i = 0, j = 0; lined_up && i < p.body.size();) {
    const std::size_t pi = i, tj = j;
    decode_at(p.body, i);
    decode_at(t, j);
    const std::string_view pc = p.body.substr(pi, i - pi), tc = std::string_view(t).substr(tj, j - tj);
    if (pc.size() == 1 && digit_slot(pc[0])) {
      if (tc.size() == 1 && is_digit(tc[0])) slots.push_back(tc[0]);
    } else if (pc != tc) {
      lined_up = false;
    }
  }
  std::string digits;
  if (lined_up) {
    digits = slots;
  } else {
    for (char c : text)
      if (is_digit(c)) digits.push_back(c);
  }
  const std::size_t nz = digits.find_first_not_of('0');
  if (nz == std::string::npos) return "0";
  return digits.substr(nz);
}

}  // namespace

std::string format(const Decimal& value, std::string_view picture) {
  const Picture p = parse_picture(picture);
  if (p.kind == Kind::Plain || p.kind == Kind::Text) return format_value(value, p, value.to_string());
  return format_value(value, p, {});
}

std::string format(long long value, std::string_view picture) { return format(Decimal(value), picture); }

std::string format(int value, std::string_view picture) { return format(Decimal(value), picture); }

std::string format(double value, std::string_view picture) {
  const Picture p = parse_picture(picture);
  int scale = 0;
  switch (p.kind) {
    case Kind::Plain:
    case Kind::Text:
      scale = shortest_decimals(value);
      break;
    case Kind::Number:
      scale = p.grouped ? 0 : p.decimals;
      break;
    case Kind::Date:
    case Kind::Time:
    case Kind::Pattern:
      scale = 0;
      break;
  }
  return format(Decimal::from_double(value, scale), picture);
}

std::string format_text(std::string_view value, std::string_view picture) {
  const Picture p = parse_picture(picture);
  if (p.kind == Kind::Plain || p.kind == Kind::Text) return format_value(Decimal(), p, value);
  return format_value(numeric_value(value), p, {});
}

std::string deformat(std::string_view text, std::string_view picture) {
  const Picture p = parse_picture(picture);
  switch (p.kind) {
    case Kind::Plain:
      return std::string(clip(text));
    case Kind::Text:
      return std::string(clip(cut(text, static_cast<std::size_t>(p.width))));
    case Kind::Number:
      return read_number(text, p);
    case Kind::Date:
      return std::to_string(read_date(text, p.date));
    case Kind::Time:
      return std::to_string(read_time(text));
    case Kind::Pattern:
      return read_pattern(text, p);
  }
  return std::string(clip(text));
}

Decimal deformat_number(std::string_view text, std::string_view picture) {
  std::optional<Decimal> v = Decimal::parse(deformat(text, picture));
  return v ? *v : Decimal();
}

long long deformat_integer(std::string_view text, std::string_view picture) {
  return deformat_number(text, picture).to_integer();
}

Decimal numeric_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t b = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool point = false, digit = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return Decimal();
  std::optional<Decimal> v = Decimal::parse(text.substr(b, i - b));
  return v ? *v : Decimal();
}

}  // namespace core
