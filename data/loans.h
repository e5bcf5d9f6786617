#pragma once
// The catalogs the registration form reads besides those of the generation (data/master.h: MAM
// amortization types, MSP loans, the parameter block of an instalment calculator): FPF (payment
// forms), PRO (third parties: courts and payees), AGC (groupings of earnings a garnishment
// percentage applies to).
#include <cstdint>

#include "data/master.h"
#include "platform/db/record.h"

namespace data {

// Payment forms of a loan. IND_REMISION "N": the form carries no remission number.
#define FPF_FIELDS(F)              \
  F(FORMAPAGO, core::Text<16>)     \
  F(DESCRIPCION, core::Text<60>)   \
  F(IND_REMISION, core::Text<1>)
KOVI_RECORD(FPF, FPF_FIELDS, KOVI_KEY(FPFLLAVE, "FORMAPAGO", true))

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
