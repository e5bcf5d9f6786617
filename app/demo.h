#pragma once
// A small, believable data set for a new database: employees with their structure codes, the
// structure dimensions and their codes, salary history, user variables and the system parameters.
#include <cstdint>

#include "platform/core/date.h"
#include "platform/db/session.h"

namespace app {
// One demo row through the session's file manager; false when refused.
template <class R>
bool put(db::Session& s, const R& row) {
  auto& f = s.file<R>();
  f.buffer() = row;
  return f.insert() == 0;
}
// A demo day by year, month and day.
inline std::int32_t d(int y, int m, int day) { return core::date_mdy(m, day, y); }

// Inserts the demo rows through the thread's file managers; false (with the error status set) when
// a row cannot be written.
bool load_demo_data(db::Session& s);
// The payroll novelties of every type of the registration form, with the catalogs they name.
bool load_demo_novelties(db::Session& s);
// Vacation periods, their history and approved vacation novelties for the vacation reports.
bool load_demo_vacations(db::Session& s);
// The vacation programme's rows: programmed exits, a period partly taken, the review of earlier
// years, absences that discount vacation days, vacation novelties on periods with days due.
bool load_demo_vacation_programme(db::Session& s);
}  // namespace app
