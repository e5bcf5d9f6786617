#pragma once
// KOVI:CALCPRD: the payroll period in which a vacation that starts on a date is paid.
//
// It lists the open periods (blank CPR.ESTADO) of the payroll of the employee in the calling
// thread's EMP buffer, from the month before the date up to the period that contains the date,
// and picks the one "Kovi:NroPrd" periods back (per-concept variable of the vacation concept).
// Mode "N" (either case) writes the answer into NAX:ANO, NAX:MES and NAX:PERIODO of the thread's
// NAX buffer; any other mode into GLO:ANONAX, GLO:MESNAX and GLO:PRDNAX. A blank concept is taken
// from the user variable "Wud:CptCons"; a debug value of 0 lets the per-concept variable "Debug"
// decide whether a trace line goes to the message file. Runs on the caller's thread; failures are
// reported through frame::current_error_manager() and leave the outputs blank.
#include <cstdint>
#include <string_view>

namespace kovi {
void CALCPRD(std::int32_t date, std::string_view mode, std::string_view payroll_concept, std::uint8_t debug);
}  // namespace kovi
