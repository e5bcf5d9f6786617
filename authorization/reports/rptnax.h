#pragma once
// RENU:RPTNAX, "Informe de Novedades a Nómina": the generated novelties of the type GLO:TIPO_NV
// ("T": every type) whose generation date falls between GLO:F_D and GLO:F_H, filtered and ordered
// by the classifications of the chooser (GLO:FILTRADO, GLO:ORDEN) and grouped by their break key,
// with a count per group and an overall count. Called by RENU:WINCLANAX on its thread; the caller
// reads GlobalResponse.
#include <string>

#include "platform/report/engine.h"

namespace renu {
void RPTNAX();
}  // namespace renu

namespace reports {
// The member RENU:RPTNAX runs on the report engine.
report::Member rptnax_member();
// The type text of a novelty type letter ("A - Ausencias", ...; blank for the others).
std::string type_text(std::string_view letter);
// The statement of the classified report, from the chooser's filter and order and the user's
// self-service restriction (none of the type or date conditions: the row routine applies those).
std::string rptnax_statement();
}  // namespace reports
