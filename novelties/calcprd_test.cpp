// KOVI:CALCPRD over a small payroll calendar: which open period answers for a date, where the
// answer goes by mode, the variables that steer it, its messages and its trace line.
#include "novelties/calcprd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/managers.h"
#include "platform/textfile/textfile.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Two dialogs are equal only when text, caption and icon all match. The buttons offered are not
// kept, so no test here checks them.
struct Shown {
  std::string text, caption;
  runtime::Icon icon;
  bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the dialogs in words instead of raw bytes; the test library finds
// it by argument lookup, so it has to stay in the namespace of Shown.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.text << " | " << s.caption << " | " << runtime::icon_name(s.icon) << "}";
}

// Records every message box and stop dialog; the stop dialog is answered with `end`.
struct RecordingPresenter : runtime::Presenter {
  // Kept in order of appearance, message boxes and stop dialogs together. A test clears it before
  // each case, otherwise the dialogs of earlier cases would count too.
  std::vector<Shown> shown;
  // True plays a user who ends the program, which makes send_cpr return false and CALCPRD return
  // at once; false plays one who goes on.
  bool end = false;
  int message(const std::string& text, const std::string& caption, runtime::Icon icon, int, int) override {
    shown.push_back({text, caption, icon});
    return runtime::button::OK;
  }
  bool stop(const std::string& text) override {
    // A stop dialog has neither caption nor icon of its own, so a fixed pair marks it and tells it
    // from a message box in the same list.
    shown.push_back({text, "stop", runtime::Icon::None});
    return end;
  }
};

Lines read_lines(const std::string& path) {
  textfile::LineFile f;
  Lines out;
  // A file that does not exist reads as no lines. The cases that expect no trace depend on this,
  // because they delete the file first and nothing may create it again.
  if (!f.open(path, textfile::LineFile::Mode::Read)) return out;
  std::string line;
  while (f.read_line(line)) out.push_back(line);
  return out;
}

// Takes the day first, as the trace line prints dates, while date_mdy takes the month first: d(15,
// 11, 2026) is 15 November 2026.
std::int32_t d(int day, int m, int y) { return core::date_mdy(m, day, y); }

class CalcPrdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables have to exist before load_calendar inserts into CPR at the end of the set-up.
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    // The random suffix gives each test its own folder, so runs at the same time do not share a
    // message file.
    folder_ = fs::temp_directory_path() / ("kovi_calcprd_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    rru_ = (folder_ / "KOVIRRU.TXT").string();
    // Closed before the name changes, so that a file still open from earlier does not go on
    // receiving the lines.
    novelties::close_message_file();
    data::set_rru_file_name(rru_);
    runtime::set_presenter(&presenter_);
    load_calendar();
  }
  void TearDown() override {
    // The registered presenter is a member of this fixture; the pointer has to be withdrawn before
    // the fixture is destroyed or it would dangle.
    runtime::set_presenter(nullptr);
    novelties::close_message_file();
    data::set_rru_file_name("");
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Inserts one CPR row. A failed assertion leaves only this helper, not its caller, so
  // load_calendar would go on with the next period.
  void period(const char* tipo, const char* clase, int year, int month, const char* periodo, int first_day,
              const char* estado = "") {
    auto& f = db::access<data::CPR>();
    f.clear();
    auto& r = f.buffer();
    r.TIPO_NOM = tipo;
    r.CLASE_NOM = clase;
    r.ANO = std::to_string(year);
    // The month is padded to two digits because CALCPRD orders by this text: "09" sorts before
    // "10", whereas "9" would sort after it and upset the reading order.
    r.MES = (month < 10 ? "0" : "") + std::to_string(month);
    r.PERIODO = periodo;
    r.F_INI = core::date_mdy(month, first_day, year);
    // CALCPRD's statements ask for a blank state, so the "C" given to some periods keeps them out
    // of the list and out of the count of steps.
    r.ESTADO = estado;
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }

  // MEN/ADM: monthly, with an old December never closed, closed November 2025 and February 2026.
  // QUI/OPE: semi-monthly from October to December 2026, the first half of November closed.
  // MEN/COM: open only in late 2025 and December 2026. Q'X/OPE: a payroll code holding a quote.
  void load_calendar() {
    // For a date in January 2026 the window opens at 2025/12. This row would pass the month test,
    // 12 >= 12, so only the statement's condition on the year keeps it out.
    period("MEN", "ADM", 2024, 12, "01", 1);
    // Read for a January 2026 date, since its year is 2025, but dropped by the row loop: the year
    // is not past 2025 and 10 is below 12.
    period("MEN", "ADM", 2025, 10, "01", 1);
    period("MEN", "ADM", 2025, 11, "01", 1, "C");
    period("MEN", "ADM", 2025, 12, "01", 1);
    period("MEN", "ADM", 2026, 1, "01", 1);
    period("MEN", "ADM", 2026, 2, "01", 1, "C");
    for (int m = 3; m <= 12; ++m) period("MEN", "ADM", 2026, m, "01", 1);
    period("MEN", "ADM", 2027, 1, "01", 1);
    for (int m = 10; m <= 12; ++m) {
      period("QUI", "OPE", 2026, m, "01", 1, m == 11 ? "C" : "");
      // The second half starts on the 16th. That day already belongs to it, because the loop stops
      // only at a period that starts after the date.
      period("QUI", "OPE", 2026, m, "02", 16);
    }
    // For 20 June 2026 the first statement finds only December 2026, which starts too late, so the
    // list is empty. The fallback then lists October and December 2025 and takes the last, without
    // applying the steps.
    period("MEN", "COM", 2025, 10, "01", 1);
    period("MEN", "COM", 2025, 12, "01", 1);
    for (int m = 1; m <= 11; ++m) period("MEN", "COM", 2026, m, "01", 1, "C");
    period("MEN", "COM", 2026, 12, "01", 1);
    // Unless the quote is escaped when the statement is built, it would end the SQL text early and
    // the statement would be refused.
    period("Q'X", "OPE", 2026, 11, "01", 1);
  }

  // Replaces all the variables, so nothing carries over from the case before. An empty argument
  // stores no row at all, which differs from storing "0".
  void set_variables(const char* wud, const char* steps, const char* debug_var) {
    ASSERT_TRUE(tdb.session().exec("DELETE FROM VSV"));
    ASSERT_TRUE(tdb.session().exec("DELETE FROM VCP"));
    if (*wud) {
      auto& v = db::access<data::VSV>();
      v.clear();
      v.buffer().IDVARIABLE = "Wud:CptCons";
      v.buffer().DESCRIPCION = "Concepto de Vacaciones";
      v.buffer().TIPO = "Alfanumerica";
      v.buffer().VALOR = wud;
      ASSERT_EQ(v.insert(), 0);
    }
    // Returns nothing because the assertion inside needs a void function; a failed insert leaves
    // only the lambda.
    auto vcp = [](const char* vacation_concept, const char* id, const char* value) {
      auto& c = db::access<data::VCP>();
      c.clear();
      c.buffer().CONCEPTO = vacation_concept;
      c.buffer().IDVARIABLE = id;
      c.buffer().VALOR = value;
      ASSERT_EQ(c.insert(), 0);
    };
    if (*steps) vcp("VAC", "Kovi:NroPrd", steps);
    if (*debug_var) vcp("VAC", "Debug", debug_var);
    // Another vacation_concept with a step of its own.
    vcp("VACX", "Kovi:NroPrd", "1");
  }

  // Fills the outputs of both modes with a value no period has, so a cleared or untouched output
  // shows.
  static void prefill() {
    // CALCPRD works on this same thread's buffer and on the same globals, so the values set here
    // are the ones it finds.
    auto& nax = db::buf<data::NAX>();
    nax.ANO = "1999";
    nax.MES = "99";
    nax.PERIODO = "99";
    glo.ANONAX = "1999";
    glo.MESNAX = "99";
    glo.PRDNAX = "99";
  }

  // Declared first, so it is destroyed last, after the other members.
  db::testing::TestDatabase tdb;
  RecordingPresenter presenter_;
  fs::path folder_;
  std::string rru_;
};

struct Period {
  std::string ano, mes, prd;
  bool operator==(const Period&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Period& p) { return os << "[" << p.ano << "/" << p.mes << "/" << p.prd << "]"; }

// Has to repeat the values of prefill; if they differ, the check on the outputs of the other mode
// fails.
const Period kUntouched{"1999", "99", "99"};
// CALCPRD clears the outputs of its mode before its first check, so this is what remains when it
// returns without choosing a period.
const Period kCleared{"", "", ""};

TEST_F(CalcPrdTest, PicksTheOpenPeriodOfTheDate) {
  const Shown kNoPeriods{"No existen periodos Abiertos", "Revise Periodos", runtime::Icon::Information};
  const Shown kNoConcept{"Debe de Indicar el concepto de Vacaciones - Variable de Usuario Wud:CptCons", "Revise",
                         runtime::Icon::Question};
  struct Case {
    const char* name;
    const char *tipo, *clase;
    std::int32_t date;
    const char* mode;
    const char* vacation_concept;
    const char *wud, *steps, *debug_var;  // "Wud:CptCons"; "Kovi:NroPrd" and "Debug" of VAC
    // Any value but 0 turns the trace on and the variable is not asked: 7 traces even where
    // "Debug" is "0".
    std::uint8_t debug;
    Period answer;  // in the outputs of the mode
    std::vector<Shown> shown;
    const char* trace;  // the line added to the message file; "" none
  };
  // For MEN/ADM on 15.11.2026 the window opens at 2026/10 and December starts too late, so the
  // list is October and November. Steps 0 pick entry 2, November; steps 1 pick entry 1, October;
  // steps 5 give -3, raised to 1, October again. VACX has 1 step of its own while VAC is set to 0,
  // so October there shows which concept was used.
  const Case cases[] = {
      {"monthly, steps 0: the period that holds the date", "MEN", "ADM", d(15, 11, 2026), "N", "VAC", "", "", "", 0,
       {"2026", "11", "01"}, {}, ""},
      {"monthly, steps 1: the period before", "MEN", "ADM", d(15, 11, 2026), "N", "VAC", "", "1", "", 0,
       {"2026", "10", "01"}, {}, ""},
      {"monthly, steps past the list: its first entry, the month before", "MEN", "ADM", d(15, 11, 2026), "N", "VAC",
       "", "5", "", 0, {"2026", "10", "01"}, {}, ""},
      {"January: the window opens in December of the year before", "MEN", "ADM", d(10, 1, 2026), "N", "VAC", "", "0",
       "", 0, {"2026", "01", "01"}, {}, ""},
      {"January, steps 1: December of the year before", "MEN", "ADM", d(10, 1, 2026), "N", "VAC", "", "1", "", 0,
       {"2025", "12", "01"}, {}, ""},
      {"January, steps past the list: nothing before that December counts", "MEN", "ADM", d(10, 1, 2026), "N",
       "VAC", "", "9", "", 0, {"2025", "12", "01"}, {}, ""},
      {"the closed period of the date is skipped", "MEN", "ADM", d(15, 2, 2026), "N", "VAC", "", "", "", 0,
       {"2026", "01", "01"}, {}, ""},
      {"semi-monthly, second half", "QUI", "OPE", d(20, 12, 2026), "N", "VAC", "", "", "", 0, {"2026", "12", "02"},
       {}, ""},
      {"semi-monthly, steps 1 steps back one half", "QUI", "OPE", d(20, 12, 2026), "N", "VAC", "", "1", "", 0,
       {"2026", "12", "01"}, {}, ""},
      {"semi-monthly, first half closed: the last open half before it", "QUI", "OPE", d(15, 11, 2026), "N", "VAC",
       "", "", "", 0, {"2026", "10", "02"}, {}, ""},
      {"semi-monthly, steps 1 passes over the closed half", "QUI", "OPE", d(16, 11, 2026), "N", "VAC", "", "1", "", 0,
       {"2026", "10", "02"}, {}, ""},
      {"fallback: the last open period before the date, whatever the steps", "MEN", "COM", d(20, 6, 2026), "N", "VAC",
       "", "1", "", 0, {"2025", "12", "01"}, {}, ""},
      {"nothing open on or before the date", "MEN", "ADM", d(1, 1, 2024), "N", "VAC", "", "", "", 0, kCleared,
       {kNoPeriods}, ""},
      {"a payroll without periods", "QUI", "XXX", d(15, 11, 2026), "Q", "VAC", "", "", "", 0, kCleared, {kNoPeriods},
       ""},
      {"a payroll code holding a quote", "Q'X", "OPE", d(15, 11, 2026), "Q", "VAC", "", "", "", 0,
       {"2026", "11", "01"}, {}, ""},
      {"blank vacation_concept and no Wud:CptCons", "MEN", "ADM", d(15, 11, 2026), "N", " ", "", "1", "", 1, kCleared,
       {kNoConcept}, ""},
      {"blank vacation_concept, mode Q: the globals are cleared", "MEN", "ADM", d(15, 11, 2026), "Q", "", "", "", "", 0,
       kCleared, {kNoConcept}, ""},
      {"blank vacation_concept taken from Wud:CptCons", "MEN", "ADM", d(15, 11, 2026), "N", "", "VAC", "1", "", 0,
       {"2026", "10", "01"}, {}, ""},
      {"a vacation_concept given wins over Wud:CptCons", "MEN", "ADM", d(15, 11, 2026), "N", "VACX", "VAC", "0", "", 0,
       {"2026", "10", "01"}, {}, ""},
      {"mode n is N", "MEN", "ADM", d(15, 11, 2026), "n", "VAC", "", "", "", 0, {"2026", "11", "01"}, {}, ""},
      {"mode Q writes the globals", "MEN", "ADM", d(15, 11, 2026), "Q", "VAC", "", "", "", 0, {"2026", "11", "01"}, {},
       ""},
      {"blank mode writes the globals", "MEN", "ADM", d(15, 11, 2026), "", "VAC", "", "", "", 0, {"2026", "11", "01"},
       {}, ""},
      {"mode x writes the globals", "MEN", "ADM", d(15, 11, 2026), "x", "VAC", "", "", "", 0, {"2026", "11", "01"}, {},
       ""},
      {"debug on by the parameter", "MEN", "ADM", d(15, 11, 2026), "Q", "VAC", "", "1", "", 1, {"2026", "10", "01"},
       {},
       " Kovi:NroPrd 1 nroreg# 1 RECORDS(QUEEPRD) 2 QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo 20261001 IN:tIPO Q "
       "IN:CONCEPTO VAC IN:FECHA 15.11.2026"},
      {"debug on by the variable, after the fallback", "MEN", "COM", d(20, 6, 2026), "N", "", "VAC", "1", "1", 0,
       {"2025", "12", "01"}, {},
       " Kovi:NroPrd 1 nroreg# 2 RECORDS(QUEEPRD) 2 QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo 20251201 IN:tIPO N "
       "IN:CONCEPTO VAC IN:FECHA 20.06.2026"},
      {"debug parameter 0 and the variable 0: no trace", "QUI", "OPE", d(16, 11, 2026), "N", "VAC", "", "", "0", 0,
       {"2026", "11", "02"}, {}, ""},
      {"debug parameter wins over a variable of 0", "QUI", "OPE", d(16, 11, 2026), "N", "VAC", "", "2", "0", 7,
       {"2026", "10", "01"}, {},
       " Kovi:NroPrd 2 nroreg# 1 RECORDS(QUEEPRD) 3 QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo 20261001 IN:tIPO N "
       "IN:CONCEPTO VAC IN:FECHA 16.11.2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_variables(c.wud, c.steps, c.debug_var);
    // The file is closed before it is deleted, so that this case's trace goes to a new file and
    // not to one still held open.
    novelties::close_message_file();
    fs::remove(rru_);
    presenter_.shown.clear();
    auto& emp = db::buf<data::EMP>();
    // The payroll comes from the thread's EMP buffer alone; CALCPRD reads no employee row, so none
    // is inserted.
    emp.TIPO_NOM = c.tipo;
    emp.CLASE_NOM = c.clase;
    prefill();

    kovi::CALCPRD(c.date, c.mode, c.vacation_concept, c.debug);

    const auto& nax = db::buf<data::NAX>();
    const Period in_nax{nax.ANO.str(), nax.MES.str(), nax.PERIODO.str()};
    const Period in_glo{glo.ANONAX.str(), glo.MESNAX.str(), glo.PRDNAX.str()};
    const bool n_mode = std::string(c.mode) == "N" || std::string(c.mode) == "n";
    EXPECT_EQ(n_mode ? in_nax : in_glo, c.answer);
    // The outputs of the other mode must keep the prefilled values: a call writes or clears one
    // set only.
    EXPECT_EQ(n_mode ? in_glo : in_nax, kUntouched);
    EXPECT_EQ(presenter_.shown, c.shown);
    // Closed before reading, so that a line still buffered reaches the disk.
    novelties::close_message_file();
    EXPECT_EQ(read_lines(rru_), *c.trace ? Lines{c.trace} : Lines{});
  }
}

TEST_F(CalcPrdTest, TheTraceLineIsAddedAfterWhatTheMessageFileHolds) {
  // The variable alone turns the trace on here, since both calls pass 0 for debug.
  set_variables("", "", "1");
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  db::buf<data::EMP>().TIPO_NOM = "MEN";
  db::buf<data::EMP>().CLASE_NOM = "ADM";
  kovi::CALCPRD(d(15, 11, 2026), "Q", "VAC", 0);
  // The window opens at 2025/12, so December and January are listed; February is closed and March
  // starts too late. With 0 steps entry 2 of 2 is picked, January.
  kovi::CALCPRD(d(10, 1, 2026), "Q", "VAC", 0);
  novelties::close_message_file();
  const Lines lines = read_lines(rru_);
  // Four lines come from CreateMessageFile and one from each call. The assertion stops the test
  // before the indexes below could run past the end.
  ASSERT_EQ(lines.size(), 6u);
  // Only the beginning of the heading is compared; the rest of the line is left open.
  EXPECT_EQ(lines[0].rfind("Para el Procedimiento Programación Gráfica de Vacaciones de renu:Progvac ", 0), 0u);
  EXPECT_EQ(lines[4],
            " Kovi:NroPrd 0 nroreg# 2 RECORDS(QUEEPRD) 2 QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo 20261101 IN:tIPO Q "
            "IN:CONCEPTO VAC IN:FECHA 15.11.2026");
  EXPECT_EQ(lines[5],
            " Kovi:NroPrd 0 nroreg# 2 RECORDS(QUEEPRD) 2 QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo 20260101 IN:tIPO Q "
            "IN:CONCEPTO VAC IN:FECHA 10.01.2026");
}

TEST_F(CalcPrdTest, ARefusedStatementStopsAndGoingOnEndsAsWithNoPeriods) {
  struct Case {
    const char* name;
    bool end;          // the user ends the program in the stop dialog
    std::size_t stops;  // stop dialogs shown
    bool no_periods;   // "No existen periodos Abiertos" follows
  };
  // Going on, the first refusal leaves the list empty, so the fallback statement runs and is
  // refused too, and the message about periods follows: three dialogs. Ending, CALCPRD returns
  // after the first refusal: one dialog.
  const Case cases[] = {
      {"go on: both statements are reported, then no periods", false, 2, true},
      {"end: nothing runs after the first", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_variables("", "", "");
    // Without the table both SELECT statements on CPR are refused by the database.
    ASSERT_TRUE(tdb.session().exec("DROP TABLE CPR"));
    presenter_.shown.clear();
    presenter_.end = c.end;
    db::buf<data::EMP>().TIPO_NOM = "MEN";
    db::buf<data::EMP>().CLASE_NOM = "ADM";
    prefill();

    kovi::CALCPRD(d(15, 11, 2026), "Q", "VAC", 0);

    ASSERT_EQ(presenter_.shown.size(), c.stops + (c.no_periods ? 1 : 0));
    for (std::size_t i = 0; i < c.stops; ++i) {
      EXPECT_EQ(presenter_.shown[i].caption, "stop");
      const std::string& text = presenter_.shown[i].text;
      EXPECT_EQ(text.rfind("File System Error CPR ", 0), 0u) << text;
      // The text ends with the driver's own message, so it has to be longer than the fixed part.
      EXPECT_GT(text.size(), std::string("File System Error CPR ").size()) << "the driver's message is missing";
    }
    if (c.no_periods) {
      EXPECT_EQ(presenter_.shown.back().text, "No existen periodos Abiertos");
    }
    EXPECT_EQ((Period{glo.ANONAX.str(), glo.MESNAX.str(), glo.PRDNAX.str()}), kCleared);
    // Puts CPR back so that the next case has a table to drop. It comes back without the calendar,
    // which does no harm because no case here gets as far as reading a row.
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
  }
}

}  // namespace
