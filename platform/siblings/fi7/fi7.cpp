/*
 * Opens the select browses of four master tables through siblings::master_browse, giving it the
 * record type, title, columns, key and locator prompt of each. The functions return nothing: the
 * caller finds the chosen row in the table's record buffer, or its own values there after a
 * cancel.
 */
#include "platform/siblings/fi7/fi7.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "platform/siblings/master_browse.h"

namespace fi7 {

const char* const kEmployeesTitle = "Empleados";
const char* const kIncapacityTypesTitle = "Tipos de Incapacidad";
const char* const kAbsenceTypesTitle = "Tipos de Ausentismo";
const char* const kConceptsTitle = "Conceptos de Nómina";

void SLCEMP() {
  siblings::master_browse<data::EMP>(kEmployeesTitle,
                            {{"EMPLEADO", ui::Column("Empleado", "@s20")},
                             {"APELLIDO", ui::Column("Apellidos", "@s30")},
                             {"NOMBRE", ui::Column("Nombres", "@s30")}},
                            "EMPLLAVE", "Empleado :");
}

void BRWINC() {
  // The column and key names are strings, so a field renamed in the data class has to be renamed
  // here by hand as well.
  siblings::master_browse<data::INC>(kIncapacityTypesTitle,
                            {{"INCAPC", ui::Column("Incapacidad", "@s2")}, {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                            "INCLLAVE", "Incapacidad :");
}

void BRWAPT() {
  siblings::master_browse<data::APT>(kAbsenceTypesTitle,
                            {{"AUSENCIA", ui::Column("Ausencia", "@s2")}, {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                            "APTLLAVE", "Ausencia :");
}

void SLCCPT() {
  siblings::master_browse<data::CPT>(kConceptsTitle,
                            {{"CONCEPTO", ui::Column("Concepto", "@s4")}, {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                            "CPTLLAVE", "Concepto :");
}

}  // namespace fi7
