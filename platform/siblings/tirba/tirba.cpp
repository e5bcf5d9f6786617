/*
 * Opens the select browses of union relations and trades through siblings::master_browse; a caller
 * takes the chosen row from the table's record buffer, which is put back as it was when nothing is
 * chosen.
 */
#include "platform/siblings/tirba/tirba.h"

#include "data/labor.h"
#include "platform/siblings/master_browse.h"

namespace tirba {

const char* const kUnionRelationsTitle = "Relaciones Sindicales";
const char* const kTradesTitle = "Oficios";

void BRWRSI() {
  siblings::master_browse<data::RSI>(kUnionRelationsTitle,
                            {{"REL_SINDICAL", ui::Column("Relación", "@s20")},
                             {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                            "RSILLAVE", "Relación :");
}

void BRWOFI() {
  siblings::master_browse<data::OFI>(kTradesTitle,
                            {{"OFICIO", ui::Column("Oficio", "@s20")}, {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                            "OFILLAVE", "Oficio :");
}

}  // namespace tirba
