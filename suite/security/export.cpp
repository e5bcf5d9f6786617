// The grid export: its six formats, the options it reads, the file's name and place, and the
// window call.
#include "suite/security/export.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/core/utf8.h"
#include "platform/ui/dialogs.h"

namespace pux28 {

namespace {

// Guards g_folder and g_last. It is not recursive, so code that holds it must not call
// export_folder(), set_export_folder() or last_export().
std::mutex g_mu;
std::string g_folder;
ExportCall g_last;

// The title must match exactly, in upper case and without surrounding blanks, to keep a column
// out.
bool shown(const ExportColumn& c) { return c.half_width > 0 && c.title != "ECNOEXPORT"; }

// The columns that go out: among the fields the options name, those shown in the list.
std::vector<std::size_t> shown_columns(const ExportCall& call, const ExportOptions& o) {
  // Holds indexes into call.columns, not copies, so that headings, pictures and row values are all
  // looked up by the same position.
  std::vector<std::size_t> at;
  // Hidden columns use up the count too: with fields = 3 and the second column hidden, columns 0
  // and 2 go out.
  const std::size_t named = o.fields < 0 ? call.columns.size() : static_cast<std::size_t>(o.fields);
  for (std::size_t i = 0; i < call.columns.size() && i < named; ++i)
    if (shown(call.columns[i])) at.push_back(i);
  return at;
}

std::string cell(const ExportCall& call, std::size_t row, std::size_t column) {
  const auto& r = call.rows[row];
  // A row shorter than the column list yields empty texts for the missing cells, so the writers
  // can ask for any column. The row index itself must be valid.
  return column < r.size() ? r[column] : std::string();
}

// A value of a numeric column ("@n...") that reads whole as a number.
bool numeric(const ExportColumn& c, const std::string& v) {
  // A picture such as "@n10.2" marks the column as numeric; an empty value is never a number.
  if (c.picture.size() < 2 || (c.picture[1] != 'n' && c.picture[1] != 'N') || v.empty()) return false;
  char* end = nullptr;
  std::strtod(v.c_str(), &end);
  // strtod has to consume the whole text, so "12 kg" fails. It would also accept "0x1F", "nan" and
  // "inf", which the letter search turns down because the output needs plain decimal numbers.
  return end == v.c_str() + v.size() && v.find_first_of("xXnNiI") == std::string::npos;
}

// Looks at the first character only. A negative number matches as well, which is why ascii_value()
// also asks numeric().
bool formula_like(const std::string& v) { return !v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@'); }

// Serves element text and attribute values alike, hence the escaped quotes. The result must not be
// escaped again, or "&amp;" would become "&amp;amp;".
std::string escaped_markup(const std::string& v) {
  std::string out;
  for (char ch : v) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // Dropping the carriage return turns a CR LF pair into one line break: "a\r\nb" becomes
      // "a&#10;b".
      case '\r': break;
      case '\n': out += "&#10;"; break;
      default:
        // Control characters are not allowed in XML; they become blanks.
        out += (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') ? ' ' : ch;
    }
  }
  return out;
}

std::string html(const ExportCall& call, const std::vector<std::size_t>& cols) {
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped_markup(call.title) +
                    "</title></head><body>\n<h1>" + escaped_markup(call.title) + "</h1>\n<table border=\"1\">\n<tr>";
  for (std::size_t c : cols) out += "<th>" + escaped_markup(call.columns[c].title) + "</th>";
  out += "</tr>\n";
  for (std::size_t r = 0; r < call.rows.size(); ++r) {
    out += "<tr>";
    // cell() fills up short rows, so each table row has as many cells as there are headings.
    for (std::size_t c : cols) out += "<td>" + escaped_markup(cell(call, r, c)) + "</td>";
    out += "</tr>\n";
  }
  return out + "</table>\n</body></html>\n";
}

// Separated text: a tab or line break inside a value becomes a blank; a text that a spreadsheet
// would read as a formula gets a leading apostrophe; with a separator other than the tab, a value
// that holds it or a double quote is quoted, its quotes doubled.
std::string ascii_value(const ExportColumn& c, std::string v, const std::string& separator) {
  for (char& ch : v)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  // The apostrophe goes in before the quoting, so it ends up inside the quotes: with ";" as
  // separator, =A;B becomes "'=A;B". A value like -5 stays unchanged in a numeric column and gets
  // the apostrophe in a text column.
  if (formula_like(v) && !numeric(c, v)) v.insert(0, "'");
  if (separator != "\t" && (v.find(separator) != std::string::npos || v.find('"') != std::string::npos)) {
    std::string q = "\"";
    for (char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    v = q + "\"";
  }
  return v;
}

std::string ascii(const ExportCall& call, const std::vector<std::size_t>& cols, const std::string& separator) {
  std::string out;
  // Joins one value per exported column; the separator stands between values, never after the last
  // one.
  auto line = [&](auto value) {
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? separator : "") + value(cols[i]);
    out += "\r\n";
  };
  // Headings pass an empty ExportColumn: without a picture they never count as numeric, so a title
  // starting with "-" gets the apostrophe.
  line([&](std::size_t c) { return ascii_value({}, call.columns[c].title, separator); });
  for (std::size_t r = 0; r < call.rows.size(); ++r)
    line([&](std::size_t c) { return ascii_value(call.columns[c], cell(call, r, c), separator); });
  return out;
}

// ---- The workbook: Office Open XML parts in a zip archive whose entries are stored ----------

std::uint32_t crc32(const std::string& data) {
  // One entry per byte value, built on the first call and reused afterwards. Each entry is the
  // result of shifting that byte through the reflected CRC-32 polynomial bit by bit.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The register starts with all bits set and is inverted at the end, as the zip format expects;
  // empty data therefore gives 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : data) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes the low byte first, the byte order of zip, whatever the machine's own order is. Bits
// above the 16th are ignored.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  // Low half first: 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" mark that opens a zip
  // entry.
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A zip archive of the members, in order, without compression (1 January 1980 as their time).
std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  // The directory grows alongside the archive and is appended after the last entry, because it
  // needs the offset of each one.
  std::string out, directory;
  for (const auto& [name, data] : parts) {
    const std::uint32_t crc = crc32(data), size = static_cast<std::uint32_t>(data.size());
    // Taken before the entry's header is written, since the directory must point at the header's
    // first byte. Sizes and offsets are 32-bit fields, which keeps the archive below 4 GiB.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    // The run of fields that the local header and the directory entry share, in the same order.
    // Writing both through one function keeps them in agreement.
    auto common = [&](std::string& h) {
      put16(h, 20);  // version needed
      put16(h, 0);   // flags
      put16(h, 0);   // stored
      put16(h, 0);   // time
      // The date packs years since 1980 from bit 9, the month from bit 5 and the day below: 0 + (1
      // << 5) + 1 = 0x21.
      put16(h, 0x21);  // date: 1 January 1980
      put32(h, crc);
      put32(h, size);
      // The size appears twice, as compressed and as original size, which are equal for stored
      // data.
      put32(h, size);
      put16(h, static_cast<std::uint32_t>(name.size()));
      put16(h, 0);  // extra
    };
    put32(out, 0x04034b50);
    common(out);
    out += name;
    out += data;
    put32(directory, 0x02014b50);
    put16(directory, 20);  // made by
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += name;
  }
  // Start of the directory; the closing record repeats it so that a reader can find the directory
  // from the end of the file.
  const std::uint32_t at = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The number of entries is written for this disk and for the whole archive, the same in a
  // single-file zip.
  put16(out, static_cast<std::uint32_t>(parts.size()));
  put16(out, static_cast<std::uint32_t>(parts.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, at);
  put16(out, 0);
  return out;
}

// "A", "B", ... "Z", "AA", ... for column i (0-based).
std::string column_letters(std::size_t i) {
  std::string s;
  // The letters have no zero digit, so each step works on n - 1. For i = 27, n is 28: 27 % 26 = 1
  // gives "B", then n = 1 gives "A" in front, so "AB".
  for (std::size_t n = i + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// A text is an inline string, which the reader never evaluates; a number of a numeric column a
// number.
std::string spreadsheet(const ExportCall& call, const std::vector<std::size_t>& cols) {
  const char* xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheet = std::string(xml) + "<worksheet xmlns=\"" + main + "\"><sheetData>";
  auto text_cell = [](const std::string& ref, const std::string& v) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaped_markup(v) + "</t></is></c>";
  };
  // Builds the cell references from the position within cols, not from the column's own index, so
  // hidden columns leave no gaps in the sheet.
  auto row = [&](std::size_t r, auto value) {
    sheet += "<row r=\"" + std::to_string(r) + "\">";
    for (std::size_t i = 0; i < cols.size(); ++i) sheet += value(column_letters(i) + std::to_string(r), cols[i]);
    sheet += "</row>";
  };
  row(1, [&](const std::string& ref, std::size_t c) { return text_cell(ref, call.columns[c].title); });
  for (std::size_t r = 0; r < call.rows.size(); ++r)
    row(r + 2, [&](const std::string& ref, std::size_t c) {
      const std::string v = cell(call, r, c);
      // The value goes in unescaped here, which works because numeric() lets no markup character
      // through.
      return numeric(call.columns[c], v) ? "<c r=\"" + ref + "\"><v>" + v + "</v></c>" : text_cell(ref, v);
    });
  sheet += "</sheetData></worksheet>\n";
  // The part names here must match the entry names given to stored_zip() below, or a reader cannot
  // find the parts.
  const std::string types =
      std::string(xml) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>\n";
  const std::string rels = std::string(xml) +
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                           "</Relationships>\n";
  const std::string workbook = std::string(xml) + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                               "\"><sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n";
  // The Id here is what the workbook's r:id refers to; change both together. The target is
  // relative to the xl folder.
  const std::string workbook_rels = std::string(xml) +
                                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" "
                                    "Target=\"worksheets/sheet1.xml\"/></Relationships>\n";
  return stored_zip({{"[Content_Types].xml", types},
                     {"_rels/.rels", rels},
                     {"xl/workbook.xml", workbook},
                     {"xl/_rels/workbook.xml.rels", workbook_rels},
                     {"xl/worksheets/sheet1.xml", sheet}});
}

// ---- The word-processor document: RTF with one table row per grid row --------------------

// Braces and backslashes escaped; a character outside ASCII as its Unicode number, followed by
// "?" for readers that do not know it.
std::string rtf_escaped(const std::string& v) {
  std::string out;
  const QString q = QString::fromStdString(v);
  for (const QChar ch : q) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u < 0x20) {
      // Other control characters, tab and carriage return among them, become a blank.
      out += ' ';
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
    }
  }
  return out;
}

std::string word(const ExportCall& call, const std::vector<std::size_t>& cols) {
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw16838\\paperh11906\\landscape"
                    "\\margl567\\margr567\\margt567\\margb567\\f0\\fs16\n";
  out += "{\\pard\\b\\fs24 " + rtf_escaped(call.title) + "\\par}\n";
  std::string widths = "\\trowd\\trgaph40";
  int edge = 0;
  for (std::size_t c : cols) {
    // RTF wants the right edge of each cell from the left, so widths add up. Half widths 20 and 1
    // give 40 * 90 = 3600 and 3 * 90 = 270 twips, hence edges at 3600 and 3870; the minimum of 3
    // keeps very narrow columns visible.
    edge += std::max(3, call.columns[c].half_width * 2) * 90;
    widths += "\\cellx" + std::to_string(edge);
  }
  auto row = [&](auto value, bool heading) {
    // RTF has no table object: each row carries the cell definitions again.
    out += widths + "\n";
    // The blank after the control word ends it; without it, the first letters of the value would
    // be read as part of the word.
    for (std::size_t c : cols) out += "\\pard\\intbl" + std::string(heading ? "\\b " : " ") + rtf_escaped(value(c)) + (heading ? "\\b0" : "") + "\\cell\n";
    out += "\\row\n";
  };
  row([&](std::size_t c) { return call.columns[c].title; }, true);
  for (std::size_t r = 0; r < call.rows.size(); ++r) row([&](std::size_t c) { return cell(call, r, c); }, false);
  return out + "\\pard\\par}\n";
}

// ---- Plain XML: the columns, then one element per row with a value per column -------------

std::string plain_xml(const ExportCall& call, const std::vector<std::size_t>& cols) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exportacion titulo=\"" + escaped_markup(call.title) + "\">\n";
  out += "  <columnas>\n";
  // Each column's number is declared here and repeated in the "columna" attribute of its values,
  // which ties the two together.
  for (std::size_t c : cols)
    out += "    <columna numero=\"" + std::to_string(call.columns[c].number) + "\" titulo=\"" +
           escaped_markup(call.columns[c].title) + "\" imagen=\"" + escaped_markup(call.columns[c].picture) + "\"/>\n";
  out += "  </columnas>\n";
  for (std::size_t r = 0; r < call.rows.size(); ++r) {
    out += "  <fila>";
    for (std::size_t c : cols)
      out += "<valor columna=\"" + std::to_string(call.columns[c].number) + "\">" + escaped_markup(cell(call, r, c)) + "</valor>";
    out += "</fila>\n";
  }
  return out + "</exportacion>\n";
}

// ---- Printable text: fixed-width columns, the heading again on every page -----------------

constexpr int kPrintedLines = 60;  // lines of a page, heading included

std::string printable(const ExportCall& call, const std::vector<std::size_t>& cols) {
  // Parallel to cols: width[i] belongs to cols[i], not to call.columns[i].
  std::vector<int> width;
  for (std::size_t c : cols)
    width.push_back(std::max(std::max(1, call.columns[c].half_width * 2), static_cast<int>(core::char_count(call.columns[c].title))));
  auto fit = [](const std::string& v, int w, bool right) {
    // Cuts and pads by characters, not bytes, since an accented letter takes two bytes in UTF-8
    // and would shift the columns after it. The cut comes first so that the padding length cannot
    // fall below zero.
    const std::string t(core::cut(v, static_cast<std::size_t>(w)));
    const std::string pad(static_cast<std::size_t>(w) - core::char_count(t), ' ');
    return right ? pad + t : t + pad;
  };
  auto line = [&](auto value, auto right) {
    std::string l;
    for (std::size_t i = 0; i < cols.size(); ++i) l += (i ? " " : "") + fit(value(cols[i]), width[i], right(cols[i]));
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\r\n";
  };
  std::string rule;
  for (std::size_t i = 0; i < cols.size(); ++i) rule += (i ? " " : "") + std::string(static_cast<std::size_t>(width[i]), '-');
  const std::string heading = call.title + "\r\n\r\n" +
                              line([&](std::size_t c) { return call.columns[c].title; }, [](std::size_t) { return false; }) +
                              rule + "\r\n";
  // The title, the blank line, the column headings and the rule take four lines, leaving 56 for
  // rows.
  const int per_page = kPrintedLines - 4;
  std::string out;
  // The extra pass for r == 0 writes the heading of an empty list; the break below then ends the
  // loop before a row is read.
  for (std::size_t r = 0; r < call.rows.size() || r == 0; ++r) {
    // Row 56 opens the second page with a form feed; the first page has none in front.
    if (r % static_cast<std::size_t>(per_page) == 0) out += (r ? "\f" : "") + heading;
    if (r >= call.rows.size()) break;
    out += line([&](std::size_t c) { return cell(call, r, c); },
                [&](std::size_t c) { return numeric(call.columns[c], cell(call, r, c)); });
  }
  return out;
}

const char* extension(ExportFormat f) {
  switch (f) {
    case ExportFormat::Html: return ".html";
    case ExportFormat::Spreadsheet: return ".xlsx";
    case ExportFormat::Ascii: return ".txt";
    case ExportFormat::Word: return ".rtf";
    case ExportFormat::Xml: return ".xml";
    case ExportFormat::Printable: return ".prn";
  }
  return ".txt";
}

// The order in which the pop-up lists the formats when the options name none.
constexpr ExportFormat kAllFormats[] = {ExportFormat::Html, ExportFormat::Spreadsheet, ExportFormat::Word,
                                        ExportFormat::Ascii, ExportFormat::Xml, ExportFormat::Printable};

// Keeps empty pieces and returns at least one: "a||b" gives "a", "" and "b", and an empty text
// gives one empty piece. Callers skip the pieces they cannot use.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string piece;
  for (char ch : text) {
    if (ch != by) {
      piece += ch;
      continue;
    }
    out.push_back(piece);
    piece.clear();
  }
  out.push_back(piece);
  return out;
}

}  // namespace

// These names are compared with the upper-cased option entry in ExportOptions::read(), so they
// have to stay in upper case.
std::string_view format_name(ExportFormat f) {
  switch (f) {
    case ExportFormat::Html: return "HTML";
    case ExportFormat::Spreadsheet: return "EXCEL";
    case ExportFormat::Ascii: return "ASCII";
    case ExportFormat::Word: return "WORD";
    case ExportFormat::Xml: return "XML";
    case ExportFormat::Printable: return "PRT";
  }
  return {};
}

std::string format_caption(ExportFormat f) {
  switch (f) {
    case ExportFormat::Html: return "HTML";
    case ExportFormat::Spreadsheet: return "Hoja de cálculo (.xlsx)";
    case ExportFormat::Ascii: return "ASCII (texto separado)";
    case ExportFormat::Word: return "Documento de texto (.rtf)";
    case ExportFormat::Xml: return "XML";
    case ExportFormat::Printable: return "Texto para imprimir (.prn)";
  }
  return {};
}

ExportOptions ExportOptions::read(const std::vector<std::string>& options) {
  ExportOptions o;
  if (!options.empty() && !core::clip(options[0]).empty()) {
    // Only the number of entries counts, not their values: "3,5,9" gives 3 and "1,,4" gives 2. A
    // blank entry leaves -1, which means all columns.
    o.fields = 0;
    for (const std::string& f : split(std::string(core::clip(options[0])), ','))
      if (!core::clip(f).empty()) ++o.fields;
  }
  if (options.size() > 1 && !options[1].empty()) o.separator = options[1];
  if (options.size() > 7)
    for (const std::string& name : split(core::upper(core::clip(options[7])), '|'))
      for (ExportFormat f : kAllFormats)
        if (core::clip(name) == format_name(f) &&
            std::find(o.formats.begin(), o.formats.end(), f) == o.formats.end())
          o.formats.push_back(f);
  // Also reached when the entry holds only unknown names, so the pop-up is never without a choice.
  if (o.formats.empty()) o.formats.assign(std::begin(kAllFormats), std::end(kAllFormats));
  return o;
}

std::string export_text(const ExportCall& call, ExportFormat format) {
  // The options are read again from the call, so the text depends on nothing but the call and the
  // format.
  const ExportOptions o = ExportOptions::read(call.options);
  const std::vector<std::size_t> cols = shown_columns(call, o);
  switch (format) {
    case ExportFormat::Html: return html(call, cols);
    case ExportFormat::Spreadsheet: return spreadsheet(call, cols);
    case ExportFormat::Ascii: return ascii(call, cols, o.separator);
    case ExportFormat::Word: return word(call, cols);
    case ExportFormat::Xml: return plain_xml(call, cols);
    case ExportFormat::Printable: return printable(call, cols);
  }
  return {};
}

std::string export_file_name(std::string_view base, ExportFormat format) {
  // Both kinds of slash count as separators on every platform.
  const std::size_t cut = base.find_last_of("/\\");
  if (cut != std::string_view::npos) base.remove_prefix(cut + 1);
  std::string name;
  for (char ch : base) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                       ch == '_' || ch == '.';
    // Works byte by byte, so an accented letter in UTF-8 becomes two underscores: "año" gives
    // "a__o".
    name += plain ? ch : '_';
  }
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  // Reached for an empty base, one ending in a slash or one made only of dots.
  if (name.empty()) name = "exportacion";
  return name + extension(format);
}

std::string export_folder() {
  // Returns a copy made under the lock, so a later set_export_folder() does not affect a caller
  // that already has its path.
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_folder.empty()) return g_folder;
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/exportar").toStdString();
}

void set_export_folder(std::string folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_folder = std::move(folder);
}

ExportResult write_export(const ExportCall& call, ExportFormat format) {
  ExportResult res;
  const QString folder = QDir::cleanPath(QDir(QString::fromStdString(export_folder())).absolutePath());
  if (!QDir().mkpath(folder)) {
    res.error = "No se pudo crear la carpeta " + folder.toStdString();
    return res;
  }
  // Set on each export rather than only on creation, so it also applies to a folder that existed
  // before.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Filled in before the writing starts, so it holds a path even when the export fails; callers
  // must go by ok.
  res.file = (folder + "/" + QString::fromStdString(export_file_name(call.file_name, format))).toStdString();
  // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed write
  // thus leaves an earlier export of the same name as it was, and a successful one replaces it.
  QSaveFile f(QString::fromStdString(res.file));
  const std::string text = export_text(call, format);
  // The order counts: open, write everything, then commit. A short write stops the chain before
  // the commit.
  if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !f.commit()) {
    res.error = "No se pudo escribir el archivo " + res.file + ": " + f.errorString().toStdString();
    return res;
  }
  res.ok = true;
  return res;
}

ExportCall last_export() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_last;
}

}  // namespace pux28

void WINEXPEXCEL(const std::vector<pux28::ExportColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                 const std::vector<std::string>& options, core::Short, std::string_view title, core::Byte, core::Byte,
                 std::string_view file_name) {
  // The unnamed parameters are accepted for the callers' sake and have no effect.
  pux28::ExportCall call{columns, rows, options, std::string(title), std::string(file_name)};
  {
    // Recorded before the pop-up, so last_export() shows the call even if the user chooses
    // nothing. The block releases the lock early because write_export() takes it again through
    // export_folder().
    std::lock_guard<std::mutex> l(pux28::g_mu);
    pux28::g_last = call;
  }
  using F = pux28::ExportFormat;
  const pux28::ExportOptions o = pux28::ExportOptions::read(options);
  std::vector<ui::MenuItem> items;
  // The menu item's number is the enum value, which lets the answer be cast back to a format.
  for (F f : o.formats) items.push_back({pux28::format_caption(f), static_cast<int>(f)});
  const int chosen = ui::Dialogs::popup(items);
  // Only a number that was offered may be cast; any other answer ends the call without a file or a
  // message.
  if (std::none_of(o.formats.begin(), o.formats.end(), [chosen](F f) { return static_cast<int>(f) == chosen; })) return;
  const pux28::ExportResult r = pux28::write_export(call, static_cast<F>(chosen));
  if (r.ok)
    ui::Dialogs::message("Archivo exportado:|" + r.file, "Exportar", ui::Icon::Information);
  else
    ui::Dialogs::message(r.error, "Exportar", ui::Icon::Exclamation);
}
