#pragma once
// The framework's queue of the staff restrictions of the signed-in user's group (PUX:QPUXSGA):
// one entry per condition the group imposes on the employees its members may see, as the table
// PUXSGA keeps them. It is one queue for the whole process, filled when a user signs in
// (load_staff_restrictions) and emptied when the user signs out; a window that offers its own
// classification of the staff offers it only while the queue is empty.
//
//   pux28::add_staff_restriction("CAP", "EMP.AREA = '001'");   // the administrator, once
//   pux28::load_staff_restrictions(pux.GRUPO.str());           // at sign-in
//   if (pux28::staff_restriction_count() == 0) ...             // "Clasificado ?" offered
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pux28 {

struct StaffRestriction {
  std::string grupo;      // the group that imposes it
  std::string condicion;  // the SQL condition on the employees (EMP.column ...)
};

// Stores a restriction of a group after its others (false when the database refused it, the group
// is blank or the condition does not fit).
bool add_staff_restriction(std::string_view group, std::string_view condition);
// Fills the queue with the group's stored restrictions, in order. The queue is emptied first, and
// stays empty when they cannot be read (false; a database without the table has none).
bool load_staff_restrictions(std::string_view group);

// Replaces the queue's entries or empties it (an empty list: sign-out).
void set_staff_restrictions(std::vector<StaffRestriction> entries);
std::vector<StaffRestriction> staff_restrictions();
// RECORDS(PUX:QPUXSGA).
std::size_t staff_restriction_count();

}  // namespace pux28
