#pragma once
// The security framework's grid export: a list's columns and rows written to a file the user
// opens elsewhere, in one of the formats its options offer: an HTML table ("HTML"), a spreadsheet
// workbook (.xlsx, "EXCEL"), a word-processor document (RTF, "WORD"), separated text ("ASCII"),
// a plain XML document ("XML") or a printable text of fixed-width columns ("PRT").
//
//   WINEXPEXCEL(columns, rows, options, 0, "Programación Gráfica de Vacaciones", 0, 0, "Renu_progvac");
//
// The option entries, in order: 1 the exported fields, numbers joined by "," (one per exported
// column, in column order: the first that many columns go out; blank: all); 2 the separator of
// the separated text (blank: a tab); 3 to 7 are the caller's and not read here; 8 the formats the
// user may choose, their names joined by "|" (blank: all six).
//
// The file goes to "exportar" in the user's data folder, named by the base name given (only its
// last component, letters, digits, "-", "_" and "."), by an absolute path: the process's current
// directory is never read nor changed. A column whose half width is 0 (hidden in the list) or
// titled "ECNOEXPORT" is left out. Every text is escaped for the format; a text cell that starts
// with = + - @ is written so that a spreadsheet takes it as text, never as a formula.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace pux28 {

struct ExportColumn {
  int number = 0;
  std::string title;
  int half_width = 0;
  std::string picture;
};

struct ExportCall {
  std::vector<ExportColumn> columns;
  std::vector<std::vector<std::string>> rows;  // per row one text per column, in column order
  std::vector<std::string> options;
  std::string title;
  std::string file_name;  // without extension
};

enum class ExportFormat { Html = 1, Spreadsheet = 2, Ascii = 3, Word = 4, Xml = 5, Printable = 6 };

// What the option entries ask for.
struct ExportOptions {
  int fields = -1;                     // the columns that go out, from the first; -1: all
  std::string separator = "\t";        // of the separated text
  std::vector<ExportFormat> formats;   // offered to the user, in the order named
  static ExportOptions read(const std::vector<std::string>& options);
};
// The name an option entry gives a format ("HTML", "EXCEL", ...) and the pop-up's text for it.
std::string_view format_name(ExportFormat f);
std::string format_caption(ExportFormat f);

// The file's contents in a format (the workbook is a zip archive of XML parts, stored).
std::string export_text(const ExportCall& call, ExportFormat format);
// The file's name in the export folder: the clean base name and the format's extension.
std::string export_file_name(std::string_view base, ExportFormat format);

struct ExportResult {
  bool ok = false;
  std::string file;   // absolute path written
  std::string error;  // why nothing was written
};
ExportResult write_export(const ExportCall& call, ExportFormat format);

// "exportar" in the user's data folder, made for the user alone (mode 0700) when written to.
std::string export_folder();
void set_export_folder(std::string folder);  // tests; empty: the default

// The last call WINEXPEXCEL received (tests read what a window passed).
ExportCall last_export();

}  // namespace pux28

// Asks for the format (a pop-up of the formats the options offer), writes the file and tells
// where it went, or why it could not be written. Choosing nothing writes nothing.
void WINEXPEXCEL(const std::vector<pux28::ExportColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                 const std::vector<std::string>& options, core::Short, std::string_view title, core::Byte, core::Byte,
                 std::string_view file_name);
