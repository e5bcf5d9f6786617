// The grid export: the three formats, the file's name and place, and the window call.
#include "suite/security/export.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdlib>
#include <mutex>

#include "platform/ui/dialogs.h"

namespace pux28 {

namespace {

std::mutex g_mu;
std::string g_folder;
ExportCall g_last;

bool shown(const ExportColumn& c) { return c.half_width > 0 && c.title != "ECNOEXPORT"; }

std::vector<std::size_t> shown_columns(const ExportCall& call) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < call.columns.size(); ++i)
    if (shown(call.columns[i])) at.push_back(i);
  return at;
}

std::string cell(const ExportCall& call, std::size_t row, std::size_t column) {
  const auto& r = call.rows[row];
  return column < r.size() ? r[column] : std::string();
}

// A value of a numeric column ("@n...") that reads whole as a number.
bool numeric(const ExportColumn& c, const std::string& v) {
  if (c.picture.size() < 2 || (c.picture[1] != 'n' && c.picture[1] != 'N') || v.empty()) return false;
  char* end = nullptr;
  std::strtod(v.c_str(), &end);
  return end == v.c_str() + v.size() && v.find_first_of("xXnNiI") == std::string::npos;
}

bool formula_like(const std::string& v) { return !v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@'); }

std::string escaped_markup(const std::string& v) {
  std::string out;
  for (char ch : v) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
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
    for (std::size_t c : cols) out += "<td>" + escaped_markup(cell(call, r, c)) + "</td>";
    out += "</tr>\n";
  }
  return out + "</table>\n</body></html>\n";
}

// Tab-separated: a tab or line break inside a value becomes a blank; a text that a spreadsheet
// would read as a formula gets a leading apostrophe.
std::string ascii_value(const ExportColumn& c, std::string v) {
  for (char& ch : v)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  if (formula_like(v) && !numeric(c, v)) v.insert(0, "'");
  return v;
}

std::string ascii(const ExportCall& call, const std::vector<std::size_t>& cols) {
  std::string out;
  auto line = [&](auto value) {
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "\t" : "") + value(cols[i]);
    out += "\r\n";
  };
  line([&](std::size_t c) { return ascii_value({}, call.columns[c].title); });
  for (std::size_t r = 0; r < call.rows.size(); ++r)
    line([&](std::size_t c) { return ascii_value(call.columns[c], cell(call, r, c)); });
  return out;
}

// SpreadsheetML 2003: a text is a String cell, which the reader never evaluates.
std::string spreadsheet(const ExportCall& call, const std::vector<std::size_t>& cols) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
      "<Worksheet ss:Name=\"Hoja1\">\n<Table>\n";
  auto string_cell = [](const std::string& v) { return "<Cell><Data ss:Type=\"String\">" + escaped_markup(v) + "</Data></Cell>"; };
  out += "<Row>";
  for (std::size_t c : cols) out += string_cell(call.columns[c].title);
  out += "</Row>\n";
  for (std::size_t r = 0; r < call.rows.size(); ++r) {
    out += "<Row>";
    for (std::size_t c : cols) {
      const std::string v = cell(call, r, c);
      out += numeric(call.columns[c], v) ? "<Cell><Data ss:Type=\"Number\">" + v + "</Data></Cell>" : string_cell(v);
    }
    out += "</Row>\n";
  }
  return out + "</Table>\n</Worksheet>\n</Workbook>\n";
}

const char* extension(ExportFormat f) {
  switch (f) {
    case ExportFormat::Html: return ".html";
    case ExportFormat::Spreadsheet: return ".xml";
    case ExportFormat::Ascii: return ".txt";
  }
  return ".txt";
}

}  // namespace

std::string export_text(const ExportCall& call, ExportFormat format) {
  const std::vector<std::size_t> cols = shown_columns(call);
  switch (format) {
    case ExportFormat::Html: return html(call, cols);
    case ExportFormat::Spreadsheet: return spreadsheet(call, cols);
    case ExportFormat::Ascii: return ascii(call, cols);
  }
  return {};
}

std::string export_file_name(std::string_view base, ExportFormat format) {
  const std::size_t cut = base.find_last_of("/\\");
  if (cut != std::string_view::npos) base.remove_prefix(cut + 1);
  std::string name;
  for (char ch : base) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                       ch == '_' || ch == '.';
    name += plain ? ch : '_';
  }
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (name.empty()) name = "exportacion";
  return name + extension(format);
}

std::string export_folder() {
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
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  res.file = (folder + "/" + QString::fromStdString(export_file_name(call.file_name, format))).toStdString();
  QSaveFile f(QString::fromStdString(res.file));
  const std::string text = export_text(call, format);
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
  pux28::ExportCall call{columns, rows, options, std::string(title), std::string(file_name)};
  {
    std::lock_guard<std::mutex> l(pux28::g_mu);
    pux28::g_last = call;
  }
  using F = pux28::ExportFormat;
  const int chosen = ui::Dialogs::popup({{"HTML", static_cast<int>(F::Html)},
                                         {"Hoja de cálculo (XML)", static_cast<int>(F::Spreadsheet)},
                                         {"ASCII (separado por tabuladores)", static_cast<int>(F::Ascii)}});
  if (chosen < 1 || chosen > 3) return;
  const pux28::ExportResult r = pux28::write_export(call, static_cast<F>(chosen));
  if (r.ok)
    ui::Dialogs::message("Archivo exportado:|" + r.file, "Exportar", ui::Icon::Information);
  else
    ui::Dialogs::message(r.error, "Exportar", ui::Icon::Exclamation);
}
