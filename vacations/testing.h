/*
 * Provides a test fixture that starts each test with created tables, a few catalogue rows and its
 * own message file. The builder methods return filled rows without storing them, so a test can
 * alter a row before passing it to insert. What the code under test shows, opens or writes is read
 * back through presenter.shown, opened and message_lines. SetUp installs process-wide hooks that
 * point into the fixture, and TearDown takes them out again.
 */
#pragma once
// A small vacation database for the tests of the accrual and the programme: payroll classes and
// types, the vacation concept and its variables, absence types, and helpers that add employees,
// periods, absences and vacation novelties. The message file goes to a folder of the test's own and
// every message box and stop dialog is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/tables.h"
#include "data/vacation.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/textfile/textfile.h"

namespace vacations::testing {

// The defaulted equality compares text, caption and icon together, so a test can check a whole
// message at once.
struct Shown {
  std::string text, caption;
  runtime::Icon icon;
  bool operator==(const Shown&) const = default;
};
// GoogleTest uses this operator to print a readable record when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.text << " | " << s.caption << " | " << runtime::icon_name(s.icon) << "}";
}

// Records every message box and stop dialog; the stop dialog is answered "go on".
struct RecordingPresenter : runtime::Presenter {
  std::vector<Shown> shown;
  int message(const std::string& text, const std::string& caption, runtime::Icon icon, int, int) override {
    shown.push_back({text, caption, icon});
    return runtime::button::OK;
  }
  bool stop(const std::string& text) override {
    // Stop dialogs share the list with message boxes; the caption "stop" and the None icon tell
    // them apart.
    shown.push_back({text, "stop", runtime::Icon::None});
    return false;
  }
};

inline std::vector<std::string> read_lines(const std::string& path) {
  textfile::LineFile f;
  std::vector<std::string> out;
  // A file that can't be opened gives an empty list, just as an empty file does.
  if (!f.open(path, textfile::LineFile::Mode::Read)) return out;
  std::string line;
  while (f.read_line(line)) out.push_back(line);
  return out;
}

// Takes the day first, while date_mdy wants the month first.
inline std::int32_t d(int day, int m, int y) { return core::date_mdy(m, day, y); }

// The payroll period "01" of a month, open from its first day to its last.
inline data::CPR month_period(const char* tipo, const char* clase, int year, int month) {
  data::CPR p;
  p.TIPO_NOM = tipo;
  p.CLASE_NOM = clase;
  p.ANO = std::to_string(year);
  p.MES = (month < 10 ? "0" : "") + std::to_string(month);
  p.PERIODO = "01";
  p.F_INI = core::date_mdy(month, 1, year);
  // The last day is the first of the next month minus one, so month lengths and leap years need no
  // table: February 2024 gives 1 March - 1 = 29 February. December moves to January of the next
  // year.
  p.F_FIN = (month == 12 ? core::date_mdy(1, 1, year + 1) : core::date_mdy(month + 1, 1, year)) - 1;
  return p;
}

class VacationDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    ASSERT_TRUE(tdb.session().create_tables(davu::tables()));
    // Both formats come from the session's profile, so SQL text built from these globals suits the
    // database under test.
    glo.FORMATFECHA = tdb.session().profile().date_picture;
    glo.DRIVERPEGAR = tdb.session().profile().concat;
    pux.USUARIO = "clerk";
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() / ("kovi_vac_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    rru_ = (folder_ / "KOVIRRU.TXT").string();
    // Closes a file an earlier test may have left open, before the name changes.
    novelties::close_message_file();
    data::set_rru_file_name(rru_);
    runtime::set_presenter(&presenter);
    runtime::set_document_opener([this](const std::string& path) {
      opened.push_back(path);
      return runtime::kOpenSucceeded;
    });
    variable("Wud:CptCons", "VAC");
    insert(data::CPT{"VAC", "Vacaciones disfrutadas"});
    // Beside the usual rows stand ones with a zero, such as "CER" with 0 against 15 for "ADM", so
    // tests can reach those edge cases.
    insert(data::CNM{"ADM", "Administrativa", 15});
    insert(data::CNM{"CER", "Sin vacaciones", 0});
    insert(data::TNM{"MEN", "Mensual", 8, 30});
    insert(data::TNM{"SHD", "Sin horas", 0, 30});
    insert(data::TNM{"SDP", "Sin periodo", 8, 0});
    insert(data::APT{"01", "Licencia no remunerada", "S"});
    insert(data::APT{"02", "Cita médica", "N"});
  }
  void TearDown() override {
    // The presenter and the opener's captured pointer belong to this fixture, so both hooks must
    // be removed before it is destroyed.
    runtime::set_presenter(nullptr);
    runtime::set_document_opener({});
    novelties::close_message_file();
    data::set_rru_file_name("");
    std::error_code ec;
    // The message file is closed before its folder is deleted; the error_code overload keeps a
    // failed deletion from throwing.
    std::filesystem::remove_all(folder_, ec);
  }

  // Public, for the tables of cases whose set-up steps take the fixture.
 public:
  template <class R>
  void insert(const R& row) {
    auto& f = db::access<R>();
    f.buffer() = row;
    // A fatal assertion leaves only this helper, so the calling test goes on after a failed
    // insert.
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }
  void variable(const char* id, const char* value) {
    data::VSV v;
    v.IDVARIABLE = id;
    v.VALOR = value;
    insert(v);
  }
  void concept_variable(const char* id, const char* value) {
    data::VCP v;
    v.CONCEPTO = "VAC";
    v.IDVARIABLE = id;
    v.VALOR = value;
    insert(v);
  }
  // The payroll type "MEN" and class "ADM" match rows seeded in SetUp; a test for other cases
  // changes them in the returned row.
  data::EMP employee(const std::string& code, std::int32_t seniority, const char* surname = "PEREZ",
                     const char* names = "ANA") {
    data::EMP e;
    e.EMPLEADO = code;
    e.APELLIDO = surname;
    e.NOMBRE = names;
    e.F_ANTIGUEDAD = seniority;
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.SUC_CIA = "NORTE";
    e.AREA = "ADM";
    return e;
  }
  data::VAC period(const std::string& code, int year, int cns, double due, double taken, std::int32_t exit = 0,
                   const char* state = "") {
    data::VAC v;
    // The number rises with every call, stored or not, so rows built by one fixture never share
    // it.
    v.CNSVAC = ++cnsvac_;
    v.EMPLEADO = code;
    v.ANO = year;
    v.CNS = static_cast<std::int16_t>(cns);
    v.DIAS_P = due;
    v.DIAS_T = taken;
    v.F_SAL_P = exit;
    v.ESTADO = state;
    return v;
  }
  data::APE absence(const std::string& code, const char* type, std::int32_t first, double hours, double cap) {
    data::APE a;
    a.N_AUSENCIA = "A" + std::to_string(++absences_);
    a.EMPLEADO = code;
    a.AUSENCIA = type;
    a.F_INI = first;
    a.HORAS = hours;
    a.HORAS_MAX = cap;
    return a;
  }
  data::NAX novelty(const std::string& code, int year, int cns, std::int32_t exit, std::int32_t back, double days) {
    data::NAX n;
    n.EMPLEADO = code;
    n.TIPO = "V";
    n.CLASE = "VAC";
    n.NUMERO = "N" + std::to_string(++novelties_);
    n.F1 = exit;
    n.F2 = back;
    // Exit and return dates fill both date pairs, and days fills both day fields; a test that
    // needs them to differ edits the returned row.
    n.F3 = exit;
    n.F4 = back;
    n.ANOVAC = year;
    n.CNS = static_cast<std::int16_t>(cns);
    n.DIASVAC = days;
    n.DIASPROG = days;
    return n;
  }
  std::vector<std::string> message_lines() {
    // The file is closed first so that buffered lines are on disk before it is read.
    novelties::close_message_file();
    return read_lines(rru_);
  }

  db::testing::TestDatabase tdb;
  RecordingPresenter presenter;
  std::vector<std::string> opened;  // files handed to their associated program
  std::filesystem::path folder_;
  std::string rru_;
  // GoogleTest builds a new fixture for each test, so numbering starts again at 1: "A1", "N1".
  int cnsvac_ = 0, absences_ = 0, novelties_ = 0;
};

}  // namespace vacations::testing
