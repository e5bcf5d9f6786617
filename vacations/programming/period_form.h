#pragma once
// REUN:FRMPROGVAC "Programación Vacaciones": the period a click on a week programs (departure,
// days and the payroll period in which it is paid). Modal, on the caller's thread; it writes no
// table. Accepted, GlobalResponse() is completed and GLO:FECHASAL, GLO:DIASVAC, GLO:ANONAX,
// GLO:MESNAX and GLO:PRDNAX hold the period; cancelled, they are cleared.
//
//   reun::FRMPROGVAC({a.first, a.last, a.week, a.available, a.code},
//                    vacations::programming::placing_check(grid, row));
#include <functional>
#include <optional>
#include <string>

#include "platform/core/date.h"
#include "platform/core/types.h"
#include "vacations/programming/programming.h"

namespace reun {

extern const char* const kPeriodFormTitle;  // "Programación Vacaciones"
inline constexpr const char* kFillInMessage = "Diligencie campos de pantalla";
inline constexpr const char* kConceptMissingMessage =
    "Debe de Indicar el concepto de Vacaciones - Variable de Usuario Wud:CptCons";
inline constexpr const char* kReviseUpper = "REVISE";

struct PeriodFormArgs {
  core::Date first, last;  // the week's first and last day
  core::Long week = 0;
  core::Long available = 0;
  std::string code;  // the whole employee code
};

// A check "Aceptar" asks last, over the period as the form holds it (nullopt: accepted).
using PeriodCheck = std::function<std::optional<vacations::programming::Notice>(const vacations::programming::Period&)>;

void FRMPROGVAC(const PeriodFormArgs& args, PeriodCheck check = {});

// "La fecha debe estar entre <first> Y <last>"; "Los dias de vacaciones no pueden ser mayores a: <n>".
std::string week_range_message(core::Date first, core::Date last);
std::string days_above_message(core::Long available);

}  // namespace reun

namespace vacations::programming {
// The check of "Aceptar" for a row of the grid: the return after the last week, a week already
// covered.
reun::PeriodCheck placing_check(const grid::ProgrammeGrid& grid, std::size_t row);
}  // namespace vacations::programming
