#pragma once
// The select browses of the payroll library: payroll periods (CPR), payrolls (NOM) and payroll
// batches (ENV). Each follows the selection-browse contract: called on the caller's thread with
// GlobalRequest 4, it opens where the key that the caller primed in the table's record buffer
// falls; choosing a row answers GlobalResponse 1 and leaves that row in the thread's record
// buffer of the table; closing answers 2 and leaves the buffer as primed.
//
//   auto& cpr = db::buf<data::CPR>();
//   cpr.TIPO_NOM = emp.TIPO_NOM; cpr.CLASE_NOM = emp.CLASE_NOM; cpr.ANO = nax.ANO; ...
//   runtime::GlobalRequest() = runtime::kSelectRecord;
//   nom::SLCCPR();
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ... cpr.ANO, cpr.MES, cpr.PERIODO
#include <string>

namespace nom {

// Window titles.
extern const char* const kPeriodsTitle;   // NOM:SLCCPR
extern const char* const kPayrollsTitle;  // NOM:SLCNOM
extern const char* const kBatchesTitle;   // NOM:BRWENV

// Payroll periods. Primed with a payroll type (and class), it lists only that payroll's periods;
// with a blank type, the periods of every payroll.
void SLCCPR();
// Payrolls: every payroll type and class.
void SLCNOM();
// Payroll batches.
void BRWENV();

// The filter SLCCPR applies for a primed type and class (empty: none).
std::string period_filter(const std::string& tipo_nom, const std::string& clase_nom);

}  // namespace nom
