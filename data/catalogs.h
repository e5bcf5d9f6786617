#pragma once
// The catalogs of the novelty registration: CLX (novelty classes per type), the payroll master
// tables whose codes serve as the classes of six types — INC (incapacity types), APT (absence
// types), CPT (payroll concepts), CMP (loan classes), EMB (garnishment classes), AXT (allowance
// types) — and the disease catalogs GRE (disease groups) and ENF (diseases).
//
// In each master table the code is the first field and its description follows it; the class
// form compares a class code cut to the width of that code field.
#include <cstdint>

#include "platform/db/record.h"

namespace data {

#define CLX_FIELDS(F)              \
  F(TIPO, core::Text<1>)           \
  F(CLASE, core::Text<20>)         \
  F(DESCRIPCION, core::Text<20>)
KOVI_RECORD(CLX, CLX_FIELDS, KOVI_KEY(CLXLLAVE, "TIPO,CLASE", true))

// Incapacity types (class of type "I").
#define INC_FIELDS(F)              \
  F(INCAPC, core::Text<2>)         \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(INC, INC_FIELDS, KOVI_KEY(INCLLAVE, "INCAPC", true))

// Absence types (class of type "A"). DESCUENTA_VAC "S": absences of the type reduce the accrued
// vacation days.
#define APT_FIELDS(F)              \
  F(AUSENCIA, core::Text<2>)       \
  F(DESCRIPCION, core::Text<60>)   \
  F(DESCUENTA_VAC, core::Text<1>)
KOVI_RECORD(APT, APT_FIELDS, KOVI_KEY(APTLLAVE, "AUSENCIA", true))

// Payroll concepts (class of type "H", overtime).
#define CPT_FIELDS(F)              \
  F(CONCEPTO, core::Text<4>)       \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(CPT, CPT_FIELDS, KOVI_KEY(CPTLLAVE, "CONCEPTO", true))

// Loan classes (class of type "P"). INTERES blank: the loan bears no interest; TASA its rate;
// DESCUENTO the part of the value that bears none.
#define CMP_FIELDS(F)              \
  F(CLASE, core::Text<4>)          \
  F(DESCRIPCION, core::Text<30>)   \
  F(INTERES, core::Text<1>)        \
  F(TASA, double)                  \
  F(DESCUENTO, double)
KOVI_RECORD(CMP, CMP_FIELDS, KOVI_KEY(CMPLLAVE, "CLASE", true))

// Garnishment classes (class of type "E").
#define EMB_FIELDS(F)              \
  F(CLASE, core::Text<4>)          \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(EMB, EMB_FIELDS, KOVI_KEY(EMBLLAVE, "CLASE", true))

// Allowance types (class of type "U"). IND_CUOTA "1": CUOTA is the default instalment.
#define AXT_FIELDS(F)                \
  F(TIPO_AUXILIO, core::Text<10>)    \
  F(DESCRIPCION, core::Text<60>)     \
  F(IND_CUOTA, core::Text<1>)        \
  F(CUOTA, double)
KOVI_RECORD(AXT, AXT_FIELDS, KOVI_KEY(AXTLLAVE, "TIPO_AUXILIO", true))

// Disease groups. The windows enter 4 characters of the code and 60 of the description.
#define GRE_FIELDS(F)              \
  F(GRUPO_ENF, core::Text<21>)     \
  F(DESCRIPCION, core::Text<256>)
KOVI_RECORD(GRE, GRE_FIELDS, KOVI_KEY(GRELLAVE, "GRUPO_ENF", true))

// Diseases, each in a group of GRE. The windows enter 8 characters of the code, 60 of the
// description and 4 of the group.
#define ENF_FIELDS(F)              \
  F(COD_ENF, core::Text<21>)       \
  F(DESCRIPCION, core::Text<254>)  \
  F(GRUPO_ENF, core::Text<21>)
KOVI_RECORD(ENF, ENF_FIELDS, KOVI_KEY(ENFLLAVE, "COD_ENF", true),
            KOVI_KEY(ENFLLAVE1, "GRUPO_ENF,COD_ENF", false))

}  // namespace data
