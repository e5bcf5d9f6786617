/*
 * Opens selection windows over two tables of codes, each narrowed to the dimension in glo.INDICE
 * and, for DTX, to the company in glo.CIAUSR as well. The filter text is built from these globals
 * when the browse is called, so they must be set beforehand; a later change does not reach a
 * window already open.
 */
#include "suite/hosu0/hosu0.h"

#include "data/emp.h"
#include "data/globals.h"
#include "suite/master_browse.h"
#include "suite/sqlsupport/davu.h"

namespace hosu0 {

const char* const kSharedCodesTitle = "Códigos de la Estructura";
const char* const kCompanyCodesTitle = "Códigos de la Estructura por Compañía";

// The DTS. prefix ties the filter to the table being browsed, so it does not suit DTX. The
// dimension is clipped before FNSQLFMT formats it.
std::string shared_codes_filter(const std::string& dimension) { return "DTS.INDICE = " + FNSQLFMT(core::clip(dimension)); }

std::string company_codes_filter(const std::string& dimension, const std::string& company) {
  return "DTX.INDICE = " + FNSQLFMT(core::clip(dimension)) + " AND DTX.CDGCIA = " + FNSQLFMT(core::clip(company));
}

void BRWDTS() {
  siblings::master_browse<data::DTS>(kSharedCodesTitle,
                                     {ui::col(&data::DTS::CODIGO, "Código", "@s20"),
                                      ui::col(&data::DTS::DESCRIPCION, "Descripción", "@s40")},
                                     "DTSLLAVE", "Código :", shared_codes_filter(glo.INDICE.str()));
}

void BRWDTX() {
  siblings::master_browse<data::DTX>(kCompanyCodesTitle,
                                     {ui::col(&data::DTX::CODIGO, "Código", "@s20"),
                                      ui::col(&data::DTX::DESCRIPCION, "Descripción", "@s40")},
                                     "DTXLLAVE", "Código :", company_codes_filter(glo.INDICE.str(), glo.CIAUSR.str()));
}

}  // namespace hosu0
