/*
 * Runs Text and VarText through tables of cases: what assignment keeps, how comparison treats
 * blanks, and how positions are read and written. Each loop names its case with SCOPED_TRACE, so a
 * failure shows the input behind it. The accented letters take two bytes in UTF-8, so counting
 * bytes instead of characters would break their cases.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

struct CutCase {
  const char* in;
  const char* kept;
};

TEST(Text, AssignmentCutsToCapacityInCharacters) {
  const CutCase cases[] = {
      {"abc", "abc"},
      {"abcdef", "abc"},
      {"ñandú", "ñan"},   // three characters, five bytes
      {"ññññ", "ñññ"},
      {"ab   ", "ab"},    // trailing blanks are not kept
      {"a  b", "a"},       // cut to "a  " first, then the trailing blanks go
      {" a", " a"},        // leading blanks are kept
      {"", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.in);
    Text<3> t = c.in;
    EXPECT_EQ(t.str(), c.kept);
    // The constructor and operator= both end in assign(), so either way in must keep the same
    // value.
    Text<3> u;
    u = std::string(c.in);
    EXPECT_EQ(u.str(), t.str());
  }
}

TEST(Text, AssignmentFromALargerTextCuts) {
  Text<10> big = "ñandúes";
  // Text<10> and Text<4> are different types: this takes the converting template constructor, the
  // assignment below its operator= twin, and both cut again.
  Text<4> small = big;
  EXPECT_EQ(small.str(), "ñand");
  small = Text<10>("xyzuvw");
  EXPECT_EQ(small.str(), "xyzu");
  EXPECT_EQ(small.length(), 4u);
  EXPECT_EQ(Text<10>("ñandú").length(), 5u);
}

struct CompareCase {
  const char* a;
  const char* b;
  int order;  // -1 a < b, 0 equal, 1 a > b
};

TEST(Text, ComparisonsIgnoreTrailingBlanksOnly) {
  const CompareCase cases[] = {
      {"abc", "abc   ", 0},
      {"abc", "abc", 0},
      {"", "   ", 0},
      {" abc", "abc", -1},  // a leading blank counts
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"b", "abc", 1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.a + "' vs '" + c.b + "'");
    Text<10> a = c.a, b = c.b;
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(a > b, c.order > 0);
    // The plain view on the right never went through assign() and still has its trailing blanks,
    // so the operators must clip it themselves.
    EXPECT_EQ(a == std::string_view(c.b), c.order == 0);
    EXPECT_EQ(a < std::string_view(c.b), c.order < 0);
    EXPECT_EQ(same_text(c.a, c.b), c.order == 0);
  }
}

TEST(Text, AtIsOneBasedAndBlankPastTheEnd) {
  Text<6> t = "añb";
  const struct {
    std::size_t pos;
    const char* ch;
  } cases[] = {{1, "a"}, {2, "ñ"}, {3, "b"}, {4, " "}, {6, " "}, {9, " "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    // Position 9 lies beyond the capacity of 6 and still reads as a blank, because at() turns an
    // empty sub() into one.
    EXPECT_EQ(t.at(c.pos), c.ch);
  }
}

TEST(Text, SetAtReplacesOrBlankFills) {
  const struct {
    const char* start;
    std::size_t pos;
    const char* ch;
    const char* after;
  } cases[] = {
      {"abc", 2, "x", "axc"},
      {"abc", 2, "ñ", "añc"},
      {"añc", 3, "z", "añz"},      // positions count characters, not bytes
      {"abc", 5, "x", "abc x"},    // past the end: blanks up to the position
      {"", 3, "q", "  q"},
      {"abc", 7, "x", "abc"},      // past the capacity: ignored
      {"abc", 0, "x", "abc"},
      {"abc", 3, " ", "ab"},       // a blank at the end is a trailing blank
      {"abc", 1, "xy", "xbc"},     // one character only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " @" + std::to_string(c.pos));
    Text<6> t = c.start;
    // For "abc" at 5, the part before is padded to "abc ", then "x" is added and nothing follows.
    // The joined text passes through assign() again, which is why a blank set at the last position
    // disappears.
    t.set_at(c.pos, c.ch);
    EXPECT_EQ(t.str(), c.after);
  }
}

TEST(Text, RangeReadsTheBlankFilledValue) {
  Text<6> t = "ñandú";
  const struct {
    std::size_t start, len;
    const char* want;
  } cases[] = {{1, 2, "ña"}, {4, 2, "dú"}, {5, 2, "ú "}, {6, 1, " "}, {2, 10, "andú "}, {7, 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.len));
    // range() reads the padded six characters: from 2, a length of 10 yields only the five that
    // remain. Position 7 gives an empty text, where at() would give a blank.
    EXPECT_EQ(t.range(c.start, c.len), c.want);
  }
}

TEST(Text, PaddedFillsToCapacity) {
  EXPECT_EQ(Text<6>("ñu").padded(), "ñu    ");
  EXPECT_EQ(Text<3>("ñandú").padded(), "ñan");
  EXPECT_EQ(Text<4>().padded(), "    ");
  EXPECT_TRUE(Text<4>("   ").blank());
  EXPECT_FALSE(Text<4>(" x").blank());
}

TEST(Text, UpperOfAccentedLetters) {
  const struct {
    const char* in;
    const char* up;
    const char* low;
  } cases[] = {
      {"ñandú", "ÑANDÚ", "ñandú"},
      {"acción", "ACCIÓN", "acción"},
      {"pingüino", "PINGÜINO", "pingüino"},
      {"çàèìòõ", "ÇÀÈÌÒÕ", "çàèìòõ"},
      {"Año 2024 ÷ x", "AÑO 2024 ÷ X", "año 2024 ÷ x"},  // the division sign has no capital
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Text<20>(c.in).upper(), c.up);
    EXPECT_EQ(lower(c.in), c.low);
    // Lowering the capitals must lead back to the same small letters, so the two mappings have to
    // agree.
    EXPECT_EQ(lower(c.up), c.low);
  }
}

TEST(VarText, KeepsCapacityMinusOneWithTrailingBlanks) {
  const struct {
    const char* in;
    const char* kept;
  } cases[] = {
      {"ab  ", "ab  "},
      {"ab    ", "ab  "},
      {"abcdef", "abcd"},
      {"ñandú", "ñand"},
      {" a", " a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // VarText<5> holds four characters, so "ab" with four blanks is cut to "ab" with two, and
    // those stay.
    VarText<5> v = c.in;
    EXPECT_EQ(v.str(), c.kept);
  }
  static_assert(VarText<5>::capacity == 4);
  VarText<5> v = "ab  ";
  EXPECT_TRUE(v == "ab");
  EXPECT_TRUE(v == Text<5>("ab"));
  EXPECT_EQ(v.clip(), "ab");
  EXPECT_EQ(v.padded(), "ab  ");
  // Joining uses the kept value, so the same input gives different results for VarText and Text.
  EXPECT_EQ(v + "|", "ab  |");
  EXPECT_EQ(Text<5>("ab  ") + "|", "ab|");
}

}  // namespace
}  // namespace core
