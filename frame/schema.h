#pragma once
// Every table of the module's database: the data library's and those of the sibling libraries
// (security framework, SQL support library, help library), in the order the schema is created.
#include <vector>

#include "platform/db/record.h"

namespace frame {
std::vector<const db::TableDef*> all_tables();
}  // namespace frame
