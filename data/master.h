#pragma once
// Payroll master tables that the generation of approved novelties writes, and the catalogs it reads
// besides those of the novelty classes:
//   APE  absences of the employees (key: the control number of the generation)
//   NVN  payroll novelty lines, here the overtime of a payroll period and batch
//   MSP  loans (key: the control number of the generation)
//   MAM  amortization types of the loans
//   CNM  payroll classes, with the yearly vacation days of the class
//   TVA  vacation types, with their yearly vacation days
// The sick-leave periods (INE) are in payroll.h and the vacation periods (VAC) in vacation.h.
#include <cstdint>

#include "platform/db/record.h"

namespace data {

// HORAS_MAX: the most hours of the absence that count against the accrued vacation days.
#define APE_FIELDS(F)               \
  F(N_AUSENCIA, core::Text<12>)     \
  F(EMPLEADO, core::Text<20>)       \
  F(AUSENCIA, core::Text<2>)        \
  F(F_INI, core::Date)              \
  F(HORAS, double)                  \
  F(AREA, core::Text<20>)           \
  F(DPTO, core::Text<20>)           \
  F(NRO_REL, core::Text<12>)        \
  F(HORAS_MAX, double)
KOVI_RECORD(APE, APE_FIELDS, KOVI_KEY(APELLAVE, "N_AUSENCIA", true),
            KOVI_KEY(APELLAVE1, "EMPLEADO,F_INI", false))

// One line per payroll, period, batch and number. NUMERO holds the control number as a number.
#define NVN_FIELDS(F)               \
  F(TIPO_NOM, core::Text<4>)        \
  F(CLASE_NOM, core::Text<4>)       \
  F(NUMERO, double)                 \
  F(ENVIO, core::Text<2>)           \
  F(ANO, core::Text<4>)             \
  F(MES, core::Text<2>)             \
  F(PERIODO, core::Text<2>)         \
  F(EMPLEADO, core::Text<20>)       \
  F(CONCEPTO, core::Text<4>)        \
  F(HORAS, double)                  \
  F(VALOR, double)                  \
  F(CCOSTO, core::Text<20>)         \
  F(OFICIO, core::Text<20>)         \
  F(DPTO, core::Text<20>)           \
  F(COD_PERIODO, core::Text<2>)     \
  F(ESTADO, core::Text<1>)          \
  F(FECHA, core::Date)              \
  F(AREA, core::Text<20>)           \
  F(GRUPO, core::Text<20>)          \
  F(SUBGRUPO, core::Text<20>)       \
  F(UBICACION, core::Text<20>)
KOVI_RECORD(NVN, NVN_FIELDS,
            KOVI_KEY(NVNLLAVE, "TIPO_NOM,CLASE_NOM,ANO,MES,PERIODO,ENVIO,NUMERO,EMPLEADO,CONCEPTO", true),
            KOVI_KEY(NVNLLAVE1, "EMPLEADO,FECHA", false))

// Loans. The last four columns are the payroll's own (state, suspension and cancellation marks,
// periodicity of the instalments); the generation leaves them blank.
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
  F(IND_SUSPENDIDO, core::Text<1>)    \
  F(IND_CANCELADO, core::Text<1>)     \
  F(PERIODICIDAD, core::Text<2>)
KOVI_RECORD(MSP, MSP_FIELDS, KOVI_KEY(MSPLLAVE, "NUMERO", true),
            KOVI_KEY(MSPLLAVE1, "EMPLEADO,F_SOLICITUD", false))

// Amortization types. TIPO_CUOTA "I": the instalment is typed; "C": it is calculated (MODO_CALCULO
// "R" through the calculator library DLL_CUOTA). USA_AMORTIZACION, USA_PLAZO: non-zero when the
// days between instalments or the term apply, 1 when they are required.
#define MAM_FIELDS(F)                 \
  F(TP_AMORTIZA, core::Text<12>)      \
  F(DESCRIPCION, core::Text<60>)      \
  F(TIPO_CUOTA, core::Text<1>)        \
  F(USA_AMORTIZACION, std::uint8_t)   \
  F(USA_PLAZO, std::uint8_t)          \
  F(MODO_CALCULO, core::Text<1>)      \
  F(DLL_CUOTA, core::Text<40>)
KOVI_RECORD(MAM, MAM_FIELDS, KOVI_KEY(MAMLLAVE, "TP_AMORTIZA", true))

// Payroll classes (EMP:CLASE_NOM): DIAS_VAC the yearly vacation days of the class.
#define CNM_FIELDS(F)                 \
  F(CLASE_NOM, core::Text<4>)         \
  F(DESCRIPCION, core::Text<60>)      \
  F(DIAS_VAC, double)
KOVI_RECORD(CNM, CNM_FIELDS, KOVI_KEY(CNMLLAVE, "CLASE_NOM", true))

// Vacation types (EMP:TIPO_VACACION): DIAS_VAC the yearly vacation days of the type.
#define TVA_FIELDS(F)                 \
  F(TIPO_VACACION, core::Text<4>)     \
  F(DESCRIPCION, core::Text<60>)      \
  F(DIAS_VAC, double)
KOVI_RECORD(TVA, TVA_FIELDS, KOVI_KEY(TVALLAVE, "TIPO_VACACION", true))

}  // namespace data
