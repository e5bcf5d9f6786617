#pragma once
// Salary, structure and severance novelties (types "C", "S" and "N"): the browse RENU:BRWNAXEST
// ("Autorización de Salario y Estructura Administrativa", started from the tree), which lists only
// those types, sends the highlighted one to the decision menu, and inserts, changes and deletes
// them through the update form RENU:FRMNAXEST ("Registro de Novedades de Nomina").
//
//   renu::BRWNAXEST();                                // on a thread of its own, request 0
//   runtime::GlobalRequest() = runtime::kInsertRecord;
//   renu::FRMNAXEST();                                // on the browse's thread, NAX buffer primed
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ...
#include <string>

namespace renu {
void BRWNAXEST();
void FRMNAXEST();
}  // namespace renu

namespace novelties {
extern const char* const kStructureBrowseTitle;  // "Autorización de Salario y Estructura Administrativa"
// The browse's SQL filter: only the three types of this pair, in any letter case.
std::string structure_browse_type_filter();
}  // namespace novelties
