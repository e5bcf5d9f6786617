#pragma once
// The classification chooser RENU:WINCLANAX ("Seleccion de Campos de Clasificacion") of the
// generated-novelty report. The steps every chooser shares are in classification.h, the entry
// editors in entry_editor.h.
//
//   // its opening:
//   reports::fill_queue(reports::novelty_classifications(glo.TIPO_NV.str()));
//   // its continue button:
//   glo.FILTRADO = reports::classification_filter(reports::kReportGrammar);
//   glo.ORDEN = reports::classification_order();
#include <string_view>
#include <vector>

#include "authorization/reports/classification.h"
#include "authorization/reports/entry_editor.h"

namespace reports {
// The entries RENU:WINCLANAX offers for the type letter (no "Clase" for "T" and "V").
std::vector<Offered> novelty_classifications(std::string_view tipo_nv);
}  // namespace reports

namespace renu {
extern const char* const kChooserTitle;  // "Seleccion de Campos de Clasificacion"
void WINCLANAX();
}  // namespace renu
