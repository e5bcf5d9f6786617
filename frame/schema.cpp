/*
 * Copies the data library's list of table pointers and appends those of three sibling libraries,
 * so the order of the loops fixes the order of the result.
 */
#include "frame/schema.h"

#include "data/tables.h"
#include "suite/help/biw.h"
#include "suite/security/tables.h"
#include "suite/sqlsupport/selfservice.h"

namespace frame {

std::vector<const db::TableDef*> all_tables() {
  std::vector<const db::TableDef*> t = data::all_tables();
  for (const db::TableDef* d : pux28::tables()) t.push_back(d);
  for (const db::TableDef* d : davu::tables()) t.push_back(d);
  for (const db::TableDef* d : biw::tables()) t.push_back(d);
  return t;
}

}  // namespace frame
