// RENU:WINPROGVAC: the programme's parameters, their checks, the staff chooser and the run of the
// programme window.
#include <optional>

#include "data/catalogs.h"
#include "data/globals.h"
#include "data/novelty_type.h"
#include "frame/window_frame.h"
#include "novelties/classes.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/ui/engines/lookup.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "suite/fi7/fi7.h"
#include "suite/security/groups.h"
#include "suite/security/windows.h"
#include "suite/sqlsupport/davu.h"
#include "vacations/programme/programme.h"

namespace vacations::programme {

// WINPROGVAC starts the run through this variable, not by calling renu::PROGVAC directly, so
// whatever was assigned last is what "Aceptar" runs.
ProgrammeRun run_programme = renu::PROGVAC;

// Counts the weeks from first_day to 31 January of the year after `year`, rounding a partial week
// up. For 2024 and 30 December 2024 the distance is 32 days, and (32 + 6) / 7 gives 5. Zero means
// that no count is possible.
int weeks_needed(core::Date first_day, const std::string& year) {
  const std::string y(core::clip(year));
  // Exactly four digits are demanded here so that std::stoi below can neither throw nor stop
  // halfway through the text.
  if (y.size() != 4 || y.find_first_not_of("0123456789") != std::string::npos) return 0;
  if (first_day.days <= 0) return 0;
  const std::int32_t end = core::date_mdy(1, 31, std::stoi(y) + 1);
  if (first_day.days >= end) return 0;
  return (end - first_day.days + 6) / 7;
}

// Returns the message of the first check that fails, or an empty string when the parameters are
// accepted. The blank check comes first, so the later ones work on filled fields.
std::string refusal(const std::string& year, core::Date first_day, const std::string& type,
                    const std::string& klass) {
  if (core::clip(year).empty() || first_day.days <= 0 || core::clip(type).empty() || core::clip(klass).empty())
    return "Diligencie campos de pantalla";
  if (data::type_as_typed(type) != data::NoveltyType::Vacation) return "El tipo de novedad de las vacaciones programadas debe ser V";
  auto& clx = db::access<data::CLX>();
  clx.clear();
  // The type can be fixed as V because every other type has already been turned away.
  clx.buffer().TIPO = "V";
  clx.buffer().CLASE = klass;
  if (clx.fetch("CLXLLAVE") != 0) return "La clase " + std::string(core::clip(klass)) + " no existe para el tipo V";
  const int weeks = weeks_needed(first_day, year);
  // weeks_needed also gives 0 for a malformed year, so "20A4" passes the blank check and is
  // refused here with the message about weeks.
  if (weeks < 1 || weeks > grid::kWeeks)
    return "Desde la fecha inicial deben armarse entre 1 y " + std::to_string(grid::kWeeks) +
           " semanas hasta el 31 de enero siguiente al año";
  return {};
}

}  // namespace vacations::programme

namespace renu {

// The entries edit glo directly, except the concept, which stays local until a run goes ahead.
// Leaving with "Salir" therefore doesn't undo edits already stored in glo.
void WINPROGVAC() {
  namespace vp = vacations::programme;
  ui::ParameterWindow p(vp::kParameterTitle);
  ui::Window& w = p.window();
  core::Text<4> vacation_concept;
  std::optional<core::Date> chosen;  // the last date chosen with ?BUTTON4 in this window

  ui::Lookup<data::CLX> klass;
  klass.control = "?GLO:TIPOVAC";
  klass.key = "CLXLLAVE";
  // The control holds only the type, while the record is found by type and class, so the class is
  // taken from glo.
  klass.prime = [](data::CLX& c, const std::string& v) {
    c.TIPO = v;
    c.CLASE = glo.CLASEVAC;
  };
  klass.code = [](const data::CLX& c) { return c.TIPO.str(); };
  klass.browse = [] { BRWCLXV(); };
  ui::Lookup<data::CPT> cpt;
  cpt.control = "?LOC:CONCEPTOVAC";
  cpt.key = "CPTLLAVE";
  cpt.prime = [](data::CPT& c, const std::string& v) { c.CONCEPTO = v; };
  cpt.code = [](const data::CPT& c) { return c.CONCEPTO.str(); };
  cpt.browse = [] { fi7::SLCCPT(); };

  p.entry(&glo.ANO, "?GLO:ANO", "Programar Vacaciones Año :", "@s4").tip("Año").on_accepted([&] {
    // A typed year takes back the first day chosen with ?BUTTON4; without one the first day stays.
    if (chosen) glo.F_D = *chosen;
  });
  w.prompt("?PROMPT:FECHA", "Fecha");
  p.button("?BUTTON4", "C", [&] {
    const core::Date picked(O_CALENDAR(core::date_mdy(1, 1, core::year(core::today()))));
    chosen = picked;
    // A date in the current year or later sets both the year and the first day; an earlier one
    // changes neither and shows the message.
    if (core::year(picked.days) >= core::year(core::today())) {
      glo.ANO = std::to_string(core::year(picked.days));
      glo.F_D = picked;
    } else {
      ui::Dialogs::message("EL AÑO DEBE SER IGUAL O POSTERIOR AL ACTUAL", "REVISE", ui::Icon::Information,
                           ui::button::OK);
    }
  });
  p.button("?CALENDAR", "...", [&] {
    const std::int32_t june_2006 = core::date_mdy(6, 1, 2006);
    const int day = ui::Dialogs::calendar(june_2006, "Seleccione una Fecha");
    // The calendar opens on 1 June 2006, and getting that same day back counts as no choice.
    // Otherwise only the year is kept: 15 March 2025 stores "2025" and this handler leaves glo.F_D
    // alone.
    if (day > 0 && day != june_2006) glo.ANO = std::to_string(core::year(day));
  });
  w.prompt("?STRING1", "El año empieza en :");
  p.entry(&glo.F_D, "?GLO:F_D", "", "@d6.").beside();
  p.button("?BUTTON9", "C", [] { glo.F_D = core::Date(O_CALENDAR(glo.F_D.days)); });
  // The class's prompt heads the row of the type and the class: "Tipo de Vacaciones : V DISF ...".
  w.prompt("?GLO:CLASEVAC:Prompt", "Tipo de Vacaciones :");
  p.entry(&glo.TIPOVAC, "?GLO:TIPOVAC", "", "@s1").beside().on_accepted([&] {
    if (ui::validate_lookup(w, p.frame(), klass) == ui::LookupOutcome::Refused) return;
    glo.TIPOVAC = w["?GLO:TIPOVAC"].value();
    // The class follows the record the lookup settled on; a blank type leaves the class as it was.
    if (!core::clip(glo.TIPOVAC.str()).empty()) glo.CLASEVAC = db::buf<data::CLX>().CLASE;
  });
  p.entry(&glo.CLASEVAC, "?GLO:CLASEVAC", "", "@s4").beside();
  p.button("?CALLLOOKUP", "...", [&] {
    db::buf<data::CLX>().TIPO = glo.TIPOVAC;
    if (!ui::lookup_button(w, p.frame(), klass)) return;
    glo.TIPOVAC = db::buf<data::CLX>().TIPO;
    glo.CLASEVAC = db::buf<data::CLX>().CLASE;
  });
  p.entry(&vacation_concept, "?LOC:CONCEPTOVAC", "Concepto de Vacaciones :", "@s4").on_accepted([&] {
    if (ui::validate_lookup(w, p.frame(), cpt) != ui::LookupOutcome::Refused) vacation_concept = w["?LOC:CONCEPTOVAC"].value();
  });
  p.button("?CALLLOOKUP:2", "...", [&] {
    if (ui::lookup_button(w, p.frame(), cpt)) vacation_concept = w["?LOC:CONCEPTOVAC"].value();
  });
  p.check(&glo.PORCLA, "?GLO:PORCLA", "Clasificado ?");
  p.check(&glo.FECHAPROG, "?GLO:FECHAPROG", "Fecha de Programacion Anterior a la Actual ?")
      .tip("Fecha de Programacion Anterior a la Actual ?");
  p.button("?BUTTON3", "Aceptar", [&] {
    const std::string why = vp::refusal(glo.ANO.str(), glo.F_D, glo.TIPOVAC.str(), glo.CLASEVAC.str());
    if (!why.empty()) {
      ui::Dialogs::message(why, "Revise", ui::Icon::Question, ui::button::OK);
    } else {
      // Becomes true only when the chooser ran here and was completed; it decides whether the
      // classification condition reaches the run.
      bool classified_here = false;
      bool go = true;
      if (pux28::staff_restriction_count() == 0) {
        kovi::WINCLA();
        // WINCLA answers through the global response, which it presets to cancelled, so closing it
        // without "Continuar " also stops the run.
        if (runtime::GlobalResponse() != runtime::kRequestCompleted) {
          ui::Dialogs::message("PROCESO CANCELADO", "Revise", ui::Icon::Question, ui::button::OK);
          glo.QCL.free();
          go = false;
        }
        classified_here = go;
      }
      if (go) {
        // Must precede from_globals, which gathers the run's inputs from glo; the chooser's
        // condition is in place by then too.
        glo.CONCEPTOVAC = vacation_concept;
        vacations::grid::GridInputs in = vacations::grid::GridInputs::from_globals();
        // A condition another window's chooser left is not this programme's.
        if (!classified_here) in.classification.clear();
        vp::run_programme(in);
        p.redisplay();
      }
    }
    // Reached on every path: after a refusal, a cancelled chooser or a finished run.
    w.close();
  }).control().set_icon("Aceptar.ICO");
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  w.set_cancel_button("?CLOSE");
  p.on_open([&] { vacation_concept = core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ")); });
  // The same test decides in "Aceptar" whether the chooser opens, so change both together.
  p.shown_when({"?GLO:PORCLA"}, [] { return pux28::staff_restriction_count() == 0; });
  p.run<frame::WindowFrame>("RENU:WINPROGVAC");
}

}  // namespace renu
