// RENU:SLCNAXFEC: the novelties generated in the menu's range, with the employee's name and the
// class description of each row. The range and the type are taken when the window opens and are
// conditions of the statement; the self-service restriction works on the view and on each row. The
// entry of the tab shows the employee of the highlighted row and locates by employee.
#include <string>
#include <vector>

#include "authorization/operations/menunax.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "frame/self_service.h"
#include "frame/window_frame.h"
#include "platform/core/picture.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"

namespace renu {
const char* const kConsultationTitle = "Consulta de Novedades de Nomina";
}  // namespace renu

namespace operations {
std::string consultation_condition(const Choice& c) { return generated_in_range(c); }

std::string type_description(std::string_view letter) {
  static const std::pair<const char*, const char*> kDescriptions[] = {
      {"A", "Ausencias"}, {"I", "Incapacidades"}, {"V", "Vacaciones"}, {"H", "Horas Extras"}, {"P", "Prestamos"}};
  const std::string_view t = core::clip(letter);
  for (const auto& [l, d] : kDescriptions)
    if (t == l) return d;
  return {};
}

}  // namespace operations

namespace renu {

void SLCNAXFEC() {
  using data::NAX;
  using ui::col;
  using ui::Column;
  ui::BrowseWindow<NAX> b(kConsultationTitle);
  b.list({col(&NAX::EMPLEADO, "Empleado", "@s12"),
          // The joined rows: an employee or a class that is not there shows blank.
          col([] { return (glo.NMBEMP = data::employee_display_name(db::buf<data::EMP>())).str(); },
              Column("Nombre", "@s30")),
          col(&NAX::TIPO, "Tipo de Novedad", "@s1", "Tipo de Novedad"),
          col([] { return operations::type_description(db::buf<NAX>().TIPO.str()); },
              Column("Descripcion", "@s15", 0, "Tipo de Novedad")),
          col([] {
                const data::CLX& c = db::buf<data::CLX>();
                return (glo.DSCNMN = c.CLASE.clip() + " " + c.DESCRIPCION.clip()).str();
              },
              Column("Clase", "@s30", 0, "Tipo de Novedad")),
          col(&NAX::F1, "Fecha Inicial", "@d6.", "Fechas"),
          col(&NAX::F2, "Fecha Final", "@d6.", "Fechas"),
          col(&NAX::VALOR, "Valor", "@n-13.2"),
          col(&NAX::NROCTROL, "Número", "@s12"),
          col(&NAX::F_CTROL, "F CTROL", "@d6."),
          ui::unseen("NUMERO", [] { return db::buf<NAX>().NUMERO.str(); })});
  b.tab("Por Empleado", "NAXLLAVE", &NAX::EMPLEADO, "Empleado :", "@s12");
  b["?NAX:EMPLEADO"].set_tip("Documento de Identidad");
  b.select_buttons();
  b.filter(operations::consultation_condition(operations::Choice::from_globals()));
  b.self_service("NAX");
  ui::Window& w = b.window();
  b.setup([&w](ui::Browse<NAX>& browse) {
    browse.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}});
    browse.join<data::CLX>({{"TIPO", "TIPO"}, {"CLASE", "CLASE"}});
    browse.set_row_test([] { return frame::SelfServiceRowCheck(db::buf<NAX>().EMPLEADO.str()); });
    // The tab's entry shows the employee of the highlighted row.
    browse.set_on_highlight([&w] { w["?NAX:EMPLEADO"].set_value(db::buf<NAX>().EMPLEADO.str()); });
  });
  b.run<frame::WindowFrame>("RENU:SLCNAXFEC");
}

}  // namespace renu
