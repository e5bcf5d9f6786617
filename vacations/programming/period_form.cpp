/*
 * Runs the modal form in which a user turns a clicked week into a vacation period. The controls
 * are bound by pointer to locals and to fields of glo, so what the user types lands there directly
 * and the handlers read it back from there. Opening the form and each accepted change of departure
 * recompute the payroll period for that date. "Aceptar" repeats the checks, asks the caller's
 * check last and sets a flag that the close handler reads to keep or clear the glo fields.
 * placing_check builds that last check from the grid's own rules.
 */
#include "vacations/programming/period_form.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "frame/window_frame.h"
#include "novelties/calcprd.h"
#include "platform/core/picture.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/parameter.h"
#include "suite/fi7/fi7.h"
#include "suite/payroll/nom.h"
#include "suite/sqlsupport/davu.h"

namespace reun {

const char* const kPeriodFormTitle = "Programación Vacaciones";

namespace {

// Indexed by month number minus one: April, month 4, is kMonths[3].
const char* const kMonths[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                               "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

std::string d6(core::Date d) { return core::format(static_cast<long long>(d.days), "@d6."); }

// Text counts as blank when nothing is left after clipping, so a field holding just spaces is
// treated as not filled in.
bool blank(std::string_view t) { return core::clip(t).empty(); }

}  // namespace

std::string week_range_message(core::Date first, core::Date last) {
  return "La fecha debe estar entre " + d6(first) + " Y " + d6(last);
}

std::string days_above_message(core::Long available) {
  return "Los dias de vacaciones no pueden ser mayores a: " + std::to_string(available);
}

// Works on local copies of the arguments because the entries need objects they can write to. The
// handlers capture these locals by reference, which holds because p.run is called before the
// function returns.
void FRMPROGVAC(const PeriodFormArgs& a, PeriodCheck check) {
  data::Glo& g = glo;
  core::Text<20> employee = a.code;
  core::Text<4> concept_code;
  core::Date first = a.first, last = a.last, calendar_date;
  core::Long week = a.week;
  core::Text<20> month_name;
  std::uint8_t debug = 0;
  bool accepted = false;

  // Both ends belong to the week: for 2 to 8 April, the 2nd and the 8th pass and the 10th does
  // not.
  auto in_week = [&](core::Date d) { return d >= first && d <= last; };
  auto range_refusal = [&] { ui::Dialogs::message(week_range_message(first, last), kReviseUpper, ui::Icon::Information); };
  // Reads g.FECHASAL and concept_code at the moment of the call, so both must be set before it
  // runs. The debug level comes from the variable Renu:ProgVacDb, "0" by default.
  auto period_of = [&] {
    debug = static_cast<std::uint8_t>(
        core::numeric_value(core::clip(LEERVSV("Renu:ProgVacDb", 1, "Visualizar Programacion Grafica de Vacaciones",
                                               "Numerica", "0")))
            .to_integer());
    kovi::CALCPRD(g.FECHASAL, "Q", concept_code.str(), debug);
  };

  ui::ParameterWindow p(kPeriodFormTitle);
  ui::Window& w = p.window();
  p.entry(&employee, "?LOC:EMPLEADO", "Empleado :", "@s20").control().set_read_only();
  p.sheet("?SHEET1", "?TAB1", "VAC");

  ui::Lookup<data::CPT> cpt;
  cpt.control = "?LOC:CONCEPTOVAC";
  cpt.key = "CPTLLAVE";
  cpt.prime = [](data::CPT& c, const std::string& v) { c.CONCEPTO = v; };
  cpt.code = [](const data::CPT& c) { return c.CONCEPTO.str(); };
  cpt.browse = [] { fi7::SLCCPT(); };
  p.entry(&concept_code, "?LOC:CONCEPTOVAC", "Concepto de Vacaciones :", "@s4").on_accepted([&] {
    // A refused lookup leaves concept_code alone; otherwise it is read back from the control,
    // since the lookup may have put another code there.
    if (ui::validate_lookup(w, p.frame(), cpt) != ui::LookupOutcome::Refused)
      concept_code = w["?LOC:CONCEPTOVAC"].value();
  });
  p.button("?CALLLOOKUP", "...", [&] {
    if (ui::lookup_button(w, p.frame(), cpt)) concept_code = w["?LOC:CONCEPTOVAC"].value();
  });
  p.entry(&g.FECHASAL, "?GLO:FECHASAL", "Fecha Salida Real :", "@d6.").on_accepted([&] {
    // A typed date outside the week falls back to the first day, and the payroll period is then
    // computed for that day. With the week 2 to 8 April, typing 10.04.2026 gives 02.04.2026.
    if (!in_week(g.FECHASAL)) {
      range_refusal();
      g.FECHASAL = first;
    }
    period_of();
  });
  p.button("?BUTTON4", "C", [&] {
    calendar_date = ui::Dialogs::calendar(static_cast<int>(first));
    if (!in_week(calendar_date)) {
      range_refusal();
      return;
    }
    g.FECHASAL = calendar_date;
    if (g.DIASVAC > a.available) {
      ui::Dialogs::message("Los dias de Vacaciones no pueden ser mayores a:" + std::to_string(a.available),
                           kReviseUpper, ui::Icon::Information);
      return;
    }
    period_of();
  });
  // The second calendar: a date chosen here is a departure as a typed one is, checked against the
  // week and followed by its payroll period.
  p.button("?CALENDAR", "...", [&] {
    // Opens on the departure already entered, or on the week's first day when there is none.
    const core::Date chosen = ui::Dialogs::calendar(static_cast<int>(g.FECHASAL ? g.FECHASAL : first),
                                                    "Seleccione una Fecha");
    if (chosen.none()) return;
    if (!in_week(chosen)) {
      range_refusal();
      return;
    }
    g.FECHASAL = chosen;
    period_of();
  });
  // This warning does not change the typed number: with 12 available, 13 stays in the field and
  // "Aceptar" refuses it later.
  p.entry(&g.DIASVAC, "?GLO:DIASVAC", "Días de Vacaciones :", "@n2b").tip("Días de Vacaciones").on_accepted([&] {
    if (g.DIASVAC > a.available) ui::Dialogs::message(days_above_message(a.available), kReviseUpper, ui::Icon::Information);
  });
  p.entry(&g.ANONAX, "?GLO:ANONAX", "Periodo a Liquidar :", "@s4");
  p.entry(&g.MESNAX, "?GLO:MESNAX", "", "@s2").beside();
  p.entry(&g.PRDNAX, "?GLO:PRDNAX", "", "@s2").beside();
  p.button("?BUTTON5", "...", [&] {
    // The list of periods is primed with the employee's payroll type and class and the period now
    // on the form. If the employee is not found the record is cleared, so type and class go in
    // blank.
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = employee;
    if (emp.fetch("EMPLLAVE") != 0) emp.clear();
    auto& cpr = db::access<data::CPR>();
    cpr.clear();
    cpr.buffer().TIPO_NOM = emp.buffer().TIPO_NOM;
    cpr.buffer().CLASE_NOM = emp.buffer().CLASE_NOM;
    cpr.buffer().ANO = g.ANONAX;
    cpr.buffer().MES = g.MESNAX;
    cpr.buffer().PERIODO = g.PRDNAX;
    const int r = ui::run_lookup(p.frame(), [] { nom::SLCCPR(); });
    runtime::GlobalResponse() = r;
    if (r == runtime::kRequestCompleted) g.ANONAX = cpr.buffer().ANO;
    // After a cancelled lookup the buffer holds the primed values.
    g.MESNAX = cpr.buffer().MES;
    g.PRDNAX = cpr.buffer().PERIODO;
  });
  p.entry(&first, "?LOC:INICIO", "Entre ", "@d6.").control().set_read_only();
  p.entry(&last, "?LOC:FINAL", "Y", "@d6.").control().set_read_only();
  p.entry(&week, "?LOC:SEMANA", "Semana ", "@n2").control().set_read_only();
  p.entry(&month_name, "?LOC:MES", "Mes", "@s11").control().set_read_only();

  // Each failed check shows its message and returns with the form still open. The order decides
  // which message appears when several things are wrong: missing fields, week, days, concept, then
  // the caller's check.
  p.button("?OK", "Aceptar", [&] {
    auto refuse = [](const std::string& text, const char* caption, ui::Icon icon) {
      ui::Dialogs::message(text, caption, icon);
    };
    if (g.FECHASAL.none() || g.DIASVAC <= 0 || blank(g.ANONAX.str()) || blank(g.MESNAX.str()) ||
        blank(g.PRDNAX.str()))
      return refuse(kFillInMessage, "Revise", ui::Icon::Question);
    if (!in_week(g.FECHASAL)) {
      refuse(week_range_message(first, last), kReviseUpper, ui::Icon::Information);
      g.FECHASAL = calendar_date;
      return;
    }
    if (g.DIASVAC > a.available) return refuse(days_above_message(a.available), kReviseUpper, ui::Icon::Information);
    if (blank(concept_code.str())) return refuse(kConceptMissingMessage, "Revise", ui::Icon::Question);
    // An empty std::function tests false, so a caller that passes no check skips this step.
    if (check) {
      vacations::programming::Period period;
      period.departure = g.FECHASAL;
      period.days = g.DIASVAC;
      period.ANONAX = g.ANONAX;
      period.MESNAX = g.MESNAX;
      period.PRDNAX = g.PRDNAX;
      if (auto no = check(period)) return refuse(no->text, no->caption.c_str(), no->icon);
    }
    // Must be set before the window closes, because the close handler takes an unset flag as a
    // cancel and clears the outputs.
    accepted = true;
    w.close();
  });
  p.close_button("?CLOSE", "Cancelar");
  w.set_cancel_button("?CLOSE");
  p.status("?StatusBar", {"View Record", "Record will be Added", "Record will be Changed"});

  p.on_open([&] {
    concept_code = std::string(core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ")));
    // The user variable Wud:CptCons comes first; the concept in glo is the fallback when it is
    // blank.
    if (blank(concept_code.str())) concept_code = g.CONCEPTOVAC;
    g.FECHASAL = first;
    g.DIASVAC = a.available;
    // Without this test a missing first day would be used to compute an index into kMonths.
    month_name = first.none() ? "" : kMonths[core::month(first) - 1];
    if (!blank(employee.str())) {
      auto& emp = db::access<data::EMP>();
      emp.clear();
      emp.buffer().EMPLEADO = employee;
      if (emp.fetch("EMPLLAVE") != 0) emp.clear();
      auto& nom = db::access<data::NOM>();
      nom.clear();
      nom.buffer().TIPO_NOM = emp.buffer().TIPO_NOM;
      nom.buffer().CLASE_NOM = emp.buffer().CLASE_NOM;
      if (nom.fetch("NOMLLAVE") != 0) nom.clear();
    }
    // Comes last, after the departure, the concept and the employee's records are in place.
    period_of();
  });
  // Leaving by "Cancelar" or Esc also passes here, with accepted still false, so no half-entered
  // period stays in glo.
  p.on_close([&] {
    if (accepted) {
      runtime::GlobalResponse() = runtime::kRequestCompleted;
      return;
    }
    g.FECHASAL = 0;
    g.DIASVAC = 0;
    g.ANONAX = "";
    g.MESNAX = "";
    g.PRDNAX = "";
    runtime::GlobalResponse() = runtime::kRequestCancelled;
  });
  p.run<frame::WindowFrame>("REUN:FRMPROGVAC");
}

}  // namespace reun

namespace vacations::programming {

// The returned check keeps a reference to the grid and a copy of the row number, so the grid must
// outlive it. The row is read at each call, and at() throws if it no longer exists.
reun::PeriodCheck placing_check(const grid::ProgrammeGrid& grid, std::size_t row) {
  return [&grid, row](const Period& p) -> std::optional<Notice> {
    const ReturnDate rd = return_date(grid.rows().at(row).CODIGO.str(), p.departure, p.days);
    if (!rd.back) return rd.notice;
    return refusal(grid, row, p, *rd.back);
  };
}

}  // namespace vacations::programming
