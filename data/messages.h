#pragma once
// RRU, the message file: a table of the text-file driver, one line of text per record. It is not
// a database table (it is not part of all_tables()); its file lives at the path below.
#include <string>

#include "platform/db/record.h"

namespace data {

#define RRU_FIELDS(F) F(RECORD, core::Text<1500>)
KOVI_RECORD(RRU, RRU_FIELDS)

// The file of RRU: "KOVIRRU.TXT" in the module's data folder (the folder of the default database)
// unless set otherwise. Process-wide.
std::string rru_file_name();
// Sets the file of RRU (the host for an installation, tests for a folder of their own); an empty
// name restores the default.
void set_rru_file_name(const std::string& path);

}  // namespace data
