/*
 * Supplies the rules shared by the bulk generation and approval of novelties. The selection is
 * copied from the globals into a value, and novelties are tested against that copy. An approval
 * looks the novelty up by its key and then writes it only while it is undecided. A key handed over
 * in globals is first turned into a record and then takes the same road, with a message added when
 * nothing is found.
 */
#include "authorization/selection/selection.h"

#include <algorithm>

#include "data/globals.h"
#include "data/nax.h"
#include "data/nax_writes.h"
#include "data/novelty_type.h"
#include "frame/procedures.h"
#include "frame/self_service.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/db/value.h"
#include "platform/ui/dialogs.h"

namespace selection {

const char* const kGenerationTitle = "Generación de Novedades a Maestros";
const char* const kApprovalTitle = "Autorizaciones por Lotes";
const char* const kApprovalListTitle = "Autorizacion de Novedades por Lotes";
const char* const kProgressCaption = "Procesando Novedades...";
const char* const kNoNovelties = "No existen novedades matriculadas";
const char* const kMissingParameters = "Faltan parámetros por llenar";
const char* const kMissingBatch = "No ha seleccionado el envio";
const char* const kNotFound = "Novedad No encontrada - Revise";

Choice Choice::from_globals() {
  Choice c;
  // The row test compares with a capital "T", so a typed "t" must be raised here.
  c.type = core::upper(glo.TIPO_NV.str());
  c.period = glo.ANO.str() + glo.MES.str() + glo.PRD.str();
  c.date = glo.FCHRSP;
  return c;
}

bool listed(const Choice& c, const data::NAX& n) {
  const data::NoveltyType type = data::type_of(n);
  // Year, month and period are joined in the same order as in the snapshot; changing one side
  // alone would hide the vacations.
  const bool of_period = n.ANO.str() + n.MES.str() + n.PERIODO.str() == c.period;
  if (c.type == "T") return type != data::NoveltyType::Vacation || of_period;
  switch (const data::NoveltyType chosen = data::type_as_typed(c.type)) {
    case data::NoveltyType::Vacation: return type == chosen && of_period;
    case data::NoveltyType::Absence: case data::NoveltyType::SickLeave: case data::NoveltyType::Overtime:
    case data::NoveltyType::Loan: case data::NoveltyType::StructureChange: case data::NoveltyType::SalaryChange:
    case data::NoveltyType::Garnishment:
      return type == chosen;
    default: return true;
  }
}

std::int32_t percent(long long done, long long total) {
  if (total <= 0) return 0;
  // Multiplies before dividing and drops the fraction: 2 of 3 gives 66, and 5 of 4 is held at 100.
  return static_cast<std::int32_t>(std::clamp(done * 100 / total, 0LL, 100LL));
}

Approval approve_handed_novelty(core::Date date) {
  data::NAX key;
  key.EMPLEADO = glo.E_D;
  key.TIPO = glo.TIPONAX;
  key.CLASE = glo.CLASENAX;
  key.F1 = glo.F1NAX;
  key.NUMERO = glo.NUMERONAX;
  const Approval a = approve_novelty(key, date);
  if (a == Approval::NotFound) ui::Dialogs::message(kNotFound, {}, ui::Icon::Information);
  return a;
}

Approval approve_novelty(const data::NAX& key, core::Date date) {
  auto& f = db::access<data::NAX>();
  f.clear();
  data::NAX& n = f.buffer();
  n.EMPLEADO = key.EMPLEADO;
  n.TIPO = key.TIPO;
  n.CLASE = key.CLASE;
  n.F1 = key.F1;
  n.NUMERO = key.NUMERO;
  if (f.fetch("NAXLLAVE") != 0) return Approval::NotFound;
  // The approval only while the novelty is still undecided: a decision written meanwhile by
  // another window stays as it is.
  const db::Result<bool> approved = data::approve_if_undecided(n, date);
  // The error is tested first, because a failed result has no value to read.
  if (!approved) return Approval::Failed;
  if (!approved.value()) return Approval::DecidedElsewhere;
  // Brings the buffer in line with the row just written; the other outcomes leave before this.
  n.ESTADO_APROB = "1";
  n.F_APROBACION = date;
  return Approval::Approved;
}

void register_procedures() {
  frame::register_procedure("RENU:WINGENMAEST", renu::WINGENMAEST);  // Generación de Novedades a Maestros
  frame::register_procedure("RENU:WINMNUAUT", renu::WINMNUAUT);      // Autorización por Lotes
}

}  // namespace selection
