// RENU:MENUNAX: the choice of type, generation dates and batch, the probe that enables the three
// buttons, and the calls of the consultation, the classified report and the reversal.
#include "authorization/operations/menunax.h"

#include "authorization/operations/extranax.h"
#include "authorization/reports/chooser.h"
#include "data/globals.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "frame/window_frame.h"
#include "platform/core/text.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "platform/runtime/thread.h"
#include "suite/payroll/nom.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/parameter.h"

namespace renu {
// A const at namespace scope is internal by default; the header's extern declaration makes it
// visible outside, where the desktop test finds the window by it.
const char* const kOperationsMenuTitle = "Menú de Transacciones para las Novedades de Nómina";
}  // namespace renu

namespace operations {

// The braces fill Choice in its declared order: type, from, to. Clipping turns a blank type into
// the empty text that missing() looks for.
Choice Choice::from_globals() { return {glo.TIPO_NV.clip(), glo.F_D, glo.F_H}; }

bool Choice::missing() const { return type.empty() || from <= 0 || to <= 0; }

bool Choice::all_types() const { return core::upper(type) == "T"; }

namespace {

// The one rule of "generated in the range", over value texts (literals, or "?" for values bound
// in this order): a generation date after day 0 within the bounds, and the type letter in any
// letter case unless all types are asked for.
std::string range_condition(bool all_types, std::string_view from, std::string_view to, std::string_view upper_type) {
  std::string s = "NAX.F_CTROL > 0 AND NAX.F_CTROL >= ";
  s.append(from).append(" AND NAX.F_CTROL <= ").append(to);
  if (!all_types) s.append(" AND UPPER(NAX.TIPO) = ").append(upper_type);
  return s;
}

}  // namespace

std::string generated_in_range(const Choice& c) {
  return range_condition(c.all_types(), davu::sql_date(c.from), davu::sql_date(c.to), FNSQLFMT(core::upper(c.type)));
}

std::string probe_statement(bool all_types) {
  return "SELECT 1 FROM NAX WHERE " + range_condition(all_types, "?", "?", "?") + " LIMIT 1";
}

Probe probe(const Choice& c) {
  if (c.missing()) return Probe::NotFound;
  const std::string key = c.all_types() ? "operations:probe-all" : "operations:probe-type";
  const db::Result<bool> found = c.all_types()
                                     ? db::any_row(key, probe_statement(true), c.from, c.to)
                                     : db::any_row(key, probe_statement(false), c.from, c.to,
                                                   core::Text<1>(core::upper(c.type)));
  if (!found) return Probe::Refused;
  return found.value() ? Probe::Found : Probe::NotFound;
}

}  // namespace operations

namespace renu {

void MENUNAX() {
  ui::ParameterWindow p(kOperationsMenuTitle);
  ui::Window& w = p.window();
  p.drop_list(&glo.TIPO_NV, "?GLO:TIPO_NV", "Tipo de Novedades :",
              {{"Ausencias", "A"}, {"Incapacidades", "I"}, {"Vacaciones", "V"}, {"Horas Extras", "H"},
               {"Prestamos", "P"}, {"Todas", "T"}});
  w.prompt("?STRING1", "Fecha de Generación :");  // the label over the range
  p.entry(&glo.F_D, "?GLO:F_D", "Desde", "@d6.");
  p.calendar("?BUTTON9", &glo.F_D, "?GLO:F_D");
  p.entry(&glo.F_H, "?GLO:F_H", "Hasta", "@D6.");
  p.calendar("?BUTTON10", &glo.F_H, "?GLO:F_H");
  p.entry(&glo.ENVIO_, "?GLO:ENVIO_", "Envio o Lote :", "@s2");
  p.button("?CALLLOOKUP", "...");
  p.button("?BUTTON5", "Consulta de Novedades", [] { SLCNAXFEC(); });
  p.button("?BUTTON7", "Informe de Novedades", [] { WINCLANAX(); });
  // The reversal lives on its own and reads the choice when its own button is pressed.
  p.button("?BUTTON6", "Extracción Novedades", [] { runtime::start([] { EXTRANAX(); }, 25000); });
  p.close_button("?CLOSE", "Salir");

  // The batch only for overtime and all types, and then it must be given.
  auto batch_wanted = [] {
    const std::string t = glo.TIPO_NV.upper();
    return data::type_of(t) == data::NoveltyType::Overtime || t == "T";
  };
  p.shown_when({"?GLO:ENVIO_:Prompt", "?GLO:ENVIO_", "?CALLLOOKUP"}, batch_wanted);
  auto batch_rule = [&w, batch_wanted] { w["?GLO:ENVIO_"].set_required(batch_wanted()); };

  // A refused probe is told once, until a probe is taken again.
  bool refusal_told = false;
  p.enabled_when({"?BUTTON5", "?BUTTON7", "?BUTTON6"}, [&refusal_told] {
    switch (operations::probe(operations::Choice::from_globals())) {
      case operations::Probe::Found:
        refusal_told = false;
        return true;
      case operations::Probe::NotFound:
        refusal_told = false;
        return false;
      case operations::Probe::Refused:
        if (!refusal_told) {
          refusal_told = true;
          const db::ErrorState& e = db::last_error();
          ui::Dialogs::stop(e.text + " NAX " + e.file_error);
        }
        return false;
    }
    return false;
  });
  p.on_shown([batch_rule] {
    glo.TIPO_NV = "A";
    batch_rule();
  });
  ui::ParameterWindow::Decl(p, "?GLO:TIPO_NV").on_accepted(batch_rule);

  ui::Lookup<data::ENV> env;
  env.control = "?GLO:ENVIO_";
  env.key = "ENVLLAVE";
  env.prime = [](data::ENV& e, const std::string& v) { e.ENVIO = v; };
  env.code = [](const data::ENV& e) { return e.ENVIO.str(); };
  env.browse = [] { nom::BRWENV(); };
  ui::ParameterWindow::Decl(p, "?GLO:ENVIO_").on_accepted([&p, &w, env] {
    ui::validate_lookup(w, p.frame(), env);
    glo.ENVIO_ = w["?GLO:ENVIO_"].value();
  });
  ui::ParameterWindow::Decl(p, "?CALLLOOKUP").on_accepted([&p, &w, env] {
    if (ui::lookup_button(w, p.frame(), env)) glo.ENVIO_ = w["?GLO:ENVIO_"].value();
  });
  p.run<frame::WindowFrame>("RENU:MENUNAX");
}

}  // namespace renu
