// The grid export: which columns go out, what each format makes of awkward texts, where the file
// is written and that a failure to write is told.
#include "suite/security/export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

using pux28::ExportFormat;

// Three columns shown, one hidden by the month filter (half width 0), one never exported.
pux28::ExportCall small_grid() {
  pux28::ExportCall c;
  c.columns = {{1, "Empleado", 4, "@s9"},
               {2, "Nombre", 19, "@s39"},
               {3, "Dias_Acum", 3, "@n-6.2"},
               {4, "7", 0, "@n3b"},
               {5, "ECNOEXPORT", 1, ""}};
  c.rows = {{"1001", "GOMEZ <PEREZ> & \"JUAN\"", "-3.50", "9", "1"},
            {"=HYPERLINK(\"x\")", "@SUM(A1)", "12", "0", "2"},
            {"+57", "-ANA", "abc", "0", "3"}};
  c.title = "Programación Gráfica de Vacaciones";
  c.file_name = "Renu_progvac";
  return c;
}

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
  const std::vector<Case> cases = {
      {ExportFormat::Html,
       {"<th>Empleado</th><th>Nombre</th><th>Dias_Acum</th></tr>", "<td>GOMEZ &lt;PEREZ&gt; &amp; &quot;JUAN&quot;</td>",
        "<title>Programación Gráfica de Vacaciones</title>", "<td>=HYPERLINK(&quot;x&quot;)</td>"},
       {"<th>7</th>", "ECNOEXPORT", "<PEREZ>", "<td>9</td>"}},
      {ExportFormat::Ascii,
       {"Empleado\tNombre\tDias_Acum\r\n", "1001\tGOMEZ <PEREZ> & \"JUAN\"\t-3.50\r\n",
        "'=HYPERLINK(\"x\")\t'@SUM(A1)\t12\r\n", "'+57\t'-ANA\tabc\r\n"},
       {"ECNOEXPORT", "\t9", "'-3.50"}},
      {ExportFormat::Spreadsheet,
       {"<Data ss:Type=\"Number\">-3.50</Data>", "<Data ss:Type=\"String\">=HYPERLINK(&quot;x&quot;)</Data>",
        "<Data ss:Type=\"String\">GOMEZ &lt;PEREZ&gt; &amp; &quot;JUAN&quot;</Data>",
        "<Data ss:Type=\"String\">abc</Data>"},
       {"ss:Formula", "ECNOEXPORT", "<PEREZ>", "<Data ss:Type=\"Number\">9</Data>"}},
  };
  for (const Case& c : cases) {
    const std::string text = pux28::export_text(g, c.format);
    for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << static_cast<int>(c.format) << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << static_cast<int>(c.format) << ": " << a;
  }
}

TEST(ExportFileName, OnlyTheLastComponentWithPlainCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Renu_progvac", "Renu_progvac.html"},
      {"C:\\KOVI\\Renu_progvac", "Renu_progvac.html"},
      {"../../etc/passwd", "passwd.html"},
      {"..", "exportacion.html"},
      {"", "exportacion.html"},
      {"Renu:progvac año", "Renu_progvac_a__o.html"},
  };
  for (const auto& [base, want] : cases) EXPECT_EQ(pux28::export_file_name(base, ExportFormat::Html), want) << base;
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Ascii), "x.txt");
  EXPECT_EQ(pux28::export_file_name("x", ExportFormat::Spreadsheet), "x.xml");
}

class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override { pux28::set_export_folder((dir.path() + "/datos/exportar").toStdString()); }
  void TearDown() override { pux28::set_export_folder({}); }
  QTemporaryDir dir;
};

TEST_F(ExportFile, WritesInTheExportFolderByAnAbsolutePathAndLeavesTheCurrentDirectory) {
  const QString before = QDir::currentPath();
  pux28::ExportCall g = small_grid();
  g.file_name = "..\\..\\Renu_progvac";
  const pux28::ExportResult r = pux28::write_export(g, ExportFormat::Ascii);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, (dir.path() + "/datos/exportar/Renu_progvac.txt").toStdString());
  EXPECT_EQ(read(r.file), pux28::export_text(g, ExportFormat::Ascii));
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_EQ(QFile::permissions(dir.path() + "/datos/exportar") & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ExportFile, AFailureToWriteIsTold) {
  // The export folder's name is taken by a plain file: neither the folder nor the file can be made.
  QDir().mkpath(dir.path() + "/datos");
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
  ASSERT_EQ(got.columns.size(), 5u);
  EXPECT_EQ(got.columns[3].half_width, 0);
  EXPECT_EQ(got.rows, g.rows);
  EXPECT_EQ(got.options, (std::vector<std::string>{"1,2,3,", ";"}));
  EXPECT_EQ(got.title, g.title);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  pux28::set_export_folder({});
}

// A spreadsheet file read back by an XML reader of its own: the header and the rows' values, the
// numbers as numbers and the texts that look like formulas as texts.
TEST_F(ExportFile, TheSpreadsheetFileReadsBackWithTheGridsValues) {
  const pux28::ExportResult r = pux28::write_export(small_grid(), ExportFormat::Spreadsheet);
  ASSERT_TRUE(r.ok) << r.error;
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}\n"
      "t = ET.parse(sys.argv[1]).getroot().find('ss:Worksheet/ss:Table', ns)\n"
      "for row in t.findall('ss:Row', ns):\n"
      "    cells = [c.find('ss:Data', ns) for c in row.findall('ss:Cell', ns)]\n"
      "    print('|'.join(d.get('{urn:schemas-microsoft-com:office:spreadsheet}Type')[0] + ':' + (d.text or '') for d in cells))\n";
  QProcess p;
  p.start("python3", {"-c", script, QString::fromStdString(r.file)});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
            "S:Empleado|S:Nombre|S:Dias_Acum\n"
            "S:1001|S:GOMEZ <PEREZ> & \"JUAN\"|N:-3.50\n"
            "S:=HYPERLINK(\"x\")|S:@SUM(A1)|N:12\n"
            "S:+57|S:-ANA|S:abc\n");
}

}  // namespace
