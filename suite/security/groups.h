#pragma once
// The framework's queue of the staff restrictions of the signed-in user's group (PUX:QPUXSGA):
// one entry per condition the group imposes on the employees its members may see. It is one queue
// for the whole process, filled when a user signs in and emptied when the user signs out; a
// window that offers its own classification of the staff offers it only while the queue is empty.
#include <cstddef>
#include <string>
#include <vector>

namespace pux28 {

struct StaffRestriction {
  std::string grupo;      // the group that imposes it
  std::string condicion;  // the SQL condition on the employees (EMP.column ...)
};

// Replaces the queue's entries (sign-in) or empties it (an empty list: sign-out).
void set_staff_restrictions(std::vector<StaffRestriction> entries);
std::vector<StaffRestriction> staff_restrictions();
// RECORDS(PUX:QPUXSGA).
std::size_t staff_restriction_count();

}  // namespace pux28
