#pragma once
// VAC: the vacation entitlement of an employee, one row per employee, vacation year and period
// number within the year. ESTADO blank: open; "1": the enjoyment in days was generated from a
// vacation novelty; "3": written by the reversal of a generation.
// The modification stamp FCH_MDF (a date followed by a time) is kept as its two parts.
#include <cstdint>

#include "data/emp.h"
#include "platform/db/record.h"

namespace data {

#define VAC_FIELDS(F)                   \
  F(CNSVAC, std::int32_t)               \
  F(EMPLEADO, core::Text<20>)           \
  F(ANO, std::int32_t)                  \
  F(CNS, std::int16_t)                  \
  KOVI_AREA_FIELDS(F)                   \
  F(F_SAL_P, core::Date)                \
  F(F_REG_P, core::Date)                \
  F(IND_VAC, core::Text<1>)             \
  F(DIAS_VAC, double)                   \
  F(F_SAL_R, core::Date)                \
  F(F_REG_R, core::Date)                \
  F(DIAS_DINERO, double)                \
  F(DIAS_P, double)                     \
  F(DIAS_T, double)                     \
  F(ESTADO, core::Text<1>)              \
  F(APELLIDO, core::Text<160>)          \
  F(IND_SUSP, core::Text<1>)            \
  F(SUSP, core::Text<1>)                \
  F(DIAS_SUSP, double)                  \
  F(F_IS, core::Date)                   \
  F(F_FS, core::Date)                   \
  F(IND_DINERO, core::Text<1>)          \
  F(DIAS_DIN, double)                   \
  F(F_ID, core::Date)                   \
  F(F_FD, core::Date)                   \
  F(VLR_CONS, double)                   \
  F(F_BOLETA, core::Date)               \
  F(CLASE, core::Text<4>)               \
  F(F_LIQ, core::Date)                  \
  F(NRO_REL, core::Text<12>)            \
  F(INDPER, core::Text<1>)              \
  F(ANOP, core::Text<4>)                \
  F(MESP, core::Text<2>)                \
  F(PRDP, core::Text<2>)                \
  F(FSALR, core::Date)                  \
  F(FREGR, core::Date)                  \
  F(INDADIC, core::Text<1>)             \
  KOVI_STRUCTURE_FIELDS(F, 4)           \
  F(INDPERADICIONAL, core::Text<1>)     \
  F(INDIAD, core::Text<1>)              \
  F(FLIMITE, core::Date)                \
  F(CONVENIO, core::Text<20>)           \
  F(CPTCONVENIO, core::Text<30>)        \
  F(CNSEMPZ, std::int32_t)              \
  F(USUARIO, core::Text<30>)            \
  F(FCH_MDF_DATE, core::Date)           \
  F(FCH_MDF_TIME, core::Time)           \
  F(ANO_PAGA, core::Text<4>)            \
  F(MES_PAGA, core::Text<2>)            \
  F(PRD_PAGA, core::Text<2>)            \
  F(NROCONTRATO, core::Text<20>)        \
  F(CDGCIA, core::Text<20>)             \
  F(TIPO_PAG, core::Text<1>)            \
  F(SUCURSALAMA, core::Text<20>)        \
  F(HRS_DIA, double)
KOVI_RECORD(VAC, VAC_FIELDS, KOVI_KEY(VACLLAVE, "EMPLEADO,ANO,CNS", true))

}  // namespace data

namespace data {

// HVA: the history of a vacation period, several rows per period in key order; its rows are
// written by the vacation programme outside this module and only read here. TIPO_VAC is "DIAS"
// (enjoyed in days) or "DINERO" (paid in money), in any letter case.
#define HVA_FIELDS(F)            \
  F(EMPLEADO, core::Text<20>)    \
  F(ANO, std::int32_t)           \
  F(CNS, std::int16_t)           \
  F(F_DESDE, core::Date)         \
  F(F_HASTA, core::Date)         \
  F(F_PAGO, core::Date)          \
  F(F_REGISTRO, core::Date)      \
  F(TIPO_VAC, core::Text<7>)     \
  F(DIAS, double)
KOVI_RECORD(HVA, HVA_FIELDS, KOVI_KEY(HVALLAVE, "EMPLEADO,ANO,CNS,F_DESDE", false))

}  // namespace data
