#pragma once
// The bulk road of the novelties: a parameter window chooses a type (and, for vacations, a payroll
// and its period), its "Proceso" opens a browse of marks on the same thread, and the browse's
// button hands every marked novelty to the generation (RENU:WINGENMAEST, RENU:SLCNAXMAES) or
// approves it with the window's date (RENU:WINMNUAUT, RENU:SLCNAXAUTOR).
//
//   glo.TIPO_NV = "H"; glo.ENVIO_ = "01";          // what the parameter window leaves
//   renu::SLCNAXMAES();                             // the user marks rows and presses "&Generar"
//
// Each browse takes the selection (type, period, approval date) from the globals once, when it
// opens: a window of another thread that sets them afterwards changes neither its list nor its
// pass. A pass shows its progress in GLO:TREG (0 to 100) and in a progress window whose "Cancel"
// stops it after the novelty at hand; it yields after every novelty, so that other windows of the
// process stay usable while it runs.
//
// The batch approval writes a novelty only while it is still undecided: a decision written
// meanwhile by another window is kept, counted, and reported when the pass ends; so are the
// approvals the database refused (a lock held too long, a write right taken away), with the
// database's reason, and those novelties stay undecided in the list. A marked novelty that is no
// longer there ends the pass and the browse, after those before it were approved.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/date.h"

namespace data {
struct NAX;
}

namespace selection {

extern const char* const kGenerationTitle;     // both generation windows
extern const char* const kApprovalTitle;       // RENU:WINMNUAUT
extern const char* const kApprovalListTitle;   // RENU:SLCNAXAUTOR
extern const char* const kProgressCaption;     // the progress window of a pass
extern const char* const kNoNovelties;         // "No existen novedades matriculadas"
extern const char* const kMissingParameters;   // "Faltan parámetros por llenar"
extern const char* const kMissingBatch;        // "No ha seleccionado el envio"
extern const char* const kNotFound;            // "Novedad No encontrada - Revise"

// What the browses list, taken from the globals when a browse opens.
struct Choice {
  std::string type;    // GLO:TIPO_NV in capitals
  std::string period;  // GLO:ANO & GLO:MES & GLO:PRD
  core::Date date;     // GLO:FCHRSP (the batch approval's date)
  static Choice from_globals();
};

// The row test of both browses: the type chosen ("T" all types), and vacations only of the period.
bool listed(const Choice& c, const data::NAX& n);

// The percentage of a pass, within 0 and 100; 0 while there is nothing to do.
std::int32_t percent(long long done, long long total);

// What the approval of the novelty handed over in the key globals came to.
enum class Approval {
  Approved,          // written with the date and state "1"
  DecidedElsewhere,  // found, but another window decided it meanwhile: left as it is
  NotFound,          // no novelty with that key ("Novedad No encontrada - Revise" shown)
  Failed,            // the write was refused (the error status tells why); the novelty stays undecided
};
// The approval of the novelty whose key (EMPLEADO, TIPO, CLASE, F1, NUMERO) `key` holds, on `date`,
// only while it is still undecided; it tells nobody (the window does).
Approval approve_novelty(const data::NAX& key, core::Date date);
// The same for the novelty handed over in the key globals (GLO:E_D, GLO:TIPONAX, GLO:CLASENAX,
// GLO:F1NAX, GLO:NUMERONAX), saying "Novedad No encontrada - Revise" when there is none.
Approval approve_handed_novelty(core::Date date);

// The tree's leaves of this folder.
void register_procedures();

}  // namespace selection

namespace renu {
void WINGENMAEST();
void SLCNAXMAES();
void WINMNUAUT();
void SLCNAXAUTOR();
}  // namespace renu
