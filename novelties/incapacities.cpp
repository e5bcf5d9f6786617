#include "novelties/incapacities.h"

#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "frame/window_frame.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"

namespace renu {

namespace {

// The inputs as the browse found them when it opened.
struct IncapacityLookupInputs {
  core::Text<20> EMPLEADO;
  core::Date F_D;
  core::Date F_H;
};

// The employee's periods, without extensions and without the one that starts on the novelty's own
// first date. Dates are compared as the database keeps them (yyyymmdd numbers).
std::string listed_periods(const IncapacityLookupInputs& in) {
  return "INE.EMPLEADO = " + FNSQLFMT(in.EMPLEADO.str()) + " AND INE.TIPO_I <> " + FNSQLFMT("P") +
         " AND INE.F_INI <> " + FNSQLFMT(std::to_string(core::to_yyyymmdd(in.F_D)));
}

}  // namespace

void SLCINEN() {
  using data::INE;
  ui::BrowseWindow<INE> b(novelties::kEarlierIncapacitiesTitle);
  b.window().prompt("?GLO:EMPLEADO:Prompt", "Empleado :");
  b.window().entry("?GLO:EMPLEADO", "@s20").set_read_only();
  b.window().entry("?GLO:NMBEMP", "@s30").set_read_only();
  b.tab("Por empleado", "INELLAVE");
  // The inputs as they are when the browse opens; a change afterwards does not reach the list.
  const IncapacityLookupInputs in{glo.EMPLEADO, glo.F_D, glo.F_H};
  b.list({
      ui::col(&INE::F_INI, "Iniciación", "@d6.", "Fechas de"),
      ui::col(&INE::F_FIN, "FinaIización", "@d6.", "Fechas de"),
      ui::col(&INE::FECHA_ANT, "Fecha Incapacidad Anterior", "@d6.", "Fechas de"),
      ui::col(&INE::TIPO_I, "Tipo de Incapacidad", "@s1", "Fechas de"),
      ui::col(&INE::N_INCAPC, "Número", "@s12"),
      ui::col(&INE::INCAPC, "Incapacidad", "@s2"),
      ui::col(&INE::COD_ENF, "Enfermedad", "@s8"),
      ui::col(&INE::ESTADO, "Estado", "@s1"),
      ui::col(&INE::GRUPO_ENF, "Grupo de la Enfermedad", "@s4"),
      // Carried with each row, not shown: the date left out, the period's number and its employee.
      ui::unseen("GLO:F_D", [f_d = in.F_D] { return std::to_string(f_d.days); }),
      ui::unseen("INE:CNSINE", [] { return std::to_string(db::buf<INE>().CNSINE); }),
      ui::unseen("INE:EMPLEADO", [] { return db::buf<INE>().EMPLEADO.str(); }),
  });
  b.select_buttons();
  b.filter(listed_periods(in));
  b.self_service("INE");
  // The employee and its name; then the incapacity named now, read without testing the result,
  // so that the list opens on it when it is there.
  b.on_start([&] {
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = in.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) emp.clear();
    glo.NMBEMP = data::employee_display_name(emp.buffer());
    auto& ine = db::access<data::INE>();
    ine.clear();
    ine.buffer().EMPLEADO = emp.buffer().EMPLEADO;
    ine.buffer().F_INI = in.F_H;
    ine.fetch("INELLAVE");
    b["?GLO:EMPLEADO"].set_value(in.EMPLEADO.str());
    b["?GLO:NMBEMP"].set_value(glo.NMBEMP.str());
  });
  b.run<frame::WindowFrame>("RENU:SLCINEN");
}

}  // namespace renu
