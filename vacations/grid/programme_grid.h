#pragma once
// The grid of the vacation programme: one row per employee with vacation days due, one column per
// week of the vacation year. It holds the week calendar with its month tags, the rows with their
// week cells (day of a departure or return, four colours) and per-week arrays, and the work queues
// of the loads; it is filled from the vacation periods (VAC) and the vacation novelties already
// stored (NAX). Headless: the programme window shows it on the grid control and its period form
// and save read and write the rows.
//
//   vacations::grid::ProgrammeGrid grid(vacations::grid::GridInputs::from_globals());  // on opening
//   grid.on_row = [&] { window.redisplay(); };    // the progress bar shows grid.progress()
//   grid.load();                                  // again after a committed save
//   for (const GridRow& r : grid.rows()) ... r.SEMANA[w - 1].colours ...
//   int i = grid.find("1001");                    // index of the employee's row, or -1
//
// The inputs are taken once, when the window opens, and kept for every reload; the calendar is
// built once and never rebuilt. A row keeps the employee's whole code (the list shows its first
// nine characters), so two employees never share a row. Every load empties the rows and the work
// queues, reads each statement's rows whole before it merges them (the accrual of a new row may
// rewrite VAC), computes each employee's accrued days once, when the row is created, and writes
// its trace into the message file when the variable "Renu:ProgVacDb" is not 0.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/date.h"
#include "platform/core/decimal.h"
#include "platform/core/text.h"
#include "platform/core/types.h"

namespace db {
struct ErrorState;
}
namespace vacations {
class AccrualPass;
}

namespace vacations::grid {

inline constexpr int kWeeks = 57;

// Windows colour values (0xBBGGRR).
inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kCoveredBackground = 0xD2A66F;
inline constexpr std::int32_t kRed = 0xFF;

struct Colours {
  std::int32_t normal_fg = 0, normal_bg = kWhite, selected_fg = 0, selected_bg = kWhite;
  bool operator==(const Colours&) const = default;
};
// A statement of the programme that the database refused (its loads, the save's and the removal's
// reads): the statement goes on the clipboard, and the stop dialog shows the driver's error, a
// blank, the statement, a blank and the driver's message; there the user ends the program or goes
// on.
void stop_on_statement(const db::ErrorState& failure, std::string_view statement);

// A week the load leaves free, and a week a period covers.
inline constexpr Colours kFreeColours{0, kWhite, 0, kWhite};
inline constexpr Colours kCoveredColours{0, kCoveredBackground, kRed, kCoveredBackground};

// "En ", "Fe ", "Mr ", "Ab ", "Ma ", "Jn ", "Ju ", "Ag ", "Se ", "Oc ", "No ", "Di " for months 1 to 12.
std::string month_tag(int month);

struct Week {
  core::Long number = 0;  // 0: not built
  core::Date first, last;
  core::Text<3> tag;
  bool operator==(const Week&) const = default;
};

// The weeks of the vacation year: from the first day, seven days each, while a week starts before
// 31 January of the year after the vacation year, and never more than 57.
class WeekCalendar {
 public:
  WeekCalendar() = default;
  static WeekCalendar build(core::Date first_day, std::string_view vacation_year);
  // Week w, 1 to 57 (a week not built has number 0, no dates and a blank tag).
  const Week& week(int w) const { return weeks_.at(static_cast<std::size_t>(w - 1)); }
  int built() const { return built_; }
  // The heading above week column w: its clipped month tag; empty for a week not built.
  std::string heading(int w) const { return week(w).tag.clip(); }
  // The week whose days hold `day` (0 when none).
  int week_of(core::Date day) const;

 private:
  std::array<Week, kWeeks> weeks_{};
  int built_ = 0;
};

struct WeekCell {
  core::Byte day = 0;  // day of the month of a departure or return in the week; 0 = none
  Colours colours = kFreeColours;
  bool operator==(const WeekCell&) const = default;
};

// Per-week state: free, stored (a vacation novelty in NAX covers the week), placed in this window
// and not saved.
enum WeekState : core::Byte { kFree = 0, kStored = 1, kPlaced = 2 };

// A period placed on a week in this window: its days and the payroll year, month and period in
// which it is paid.
struct PlacedWeek {
  core::Long NUMERODIAS = 0;
  core::Text<4> ANONAX;
  core::Text<2> MESNAX;
  core::Text<2> PRDNAX;
};

// One employee's row. The arrays have one element per week: element w is [w - 1].
struct GridRow {
  core::Text<20> CODIGO;       // the whole employee code
  core::Text<39> EMPLEADO;     // surnames, a blank, first names
  core::Decimal DIAS_ACUM;     // available days, 2 places
  core::Decimal NOMINA;        // accrued to today, 2 places
  core::Decimal DIASFECHA;     // balances of periods whose programmed exit has come, 2 places
  core::Text<16> DIVISION;
  core::Text<6> PROGRAMADOS;   // "SI" or "NO"
  std::array<WeekCell, kWeeks> SEMANA{};
  core::Long CONSECUTIVO = 0;  // period number of the first row read
  core::Date FECHA_SAL_R;
  core::Long DIAS_VAC = 0;
  core::Date FECHA_REG_R;
  core::Date FECHANAXSAL, FECHANAXREG;  // the novelty last merged
  core::Text<40> NUMERONAX;
  std::set<std::string> ANO;   // the years merged for the employee
  core::Long SALDODIAS = 0;    // DIAS_ACUM without its fraction
  std::array<core::Date, kWeeks> FECHASAL{};
  std::array<core::Date, kWeeks> FECHAREG{};
  std::array<core::Byte, kWeeks> ESTADO{};
  // The periods placed in this window, per week: none after a load (empty), 57 weeks once a period
  // is placed on the row (place()).
  std::vector<PlacedWeek> placed;
  // False when the accrued days could not be computed (NOMINA is then 0).
  bool accrual_computed = true;

  // Week w's placed period (LOC:NUMERODIAS, LOC:ANONAX, LOC:MESNAX, LOC:PRDNAX), made on first use.
  PlacedWeek& place(int w);
  // Week w's placed period, or nullptr when the row holds none.
  const PlacedWeek* placed_at(int w) const;

  // The code as the list column "Empleado" shows it: its first nine characters.
  std::string code_shown() const;
  // The years as SQL literals joined by "," (for the save's statement), built whole from the set.
  std::string years_list() const;
};

// QVVAC: one entry per employee and year of the period load with a positive balance.
struct PeriodBalance {
  core::Text<20> EMPLEADO;
  core::Text<4> ANO;
  core::Decimal SALDOVAC;
  core::Decimal DIAS_T;
};
// QVNAX: one entry per employee and year of the novelty load with novelty days above 0 (and, after
// the markers, one of 0 days for every QVVAC entry without one).
struct NoveltyDays {
  core::Text<20> EMPLEADO;
  core::Text<4> ANO;
  core::Decimal SALDOVAC;
  core::Date F_CTROL;   // generation date of the first novelty read (0: none)
  double NROCTROL = 0;  // its control number as a number
};

// What the programme reads of the process-wide globals when its window opens.
struct GridInputs {
  core::Date first_day;          // GLO:F_D
  core::Text<4> year;            // GLO:ANO
  core::Byte by_classification = 0;  // GLO:PORCLA
  core::Byte only_exit_come = 0;     // GLO:FECHAPROG
  std::string classification;    // GLO:FILTRADO
  static GridInputs from_globals();
};

class ProgrammeGrid {
 public:
  explicit ProgrammeGrid(GridInputs inputs);
  ~ProgrammeGrid();

  // LoadProgrammeGrid: rebuilds the rows and the work queues from the database.
  void load();

  const GridInputs& inputs() const { return in_; }
  const WeekCalendar& calendar() const { return calendar_; }
  const std::vector<GridRow>& rows() const { return rows_; }
  GridRow& row(std::size_t i) { return rows_.at(i); }
  // Index of the row of an employee code (whole, trailing blanks aside), -1 when none.
  int find(std::string_view code) const;
  const std::vector<PeriodBalance>& qvvac() const { return qvvac_; }
  const std::vector<NoveltyDays>& qvnax() const { return qvnax_; }
  // The trace switch of the last load.
  bool debug() const { return debug_; }
  // Per cent of the statement being merged, 0 to 100 (also in GLO:TREG).
  core::Long progress() const { return progress_; }

  // The statement of a load as it is sent, conditions and order included: the novelty load (stored
  // vacation novelties on periods with days due) and the period load.
  enum class Load { Novelties = 1, Periods = 0 };
  std::string statement(Load load) const;

  // Called after every fetched row is merged, for the window to redisplay (progress bar included).
  std::function<void()> on_row;

 private:
  struct Fetched;
  void run_statement(int kind);
  void merge(int kind, const Fetched& f);
  void draw(std::size_t index);
  void markers();
  void trace(const std::string& line) const;
  void set_progress(long long done);

  GridInputs in_;
  WeekCalendar calendar_;
  std::vector<GridRow> rows_;
  // The rows of the statement being merged, read whole first (its room is kept for the next load).
  std::vector<Fetched> fetched_;
  std::unordered_map<std::string, std::size_t> by_code_;
  std::vector<PeriodBalance> qvvac_;
  std::unordered_map<std::string, std::size_t> qvvac_index_;
  std::vector<NoveltyDays> qvnax_;
  std::unordered_map<std::string, std::size_t> qvnax_index_;
  // Per load: the accruals' shared reads (made at the first new row), and the self-service answer
  // of each employee met.
  std::unique_ptr<AccrualPass> accruals_;
  std::unordered_map<std::string, bool> visible_;
  bool debug_ = false;
  core::Long progress_ = 0;
  long long total_ = 0;
};

}  // namespace vacations::grid
