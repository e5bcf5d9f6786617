#include "authorization/reports/chooser.h"

#include <functional>
#include <optional>
#include <type_traits>

#include "authorization/reports/break_key.h"
#include "authorization/reports/rptnax.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/payroll.h"
#include "frame/window_frame.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/siblings/fi7/fi7.h"
#include "platform/siblings/hosu0/hosu0.h"
#include "platform/siblings/payroll/nom.h"
#include "platform/siblings/sqlsupport/davu.h"
#include "platform/siblings/tirba/tirba.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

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

namespace {

// What the entry editor checks a typed value against, and the browse it offers.
struct Check {
  std::function<bool(const std::string& value)> exists;  // reads the row with the value
  std::function<void(const std::string& value)> prime;   // primes the browse ("..." buttons)
  std::function<void()> browse;
  std::function<std::string()> chosen;                   // the code of the chosen row
};

template <class R, class Prime>
bool found(const char* key, Prime prime) {
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  return f.fetch(key) == 0;
}

// The codes of a structure dimension: shared (DTS) or of the user's company (DTX).
template <class R>
Check structure_check(const char* key, const std::string& clasifica, std::function<void()> browse) {
  auto prime = [clasifica](R& r, const std::string& v) {
    glo.INDICE = clasifica;
    if constexpr (std::is_same_v<R, data::DTX>) r.CDGCIA = glo.CIAUSR;
    r.INDICE = clasifica;
    r.CODIGO = v;
  };
  return Check{[prime, key](const std::string& v) { return found<R>(key, [&](R& r) { prime(r, v); }); },
               [prime](const std::string& v) {
                 db::access<R>().clear();
                 prime(db::buf<R>(), v);
               },
               std::move(browse), [] { return db::buf<R>().CODIGO.clip(); }};
}

std::optional<Check> check_for(const data::QCL& e) {
  const std::string name = core::upper(core::clip(e.CLASIFICA.str()));
  const std::string clasifica(core::clip(e.CLASIFICA.str()));
  if (name == "NOMINA")
    return Check{[](const std::string& v) {
                   return found<data::NOM>("NOMLLAVE", [&](data::NOM& r) {
                     r.TIPO_NOM = core::sub(v, 1, 2);
                     r.CLASE_NOM = core::sub(v, 3, 2);
                   });
                 },
                 [](const std::string&) { db::access<data::NOM>().clear(); }, [] { nom::SLCNOM(); },
                 [] { return db::buf<data::NOM>().TIPO_NOM.clip() + db::buf<data::NOM>().CLASE_NOM.clip(); }};
  if (name == "RELACION SINDICAL")
    return Check{[](const std::string& v) { return found<data::RSI>("RSILLAVE", [&](data::RSI& r) { r.REL_SINDICAL = v; }); },
                 [](const std::string&) { db::access<data::RSI>().clear(); }, [] { tirba::BRWRSI(); },
                 [] { return db::buf<data::RSI>().REL_SINDICAL.clip(); }};
  if (name == "OFICIO")
    return Check{[](const std::string& v) { return found<data::OFI>("OFILLAVE", [&](data::OFI& r) { r.OFICIO = v; }); },
                 [](const std::string&) { db::access<data::OFI>().clear(); }, [] { tirba::BRWOFI(); },
                 [] { return db::buf<data::OFI>().OFICIO.clip(); }};
  bool structure = false;
  for (const char* n : {"AREA", "DEPTO", "CCOSTO", "UBICACION", "GRUPO", "SUBGRUPO", "NIVEL", "CLASEEMPLEADO", "DIVISION",
                        "SUBDIVISION", "PROYECTO", "SUCURSAL", "SECCION"})
    if (name == n) structure = true;
  if (structure && e.PORCIA != 0) return structure_check<data::DTX>("DTXLLAVE", clasifica, [] { hosu0::BRWDTX(); });
  if (structure) return structure_check<data::DTS>("DTSLLAVE", clasifica, [] { hosu0::BRWDTS(); });
  if (name == "EMPLEADO")
    return Check{[](const std::string& v) { return found<data::EMP>("EMPLLAVE", [&](data::EMP& r) { r.EMPLEADO = v; }); },
                 [](const std::string&) { db::access<data::EMP>().clear(); }, [] { fi7::SLCEMP(); },
                 [] { return db::buf<data::EMP>().EMPLEADO.clip(); }};
  if (name == "CLASE") {
    const std::string t = core::upper(glo.TIPO_NV.clip());
    if (t == "I")
      return Check{[](const std::string& v) {
                     return found<data::INC>("INCLLAVE", [&](data::INC& r) { r.INCAPC = core::sub(v, 1, 3); });
                   },
                   [](const std::string&) { db::access<data::INC>().clear(); }, [] { fi7::BRWINC(); },
                   [] { return db::buf<data::INC>().INCAPC.clip(); }};
    if (t == "A")
      return Check{[](const std::string& v) {
                     return found<data::APT>("APTLLAVE", [&](data::APT& r) { r.AUSENCIA = core::sub(v, 1, 3); });
                   },
                   [](const std::string&) { db::access<data::APT>().clear(); }, [] { fi7::BRWAPT(); },
                   [] { return db::buf<data::APT>().AUSENCIA.clip(); }};
    if (t == "H")
      return Check{[](const std::string& v) {
                     return found<data::CPT>("CPTLLAVE", [&](data::CPT& r) { r.CONCEPTO = core::sub(v, 1, 5); });
                   },
                   [](const std::string&) { db::access<data::CPT>().clear(); }, [] { fi7::SLCCPT(); },
                   [] { return db::buf<data::CPT>().CONCEPTO.clip(); }};
  }
  return std::nullopt;
}

// Runs a select browse with the request select; its response becomes the window's.
int select(frame::WindowFrame& f, const std::function<void()>& browse) {
  runtime::GlobalRequest() = f.run_request(runtime::kSelectRecord);
  browse();
  const int r = runtime::GlobalResponse();
  runtime::GlobalRequest() = 0;
  return r;
}

}  // namespace

}  // namespace reports

namespace renu {

const char* const kChooserTitle = "Seleccion de Campos de Clasificacion";
const char* const kEditorTitle = "Asignar Clasificacion";

void WINCLANAX() {
  ui::Window w(kChooserTitle);
  w.sheet("?Sheet1");
  w.tab("?Tab1", "Indicar Forma de Clasificacion");
  w.list("?LIST1", {ui::Column("Prioridad", "@n3"), ui::Column("Nombre", "@s40"), ui::Column("Desde", "@s20"),
                    ui::Column("Hasta", "@s20"), ui::Column("", "@s40"), ui::Column("Clasificacion", "@s60")})
      .in("?Tab1");
  w.button("?BUTTON2", "Indicar Clasificacion");
  w.button("?BUTTON3", "Continuar con Informe");
  w.button("?CANCEL", "Cancelar").set_icon("cancelar.ico");
  frame::WindowFrame f(w, "RENU:WINCLANAX");
  if (!f.init()) return;
  w.open();
  reports::fill_queue(reports::novelty_classifications(glo.TIPO_NV.str()));
  reports::show_queue(w["?LIST1"]);
  f.after_open();
  while (auto ev = w.next_event()) {
    if (f.take_event(*ev)) continue;
    if (ev->kind == ui::EventKind::CloseWindow) {
      runtime::GlobalResponse() = runtime::kRequestCancelled;
      continue;
    }
    if (ev->kind != ui::EventKind::Accepted) continue;
    if (ev->control == "?BUTTON2" || (ev->control == "?LIST1" && ev->row > 0)) {
      const int row = ev->control == "?LIST1" ? ev->row : w["?LIST1"].selection();
      if (!glo.QCL.get(static_cast<std::size_t>(std::max(row, 1)))) continue;
      FRMQCL();
      glo.QCL.sort_descending();
      reports::show_queue(w["?LIST1"]);
    } else if (ev->control == "?BUTTON3") {
      glo.FILTRADO.clear();
      glo.ORDEN.clear();
      bool used = false;
      for (const data::QCL& e : glo.QCL.entries()) used = used || e.CNS > 0;
      if (!used) ui::Dialogs::message("No Indico Clasificacion", "", ui::Icon::Information, ui::button::OK);
      glo.FILTRADO = reports::classification_filter(reports::kReportGrammar);
      glo.ORDEN = reports::classification_order();
      ODRIVERPEGAR("");
      RPTNAX();
      glo.ORDEN.clear();
      glo.FILTRADO.clear();
      runtime::GlobalResponse() = runtime::kRequestCompleted;
    } else if (ev->control == "?CANCEL") {
      runtime::GlobalResponse() = runtime::kRequestCancelled;
      w.close();
    }
  }
  f.kill();
}

void FRMQCL() {
  auto& q = glo.QCL;
  ui::Window w(kEditorTitle);
  w.prompt("?Prompt:CLASIFICA", "Clasificacion :");
  w.entry("?QCL:CLASIFICA", "@s20").set_read_only();
  w.prompt("?Prompt:CNS", "Prioridad");
  w.entry("?QCL:CNS", "@n3");
  w.entry("?QCL:CAMPO", "@s40").set_read_only();
  w.prompt("?Prompt:DESDE", "Desde");
  w.entry("?QCL:DESDE", "@s20");
  w.button("?BUTTON3", "...");
  w.prompt("?Prompt:HASTA", "Hasta");
  w.entry("?QCL:HASTA", "@s20");
  w.button("?BUTTON4", "...");
  w.button("?BUTTON2", "Aceptar").set_icon("Aceptar.ICO");
  w.button("?CANCEL", "Cancelar").set_icon("cancelar.ico");
  w.set_default_button("?BUTTON2");
  frame::WindowFrame f(w, "RENU:FRMQCL");
  if (!f.init()) return;
  auto load = [&] {
    w["?QCL:CLASIFICA"].set_value(q.buffer.CLASIFICA.str());
    w["?QCL:CNS"].set_value(std::to_string(q.buffer.CNS));
    w["?QCL:CAMPO"].set_value(q.buffer.CAMPO.str());
    w["?QCL:DESDE"].set_value(q.buffer.DESDE.str());
    w["?QCL:HASTA"].set_value(q.buffer.HASTA.str());
  };
  auto save = [&] {
    q.buffer.CNS = static_cast<std::int32_t>(std::atol(w["?QCL:CNS"].value().c_str()));
    q.buffer.DESDE = w["?QCL:DESDE"].value();
    q.buffer.HASTA = w["?QCL:HASTA"].value();
  };
  w.open();
  w["?BUTTON3"].unhide();
  w["?BUTTON4"].unhide();
  if (reports::is_structure_name(q.buffer.CLASIFICA.str())) {
    w["?BUTTON3"].hide();
    w["?BUTTON4"].hide();
    q.buffer.CLASIFICA = core::clip(VERDTR(q.buffer.CLASIFICA.clip()));
    if (!q.buffer.CLASIFICA.blank()) {
      q.buffer.PORCIA = static_cast<core::Byte>(db::buf<data::DTR>().PORCIA != 0);
      w["?BUTTON3"].unhide();
      w["?BUTTON4"].unhide();
    }
  }
  load();
  f.after_open();
  const std::optional<reports::Check> check = reports::check_for(q.buffer);
  // The entry's value is accepted (true), or the field keeps what was typed and gets the focus.
  auto accept_value = [&](const char* control) {
    ui::Control& c = w[control];
    const std::string value(core::clip(c.value()));
    if (value.empty() && !c.required()) return true;
    if (!check || check->exists(value)) return true;
    const int r = reports::select(f, check->browse);
    runtime::GlobalResponse() = r;
    if (r == runtime::kRequestCompleted) {
      c.set_value(check->chosen());
      return true;
    }
    w.select(control);
    return false;
  };
  while (auto ev = w.next_event()) {
    if (f.take_event(*ev)) continue;
    if (ev->kind == ui::EventKind::CloseWindow) {
      runtime::GlobalResponse() = runtime::kRequestCancelled;
      continue;
    }
    if (ev->kind != ui::EventKind::Accepted) continue;
    if (ev->control == "?QCL:DESDE") {
      if (!accept_value("?QCL:DESDE")) continue;
      save();
      if (q.buffer.HASTA < q.buffer.DESDE) q.buffer.HASTA = q.buffer.DESDE;
      load();
    } else if (ev->control == "?QCL:HASTA") {
      if (!accept_value("?QCL:HASTA")) continue;
      save();
      load();
    } else if (ev->control == "?BUTTON3" || ev->control == "?BUTTON4") {
      if (!check) continue;
      save();
      const bool desde = ev->control == "?BUTTON3";
      check->prime(desde ? q.buffer.DESDE.clip() : q.buffer.HASTA.clip());
      if (reports::select(f, check->browse) == runtime::kRequestCompleted) {
        (desde ? q.buffer.DESDE : q.buffer.HASTA) = check->chosen();
        if (desde && q.buffer.HASTA.blank()) q.buffer.HASTA = q.buffer.DESDE;
      }
      load();
    } else if (ev->control == "?BUTTON2") {
      save();
      q.buffer.LLAVE_CNS = q.buffer.CNS;
      q.buffer.LLAVE_CLASIFICA = std::string(core::cut(q.buffer.CLASIFICA.str(), 20));
      q.put();
      runtime::GlobalResponse() = runtime::kRequestCompleted;
      w.close();
    } else if (ev->control == "?CANCEL") {
      runtime::GlobalResponse() = runtime::kRequestCancelled;
      w.close();
    }
  }
  f.kill();
}

}  // namespace renu
