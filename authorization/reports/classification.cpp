#include "authorization/reports/chooser.h"

#include <algorithm>

#include "data/emp.h"
#include "data/globals.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/control.h"

namespace reports {

void fill_queue(const std::vector<Offered>& offered) {
  auto& q = glo.QCL;
  q.free();
  for (const Offered& o : offered) {
    q.buffer = {};
    q.buffer.CLASIFICA = o.clasifica;
    q.buffer.CAMPO = o.campo;
    q.buffer.NOMBRE = o.nombre;
    q.buffer.CNS = 0;
    q.buffer.LLAVE_CNS = 0;
    q.buffer.LLAVE_CLASIFICA = q.buffer.CLASIFICA.str();
    q.buffer.PORCIA = 0;
    const std::string dimension = VERDTR(q.buffer.CLASIFICA.clip());
    if (q.buffer.NOMBRE.blank()) q.buffer.NOMBRE = q.buffer.CLASIFICA.str();
    if (!dimension.empty()) {
      const data::DTR& dtr = db::buf<data::DTR>();
      if (!dtr.DESCRIPCION.blank()) q.buffer.NOMBRE = dtr.DESCRIPCION;
      q.buffer.PORCIA = static_cast<core::Byte>(dtr.PORCIA != 0);
    }
    if (!glo.TRCINDICECIA.blank() &&
        core::upper(glo.TRCINDICECIA.clip()) == core::upper(q.buffer.CLASIFICA.clip()) && glo.ACTIVAEMPRESTRUC != 0) {
      q.buffer.CNS = 1;
      q.buffer.DESDE = glo.CIA_TRC_D;
      q.buffer.HASTA = glo.CIA_TRC_H;
      q.buffer.LLAVE_CNS = 1;
      q.buffer.INDICECIA = glo.TRCINDICECIA;
    }
    q.add_sorted();
    q.buffer = {};
  }
  q.sort_descending();
}

std::vector<Offered> novelty_classifications(std::string_view tipo_nv) {
  std::vector<Offered> v{{"Empleado", "NAX.empleado"}};
  const std::string t = core::upper(core::clip(tipo_nv));
  if (t != "T" && t != "V") v.push_back({"Clase", "NAX.clase"});
  for (const Offered& o : std::initializer_list<Offered>{{"Nomina", "EMP.tipo_nom,EMP.clase_nom"},
                                                         {"Area", "EMP.Area"},
                                                         {"Depto", "EMP.Dpto", "Departamento"},
                                                         {"Ccosto", "EMP.Ccosto", "Centro de Costo"},
                                                         {"Oficio", "EMP.Oficio"},
                                                         {"Relacion Sindical", "EMP.Rel_Sindical"},
                                                         {"Ubicacion", "EMP.Ubicacion"},
                                                         {"Grupo", "EMP.Grupo"},
                                                         {"Subgrupo", "EMP.SubGrupo"}})
    v.push_back(o);
  return v;
}

std::string range_column(std::string_view campo) {
  const std::string col = core::upper(core::clip(campo));
  if (col.find(',') == std::string::npos) return col;
  std::string out = "(";
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = col.find(',', start);
    out += std::string(core::clip(col.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    out += " " + glo.DRIVERPEGAR.clip() + " ";
    start = comma + 1;
  }
  return out + ")";
}

std::string classification_filter(const Grammar& g) {
  std::string f;
  bool first = true;
  for (const data::QCL& e : glo.QCL.entries()) {
    if (e.CNS <= 0) continue;
    const std::string col = range_column(e.CAMPO.str());
    const std::string from = FNSQLFMT(e.DESDE.clip()), to = FNSQLFMT(e.HASTA.clip());
    if (first) f = col + " >= " + from + " AND " + col + " <= " + to;
    else f = std::string(core::clip(f)) + g.joiner + col + g.further_ge + from + " AND " + col + " <= " + to;
    first = false;
  }
  return f;
}

std::string classification_order() {
  std::string o;
  for (const data::QCL& e : glo.QCL.entries()) {
    if (e.CNS <= 0) continue;
    const std::string col = core::upper(core::clip(e.CAMPO.str()));
    o = o.empty() ? col : o + "," + col;
  }
  return o;
}

void show_queue(ui::Control& list) {
  const int selected = list.selection();
  list.clear_rows();
  for (const data::QCL& e : glo.QCL.entries())
    list.add_row_values({std::to_string(e.CNS), e.NOMBRE.str(), e.DESDE.str(), e.HASTA.str(), e.CAMPO.str(),
                         e.CLASIFICA.str()});
  const int n = static_cast<int>(glo.QCL.records());
  list.select_row(n == 0 ? 0 : std::clamp(selected, 1, n));
}

}  // namespace reports
