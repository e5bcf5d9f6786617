/*
 * Changes the approval and generation fields of one stored novelty, found by NUMERO. Where a write
 * depends on the stored state, the test sits in the UPDATE's WHERE, so that test and write are one
 * statement and the count of rows changed tells whether it took effect. The record passed in is
 * not updated.
 */
#include "data/nax_writes.h"

#include "platform/db/command.h"

namespace data {

db::Result<bool> stamp_generation(const NAX& n, const std::string& number, core::Date day) {
  db::Result<int> rows = db::change(
      "nax:stamp-generation",
      "UPDATE NAX SET NROCTROL = ?, F_CTROL = ? WHERE NUMERO = ? AND NROCTROL = '' AND ESTADO_APROB <> '' "
      "AND F_APROBACION > 0",
      number, day, n.NUMERO);
  if (!rows) return rows.error();
  return rows.value() > 0;
}

db::Result<bool> unstamp_generation(const NAX& n) {
  db::Result<int> rows =
      db::change("nax:unstamp-generation", "UPDATE NAX SET NROCTROL = ?, F_CTROL = ? WHERE NUMERO = ? AND NROCTROL = ?",
                 core::Text<12>(), core::Date{}, n.NUMERO, n.NROCTROL);
  if (!rows) return rows.error();
  return rows.value() > 0;
}

db::Result<bool> approve_if_undecided(const NAX& n, core::Date day) {
  db::Result<int> rows = db::change(
      "nax:approve-if-undecided",
      "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = ? WHERE NUMERO = ? AND ESTADO_APROB = ''", day, n.NUMERO);
  if (!rows) return rows.error();
  return rows.value() > 0;
}

// NUMERO is the only condition: a decision already stored is overwritten, and a number that
// matches no row still returns success.
db::Result<> write_decision(const NAX& n) {
  db::Result<int> rows = db::change("nax:write-decision",
                                    "UPDATE NAX SET ESTADO_APROB = ?, F_APROBACION = ? WHERE NUMERO = ?",
                                    n.ESTADO_APROB, n.F_APROBACION, n.NUMERO);
  if (!rows) return rows.error();
  return {};
}

}  // namespace data
