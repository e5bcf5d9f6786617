#include "vacations/register.h"

#include "frame/procedures.h"

namespace vacations {

// One line per window procedure that a tree leaf starts by name.
void register_procedures() {
}

}  // namespace vacations
