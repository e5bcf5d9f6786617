#pragma once
// The graphic vacation programme's windows: the parameter window that the tree starts
// (RENU:WINPROGVAC), the chooser with which it restricts the programme to a part of the staff
// (KOVI:WINCLA), and the programme window over the grid (RENU:PROGVAC).
//
// The parameter window checks what the programme needs before it runs it: a year and a first day
// from which the week calendar builds between 1 and 57 weeks, the type "V" and a class of that
// type that exists. It hands the programme its inputs once, as values; the classification
// condition goes with them only when this window's own chooser built it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "suite/security/export.h"
#include "vacations/grid/programme_grid.h"

namespace vacations::programme {

inline constexpr const char* kParameterTitle = "Parametros para la programacion Grafica de vacaciones";

// Why "Aceptar" does not run the programme; empty when it may.
std::string refusal(const std::string& year, core::Date first_day, const std::string& type,
                    const std::string& klass);
// The weeks the calendar needs from the first day up to the last one it may start on
// (before 31 January after the vacation year); 0 for a year that is not a number.
int weeks_needed(core::Date first_day, const std::string& year);

// The programme window that "Aceptar" runs with the inputs it took; renu::PROGVAC unless a test
// puts its own.
using ProgrammeRun = void (*)(const grid::GridInputs&);
extern ProgrammeRun run_programme;

// ---- The programme window's rules over the grid's rows ----------------------------------------

// The six orders of "Organizar Por ?" (1 Empleado ... 6 Prog), ascending; any other choice leaves
// the rows as they are.
void sort_rows(std::vector<grid::GridRow>& rows, int choice);
// A week's column is 11 units wide, a unit being a quarter of a character: the list shows a week
// in three characters, the day of the month it holds.
inline constexpr int kWeekChars = 3;
// The width of each week's column for "A partir del mes ?": 11, or 0 for a week whose first day
// falls in a month before `first_month` of `year` (the vacation year fixed at opening).
std::vector<int> week_widths(const grid::WeekCalendar& calendar, int first_month, int year);
// The search: the index of the first row after `after` (-1: from the first) whose code (kind 1)
// or name (kind 2), clipped and in upper case, equals (exact) or holds `text`; -1 when none.
int find_row(const std::vector<grid::GridRow>& rows, int after, int kind, const std::string& text, bool exact);
// What the search says when it finds nothing after the selected row (kind 1 code, 2 name).
std::string search_miss(int kind, const std::string& text);

// What a right press on list column `column` of a row tells, in order (text, caption): on weeks
// 1 to 56 only; an empty week of a row without balance says there is none; a week holding a day
// tells its departure and then its return, each when the week holds one.
struct CellInformation {
  std::string text, caption;
  bool operator==(const CellInformation&) const = default;
};
std::vector<CellInformation> cell_information(const grid::GridRow& row, int column);

// ---- Editing a row's cells in place ("Editar (F2)", Enter or a double click on the list) -------

// The list columns an edit stops on: a week (columns 8 to 64) that is shown (its width in
// `week_widths`, 57 of them, is not 0) and free on the row, and the period number (65). A week
// that a stored or placed period covers is never edited, so that the save and the removal find a
// period's days where placing it wrote them; the seven fixed columns are never edited.
bool editable_cell(const grid::GridRow& row, int column, const std::vector<int>& week_widths);
// Where an edit started on list column `column` opens: a fixed column (or none) starts on week 1;
// from there the first editable column at or after it (65 at the latest).
int edit_start(const grid::GridRow& row, int column, const std::vector<int>& week_widths);
// Where Tab (step 1) or Shift+Tab (step -1) moves the edit from `column`: the next (previous)
// editable column; Tab on the last one ends the edit (0); Shift+Tab on the first stays on it.
int edit_next(const grid::GridRow& row, int column, int step, const std::vector<int>& week_widths);
// The value a cell takes from what was typed into it (as the column's picture read it): a day of
// the month, 0 to 31, in a week; a whole number of at most two digits in the period number;
// nullopt for anything else, which the cell does not take.
std::optional<core::Long> typed_cell(int column, const std::string& typed);
inline constexpr const char* kDayRangeMessage = "Indique un día del mes, entre 0 y 31";

// What "E&xportar" passes to the export: per list column its number, its export title, half its
// width in the list (`widths`, 65 of them: 0 for a week the month filter hides) and its picture;
// per row in the order shown its 65 values; the option entries and the title; and the file's base
// name "Renu_progvac" (the export puts it in the user's export folder).
pux28::ExportCall export_call(const std::vector<grid::GridRow>& rows, const std::vector<int>& widths);

// What a left press on a week, "Borrar Registro" and "Guardar Registros" do over the grid: the
// period rules fill these in; while one is empty its press or button does nothing.
struct GridActions {
  void (*press)(grid::ProgrammeGrid& grid, std::size_t row, int week) = nullptr;
  void (*remove)(grid::ProgrammeGrid& grid, std::size_t row, int week) = nullptr;
  void (*save)(grid::ProgrammeGrid& grid) = nullptr;
};
extern GridActions grid_actions;

}  // namespace vacations::programme

namespace renu {
void WINPROGVAC();
// The programme window over the inputs its parameter window took once.
void PROGVAC(const vacations::grid::GridInputs& inputs);
}  // namespace renu

namespace kovi {
void WINCLA();
}  // namespace kovi
