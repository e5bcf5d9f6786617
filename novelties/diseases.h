#pragma once
// The disease catalogs: diseases (ENF) and the disease groups they belong to (GRE).
//
// RENU:BRWENF  "Enfermedades": update and select browse over ENF, two tabs ("Por Enfermedad",
//              "Por Grupo"); insert, change and delete call RENU:FRMENF.
// RENU:FRMENF  "Registro de Enfermedades": form over ENF; its group field is checked against GRE
//              and opens RENU:BRWGRE to pick a group when the typed one does not exist.
// RENU:BRWGRE  "Grupos de Enfermedades": update and select browse over GRE, one tab ("Por Grupo");
//              insert, change and delete call RENU:FRMGRE.
// RENU:FRMGRE  "Registro Grupos de Enfermedades": form over GRE with field rights and the audit
//              log of table "GRE".
//
// All four run on the caller's thread with the request in GlobalRequest and leave their response
// in GlobalResponse; the browses leave the chosen row in the thread's ENF or GRE buffer
// (response 1) when they were called to select. The registration form's disease field reaches
// them; no row of the tree menu starts them.
#include <string>

namespace renu {

void BRWENF();
void FRMENF();
void BRWGRE();
void FRMGRE();

}  // namespace renu

namespace novelties {

// Titles of the four windows.
inline const char* const kDiseasesTitle = "Enfermedades";
inline const char* const kDiseaseFormTitle = "Registro de Enfermedades";
inline const char* const kDiseaseGroupsTitle = "Grupos de Enfermedades";
inline const char* const kDiseaseGroupFormTitle = "Registro Grupos de Enfermedades";

}  // namespace novelties
