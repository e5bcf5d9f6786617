#pragma once
// KOVI:CALCCONVAC: the vacation days one employee has accrued up to today.
//
// The yearly days of the employee's payroll class (CNM:DIAS_VAC), in proportion to the days run
// since this year's anniversary of the seniority date, over a year of 360 days or of the calendar's
// days as the vacation concept's "SCPTCampo_1" says; absences of the types that count against
// vacations (APT:DESCUENTA_VAC "S") are taken off. When the concept's "Juq:RevAnosAnt" is 1 the
// entitlement of every year after the seniority year is added, the days taken in periods of state
// "2" or "3" whose exit has come are taken off, and the periods of those years are corrected
// (blank-state rows lose their days enjoyed and taken; every row gets the class's yearly days).
//
//   kovi::CALCCONVAC(row.CODIGO.str());      // the answer is in GLO:DIAS_VR
//   const vacations::Accrual a = vacations::accrue("1001");   // the answer and why it is 0
//
// Runs on the caller's thread, on its record buffers of EMP, CPT, CNM, TNM, APE, APT and VAC. The
// answer is 0, with a status that says why, when the employee is missing (a message says so), when
// the concept is missing, the employee has a state or a retirement date, no seniority date or one
// today or later, when the payroll class or type is missing or has no days, when the payroll type
// has no hours per day or the part-time factor is 0, and after a statement the database refused
// (shown in the stop dialog). A period update the database refuses is written to the message file.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/date.h"

namespace vacations {

enum class AccrualStatus {
  Computed,
  NoEmployee,
  NoConcept,
  NotActive,         // a state or a retirement date
  NoSeniorityDate,
  SeniorityNotPast,  // seniority date today or later
  NoPayrollClass,    // missing, or yearly days not above 0
  NoPayrollType,     // missing, or days per period not above 0
  NoHoursPerDay,
  NoPartTimeFactor,
  StatementRefused,
};

struct Accrual {
  double days = 0;  // may be negative: this year's anniversary still to come
  AccrualStatus status = AccrualStatus::Computed;
  bool computed() const { return status == AccrualStatus::Computed; }
};

// Why an accrual is 0, as the message file says it ("" for a computed one).
std::string accrual_reason(AccrualStatus status);

// The whole calculation for one employee code (its first 20 characters); GLO:DIAS_VR untouched.
Accrual accrue(std::string_view employee);

// The accruals of many employees in one pass (the programme's load). What every accrual shares is
// read once, when the pass is made: the concept's settings, the employees, the payroll classes and
// types, the absence types and every absence. Each answer is then the one accrue() gives, as long as
// those tables do not change during the pass; the review's reads and rewrites of VAC are made per
// employee, as accrue() makes them. A refused statement while the pass reads is shown once and
// every accrual of the pass is 0 (StatementRefused).
class AccrualPass {
 public:
  AccrualPass();
  ~AccrualPass();
  AccrualPass(const AccrualPass&) = delete;
  AccrualPass& operator=(const AccrualPass&) = delete;
  Accrual accrue(std::string_view employee);

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

// The date of month and day of `seniority` in `year`; 29 February is 28 February in a year without it.
std::int32_t anniversary(core::Date seniority, int year);

}  // namespace vacations

namespace kovi {
// GLO:DIAS_VR := the accrued days of the employee (0 when they cannot be computed).
void CALCCONVAC(std::string_view employee);
}  // namespace kovi
