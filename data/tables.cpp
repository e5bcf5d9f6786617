#include "data/tables.h"

#include "data/emp.h"
#include "data/nax.h"
#include "data/support.h"

namespace data {

std::vector<const db::TableDef*> all_tables() {
  return {
      &NAX::def(), &EMP::def(), &DTR::def(), &DTS::def(), &DTX::def(), &TRC::def(), &VSV::def(),
      &VCP::def(), &VSY::def(), &CNS::def(), &HSL::def(), &WDUM::def(), &WQBS::def(),
  };
}

}  // namespace data
