#include "authorization/selection/selection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "data/globals.h"
#include "data/nax.h"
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
  c.type = core::upper(glo.TIPO_NV.str());
  c.period = glo.ANO.str() + glo.MES.str() + glo.PRD.str();
  c.date = glo.FCHRSP;
  return c;
}

bool listed(const Choice& c, const data::NAX& n) {
  const std::string type = core::upper(n.TIPO.str());
  const bool of_period = n.ANO.str() + n.MES.str() + n.PERIODO.str() == c.period;
  if (c.type == "V") return type == "V" && of_period;
  if (c.type == "T") return type != "V" || of_period;
  static const std::string kOne = "AIHPCSE";
  if (c.type.size() == 1 && kOne.find(c.type) != std::string::npos) return type == c.type;
  return true;
}

std::int32_t percent(long long done, long long total) {
  if (total <= 0) return 0;
  return static_cast<std::int32_t>(std::clamp(done * 100 / total, 0LL, 100LL));
}

Approval approve_handed_novelty(core::Date date) {
  auto& f = db::access<data::NAX>();
  f.clear();
  data::NAX& n = f.buffer();
  n.EMPLEADO = glo.E_D;
  n.TIPO = glo.TIPONAX;
  n.CLASE = glo.CLASENAX;
  n.F1 = glo.F1NAX;
  n.NUMERO = glo.NUMERONAX;
  if (f.fetch("NAXLLAVE") != 0) {
    ui::Dialogs::message(kNotFound, {}, ui::Icon::Information);
    return Approval::NotFound;
  }
  // The approval only while the novelty is still undecided: a decision written meanwhile by
  // another window stays as it is.
  QSqlQuery& q = db::session().prepared(
      "selection:approve",
      "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = ? WHERE NUMERO = ? AND ESTADO_APROB = ''");
  q.bindValue(0, db::to_db(date));
  q.bindValue(1, db::to_db(n.NUMERO));
  const bool ok = db::session().exec_write(q);
  const int touched = ok ? q.numRowsAffected() : 0;
  if (!ok) {
    const QSqlError e = db::session().error_of(q);
    db::last_error().set(db::kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
  }
  q.finish();
  if (!ok) return Approval::Failed;
  if (touched == 0) return Approval::DecidedElsewhere;
  n.ESTADO_APROB = "1";
  n.F_APROBACION = date;
  return Approval::Approved;
}

void register_procedures() {
  frame::register_procedure("RENU:WINGENMAEST", renu::WINGENMAEST);  // Generación de Novedades a Maestros
  frame::register_procedure("RENU:WINMNUAUT", renu::WINMNUAUT);      // Autorización por Lotes
}

}  // namespace selection
