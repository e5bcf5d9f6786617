#pragma once
// The history of an employee's place in the administrative structure and the reasons of a change:
// DTRV (one row per structure change of an entity, identified by the day and the clock of the
// change's generation) and TMT (reasons of salary and structure changes).
#include <cstdint>

#include "platform/db/record.h"

namespace data {

// CNSDTRV: the generation's day as yyyymmdd followed by the clock (hundredths after midnight plus
// one) without leading zeros. F_ANTERIOR is the date from which the former code held.
#define DTRV_FIELDS(F)               \
  F(CNSDTRV, core::Text<40>)         \
  F(ENTIDAD, core::Text<20>)         \
  F(CODIGOENTIDAD, core::Text<20>)   \
  F(INDICE, core::Text<20>)          \
  F(CODIGO_ANT, core::Text<20>)      \
  F(F_ANTERIOR, core::Date)          \
  F(FCAMBIO, core::Date)             \
  F(CODIGO_NUEVO, core::Text<20>)    \
  F(COD_MOTIVO, core::Text<2>)
KOVI_RECORD(DTRV, DTRV_FIELDS, KOVI_KEY(DTRVLLAVE, "CNSDTRV", true),
            KOVI_KEY(DTRVLLAVE1, "ENTIDAD,CODIGOENTIDAD,INDICE,FCAMBIO", false))

// Reasons of a salary or structure change (NAX:COD_MOTIVO).
#define TMT_FIELDS(F)                \
  F(COD_MOTIVO, core::Text<2>)       \
  F(DESCRIPCION, core::Text<60>)
KOVI_RECORD(TMT, TMT_FIELDS, KOVI_KEY(TMTLLAVE, "COD_MOTIVO", true))

}  // namespace data
