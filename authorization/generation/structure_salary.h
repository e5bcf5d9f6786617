#pragma once
// The writers of OGEN_NOV for the two types that change the employee record itself: a structure
// change ("C") moves the employee to another code of one structure dimension and keeps the move in
// DTRV; a salary change ("S") records the new salary from its date in the salary history HSL and
// points the employee at that row. Called by OGEN_NOV with the novelty in the NAX buffer, its
// employee in EMP and the system parameters in VSY, after the gate, the employee and the class.
//
//   if (type == 'C' || type == 'S') return generation::generate_structure_or_salary(type, notices, hooks);
//
// The reason code and, for "C", the employee's current code and the new code are checked first;
// a refusal tells its message and writes nothing. Then, in one transaction: the history row, the
// employee, the control number (drawn under GLO:MODULO, which is left as it was) and the stamp.
// A refused statement or a failed write undoes all of it (employee, novelty and history stay as
// they were) and is then told: the stop dialog's question through `hooks`, the message into
// `notices`.
#include "authorization/generation/ogen_nov.h"

namespace generation {

Outcome generate_structure_or_salary(char type, std::vector<runtime::Notice>& notices,
                                     const runtime::PassHooks& hooks);

}  // namespace generation
