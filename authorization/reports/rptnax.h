#pragma once
// RENU:RPTNAX, "Informe de Novedades a Nómina": the generated novelties of the type GLO:TIPO_NV
// ("T": every type) whose generation date falls between GLO:F_D and GLO:F_H, filtered and ordered
// by the classifications of the chooser (GLO:FILTRADO, GLO:ORDEN) and grouped by their break key,
// with a count per group and an overall count. Called by RENU:WINCLANAX on its thread; the caller
// reads GlobalResponse. RENU:RPTNAX takes those inputs from the globals once, when it starts, into
// a request; the report's member works from the request.
#include <string>

#include "authorization/reports/break_key.h"
#include "platform/core/date.h"
#include "platform/report/engine.h"

namespace renu {
void RPTNAX();
}  // namespace renu

namespace reports {
// What the classified report of generated novelties prints.
struct RptnaxRequest {
  std::string type;           // GLO:TIPO_NV: a type letter in any case, or "T" for every type
  core::Date from, to;        // GLO:F_D, GLO:F_H: the generation dates, both included
  std::string filter, order;  // GLO:FILTRADO, GLO:ORDEN: the chooser's condition and order
  BreakInput breaks;          // the classification queue the groups break on
  static RptnaxRequest from_globals();
};
// The member RENU:RPTNAX runs on the report engine.
report::Member rptnax_member(const RptnaxRequest& request);
// The type text of a novelty type letter ("A - Ausencias", ...; blank for the others).
std::string type_text(std::string_view letter);
// The statement of the classified report, from the chooser's filter and order and the user's
// self-service restriction (none of the type or date conditions: the row routine applies those).
std::string rptnax_statement(const RptnaxRequest& request);
}  // namespace reports
