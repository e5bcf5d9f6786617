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
#include "suite/fi7/fi7.h"
#include "suite/hosu0/hosu0.h"
#include "suite/payroll/nom.h"
#include "suite/sqlsupport/davu.h"
#include "suite/tirba/tirba.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/window.h"

namespace reports {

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
int select(const ui::Frame* f, const std::function<void()>& browse) {
  runtime::GlobalRequest() = f ? f->run_request(runtime::kSelectRecord) : runtime::kSelectRecord;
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
  ui::ParameterWindow p(kChooserTitle);
  p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
  ui::Control& list = p.window()
                          .list("?LIST1", {ui::Column("Prioridad", "@n3"), ui::Column("Nombre", "@s40"),
                                           ui::Column("Desde", "@s20"), ui::Column("Hasta", "@s20"),
                                           ui::Column("", "@s40"), ui::Column("Clasificacion", "@s60")})
                          .in("?Tab1");
  p.button("?BUTTON2", "Indicar Clasificacion", [&] {
    if (!glo.QCL.get(static_cast<std::size_t>(std::max(list.selection(), 1)))) return;
    FRMQCL();
    glo.QCL.sort_descending();
    reports::show_queue(list);
  });
  p.button("?BUTTON3", "Continuar con Informe", [] {
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    const auto& e = glo.QCL.entries();
    if (std::none_of(e.begin(), e.end(), [](const data::QCL& q) { return q.CNS > 0; }))
      ui::Dialogs::message("No Indico Clasificacion", "", ui::Icon::Information, ui::button::OK);
    glo.FILTRADO = reports::classification_filter(reports::kReportGrammar);
    glo.ORDEN = reports::classification_order();
    ODRIVERPEGAR("");
    RPTNAX();
    glo.ORDEN.clear();
    glo.FILTRADO.clear();
    runtime::GlobalResponse() = runtime::kRequestCompleted;
  });
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.on_open([&] {
    reports::fill_queue(reports::novelty_classifications(glo.TIPO_NV.str()));
    reports::show_queue(list);
  });
  p.run<frame::WindowFrame>("RENU:WINCLANAX");
}

void FRMQCL() {
  auto& q = glo.QCL;
  ui::ParameterWindow p(kEditorTitle);
  p.entry(&q.buffer.CLASIFICA, "?QCL:CLASIFICA", "Clasificacion :", "@s20").control().set_read_only();
  p.entry(&q.buffer.CNS, "?QCL:CNS", "Prioridad", "@n3");
  p.entry(&q.buffer.CAMPO, "?QCL:CAMPO", "", "@s40").control().set_read_only();
  std::optional<reports::Check> check;
  // A typed value is accepted (true), or the field keeps it and gets the focus again.
  auto accept_value = [&](const char* control, const std::string& typed) {
    const std::string value(core::clip(typed));
    if (value.empty() && !p[control].required()) return true;
    if (!check || check->exists(value)) return true;
    const int r = reports::select(p.frame(), check->browse);
    runtime::GlobalResponse() = r;
    if (r != runtime::kRequestCompleted) {
      p.window().select(control);
      return false;
    }
    (std::string_view(control) == "?QCL:DESDE" ? q.buffer.DESDE : q.buffer.HASTA) = check->chosen();
    return true;
  };
  // The "..." buttons: the browse opens without a read first.
  auto lookup = [&](bool desde) {
    if (!check) return;
    check->prime(desde ? q.buffer.DESDE.clip() : q.buffer.HASTA.clip());
    if (reports::select(p.frame(), check->browse) != runtime::kRequestCompleted) return;
    (desde ? q.buffer.DESDE : q.buffer.HASTA) = check->chosen();
    if (desde && q.buffer.HASTA.blank()) q.buffer.HASTA = q.buffer.DESDE;
  };
  p.entry(&q.buffer.DESDE, "?QCL:DESDE", "Desde", "@s20").on_accepted([&] {
    if (accept_value("?QCL:DESDE", q.buffer.DESDE.str()) && q.buffer.HASTA < q.buffer.DESDE) q.buffer.HASTA = q.buffer.DESDE;
  });
  p.button("?BUTTON3", "...", [&] { lookup(true); });
  p.entry(&q.buffer.HASTA, "?QCL:HASTA", "Hasta", "@s20").on_accepted([&] { accept_value("?QCL:HASTA", q.buffer.HASTA.str()); });
  p.button("?BUTTON4", "...", [&] { lookup(false); });
  p.button("?BUTTON2", "Aceptar", [&] {
     q.buffer.LLAVE_CNS = q.buffer.CNS;
     q.buffer.LLAVE_CLASIFICA = std::string(core::cut(q.buffer.CLASIFICA.str(), 20));
     q.put();
     runtime::GlobalResponse() = runtime::kRequestCompleted;
     p.window().close();
   }).control().set_icon("Aceptar.ICO");
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.window().set_default_button("?BUTTON2");
  p.on_open([&] {
    // A structure name keeps its lookup buttons only when it is a dimension of this installation.
    if (reports::is_structure_name(q.buffer.CLASIFICA.str())) {
      p["?BUTTON3"].hide();
      p["?BUTTON4"].hide();
      q.buffer.CLASIFICA = core::clip(VERDTR(q.buffer.CLASIFICA.clip()));
      if (!q.buffer.CLASIFICA.blank()) {
        q.buffer.PORCIA = static_cast<core::Byte>(db::buf<data::DTR>().PORCIA != 0);
        p["?BUTTON3"].unhide();
        p["?BUTTON4"].unhide();
      }
    }
    check = reports::check_for(q.buffer);
  });
  p.run<frame::WindowFrame>("RENU:FRMQCL");
}

}  // namespace renu
