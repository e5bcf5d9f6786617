#pragma once
// The loan and payment catalogs the registration form reads, and the loan master:
// MAM (amortization types), FPF (payment forms), MSP (loans; one row per generated loan, and the
// parameter block of an instalment calculator), PRO (third parties: courts and payees), AGC
// (groupings of earnings a garnishment percentage applies to).
#include <cstdint>

#include "platform/db/record.h"

namespace data {

// Amortization types. TIPO_CUOTA "I": the instalment is typed; "C": it is computed. USA_PLAZO and
// USA_AMORTIZACION: non-zero, the term (the amortization days) applies; 1, it is required.
// MODO_CALCULO "R" with a DLL_CUOTA name: the instalment comes from that calculator library.
#define MAM_FIELDS(F)               \
  F(TP_AMORTIZA, core::Text<12>)    \
  F(DESCRIPCION, core::Text<60>)    \
  F(TIPO_CUOTA, core::Text<1>)      \
  F(USA_PLAZO, std::int16_t)        \
  F(USA_AMORTIZACION, std::int16_t) \
  F(MODO_CALCULO, core::Text<1>)    \
  F(DLL_CUOTA, core::Text<30>)
KOVI_RECORD(MAM, MAM_FIELDS, KOVI_KEY(MAMLLAVE, "TP_AMORTIZA", true))

// Payment forms of a loan. IND_REMISION "N": the form carries no remission number.
#define FPF_FIELDS(F)              \
  F(FORMAPAGO, core::Text<16>)     \
  F(DESCRIPCION, core::Text<60>)   \
  F(IND_REMISION, core::Text<1>)
KOVI_RECORD(FPF, FPF_FIELDS, KOVI_KEY(FPFLLAVE, "FORMAPAGO", true))

// Loans. NUMERO is the control number of the generation that wrote the row. The four character
// columns after REL_SINDICAL are kept by the payroll and never filled by this module.
#define MSP_FIELDS(F)                 \
  F(EMPLEADO, core::Text<20>)         \
  F(NUMERO, core::Text<12>)           \
  F(DESCRIPCION, core::Text<30>)      \
  F(F_SOLICITUD, core::Date)          \
  F(CLASE, core::Text<4>)             \
  F(F_INICIO, core::Date)             \
  F(VALOR, double)                    \
  F(SALDO, double)                    \
  F(PLAZO, std::int32_t)              \
  F(AMORTIZACION, std::int32_t)       \
  F(TP_AMORTIZA, core::Text<12>)      \
  F(PAG_INTERES, core::Text<1>)       \
  F(TASA, double)                     \
  F(BASE_INTERES, double)             \
  F(AMORTIZA_INT, std::int32_t)       \
  F(F_INICIO_CUOTA, core::Date)       \
  F(F_ULT_CUOTA, core::Date)          \
  F(CUOTA, double)                    \
  F(CALENDAR, core::Text<1>)          \
  F(FORMAPAGO, core::Text<16>)        \
  F(REMISION, core::Text<6>)          \
  F(VALOR_INICIAL, double)            \
  F(REL_SINDICAL, core::Text<20>)     \
  F(ESTADO, core::Text<1>)            \
  F(SUSPENDIDO, core::Text<1>)        \
  F(REFINANCIADO, core::Text<1>)      \
  F(TIPO_DESCUENTO, core::Text<2>)
KOVI_RECORD(MSP, MSP_FIELDS, KOVI_KEY(MSPLLAVE, "NUMERO", true), KOVI_KEY(MSPLLAVE1, "EMPLEADO,NUMERO", false))

// Third parties (courts of a garnishment, payees of an allowance paid by the treasury).
#define PRO_FIELDS(F)              \
  F(CODIGO, core::Text<20>)        \
  F(NOMBRE, core::Text<60>)
KOVI_RECORD(PRO, PRO_FIELDS, KOVI_KEY(PROLLAVE, "CODIGO", true))

// Groupings of payroll earnings.
#define AGC_FIELDS(F)              \
  F(AGRUPACION, core::Text<4>)     \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(AGC, AGC_FIELDS, KOVI_KEY(AGCLLAVE, "AGRUPACION", true))

}  // namespace data
