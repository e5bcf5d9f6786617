#pragma once
// The operations menu on generated novelties and their consultation.
//
// RENU:MENUNAX: the user chooses a novelty type (GLO:TIPO_NV, "T" for all), a range of generation
// dates (GLO:F_D, GLO:F_H) and, for overtime and all types, a payroll batch (GLO:ENVIO_). Its three
// buttons are enabled only while a novelty of the type carries a generation date in the range (the
// probe, asked again after every event); "Consulta de Novedades" calls RENU:SLCNAXFEC and "Informe
// de Novedades" the classification chooser RENU:WINCLANAX on the menu's thread, "Extracción
// Novedades" starts the reversal RENU:EXTRANAX on a thread of its own, which reads the globals when
// its own button is pressed.
//
//   runtime::start([] { renu::MENUNAX(); });   // the tree's leaf "Menu de Operaciones"
//
// RENU:SLCNAXFEC lists the novelties generated in the range, of the type (any letter case) or of
// every type; the range and the type are conditions of the list's statement, so that only those
// rows are read.
#include <string>
#include <string_view>

#include "platform/core/date.h"

namespace renu {
extern const char* const kOperationsMenuTitle;    // "Menú de Transacciones para las Novedades de Nómina"
extern const char* const kConsultationTitle;      // "Consulta de Novedades de Nomina"
void MENUNAX();
void SLCNAXFEC();
}  // namespace renu

namespace operations {

// The menu's choice as the globals hold it now.
struct Choice {
  std::string type;  // GLO:TIPO_NV, clipped
  core::Date from, to;
  static Choice from_globals();
  // A blank type or a date of day 0 (or before): nothing can be chosen.
  bool missing() const;
  bool all_types() const;  // "T", any letter case
};

// The novelties generated in the choice's range: a generation date after day 0 within the range,
// of the choice's type in any letter case, or of every type. The one condition of the probe, the
// consultation and the reversal, as a condition over NAX with its values as literals.
std::string generated_in_range(const Choice& c);

enum class Probe { Found, NotFound, Refused };
// Whether a novelty generated in the choice's range exists; only one row is asked for. A missing
// choice asks nothing.
Probe probe(const Choice& c);
// The probe's statement: the range's bounds, then the type in upper case unless all types are
// asked for, as bound values.
std::string probe_statement(bool all_types);

// The condition of the consultation's statement over NAX: generated_in_range.
std::string consultation_condition(const Choice& c);
// The consultation's description of a type letter; blank for the letters without one.
std::string type_description(std::string_view letter);

}  // namespace operations
