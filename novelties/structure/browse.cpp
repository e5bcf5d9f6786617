// RENU:BRWNAXEST: the salary, structure and severance novelties with the employee's name and the
// class description, two sort orders chosen by tab, the self-service restriction on the view, the
// update form and the decision menu of the highlighted novelty.
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "novelties/registration/novelty_type.h"
#include "novelties/registration/registration.h"
#include "novelties/structure/structure.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"

namespace novelties {

const char* const kStructureBrowseTitle = "Autorización de Salario y Estructura Administrativa";

std::string structure_browse_type_filter() {
  return "UPPER(NAX.TIPO) IN (" + FNSQLFMT("C") + ", " + FNSQLFMT("S") + ", " + FNSQLFMT("N") + ")";
}

namespace {

using data::NAX;

std::vector<ui::BrowseColumn> structure_columns() {
  using ui::col;
  using ui::Column;
  return {col(&NAX::EMPLEADO, "Empleado", "@s12"),
          // The joined employee row: an employee that is not found shows a blank name.
          col([] { return (glo.NMBEMP = data::employee_display_name(db::buf<data::EMP>())).str(); },
              Column("Nombre", "@s30")),
          col([] { return db::buf<data::CLX>().DESCRIPCION.str(); }, Column("Descripción", "@s20")),
          col(&NAX::F1, "Fecha", "@d6.b"),
          col(&NAX::COD_MOTIVO, "Motivo", "@s2"),
          col(&NAX::INDICE, "Estructura Administrativa", "@s20"),
          col(&NAX::CODIGO_D, "Desde", "@s20", "Codigo Estructura"),
          col(&NAX::CODIGO_H, "Hasta", "@s20", "Codigo Estructura"),
          col(&NAX::SALARIO_A, "Anterior", "@n11", "Salario"),
          col(&NAX::SALARIO_N, "Nuevo", "@n11", "Salario"),
          col(&NAX::F_APROBACION, "Fecha", "@d6.b", "Aprobación"),
          col([] { return approval_state_text(db::buf<NAX>().ESTADO_APROB.str()); },
              Column("Estado", "@s10", 0, "Aprobación")),
          col(&NAX::F_CTROL, "Generación", "@d6.b"),
          col(&NAX::TIPO, "Tipo de Novedad", "@s1"),
          col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
          ui::unseen("NUMERO", [] { return db::buf<NAX>().NUMERO.str(); }),
          ui::unseen("CLASE", [] { return db::buf<NAX>().CLASE.str(); })};
}

bool structure_row_test() {
  return of_structure_form(type_of(db::buf<NAX>()));
}

}  // namespace
}  // namespace novelties

namespace renu {

void BRWNAXEST() {
  using data::NAX;
  ui::BrowseWindow<NAX> b(novelties::kStructureBrowseTitle);
  b.list(novelties::structure_columns());
  novelties::declare_novelty_browse(b, novelties::structure_browse_type_filter(), novelties::structure_row_test,
                                    [] { FRMNAXEST(); });
  b.run<frame::WindowFrame>("RENU:BRWNAXEST");
}

}  // namespace renu
