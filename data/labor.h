#pragma once
// Tables of the labour-relations library that the classified reports read: OFI (trades, the
// "Oficio" of an employee) and RSI (union relations, "Relacion Sindical").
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

}  // namespace data
