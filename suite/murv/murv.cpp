/*
 * Opens the contract type selection through siblings::master_browse, unfiltered; the primed key
 * and the chosen row both travel in the thread's CTB record buffer.
 */
#include "suite/murv/murv.h"

#include "data/labor.h"
#include "suite/master_browse.h"

namespace murv {

const char* const kContractTypesTitle = "Tipos de Contrato";

void BRWCTB() {
  siblings::master_browse<data::CTB>(kContractTypesTitle,
                                     {ui::col(&data::CTB::TP_CONTR, "Tipo", "@s4"),
                                      ui::col(&data::CTB::DESCRIPCION, "Descripción", "@s40")},
                                     "CTBLLAVE", "Tipo :");
}

}  // namespace murv
