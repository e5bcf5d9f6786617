#pragma once
// Every table of the module's database, in the order the schema is created.
#include <vector>

#include "platform/db/record.h"

namespace data {
std::vector<const db::TableDef*> all_tables();
}  // namespace data
