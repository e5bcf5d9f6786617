#pragma once
// EMP, the employee master, and the tables of the administrative structure: DTR (dimensions),
// DTS (codes shared by all companies), DTX (codes per company), TRC (dimensions a company uses).
#include <cstdint>

#include "platform/db/record.h"

namespace data {

// The administrative structure an employee is in: the employee master keeps it, and a novelty and
// a vacation row keep a snapshot of it taken when they are written. One list for the three
// records (the same columns in the same order); CCF is the width of CDG_CCF, 20 in the master and
// 4 in the snapshots, which keep the whole code in a field of their own.
#define KOVI_STRUCTURE_FIELDS(F, CCF)  \
  F(TIPO_NOM, core::Text<4>)           \
  F(CLASE_NOM, core::Text<4>)          \
  F(REL_LABORAL, core::Text<20>)       \
  F(REL_SINDICAL, core::Text<20>)      \
  F(GRUPO, core::Text<20>)             \
  F(SUBGRUPO, core::Text<20>)          \
  F(OFICIO, core::Text<20>)            \
  F(CCOSTO, core::Text<20>)            \
  F(CDG_CCF, core::Text<CCF>)          \
  F(UBICACION, core::Text<20>)         \
  F(NIVEL, core::Text<20>)             \
  F(SECCION, core::Text<20>)           \
  F(SUC_CIA, core::Text<20>)           \
  F(CLASE_EMP, core::Text<20>)         \
  F(DIVISION, core::Text<20>)          \
  F(SUBDIVISION, core::Text<20>)       \
  F(PROYECTO, core::Text<20>)          \
  F(PRODUCTO, core::Text<20>)          \
  F(TP_CONTR, core::Text<4>)

// The area and the department, beside each other in the three records.
#define KOVI_AREA_FIELDS(F)            \
  F(AREA, core::Text<20>)              \
  F(DPTO, core::Text<20>)

#define EMP_FIELDS(F)                  \
  F(EMPLEADO, core::Text<20>)          \
  F(APELLIDO, core::Text<160>)         \
  F(NOMBRE, core::Text<160>)           \
  F(F_ANTIGUEDAD, core::Date)          \
  KOVI_AREA_FIELDS(F)                  \
  KOVI_STRUCTURE_FIELDS(F, 20)         \
  F(DOCTO_IDENT, core::Text<20>)       \
  F(ESTADO, core::Text<1>)             \
  F(F_AUMENTO, core::Date)             \
  F(F_RETIRO, core::Date)              \
  F(VALOR_RELACION, double)            \
  F(IND_PARCIAL, core::Text<1>)        \
  F(HORAS_PARCIAL, double)             \
  F(TIPO_VACACION, core::Text<4>)      \
  F(TERCERO, core::Text<20>)           \
  F(CNSHSL, std::int32_t)

KOVI_RECORD(EMP, EMP_FIELDS, KOVI_KEY(EMPLLAVE, "EMPLEADO", true))

#define DTR_FIELDS(F)          \
  F(INDICE, core::Text<20>)    \
  F(PORCIA, std::int32_t)      \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(DTR, DTR_FIELDS, KOVI_KEY(DTRLLAVE, "INDICE", true))

#define DTS_FIELDS(F)          \
  F(INDICE, core::Text<20>)    \
  F(CODIGO, core::Text<20>)    \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(DTS, DTS_FIELDS, KOVI_KEY(DTSLLAVE, "INDICE,CODIGO", true))

#define DTX_FIELDS(F)          \
  F(INDICE, core::Text<20>)    \
  F(CODIGO, core::Text<20>)    \
  F(CDGCIA, core::Text<20>)    \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(DTX, DTX_FIELDS, KOVI_KEY(DTXLLAVE, "INDICE,CODIGO,CDGCIA", true))

#define TRC_FIELDS(F)          \
  F(CDGCIA, core::Text<20>)    \
  F(INDICE, core::Text<20>)
KOVI_RECORD(TRC, TRC_FIELDS, KOVI_KEY(TRCLLAVE, "CDGCIA,INDICE", true))

}  // namespace data
