#pragma once
// Payroll tables the module reads: TNM (payroll types), NOM (payrolls: a type and a class), CPR
// (the payroll calendar: one row per period of a payroll), ENV (the batches under which overtime
// lines reach the payroll), and INE (incapacity periods written by the generation of sick leave).
#include <cstdint>

#include "platform/db/record.h"

namespace data {

// Payroll types: working hours per day and days per payroll period.
#define TNM_FIELDS(F)              \
  F(TIPO_NOM, core::Text<4>)       \
  F(DESCRIPCION, core::Text<60>)   \
  F(HRS_DIA, double)               \
  F(DIAS_PERIODO, double)
KOVI_RECORD(TNM, TNM_FIELDS, KOVI_KEY(TNMLLAVE, "TIPO_NOM", true))

// Payrolls: the classes of each payroll type.
#define NOM_FIELDS(F)              \
  F(TIPO_NOM, core::Text<4>)       \
  F(CLASE_NOM, core::Text<4>)      \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(NOM, NOM_FIELDS, KOVI_KEY(NOMLLAVE, "TIPO_NOM,CLASE_NOM", true))

// Payroll periods. MES is the month as two digits, PERIODO the period within the month; a blank
// ESTADO is an open period (any other value, e.g. "C", a closed one).
#define CPR_FIELDS(F)              \
  F(TIPO_NOM, core::Text<4>)       \
  F(CLASE_NOM, core::Text<4>)      \
  F(ANO, core::Text<4>)            \
  F(MES, core::Text<2>)            \
  F(PERIODO, core::Text<2>)        \
  F(F_INI, core::Date)             \
  F(F_FIN, core::Date)             \
  F(ESTADO, core::Text<1>)         \
  F(COD_PERIODO, core::Text<2>)    \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(CPR, CPR_FIELDS, KOVI_KEY(CPRLLAVE, "TIPO_NOM,CLASE_NOM,ANO,MES,PERIODO", true))

// Payroll batches ("Envio o Lote"): the two-character code that the overtime lines generated into
// the payroll carry.
#define ENV_FIELDS(F)              \
  F(ENVIO, core::Text<2>)          \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(ENV, ENV_FIELDS, KOVI_KEY(ENVLLAVE, "ENVIO", true))

// Incapacity periods. TIPO_I "P" marks an extension of the incapacity that started on FECHA_ANT.
// CNSINE numbers the rows; INELLAVE lists an employee's periods in start-date order, and an
// employee has at most one period starting on a given day.
#define INE_FIELDS(F)              \
  F(CNSINE, std::int32_t)          \
  F(EMPLEADO, core::Text<20>)      \
  F(N_INCAPC, core::Text<12>)      \
  F(F_INI, core::Date)             \
  F(F_FIN, core::Date)             \
  F(INCAPC, core::Text<2>)         \
  F(COD_ENF, core::Text<8>)        \
  F(TIPO_I, core::Text<1>)         \
  F(ESTADO, core::Text<1>)         \
  F(GRUPO_ENF, core::Text<4>)      \
  F(AREA, core::Text<20>)          \
  F(DPTO, core::Text<20>)          \
  F(FECHA_ANT, core::Date)         \
  F(DIAS, std::int32_t)
KOVI_RECORD(INE, INE_FIELDS, KOVI_KEY(INELLAVE0, "CNSINE", true),
            KOVI_KEY(INELLAVE, "EMPLEADO,F_INI", true))

}  // namespace data
