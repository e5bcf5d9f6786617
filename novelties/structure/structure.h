#pragma once
// Salary, structure and severance novelties (types "C", "S" and "N"): the browse RENU:BRWNAXEST
// ("Autorización de Salario y Estructura Administrativa", started from the tree), which lists only
// those types and sends the highlighted one to the decision menu. Its update form
// RENU:FRMNAXEST is not built yet: until it is, the browse offers no insert, change or delete.
//
//   renu::BRWNAXEST();                                // on a thread of its own, request 0
#include <string>

namespace renu {
void BRWNAXEST();
}  // namespace renu

namespace novelties {
extern const char* const kStructureBrowseTitle;  // "Autorización de Salario y Estructura Administrativa"
// The browse's SQL filter: only the three types of this pair, in any letter case.
std::string structure_browse_type_filter();
}  // namespace novelties
