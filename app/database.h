#pragma once
// Opening the module's database: checking the tables it already holds against their declarations,
// creating the missing ones on first use and loading the demo data into a new database.
#include <functional>
#include <string>

#include "platform/db/session.h"

namespace app {

// The default database: kovi.db in the user's data folder (created when missing, for the user
// alone: mode 0700).
std::string default_database_path();

// A SQLite database that does not exist yet is made here as an empty file for the user alone (mode
// 0600; SQLite gives its journal files the same mode), never through a link. A link that another
// user made under the name is refused. An existing file, a server connection, or a name that is no
// database of the module is left to the session. False, with error, when the file cannot be made
// or the name is refused.
bool make_database_file(const db::ConnectionSpec& conn, std::string& error);

// What the programs started from the module receive: KOVI_DB, the connection without its password.
void hand_connection_to_children(const db::ConnectionSpec& conn);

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
