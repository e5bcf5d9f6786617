#pragma once
// Control numbers of the generation: the year of the draw as four digits followed by the module
// code's consecutive as eight digits. Sick leaves, absences, overtime, vacations and loans are
// numbered in sequences of their own; structure and salary changes draw under the module code that
// GLO:MODULO holds.
//
//   std::string number;
//   if (!generation::NextControlNumber('V', number)) ...   // the error status tells why
//   // number == "202600000042"; GLO:MODULO as it was before the call
#include <cstdint>
#include <string>
#include <string_view>

namespace generation {

// The module code under which a novelty type draws ("WOXA", "KEFU", "ZIBO", "GUW", "YEQ"); empty
// for the types that draw under GLO:MODULO.
std::string_view module_code_for_type(char type);

// The twelve digits of a year and a consecutive; empty when the consecutive does not fit the eight
// digits (or is not positive), so that no number can repeat an earlier one.
std::string control_number(int year, std::int64_t consecutive);

// Draws the next control number of a novelty type: GLO:MODULO is kept aside, the type's module code
// put in (types without one keep GLO:MODULO), the consecutive advanced through the SQL support
// library, the year of today put in front, and GLO:MODULO restored. False when the draw failed
// (no number is given; the error status holds the driver's message) or the consecutive has outgrown
// its eight digits.
bool NextControlNumber(char type, std::string& number);

}  // namespace generation
