// The export and the import of interchange files as a payroll office runs them: what is selected,
// what the file holds afterwards, what is stored, and what the user is told.
#include "authorization/interchange/runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/testing.h"
#include "authorization/interchange/windows.h"
#include "platform/core/date.h"
#include "platform/core/utf8.h"

namespace {

using interchange::kNaxLineWidth;

// Text, caption and icon joined by "|", the form in which messages() is compared. The caption
// tells the export's closing message from the import's.
const char* const kDone = "Proceso Realizado|Exportación de Novedades|information";
const char* const kNotDone = "Proceso No Realizado|Exportación de Novedades|question";
const char* const kImported = "Proceso Realizado|Importación de Novedades|information";
const char* const kNotImported = "Proceso No Realizado|Importación de Novedades|question";

// A novelty created on a day (its creation texts as the forms write them).
data::NAX created(const std::string& numero, int y, int m, int d) {
  // Fields not set here keep the record's defaults; tests add what they need on top, such as the
  // approval state.
  data::NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = "A";
  n.CLASE = "01";
  n.NUMERO = numero;
  // date_mdy takes month, day, year, while this helper takes year, month, day; swapping them would
  // shift the dates without a compile error.
  n.F1 = core::date_mdy(m, d, y);
  n.HORAS = 4;
  n.F_GENERA = core::date_mdy(m, d, y);
  char buf[16];
  // Zero-filled to fixed widths: 1 February 2024 gives "2024", "02" and "01". The export selects
  // by these three texts, so a novelty without them is not found, whatever F_GENERA says.
  std::snprintf(buf, sizeof buf, "%04d", y);
  n.ANO_GENERA = buf;
  std::snprintf(buf, sizeof buf, "%02d", m);
  n.MES_GENERA = buf;
  std::snprintf(buf, sizeof buf, "%02d", d);
  n.DIA_GENERA = buf;
  return n;
}

class ExportTest : public interchange::testing::RunTest {
 protected:
  interchange::ExportOutcome run_export(int y1, int m1, int d1, int y2, int m2, int d2, const std::string& file,
                                         bool recreate, std::vector<double>* progress = nullptr) {
    interchange::ExportOutcome out;
    interchange::ExportRequest r{core::date_mdy(m1, d1, y1), core::date_mdy(m2, d2, y2), file, recreate};
    run([&] {
      interchange::RunHooks h;
      if (progress) h.progress = [progress](double p) { progress->push_back(p); };
      out = interchange::run_export(r, h);
    });
    return out;
  }
  // The numbers of the novelties in an interchange file, in file order.
  static std::vector<std::string> file_numbers(const std::string& p) {
    std::vector<std::string> out;
    for (const auto& l : lines(p)) out.push_back(std::string(core::clip(core::sub(l, 24, 40))));
    return out;
  }
};

// Puts one novelty just outside each end of February 2024, one on each end and one within, plus
// one with no creation texts. The three inside have different approval states, so a filter on
// state would lose some.
TEST_F(ExportTest, SelectsByCreationDateWithBothEndsAndAnyState) {
  put(created("A-0131", 2024, 1, 31));
  put(created("B-0201", 2024, 2, 1));  // first day of the range
  data::NAX generated = created("C-0215", 2024, 2, 15);
  generated.ESTADO_APROB = "1";
  generated.NROCTROL = "202400000007";
  generated.F_CTROL = core::date_mdy(2, 20, 2024);
  put(generated);
  data::NAX denied = created("D-0229", 2024, 2, 29);  // last day of the range
  denied.ESTADO_APROB = "2";
  put(denied);
  put(created("E-0301", 2024, 3, 1));
  data::NAX uncreated = created("F-NONE", 2024, 2, 10);
  // F_GENERA still says 10 February, inside the range, so leaving this novelty out proves that the
  // texts decide and not the date field.
  uncreated.ANO_GENERA.clear();
  uncreated.MES_GENERA.clear();
  uncreated.DIA_GENERA.clear();
  put(uncreated);

  const std::string file = path("novedades.txt");  // does not exist yet: created
  std::vector<double> progress;
  const auto out = run_export(2024, 2, 1, 2024, 2, 29, file, false, &progress);
  EXPECT_EQ(out.rows_read, 3);
  EXPECT_EQ(out.lines_written, 3);
  auto got = file_numbers(file);
  // The export keeps the order in which the database gives the rows, which is not fixed, so the
  // numbers are sorted before comparing.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"B-0201", "C-0215", "D-0229"}));
  EXPECT_EQ(bytes(file).size(), 3 * (kNaxLineWidth + 2));
  EXPECT_EQ(messages(), std::vector<std::string>{kDone});
  // The bar by rows read over the count, back to 0 at the end.
  ASSERT_EQ(progress.size(), 4u);
  // One of three rows read gives 100 / 3; the third gives 100. The fourth value is the reset after
  // the last row.
  EXPECT_DOUBLE_EQ(progress[0], 100.0 / 3);
  EXPECT_DOUBLE_EQ(progress[2], 100.0);
  EXPECT_EQ(progress[3], 0.0);
  // The generated novelty travels with its state.
  for (const auto& l : lines(file)) {
    data::NAX n;
    // Reading each exported line back checks the layout as well as the selection.
    ASSERT_EQ(interchange::read_nax_line(l, n), std::nullopt);
    if (n.NUMERO == "C-0215") {
      EXPECT_EQ(n.NROCTROL, "202400000007");
      EXPECT_EQ(n.ESTADO_APROB, "1");
    }
  }
}

// Follows the line count of one file: 1 line to begin with, 3 and 5 after two appends of two
// novelties, 2 after recreating, and 3 after a range of the single day 3 May.
TEST_F(ExportTest, AppendsUnlessRecreatedAndSaysWhenNothingWasWritten) {
  put(created("A-1", 2024, 5, 2));
  put(created("A-2", 2024, 5, 3));
  const std::string file = path("envio.txt");
  // Not a valid interchange line. Appending does not read what is already there, so it has to
  // survive untouched.
  write_bytes(file, "LINEA ANTERIOR\r\n");

  run_export(2024, 5, 1, 2024, 5, 31, file, false);
  EXPECT_EQ(lines(file).size(), 3u);  // appended after what the file held
  EXPECT_EQ(lines(file).front(), "LINEA ANTERIOR");
  run_export(2024, 5, 1, 2024, 5, 31, file, false);
  EXPECT_EQ(lines(file).size(), 5u);
  run_export(2024, 5, 1, 2024, 5, 31, file, true);
  EXPECT_EQ(lines(file).size(), 2u);  // recreated
  // From and to are the same day, which selects that day because both ends are included.
  run_export(2024, 5, 3, 2024, 5, 3, file, false);
  EXPECT_EQ(file_numbers(file).back(), "A-2");
  EXPECT_EQ(lines(file).size(), 3u);
  EXPECT_EQ(messages(), (std::vector<std::string>{kDone, kDone, kDone, kDone}));

  // A range in which nothing was created: the file stays as it was, or empty after recreating.
  driver.clear();
  const std::string before = bytes(file);
  std::vector<double> progress;
  auto out = run_export(2023, 1, 1, 2023, 12, 31, file, false, &progress);
  EXPECT_EQ(out.lines_written, 0);
  EXPECT_EQ(bytes(file), before);
  // No rows means a count of zero: the only progress is the closing 0, with no division by the
  // count.
  EXPECT_EQ(progress, std::vector<double>{0.0});
  // Recreating empties the file before it is known whether any row matches, so a range without
  // novelties leaves an empty file behind.
  out = run_export(2023, 1, 1, 2023, 12, 31, file, true);
  EXPECT_EQ(bytes(file), "");
  EXPECT_EQ(messages(), (std::vector<std::string>{kNotDone, kNotDone}));
}

// Two novelties match, yet there is one error dialog and one closing message: the failure to open
// is not repeated for each row.
TEST_F(ExportTest, FileThatCannotBeWrittenIsReportedOnceAndNothingIsClaimed) {
  put(created("A-1", 2024, 5, 2));
  put(created("A-2", 2024, 5, 3));
  const std::string file = path("no-existe") + "/envio.txt";  // its folder does not exist
  const auto out = run_export(2024, 5, 1, 2024, 5, 31, file, false);
  EXPECT_EQ(out.lines_written, 0);
  const auto m = messages();
  ASSERT_EQ(m.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // system's wording open.
  EXPECT_EQ(m[0].rfind("Error ", 0), 0u) << m[0];
  EXPECT_NE(m[0].find("  2||none"), std::string::npos) << m[0];  // the error code, no caption
  EXPECT_EQ(m[1], kNotDone);
}

TEST_F(ExportTest, FullDiskStopsTheExportWithOneMessage) {
  // /dev/full is a Linux device whose writes fail for lack of space; elsewhere the test is
  // skipped, not failed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
  // 300 lines of 757 bytes come to 227,100 bytes, meant to outgrow the file's buffer so that a
  // write fails during the loop and not just at the close.
  for (int i = 0; i < 300; ++i) put(created("F-" + std::to_string(1000 + i), 2024, 5, 2));
  const auto out = run_export(2024, 5, 1, 2024, 5, 31, "/dev/full", false);
  EXPECT_LT(out.rows_read, 300) << "no row is read after the file refused one";
  EXPECT_EQ(out.lines_written, 0);
  const auto m = messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].rfind("Error ", 0), 0u) << m[0];
  EXPECT_EQ(m[1], kNotDone);
  // A line that stays in the buffer until the file is closed: the close finds the full disk.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
  // A single line of 757 bytes, small enough to wait in the buffer. The error then comes from the
  // close, and the run must still end with "Proceso No Realizado".
  put(created("F-1", 2024, 5, 2));
  driver.clear();
  run_export(2024, 5, 1, 2024, 5, 31, "/dev/full", false);
  EXPECT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages().back(), kNotDone);
}

// A text wider than its place in the line is cut there (the layout is fixed): each one is told
// with its novelty, its field and its whole value, and the export is not claimed.
TEST_F(ExportTest, TextsCutToTheLinesWidthsAreToldAndTheExportIsNotClaimed) {
  data::NAX overtime = created("H-1", 2024, 5, 2);
  overtime.TIPO = "H";
  overtime.CLASE = "HED";
  put(overtime);
  data::NAX fits = created("A-2", 2024, 5, 3);
  put(fits);
  const std::string file = path("envio.txt");
  const auto out = run_export(2024, 5, 1, 2024, 5, 31, file, true);
  EXPECT_EQ(out.lines_written, 2);
  EXPECT_EQ(out.cut, 1);
  EXPECT_EQ(messages(), std::vector<std::string>{kNotDone});
  EXPECT_EQ(message_lines(), std::vector<std::string>{" Novedad H-1: el campo TXT:CLASE no cabe en la línea y se cortó (\"HED\")"});
  ASSERT_EQ(opened().size(), 1u);
  // The line keeps its layout: 755 characters, the class in its two places.
  const auto ls = lines(file);
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_TRUE(core::sub(ls[0], 22, 2) == "HE" || core::sub(ls[1], 22, 2) == "HE");
  EXPECT_EQ(bytes(file).size(), 2 * (kNaxLineWidth + 2));

  // Nothing cut: the export is claimed and no message file opens.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
  put(fits);
  driver.clear();
  run_export(2024, 5, 1, 2024, 5, 31, file, true);
  EXPECT_EQ(messages(), std::vector<std::string>{kDone});
  EXPECT_EQ(opened().size(), 1u);
}

TEST_F(ExportTest, RefusedStatementsShowTheDriversMessageAndTheRunGoesOn) {
  // Without the table, the statements of the export fail in the database while the file itself can
  // still be opened.
  ASSERT_TRUE(tdb.session().exec("DROP TABLE NAX"));
  const std::string file = path("envio.txt");
  const auto out = run_export(2024, 5, 1, 2024, 5, 31, file, false);
  EXPECT_EQ(out.rows_read, 0);
  const auto d = driver.dialogs();
  // Two refused statements with a dialog each, then the closing message. The first two are
  // compared by the table's name, as the rest of the wording belongs to the driver.
  ASSERT_EQ(d.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_NE(core::lower(d[i].text).find("nax"), std::string::npos) << d[i].text;  // the driver names the table
    EXPECT_EQ(d[i].caption, "");
    EXPECT_EQ(d[i].icon, ui::Icon::None);
  }
  EXPECT_EQ(messages().back(), kNotDone);
  EXPECT_EQ(bytes(file), "") << "the file was made, nothing went in";
}

class ImportTest : public interchange::testing::RunTest {
 protected:
  interchange::ImportOutcome run_import(const std::string& file, std::vector<double>* progress = nullptr) {
    interchange::ImportOutcome out;
    run([&] {
      interchange::RunHooks h;
      if (progress) h.progress = [progress](double p) { progress->push_back(p); };
      out = interchange::run_import(file, h);
    });
    return out;
  }
  // An interchange file of the given lines, CR LF after each.
  std::string file_of(const std::vector<std::string>& ls) {
    std::string b;
    for (const auto& l : ls) b += textfile::to_cp1252(l) + "\r\n";
    const std::string p = path("entrada.txt");
    write_bytes(p, b);
    return p;
  }
  static std::string line(const data::NAX& n) {
    std::string l;
    EXPECT_TRUE(interchange::write_nax_line(n, l));
    return l;
  }
};

// A novelty of every kind of field, as another installation exported it.
data::NAX traveller() {
  // Starts from created() and overrides it, so F1, F_GENERA and HORAS = 4 come from there and are
  // checked after the trip too.
  data::NAX n = created("200606014501543", 2006, 6, 1);
  n.TIPO = "P";
  n.CLASE = "LIBRE";  // the line carries "LI"
  n.VALOR = 1234.5;
  n.CUOTA = 51437.25;
  n.PLAZO = 24;
  n.CNS = -2;
  n.F2 = 0;
  n.LEXPEDICION = "Bogotá";
  n.SUCURSAL = "SUCURSAL-NORTE-01";
  n.ESTADO_APROB = "1";
  n.F_APROBACION = core::date_mdy(6, 5, 2006);
  n.NROCTROL = "200600000042";
  n.F_CTROL = core::date_mdy(6, 30, 2006);
  n.TIPO_NOM = "NOM1";  // not carried
  return n;
}

TEST_F(ImportTest, ExportThenImportGivesBackTheNoveltyAsItTravelled) {
  put(traveller());
  const std::string file = path("viaje.txt");
  run([&] { interchange::run_export({core::date_mdy(6, 1, 2006), core::date_mdy(6, 1, 2006), file, true}); });
  ASSERT_EQ(tdb.session().exec("DELETE FROM NAX"), true);
  driver.clear();
  const std::size_t shown_before = opened().size();  // the export's own report of the class it cut

  const auto out = run_import(file);
  EXPECT_EQ(out.added, 1);
  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  const data::NAX& n = rows[0];
  EXPECT_EQ(n.NUMERO, "200606014501543");
  EXPECT_EQ(n.CLASE, "LI");
  EXPECT_EQ(n.VALOR, 1234.5);
  EXPECT_EQ(n.CUOTA, 51437.25);
  EXPECT_EQ(n.PLAZO, 24);
  EXPECT_EQ(n.CNS, -2);
  EXPECT_EQ(n.F2, core::Date(0));
  EXPECT_EQ(n.HORAS, 4.0);
  EXPECT_EQ(n.LEXPEDICION, "Bogotá");
  EXPECT_EQ(n.SUCURSAL, "SUCURSAL-NOR");
  EXPECT_EQ(n.ANO_GENERA, "2006");
  EXPECT_EQ(n.F_GENERA, core::Date(core::date_mdy(6, 1, 2006)));
  // Generated where it came from, generated here.
  EXPECT_EQ(n.ESTADO_APROB, "1");
  EXPECT_EQ(n.F_APROBACION, core::Date(core::date_mdy(6, 5, 2006)));
  EXPECT_EQ(n.NROCTROL, "200600000042");
  EXPECT_EQ(n.F_CTROL, core::Date(core::date_mdy(6, 30, 2006)));
  EXPECT_TRUE(n.TIPO_NOM.blank());
  EXPECT_EQ(messages(), std::vector<std::string>{kImported});
  ASSERT_EQ(opened().size(), shown_before + 1);
  EXPECT_EQ(opened().back(), data::rru_file_name());
}

TEST_F(ImportTest, ResultOfEveryLineInTheMessageFileAndASecondRunAllDuplicates) {
  data::NAX a = created("N-1", 2024, 5, 2);
  a.EMPLEADO = "E77";
  a.TIPO = "H";
  a.CLASE = "HED";
  data::NAX b = created("N-2", 2024, 5, 3);
  b.CLASE = "1";
  const std::string file = file_of({line(a), line(b)});
  std::vector<double> progress;
  auto out = run_import(file, &progress);
  EXPECT_EQ(out.lines_read, 2);
  EXPECT_EQ(out.added, 2);
  const std::vector<std::string> added = {
      " Registro Insertado para Empleado = E77                  Tipo de Novedad = H Clase de Novedad = HE",
      " Registro Insertado para Empleado = 1001                 Tipo de Novedad = A Clase de Novedad = 1",
  };
  EXPECT_EQ(message_lines(), added);
  EXPECT_EQ(lines(data::rru_file_name()).at(0).rfind("Para el Procedimiento Importación de Novedades Tozu:WinImpNAX ", 0),
            0u);
  // Lines read over the file's size in lines of 755 characters: 2 lines of 757 bytes.
  ASSERT_EQ(progress.size(), 3u);
  // Works out at 151000 / 1514, about 99.7 and not 100, because the total is the file size divided
  // by 755 while each line takes 757 bytes with its CR LF. The closing value is 0 again.
  EXPECT_DOUBLE_EQ(progress[1], 2 * 100.0 * 755 / (2 * 757));
  EXPECT_EQ(progress[2], 0.0);
  EXPECT_EQ(messages(), std::vector<std::string>{kImported});

  driver.clear();
  // The same file once more: both numbers are already stored, so each line is refused with its own
  // message, nothing is added and the run counts as not done.
  out = run_import(file);
  EXPECT_EQ(out.added, 0);
  EXPECT_EQ(out.refused, 2);
  EXPECT_EQ(message_lines(), (std::vector<std::string>{
                                 " No se puede Insertar Registro Duplicado para Empleado = E77                  Tipo "
                                 "de Novedad = H Clase de Novedad = HE",
                                 " No se puede Insertar Registro Duplicado para Empleado = 1001                 Tipo "
                                 "de Novedad = A Clase de Novedad = 1",
                             }));
  EXPECT_EQ(messages(), std::vector<std::string>{kNotImported});
  EXPECT_EQ(numbers(), (std::vector<std::string>{"N-1", "N-2"}));
}

TEST_F(ImportTest, MalformedLinesAreReportedByNumberAndTheRestIsImported) {
  const std::string good1 = line(created("G-1", 2024, 5, 2));
  const std::string good2 = line(created("G-2", 2024, 5, 3));
  std::string letters = good1;
  // Writes over the start of VALOR. The changed number at offset 23 makes this line distinct from
  // good1, so an import by mistake would show up as B-1.
  letters.replace(103, 3, "1x2");  // TXT:VALOR
  letters.replace(23, 3, "B-1");
  // Where the figures come from: 755 + 2 blanks + 5 letters make 762 characters, and the control
  // character follows 20 + 1 + 2 + 4 characters, which puts it at position 28.
  const struct {
    std::string line;
    const char* report;  // nullptr: imported
  } rows[] = {
      {good1, nullptr},
      {"", "la línea está vacía"},
      {"1001", "la línea no tiene empleado, tipo o número de novedad"},
      {good1 + "  SOBRA", "la línea tiene 762 caracteres, más de 755"},
      {letters, "el campo TXT:VALOR no es un número (\"1x2\")"},
      {"1001                A01BELL\x07" + std::string(20, ' ') + "0", "la línea tiene un carácter no válido en la posición 28"},
      {std::string(core::clip(good2)), nullptr},  // no trailing blanks at all
      {good1, nullptr},                           // the same number again: refused, not malformed
  };
  std::vector<std::string> ls;
  for (const auto& r : rows) ls.push_back(r.line);
  const auto out = run_import(file_of(ls));
  // Each line lands in exactly one count: 2 added + 5 bad + 1 refused = 8 read, the empty line
  // included.
  EXPECT_EQ(out.lines_read, 8);
  EXPECT_EQ(out.added, 2);
  EXPECT_EQ(out.bad, 5);
  EXPECT_EQ(out.refused, 1);
  const std::string inserted =
      " Registro Insertado para Empleado = 1001                 Tipo de Novedad = A Clase de Novedad = 01";
  std::vector<std::string> want;
  // Line numbers count from 1 over all lines, good ones too. Rows without a report expect the
  // insert text, which is the same for G-1 and G-2 as it does not hold the number.
  for (std::size_t i = 0; i < std::size(rows); ++i)
    want.push_back(rows[i].report ? " Línea " + std::to_string(i + 1) + " no importada: " + rows[i].report : inserted);
  // The last row has no report but repeats G-1, so its expected text is replaced by the duplicate
  // message.
  want.back() = " No se puede Insertar Registro Duplicado para Empleado = 1001                 Tipo de Novedad = A "
                "Clase de Novedad = 01";
  EXPECT_EQ(message_lines(), want);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"G-1", "G-2"}));
}

TEST_F(ImportTest, LineEndsOfOtherSystemsAndAFileWithoutLastLineEnd) {
  // The first line ends in LF alone; the second has neither its trailing blanks nor a line end.
  // Both must be read as whole lines.
  const std::string b = textfile::to_cp1252(line(created("L-1", 2024, 5, 2))) + "\n" +
                        textfile::to_cp1252(std::string(core::clip(line(created("L-2", 2024, 5, 3)))));
  const std::string p = path("lf.txt");
  write_bytes(p, b);
  EXPECT_EQ(run_import(p).added, 2);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"L-1", "L-2"}));
}

TEST_F(ImportTest, MissingOrEmptyFileEndsWithItsMessage) {
  auto out = run_import(path("no-hay.txt"));
  EXPECT_FALSE(out.opened);
  write_bytes(path("vacio.txt"), "");
  out = run_import(path("vacio.txt"));
  // The dialogs of both runs are compared together, since driver is not cleared in between. A
  // missing file and an empty one get different texts.
  EXPECT_EQ(messages(), (std::vector<std::string>{"archivo " + path("no-hay.txt") + " No encontrado||question",
                                                  "archivo " + path("vacio.txt") + " Sin Registros||question"}));
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(message_lines().empty());
}

// A fault repeated on consecutive lines is told once with its range: a file of empty lines does not
// make a message file many times its size.
TEST_F(ImportTest, AFaultRepeatedOnConsecutiveLinesIsToldOnce) {
  std::vector<std::string> ls{line(created("R-1", 2024, 5, 2))};
  for (int i = 0; i < 5000; ++i) ls.push_back("");
  ls.push_back(line(created("R-2", 2024, 5, 3)));
  ls.push_back("");
  ls.push_back("1001");
  ls.push_back("1001");
  const auto out = run_import(file_of(ls));
  EXPECT_EQ(out.added, 2);
  EXPECT_EQ(out.bad, 5003);
  const std::string inserted =
      " Registro Insertado para Empleado = 1001                 Tipo de Novedad = A Clase de Novedad = 01";
  EXPECT_EQ(message_lines(),
            (std::vector<std::string>{inserted, " Líneas 2 a 5001 no importadas (5000): la línea está vacía", inserted,
                                      " Línea 5003 no importada: la línea está vacía",
                                      " Líneas 5004 a 5005 no importadas (2): la línea no tiene empleado, tipo o "
                                      "número de novedad"}));
}

TEST_F(ImportTest, AFolderOrAFileWithoutReadPermissionIsToldAsWhatItIs) {
  const std::string folder = path("carpeta"), locked = path("cerrado.txt");
  std::filesystem::create_directory(folder);
  write_bytes(locked, line(created("C-1", 2024, 5, 2)) + "\r\n");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  EXPECT_FALSE(run_import(folder).opened);
  std::vector<std::string> want = {"archivo " + folder + " es una carpeta, no un archivo||question"};
  if (::geteuid() != 0) {  // root reads a file whatever its permissions
    EXPECT_FALSE(run_import(locked).opened);
    want.push_back("archivo " + locked + " sin permiso de lectura||question");
  }
  EXPECT_EQ(messages(), want);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// The window is given its turn while the import runs, never with a transaction open, and every
// line keeps its outcome around the yields.
// The runs themselves: their request in, their outcome out. Nothing is shown, no message file is
// opened for the user, and the dates and file name the windows hold play no part.
TEST_F(ImportTest, TheRunsShowNothingAndAnswerWithTheirClosingMessage) {
  put(created("R-1", 2024, 5, 2));
  glo.F_D = 0;
  glo.F_H = 0;
  glo.ARCHIVO = path("otro.txt");
  const std::string file = path("salida.txt");
  const std::string missing = path("no-hay.txt");
  const auto text = [](const runtime::Notice& n) { return n.text + "|" + n.caption + "|" + runtime::icon_name(n.icon); };
  const struct {
    const char* what;
    std::function<runtime::Notice()> pass;
    std::string want;
  } cases[] = {
      {"an export of the range",
       [&] { return interchange::export_novelties({core::date_mdy(5, 1, 2024), core::date_mdy(5, 31, 2024), file, true}).summary; },
       kDone},
      {"an export of a range without novelties",
       [&] { return interchange::export_novelties({core::date_mdy(6, 1, 2024), core::date_mdy(6, 30, 2024), file, false}).summary; },
       kNotDone},
      {"an import of a novelty there already", [&] { return interchange::import_novelties(file).summary; }, kNotImported},
      {"an import of a file that is not there", [&] { return interchange::import_novelties(missing).summary; },
       "archivo " + missing + " No encontrado||question"},
  };
  for (const auto& c : cases) {
    runtime::Notice got;
    run([&] { got = c.pass(); });
    EXPECT_EQ(text(got), c.want) << c.what;
  }
  EXPECT_EQ(lines(file).size(), 1u);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(opened().empty());
}

TEST_F(ImportTest, YieldsComeWithNothingOpenAndEveryLineKeepsItsOutcome) {
  std::vector<std::string> ls(500, "");  // lines that add nothing: the 500th is a yield point
  for (int i = 0; i < 1100; ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "Y-%05d", i);
    ls.push_back(line(created(num, 2024, 5, 2)));
  }
  std::vector<bool> open_at_yield;
  interchange::ImportOutcome out;
  const std::string file = file_of(ls);
  run([&] {
    interchange::RunHooks h;
    h.yield = [&] { open_at_yield.push_back(db::session().in_transaction()); };
    out = interchange::import_novelties(file, h);
  });
  ASSERT_FALSE(open_at_yield.empty());
  EXPECT_EQ(std::count(open_at_yield.begin(), open_at_yield.end(), true), 0);
  EXPECT_EQ(out.added, 1100);
  EXPECT_EQ(out.bad, 500);
  EXPECT_EQ(numbers().size(), 1100u);
  const auto m = message_lines();
  ASSERT_EQ(m.size(), 1101u);  // the empty lines told once, then one line per novelty
  for (std::size_t i = 1; i < m.size(); ++i) EXPECT_EQ(m[i].rfind(" Registro Insertado", 0), 0u) << i;
}

TEST_F(ImportTest, ManyLinesGoInBatchesAndADuplicateInsideABatchCostsNoOtherLine) {
  // More lines than one transaction holds, with repeated numbers spread among them.
  std::vector<std::string> ls;
  std::vector<std::string> want;
  for (int i = 0; i < 1300; ++i) {
    const int k = i % 97 == 50 ? i - 7 : i;  // every 97th line repeats an earlier number
    char num[16];
    // Five digits with leading zeros make text order equal to the order of insertion, so the list
    // in want fits either way.
    std::snprintf(num, sizeof num, "M-%05d", k);
    ls.push_back(line(created(num, 2024, 5, 2)));
    if (k == i) want.push_back(num);
  }
  const auto out = run_import(file_of(ls));
  EXPECT_EQ(out.added, static_cast<long>(want.size()));
  EXPECT_EQ(out.refused, static_cast<long>(ls.size() - want.size()));
  EXPECT_EQ(numbers(), want);
  const auto m = message_lines();
  ASSERT_EQ(m.size(), ls.size());
  // Index 50 is the first repeat, the number of index 43 again. Index 51 must still report an
  // insert: the refusal neither loses nor reorders the outcomes around it.
  EXPECT_EQ(m[50].rfind(" No se puede Insertar Registro Duplicado", 0), 0u);
  EXPECT_EQ(m[51].rfind(" Registro Insertado", 0), 0u);
}

}  // namespace
