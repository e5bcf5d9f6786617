#include "novelties/incapacities.h"

#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "frame/window_frame.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"
#include "platform/runtime/thread.h"
#include "platform/siblings/sqlsupport/davu.h"
#include "platform/ui/window.h"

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
  ui::Window w(novelties::kEarlierIncapacitiesTitle);
  w.prompt("?GLO:EMPLEADO:Prompt", "Empleado :");
  w.entry("?GLO:EMPLEADO", "@s20").set_read_only();
  w.entry("?GLO:NMBEMP", "@s30").set_read_only();
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por empleado");
  std::vector<ui::Column> columns{
      ui::Column("Iniciación", "@d6.", 0, "Fechas de"),
      ui::Column("FinaIización", "@d6.", 0, "Fechas de"),
      ui::Column("Fecha Incapacidad Anterior", "@d6.", 0, "Fechas de"),
      ui::Column("Tipo de Incapacidad", "@s1", 0, "Fechas de"),
      ui::Column("Número", "@s12"),
      ui::Column("Incapacidad", "@s2"),
      ui::Column("Enfermedad", "@s8"),
      ui::Column("Estado", "@s1"),
      ui::Column("Grupo de la Enfermedad", "@s4"),
  };
  // Carried with each row, not shown: the date left out, the period's number and its employee.
  for (const char* unseen : {"GLO:F_D", "INE:CNSINE", "INE:EMPLEADO"}) {
    ui::Column c(unseen);
    c.hidden = true;
    columns.push_back(c);
  }
  w.list("?Browse:1", columns);
  ui::add_browse_buttons(w, false);
  frame::WindowFrame f(w, "RENU:SLCINEN");
  if (!f.init()) return;

  // The inputs as they are when the browse opens; a change afterwards does not reach the list.
  const IncapacityLookupInputs in{glo.EMPLEADO, glo.F_D, glo.F_H};
  ui::Browse<data::INE> b(w, &f, "?Browse:1");
  b.add_order({"INELLAVE", "", ""});
  b.set_filter(listed_periods(in));
  b.set_row_values([f_d = in.F_D] {
    const data::INE& r = db::buf<data::INE>();
    return std::vector<std::string>{std::to_string(r.F_INI.days),     std::to_string(r.F_FIN.days),
                                    std::to_string(r.FECHA_ANT.days), r.TIPO_I.str(),
                                    r.N_INCAPC.str(),                 r.INCAPC.str(),
                                    r.COD_ENF.str(),                  r.ESTADO.str(),
                                    r.GRUPO_ENF.str(),                std::to_string(f_d.days),
                                    std::to_string(r.CNSINE),         r.EMPLEADO.str()};
  });
  b.set_self_service("INE");

  // The employee and its name; then the incapacity named now, read without testing the result,
  // so that the list opens on it when it is there.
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
  w["?GLO:EMPLEADO"].set_value(in.EMPLEADO.str());
  w["?GLO:NMBEMP"].set_value(glo.NMBEMP.str());
  b.run();
}

}  // namespace renu
