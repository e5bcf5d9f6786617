// The vacation memo: the letters gathered from the approved vacation novelties, their texts, the
// statement's selection, the printed pages (two copies a page), the text file, the PDF read back,
// and the parameter window's rules.
#include "vacations/memo/memo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/core/picture.h"
#include "platform/gui/testing.h"
#include "suite/security/output.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"
#include "vacations/register.h"
#include "vacations/reports/testing.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using frame::testing::put;

// Defaults to an approved vacation, so that a case names only what departs from it. The dates are
// the exit (F3) and the return (F4).
data::NAX novelty(const char* number, const char* emp, int year, std::int32_t f3, std::int32_t f4, double days,
                  const char* state = "1", const char* type = "V") {
  data::NAX n;
  n.NUMERO = number;
  n.EMPLEADO = emp;
  n.TIPO = type;
  n.CLASE = "DISF";
  n.ANOVAC = year;
  n.F3 = f3;
  n.F4 = f4;
  n.DIASVAC = days;
  n.ESTADO_APROB = state;
  // Only state "1" gets an approval date, 5 January 2026, as date_mdy takes the month first. For
  // an empty state, state[0] is the terminating null, so a pending novelty gets 0.
  n.F_APROBACION = state[0] == '1' ? date_mdy(1, 5, 2026) : 0;
  return n;
}

data::EMP employee(const char* code, const char* names, const char* surnames, const char* doc) {
  data::EMP e;
  e.EMPLEADO = code;
  e.NOMBRE = names;
  e.APELLIDO = surnames;
  e.DOCTO_IDENT = doc;
  return e;
}

// Takes the day first, unlike date_mdy: d(2, 3) is 2 March 2026.
std::int32_t d(int day, int month, int year = 2026) { return date_mdy(month, day, year); }

// ---- The letters ------------------------------------------------------------------------------

TEST(MemoLetters, GatherAnEmployeesNoveltiesIntoOneLetter) {
  // One employee serves all the cases; only the years, dates and days vary, so a difference in the
  // text comes from the novelties.
  const data::EMP ana = employee("1001", "ANA MARIA", "GOMEZ ROJAS", "52123456");
  struct Novelty {
    int year;
    std::int32_t f3, f4;
    double days;
  };
  struct Case {
    const char* what;
    std::vector<Novelty> rows;
    const char* text;
  };
  // The wording depends on the years. A single year gives "del periodo 2025"; a later second year
  // gives "los periodos 2023 al 2024", and with three years only the first and the last are named.
  // The days are summed with the fraction dropped at each step: 7.5 becomes 7, and 7 + 7.5 becomes
  // 14, where a single cut at the end would give 15.
  const Case cases[] = {
      {"two of one year: one period, the days added, first exit and last return",
       {{2025, d(2, 3), d(11, 3), 7}, {2025, d(1, 6), d(11, 6), 8}},
       "Sr(a) : ANA MARIA GOMEZ ROJAS nos permitimos informarle que ud. disfrutará del periodo 2025, 15 días "
       "hábiles de vacaciones a partir del próximo 02.03.2026 y debe regresar el 11.06.2026 en el turno ______."},
      {"two years: several periods",
       {{2023, d(2, 3), d(11, 3), 10}, {2024, d(12, 3), d(26, 3), 15}},
       "Sr(a) : ANA MARIA GOMEZ ROJAS nos permitimos informarle que ud. disfrutará los periodos 2023 al 2024, 25 "
       "días hábiles de vacaciones a partir del próximo 02.03.2026 y debe regresar el 26.03.2026 en el turno ______."},
      {"three years: the first and the last",
       {{2022, d(2, 3), d(6, 3), 5}, {2023, d(9, 3), d(13, 3), 5}, {2024, d(16, 3), d(20, 3), 5}},
       "Sr(a) : ANA MARIA GOMEZ ROJAS nos permitimos informarle que ud. disfrutará los periodos 2022 al 2024, 15 "
       "días hábiles de vacaciones a partir del próximo 02.03.2026 y debe regresar el 20.03.2026 en el turno ______."},
      {"each step truncates: 7.5 and 7.5 are 14",
       {{2025, d(2, 3), d(10, 3), 7.5}, {2025, d(11, 3), d(19, 3), 7.5}},
       "Sr(a) : ANA MARIA GOMEZ ROJAS nos permitimos informarle que ud. disfrutará del periodo 2025, 14 días "
       "hábiles de vacaciones a partir del próximo 02.03.2026 y debe regresar el 19.03.2026 en el turno ______."},
  };
  for (const Case& c : cases) {
    vacations::MemoLetters q;
    // Numbers the novelties from 1 within each case, as separate records of the same employee.
    int n = 0;
    for (const Novelty& r : c.rows)
      q.add(novelty(std::to_string(++n).c_str(), "1001", r.year, r.f3, r.f4, r.days), ana, d(1, 2));
    // Fatal, because the next line takes the first letter and must not do so on an empty map.
    ASSERT_EQ(q.entries().size(), 1u) << c.what;
    const vacations::MemoLetter& l = q.entries().begin()->second;
    EXPECT_EQ(vacations::letter_text(l), c.text) << c.what;
    // The letter is dated with the day passed to add, not with a date of the novelty.
    EXPECT_EQ(l.f_reg, d(1, 2)) << c.what;
    // The picture pads to 14 characters: four blanks before the ten of 52.123.456.
    EXPECT_EQ(l.cedula, "    52.123.456") << c.what;
  }
}

// The employees are added in descending order, so the ascending result comes from the map's key
// and not from the order of the calls.
TEST(MemoLetters, OneLetterPerEmployeeInCodeOrderAndTheNameCutAt40) {
  vacations::MemoLetters q;
  const data::EMP longname = employee("2002", "JOSE DE JESUS ALEJANDRO", "MONTENEGRO VALDERRAMA", "1.019.876");
  q.add(novelty("1", "2002", 2025, d(2, 3), d(11, 3), 7), longname, d(1, 2));
  q.add(novelty("2", "1001", 2025, d(2, 3), d(11, 3), 7), employee("1001", "ANA", "GOMEZ", ""), d(1, 2));
  ASSERT_EQ(q.entries().size(), 2u);
  EXPECT_EQ(q.entries().begin()->first, "1001");
  const vacations::MemoLetter& l = q.entries().at("2002");
  // The names take 23 characters and the blank one, which leaves 16 of the 40 for the surnames:
  // "MONTENEGRO VALDE".
  EXPECT_EQ(l.apenmb, "JOSE DE JESUS ALEJANDRO MONTENEGRO VALDE");
  EXPECT_EQ(l.cedula, "             1") << "the document's number is read up to its first point";
  // The text line mixes fixed numbers with the values. The company loses its trailing blanks,
  // while the document number keeps the padding of its picture. The line ends with a comma after
  // the date.
  EXPECT_EQ(vacations::letter_line(l, vacations::letter_text(l), "Industrias Andinas S.A.S.  "),
            "2,Industrias Andinas S.A.S.,4,5," + vacations::letter_text(l) +
                ",9,             1,JOSE DE JESUS ALEJANDRO MONTENEGRO VALDE,12,2002,01.02.2026,");
}

// ---- The statement and the report ------------------------------------------------------------

class MemoTest : public frame::testing::ClerkTest {
 protected:
  // Five approved novelties with a return date, of which X5 has no employee, and four that the
  // statement must refuse, each for a single reason. A letter or a selected row too many therefore
  // points to the condition that failed.
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:memovac", "Renu:WinMemo"}) grant_all(n);
    put(data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
    put(employee("1001", "ANA MARIA", "GOMEZ ROJAS", "52123456"));
    put(employee("1002", "JUAN", "PEREZ", "80111222"));
    put(employee("1003", "LUISA", "DIAZ", "1020304"));
    put(novelty("A1", "1001", 2024, d(2, 3), d(11, 3), 7));
    put(novelty("A2", "1001", 2025, d(12, 3), d(20, 3), 8));
    put(novelty("B1", "1002", 2025, d(9, 3), d(20, 3), 10));
    put(novelty("C1", "1003", 2025, d(16, 3), d(27, 3), 10));
    put(novelty("X1", "1002", 2025, d(1, 4), d(9, 4), 5, ""));   // pending
    put(novelty("X2", "1002", 2025, d(1, 4), d(9, 4), 5, "2"));  // denied
    put(novelty("X3", "1002", 2025, d(1, 4), d(9, 4), 5, "1", "A"));  // an absence
    put(novelty("X4", "1003", 2025, d(1, 4), 0, 5));                  // no return
    put(novelty("X5", "9999", 2025, d(1, 4), d(9, 4), 5));            // no such employee
    glo.ANO = "";
    glo.E_D = "";
    // High enough to take in X5 as well, so that only its missing employee keeps it from being
    // printed.
    glo.E_HASTA = "9999";
    // The range covers all of 2026, so the dates exclude nothing until a test narrows them.
    glo.F_D = d(1, 1);
    glo.F_H = d(31, 12);
    glo.FORMATFECHA = "@D12";
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    // A path without an extension; the text file is read back from it with ".peq" added.
    base = (dir.path() + "/memo").toStdString();
    // Needed by the window test, which starts its procedure by name.
    vacations::register_procedures();
  }
  void TearDown() override {
    // A window or report still running reads these globals, so they are cleared only after the
    // started procedures have finished.
    runtime::wait_all_finished(20s);
    glo.E_D.clear();
    glo.E_HASTA.clear();
    glo.F_D = 0;
    glo.F_H = 0;
    glo.ANO.clear();
    ClerkTest::TearDown();
  }
  // Runs the statement as it stands for the current globals and gives the novelty numbers in the
  // order read, so the tests check the ordering together with the selection.
  static std::vector<std::string> selected() {
    auto& nax = db::access<data::NAX>();
    std::vector<std::string> out;
    // Not fatal, because a fatal assertion cannot be used in a function that returns a value. The
    // message shows the statement that was refused.
    EXPECT_EQ(nax.sql(vacations::memo_statement()), 0) << vacations::memo_statement();
    while (nax.next() == 0) out.push_back(nax.buffer().NUMERO.clip());
    return out;
  }
  ui::ScriptedDriver user{20s};
  QTemporaryDir dir;
  std::string base;
};

// Both date limits are inclusive and look at different dates: the exit against the from-date, the
// return against the to-date. With a to-date of 20 March, A2 and B1 stay because they return that
// very day, while C1, back on 27 March, drops out. X5 is selected here because the statement does
// not look for the employee.
TEST_F(MemoTest, TheStatementSelectsApprovedVacationsInTheRangesInLetterOrder) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* from_emp;
    const char* to_emp;
    std::int32_t f_d, f_h;
    V rows;
  };
  const Case cases[] = {
      {"every approved vacation with a return", "", "9999", d(1, 1), d(31, 12), V{"A1", "A2", "B1", "C1", "X5"}},
      {"the employee range", "1002", "1003", d(1, 1), d(31, 12), V{"B1", "C1"}},
      {"an exit before the from-date is left out", "", "9999", d(3, 3), d(31, 12), V{"A2", "B1", "C1", "X5"}},
      {"a return after the to-date is left out", "", "9999", d(1, 1), d(20, 3), V{"A1", "A2", "B1"}},
      {"no from-date: no exit condition", "", "9999", 0, d(20, 3), V{"A1", "A2", "B1"}},
      {"no to-date: no return condition, still a return", "", "9999", d(10, 3), 0, V{"A2", "C1", "X5"}},
      {"inverted employees select nothing", "1003", "1001", d(1, 1), d(31, 12), V{}},
  };
  // The statement takes its ranges from the globals, so they are set afresh for each case.
  for (const Case& c : cases) {
    glo.E_D = c.from_emp;
    glo.E_HASTA = c.to_emp;
    glo.F_D = c.f_d;
    glo.F_H = c.f_h;
    EXPECT_EQ(selected(), c.rows) << c.what;
  }
  // A blank date format must still give a usable date condition.
  glo.FORMATFECHA = "";  // the picture of the variable (default "@D12")
  glo.F_D = d(3, 3);
  glo.F_H = 0;
  glo.E_D = "";
  glo.E_HASTA = "9999";
  EXPECT_EQ(selected(), (V{"A2", "B1", "C1", "X5"}));
  // The rule comes on top of the ranges, which are still those that select four novelties, and
  // narrows them to 1002.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = '1002'"));
  EXPECT_EQ(selected(), (V{"B1"})) << "the user's restriction";
}

// Runs the report twice with the same globals, first to pages and then to the text file, so both
// outputs can be checked against the same three letters.
TEST_F(MemoTest, EachLetterTwiceOnItsPageAndItsLineInTheTextFile) {
  glo.ANO = "2025";  // 1001's 2024 novelty is left out: one period
  const auto r = vacations::testing::run_report(user, [] { renu::MEMOVAC(); }, "MetaFile", base);
  // X5 is within the ranges but has no employee, so it gives no page. The check is fatal because
  // the first page is indexed further down.
  ASSERT_EQ(r.pages.size(), 3u) << "one page a letter: 1001, 1002, 1003";
  const std::string today = core::format(core::today(), "@d6.");
  for (std::size_t i = 0; i < r.pages.size(); ++i) {
    const std::vector<std::string> l = vacations::testing::lines(r.pages[i]);
    // Counts whole lines, so a line with anything more on it does not match. A label and its value
    // share one line, with a bar between them.
    const auto count = [&](const std::string& s) { return std::count(l.begin(), l.end(), s); };
    // Page i must belong to the i-th employee code, which checks the order of the pages as well.
    const std::string code = "100" + std::to_string(i + 1);
    EXPECT_EQ(count("Industrias Andinas S.A.S."), 2) << code;
    EXPECT_EQ(count("Carnet :|" + code), 2) << code;
    EXPECT_EQ(count("Fecha :|" + today), 2) << code;
    EXPECT_EQ(count("Atte Jefe de Area"), 2) << code;
  }
  // The letter's body: the lines of its text block, in each of the two copies.
  const std::string letter =
      "Sr(a) : ANA MARIA GOMEZ ROJAS nos permitimos informarle que ud. disfrutará del periodo 2025, 8 días hábiles "
      "de vacaciones a partir del próximo 12.03.2026 y debe regresar el 20.03.2026 en el turno ______.";
  // The letter is wrapped over several text items. Those in the block's column are sorted into the
  // two copies by their height on the page, then joined again.
  std::string copies[2];
  for (const report::Item& it : r.pages[0].items)
    if (it.kind == report::Item::Kind::Text && it.x == 240 + 438) {
      std::string& c = copies[it.y < 490 + 5448 ? 0 : 1];
      // Trailing blanks are clipped and one blank is put between lines; otherwise the joined text
      // would differ from the letter where it was wrapped.
      c += (c.empty() ? "" : " ") + std::string(core::clip(it.text));
    }
  EXPECT_EQ(copies[0], letter);
  EXPECT_EQ(copies[1], letter);
  const auto first = vacations::testing::lines(r.pages[0]);
  EXPECT_EQ(std::count(first.begin(), first.end(), "ANA MARIA GOMEZ ROJAS"), 2);
  // On the page the document number stands without the padding that the text file keeps.
  EXPECT_EQ(std::count(first.begin(), first.end(), "52.123.456"), 2);

  const auto text = vacations::testing::run_report(user, [] { renu::MEMOVAC(); }, "Archivo", base);
  const std::vector<std::string> peq = vacations::testing::file_lines(base + ".peq");
  ASSERT_EQ(peq.size(), 3u);
  for (const std::string& l : peq) {
    // rfind from position 0 can match only at the start of the line, so this is a test of the
    // prefix.
    EXPECT_EQ(l.rfind("2,Industrias Andinas S.A.S.,4,5,Sr(a) : ", 0), 0u) << l;
    // The last field is the letter's date, today, followed by the closing comma.
    EXPECT_EQ(l.substr(l.size() - today.size() - 1), today + ",") << l;
  }
  EXPECT_NE(peq[1].find(",9,    80.111.222,JUAN PEREZ,12,1002,"), std::string::npos) << peq[1];
}

// The PDF is turned back into text and phrases are counted in it. Two of each are expected, for
// the two copies on the page. No year is set here, so both novelties of 1001 are gathered: 2024
// and 2025, 7 + 8 = 15 days.
TEST_F(MemoTest, TheDiscoFileReadsBackAsTheLetters) {
  glo.E_D = "1001";
  glo.E_HASTA = "1001";
  vacations::testing::run_report(user, [] { renu::MEMOVAC(); }, "Disco", base, true);
  const std::string text = vacations::testing::pdf_text(base);
  ASSERT_FALSE(text.empty()) << "pdftotext reads " << base;
  auto count = [&](const std::string& s) {
    std::size_t n = 0;
    // Searches again one character after each match until nothing is found.
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("disfrutará los periodos 2024 al 2025, 15 días"), 2u) << text;
  EXPECT_EQ(count("02.03.2026"), 2u) << text;
  EXPECT_EQ(count("20.03.2026 en el turno ______."), 2u) << text;
  EXPECT_EQ(count("Carnet :"), 2u) << text;
  EXPECT_EQ(count("JUAN"), 0u) << "only the chosen employee";
}

// A year without novelties: the text file is still created, but holds no line, and no preview
// opens.
TEST_F(MemoTest, NothingSelectedPrintsNoLetterAndLeavesTheFileEmpty) {
  glo.ANO = "2030";
  const auto r = vacations::testing::run_report(user, [] { renu::MEMOVAC(); }, "Archivo", base);
  EXPECT_TRUE(vacations::testing::file_lines(base + ".peq").empty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(base + ".peq")));
  EXPECT_EQ(r.previews, 0);
}

// ---- The window -------------------------------------------------------------------------------

TEST_F(MemoTest, TheWindowsRulesAndItsReport) {
  // Set to a date other than the one expected, so that the check below shows the window replacing
  // it when it opens.
  glo.F_D = d(1, 1);
  glo.E_D = "1002";
  glo.E_HASTA = "1002";
  glo.ANO = "2025";
  runtime::start(frame::find_procedure_by_name("RENU:WINMEMO"));
  auto w = user.wait(renu::kMemoWindowTitle);
  const std::string today = core::format(core::today(), "@d6.");
  EXPECT_EQ(w.text("?GLO:F_D"), today) << "both dates open on today";
  EXPECT_EQ(w.text("?GLO:F_H"), today);
  EXPECT_EQ(w.value("?GLO:E_D"), "1002") << "the employees as the globals hold them";
  EXPECT_EQ(w.value("?GLO:ANO"), "2025");
  // The from-date raises a to-date below it; the to-date's own calendar does not check.
  w.type("?GLO:F_D", "01.03.2026");
  // A to-date typed below the from-date is accepted as it is; only a change of the from-date
  // compares the two.
  w.type("?GLO:F_H", "15.02.2026");
  // 10 February is below the to-date of 15 February, so nothing moves; the next entry, 20
  // February, is above it and raises it.
  w.type("?GLO:F_D", "10.02.2026");
  EXPECT_EQ(w.text("?GLO:F_H"), "15.02.2026");
  w.type("?GLO:F_D", "20.02.2026");
  EXPECT_EQ(w.text("?GLO:F_H"), "20.02.2026") << "raised to the from-date";
  // The answer is set before the button is pressed, ready for the calendar that the button opens.
  user.answer_day(d(1, 1));
  w.press("?BUTTON5");
  EXPECT_EQ(w.text("?GLO:F_H"), "01.01.2026") << "a to-date picked before the from-date stays";
  // 1 March is above the to-date of 1 January left by the step before, so the to-date follows.
  user.answer_day(d(1, 3));
  w.press("?BUTTON4");
  EXPECT_EQ(w.text("?GLO:F_H"), "01.03.2026") << "the from-date's calendar raises it";
  // A first employee above the last one raises it; a whole code is kept.
  w.type("?GLO:E_HASTA", "1001");
  w.type("?GLO:E_D", "1003");
  EXPECT_EQ(w.value("?GLO:E_HASTA"), "1003");
  // Leaves the range at 1001 to 1003, which the report at the end of this test uses.
  w.type("?GLO:E_D", "1001");
  EXPECT_EQ(w.value("?GLO:E_HASTA"), "1003") << "a lower first employee leaves the last one";
  // "Informe" runs the memo, then closes the window.
  w.type("?GLO:F_D", "01.01.2026");
  w.type("?GLO:F_H", "31.12.2026");
  w.press("?CLOSE");
  auto dev = user.wait("Dispositivo de Salida");
  dev.choose("?PUX:DESTINO", "Archivo");
  dev.type("?PUX:TMPFILE", base);
  // Prepared before "?OK" is pressed, because the preview comes up during the run and has to be
  // dismissed for the run to end.
  ui::DialogAnswer close_preview;
  close_preview.button = ui::button::Cancel;
  user.answer(close_preview);
  dev.press("?OK");
  // The window closes only after the memo has run, so the file is complete when it is read.
  user.wait_closed(w);
  const auto peq = vacations::testing::file_lines(base + ".peq");
  // Three letters, where the range held at the opening would have given one: the report uses the
  // values changed in the window.
  ASSERT_EQ(peq.size(), 3u);
  EXPECT_NE(peq[0].find("1001"), std::string::npos);
}

}  // namespace
