#pragma once
// Opening the module's database: checking the tables it already holds against their declarations,
// creating the missing ones on first use and loading the demo data into a new database.
#include <functional>
#include <string>

#include "platform/db/session.h"

namespace app {

// The default database: kovi.db in the user's data folder (created when missing).
std::string default_database_path();

// Asks the user a Yes/No question; true for Yes.
using Confirm = std::function<bool(const std::string& question)>;

// Checks that every table of the module that exists has its declared columns in their order
// (error names the table and the first column that differs), then creates the tables that are
// missing. When the database had no tables of the module before, loads the demo data and returns
// true. A database that holds tables of another application but none of the module's is filled
// only when `confirm` answers Yes (without confirm, never); otherwise it is left as it was and
// error tells why. error is empty when the database can be used.
bool prepare_database(db::Session& s, std::string& error, const Confirm& confirm = {});

}  // namespace app
