#include "queries/register.h"

#include "frame/procedures.h"

namespace queries {

// One line per window procedure that a tree leaf starts by name.
void register_procedures() {
}

}  // namespace queries
