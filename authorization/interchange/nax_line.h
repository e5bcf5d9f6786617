#pragma once
// The novelty interchange line: one novelty as 755 characters of text holding the first 65 fields
// of the novelty record in record order, each at a fixed offset and width. On disk the line is
// Windows-1252, one byte a character, ended by CR LF (textfile::LineFile); here it is UTF-8 and
// widths count characters.
//
//   std::string line, why;
//   if (!interchange::write_nax_line(nax, line, &why)) ...;     // a number too wide for its field
//   file.write_line(line);
//   ...
//   data::NAX back;
//   if (auto fault = interchange::read_nax_line(line, back)) log(*fault);   // the line is refused
//
// Text forms: a text field is the value left-aligned, blank-filled and cut at the line's width; a
// date is its day number in decimal digits, 0 for no date; whole and real numbers are decimal text
// (a minus sign, a point before any decimals). All are left-aligned. A reader takes the positions
// missing at the end of a line (trailing blanks left out) as blanks, a blank number as 0 and a blank
// date as no date.
//
// The reader refuses (and leaves the record cleared) a line that no writer of this layout makes:
// an empty line, characters past the 755th that are not blank, characters that are no printable
// Windows-1252 character (control characters and the bytes the code page leaves undefined), a
// number or date field that holds something else, a number out of its field's range, a line that
// ends inside a number or date field (but the last: the writer puts at least "0" in each, so such a
// line was cut, and what is left of the field is not its value), and a line without employee, type
// or novelty number (a novelty cannot be keyed without them).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/nax.h"

namespace interchange {

inline constexpr std::size_t kNaxLineWidth = 755;

enum class FieldForm { Text, Date, Integer, Real };

struct LineField {
  const char* name;  // the line field, "TXT:EMPLEADO"; the novelty field has the same name after the colon
  std::size_t offset;
  std::size_t width;
  FieldForm form;
};

// The 65 fields of the line, in record order.
const std::vector<LineField>& nax_line_layout();

// The line of a novelty, exactly kNaxLineWidth characters. A character that cannot stand in the
// file (one without a Windows-1252 byte, a control character) is written as "?". False, with the
// reason in *why, when a number does not fit its field even with fewer decimals.
// A text field whose value is wider than its place in the line is cut there; `cuts`, when given,
// receives each such field with the value it had.
struct LineCut {
  const char* field;  // "TXT:CLASE"
  std::string value;  // the value as it stood, whole
};
bool write_nax_line(const data::NAX& nax, std::string& line, std::string* why = nullptr,
                    std::vector<LineCut>* cuts = nullptr);

// Fills `out` (cleared first) from a line; nothing when the line was read, else why it was refused.
std::optional<std::string> read_nax_line(std::string_view line, data::NAX& out);

// ---- Pieces shared with the short-line reader ------------------------------------------------

// What makes a line of a fixed-width file unreadable whatever its layout: it is empty (blanks
// only), it has characters that are not blank past `width`, or an unprintable character.
std::optional<std::string> line_fault(std::string_view line, std::size_t width);
// The first character of `line` that no Windows-1252 file holds as text: its 1-based position, or
// 0 when every character is printable.
std::size_t first_unprintable(std::string_view line);
// `s` without leading and trailing blanks.
std::string_view trim(std::string_view s);
// A decimal number: an optional sign, digits with at most one point, at least one digit; leading
// and trailing blanks allowed; blank gives 0. False when the text is something else.
bool parse_real(std::string_view s, double& out);
// A whole number: an optional sign and digits; blanks as above.
bool parse_integer(std::string_view s, long long& out);

}  // namespace interchange
