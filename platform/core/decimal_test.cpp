/*
 * Checks exact decimal arithmetic through tables of texts: operands are parsed, computed on and
 * printed again. Comparing the printed text rather than the value makes the scale count too, since
 * 1.5 and 1.50 are equal as numbers. The rows sit mostly at the edges: halves, signs around zero,
 * the 18-decimal limit and operands that outgrow 128 bits. Nearly all the tests rest on parsing
 * and printing, so a failure in the parsing tests is the one to look at first.
 */
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace core {

// Failures show the number, not its bytes.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.to_string(); }

namespace {

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function. A bad text records a
// failure and goes on as 0.
Decimal D(const char* s) {
  std::optional<Decimal> d = Decimal::parse(s);
  EXPECT_TRUE(d.has_value()) << s;
  return d.value_or(Decimal());
}

// The scale is the number of decimals written, trailing zeros included, so "-12.50" has scale 2
// and "5." has scale 0. "-0.00" loses its sign because zero units have none.
TEST(Decimal, ParseAndPlainText) {
  const struct {
    const char* in;
    const char* text;
    int scale;
  } cases[] = {
      {"12.345", "12.345", 3},
      {" -12.50 ", "-12.50", 2},
      {"+3", "3", 0},
      {"0.5", "0.5", 1},
      {".5", "0.5", 1},
      {"-.05", "-0.05", 2},
      {"5.", "5", 0},
      {"-0.00", "0.00", 2},
      {"007", "7", 0},
      {"123456789012345678901234567890", "123456789012345678901234567890", 0},
      {"0.123456789012345678", "0.123456789012345678", 18},
      // Past 18 decimals the value is rounded half away from zero.
      {"1.0000000000000000005", "1.000000000000000001", 18},
      {"-1.0000000000000000005", "-1.000000000000000001", 18},
      {"1.0000000000000000004999", "1.000000000000000000", 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::optional<Decimal> d = Decimal::parse(c.in);
    // Stops here on failure, because the next lines dereference the optional.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->to_string(), c.text);
    EXPECT_EQ(d->scale(), c.scale);
  }
}

// A text needs at least one digit, so a lone sign or point is refused. The last text has 40 digits
// and exceeds the 128-bit range: parsing refuses it, where arithmetic would saturate.
TEST(Decimal, ParseRejectsWhatIsNoNumber) {
  for (const char* s : {"", "   ", "-", "+", ".", "-.", "1.2.3", "12a", "1 2", "--1", "1e5", "1,5", "0x10",
                        "1234567890123456789012345678901234567890"}) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(Decimal::parse(s).has_value());
  }
}

// The result takes the larger scale of the two operands: 1 + 0.01 is 100 + 1 units at scale 2,
// printed as 1.01.
TEST(Decimal, SumsAndDifferencesAreExact) {
  const struct {
    const char *a, *b, *sum, *diff;
  } cases[] = {
      {"0.1", "0.2", "0.3", "-0.1"},
      {"1", "0.01", "1.01", "0.99"},
      {"-5.25", "2.5", "-2.75", "-7.75"},
      {"0.000000000000000001", "1000000", "1000000.000000000000000001", "-999999.999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ((D(c.a) + D(c.b)).to_string(), c.sum);
    EXPECT_EQ((D(c.a) - D(c.b)).to_string(), c.diff);
  }
  Decimal acc;
  // Ten additions give 10 units at scale 1, equal to 1 although the scales differ. The same loop
  // in binary doubles ends just below 1.
  for (int i = 0; i < 10; ++i) acc += D("0.1");
  EXPECT_EQ(acc, Decimal(1));
  acc -= D("0.3");
  EXPECT_EQ(acc.to_string(), "0.7");
}

// Units multiply and scales add: 5.70 * 1.14 is 570 * 114 = 64980 at scale 4, hence the trailing
// zero in 6.4980. In the first row past 18 decimals, the 19-decimal product ends in 5 and so
// rounds up to ...667. The row 1000 * 1000 at scale 18 multiplies 10^21 by 10^21, which takes the
// 256-bit path.
TEST(Decimal, ProductsAreExactUpToEighteenDecimals) {
  const struct {
    const char *a, *b, *product;
  } cases[] = {
      {"1.5", "1.5", "2.25"},
      {"-0.5", "0.25", "-0.125"},
      {"5.70", "1.14", "6.4980"},
      {"1000", "0.001", "1.000"},
      // Scales add up past 18: the product is rounded half away from zero.
      {"0.333333333333333333", "0.5", "0.166666666666666667"},
      {"-0.333333333333333333", "0.5", "-0.166666666666666667"},
      {"0.333333333333333333", "0.3", "0.100000000000000000"},
      // Units of both factors are beyond 64 bits and their product beyond 128 bits.
      {"1000.000000000000000000", "1000.000000000000000000", "1000000.000000000000000000"},
      {"-12345.678901234567890123", "2", "-24691.357802469135780246"},
      {"-98765432109.87654321", "1234567.891", "-121932631223593964.22114007011"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " * " + c.b);
    EXPECT_EQ((D(c.a) * D(c.b)).to_string(), c.product);
  }
}

// The numerator is scaled before dividing: 1 / 8 at scale 2 is 100 / 8 = 12 remainder 4, exactly
// half the divisor, so 13 units or 0.13. The row dividing by 123.45 needs a further factor of 100,
// which pushes the numerator past 128 bits. The last row would be 10^39, so it stops at the
// largest signed 128-bit value.
TEST(Decimal, DivisionRoundsToTheGivenScale) {
  const struct {
    const char *a, *b;
    int scale;
    const char* quotient;
  } cases[] = {
      {"5.70", "1.14", 0, "5"},  // hours / hours a day: exactly five days
      {"5.70", "1.14", 2, "5.00"},
      {"10", "3", 2, "3.33"},
      {"20", "3", 2, "6.67"},
      {"-20", "3", 2, "-6.67"},
      {"20", "-3", 2, "-6.67"},
      {"1", "8", 2, "0.13"},   // 0.125: half away from zero
      {"-1", "8", 2, "-0.13"},
      {"1", "0.0001", 0, "10000"},
      {"1.23456", "1", 2, "1.23"},
      {"1.23556", "1", 2, "1.24"},
      {"2", "3", 18, "0.666666666666666667"},
      {"7", "0", 2, "0.00"},  // division by zero gives 0
      {"0", "0", 0, "0"},
      // Large operands: the scaled numerator still fits in 128 bits, then it no longer does.
      {"12345678901234567890.123456789012345678", "3", 18, "4115226300411522630.041152263004115226"},
      {"12345678901234567890.123456789012345678", "123.45", 18, "100005499402467135.602458135188435364"},
      {"100000000000000000000", "0.000000000000000001", 0, "100000000000000000000000000000000000000"},
      // A quotient beyond the range saturates instead of wrapping.
      {"1000000000000000000000", "0.000000000000000001", 0, "170141183460469231731687303715884105727"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const Decimal q = D(c.a).div(D(c.b), c.scale);
    EXPECT_EQ(q.to_string(), c.quotient);
    // The requested scale holds even when the divisor is zero.
    EXPECT_EQ(q.scale(), c.scale);
  }
  EXPECT_EQ(D("5.70").div(D("1.14"), 0), Decimal(5));
}

// 2.665 tells this rule from rounding half to even, which would give 2.66, and -2.5 tells it from
// rounding halves upward, which would give -2.
TEST(Decimal, RoundingIsHalfAwayFromZero) {
  const struct {
    const char* in;
    int places;
    const char *rounded, *cut;
  } cases[] = {
      {"2.675", 2, "2.68", "2.67"},
      {"-2.675", 2, "-2.68", "-2.67"},
      {"2.665", 2, "2.67", "2.66"},
      {"2.5", 0, "3", "2"},
      {"-2.5", 0, "-3", "-2"},
      {"-2.4", 0, "-2", "-2"},
      {"5.99", 0, "6", "5"},
      {"-5.99", 0, "-6", "-5"},
      {"0.005", 2, "0.01", "0.00"},
      {"-0.005", 2, "-0.01", "0.00"},
      {"0.0049", 2, "0.00", "0.00"},
      {"9.995", 2, "10.00", "9.99"},
      {"1.2", 4, "1.2000", "1.2000"},  // a larger scale adds zeros
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " @" + std::to_string(c.places));
    EXPECT_EQ(D(c.in).rescaled(c.places).to_string(), c.rounded);
    EXPECT_EQ(D(c.in).round(c.places).to_string(), c.rounded);
    // Cutting is integer division of the units, which C++ truncates toward zero: -599 / 100 is -5.
    // It also turns -0.005 into an unsigned 0.00.
    EXPECT_EQ(D(c.in).truncated(c.places).to_string(), c.cut);
  }
}

// Rounding works on the decimal digits of the shortest text, not on the binary value. At scale 7,
// 1.5e-7 has digits 15 and drops the 5, so 1 rounds up to 2; at scale 6 both digits drop and the
// first, 1, does not round up. NaN becomes zero at the requested scale.
TEST(Decimal, FromDoubleUsesTheShortestDecimalText) {
  const struct {
    double v;
    int scale;
    const char* text;
  } cases[] = {
      {5.7, 2, "5.70"},
      {2.675, 2, "2.68"},  // binary 2.67499999... but the amount is 2.675
      {-2.675, 2, "-2.68"},
      {1.005, 2, "1.01"},
      {0.1 + 0.2, 2, "0.30"},
      {0.1, 1, "0.1"},
      {123.456, 0, "123"},
      {-0.4, 0, "0"},
      {0.5, 0, "1"},
      {1.5e-7, 7, "0.0000002"},
      {1.5e-7, 6, "0.000000"},
      {1e22, 0, "10000000000000000000000"},
      {0.0, 2, "0.00"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decimal::from_double(c.v, c.scale).to_string(), c.text);
  }
  EXPECT_EQ(Decimal::from_double(5.7, 2), D("5.70"));
}

// Values of different scales are compared by whole part, then by an 18-digit fraction. The
// fraction keeps its sign, which is what orders -0.5 below 0.3 when both whole parts are 0.
TEST(Decimal, ComparisonsAcrossScales) {
  const struct {
    const char *a, *b;
    int order;
  } cases[] = {
      {"1.50", "1.5", 0},
      {"0", "0.000", 0},
      {"1.5", "1.49", 1},
      {"-1.5", "-1.49", -1},
      {"-0.5", "0.3", -1},
      {"0.000000000000000001", "0", 1},
      {"-0.000000000000000001", "0", -1},
      {"100000000000000000000", "99999999999999999999.999999999999999999", 1},
      {"-100000000000000000000", "-99999999999999999999.999999999999999999", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const Decimal a = D(c.a), b = D(c.b);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(a > b, c.order > 0);
    // The mirrored comparison must agree with the one above.
    EXPECT_EQ(b < a, c.order > 0);
  }
}

// to_double reads the printed text back, so it gives the same double as the literal and exact
// equality can be asked for. The whole part is cut toward zero, so -5.99 gives -5.
TEST(Decimal, ConversionsOut) {
  const struct {
    const char* in;
    long long whole;
    double v;
  } cases[] = {
      {"5.70", 5, 5.7},
      {"-5.99", -5, -5.99},
      {"123.9", 123, 123.9},
      {"0.1", 0, 0.1},
      {"-0.000000000000000001", 0, -1e-18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(D(c.in).to_integer(), c.whole);
    EXPECT_EQ(D(c.in).to_double(), c.v);
  }
  // 10^20 is beyond 64 bits and stops at the maximum instead of wrapping.
  EXPECT_EQ(D("100000000000000000000").to_integer(), std::numeric_limits<long long>::max());
  EXPECT_TRUE(D("-0.01").negative());
  EXPECT_TRUE(D("0.00").is_zero());
  EXPECT_EQ((-D("2.50")).to_string(), "-2.50");
}

// Scales outside 0..18 are normalised: 5 units at scale -2 become 500 at scale 0, and 15 units at
// scale 19 are 1.5 units at scale 18, rounded away from zero to 2.
TEST(Decimal, FromUnits) {
  EXPECT_EQ(Decimal::from_units(570, 2).to_string(), "5.70");
  EXPECT_EQ(Decimal::from_units(5, -2).to_string(), "500");
  EXPECT_EQ(Decimal::from_units(15, 19).to_string(), "0.000000000000000002");
  EXPECT_EQ(Decimal::from_units(-15, 19).to_string(), "-0.000000000000000002");
}

}  // namespace
}  // namespace core
