#pragma once
// A small, believable data set for a new database: employees with their structure codes, the
// structure dimensions and their codes, salary history, user variables and the system parameters.
#include "platform/db/session.h"

namespace app {
// Inserts the demo rows through the thread's file managers; false (with the error status set) when
// a row cannot be written.
bool load_demo_data(db::Session& s);
// The payroll novelties of every type of the registration form, with the catalogs they name.
bool load_demo_novelties(db::Session& s);
// Vacation periods, their history and approved vacation novelties for the vacation reports.
bool load_demo_vacations(db::Session& s);
}  // namespace app
