#pragma once
// The reversal of a generation. For every generated novelty of the chosen type whose generation
// date lies in the chosen range, the master row that the generation wrote is deleted (sick leave
// INE, absence APE, loan MSP, the overtime lines NVN of the batch) or restored (vacation period
// VAC, from its history HVA), and the novelty's control number and generation date are cleared, so
// that it is approved again. The choice is the operations menu's: GLO:TIPO_NV ("T" for all types),
// GLO:F_D, GLO:F_H and GLO:ENVIO_, read when "Realizar Extracción" is pressed.
//
//   runtime::start([] { renu::EXTRANAX(); });   // the operations menu's "Extracción Novedades"
//
// Each novelty is reversed in a transaction of its own: its master rows and its stamp go together,
// or neither does. A delete that fails is reported and leaves the novelty generated; a novelty with
// a generation date but no control number is passed over (no master row is its own). A master row
// is the novelty's own only when it carries the novelty's employee and date besides the control
// number (a novelty imported from another installation keeps a number that may have been given
// here to another novelty): one that is not found is left alone, its novelty stays generated, and
// the run tells them all at its end.
//
// The reversal itself (reverse_generation) takes the choice in a request and shows nothing: a
// refused statement or a failed delete asks the stop dialog's question (go on or end) through the
// request's hooks, a vacation period that is not there is told through them, and what the run
// ends with telling is in its result. run_reversal is what the window's button does with it.
#include <optional>
#include <string>
#include <vector>

#include "authorization/operations/menunax.h"
#include "platform/runtime/pass.h"

namespace data {
struct NAX;
}  // namespace data

namespace renu {
// "Extracción de Novedades por Fecha": "Realizar Extracción" runs the reversal and closes the
// window; "Salir" closes it.
void EXTRANAX();
}  // namespace renu

namespace operations {

// What one press of "Realizar Extracción" came to.
struct ReversalResult {
  bool ran = false;  // false: no novelty at all, none generated in the selection, or a refused statement
  int reversed = 0;  // novelties returned to approved
  int kept = 0;      // selected novelties left generated
  // Novelties left generated because no master row was found as theirs (their control number
  // with their employee and date): told in one message at the end of the run.
  std::vector<std::string> passed_over;
  // What the run ends with telling: "NO HAY REGISTROS DISPONIBLES", "No Existen Novedades para
  // extraer - Revise", or the novelties passed over.
  std::optional<runtime::Notice> notice;
};

inline constexpr int kReversalPiece = 500;

// What a reversal works on: the operations menu's choice and the batch of the overtime lines. The
// selection is read `piece` novelties at a time; the run never holds more of it.
struct ReversalRequest {
  Choice choice;      // GLO:TIPO_NV, GLO:F_D, GLO:F_H
  std::string batch;  // GLO:ENVIO_, clipped
  int piece = kReversalPiece;
  // go_on: the stop dialog's question (empty: going on); tell: a vacation period not found;
  // progress: 0 when the run starts (the window's GLO:TREG).
  runtime::PassHooks hooks{};
  // The request as the globals hold it now (the window's, when "Realizar Extracción" is pressed).
  static ReversalRequest from_globals(int piece = kReversalPiece);
};

// The work of "Realizar Extracción", on the calling thread; shows nothing.
ReversalResult reverse_generation(const ReversalRequest& request);
// "Realizar Extracción" as the window does it: the reversal with the request's choice, its
// questions and messages shown as the dialogs they are, its progress in GLO:TREG, and its closing
// message.
ReversalResult run_reversal(ReversalRequest request);
// The statement of one piece of the reversal's selection: the first `piece` novelties generated in
// the choice's range, in generation-date and number order, after the row `after` (none: from the
// first).
std::string reversal_piece_statement(const Choice& choice, const data::NAX* after, int piece);

// The tree's procedures of this folder: the operations menu and the reversal.
void register_procedures();

}  // namespace operations
