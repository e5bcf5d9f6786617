#include "queries/register.h"

#include "frame/procedures.h"
#include "queries/consultation/consultation.h"
#include "queries/reports/authorization_reports.h"

namespace queries {

// One line per window procedure that a tree leaf starts by name.
void register_procedures() {
  register_consultation();  // Consultas -> Autorizaciones
  register_reports();       // Informes -> Autorizaciones
}

}  // namespace queries
