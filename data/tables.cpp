/*
 * Gathers the table definitions declared across the data headers into one list of pointers that
 * schema creation can walk.
 */
#include "data/tables.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/history.h"
#include "data/labor.h"
#include "data/loans.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"

namespace data {

// Builds a new vector on each call, so a caller can append its own tables without changing what
// others get.
std::vector<const db::TableDef*> all_tables() {
  // Declaring a record in a header does not add it here; even WDUM and WQBS, which have no key,
  // need their own entry.
  return {
      &NAX::def(), &EMP::def(), &DTR::def(), &DTS::def(), &DTX::def(), &TRC::def(), &VSV::def(),
      &VCP::def(), &VSY::def(), &CNS::def(), &HSL::def(), &WDUM::def(), &WQBS::def(),
      &CLX::def(), &INC::def(), &APT::def(), &CPT::def(), &CMP::def(), &EMB::def(), &AXT::def(),
      &GRE::def(), &ENF::def(), &TNM::def(), &NOM::def(), &CPR::def(), &ENV::def(), &INE::def(), &VAC::def(), &HVA::def(),
      &OFI::def(), &RSI::def(),
      &REL::def(), &CTB::def(),
      &APE::def(), &NVN::def(), &MSP::def(), &MAM::def(), &CNM::def(), &TVA::def(),
      &FPF::def(), &PRO::def(), &AGC::def(), &DTRV::def(), &TMT::def(),
  };
}

}  // namespace data
