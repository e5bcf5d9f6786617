#pragma once
// NAX: one row per payroll novelty. Declaration order is column order.
#include <cstdint>

#include "data/emp.h"
#include "platform/db/record.h"

namespace data {

#define NAX_FIELDS(F) \
  F(EMPLEADO, core::Text<20>) \
  F(TIPO, core::Text<1>) \
  F(CLASE, core::Text<20>) \
  F(NUMERO, core::Text<40>) \
  F(F1, core::Date) \
  F(F2, core::Date) \
  F(F3, core::Date) \
  F(F4, core::Date) \
  F(VALOR, double) \
  F(HORAS, double) \
  F(COD_ENF, core::Text<8>) \
  F(TIPO_I, core::Text<1>) \
  F(ANOVAC, std::int32_t) \
  F(CNS, std::int16_t) \
  F(PLAZO, std::int32_t) \
  F(AMORTIZACION, std::int32_t) \
  F(TP_AMORTIZA, core::Text<12>) \
  F(PAG_INTERES, core::Text<1>) \
  F(CUOTA, double) \
  F(CALENDAR, core::Text<1>) \
  F(FORMAPAGO, core::Text<16>) \
  F(REMISION, core::Text<6>) \
  F(CONCEPTO, core::Text<4>) \
  F(RESOLUCION, core::Text<16>) \
  F(FORMA_D, core::Text<1>) \
  F(AGR_DVG, core::Text<4>) \
  F(SLD_MXM, double) \
  F(ESTADO, core::Text<1>) \
  F(JUZGADO, core::Text<20>) \
  F(NRO_REL, core::Text<12>) \
  F(NROCTROL, core::Text<12>) \
  F(F_CTROL, core::Date) \
  F(ANO, core::Text<4>) \
  F(MES, core::Text<2>) \
  F(PERIODO, core::Text<2>) \
  F(ESTADO_APROB, core::Text<1>) \
  F(F_APROBACION, core::Date) \
  F(N_INCAPC, core::Text<12>) \
  F(DIASVAC, double) \
  F(DIASPROG, double) \
  F(TIPO_VAC, core::Text<7>) \
  F(D_INCAPC, std::int32_t) \
  F(F_NOVEDAD, core::Date) \
  F(INDICE, core::Text<20>) \
  F(CODIGO_D, core::Text<20>) \
  F(CODIGO_H, core::Text<20>) \
  F(SALARIO_A, double) \
  F(SALARIO_N, double) \
  F(COD_MOTIVO, core::Text<2>) \
  F(INCAPC, core::Text<2>) \
  F(LEXPEDICION, core::Text<50>) \
  KOVI_AREA_FIELDS(F) \
  F(IDTERCERO, core::Text<20>) \
  F(TIPOBENEF, core::Text<1>) \
  F(TIPO_CES, core::Text<1>) \
  F(EMP_SS, core::Text<6>) \
  F(SUCURSAL, core::Text<20>) \
  F(SERVICIO, core::Text<2>) \
  F(DOCTO_IDENT, core::Text<20>) \
  F(CODIGO_CT, core::Text<7>) \
  F(F_GENERA, core::Date) \
  F(ANO_GENERA, core::Text<4>) \
  F(MES_GENERA, core::Text<2>) \
  F(DIA_GENERA, core::Text<2>) \
  KOVI_STRUCTURE_FIELDS(F, 4) \
  F(SALMES, double) \
  F(CONVENIO, core::Text<20>) \
  F(CPTCONVENIO, core::Text<30>) \
  F(CNSEMPZ, std::int32_t) \
  F(CDGCIA, core::Text<20>) \
  F(IDSOLICITANTE, core::Text<20>) \
  F(USRSOLICITANTE, core::Text<30>) \
  F(IDAPROBADOR, core::Text<20>) \
  F(USRAPROBADOR, core::Text<30>) \
  F(OBSERVACION_SO, core::Text<1200>) \
  F(OBSERVACION_APR, core::Text<1200>) \
  F(NROCONTRATO, core::Text<20>)

KOVI_RECORD(NAX, NAX_FIELDS,
            KOVI_KEY(NAXLLAVE0, "NUMERO", true),
            KOVI_KEY(NAXLLAVE, "EMPLEADO,TIPO,CLASE,F1,NUMERO", false),
            KOVI_KEY(NAXLLAVE1, "TIPO,EMPLEADO,F1,NUMERO", false),
            // The generation-date keys of the operations menu's probe, its consultation and the
            // reversal, which select a range of generation dates of every type or of one and read
            // it in this order a piece at a time: the date first, for every type (and for the
            // consultation, which compares the type in any letter case); the type and then the
            // date for one type, which a planner without statistics would otherwise read through
            // NAXLLAVE1 alone. A database made before these keys gains them when it is opened.
            KOVI_KEY(NAXLLAVE2, "F_CTROL,NUMERO", false),
            KOVI_KEY(NAXLLAVE3, "TIPO,F_CTROL,NUMERO", false),
            // The state keys of the consultations and reports by type and state: the type, then
            // the approval state or the control number, so that the novelties of one type in a
            // rare state are read without the others; then the order of the tab "Por Tipo"
            // (NAXLLAVE1 after the type), so that its pages come out of the key in order.
            KOVI_KEY(NAXLLAVE4, "TIPO,ESTADO_APROB,EMPLEADO,F1,NUMERO", false),
            KOVI_KEY(NAXLLAVE5, "TIPO,NROCTROL,EMPLEADO,F1,NUMERO", false))

// Number of leading NAX fields carried by the novelty interchange file (up to DIA_GENERA).
inline constexpr int kNaxInterchangeFields = 65;

}  // namespace data

#include <string>

#include "data/emp.h"

namespace data {

// The novelty number of a day and a time: the date as yyyymmdd followed by the time
// (hundredths after midnight plus one) without leading zeros; 9 to 15 characters.
std::string novelty_number(std::int32_t day, std::int32_t time);

// A number for a new novelty from today and the clock. Two novelties numbered in the same
// hundredth of a second must not share a number, so a number already handed out by this process
// or already stored in NAX moves on to the next free hundredth. Needs the thread's session.
std::string next_novelty_number();

// The row a save stores for the novelty's type: a cleared record with only the fields that the
// type keeps (the common ones, the type's own, and the creation fields). State fields come out
// blank or 0, except the document number that an allowance keeps in NROCTROL.
NAX kept_fields(const NAX& in);

// Creation fields of a new novelty: F_GENERA and its year, month and day texts.
void stamp_creation(NAX& nax, std::int32_t day);

// Copies the employee's payroll and structure codes into a new novelty (clipped, cut to each
// field's width).
void copy_employee_structure(NAX& nax, const EMP& emp);

}  // namespace data
