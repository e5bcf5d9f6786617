#pragma once
// Tables of the labour-relations library that the classified reports read: OFI (trades, the
// "Oficio" of an employee), RSI (union relations, "Relacion Sindical"), REL (labour relations,
// "Relacion Laboral", EMP:REL_LABORAL) and CTB (contract types, "Tipo Contrato", EMP:TP_CONTR).
#include "platform/db/record.h"

namespace data {

#define OFI_FIELDS(F)              \
  F(OFICIO, core::Text<20>)        \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(OFI, OFI_FIELDS, KOVI_KEY(OFILLAVE, "OFICIO", true))

#define RSI_FIELDS(F)              \
  F(REL_SINDICAL, core::Text<20>)  \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(RSI, RSI_FIELDS, KOVI_KEY(RSILLAVE, "REL_SINDICAL", true))

#define REL_FIELDS(F)              \
  F(REL_LABORAL, core::Text<20>)   \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(REL, REL_FIELDS, KOVI_KEY(RELLLAVE, "REL_LABORAL", true))

#define CTB_FIELDS(F)              \
  F(TP_CONTR, core::Text<4>)       \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(CTB, CTB_FIELDS, KOVI_KEY(CTBLLAVE, "TP_CONTR", true))

}  // namespace data
