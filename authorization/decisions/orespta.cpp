/*
 * Turns the code and date in `glo` into the two decision fields of the thread's NAX buffer, then
 * updates the stored row by its number with one prepared statement.
 */
#include "authorization/decisions/orespta.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/globals.h"
#include "data/nax.h"
#include "platform/db/session.h"

void ORESPTA() {
  auto& nax = db::access<data::NAX>();
  data::NAX& n = nax.buffer();
  const bool dated = glo.FCHRSP > 0;
  if (glo.TIPORSP == "1") {
    n.ESTADO_APROB = dated ? "1" : " ";
    n.F_APROBACION = dated ? glo.FCHRSP : core::Date();
  } else {
    n.ESTADO_APROB = dated ? "2" : " ";
    n.F_APROBACION = 0;
  }
  if (n.NUMERO.blank()) return;
  // The decision fields alone: what another window changed in the row meanwhile stays.
  db::Session& s = db::session();
  QSqlQuery& q = s.prepared("decisions:orespta", "UPDATE NAX SET ESTADO_APROB = ?, F_APROBACION = ? WHERE NUMERO = ?");
  q.bindValue(0, db::to_db(n.ESTADO_APROB));
  q.bindValue(1, db::to_db(n.F_APROBACION));
  q.bindValue(2, db::to_db(n.NUMERO));
  if (!s.exec_write(q)) {
    const QSqlError e = s.error_of(q);
    // The caller gets no return value, so it must clear db::last_error() before the call to
    // recognise a failure of this write.
    db::last_error().set(db::kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
  }
  q.finish();
}
