/*
 * Opens the selection browses for three master tables, each function handing the shared
 * master_browse template its record type, window title, code and description columns, key name and
 * prompt label. The functions keep no state of their own and differ only in these arguments.
 */
#include "suite/tirba/tirba.h"

#include "data/labor.h"
#include "suite/master_browse.h"

namespace tirba {

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const without them would be private to this source.
const char* const kUnionRelationsTitle = "Relaciones Sindicales";
const char* const kTradesTitle = "Oficios";
const char* const kLabourRelationsTitle = "Relaciones Laborales";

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

void BRWREL() {
  siblings::master_browse<data::REL>(kLabourRelationsTitle,
                                     {ui::col(&data::REL::REL_LABORAL, "Relación", "@s20"),
                                      ui::col(&data::REL::DESCRIPCION, "Descripción", "@s40")},
                                     "RELLLAVE", "Relación :");
}

}  // namespace tirba
