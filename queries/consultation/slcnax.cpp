// RENU:SLCNAX: the novelties of the employee in the thread's EMP buffer, under that employee's
// code and names. The list holds that employee's novelties only: the employee is a condition of
// the statement, which the key leading with the employee serves.
#include <string>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/novelty_type.h"
#include "frame/window_frame.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"
#include "queries/consultation/consultation.h"

namespace renu {

const char* const kEmployeeNoveltiesTitle = "Consulta de Novedades de Nomina";

namespace {
// NoveltyTypeName.
std::string type_name(std::string_view letter) {
  switch (data::type_of(letter)) {
    case data::NoveltyType::Absence: return "Ausencias";
    case data::NoveltyType::SickLeave: return "Incapacidades";
    case data::NoveltyType::Vacation: return "Vacaciones";
    case data::NoveltyType::Overtime: return "Horas Extras";
    default: return {};
  }
}
}  // namespace

void SLCNAX() {
  using data::NAX;
  using ui::col;
  using ui::Column;
  const data::EMP employee = db::buf<data::EMP>();
  ui::BrowseWindow<NAX> b(kEmployeeNoveltiesTitle);
  ui::Window& w = b.window();
  w.entry("?EMP:EMPLEADO", "@s12").set_read_only().set_value(employee.EMPLEADO.str());
  w.entry("?EMP:APELLIDO", "@s25").set_read_only().set_beside().set_value(employee.APELLIDO.str());
  w.entry("?EMP:NOMBRE", "@s25").set_read_only().set_beside().set_value(employee.NOMBRE.str());
  b.list({col(&NAX::TIPO, "Tipo de Novedad", "@s1", "Tipo de Novedad"),
          col([] { return type_name(db::buf<NAX>().TIPO.str()); }, Column("Descripcion", "@s15", 0, "Tipo de Novedad")),
          col(&NAX::F1, "Fecha Inicial", "@d6.", "Fechas"),
          col(&NAX::F2, "Fecha Final", "@d6.", "Fechas"),
          col(&NAX::VALOR, "Valor", "@n-13.2"),
          col(&NAX::EMPLEADO, "Documento de Identidad", "@s12"),
          ui::unseen("NAX:NUMERO", [] { return db::buf<NAX>().NUMERO.str(); })});
  b.tab("Por Empleado", "NAXLLAVE");
  b.select_buttons();
  b.filter("NAX.EMPLEADO = " + FNSQLFMT(employee.EMPLEADO.str()));
  b.self_service("NAX");
  b.on_start([employee] {
    auto& nax = db::buf<NAX>();
    nax.EMPLEADO = employee.EMPLEADO;
    nax.TIPO = glo.TIPO_NV.str();
  });
  b.run<frame::WindowFrame>("RENU:SLCNAX");
}

}  // namespace renu
