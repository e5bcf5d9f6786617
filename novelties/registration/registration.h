#pragma once
// The registration of payroll novelties of types "A", "I", "V", "H", "P", "E" and "U": the browse
// RENU:BRWNAX ("Novedades de Nomina", started from the tree) and its update form RENU:FRMNAX
// ("Registro de Novedades de Nomina").
//
//   renu::BRWNAX();                                   // on a thread of its own, request 0
//   runtime::GlobalRequest() = runtime::kInsertRecord;
//   renu::FRMNAX();                                   // on the browse's thread, NAX buffer primed
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ...
#include <string>

namespace renu {
void BRWNAX();
void FRMNAX();
}  // namespace renu

namespace novelties {
extern const char* const kNoveltyBrowseTitle;  // "Novedades de Nomina"
// The text of the approval state column: "1-Aprobado", "2-Negado" or blank.
std::string approval_state_text(const std::string& estado_aprob);
// The browse's SQL filter: the types of the salary and structure browse are never listed.
std::string browse_type_filter();
// While a novelty browse is open (the last one opened): the rows it has read from the database and
// its last page statement; -1 and "" when none is open. For tests and diagnostics.
long long open_browse_rows_fetched();
std::string open_browse_statement();
}  // namespace novelties
