#pragma once
// The select browses the registration form calls in the master-data libraries: employees
// (FI7:SLCEMP), incapacity types (FI7:BRWINC), payroll concepts (FI7:SLCCPT), third parties
// (HOSU0:BRWPRO), groupings of earnings (FI7:BRWAGC), payment forms (HOSU2:BRWFPF_P), amortization
// types (TIRBA:BRWMAM) and the codes of a structure dimension (HOSU0:BRWDTS shared by all
// companies, HOSU0:BRWDTX per company, both of the dimension in GLO:INDICE); and, for the salary
// and structure form, the reasons of a change (FI7:BRWTMT) and the dimensions of the user's
// company GLO:CIAUSR (HOSU0:BRWTRC). They are built here
// on the shared select-browse engine and follow the selection-browse contract: called with
// GlobalRequest 4, they open where the key primed in the table's buffer falls; a chosen row answers
// 1 and is left in the thread's buffer.
namespace novelties::lookups {
void SLCEMP();
void BRWINC();
void SLCCPT();
void BRWPRO();
void BRWAGC();
void BRWFPF_P();
void BRWMAM();
void BRWDTS();
void BRWDTX();
void BRWTMT();
void BRWTRC();
}  // namespace novelties::lookups
