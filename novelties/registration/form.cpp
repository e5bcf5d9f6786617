// RENU:FRMNAX declared on the form layer from the layout tables: the General tab (employee, type,
// class) with the sheet of the type tabs under it, the two passes of field rights, the tab each type
// shows and the fields it requires (shown_when and required_when over the type shown), the typed
// codes on their fields' lookups, the set-up (the stored novelty, the policy settings), the opening,
// and "Aceptar" leading to the save. The rules of each type are rows of the type rules files; the
// save is save.cpp's.
#include <map>
#include <optional>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "data/support.h"
#include "frame/window_frame.h"
#include "novelties/classes.h"
#include "novelties/registration/form_context.h"
#include "novelties/registration/lookups.h"
#include "novelties/registration/registration.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/lookup.h"

namespace novelties {

namespace {


// The first pass of field rights: the controls the table's rights name, each governing its
// entry, prompt and buttons. The form's other fields have no right of their own.
const char* const kFirstPass[] = {
    "?NAX:EMPLEADO", "?NAX:TIPO", "?NAX:CLASE", "?nax:f1:3", "?NAX:D_INCAPC", "?nax:f2:3", "?NAX:INCAPC",
    "?NAX:COD_ENF", "?NAX:F3", "?NAX:LEXPEDICION", "?NAX:N_INCAPC", "?NAX:F1", "?nax:horas:2", "?nax:f2:5",
    "?NAX:AREA", "?NAX:DPTO", "?nax:f1:5", "?nax:horas:3", "?NAX:ANO", "?NAX:MES", "?NAX:PERIODO",
    "?nax:valor:2", "?NAX:ANOVAC", "?NAX:CNS", "?nax:f1:4", "?NAX:DIASPROG", "?nax:f2:2", "?nax:f3:2",
    "?NAX:DIASVAC", "?NAX:F4", "?nax:periodo:2", "?nax:ano:2", "?nax:mes:2", "?nax:f1:2", "?NAX:F2",
    "?NAX:VALOR", "?NAX:FORMAPAGO", "?NAX:REMISION", "?NAX:TP_AMORTIZA", "?NAX:PLAZO", "?NAX:AMORTIZACION",
    "?NAX:CUOTA", "?NAX:CONCEPTO", "?NAX:RESOLUCION", "?nax:f2:4", "?NAX:JUZGADO", "?nax:f1:6",
    "?nax:valor:3", "?NAX:AGR_DVG", "?NAX:SLD_MXM", "?NAX:F1:7", "?NAX:F2:6", "?NAX:CUOTA:3",
    "?NAX:VALOR:4", "?NAX:IDTERCERO", "?NAX:NROCTROL"};

// The second pass, under the module's group: one name may govern the entries of several tabs;
// some names leave the prompt text alone.
std::vector<ui::RightsName> second_pass() {
  std::vector<ui::RightsName> names;
  for (const char* n : {"?NAX:EMPLEADO", "?NAX:TIPO", "?NAX:N_INCAPC", "?NAX:ANO", "?NAX:ANOVAC", "?NAX:CNS",
                        "?NAX:DIASPROG", "?NAX:DIASVAC", "?NAX:F4", "?NAX:FORMAPAGO", "?NAX:REMISION",
                        "?NAX:TP_AMORTIZA", "?NAX:PLAZO", "?NAX:AMORTIZACION", "?NAX:CUOTA", "?NAX:CONCEPTO",
                        "?NAX:JUZGADO", "?NAX:RESOLUCION", "?NAX:AGR_DVG", "?NAX:SLD_MXM", "?NAX:F3", "?nax:f3:2",
                        "?nax:horas:2", "?nax:horas:3"})
    names.push_back({n});
  for (const char* n : {"?NAX:CLASE", "?NAX:COD_ENF", "?NAX:MES", "?NAX:PERIODO"}) names.push_back({n, {}, false});
  names.push_back({"?NAX:F1", {"?NAX:F1", "?nax:f1:2", "?nax:f1:3", "?nax:f1:4", "?nax:f1:5", "?nax:f1:6"}});
  names.push_back({"?NAX:F2", {"?NAX:F2", "?nax:f2:2", "?nax:f2:3", "?nax:f2:4"}});
  names.push_back({"?NAX:VALOR", {"?NAX:VALOR", "?nax:valor:2", "?nax:valor:3"}});
  return names;
}

bool in_first_pass(const std::string& control) {
  for (const char* n : kFirstPass)
    if (ui::Window::is(n, control)) return true;
  return false;
}

// The codes of the General tab: the employee and the class.
std::vector<FieldLookup> general_lookups();

// A code on the layer's lookup: nothing in a view, and what follows the lookup after it.
void attach(ui::FieldDecl& d, const FieldLookup& x, const std::string& button, std::optional<NoveltyForm>& nf) {
  d.lookup([&nf, choose = x.choose]() -> const ui::AnyLookup* {
    if (!nf || nf->form.viewing()) return nullptr;
    return choose(*nf);
  }, button);
  if (x.then)
    d.then([&nf, then = x.then](bool accepted) {
      if (nf && !nf->form.viewing()) then(*nf, accepted);
    });
  if (x.checked_first) d.checked_first();
}

// One control of the layout, declared where the layer stands (tab or group).
void declare(NoveltyWindow& f, const FieldLayout& l, std::optional<NoveltyForm>& nf) {
  if (l.kind == FieldKind::Display && l.field.empty()) {
    f.display(l.control, l.picture, l.shows, l.prompt);
    f[l.control].set_beside(l.beside);
    if (!l.tip.empty()) f[l.control].set_tip(l.tip);
    return;
  }
  const ui::FieldOptions o{l.picture, l.control, l.prompt.empty() ? std::string() : l.control + ":Prompt"};
  ui::FieldDecl& d = l.kind == FieldKind::Option     ? f.option(l.field, l.prompt, l.items, o)
                     : l.kind == FieldKind::DropList ? f.drop_list(l.field, l.prompt, l.items, o)
                                                     : f.field(l.field, l.prompt, o);
  d.history();
  if (l.kind == FieldKind::Display) d.entry().set_read_only();
  if (l.beside) d.beside();
  if (!in_first_pass(l.control)) d.no_right();
  if (!l.tip.empty()) d.entry().set_tip(l.tip);
  if (!l.lookup.empty()) {
    static const std::vector<FieldLookup> codes = [] {
      std::vector<FieldLookup> all = general_lookups();
      for (FieldLookup& x : tab_lookups()) all.push_back(std::move(x));
      return all;
    }();
    const FieldLookup* x = nullptr;
    for (const FieldLookup& c : codes)
      if (ui::Window::is(c.control, l.control)) x = &c;
    if (x) attach(d, *x, l.lookup, nf);
    else d.button(l.lookup);
  }
  if (!l.calendar.empty()) d.calendar(l.calendar);
}

void declare_tab(NoveltyWindow& f, const TabLayout& t, std::optional<NoveltyForm>& nf) {
  f.tab(t.text, t.tab);
  std::string group;
  for (const FieldLayout& l : t.fields) {
    if (l.group != group) {
      group = l.group;
      if (group.empty()) {
        f.end_group();
      } else {
        for (const GroupLayout& g : form_groups())
          if (g.control == group) f.group(g.control, g.text);
      }
    }
    declare(f, l, nf);
  }
}

void declare_window(NoveltyWindow& f, std::optional<NoveltyForm>& nf) {
  f.sheet("?Sheet0");
  declare_tab(f, general_tab(), nf);
  // The type tabs under the General tab's own fields.
  f.sheet(control::Sheet);
  for (const TabLayout& t : form_tabs()) declare_tab(f, t, nf);
  f.end_group();
  f.rights_pass(second_pass(), /*module_group=*/true, /*disable_on_change=*/false);
}

// What the type shows and requires, over the form's values: the tab of the type shown last
// (ShowTabsByType), the fields that tab requires, the third party of an allowance paid by the
// treasury, the loan's interest and remission as its class and payment form allow; the
// beneficiary type never shows (an allowance keeps the value it is given on insert).
void declare_type_rules(NoveltyWindow& f, std::optional<NoveltyForm>& nf) {
  auto shown = [&nf](NoveltyType t) { return [&nf, t] { return nf && nf->shown == t; }; };
  for (const TypeRules& r : all_type_rules()) f.shown_when(r.tab, shown(r.type));
  for (const TabLayout& t : form_tabs())
    for (const FieldLayout& l : t.fields)
      if (l.kind != FieldKind::Display)
        f.required_when(l.control, [&nf, control = l.control] { return nf && nf->required(control); });
  auto third_party = [&nf] { return nf && nf->shown == NoveltyType::Allowance && paid_by_treasury(nf->nax()); };
  for (const char* c : {control::AllThirdParty, control::AllThirdPartyLookup})
    f.shown_when(c, third_party);
  f.shown_when(std::string(control::AllThirdParty) + ":Prompt", third_party);
  f.shown_when("?NAX:PAG_INTERES", [&nf] { return !nf || nf->interest_shown; });
  for (const char* c : {"?NAX:REMISION", "?NAX:REMISION:Prompt"})
    f.shown_when(c, [&nf] { return !nf || nf->remission_shown; });
  for (const std::string& c : {std::string(control::AllBeneficiary), std::string(control::AllBeneficiary) + ":Prompt"})
    f.shown_when(c, [] { return false; });
}

// ---- Lookups of the General tab -------------------------------------------------------------

const ui::AnyLookup& employee_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::EMP::EMPLEADO, "EMPLLAVE", [] { lookups::SLCEMP(); });
  return l;
}

// A typed type letter is checked among the classes with the novelty's own class.
ui::Lookup<data::CLX> type_lookup(NoveltyForm& nf) {
  ui::Lookup<data::CLX> l;
  l.control = control::Tipo;
  l.key = "CLXLLAVE";
  l.prime = [&nf](data::CLX& c, const std::string& v) {
    c.TIPO = v;
    c.CLASE = nf.nax().CLASE.str();
  };
  l.code = [](const data::CLX& c) { return c.TIPO.str(); };
  l.browse = [] { renu::BRWCLX(); };
  l.required = true;
  return l;
}

void take_class(NoveltyForm& nf) {
  const data::CLX& c = db::buf<data::CLX>();
  nf.nax().TIPO = c.TIPO;
  nf.nax().CLASE = c.CLASE;
  glo.DSCNMN = std::string(core::clip(c.DESCRIPCION.str()));
}

// After a class was taken: the type's tab, the wrong-type warning, the allowance's default
// instalment and the default start date.
void class_taken(NoveltyForm& nf, bool picked) {
  nf.show_tabs_by_type();
  const NoveltyType t = type_of(db::buf<data::CLX>().TIPO.str());
  if (of_structure_form(t)) {
    nf.message(kWrongTypeMessage, kWrongTypeCaption, ui::Icon::Information);
    return;
  }
  if (picked && t == NoveltyType::Allowance) {
    auto& axt = db::access<data::AXT>();
    axt.clear();
    axt.buffer().TIPO_AUXILIO = nf.nax().CLASE.str().substr(0, 10);
    if (axt.fetch("AXTLLAVE") != 0) axt.clear();
    if (core::clip(axt.buffer().IND_CUOTA.str()) == "1") nf.nax().CUOTA = axt.buffer().CUOTA;
  }
  nf.default_start_date();
  nf.display();
  name_absence_structure(nf);
}

// An employee typed and found, or chosen.
void employee_taken(NoveltyForm& nf) {
  nf.employee_hand_over();
  nf.display();
  WarnRetiredEmployee();
  if (nf.inserting()) data::copy_employee_structure(nf.nax(), db::buf<data::EMP>());
  nf.show_tabs_by_type();  // the hours per day follow the employee
}

void type_accepted(NoveltyForm& nf) {
  if (ui::validate_lookup(nf.form, nf.w, &nf.f, type_lookup(nf)) == ui::LookupOutcome::Refused) return;
  take_class(nf);
  class_taken(nf, false);
}

// The class of the type typed before it, among the classes.
const ui::AnyLookup& class_codes() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::CLX> c;
    c.key = "CLXLLAVE";
    c.prime = [](data::CLX& r, const std::string& v) {
      r.TIPO = db::buf<data::NAX>().TIPO;
      r.CLASE = v;
    };
    c.code = [](const data::CLX& r) { return r.CLASE.str(); };
    c.browse = [] { renu::BRWCLX(); };
    c.required = true;
    return ui::erase(std::move(c));
  }();
  return l;
}

// After the class's lookup: from its button, a class chosen is taken and none chosen shows the tabs
// again; typed, a class found is taken once the type is there (a class typed before its type is
// checked when the type comes); at "Aceptar", a row chosen is taken as from the button.
void class_then(NoveltyForm& nf, bool accepted) {
  const std::string& from = nf.w.event().control;
  const bool typed = ui::Window::is(from, control::Clase);
  if (typed && core::clip(nf.nax().TIPO.str()).empty()) return;
  if (!accepted) return nf.show_tabs_by_type();
  take_class(nf);
  class_taken(nf, !typed);
}

std::vector<FieldLookup> general_lookups() {
  return {
      {control::Empleado, [](NoveltyForm&) { return &employee_codes(); },
       [](NoveltyForm& nf, bool accepted) {
         if (accepted) employee_taken(nf);
       },
       true},
      {control::Clase,
       [](NoveltyForm& nf) -> const ui::AnyLookup* {
         const bool typed = ui::Window::is(nf.w.event().control, control::Clase);
         return typed && core::clip(nf.nax().TIPO.str()).empty() ? nullptr : &class_codes();
       },
       class_then, true},
  };
}

// "Aceptar", once the refusals passed: the loan's checks, its instalment, then the save.
std::string accept(NoveltyForm& nf) {
  std::string fault = accept_checks(nf);
  if (!fault.empty()) return fault;
  instalment_calculator();
  SaveRequest r{nf.request, nf.policy, nf.changing() ? &nf.stored : nullptr};
  fault = prepare_save(r);
  nf.display();
  return fault;
}

void load_system_row() {
  auto& vsy = db::access<data::VSY>();
  if (vsy.sql("SELECT * FROM VSY") != 0)
    ui::Dialogs::message("VSY " + db::last_error().file_error);
  vsy.next();
  if (core::clip(vsy.buffer().MANEJO_VAC.str()).empty())
    ui::Dialogs::message(kNoVacationHandlingMessage, kNoVacationHandlingCaption, ui::Icon::Question);
}

void open_form(NoveltyForm& nf) {
  load_system_row();
  data::NAX& n = nf.nax();
  nf.f3_at_open = n.F3;
  if (!core::clip(n.EMPLEADO.str()).empty()) {
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = n.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) emp.clear();
    nf.employee_hand_over();
  }
  class_hand_over(n);
  nf.show_tabs_by_type();
  if (nf.inserting()) {
    n.FORMAPAGO = "N";
    n.FORMA_D = "V";
    n.ESTADO = "A";
  }
  open_incapacity(nf);
  open_absence(nf);
  open_vacation(nf);
  open_loan(nf);
  nf.display();
}

// Set-up once the frame let the user in: a change or view reads the stored novelty (one that is
// not there ends the form), an insert starts without names; the policy settings.
bool start(NoveltyForm& nf) {
  if (nf.request != runtime::kInsertRecord) {
    auto& fm = db::access<data::NAX>();
    const std::string numero = fm.buffer().NUMERO.str();
    fm.clear();
    fm.buffer().NUMERO = numero;
    if (fm.fetch("NAXLLAVE0") != 0) return false;
    nf.stored = fm.buffer();
  } else {
    glo.DSCNMN = "";
    glo.NMBEMP = "";
  }
  nf.policy = read_policy_settings();
  return true;
}

// The rows of every rules file by control (a later row of a control replaces an earlier one).
std::map<std::string, std::function<void(NoveltyForm&)>, std::less<>> control_rules() {
  std::map<std::string, std::function<void(NoveltyForm&)>, std::less<>> rules;
  auto add = [&](const std::vector<ControlRule>& rows) {
    for (const ControlRule& r : rows) rules[core::upper(r.control)] = r.handler;
  };
  add({{control::Tipo, type_accepted}});
  for (const auto& rows : {incapacity_rules(), absence_rules(), overtime_rules(), loan_rules(), vacation_rules()})
    add(rows);
  return rules;
}

}  // namespace

FormControls form_controls(NoveltyWindow& f) {
  namespace c = control;
  FormControls h;
  h.empleado = &f[c::Empleado];
  h.inc_end = &f[c::IncEnd];
  h.abs_end = &f[c::AbsEnd];
  h.vac_exit = &f["?nax:f1:4"];
  h.vac_real_exit = &f["?nax:f3:2"];
  h.loan_date = &f[c::LoanDate];
  h.earlier = &f[c::Earlier];
  h.earlier_calendar = &f[c::EarlierCalendar];
  h.inc_kind = &f[c::IncKind];
  h.area = &f[c::Area];
  h.area_name = &f[c::AreaName];
  h.dpto = &f[c::Dpto];
  h.dpto_name = &f[c::DptoName];
  h.ovt_year = &f[c::OvtYear];
  h.loan_instalment = &f[c::LoanInstalment];
  h.amortizacion = &f["?NAX:AMORTIZACION"];
  h.plazo = &f["?NAX:PLAZO"];
  h.all_pay_form = &f[c::AllPayForm];
  h.all_beneficiary = &f[c::AllBeneficiary];
  return h;
}

// ---- The shared routines ------------------------------------------------------------------------

void employee_hand_over() {
  const data::EMP& e = db::buf<data::EMP>();
  glo.NMBEMP = data::employee_display_name(e);
  glo.EMPLEADO = e.EMPLEADO.str().substr(0, 12);
  glo.TIPO_NOM = e.TIPO_NOM;
  glo.CLASE_NOM = e.CLASE_NOM;
  auto& nom = db::access<data::NOM>();
  nom.clear();
  nom.buffer().TIPO_NOM = e.TIPO_NOM;
  nom.buffer().CLASE_NOM = e.CLASE_NOM;
  if (nom.fetch("NOMLLAVE") != 0) nom.clear();
  auto& tnm = db::access<data::TNM>();
  tnm.clear();
  tnm.buffer().TIPO_NOM = e.TIPO_NOM;
  if (tnm.fetch("TNMLLAVE") != 0) tnm.clear();
}

void class_hand_over(const data::NAX& n) {
  if (core::clip(n.TIPO.str()).empty() || core::clip(n.CLASE.str()).empty()) return;
  auto& clx = db::access<data::CLX>();
  clx.clear();
  clx.buffer().TIPO = n.TIPO;
  clx.buffer().CLASE = n.CLASE;
  if (clx.fetch("CLXLLAVE") != 0) clx.clear();
  glo.DSCNMN = clx.buffer().DESCRIPCION.str();
}

void WarnRetiredEmployee() {
  if (!core::clip(db::buf<data::EMP>().ESTADO.str()).empty())
    ui::Dialogs::message("El empleado esta retirado - revise", {}, ui::Icon::Information);
}

void NoveltyForm::display() { fw.refresh(); }

void NoveltyForm::message(const std::string& text, const std::string& caption, ui::Icon icon) {
  ui::Dialogs::message(text, caption, icon);
}

void NoveltyForm::employee_hand_over() { novelties::employee_hand_over(); }

void NoveltyForm::show_tabs_by_type() {
  // The tab of the type shows, with the fields it requires (declared with the form); its rules run.
  data::NAX& n = nax();
  shown = tab_type(n);
  clear_for_tab(shown, n);
  run_tab_rules(*this, shown);
  display();
}

void NoveltyForm::default_start_date() {
  novelties::default_start_date(nax(), core::today());
  display();
}

bool choose_date(NoveltyForm& nf, const ui::Control* control) { return nf.fw.choose_date(control->name()); }

}  // namespace novelties

namespace renu {

void FRMNAX() {
  using namespace novelties;
  NoveltyWindow f(kFormTitle);
  std::optional<NoveltyForm> nf;
  declare_window(f, nf);
  declare_type_rules(f, nf);
  const FormControls controls = form_controls(f);
  f.without_status();
  f.prime([](data::NAX& n) {
    if (core::clip(n.TIPO.str()).empty()) glo.DSCNMN = "";
    if (core::clip(n.EMPLEADO.str()).empty()) glo.NMBEMP = "";
    n.DIASVAC = 0;
    n.TIPO_VAC = "Dias";
    n.CALENDAR = "J";
  });
  f.on_start([&] {
    nf.emplace(NoveltyForm{f, f.window(), *f.frame(), *f.engine(), controls});
    nf->request = f.frame()->request();
    return start(*nf);
  });
  f.rule_before_required([&] { return early_accept_checks(*nf); });
  f.refuse_when([&] { return outside_the_employees_payroll(*nf); }, kNoPeriodMessage, control::OvtYear);
  f.rule([&] { return accept(*nf); });
  f.on_open([&] { open_form(*nf); });
  // Each rule runs on its control's accepted event, with a bound entry's value in the record
  // first; a view changes nothing.
  for (auto& [control, handler] : control_rules())
    f.on(control, [&nf, control = control, handler = handler] {
      if (nf->form.viewing()) return;
      if (nf->form.binding(control)) nf->form.update_record();
      handler(*nf);
    });
  f.run<frame::WindowFrame>("RENU:FRMNAX");
}

}  // namespace renu
