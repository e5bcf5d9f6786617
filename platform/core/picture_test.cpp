/*
 * Checks that values turn into the exact text a display picture calls for, and that such text
 * turns back into the value. Expected results sit in tables of literal rows; the two check helpers
 * and the loops inside the tests run each row under a trace naming its picture and input, so a
 * failing row can be told from its neighbours. The formatting tests come first, then the reading
 * tests, then a round trip joining both directions, and last the plain numeric reading of text.
 * The tests share no mutable state, so their order does not matter.
 */
#include "platform/core/picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/core/date.h"

namespace core {

// Failures show the number, not its bytes.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.to_string(); }

namespace {

// Builds exact decimals, so a row such as 1234.565 is a true tie and not a nearby binary fraction.
// A malformed literal is recorded as a failure and becomes zero; the non-fatal EXPECT is needed
// because ASSERT cannot be used in a function that returns a value.
Decimal D(const char* s) {
  std::optional<Decimal> d = Decimal::parse(s);
  EXPECT_TRUE(d.has_value()) << s;
  return d.value_or(Decimal());
}

// The count must not be negative: the cast to size_t would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A picture applied to a value given as exact decimal text.
struct NumberCase {
  const char* picture;
  const char* value;
  // A std::string rather than a pointer, so that rows can hold a computed result such as
  // blanks(13), which the row then owns.
  std::string shown;
};

// Takes a half-open range, so tables of different lengths share one loop. Values pass through D
// and therefore reach the Decimal overload directly; the double, integer and text entry points
// need their own assertions.
void check_numbers(const NumberCase* begin, const NumberCase* end) {
  for (const NumberCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->picture) + " of " + c->value);
    EXPECT_EQ(format(D(c->value), c->picture), c->shown);
  }
}

// Width counts characters, so the two-byte ñ takes one position. Text is cut or filled on the
// right and leading blanks count as content, which is why "  ab" cut to two positions shows only
// blanks.
TEST(Format, TextPictures) {
  const struct {
    const char *picture, *value, *shown;
  } cases[] = {
      {"@s5", "abc", "abc  "},
      {"@s3", "ñandú", "ñan"},       // characters, not bytes
      {"@s5", "ñandú   x", "ñandú"},
      {"@s6", "ñu", "ñu    "},
      {"@S4", "ab", "ab  "},
      {"@s2", "  ab", "  "},
      {"@s1", "", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " of '" + c.value + "'");
    EXPECT_EQ(format_text(c.value, c.picture), c.shown);
  }
  // A number under a text picture is first written as plain text, so it is left-aligned.
  EXPECT_EQ(format(1234LL, "@s6"), "1234  ");
  // A text picture cuts what does not fit, where a number picture of the same width would show
  // hashes.
  EXPECT_EQ(format(123456, "@s3"), "123");
  // The double overload must find the scale itself here: the shortest text "12.5" has one decimal,
  // so no binary digits leak into the result.
  EXPECT_EQ(format(12.5, "@s6"), "12.5  ");
  // The decimal's own scale is kept, so the trailing zero of -3.50 survives.
  EXPECT_EQ(format(D("-3.50"), "@s6"), "-3.50 ");
}

// Ties round away from zero: -1234.565 shows 1234.57 and 2.5 shows 3. A zero right after the
// letter or minus is a flag and not part of the width, so @n03 means width 3 with zero fill.
TEST(Format, NumberPictures) {
  const NumberCase cases[] = {
      {"@n3", "7", "  7"},
      {"@n3", "0", "  0"},
      {"@n02", "7", "07"},
      {"@N02", "7", "07"},
      {"@n03", "42", "042"},
      {"@n03", "-7", "007"},            // no sign in the picture: none shown
      {"@n3", "-7", "  7"},
      {"@n-4", "-7", "  -7"},
      {"@n-05", "-42", "-0042"},        // the sign goes before the zeros
      {"@n-13.2", "-1234.5", "     -1234.50"},
      {"@n-13.2", "1234.5", "      1234.50"},
      {"@n12.2", "1234.567", "     1234.57"},
      {"@n12.2", "-1234.565", "     1234.57"},
      {"@n-6.2", "-0.005", " -0.01"},
      {"@n-6.2", "-0.004", "  0.00"},   // rounds to zero: no minus on zero
      {"@n6.2", "0.5", "  0.50"},
      {"@n6.2", "12", " 12.00"},
      {"@n4", "2.5", "   3"},
      {"@n-4", "-2.5", "  -3"},
      {"@n8.3", "1.0005", "   1.001"},
      {"@n12.2  ", "1", "        1.00"},  // blanks after a picture mean nothing
      {"@N12.2", "1", "        1.00"},
  };
  check_numbers(std::begin(cases), std::end(cases));
}

// The zero test runs after rounding to the picture's decimals. Under @n2b, 0.4 becomes 0 and is
// blanked, while 0.5 becomes 1 and is shown. Blanking also wins over zero fill, as @n02b shows.
TEST(Format, NumberPicturesShowZeroAsBlanks) {
  const NumberCase cases[] = {
      {"@n3b", "0", "   "},
      {"@n3b", "5", "  5"},
      {"@n-13.2b", "0", blanks(13)},
      {"@n-13.2b", "0.001", blanks(13)},  // zero once rounded to the picture
      {"@n-13.2b", "-0.01", "        -0.01"},
      {"@n2b", "0.4", "  "},
      {"@n2b", "0.5", " 1"},
      {"@n02b", "0", "  "},
  };
  check_numbers(std::begin(cases), std::end(cases));
}

// The width must hold the digits, the point, the grouping periods and a shown minus. Rounding
// comes before this check, so 999.5 becomes 1000 and no longer fits three positions. Overflow
// gives hashes across the full width, never a shortened number.
TEST(Format, NumberPicturesOverflowToHashes) {
  const NumberCase cases[] = {
      {"@n3", "1234", "###"},
      {"@n3", "999.5", "###"},         // rounding makes it four digits
      {"@n3", "999.4", "999"},
      {"@n-5.2", "-10.00", "#####"},   // "-10.00" is six positions
      {"@n5.2", "-10.00", "10.00"},    // without the sign it fits
      {"@n-3", "-100", "###"},
      {"@n03", "1000", "###"},
      {"@N5.", "123456", "#####"},
  };
  check_numbers(std::begin(cases), std::end(cases));
}

// Periods are inserted from the right. For 12345678 they go in at positions 5 and then 2, giving
// 12.345.678; for 123 the first position is already 0, so no leading period appears.
TEST(Format, GroupedDigits) {
  const NumberCase cases[] = {
      {"@N14.", "12345678", "    12.345.678"},
      {"@n14.", "12345678", "    12.345.678"},
      {"@N14.", "123", "           123"},
      {"@N14.", "1234", "         1.234"},
      {"@N14.", "123456", "       123.456"},
      {"@N14.", "1234567.5", "     1.234.568"},  // no decimals: rounded
      {"@N14.", "0", "             0"},
      {"@N14.", "-1234", "         1.234"},
      {"@N-14.", "-1234567", "    -1.234.567"},
      {"@N14.b", "0", blanks(14)},
      {"@N9.", "123456789", "#########"},  // 123.456.789 is eleven positions
  };
  check_numbers(std::begin(cases), std::end(cases));
}

TEST(Format, NumberPicturesFromOtherTypes) {
  // Doubles are taken as the decimal amount they print as, then rounded to the picture.
  EXPECT_EQ(format(2.675, "@n6.2"), "  2.68");
  // The double nearest to -1.005 lies slightly closer to zero, so rounding its binary value would
  // give -1.00.
  EXPECT_EQ(format(-1.005, "@n-6.2"), " -1.01");
  EXPECT_EQ(format(5.7, "@n5.2"), " 5.70");
  // The sum is stored as slightly more than 0.3; the picture's single decimal hides the excess.
  EXPECT_EQ(format(0.1 + 0.2, "@n4.1"), " 0.3");
  EXPECT_EQ(format(12345678.0, "@N14."), "    12.345.678");
  EXPECT_EQ(format(-1234.5, "@n-13.2"), "     -1234.50");
  // The int overload keeps this call unambiguous: an int converts equally well to long long and to
  // double.
  EXPECT_EQ(format(7, "@n02"), "07");
  EXPECT_EQ(format(-1234LL, "@n-8.2"), "-1234.00");
  EXPECT_EQ(format(0, "@n3b"), "   ");
  // The text is read up to the x as -12.345 and then rounded to two decimals.
  EXPECT_EQ(format_text("  -12.345xyz", "@n-8.2"), "  -12.35");
  // Text without digits counts as zero, so a number picture shows 0 and does not echo the text.
  EXPECT_EQ(format_text("abc", "@n3"), "  0");
}

// The picture number selects field order and year length, and a trailing mark replaces the default
// slash. Day 4 is 1 January 1801. Zero and negative days give blanks as wide as the date would be:
// 10 for @d6, 8 for the compact @D12.
TEST(Format, DatePictures) {
  const std::int32_t june1 = 75030;  // 1 June 2006
  const struct {
    const char* picture;
    std::int32_t day;
    std::string shown;
  } cases[] = {
      {"@d6.", june1, "01.06.2006"},
      {"@D6.", june1, "01.06.2006"},
      {"@d6", june1, "01/06/2006"},
      {"@d6-", june1, "01-06-2006"},
      {"@d6.b", june1, "01.06.2006"},
      {"@d6.", 4, "01.01.1801"},
      {"@d6.", date_mdy(12, 31, 2024), "31.12.2024"},
      {"@D10", june1, "2006/06/01"},
      {"@d10", june1, "2006/06/01"},
      {"@D10.", june1, "2006.06.01"},
      {"@D12", june1, "20060601"},
      {"@d1", june1, "06/01/06"},
      {"@d2", june1, "06/01/2006"},
      {"@d5", june1, "01/06/06"},
      {"@d9", june1, "06/06/01"},
      {"@d11", june1, "060601"},
      // No date shows blanks, with or without b.
      {"@d6.b", 0, blanks(10)},
      {"@d6.", 0, blanks(10)},
      {"@d6", 0, blanks(10)},
      {"@D10", 0, blanks(10)},
      {"@D12", 0, blanks(8)},
      {"@d6.", -5, blanks(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " of " + std::to_string(c.day));
    // The cast selects the long long overload whatever type int32_t is an alias for.
    EXPECT_EQ(format(static_cast<long long>(c.day), c.picture), c.shown);
  }
  EXPECT_EQ(format_text("75030", "@d6."), "01.06.2006");
  EXPECT_EQ(format(75030.0, "@d6."), "01.06.2006");
  // A fractional day is rounded, not truncated: 75029.6 becomes 75030.
  EXPECT_EQ(format(D("75029.6"), "@d6."), "01.06.2006");
}

// Times are offset by one so that 0 can mean no time while 1 is midnight. The last value of the
// day, 8640000, is 8639999 hundredths and shows 23.59.59. Units the picture lacks are dropped
// without rounding: 8:05:09.99 shows 09 seconds, and @t1 shows 13:45 for 13:45:30.
TEST(Format, TimePictures) {
  const struct {
    const char* picture;
    std::int32_t time;
    std::string shown;
  } cases[] = {
      {"@t4.", time_hms(13, 45, 0), "13.45.00"},
      {"@T4.", time_hms(13, 45, 0), "13.45.00"},
      {"@t4", time_hms(13, 45, 7), "13:45:07"},
      {"@t4.", time_hms(8, 5, 9, 99), "08.05.09"},
      {"@t4.", 1, "00.00.00"},
      {"@t4.", 8640000, "23.59.59"},
      {"@t1", time_hms(13, 45, 30), "13:45"},
      {"@t4.", 0, blanks(8)},
      {"@t4", 0, blanks(8)},
      {"@t1", 0, blanks(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " of " + std::to_string(c.time));
    EXPECT_EQ(format(static_cast<long long>(c.time), c.picture), c.shown);
  }
}

// Digits fill the slots from the right and other characters are copied. For 5 in <<-## three slots
// lead: two are blank, the third is a # and shows 0, giving "  -05" with the literal dash kept.
// Values are rounded to whole numbers first, so 4.5 shows as 5.
TEST(Format, Patterns) {
  const NumberCase cases[] = {
      {"@pPagina <<<#p", "5", "Pagina    5"},
      {"@pPagina <<<#p", "1234", "Pagina 1234"},
      {"@pPagina <<<#p", "40", "Pagina   40"},
      {"@pPagina <<<#p", "0", "Pagina    0"},
      {"@pPagina <<<#p", "12345", "Pagina ####"},  // too large: every digit slot
      {"@P####P", "2024", "2024"},
      {"@P####P", "5", "0005"},
      {"@P####P", "0", "0000"},
      {"@P####P", "-5", "0005"},
      {"@P####P", "4.5", "0005"},
      {"@P####P", "99999", "####"},
      {"@p<<-##p", "1234", "12-34"},
      {"@p<<-##p", "5", "  -05"},
      {"@p<<<<p", "0", "    "},
      {"@pNº <#p", "7", "Nº  7"},
  };
  check_numbers(std::begin(cases), std::end(cases));
}

// A picture must parse to its end to count. @n0 fails because its zero is taken as the fill flag
// and no width follows, @n3z because of the leftover letter, and @d3 because no layout has that
// number.
TEST(Format, UnknownPicturesGiveThePlainValue) {
  const NumberCase cases[] = {
      {"", "1234", "1234"},
      {"", "-12.50", "-12.50"},
      {"@x5", "7", "7"},
      {"@n", "7", "7"},
      {"@n0", "7", "7"},
      {"@n3z", "7", "7"},
      {"@d3", "75030", "75030"},
      {"@t2", "100", "100"},
      {"@s0", "12", "12"},
      {"n3", "7", "7"},
  };
  check_numbers(std::begin(cases), std::end(cases));
  EXPECT_EQ(format(5.7, ""), "5.7");
  // The shortest text of 100.0 has no point, so no decimals are added.
  EXPECT_EQ(format(100.0, ""), "100");
  EXPECT_EQ(format(-0.25, "@q"), "-0.25");
  EXPECT_EQ(format(42LL, ""), "42");
  // Formatting without a usable picture keeps trailing blanks; deformatting the same text removes
  // them.
  EXPECT_EQ(format_text("abc  ", ""), "abc  ");
}

struct DeformatCase {
  const char* picture;
  const char* text;
  // Owned text, so rows can compute day and time numbers with std::to_string.
  std::string value;
};

void check_deformat(const DeformatCase* begin, const DeformatCase* end) {
  for (const DeformatCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->picture) + " of '" + c->text + "'");
    // The rows put the picture first, but deformat takes the text first. Both are strings, so a
    // swap would compile.
    EXPECT_EQ(deformat(c->text, c->picture), c->value);
  }
}

// Blanks and commas are dropped before the sign is looked for, which lets " - 42" read as -42. A
// grouped picture also drops periods, so 1,2.3a becomes 123a and fails. One sign is accepted at
// either end; two signs or an inner one give 0.
TEST(Deformat, Numbers) {
  const DeformatCase cases[] = {
      {"@n-13.2", "     -1234.50", "-1234.5"},
      {"@n-13.2", "      1234.50", "1234.5"},
      {"@n12.2", "  1,234.50", "1234.5"},
      {"@N14.", "    12.345.678", "12345678"},
      {"@N14.", "1.234", "1234"},
      {"@n14", "1.234", "1.234"},  // without grouping the period is the decimal point
      {"@n6", "  42-", "-42"},
      {"@n6", " - 42", "-42"},
      {"@n6", "+7", "7"},
      {"@n06", "000042", "42"},
      {"@n6.2", "  0.00", "0"},
      {"@n6.2", " -0.50", "-0.5"},
      {"@n3b", "   ", "0"},
      // Invalid text reads as 0.
      {"@n6", "", "0"},
      {"@n6", "abc", "0"},
      {"@n3", "###", "0"},
      {"@n6", "1.2.3", "0"},
      {"@N14.", "1,2.3a", "0"},
      {"@n6", "-", "0"},
      {"@n6", "--5", "0"},
      {"@n6", "-5-", "0"},
      {"@n6", "5-5", "0"},
  };
  check_deformat(std::begin(cases), std::end(cases));
}

// The picture decides field order, but the text may use other separators or none. A single run
// needs 6 or 8 digits: 01062006 splits 2-2-4 for day first, and 060601 splits 2-2-2 for year
// first. The day is checked against the month's real length, so 29 February passes in 2024 and
// fails in 2023.
TEST(Deformat, Dates) {
  const std::string june1 = "75030";
  const DeformatCase cases[] = {
      {"@d6.", "01.06.2006", june1},
      {"@D6.", "01.06.2006", june1},
      {"@d6.", "1.6.2006", june1},
      {"@d6.", "  01.06.2006  ", june1},
      {"@d6.", "01.06.06", june1},
      {"@d6.", "01062006", june1},
      {"@d6.", "1.6.50", std::to_string(date_mdy(6, 1, 2050))},  // up to 50: 20xx
      {"@d6.", "1.6.51", std::to_string(date_mdy(6, 1, 1951))},  // else 19xx
      {"@d6.", "29.02.2024", std::to_string(date_mdy(2, 29, 2024))},
      {"@d6", "01/06/2006", june1},
      {"@d6.b", "01.06.2006", june1},
      {"@D10", "2006/06/01", june1},
      {"@D12", "20060601", june1},
      {"@d2", "06/01/2006", june1},
      {"@d11", "060601", june1},
      // Invalid text reads as 0.
      {"@d6.", "", "0"},
      {"@d6.b", "          ", "0"},
      {"@d6.", "29.02.2023", "0"},
      {"@d6.", "31.04.2006", "0"},
      {"@d6.", "01.13.2006", "0"},
      {"@d6.", "00.06.2006", "0"},
      {"@d6.", "01.06", "0"},
      {"@d6.", "01.06.2006.7", "0"},
      {"@d6.", "abc", "0"},
      {"@d6.", "01.ju.2006", "0"},
      {"@d6.", "01.06.1700", "0"},
      {"@D12", "2006061", "0"},
  };
  check_deformat(std::begin(cases), std::end(cases));
}

// Midnight reads as 1, which keeps it apart from the 0 of invalid text. Seconds may be missing and
// count as 0, but a lone hour is refused. Reading stops at hour 23, although formatting can show
// longer spans.
TEST(Deformat, Times) {
  const DeformatCase cases[] = {
      {"@t4.", "13.45.00", std::to_string(time_hms(13, 45, 0))},
      {"@T4.", "13.45.00", std::to_string(time_hms(13, 45, 0))},
      {"@t4", "13:45:07", std::to_string(time_hms(13, 45, 7))},
      {"@t4.", "8.05", std::to_string(time_hms(8, 5, 0))},
      {"@t4.", "134500", std::to_string(time_hms(13, 45, 0))},
      {"@t1", "08:05", std::to_string(time_hms(8, 5, 0))},
      {"@t4.", "00.00.00", "1"},
      {"@t4.", "23.59.59", std::to_string(time_hms(23, 59, 59))},
      {"@t4.", "24.00.00", "0"},
      {"@t4.", "13.60.00", "0"},
      {"@t4.", "13.45.60", "0"},
      {"@t4.", "13", "0"},
      {"@t4.", "", "0"},
      {"@t4.", "ab.cd.ef", "0"},
  };
  check_deformat(std::begin(cases), std::end(cases));
}

// Short text is blank-filled to the pattern's length before comparing, so "Pagina 5" lines up with
// its digit in the first slot and reads as 5. Comparison goes character by character, as º takes
// two bytes.
TEST(Deformat, TextsAndPatterns) {
  const DeformatCase cases[] = {
      {"@s5", "abc  ", "abc"},
      {"@s3", "ñandú", "ñan"},
      {"@s5", "  ab ", "  ab"},
      {"", "abc  ", "abc"},
      {"@pPagina <<<#p", "Pagina    5", "5"},
      {"@pPagina <<<#p", "Pagina 1234", "1234"},
      {"@pPagina <<<#p", "Pagina 5", "5"},
      {"@pPagina <<<#p", "Pagina ####", "0"},
      {"@P####P", "0005", "5"},
      {"@P####P", "2024", "2024"},
      {"@P####P", "0000", "0"},
      {"@P####P", "", "0"},
      {"@pNº 1-<<#p", "Nº 1-  7", "7"},  // a digit of the literal text is not read
      {"@pNº 1-<<#p", "17", "17"},       // text that does not line up: all its digits
  };
  check_deformat(std::begin(cases), std::end(cases));
}

TEST(Deformat, AsNumbers) {
  EXPECT_EQ(deformat_number("     -1234.50", "@n-13.2"), D("-1234.5"));
  EXPECT_EQ(deformat_number("    12.345.678", "@N14."), Decimal(12345678));
  EXPECT_EQ(deformat_integer("01.06.2006", "@d6."), 75030);
  EXPECT_EQ(deformat_integer("13.45.00", "@t4."), time_hms(13, 45, 0));
  EXPECT_EQ(deformat_integer("Pagina   12", "@pPagina <<<#p"), 12);
  // A text picture accepts any text, so here it is the later conversion to a number that falls
  // back to zero.
  EXPECT_EQ(deformat_number("abc", "@s5"), Decimal());
  EXPECT_EQ(deformat_number("12.5", "@s5"), D("12.5"));
  // The integer form drops the fraction, unlike the date and time pictures, which round: 12.99
  // gives 12.
  EXPECT_EQ(deformat_integer("  12.99", "@n7.2"), 12);
}

// What a picture shows reads back as the value it was made from.
TEST(Deformat, ReadsBackWhatFormatShows) {
  // Rows must lose nothing when shown. Negative values need a signed picture, two-digit years must
  // fall within 1951 to 2050 (day 60000 is in 1965), and times must be whole seconds: 8639901
  // returns intact, whereas 8640000 would come back as 8639901.
  const struct {
    const char* picture;
    const char* value;
  } cases[] = {
      {"@n-13.2", "-1234.56"}, {"@n12.2", "0.07"},   {"@N14.", "12345678"}, {"@N-14.", "-1000"},
      {"@n05", "42"},          {"@d6.", "75030"},    {"@d6", "4"},          {"@D10", "120000"},
      {"@D12", "75030"},       {"@d1", "75030"},     {"@d5", "60000"},      {"@t4.", "4950001"},
      {"@t4", "8639901"},      {"@P####P", "2024"},  {"@pPagina <<<#p", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " of " + c.value);
    const std::string shown = format(D(c.value), c.picture);
    EXPECT_EQ(deformat_number(shown, c.picture), D(c.value)) << "shown as '" << shown << "'";
  }
}

// Unlike deformat, this keeps the valid start of a text: 1.2.3 gives 1.2 and 1e5 gives 1, since
// exponents are not read. A blank after the sign ends the reading before any digit, so " - 5"
// gives 0.
TEST(NumericValue, ReadsLikeTheRuntime) {
  const struct {
    const char *text, *value;
  } cases[] = {
      {"  12.5abc", "12.5"},
      {"-3", "-3"},
      {"+4.25", "4.25"},
      {"-.5", "-0.5"},
      {"7.", "7"},
      {"1.2.3", "1.2"},
      {"12 34", "12"},
      {"0042", "42"},
      {"abc", "0"},
      {"", "0"},
      {" - 5", "0"},
      {".", "0"},
      {"1e5", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numeric_value(c.text), D(c.value));
  }
}

}  // namespace
}  // namespace core
