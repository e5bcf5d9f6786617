// Exact decimals, the pictures most used and the Windows-1252 line files, each beside plain C++
// doing the same work.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "platform/core/date.h"
#include "platform/core/decimal.h"
#include "platform/core/picture.h"
#include "platform/textfile/textfile.h"

namespace {

using core::Decimal;

// Amounts with two decimals, as units of 0.01, positive and negative.
std::vector<long long> amounts(std::size_t n) {
  // The fixed seed makes each call give the same sequence, so the module and its floor work on the
  // same amounts, run after run.
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<long long> d(-99999999, 99999999);
  std::vector<long long> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

// A unit count of 12345 with scale 2 becomes 123.45. The conversion is done before the timed
// loops, so they measure only the operation itself.
std::vector<Decimal> decimals(const std::vector<long long>& units) {
  std::vector<Decimal> v;
  v.reserve(units.size());
  for (long long u : units) v.push_back(Decimal::from_units(u, 2));
  return v;
}

// Half away from zero of n / d on integers, d > 0.
long long div_half_away(long long n, long long d) {
  // Integer division truncates toward zero and the remainder takes the sign of n. For -250 / 100,
  // q is -2 and r is -50; twice 50 reaches 100, so the result is -3. For 249 / 100, twice 49 stays
  // below 100 and the result is 2. The direction comes from n and not from q, because q is 0 for
  // -50 / 100, which must give -1.
  const long long q = n / d, r = n % d;
  if (2 * (r < 0 ? -r : r) >= d) return n < 0 ? q - 1 : q + 1;
  return q;
}

constexpr long kN = 100000;

// Each pair gives the module's Decimal work first and the same work on plain 64-bit units second.
// DoNotOptimize keeps the compiler from dropping results that nobody reads.
const bool decimal_pairs = [] {
  bench::pair(
      "decimal.add",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0))), b = decimals(amounts(s.range(0) + 1));
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(a[i] + b[i]);
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0)), b = amounts(s.range(0) + 1);
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(a[i] + b[i]);
      },
      {kN});
  bench::pair(
      "decimal.multiply_round",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0))), b = decimals(amounts(s.range(0) + 1));
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize((a[i] * b[i]).round(2));
      },
      [](benchmark::State& s) {
        // The product of two amounts counts units of 0.0001, and dividing by 100 brings it back to
        // 0.01: 150 * 250 = 37500 becomes 375, that is 1.50 * 2.50 = 3.75. The largest product is
        // about 10^16, well inside 64 bits.
        const auto a = amounts(s.range(0)), b = amounts(s.range(0) + 1);
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(div_half_away(a[i] * b[i], 100));
      },
      {kN});
  bench::pair(
      "decimal.divide",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0))), b = decimals(amounts(s.range(0) + 1));
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(a[i].div(b[i], 2));
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0)), b = amounts(s.range(0) + 1);
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) {
            // div_half_away needs a positive divisor, so the sign is taken off here and put back
            // on the quotient; rounding away from zero is symmetric, so the result is the same.
            // Scaling the dividend by 100 keeps two decimals: 10.00 / 3.00 is 100000 / 300,
            // rounded to 333, or 3.33. A zero divisor gives 0 instead of trapping.
            const long long d = b[i] < 0 ? -b[i] : b[i];
            const long long q = d == 0 ? 0 : div_half_away(a[i] * 100, d);
            benchmark::DoNotOptimize(b[i] < 0 ? -q : q);
          }
      },
      {kN});
  bench::pair(
      "decimal.compare",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0))), b = decimals(amounts(s.range(0) + 1));
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(a[i] < b[i]);
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0)), b = amounts(s.range(0) + 1);
        for (auto _ : s)
          for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(a[i] < b[i]);
      },
      {kN});
  return true;
}();

// The texts of amounts as "-1234.56".
std::vector<std::string> amount_texts(std::size_t n) {
  std::vector<std::string> t;
  for (long long u : amounts(n)) t.push_back(Decimal::from_units(u, 2).to_string());
  return t;
}

// Plain parse of "-1234.56" into units of 0.01.
long long parse_units(const std::string& s) {
  const char* p = s.data();
  const char* e = p + s.size();
  // The sign is remembered apart from the number, since "-0.50" has a whole part of 0 that could
  // not carry it.
  bool neg = *p == '-';
  if (neg) ++p;
  long long whole = 0, frac = 0;
  // The parse stops at the period and r.ptr points to it, which is where the fraction starts.
  // "-1234.56" gives 1234 * 100 + 56 = 123456, then -123456. The sum holds only for exactly two
  // digits after the period.
  auto r = std::from_chars(p, e, whole);
  p = r.ptr;
  if (p < e && *p == '.') std::from_chars(p + 1, e, frac);
  const long long u = whole * 100 + frac;
  return neg ? -u : u;
}

// Day, month and year of a day number (civil-from-days over the days since 1 January 1970).
void civil(std::int32_t day_number, int& y, int& m, int& d) {
  static const std::int32_t epoch1970 = core::date_mdy(1, 1, 1970);
  // Days are counted from 1 March of year 0, so that the leap day falls at the end of a counted
  // year. For 1 January 1970 z is 719468, which lies in era 4 with doe 135080, yoe 369 and doy
  // 306.
  long long z = static_cast<long long>(day_number) - epoch1970 + 719468;
  // An era is 400 years, or 146097 days. Taking 146096 off a negative z first turns the truncating
  // division into a floor, which keeps doe from going negative.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each run of five has 153 days. With doy 306, mp is 10 and
  // the day is 1.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months 10 and 11 are January and February, which belong to the next calendar year; hence the 1
  // added to y. The traced day ends as 369 + 4 * 400 + 1 = 1970.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const bool picture_pairs = [] {
  bench::pair(
      "decimal.parse",
      [](benchmark::State& s) {
        const auto t = amount_texts(s.range(0));
        for (auto _ : s)
          for (const auto& x : t) benchmark::DoNotOptimize(Decimal::parse(x));
      },
      [](benchmark::State& s) {
        const auto t = amount_texts(s.range(0));
        for (auto _ : s)
          for (const auto& x : t) benchmark::DoNotOptimize(parse_units(x));
      },
      {kN});
  bench::pair(
      "decimal.format",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0)));
        for (auto _ : s)
          for (const auto& x : a) benchmark::DoNotOptimize(x.to_string());
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0));
        char buf[32];
        for (auto _ : s)
          for (long long u : a) {
            // Split on the magnitude, with the sign printed apart: -50 / 100 is 0 and would lose
            // its minus, while this way it reads "-0.50".
            const long long m = u < 0 ? -u : u;
            std::snprintf(buf, sizeof buf, "%s%lld.%02lld", u < 0 ? "-" : "", m / 100, m % 100);
            benchmark::DoNotOptimize(std::string(buf));
          }
      },
      {kN});
  bench::pair(
      "picture.n-13.2",
      [](benchmark::State& s) {
        const auto a = decimals(amounts(s.range(0)));
        for (auto _ : s)
          for (const auto& x : a) benchmark::DoNotOptimize(core::format(x, "@n-13.2"));
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0));
        char buf[32];
        for (auto _ : s)
          for (long long u : a) {
            std::snprintf(buf, sizeof buf, "%13.2f", static_cast<double>(u) / 100.0);
            benchmark::DoNotOptimize(std::string(buf));
          }
      },
      {kN});
  bench::pair(
      "picture.N14.",
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0));
        for (auto _ : s)
          for (long long u : a) benchmark::DoNotOptimize(core::format(u, "@N14."));
      },
      [](benchmark::State& s) {
        const auto a = amounts(s.range(0));
        char buf[32], out[40];
        for (auto _ : s)
          for (long long u : a) {
            // Digits, then a period between groups of three, right-aligned in 14.
            const int n = std::snprintf(buf, sizeof buf, "%lld", u < 0 ? -u : u);
            int k = 0;
            if (u < 0) out[k++] = '-';
            for (int i = 0; i < n; ++i) {
              // A period goes in before a digit when the count of digits left is a multiple of
              // three, though not before the first. For 1234567 that is at i = 1 and i = 4, giving
              // 1.234.567.
              if (i && (n - i) % 3 == 0) out[k++] = '.';
              out[k++] = buf[i];
            }
            // Padding is computed only when the text is shorter than 14, as the unsigned count
            // would otherwise wrap. 1.234.567 has 9 characters and gets 5 spaces.
            std::string r(k < 14 ? static_cast<std::size_t>(14 - k) : 0, ' ');
            r.append(out, static_cast<std::size_t>(k));
            benchmark::DoNotOptimize(r);
          }
      },
      {kN});
  bench::pair(
      "picture.d6.",
      [](benchmark::State& s) {
        std::vector<std::int32_t> days;
        // The dates run over 3000 consecutive days and then repeat, so the calendar work covers
        // many months and leap years.
        for (long i = 0; i < s.range(0); ++i) days.push_back(core::date_mdy(1, 1, 2026) + static_cast<std::int32_t>(i % 3000));
        for (auto _ : s)
          for (std::int32_t d : days) benchmark::DoNotOptimize(core::format(static_cast<long long>(d), "@d6."));
      },
      [](benchmark::State& s) {
        std::vector<std::int32_t> days;
        for (long i = 0; i < s.range(0); ++i) days.push_back(core::date_mdy(1, 1, 2026) + static_cast<std::int32_t>(i % 3000));
        char buf[16];
        for (auto _ : s)
          for (std::int32_t d : days) {
            int y, m, dd;
            civil(d, y, m, dd);
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", dd, m, y);
            benchmark::DoNotOptimize(std::string(buf));
          }
      },
      {kN});
  bench::pair(
      "picture.s20",
      [](benchmark::State& s) {
        const std::string name = "GÓMEZ PEÑA MARÍA JOSÉ DEL CARMEN";
        for (auto _ : s)
          for (long i = 0; i < s.range(0); ++i) benchmark::DoNotOptimize(core::format_text(name, "@s20"));
      },
      [](benchmark::State& s) {
        const std::string name = "GÓMEZ PEÑA MARÍA JOSÉ DEL CARMEN";
        for (auto _ : s)
          for (long i = 0; i < s.range(0); ++i) {
            // Cut to 20 characters, counting UTF-8 lead bytes.
            std::size_t k = 0, chars = 0;
            while (k < name.size() && chars < 20) {
              // Steps over the lead byte, then over its continuation bytes, so a letter is never
              // cut in half. Here the 20 characters end after "JOS" and take 23 bytes, because
              // three of them are accented.
              ++k;
              while (k < name.size() && (static_cast<unsigned char>(name[k]) & 0xC0) == 0x80) ++k;
              ++chars;
            }
            std::string r = name.substr(0, k);
            r.append(20 - chars, ' ');
            benchmark::DoNotOptimize(r);
          }
      },
      {kN});
  return true;
}();

// A 755-character novelty line with accented letters, in UTF-8.
std::string novelty_line(long i) {
  // The loop below stops on bytes, not characters. The 37-byte head and 31 repeats of 22 bytes
  // make 719 bytes but only 657 characters.
  std::string l = "E" + std::to_string(10000 + i % 1000) + "      AVAC1   2026012612345678 ";
  while (l.size() < 700) l += "NÓMINA DE ENERO AÑO ";
  std::string out;
  std::size_t chars = 0;
  for (std::size_t k = 0; k < l.size() && chars < 755; ++chars) {
    // Two bytes for anything outside ASCII is enough because the text holds no longer sequences.
    // Other letters here would need a fuller length test.
    std::size_t n = (static_cast<unsigned char>(l[k]) & 0x80) ? 2 : 1;
    out.append(l, k, n);
    k += n;
  }
  // Fills up to 755 characters, 98 spaces for the text above. The string has more bytes than that,
  // one extra for each accented letter.
  out.append(755 - chars, ' ');
  return out;
}

// UTF-8 of Latin-1 letters to single bytes (what the floor needs of the encoding).
void encode_latin1(const std::string& in, std::string& out) {
  // Clearing keeps the capacity, so a caller that passes the same string again avoids an
  // allocation for each line.
  out.clear();
  for (std::size_t k = 0; k < in.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(in[k]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Joins the low five bits of the lead byte with the low six of the next: C3 93 becomes D3,
      // the letter Ó. The input must be valid two-byte UTF-8, as the following byte is read
      // without a check.
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(in[k + 1]) & 0x3F)));
      ++k;
    }
  }
}

std::string temp_file(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("kovi_bench_") + name)).string();
}

const bool line_pairs = [] {
  bench::pair(
      "textfile.write_755",
      [](benchmark::State& s) {
        const std::string path = temp_file("write_project.txt");
        std::vector<std::string> lines;
        // A hundred lines are built ahead and used in turn, so that making the text is not part of
        // the measurement.
        for (long i = 0; i < 100; ++i) lines.push_back(novelty_line(i));
        for (auto _ : s) {
          textfile::LineFile f;
          f.open(path, textfile::LineFile::Mode::Create);
          for (long i = 0; i < s.range(0); ++i) f.write_line(lines[static_cast<std::size_t>(i % 100)]);
          // Closing belongs to the measured work, so that buffered lines are written out within
          // it, as fclose does for the floor.
          f.close();
        }
        std::filesystem::remove(path);
      },
      [](benchmark::State& s) {
        const std::string path = temp_file("write_floor.txt");
        std::vector<std::string> lines;
        for (long i = 0; i < 100; ++i) lines.push_back(novelty_line(i));
        std::string bytes;
        for (auto _ : s) {
          std::FILE* f = std::fopen(path.c_str(), "wb");
          // The buffer has to be set before the first write to the stream.
          std::setvbuf(f, nullptr, _IOFBF, 64 * 1024);
          for (long i = 0; i < s.range(0); ++i) {
            encode_latin1(lines[static_cast<std::size_t>(i % 100)], bytes);
            // The file is opened in binary mode, so the line ending is written out in full here.
            bytes += "\r\n";
            std::fwrite(bytes.data(), 1, bytes.size(), f);
          }
          std::fclose(f);
        }
        std::filesystem::remove(path);
      },
      {10000});
  bench::pair(
      "textfile.read_755",
      [](benchmark::State& s) {
        const std::string path = temp_file("read_project.txt");
        {
          // The inner scope ends the writer's life before the timed loop opens the file for
          // reading.
          textfile::LineFile f;
          f.open(path, textfile::LineFile::Mode::Create);
          for (long i = 0; i < s.range(0); ++i) f.write_line(novelty_line(i));
        }
        std::string line;
        for (auto _ : s) {
          textfile::LineFile f;
          f.open(path, textfile::LineFile::Mode::Read);
          while (f.read_line(line)) benchmark::DoNotOptimize(line.data());
        }
        std::filesystem::remove(path);
      },
      [](benchmark::State& s) {
        const std::string path = temp_file("read_floor.txt");
        {
          // The floor's input is written by the module's own LineFile with the same lines, so both
          // sides read equal contents.
          textfile::LineFile f;
          f.open(path, textfile::LineFile::Mode::Create);
          for (long i = 0; i < s.range(0); ++i) f.write_line(novelty_line(i));
        }
        // Room for 755 single-byte characters, the line ending and the terminator, so one fgets
        // takes a whole line.
        char buf[2048];
        std::string line;
        for (auto _ : s) {
          std::FILE* f = std::fopen(path.c_str(), "rb");
          while (std::fgets(buf, sizeof buf, f)) {
            // The line ending and the padding spaces are dropped from the back; a blank line ends
            // with n at 0.
            std::size_t n = std::strlen(buf);
            while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ')) --n;
            line.clear();
            for (std::size_t k = 0; k < n; ++k) {
              const unsigned char c = static_cast<unsigned char>(buf[k]);
              if (c < 0x80) {
                line.push_back(static_cast<char>(c));
              } else {
                // The reverse of encode_latin1: D3 gives C3 from its top two bits and 93 from its
                // low six.
                line.push_back(static_cast<char>(0xC0 | (c >> 6)));
                line.push_back(static_cast<char>(0x80 | (c & 0x3F)));
              }
            }
            benchmark::DoNotOptimize(line.data());
          }
          std::fclose(f);
        }
        std::filesystem::remove(path);
      },
      {10000});
  return true;
}();

}  // namespace
