#include "suite/tirba/tirba.h"

#include "data/labor.h"
#include "suite/master_browse.h"

namespace tirba {

const char* const kUnionRelationsTitle = "Relaciones Sindicales";
const char* const kTradesTitle = "Oficios";

void BRWRSI() {
  siblings::master_browse<data::RSI>(kUnionRelationsTitle,
                            {ui::col(&data::RSI::REL_SINDICAL, "Relación", "@s20"),
                             ui::col(&data::RSI::DESCRIPCION, "Descripción", "@s40")},
                            "RSILLAVE", "Relación :");
}

void BRWOFI() {
  siblings::master_browse<data::OFI>(kTradesTitle,
                            {ui::col(&data::OFI::OFICIO, "Oficio", "@s20"), ui::col(&data::OFI::DESCRIPCION, "Descripción", "@s40")},
                            "OFILLAVE", "Oficio :");
}

}  // namespace tirba
