#pragma once
// The vacation library: the select browse of an employee's vacation periods and the return date of
// a vacation. Both run on the caller's thread and its record buffers.
//
//   runtime::GlobalRequest() = runtime::kSelectRecord;
//   guw::SLCVAC023();                        // the periods of the employee in the EMP buffer
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ... db::buf<data::VAC>() ...
//
//   std::int32_t back = OFECHVAC(4, 6, 2026, 15);   // 15 calendar days from 6 April: 21 April
#include <cstdint>
#include <string_view>

namespace guw {
extern const char* const kVacationPeriodsTitle;  // "Periodos de Vacaciones"
// Vacation periods (VAC) of the employee in the thread's EMP buffer, by year and period number.
// Choosing a row answers 1 and leaves it in the VAC buffer; closing answers 2 and leaves the VAC
// buffer as it was.
void SLCVAC023();
}  // namespace guw

// The return date (a day number) of a vacation of `days` calendar days leaving on month/day/year:
// the day after its last day. No days, or fewer: the exit date itself. An exit that is no date: 0.
std::int32_t OFECHVAC(int month, int day, int year, int days, std::string_view = {});
