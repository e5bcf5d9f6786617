/*
 * Opens selection windows over four payroll master tables, each through one call to
 * siblings::master_browse. The caller and the window meet in the thread's record buffer: the
 * primed key goes in and the chosen row comes out. Unless a row was chosen, master_browse puts
 * back the copy it took first.
 */
#include "suite/fi7/fi7.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "suite/master_browse.h"

namespace fi7 {

// The extern declarations in the header give these const pointers external linkage; without that
// include they would be local to this file and callers could not link to them.
const char* const kEmployeesTitle = "Empleados";
const char* const kIncapacityTypesTitle = "Tipos de Incapacidad";
const char* const kAbsenceTypesTitle = "Tipos de Ausentismo";
const char* const kConceptsTitle = "Conceptos de Nómina";

void SLCEMP() {
  siblings::master_browse<data::EMP>(kEmployeesTitle,
                            {ui::col(&data::EMP::EMPLEADO, "Empleado", "@s20"),
                             ui::col(&data::EMP::APELLIDO, "Apellidos", "@s30"),
                             ui::col(&data::EMP::NOMBRE, "Nombres", "@s30")},
                            "EMPLLAVE", "Empleado :");
}

void BRWINC() {
  siblings::master_browse<data::INC>(kIncapacityTypesTitle,
                            {ui::col(&data::INC::INCAPC, "Incapacidad", "@s2"), ui::col(&data::INC::DESCRIPCION, "Descripción", "@s40")},
                            "INCLLAVE", "Incapacidad :");
}

void BRWAPT() {
  siblings::master_browse<data::APT>(kAbsenceTypesTitle,
                            {ui::col(&data::APT::AUSENCIA, "Ausencia", "@s2"), ui::col(&data::APT::DESCRIPCION, "Descripción", "@s40")},
                            "APTLLAVE", "Ausencia :");
}

void SLCCPT() {
  siblings::master_browse<data::CPT>(kConceptsTitle,
                            {ui::col(&data::CPT::CONCEPTO, "Concepto", "@s4"), ui::col(&data::CPT::DESCRIPCION, "Descripción", "@s40")},
                            "CPTLLAVE", "Concepto :");
}

}  // namespace fi7
