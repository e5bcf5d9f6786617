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
// The vacation programme's rows: programmed exits, a period partly taken, the review of earlier
// years, absences that discount vacation days, vacation novelties on periods with days due.
bool load_demo_vacation_programme(db::Session& s);
}  // namespace app
