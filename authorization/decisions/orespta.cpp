#include "authorization/decisions/orespta.h"

#include "data/globals.h"
#include "data/nax.h"
#include "data/nax_writes.h"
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
  // A refusal stays in the error status, where the decision windows read it.
  (void)data::write_decision(n);
}
