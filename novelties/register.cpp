#include "novelties/register.h"

#include "frame/procedures.h"
#include "novelties/classes.h"
#include "novelties/registration/registration.h"
#include "novelties/structure/structure.h"

namespace novelties {

// One line per window procedure that a tree leaf starts by name.
void register_procedures() {
  frame::register_procedure("RENU:BRWCLX", renu::BRWCLX);  // Clase de Novedades
  frame::register_procedure("RENU:BRWNAX", renu::BRWNAX);  // Novedades de Nomina
  frame::register_procedure("RENU:BRWNAXEST", renu::BRWNAXEST);  // Cambio Salario - Estructura
}

}  // namespace novelties
