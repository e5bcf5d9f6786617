#pragma once
// The short import line: one novelty of a time clock or an outside system as 243 characters of
// text (Windows-1252 on disk, UTF-8 here), read into a new pending novelty of type "I" (sick
// leave), "A" (absence) or "H" (overtime). Only the fields those types take are read; the others
// of the line are left as they are.
//
//   interchange::ShortLine s;
//   if (auto fault = interchange::read_short_line(line, s)) log(*fault);      // not a line at all
//   data::NAX nax;
//   if (auto fault = interchange::short_line_novelty(s, nax)) log(*fault);    // a bad number or date
//
// A date is its year (4), month (2) and day (2) read as numbers; all three blank or zero is no
// date; any other combination must be a real day of the years 1801 to 9999.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/nax.h"

namespace interchange {

inline constexpr std::size_t kShortLineWidth = 243;

// The fields of the line that the import reads, as text (trailing blanks removed).
struct ShortLine {
  std::string EMPLEADO;  // offset 0, 12
  std::string TIPO;      // 12, 1
  std::string CLASE;     // 13, 4
  std::string NUMERO;    // 17, 12
  std::string ANO1, MES1, DIA1;  // 29, 4 / 33, 2 / 35, 2
  std::string ANO2, MES2, DIA2;  // 37 / 41 / 43
  std::string ANO3, MES3, DIA3;  // 45 / 49 / 51
  std::string VALOR;     // 61, 10
  std::string HORAS;     // 71, 8
  std::string COD_ENF;   // 79, 8
  std::string TIPO_I;    // 87, 1
  std::string ANO;       // 235, 4
  std::string MES;       // 239, 2
  std::string PERIODO;   // 241, 2
};

// Takes the fields from a line (missing positions at its end are blanks). Refused: an empty line,
// characters past the 243rd that are not blank, characters that are no printable Windows-1252
// character, and a line that ends inside a year, month or day of a date (it was cut).
std::optional<std::string> read_short_line(std::string_view line, ShortLine& out);

// The type letter of a line as the import compares it: "I", "A" or "H" in either case, else blank.
char short_line_type(const ShortLine& s);

// The novelty of a line of type "I", "A" or "H": employee and number without leading blanks, type
// and class as written, the first date in F1 and the type's own fields. Every other field is blank
// or zero, so the novelty is pending. Refused when a number or a date the type takes is not one.
std::optional<std::string> short_line_novelty(const ShortLine& s, data::NAX& out);

}  // namespace interchange
