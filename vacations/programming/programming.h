#pragma once
// Programming periods on the vacation programme's grid: the click rules of a week cell, the
// placing of an accepted period on a row, the removal of a period, and the save that turns the
// placed periods into pending vacation novelties. They work on the grid model and the thread's
// session and answer with the notices their window shows, in order, after the work is done; the
// one dialog they show themselves is the stop dialog of a statement the database refused (its
// statement on the clipboard), and never while a transaction is open. With the programme's debug
// switch on (ProgrammeGrid::debug()), the placing and the save write their trace into the message
// file.
//
//   auto c = programming::click(grid, row, column);            // the programme's left click
//   if (c.rule == programming::Click::OpenForm) { ...the period form with c.week... }
//   auto placed = programming::place(grid, row, period);       // after "Aceptar"
//   auto saved = programming::save(grid, programming::SaveInputs::from_globals());  // "Guardar Registros"
//   for (const auto& n : saved.notices) ui::Dialogs::message(n.text, n.caption, n.icon);
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/core/types.h"
#include "platform/runtime/managers.h"
#include "vacations/grid/programme_grid.h"

namespace vacations::programming {

inline constexpr const char* kNoBalanceMessage = "No hay Saldo disponible de dias";
inline constexpr const char* kInsidePeriodMessage = "Está ubicado en un periodo asignado de vacaciones";
inline constexpr const char* kAlreadyAssignedMessage = "Ya se asignó fecha de vacaciones para esta semana";
inline constexpr const char* kReviseCaption = "Revise";
inline constexpr const char* kReturnPastLastWeekMessage =
    "La fecha de regreso cae después de la última semana de la programación";
inline constexpr const char* kMeetsPeriodMessage = "El periodo se cruza con otro periodo asignado de vacaciones";
inline constexpr const char* kNotDoneMessage = "Proceso no Realizado";
inline constexpr const char* kNotDoneCaption = "Atencion";
inline constexpr const char* kDoneMessage = "Proceso Satisfactorio";
inline constexpr const char* kDoneCaption = "Actualizacion Realizada";
inline constexpr const char* kAskRemoveMessage = "Existe Programación en la Tabla NAX - Borrar y Continuar ?";
inline constexpr const char* kAskRemoveCaption = "Programación de Vacaciones";
inline constexpr const char* kKeptMessage = "No se borró el registro, Indico No";
inline constexpr const char* kKeptCaption = "Atención";
inline constexpr const char* kDecidedMessage =
    "La novedad de este periodo ya fue aprobada o generada: el periodo no se borra";
inline constexpr const char* kRemovalRefusedMessage = "No se pudo borrar la novedad del periodo: no se borró el registro";

struct Notice {
  std::string text, caption;
  runtime::Icon icon = runtime::Icon::Information;
  bool operator==(const Notice&) const = default;
};

// "EMPLEADO <code> No encontrado " with its caption.
Notice employee_missing(std::string_view code);

// What a left click on list column `column` of a row does. Columns 8 to 63 are weeks 1 to 56; the
// fixed columns and the column of week 57 take no click.
enum class Click { Nothing, NoBalance, InsidePeriod, AlreadyAssigned, OpenForm };
struct ClickAnswer {
  Click rule = Click::Nothing;
  std::optional<Notice> notice;  // the refusal's message
  // For OpenForm: what the period form is opened with.
  int week = 0;
  core::Date first, last;  // the week's first and last day
  core::Long available = 0;  // DIAS_ACUM without its fraction
  std::string code;          // the whole employee code
};
ClickAnswer click(const grid::ProgrammeGrid& grid, std::size_t row, int column);

// A period accepted in the period form.
struct Period {
  core::Date departure;
  core::Long days = 0;
  core::Text<4> ANONAX;
  core::Text<2> MESNAX;
  core::Text<2> PRDNAX;
};

// The return date of a period of the row's employee (the day after its last day), with the
// employee's row and its payroll class in the thread's buffers. nullopt, with the notice to show
// (or none, for a payroll class that is missing), when either cannot be read.
struct ReturnDate {
  std::optional<core::Date> back;
  std::optional<Notice> notice;
};
ReturnDate return_date(std::string_view code, core::Date departure, core::Long days);

// Why a period cannot be placed on the row, or nullopt: its return falls after the programme's
// last week, or a week it touches is already covered by another placed or stored period.
std::optional<Notice> refusal(const grid::ProgrammeGrid& grid, std::size_t row, const Period& p, core::Date back);

// Places an accepted period on the row: the days come off DIAS_ACUM, the departure and return
// weeks show their days, every week the period touches takes the period colours and state
// "placed". The employee and the payroll class are read first; nothing changes when either is
// missing or when refusal() refuses.
struct Placement {
  bool placed = false;
  std::optional<Notice> notice;
  core::Date back;
};
Placement place(grid::ProgrammeGrid& grid, std::size_t row, const Period& p);

// The type and class of the programme's novelties (GLO:TIPOVAC, GLO:CLASEVAC).
struct SaveInputs {
  core::Text<1> tipo;
  core::Text<4> clase;
  static SaveInputs from_globals();
};

// "Guardar Registros": every period placed since the last load is split over the employee's
// vacation periods (VAC, first period number, days still due, years of the row) in the order the
// database returns them, one pending novelty per piece, each piece leaving on the day the one
// before returns. Everything is read and numbered first; the adds run in one transaction on NAX,
// which waits at most a second for another writer of NAX (not begun: nothing is added and the
// save is not done). Saved only when every placed day was stored: then the weeks become stored and
// the grid is reloaded. Failure lines go to the message file.
struct SaveOutcome {
  bool saved = false;
  int added = 0;
  std::vector<Notice> notices;
};
SaveOutcome save(grid::ProgrammeGrid& grid, const SaveInputs& in);

// "Borrar Registro" on the row, starting at the week of list column `column` (a week in the middle
// of a period finds its departure). A stored period asks `confirm` (the question above) before its
// pending novelties are deleted.
struct Removal {
  bool removed = false;
  std::vector<Notice> notices;
};
Removal remove(grid::ProgrammeGrid& grid, std::size_t row, int column, const SaveInputs& in,
               const std::function<bool(const Notice&)>& confirm);

}  // namespace vacations::programming
