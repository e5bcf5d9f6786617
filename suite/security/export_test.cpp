// The grid export: which columns go out, what each format makes of awkward texts, where the file
// is written and that a failure to write is told.
#include "suite/security/export.h"
#include "suite/security/export_testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

using pux28::ExportFormat;

// Three columns shown, one hidden by the month filter (half width 0), one never exported.
pux28::ExportCall small_grid() {
  // A column entry is number, title, half width and picture. Half widths 4, 19 and 3 give the
  // printable text 8, 38 and 9 characters: the last doubles to 6, but its title Dias_Acum needs 9.
  pux28::ExportCall c;
  c.columns = {{1, "Empleado", 4, "@s9"},
               {2, "Nombre", 19, "@s39"},
               {3, "Dias_Acum", 3, "@n-6.2"},
               {4, "7", 0, "@n3b"},
               {5, "ECNOEXPORT", 1, ""}};
  // Each row carries a value for all five columns, the hidden and the unexported ones too, so a
  // cell that leaks shows up as the 9 of the first row. The rows cover markup characters and
  // quotes, then texts starting with = @ + and -, and finally abc under a numeric picture.
  c.rows = {{"1001", "GOMEZ <PEREZ> & \"JUAN\"", "-3.50", "9", "1"},
            {"=HYPERLINK(\"x\")", "@SUM(A1)", "12", "0", "2"},
            {"+57", "-ANA", "abc", "0", "3"}};
  // The accented letters matter to the Word case, which expects them as escapes with their code (ó
  // is 243, á is 225), while the other formats that show the title keep them as UTF-8.
  c.title = "Programación Gráfica de Vacaciones";
  c.file_name = "Renu_progvac";
  return c;
}

// Reads in binary so that the \r\n endings are compared as written. A file that cannot be opened
// gives an empty text.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExportText, EachFormatLeavesOutHiddenColumnsAndKeepsTextAsText) {
  const pux28::ExportCall g = small_grid();
  struct Case {
    ExportFormat format;
    std::vector<std::string> present, absent;
  };
  // Ascii is the one format here expected to put an apostrophe before a text starting with = @ +
  // or -. The number -3.50 must stay bare there, although -ANA gets the mark. The workbook instead
  // types such texts as inlineStr and holds no <f>. Its header takes row 1, so the first data row
  // is row 2, and D1 would be a fourth column.
  const std::vector<Case> cases = {
      {ExportFormat::Html,
       {"<th>Empleado</th><th>Nombre</th><th>Dias_Acum</th></tr>", "<td>GOMEZ &lt;PEREZ&gt; &amp; &quot;JUAN&quot;</td>",
        "<title>Programación Gráfica de Vacaciones</title>", "<td>=HYPERLINK(&quot;x&quot;)</td>"},
       {"<th>7</th>", "ECNOEXPORT", "<PEREZ>", "<td>9</td>"}},
      {ExportFormat::Ascii,
       {"Empleado\tNombre\tDias_Acum\r\n", "1001\tGOMEZ <PEREZ> & \"JUAN\"\t-3.50\r\n",
        "'=HYPERLINK(\"x\")\t'@SUM(A1)\t12\r\n", "'+57\t'-ANA\tabc\r\n"},
       {"ECNOEXPORT", "\t9", "'-3.50"}},
      // The workbook's parts are stored uncompressed: the sheet's cells read in the file itself.
      {ExportFormat::Spreadsheet,
       {"<c r=\"C2\"><v>-3.50</v></c>", "<c r=\"A3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">=HYPERLINK(&quot;x&quot;)</t>",
        "<t xml:space=\"preserve\">GOMEZ &lt;PEREZ&gt; &amp; &quot;JUAN&quot;</t>", "<t xml:space=\"preserve\">abc</t>",
        "xl/worksheets/sheet1.xml"},
       {"<f>", "ECNOEXPORT", "<PEREZ>", "<v>9</v>", "D1"}},
      {ExportFormat::Word,
       {"{\\rtf1", "Programaci\\u243?n Gr\\u225?fica", "\\pard\\intbl GOMEZ <PEREZ> & \"JUAN\"\\cell",
        "\\pard\\intbl\\b Empleado\\b0\\cell", "=HYPERLINK(\"x\")\\cell", "\\row"},
       {"ECNOEXPORT", "\\intbl 9\\cell", "Programación"}},
      {ExportFormat::Xml,
       {"<exportacion titulo=\"Programación Gráfica de Vacaciones\">",
        "<columna numero=\"3\" titulo=\"Dias_Acum\" imagen=\"@n-6.2\"/>",
        "<fila><valor columna=\"1\">1001</valor><valor columna=\"2\">GOMEZ &lt;PEREZ&gt; &amp; &quot;JUAN&quot;</valor>"
        "<valor columna=\"3\">-3.50</valor></fila>"},
       {"ECNOEXPORT", "columna=\"4\"", "<PEREZ>"}},
      // Fixed widths: twice the half width, at least the title's; numbers to the right.
      {ExportFormat::Printable,
       {"Programación Gráfica de Vacaciones\r\n\r\nEmpleado Nombre                                 Dias_Acum\r\n",
        "-------- -------------------------------------- ---------\r\n",
        "1001     GOMEZ <PEREZ> & \"JUAN\"                     -3.50\r\n", "+57      -ANA                                   abc\r\n"},
       {"ECNOEXPORT", "\f"}},
  };
  // Uses EXPECT and names the format and the fragment, so one run reports every mismatch in all
  // formats.
  for (const Case& c : cases) {
    const std::string text = pux28::export_text(g, c.format);
    for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << static_cast<int>(c.format) << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << static_cast<int>(c.format) << ": " << a;
  }
}

TEST(ExportFileName, OnlyTheLastComponentWithPlainCharacters) {
  // Both kinds of slash separate components, and a name with nothing usable left becomes
  // exportacion. Replacement works on bytes: in the last case the colon and the blank give one
  // underscore each, while ñ, two bytes in UTF-8, gives two.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Renu_progvac", "Renu_progvac.html"},
      {"C:\\KOVI\\Renu_progvac", "Renu_progvac.html"},
      {"../../etc/passwd", "passwd.html"},
      {"..", "exportacion.html"},
      {"", "exportacion.html"},
      {"Renu:progvac año", "Renu_progvac_a__o.html"},
  };
  for (const auto& [base, want] : cases) EXPECT_EQ(pux28::export_file_name(base, ExportFormat::Html), want) << base;
  // The extension follows the format, not the name of the enumerator: Word gives rtf and Printable
  // gives prn.
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Ascii), "x.txt");
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Spreadsheet), "x.xlsx");
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Word), "x.rtf");
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Xml), "x.xml");
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Printable), "x.prn");
}

// The option entries: how many fields go out, the separator of the text, the formats offered.
TEST(ExportOptions, TheEntriesAreRead) {
  using O = pux28::ExportOptions;
  using F = ExportFormat;
  // Vectors compare in order, so this is also the order expected when the options name no known
  // format.
  const std::vector<F> all = {F::Html, F::Spreadsheet, F::Word, F::Ascii, F::Xml, F::Printable};
  struct Case {
    std::vector<std::string> options;
    int fields;
    std::string separator;
    std::vector<F> formats;
  };
  // Entry 0 is the field list, entry 1 the separator and entry 7 the formats. Blank parts of the
  // field list are not counted: "1,,2" gives 2, and an empty list gives -1. Format names ignore
  // case, keep their order and lose duplicates; a list with only unknown names, such as PDF,
  // offers all six.
  const std::vector<Case> cases = {
      {{}, -1, "\t", all},
      {{"1,2,3,", ";", "Spanish", "", "1", "", "1", "HTML|EXCEL|WORD|ASCII|XML|PRT|"}, 3, ";", all},
      {{"1,2,8,13,", ""}, 4, "\t", all},
      {{"", ",", "", "", "", "", "", "ascii|Html"}, -1, ",", {F::Ascii, F::Html}},
      {{"1", ";", "", "", "", "", "", "PDF|"}, 1, ";", all},
      {{"1,,2", ";", "", "", "", "", "", "XML|XML|PRT"}, 2, ";", {F::Xml, F::Printable}},
  };
  for (const Case& c : cases) {
    const O o = O::read(c.options);
    // The label checks the size first because some cases have no entries, or fewer than eight.
    const std::string at = c.options.empty() ? "none" : c.options[0] + " / " + (c.options.size() > 7 ? c.options[7] : "");
    EXPECT_EQ(o.fields, c.fields) << at;
    EXPECT_EQ(o.separator, c.separator) << at;
    EXPECT_EQ(o.formats, c.formats) << at;
  }
}

// The field list cuts the columns that go out; the separator of the options separates the text,
// and a value holding it (or a quote) is quoted.
TEST(ExportText, TheOptionsChooseTheFieldsAndTheSeparator) {
  pux28::ExportCall g = small_grid();
  g.options = {"1,2,", ";"};
  g.rows[0][1] = "PEREZ; \"JUAN\"";
  const std::string text = pux28::export_text(g, ExportFormat::Ascii);
  // The apostrophe comes before the quoting: =HYPERLINK("x") first gets its mark, then, as it
  // holds quotes, is wrapped and its quotes doubled. '+57 holds neither quote nor separator and
  // stays unwrapped.
  EXPECT_EQ(text, "Empleado;Nombre\r\n1001;\"PEREZ; \"\"JUAN\"\"\"\r\n\"'=HYPERLINK(\"\"x\"\")\";'@SUM(A1)\r\n'+57;'-ANA\r\n");
  // The field list is not particular to the text format; it cuts the HTML as well.
  EXPECT_EQ(pux28::export_text(g, ExportFormat::Html).find("Dias_Acum"), std::string::npos);
}

// The printable text starts a new page, with its heading again, after 56 rows.
TEST(ExportText, ThePrintableTextRepeatsItsHeadingOnEveryPage) {
  pux28::ExportCall g;
  g.columns = {{1, "Empleado", 4, "@s9"}};
  // 120 rows at 56 a page make pages of 56, 56 and 8, so row 57, whose value is 1057, opens the
  // second.
  for (int i = 1; i <= 120; ++i) g.rows.push_back({std::to_string(1000 + i)});
  g.title = "Lista";
  const std::string text = pux28::export_text(g, ExportFormat::Printable);
  const QStringList pages = QString::fromStdString(text).split('\f');
  // Stops here on a wrong count, since the pages are indexed below. A form feed after the last
  // page would add a fourth, empty piece.
  ASSERT_EQ(pages.size(), 3);
  for (const QString& p : pages) EXPECT_TRUE(p.startsWith("Lista\r\n\r\nEmpleado\r\n--------\r\n")) << p.left(40).toStdString();
  EXPECT_TRUE(pages[1].contains("\r\n1057\r\n") && !pages[0].contains("1057"));
  EXPECT_TRUE(pages[2].endsWith("1120\r\n"));
}

// Gives each test its own temporary directory and points the export folder at a subfolder that
// does not exist yet, so a successful write has to create it. The folder setting outlives a test,
// hence the call in TearDown before the directory is removed.
class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override { pux28::set_export_folder((dir.path() + "/datos/exportar").toStdString()); }
  void TearDown() override { pux28::set_export_folder({}); }
  QTemporaryDir dir;
};

TEST_F(ExportFile, WritesInTheExportFolderByAnAbsolutePathAndLeavesTheCurrentDirectory) {
  const QString before = QDir::currentPath();
  pux28::ExportCall g = small_grid();
  // Backslashes are ordinary characters in a Linux path, so the export itself must treat them as
  // separators for the file to land in the folder.
  g.file_name = "..\\..\\Renu_progvac";
  const pux28::ExportResult r = pux28::write_export(g, ExportFormat::Ascii);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, (dir.path() + "/datos/exportar/Renu_progvac.txt").toStdString());
  EXPECT_EQ(read(r.file), pux28::export_text(g, ExportFormat::Ascii));
  EXPECT_EQ(QDir::currentPath(), before);
  // The folder the export creates must not be readable by the group or by others.
  EXPECT_EQ(QFile::permissions(dir.path() + "/datos/exportar") & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ExportFile, AFailureToWriteIsTold) {
  // The export folder's name is taken by a plain file: neither the folder nor the file can be made.
  QDir().mkpath(dir.path() + "/datos");
  // The temporary stream closes at the end of this statement, so the plain file is in place before
  // the export runs.
  std::ofstream(dir.filePath("datos/exportar").toStdString()) << "x";
  const pux28::ExportResult r = pux28::write_export(small_grid(), ExportFormat::Html);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

TEST(WinExpExcel, KeepsTheCallAndWritesNothingWhenNoFormatIsChosen) {
  QTemporaryDir dir;
  pux28::set_export_folder(dir.path().toStdString());
  const pux28::ExportCall g = small_grid();
  WINEXPEXCEL(g.columns, g.rows, {"1,2,3,", ";"}, 0, g.title, 0, 0, g.file_name);
  const pux28::ExportCall got = pux28::last_export();
  // The kept call still has all five columns: hiding and leaving out happen when a text is made,
  // not when the call is recorded.
  ASSERT_EQ(got.columns.size(), 5u);
  EXPECT_EQ(got.columns[3].half_width, 0);
  EXPECT_EQ(got.rows, g.rows);
  EXPECT_EQ(got.options, (std::vector<std::string>{"1,2,3,", ";"}));
  EXPECT_EQ(got.title, g.title);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  pux28::set_export_folder({});
}

// The workbook opened by a spreadsheet reader (Debian's python3-openpyxl): the header and the
// rows' values, the numbers as numbers and the texts that look like formulas as texts.
TEST_F(ExportFile, TheSpreadsheetOpensInASpreadsheetReaderWithTheGridsValues) {
  const pux28::ExportResult r = pux28::write_export(small_grid(), ExportFormat::Spreadsheet);
  ASSERT_TRUE(r.ok) << r.error;
  // The script prints each cell as the first letter of its Python type and its value: s for str, i
  // for int, f for float. So -3.50 comes back as f:-3.5 and 12 as i:12, while 1001, under a text
  // picture, stays s:1001.
  const auto [status, out] = pux28::testing::read_workbook(
      QString::fromStdString(r.file),
      "for row in ws.iter_rows():\n"
      "    print('|'.join(type(c.value).__name__[0] + ':' + str(c.value) for c in row))\n");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "s:Empleado|s:Nombre|s:Dias_Acum\n"
            "s:1001|s:GOMEZ <PEREZ> & \"JUAN\"|f:-3.5\n"
            "s:=HYPERLINK(\"x\")|s:@SUM(A1)|i:12\n"
            "s:+57|s:-ANA|s:abc\n");
}

}  // namespace
