/*
 * Turns one fixed-width text line into a novelty in two steps: read_short_line checks the line's
 * shape and cuts it into text fields, then short_line_novelty interprets those that the line's
 * type takes. Failures travel as an optional message, with nullopt meaning success, so a caller
 * has to test the first result before starting the second step. Both steps clear their output
 * first and keep no state between calls.
 */
#include "authorization/interchange/short_line.h"

#include "authorization/interchange/nax_line.h"
#include "data/novelty_type.h"
#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/textfile/textfile.h"

namespace interchange {

namespace {

// Offsets and widths count characters while substr counts bytes, so both are converted, the width
// from the field's own start. With one two-byte letter earlier in the line, the field at offset 13
// starts at byte 14. Trailing blanks go, leading ones stay.
std::string take(std::string_view line, std::size_t offset, std::size_t width) {
  const std::size_t start = core::byte_offset(line, offset);
  std::string_view rest = line.substr(start);
  return std::string(core::clip(rest.substr(0, core::byte_offset(rest, width))));
}

// The day number of a date given as year, month and day texts.
std::optional<std::string> read_date(const char* which, const std::string& y, const std::string& m,
                                     const std::string& d, core::Date& out) {
  long long year = 0, month = 0, day = 0;
  const std::string shown = "(\"" + y + "\", \"" + m + "\", \"" + d + "\")";
  if (!parse_integer(y, year) || !parse_integer(m, month) || !parse_integer(d, day))
    return std::string("la ") + which + " no es una fecha " + shown;
  // Tested before the range check, which would refuse year 0. Blank parts parse as 0, so eight
  // blanks and "00000000" both end here, but "2024" with blank month and day gives 2024, 0, 0 and
  // is refused below.
  if (year == 0 && month == 0 && day == 0) {
    out = core::Date();
    return std::nullopt;
  }
  // The month is checked before days_in_month is called, so that call gets a month from 1 to 12.
  // For 2024, 02, 30 it is the limit of 29 days that refuses.
  if (year < 1801 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > core::days_in_month(static_cast<int>(year), static_cast<int>(month)))
    return std::string("la ") + which + " no es una fecha válida " + shown;
  out = core::Date(core::date_mdy(static_cast<int>(month), static_cast<int>(day), static_cast<int>(year)));
  return std::nullopt;
}

std::optional<std::string> read_number(const char* field, const std::string& text, double& out) {
  if (!parse_real(text, out)) return std::string("el campo ") + field + " no es un número (\"" + text + "\")";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_short_line(std::string_view line, ShortLine& out) {
  out = ShortLine{};
  // Clipped first, so blanks after position 243 don't count towards the width and a line of blanks
  // is refused as empty.
  const std::string_view clipped = core::clip(line);
  if (auto fault = line_fault(clipped, kShortLineWidth)) return fault;
  // Year, month and day of a date are written whole, digits to the end of their place: a line that ends
  // inside one was cut ("2024030" is no 3 March).
  static const struct {
    std::size_t offset, width;
    const char* date;
  } kDateParts[] = {{29, 4, "primera"}, {33, 2, "primera"}, {35, 2, "primera"}, {37, 4, "segunda"}, {41, 2, "segunda"},
                    {43, 2, "segunda"}, {45, 4, "tercera"}, {49, 2, "tercera"}, {51, 2, "tercera"}};
  const std::size_t length = core::char_count(clipped);
  // Both comparisons are strict: length 35 ends before the first day and length 37 right after it,
  // so both pass, while 36 is refused.
  for (const auto& part : kDateParts)
    if (part.offset < length && length < part.offset + part.width)
      return "la línea termina en la posición " + std::to_string(length) + ", dentro de la " + part.date +
             " fecha: está cortada";
  out.EMPLEADO = take(clipped, 0, 12);
  out.TIPO = take(clipped, 12, 1);
  out.CLASE = take(clipped, 13, 4);
  out.NUMERO = take(clipped, 17, 12);
  out.ANO1 = take(clipped, 29, 4);
  out.MES1 = take(clipped, 33, 2);
  out.DIA1 = take(clipped, 35, 2);
  out.ANO2 = take(clipped, 37, 4);
  out.MES2 = take(clipped, 41, 2);
  out.DIA2 = take(clipped, 43, 2);
  out.ANO3 = take(clipped, 45, 4);
  out.MES3 = take(clipped, 49, 2);
  out.DIA3 = take(clipped, 51, 2);
  out.VALOR = take(clipped, 61, 10);
  out.HORAS = take(clipped, 71, 8);
  out.COD_ENF = take(clipped, 79, 8);
  out.TIPO_I = take(clipped, 87, 1);
  out.ANO = take(clipped, 235, 4);
  out.MES = take(clipped, 239, 2);
  out.PERIODO = take(clipped, 241, 2);
  return std::nullopt;
}

char short_line_type(const ShortLine& s) {
  switch (const data::NoveltyType t = data::type_of(s.TIPO)) {
    case data::NoveltyType::SickLeave: case data::NoveltyType::Absence: case data::NoveltyType::Overtime:
      // The enum's value is the upper-case letter itself, so "i" comes back as 'I' and
      // fill_novelty can switch on it.
      return static_cast<char>(t);
    default: return ' ';
  }
}

namespace {
std::optional<std::string> fill_novelty(const ShortLine& s, data::NAX& out) {
  const char type = short_line_type(s);
  if (type == ' ') return std::string("el tipo de novedad \"") + s.TIPO + "\" no se importa";
  out.NUMERO = core::strip_left(s.NUMERO);
  out.EMPLEADO = core::strip_left(s.EMPLEADO);
  out.TIPO = s.TIPO;
  out.CLASE = s.CLASE;
  if (auto f = read_date("primera fecha", s.ANO1, s.MES1, s.DIA1, out.F1)) return f;
  switch (type) {
    case 'I':
      if (auto f = read_date("segunda fecha", s.ANO2, s.MES2, s.DIA2, out.F2)) return f;
      if (auto f = read_date("tercera fecha", s.ANO3, s.MES3, s.DIA3, out.F3)) return f;
      out.TIPO_I = s.TIPO_I;
      out.COD_ENF = s.COD_ENF;
      break;
    case 'A':
      if (auto f = read_number("NV1:HORAS", s.HORAS, out.HORAS)) return f;
      break;
    case 'H':
      if (auto f = read_number("NV1:HORAS", s.HORAS, out.HORAS)) return f;
      if (auto f = read_number("NV1:VALOR", s.VALOR, out.VALOR)) return f;
      out.ANO = s.ANO;
      out.MES = s.MES;
      out.PERIODO = s.PERIODO;
      break;
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> short_line_novelty(const ShortLine& s, data::NAX& out) {
  out = data::NAX{};
  auto fault = fill_novelty(s, out);
  // fill_novelty writes NUMERO and other fields before it meets a bad date or number, so a refusal
  // has to wipe the half-filled novelty.
  if (fault) out = data::NAX{};
  return fault;
}

}  // namespace interchange
