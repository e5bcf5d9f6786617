/*
 * Converts a novelty record to one fixed-width line and back, with a single layout table driving
 * both directions. The table is checked against the record's field definitions and given its
 * offsets when first asked for; writer and reader then visit the record's fields and pair them
 * with layout entries purely by position. Reading checks the line as a whole, then parses each
 * field by its C++ type, and last looks for a cut line and for missing key fields. A refused line
 * leaves the record cleared, and a failed write leaves the line empty.
 */
#include "authorization/interchange/nax_line.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/textfile/textfile.h"

namespace interchange {

namespace {

struct FieldLayout {
  const char* name;
  std::size_t width;
  FieldForm form;
};

constexpr FieldForm T = FieldForm::Text, D = FieldForm::Date, I = FieldForm::Integer, R = FieldForm::Real;

// Order and widths are the file format: offsets are running sums, so EMPLEADO starts at 0, TIPO at
// 20, CLASE at 21 and NUMERO at 23, and a changed width moves every field after it.
constexpr FieldLayout kLayout[] = {
    {"TXT:EMPLEADO", 20, T},     {"TXT:TIPO", 1, T},          {"TXT:CLASE", 2, T},        {"TXT:NUMERO", 40, T},
    {"TXT:F1", 10, D},           {"TXT:F2", 10, D},           {"TXT:F3", 10, D},          {"TXT:F4", 10, D},
    {"TXT:VALOR", 20, R},        {"TXT:HORAS", 20, R},        {"TXT:COD_ENF", 8, T},      {"TXT:TIPO_I", 1, T},
    {"TXT:ANOVAC", 15, I},       {"TXT:CNS", 10, I},          {"TXT:PLAZO", 15, I},       {"TXT:AMORTIZACION", 15, I},
    {"TXT:TP_AMORTIZA", 12, T},  {"TXT:PAG_INTERES", 1, T},   {"TXT:CUOTA", 20, R},       {"TXT:CALENDAR", 1, T},
    {"TXT:FORMAPAGO", 16, T},    {"TXT:REMISION", 6, T},      {"TXT:CONCEPTO", 4, T},     {"TXT:RESOLUCION", 16, T},
    {"TXT:FORMA_D", 1, T},       {"TXT:AGR_DVG", 4, T},       {"TXT:SLD_MXM", 20, R},     {"TXT:ESTADO", 1, T},
    {"TXT:JUZGADO", 20, T},      {"TXT:NRO_REL", 12, T},      {"TXT:NROCTROL", 12, T},    {"TXT:F_CTROL", 10, D},
    {"TXT:ANO", 4, T},           {"TXT:MES", 2, T},           {"TXT:PERIODO", 2, T},      {"TXT:ESTADO_APROB", 1, T},
    {"TXT:F_APROBACION", 10, D}, {"TXT:N_INCAPC", 12, T},     {"TXT:DIASVAC", 15, R},     {"TXT:DIASPROG", 15, R},
    {"TXT:TIPO_VAC", 7, T},      {"TXT:D_INCAPC", 15, I},     {"TXT:F_NOVEDAD", 10, D},   {"TXT:INDICE", 20, T},
    {"TXT:CODIGO_D", 20, T},     {"TXT:CODIGO_H", 20, T},     {"TXT:SALARIO_A", 20, R},   {"TXT:SALARIO_N", 20, R},
    {"TXT:COD_MOTIVO", 2, T},    {"TXT:INCAPC", 2, T},        {"TXT:LEXPEDICION", 50, T}, {"TXT:AREA", 20, T},
    {"TXT:DPTO", 20, T},         {"TXT:IDTERCERO", 20, T},    {"TXT:TIPOBENEF", 1, T},    {"TXT:TIPO_CES", 1, T},
    {"TXT:EMP_SS", 2, T},        {"TXT:SUCURSAL", 12, T},     {"TXT:SERVICIO", 2, T},     {"TXT:DOCTO_IDENT", 20, T},
    {"TXT:CODIGO_CT", 7, T},     {"TXT:F_GENERA", 10, D},     {"TXT:ANO_GENERA", 10, T},  {"TXT:MES_GENERA", 10, T},
    {"TXT:DIA_GENERA", 10, T},
};
static_assert(std::size(kLayout) == data::kNaxInterchangeFields);

// Long and Short share one form; the narrower range of a Short is enforced later, in read_field,
// from the field's own type.
bool form_fits(FieldForm form, db::Kind kind) {
  switch (form) {
    case FieldForm::Text: return kind == db::Kind::Text;
    case FieldForm::Date: return kind == db::Kind::Date;
    case FieldForm::Integer: return kind == db::Kind::Long || kind == db::Kind::Short;
    case FieldForm::Real: return kind == db::Kind::Real;
  }
  return false;
}

std::vector<LineField> build_layout() {
  std::vector<LineField> out;
  const auto& fields = data::NAX::def().fields;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < std::size(kLayout); ++i) {
    const FieldLayout& s = kLayout[i];
    // The line carries the record's leading fields in order; a declaration that drifts from it
    // must not write files that other installations misread.
    if (std::string_view(s.name).substr(4) != fields.at(i).name || !form_fits(s.form, fields[i].kind))
      throw std::logic_error(std::string("interchange line field ") + s.name + " does not match NAX field " +
                             fields.at(i).name);
    out.push_back({s.name, offset, s.width, s.form});
    offset += s.width;
  }
  if (offset != kNaxLineWidth) throw std::logic_error("interchange line is not 755 characters wide");
  return out;
}

// Characters a text field may carry into the file: those with a Windows-1252 byte that are not
// control characters. Any other becomes "?", the replacement of the file's encoding.
std::string file_text(std::string_view utf8) {
  std::string s = textfile::from_cp1252(textfile::to_cp1252(utf8));
  if (first_unprintable(s) == 0) return s;
  std::string out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const char32_t c = core::decode_at(s, pos);
    // One "?" replaces one character, however many UTF-8 bytes it had, so the text keeps its
    // length in characters and the fields after it keep their offsets.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
      out.push_back('?');
    else
      out.append(s, start, pos - start);
  }
  return out;
}

// Without a point nothing is stripped, or "100" would become "1". With one, "2.500" gives "2.5",
// "3.000" gives "3", and "-0.00" passes through "-0" to "0".
void strip_zero_decimals(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
}

// The shortest decimal text that reads back as the same number; when it is wider than the field,
// the number rounded to as many decimals as the field has room for.
bool real_text(double v, std::size_t width, std::string& out) {
  if (!std::isfinite(v)) return false;
  // Negative zero also compares equal to 0, so it is written "0" and not "-0".
  if (v == 0) {
    out = "0";
    return true;
  }
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (s.size() <= width) {
    out = s;
    return true;
  }
  // The digits before the point cannot be shortened without changing the number's size, so a whole
  // part wider than the field fails here.
  const std::size_t point = s.find('.');
  if (point == std::string::npos || point > width) return false;
  // Takes the most decimals that fit. For 123456789.12345679 in 15 positions the point is at 9, so
  // 6 decimals are tried first: "123456789.123457" has 16 characters, and 5 decimals give
  // "123456789.12346", which fits.
  for (int decimals = static_cast<int>(width - point); decimals >= 0; --decimals) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    s.assign(buf, r.ptr);
    strip_zero_decimals(s);
    if (s.size() <= width) {
      out = s;
      return true;
    }
  }
  return false;
}

std::string quoted(std::string_view raw) { return "(\"" + std::string(trim(raw)) + "\")"; }

// The parser is picked by the type of the record's field, not by lf.form; form_fits has already
// made sure that the two agree. Nothing returned means the field was stored.
template <class F>
std::optional<std::string> read_field(const LineField& lf, std::string_view raw, F& field) {
  if constexpr (std::is_same_v<F, core::Date>) {
    long long v = 0;
    static const long long kLastDay = core::date_mdy(12, 31, 9999);
    // The upper bound also keeps the cast to 32 bits below from wrapping. A blank field parses as
    // 0 and so becomes no date.
    if (!parse_integer(raw, v) || v < 0 || v > kLastDay)
      return std::string("el campo ") + lf.name + " no es una fecha " + quoted(raw);
    field = core::Date(static_cast<std::int32_t>(v));
  } else if constexpr (std::is_integral_v<F>) {
    long long v = 0;
    if (!parse_integer(raw, v)) return std::string("el campo ") + lf.name + " no es un número entero " + quoted(raw);
    // The range is tested on the wide value before the cast, which would otherwise wrap silently:
    // a 16-bit field takes 32767 and refuses 32768.
    if (v < std::numeric_limits<F>::min() || v > std::numeric_limits<F>::max())
      return std::string("el campo ") + lf.name + " está fuera de rango " + quoted(raw);
    field = static_cast<F>(v);
  } else if constexpr (std::is_same_v<F, double>) {
    if (!parse_real(raw, field)) return std::string("el campo ") + lf.name + " no es un número " + quoted(raw);
  } else {
    field = core::clip(raw);  // cut at the field's capacity on assignment
  }
  return std::nullopt;
}

// A line that ends inside a number or a date has lost part of it ("82261" read as 8226): the
// writer puts "0" at least in every one of them, so only a line that was cut ends there with the
// fields after it blank. The last of them is the exception: a line may end inside it when the
// texts after it are blank, and it is taken as it stands.
std::optional<std::string> cut_inside_number(std::string_view clipped, const std::vector<LineField>& layout) {
  const std::size_t length = core::char_count(clipped);
  const LineField* last = nullptr;
  for (const LineField& lf : layout)
    if (lf.form != FieldForm::Text) last = &lf;
  for (const LineField& lf : layout) {
    if (lf.form == FieldForm::Text || &lf == last) continue;
    // Both bounds are strict. F1 covers offsets 63 to 72, so a line of 68 characters is refused,
    // while one of 63 ends before the field and one of 73 holds it whole.
    if (lf.offset < length && length < lf.offset + lf.width)
      return "la línea termina en la posición " + std::to_string(length) + ", dentro del campo " + lf.name +
             ": está cortada";
  }
  return std::nullopt;
}

}  // namespace

const std::vector<LineField>& nax_line_layout() {
  // Built once and shared by later calls. If build_layout throws, the static stays uninitialized
  // and the next call tries again.
  static const std::vector<LineField> layout = build_layout();
  return layout;
}

bool write_nax_line(const data::NAX& nax, std::string& line, std::string* why, std::vector<LineCut>* cuts) {
  const auto& layout = nax_line_layout();
  line.clear();
  line.reserve(kNaxLineWidth + 16);
  std::size_t i = 0;
  bool ok = true;
  nax.visit([&](const char*, const auto& field) {
    // The callback cannot stop the visit, so the record's fields beyond the layout, and those
    // after a number that did not fit, are passed over here.
    if (i >= layout.size() || !ok) {
      ++i;
      return;
    }
    const LineField& lf = layout[i++];
    using F = std::decay_t<decltype(field)>;
    std::string text;
    if constexpr (std::is_same_v<F, core::Date>) {
      text = std::to_string(field.days);
    } else if constexpr (std::is_integral_v<F>) {
      text = std::to_string(field);
    } else if constexpr (std::is_same_v<F, double>) {
      if (!real_text(field, lf.width, text)) {
        ok = false;
        if (why) *why = std::string("el valor de ") + lf.name + " no cabe en " + std::to_string(lf.width) + " posiciones";
        return;
      }
    } else {
      text = file_text(field.str());
      // Trailing blanks do not count as a cut. "ABC" in CLASE, 2 wide, is reported with its value
      // before the conversion to the file's characters.
      if (cuts && core::char_count(core::clip(text)) > lf.width) cuts->push_back({lf.name, std::string(core::clip(field.str()))});
    }
    line += core::pad(text, lf.width);
  });
  // On success cuts are appended to what the vector held, so a caller that reuses it must clear it
  // between novelties; on failure the whole vector is emptied.
  if (!ok) {
    line.clear();
    if (cuts) cuts->clear();
  }
  return ok;
}

std::optional<std::string> read_nax_line(std::string_view line, data::NAX& out) {
  out = data::NAX{};
  const std::string_view clipped = core::clip(line);
  if (auto fault = line_fault(clipped, kNaxLineWidth)) return fault;

  const auto& layout = nax_line_layout();
  textfile::FixedReader reader(clipped);
  std::optional<std::string> fault;
  std::size_t i = 0;
  out.visit([&](const char*, auto& field) {
    // After the first fault the remaining fields are not parsed, so the leftmost bad field is the
    // one reported.
    if (i >= layout.size() || fault) {
      ++i;
      return;
    }
    const LineField& lf = layout[i++];
    fault = read_field(lf, reader.take_raw(lf.width), field);
  });
  if (!fault) fault = cut_inside_number(clipped, layout);
  if (!fault && (out.EMPLEADO.blank() || out.TIPO.blank() || out.NUMERO.blank()))
    fault = "la línea no tiene empleado, tipo o número de novedad";
  // Fields before the faulty one are already filled by now; resetting the record keeps half a
  // novelty from reaching the caller.
  if (fault) out = data::NAX{};
  return fault;
}

std::optional<std::string> line_fault(std::string_view line, std::size_t width) {
  line = core::clip(line);
  if (line.empty()) return std::string("la línea está vacía");
  // Width is compared in characters: "ñ" takes two bytes in UTF-8 but one position in the line.
  const std::size_t length = core::char_count(line);
  if (length > width) return "la línea tiene " + std::to_string(length) + " caracteres, más de " + std::to_string(width);
  if (const std::size_t p = first_unprintable(line))
    return "la línea tiene un carácter no válido en la posición " + std::to_string(p);
  return std::nullopt;
}

// The position counts characters from 1, which leaves 0 free to mean that none was found; a tab
// between "A" and "B" gives 2.
std::size_t first_unprintable(std::string_view line) {
  std::size_t pos = 0, index = 0;
  while (pos < line.size()) {
    ++index;
    const char32_t c = core::decode_at(line, pos);
    // Control characters, and the C1 controls that stand for the bytes Windows-1252 leaves
    // undefined (its defined bytes 0x80-0x9F decode to other characters).
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return index;
  }
  return 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return core::clip(s);
}

namespace {
// Splits an optional sign off a trimmed number.
bool split_sign(std::string_view& s, bool& negative) {
  negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // A sign standing alone is refused. In "- 5" the blank stays after the sign, and the callers'
  // character checks then refuse it.
  return !s.empty();
}
}  // namespace

bool parse_integer(std::string_view s, long long& out) {
  s = trim(s);
  out = 0;
  if (s.empty()) return true;
  bool negative;
  if (!split_sign(s, negative)) return false;
  // This check must come before from_chars, which stops at the first character that is not a digit
  // and still reports success: "12A" would read as 12.
  for (char c : s)
    if (c < '0' || c > '9') return false;
  unsigned long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The limit applies to the digits before the sign is put back, so the lowest long long,
  // -9223372036854775808, is refused too.
  if (r.ec != std::errc() || v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
  out = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

bool parse_real(std::string_view s, double& out) {
  s = trim(s);
  out = 0;
  if (s.empty()) return true;
  bool negative;
  if (!split_sign(s, negative)) return false;
  int digits = 0, points = 0;
  // Letters are refused here, which rules out exponents such as "1e5" as well as "inf" and "nan".
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  std::string text(s);
  // Completes a bare point on either side: ".5" is parsed as "0.5" and "7." as "7.0". A point
  // alone never gets this far, having no digit.
  if (text.front() == '.') text.insert(text.begin(), '0');
  if (text.back() == '.') text.push_back('0');
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // `out` is set only after this test, so a refused text leaves it at the 0 stored at the start.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace interchange
