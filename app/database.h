#pragma once
// Opening the module's database: creating its tables on first use and loading the demo data into
// a new, empty database.
#include <string>

#include "platform/db/session.h"

namespace app {

// The default database: kovi.db in the user's data folder (created when missing).
std::string default_database_path();

// Creates the tables that are missing. When the database had no tables of the module before,
// loads the demo data and returns true.
bool prepare_database(db::Session& s, std::string& error);

}  // namespace app
