#pragma once
// The select browses of the payroll master-data library: employees (EMP), incapacity types
// (INC), absence types (APT) and payroll concepts (CPT). Each follows the selection-browse
// contract: called with GlobalRequest 4 on the caller's thread, it opens where the key primed in
// the table's record buffer falls; choosing a row answers GlobalResponse 1 with the row in the
// buffer; closing answers 2 and leaves the buffer as primed.
namespace fi7 {
extern const char* const kEmployeesTitle;
extern const char* const kIncapacityTypesTitle;
extern const char* const kAbsenceTypesTitle;
extern const char* const kConceptsTitle;
void SLCEMP();
void BRWINC();
void BRWAPT();
void SLCCPT();
}  // namespace fi7
