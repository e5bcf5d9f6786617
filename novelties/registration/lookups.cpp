/*
 * Each function opens one modal list over a catalog table and differs from the others only in
 * title, columns, key and filter. All of them pass through ui::select_browse, with located
 * building the options. The chosen record comes back in the table's buffer, not as a return value.
 * Three lists are also narrowed by globals, which the caller must set before the call.
 */
#include "novelties/registration/lookups.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/loans.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/select.h"
#include "suite/sqlsupport/davu.h"

namespace novelties::lookups {
namespace {
// Builds the options the lists share: the prompt beside the locator and an optional SQL condition.
// With no second argument the filter stays empty and the list is not narrowed.
ui::SelectOptions located(const char* prompt, std::string filter = {}) {
  ui::SelectOptions o;
  o.locator_prompt = prompt;
  // The parameter is taken by value, so the condition built by the caller is moved and not copied
  // again.
  o.filter = std::move(filter);
  return o;
}
}  // namespace

void SLCEMP() {
  // The key name comes after the columns; each list here passes its own table's key, and its
  // locator prompt names the first column.
  ui::select_browse<data::EMP>("Empleados",
                               {{"EMPLEADO", ui::Column("Empleado", "@s12")},
                                {"APELLIDO", ui::Column("Apellidos", "@s30")},
                                {"NOMBRE", ui::Column("Nombres", "@s30")}},
                               "EMPLLAVE", located("Empleado :"));
}

void BRWINC() {
  ui::select_browse<data::INC>("Tipos de Incapacidad",
                               {{"INCAPC", ui::Column("Incapacidad", "@s2")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "INCLLAVE", located("Incapacidad :"));
}

void SLCCPT() {
  ui::select_browse<data::CPT>("Conceptos de Nómina",
                               {{"CONCEPTO", ui::Column("Concepto", "@s4")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "CPTLLAVE", located("Concepto :"));
}

void BRWPRO() {
  ui::select_browse<data::PRO>("Terceros",
                               {{"CODIGO", ui::Column("Código", "@s20")}, {"NOMBRE", ui::Column("Nombre", "@s40")}},
                               "PROLLAVE", located("Código :"));
}

void BRWAGC() {
  ui::select_browse<data::AGC>("Agrupaciones de Devengados",
                               {{"AGRUPACION", ui::Column("Agrupación", "@s4")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "AGCLLAVE", located("Agrupación :"));
}

void BRWFPF_P() {
  ui::select_browse<data::FPF>("Formas de Pago",
                               {{"FORMAPAGO", ui::Column("Forma de Pago", "@s16")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "FPFLLAVE", located("Forma de Pago :"));
}

void BRWMAM() {
  ui::select_browse<data::MAM>("Tipos de Amortización",
                               {{"TP_AMORTIZA", ui::Column("Tipo", "@s12")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "MAMLLAVE", located("Tipo :"));
}

void BRWDTS() {
  // The filter is built at the moment of the call, so a later change of GLO:INDICE does not alter
  // a list already open. FNSQLFMT turns the value into an SQL literal, so no quotes are added
  // here.
  ui::select_browse<data::DTS>("Códigos de Estructura",
                               {{"CODIGO", ui::Column("Código", "@s20")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "DTSLLAVE", located("Código :", "DTS.INDICE = " + FNSQLFMT(glo.INDICE.str())));
}

void BRWDTX() {
  // Both conditions must hold: the dimension in GLO:INDICE and the company in GLO:CIAUSR. The same
  // dimension can therefore list different codes for users of two companies.
  ui::select_browse<data::DTX>("Códigos de Estructura por Compañía",
                               {{"CODIGO", ui::Column("Código", "@s20")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "DTXLLAVE",
                               located("Código :", "DTX.INDICE = " + FNSQLFMT(glo.INDICE.str()) +
                                                       " AND DTX.CDGCIA = " + FNSQLFMT(glo.CIAUSR.str())));
}

void BRWTMT() {
  ui::select_browse<data::TMT>("Motivos de Cambio",
                               {{"COD_MOTIVO", ui::Column("Motivo", "@s2")},
                                {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                               "TMTLLAVE", located("Motivo :"));
}

void BRWTRC() {
  // Filtered by company only, since the dimension is what is being chosen here.
  ui::select_browse<data::TRC>("Estructuras Administrativas de la Compañía",
                               {{"INDICE", ui::Column("Estructura", "@s20")}}, "TRCLLAVE",
                               located("Estructura :", "TRC.CDGCIA = " + FNSQLFMT(glo.CIAUSR.str())));
}

}  // namespace novelties::lookups
