#pragma once
// Tables of the variables, parameters and helpers that the SQL support library works on:
// VSV (named user variables), VCP (per-concept payroll parameters), VSY (the system-parameters
// row), CNS (consecutives per module code), HSL (salary history), and the receiving tables of
// hand-written statements: WDUM (counts) and WQBS (projections).
#include <cstdint>

#include "platform/db/record.h"

namespace data {

#define VSV_FIELDS(F)              \
  F(IDVARIABLE, core::Text<40>)    \
  F(DESCRIPCION, core::Text<80>)   \
  F(TIPO, core::Text<12>)          \
  F(VALOR, core::Text<255>)
KOVI_RECORD(VSV, VSV_FIELDS, KOVI_KEY(VSVLLAVE, "IDVARIABLE", true))

#define VCP_FIELDS(F)              \
  F(CONCEPTO, core::Text<4>)       \
  F(IDVARIABLE, core::Text<40>)    \
  F(VALOR, core::Text<255>)
KOVI_RECORD(VCP, VCP_FIELDS, KOVI_KEY(VCPLLAVE, "CONCEPTO,IDVARIABLE", true))

#define VSY_FIELDS(F)              \
  F(CODIGO, core::Text<4>)         \
  F(MANEJO_VAC, core::Text<12>)    \
  F(REL_LABORAL, core::Text<20>)   \
  F(EMPRESA, core::Text<100>)
KOVI_RECORD(VSY, VSY_FIELDS, KOVI_KEY(VSYLLAVE, "CODIGO", true))

#define CNS_FIELDS(F)              \
  F(MODULO, core::Text<8>)         \
  F(CONSECUTIVO, std::int32_t)
KOVI_RECORD(CNS, CNS_FIELDS, KOVI_KEY(CNSLLAVE, "MODULO", true))

#define HSL_FIELDS(F)                  \
  F(CNSHSL, std::int32_t)              \
  F(EMPLEADO, core::Text<20>)          \
  F(F_AUMENTO, core::Date)             \
  F(SALARIO, double)                   \
  F(COD_MOTIVO, core::Text<2>)         \
  F(TIPO_NOM, core::Text<4>)           \
  F(HORAS_PARCIAL, double)             \
  F(VALOR_RELACION, double)            \
  F(TIPO_SALARIO, core::Text<1>)       \
  F(DETALLE_SALARIO, core::Text<12>)
// One row per employee and date of change: a second generation of the same date, on another
// connection, is refused instead of leaving two current salaries for one day.
KOVI_RECORD(HSL, HSL_FIELDS, KOVI_KEY(HSLLLAVE, "CNSHSL", true),
            KOVI_KEY(HSLLLAVE1, "EMPLEADO,F_AUMENTO", true))

#define WDUM_FIELDS(F) F(CUENTA, double)
KOVI_RECORD(WDUM, WDUM_FIELDS)

#define WQBS_FIELDS(F)                                                                                \
  F(C1, core::Text<255>) F(C2, core::Text<255>) F(C3, core::Text<255>) F(C4, core::Text<255>)         \
  F(C5, core::Text<255>) F(C6, core::Text<255>) F(C7, core::Text<255>) F(C8, core::Text<255>)         \
  F(C9, core::Text<255>) F(C10, core::Text<255>) F(C11, core::Text<255>) F(C12, core::Text<255>)      \
  F(C13, core::Text<255>) F(C14, core::Text<255>) F(C15, core::Text<255>) F(C16, core::Text<255>)     \
  F(C17, core::Text<255>) F(C18, core::Text<255>) F(C19, core::Text<255>) F(C20, core::Text<255>)
KOVI_RECORD(WQBS, WQBS_FIELDS)

}  // namespace data
