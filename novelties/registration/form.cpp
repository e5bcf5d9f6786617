// RENU:FRMNAX: the window declared from the layout tables, its set-up (history, the two passes of
// field rights, the audit log, the policy settings), the opening, the General tab (employee, type,
// class), the calendar buttons, and "Aceptar" leading to the save. The rules of each type are rows
// of the type rules files; the save is save.cpp's.
#include <map>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "data/support.h"
#include "frame/field_rights.h"
#include "novelties/classes.h"
#include "novelties/registration/form_context.h"
#include "platform/core/clock.h"
#include "novelties/registration/lookups.h"
#include "novelties/registration/registration.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/dialogs.h"

namespace novelties {

int NoveltyFormEngine::store(int request) {
  if (request == runtime::kInsertRecord || request == runtime::kChangeRecord) return store_novelty(request);
  return ui::Form<data::NAX>::store(request);
}

namespace {

std::string prompt_of(const std::string& control) { return control + ":Prompt"; }

// Every declared control of the form's layout, the General tab's first.
std::vector<const FieldLayout*> all_fields() {
  std::vector<const FieldLayout*> out;
  for (const FieldLayout& f : general_tab().fields) out.push_back(&f);
  for (const TabLayout& t : form_tabs())
    for (const FieldLayout& f : t.fields) out.push_back(&f);
  return out;
}

const FieldLayout* field_of(std::string_view control) {
  for (const FieldLayout* f : all_fields())
    if (ui::Window::is(f->control, control)) return f;
  return nullptr;
}

void declare_field(ui::Window& w, const FieldLayout& f, const std::string& parent) {
  const std::string& in = f.group.empty() ? parent : f.group;
  // A group box comes where its first field is.
  if (!f.group.empty() && !w.has(f.group))
    for (const GroupLayout& g : form_groups())
      if (g.control == f.group) w.group(g.control, g.text).in(g.tab);
  if (!f.prompt.empty()) w.prompt(prompt_of(f.control), f.prompt).in(in);
  switch (f.kind) {
    case FieldKind::Entry: w.entry(f.control, f.picture).in(in); break;
    case FieldKind::Display: w.entry(f.control, f.picture).set_read_only().in(in); break;
    case FieldKind::DropList: w.drop_list(f.control, f.items).in(in); break;
    case FieldKind::Option: {
      w.option(f.control, f.prompt).in(in);
      for (std::size_t i = 0; i < f.items.size(); ++i)
        w.radio(f.control + ":Radio" + std::to_string(i + 1), f.items[i].text, f.items[i].value).in(f.control);
      break;
    }
  }
  if (!f.tip.empty()) w[f.control].set_tip(f.tip);
  if (!f.lookup.empty()) w.button(f.lookup, "...").in(in);
  if (!f.calendar.empty()) w.button(f.calendar, "...").set_icon("Calendar.ico").set_tip("Calendario").in(in);
}

void declare_window(ui::Window& w) {
  w.sheet("?Sheet0");
  w.tab(general_tab().tab, general_tab().text).in("?Sheet0");
  for (const FieldLayout& f : general_tab().fields) declare_field(w, f, general_tab().tab);
  w.sheet(control::Sheet);
  for (const TabLayout& t : form_tabs()) w.tab(t.tab, t.text).in(control::Sheet);
  for (const TabLayout& t : form_tabs())
    for (const FieldLayout& f : t.fields) declare_field(w, f, t.tab);
  w.button(control::Ok, "Aceptar");
  w.button(control::Cancel, "Cancelar");
  w.button(control::Help, "Ayuda");
}

// The controls a field right governs: the entry, its prompt and its buttons.
std::vector<std::string> governed(const FieldLayout& f, bool with_prompt = true) {
  std::vector<std::string> c{f.control};
  if (with_prompt && !f.prompt.empty()) c.push_back(prompt_of(f.control));
  if (!f.lookup.empty()) c.push_back(f.lookup);
  if (!f.calendar.empty()) c.push_back(f.calendar);
  return c;
}

std::vector<frame::FieldRightsPass> rights_passes() {
  static const char* const first[] = {
      "?NAX:EMPLEADO", "?NAX:TIPO", "?NAX:CLASE", "?nax:f1:3", "?NAX:D_INCAPC", "?nax:f2:3", "?NAX:INCAPC",
      "?NAX:COD_ENF", "?NAX:F3", "?NAX:LEXPEDICION", "?NAX:N_INCAPC", "?NAX:F1", "?nax:horas:2", "?nax:f2:5",
      "?NAX:AREA", "?NAX:DPTO", "?nax:f1:5", "?nax:horas:3", "?NAX:ANO", "?NAX:MES", "?NAX:PERIODO",
      "?nax:valor:2", "?NAX:ANOVAC", "?NAX:CNS", "?nax:f1:4", "?NAX:DIASPROG", "?nax:f2:2", "?nax:f3:2",
      "?NAX:DIASVAC", "?NAX:F4", "?nax:periodo:2", "?nax:ano:2", "?nax:mes:2", "?nax:f1:2", "?NAX:F2",
      "?NAX:VALOR", "?NAX:FORMAPAGO", "?NAX:REMISION", "?NAX:TP_AMORTIZA", "?NAX:PLAZO", "?NAX:AMORTIZACION",
      "?NAX:CUOTA", "?NAX:CONCEPTO", "?NAX:RESOLUCION", "?nax:f2:4", "?NAX:JUZGADO", "?nax:f1:6",
      "?nax:valor:3", "?NAX:AGR_DVG", "?NAX:SLD_MXM", "?NAX:F1:7", "?NAX:F2:6", "?NAX:CUOTA:3",
      "?NAX:VALOR:4", "?NAX:IDTERCERO", "?NAX:NROCTROL"};
  frame::FieldRightsPass one;
  for (const char* n : first) {
    const FieldLayout* f = field_of(n);
    if (!f) throw std::logic_error(std::string("registration form: no control ") + n);
    one.fields.push_back({n, governed(*f)});
  }
  // The second pass, under the module's group: one name may govern the controls of several tabs.
  struct Second {
    const char* name;
    std::vector<const char*> controls;
    bool prompt;
  };
  static const Second second[] = {
      {"?NAX:EMPLEADO", {}, true}, {"?NAX:TIPO", {}, true}, {"?NAX:N_INCAPC", {}, true}, {"?NAX:ANO", {}, true},
      {"?NAX:ANOVAC", {}, true}, {"?NAX:CNS", {}, true}, {"?NAX:DIASPROG", {}, true}, {"?NAX:DIASVAC", {}, true},
      {"?NAX:F4", {}, true}, {"?NAX:FORMAPAGO", {}, true}, {"?NAX:REMISION", {}, true},
      {"?NAX:TP_AMORTIZA", {}, true}, {"?NAX:PLAZO", {}, true}, {"?NAX:AMORTIZACION", {}, true},
      {"?NAX:CUOTA", {}, true}, {"?NAX:CONCEPTO", {}, true}, {"?NAX:JUZGADO", {}, true},
      {"?NAX:RESOLUCION", {}, true}, {"?NAX:AGR_DVG", {}, true}, {"?NAX:SLD_MXM", {}, true},
      {"?NAX:F3", {}, true}, {"?nax:f3:2", {}, true}, {"?nax:horas:2", {}, true}, {"?nax:horas:3", {}, true},
      {"?NAX:CLASE", {}, false}, {"?NAX:COD_ENF", {}, false}, {"?NAX:MES", {}, false}, {"?NAX:PERIODO", {}, false},
      {"?NAX:F1", {"?NAX:F1", "?nax:f1:2", "?nax:f1:3", "?nax:f1:4", "?nax:f1:5", "?nax:f1:6"}, true},
      {"?NAX:F2", {"?NAX:F2", "?nax:f2:2", "?nax:f2:3", "?nax:f2:4"}, true},
      {"?NAX:VALOR", {"?NAX:VALOR", "?nax:valor:2", "?nax:valor:3"}, true},
  };
  frame::FieldRightsPass two;
  two.module_group = true;
  two.disable_on_change = false;
  for (const Second& s : second) {
    frame::RightsField rf{s.name, {}};
    std::vector<const char*> names = s.controls;
    if (names.empty()) names.push_back(s.name);
    for (const char* n : names) {
      const FieldLayout* f = field_of(n);
      if (!f) throw std::logic_error(std::string("registration form: no control ") + n);
      for (const std::string& c : governed(*f, s.prompt)) rf.controls.push_back(c);
    }
    two.fields.push_back(std::move(rf));
  }
  return {one, two};
}

// ---- Lookups of the General tab -------------------------------------------------------------

ui::Lookup<data::EMP> employee_lookup() {
  ui::Lookup<data::EMP> l;
  l.control = control::Empleado;
  l.key = "EMPLLAVE";
  l.prime = [](data::EMP& e, const std::string& v) { e.EMPLEADO = v; };
  l.code = [](const data::EMP& e) { return e.EMPLEADO.str(); };
  l.browse = [] { lookups::SLCEMP(); };
  return l;
}

// The class lookup primed with the control's value in `field` and the novelty's type and class.
ui::Lookup<data::CLX> class_lookup(NoveltyForm& nf, const char* control, bool type_field) {
  ui::Lookup<data::CLX> l;
  l.control = control;
  l.key = "CLXLLAVE";
  l.prime = [&nf, type_field](data::CLX& c, const std::string& v) {
    c.TIPO = type_field ? v : nf.nax().TIPO.str();
    c.CLASE = type_field ? nf.nax().CLASE.str() : v;  // a typed type is checked with its own class
  };
  l.code = [type_field](const data::CLX& c) { return type_field ? c.TIPO.str() : c.CLASE.str(); };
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
  const std::string t = core::upper(core::clip(db::buf<data::CLX>().TIPO.str()));
  if (foreign_type(t)) {
    nf.message(kWrongTypeMessage, kWrongTypeCaption, ui::Icon::Information);
    return;
  }
  if (picked && t == "U") {
    auto& axt = db::access<data::AXT>();
    axt.clear();
    axt.buffer().TIPO_AUXILIO = nf.nax().CLASE.str().substr(0, 10);
    if (axt.fetch("AXTLLAVE") != 0) axt.clear();
    if (core::clip(axt.buffer().IND_CUOTA.str()) == "1") nf.nax().CUOTA = axt.buffer().CUOTA;
  }
  nf.default_start_date();
  nf.display();
}

void employee_accepted(NoveltyForm& nf, bool button) {
  if (button) {
    if (!ui::lookup_button(nf.form, nf.w, &nf.f, employee_lookup())) return;
  } else if (ui::validate_lookup(nf.form, nf.w, &nf.f, employee_lookup()) == ui::LookupOutcome::Refused) {
    return;
  }
  nf.employee_hand_over();
  nf.display();
  WarnRetiredEmployee();
  if (nf.inserting()) data::copy_employee_structure(nf.nax(), db::buf<data::EMP>());
  nf.show_tabs_by_type();  // the hours per day follow the employee
}

void type_accepted(NoveltyForm& nf, const char* control) {
  const bool type_field = ui::Window::is(control, control::Tipo);
  // A class typed before its type is checked when the type comes.
  if (!type_field && core::clip(nf.nax().TIPO.str()).empty()) return;
  if (ui::validate_lookup(nf.form, nf.w, &nf.f, class_lookup(nf, control, type_field)) == ui::LookupOutcome::Refused)
    return;
  take_class(nf);
  class_taken(nf, false);
}

void class_button(NoveltyForm& nf) {
  if (ui::lookup_button(nf.form, nf.w, &nf.f, class_lookup(nf, control::Clase, false))) {
    take_class(nf);
    class_taken(nf, true);
  } else {
    nf.show_tabs_by_type();
  }
}

// The calendar button of a date: the date chosen becomes the field's value.
bool calendar(NoveltyForm& nf, const FieldLayout& f) {
  nf.form.update_record();
  std::string v = ui::field_value(nf.nax(), f.field).value_or("0");
  const int day = ui::Dialogs::calendar(static_cast<int>(ui::integer_from_text(v)), f.prompt);
  if (std::to_string(day) == v) return false;
  ui::set_field_value(nf.nax(), f.field, std::to_string(day));
  nf.display();
  return true;
}

// "Aceptar": the type's checks, a loan's instalment, then the save.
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

}  // namespace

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

std::string NoveltyForm::type() const { return core::upper(core::clip(form.record().TIPO.str())); }

void NoveltyForm::display() {
  form.update_controls();
  w[control::Nombre].set_value(glo.NMBEMP.str());
  w[control::Descripcion].set_value(glo.DSCNMN.str());
  const data::NOM& nom = db::buf<data::NOM>();
  for (const char* c : {"?NOM:TIPO_NOM", "?NOM:TIPO_NOM:2"}) w[c].set_value(nom.TIPO_NOM.str());
  for (const char* c : {"?NOM:CLASE_NOM", "?NOM:CLASE_NOM:2"}) w[c].set_value(nom.CLASE_NOM.str());
}

void NoveltyForm::message(const std::string& text, const std::string& caption, ui::Icon icon) {
  ui::Dialogs::message(text, caption, icon);
}

void NoveltyForm::employee_hand_over() { novelties::employee_hand_over(); }

void NoveltyForm::show_tabs_by_type() {
  // No field of the type tabs is required, and every type tab is hidden, until the type says.
  for (const TabLayout& t : form_tabs()) {
    w[t.tab].hide();
    for (const FieldLayout& f : t.fields)
      if (f.kind != FieldKind::Display) w[f.control].set_required(false);
  }
  // The beneficiary type stays hidden: an allowance keeps the value it is given on insert.
  w[control::AllBeneficiary].hide();
  w[prompt_of(control::AllBeneficiary)].hide();
  data::NAX& n = nax();
  const std::string exact(core::clip(n.TIPO.str()));
  if (exact == "C" || exact == "S") return display();
  if (core::clip(n.TIPO.str()).empty() || core::clip(n.CLASE.str()).empty()) return display();
  const TypeRules* r = type_rules(n.TIPO.str());
  if (!r) return display();
  if (r->clear_tipo_vac) n.TIPO_VAC = "";
  if (r->clear_calendar) n.CALENDAR = "";
  w[r->tab].unhide();
  for (const std::string& c : r->required) w[c].set_required();
  run_tab_rules(*this, r->rules);
  display();
}

void NoveltyForm::default_start_date() {
  const TypeRules* r = type_rules(nax().TIPO.str());
  if (r && r->default_start && nax().F1 == 0) nax().F1 = core::today();
  display();
}

}  // namespace novelties

namespace renu {

void FRMNAX() {
  using namespace novelties;
  ui::Window w(kFormTitle);
  declare_window(w);
  frame::WindowFrame f(w, "RENU:FRMNAX");
  if (!f.init()) return;

  NoveltyFormEngine form(w, f);
  std::vector<std::string> history;
  for (const FieldLayout* fl : all_fields()) {
    if (fl->field.empty()) continue;
    form.bind(fl->control, fl->field, fl->prompt.empty() ? std::string() : prompt_of(fl->control));
    if (fl->kind == FieldKind::Entry || fl->kind == FieldKind::DropList || fl->kind == FieldKind::Option)
      history.push_back(fl->control);
  }
  form.set_buttons(control::Ok, control::Cancel);
  form.set_history(history);
  form.set_field_rights("NAX", rights_passes());
  form.set_audit("NAX");
  form.set_prime([](data::NAX& n) {
    if (core::clip(n.TIPO.str()).empty()) glo.DSCNMN = "";
    if (core::clip(n.EMPLEADO.str()).empty()) glo.NMBEMP = "";
    n.DIASVAC = 0;
    n.TIPO_VAC = "Dias";
    n.CALENDAR = "J";
  });

  NoveltyForm nf{w, f, form};
  nf.request = f.request();
  if (nf.request != runtime::kInsertRecord) {
    // The record is primed from the stored novelty: one that is not there ends the form.
    auto& fm = db::access<data::NAX>();
    const std::string numero = fm.buffer().NUMERO.str();
    fm.clear();
    fm.buffer().NUMERO = numero;
    if (fm.fetch("NAXLLAVE0") != 0) {
      f.kill();
      runtime::GlobalResponse() = runtime::kRequestCancelled;
      return;
    }
    nf.stored = fm.buffer();
  }
  if (nf.request == runtime::kInsertRecord) {
    glo.DSCNMN = "";
    glo.NMBEMP = "";
  }
  nf.policy = read_policy_settings();
  form.add_rule_before_required([&] { return early_accept_checks(nf); });
  form.add_rule([&] { return accept(nf); });

  std::map<std::string, std::function<void(NoveltyForm&)>, std::less<>> rules;
  auto add = [&](const std::vector<ControlRule>& rows) {
    for (const ControlRule& r : rows) rules[core::upper(r.control)] = r.handler;
  };
  add({{control::Empleado, [](NoveltyForm& n) { employee_accepted(n, false); }},
       {control::EmpleadoLookup, [](NoveltyForm& n) { employee_accepted(n, true); }},
       {control::Tipo, [](NoveltyForm& n) { type_accepted(n, control::Tipo); }},
       {control::Clase, [](NoveltyForm& n) { type_accepted(n, control::Clase); }},
       {control::ClaseLookup, class_button}});
  add(incapacity_rules());
  add(absence_rules());
  add(overtime_rules());
  add(allowance_rules());
  add(garnishment_rules());
  add(loan_rules());
  add(vacation_rules());

  form.run([&](const ui::Event& e) {
    if (e.kind == ui::EventKind::OpenWindow) {
      open_form(nf);
      return false;
    }
    if (e.kind != ui::EventKind::Accepted || form.viewing()) return false;
    const std::string key = core::upper(e.control);
    if (auto it = rules.find(key); it != rules.end()) {
      // A bound entry's value reaches the record before its rule runs.
      if (form.binding(e.control)) form.update_record();
      it->second(nf);
      return true;
    }
    // A calendar button without a rule of its own changes only its date.
    for (const FieldLayout* fl : all_fields())
      if (!fl->calendar.empty() && ui::Window::is(fl->calendar, e.control)) {
        calendar(nf, *fl);
        return true;
      }
    return false;
  });
}

}  // namespace renu

namespace novelties {
// Shared with the rules files: a calendar button's date, and whether it changed.
bool choose_date(NoveltyForm& nf, const std::string& control) {
  const FieldLayout* f = field_of(control);
  return f && calendar(nf, *f);
}
}  // namespace novelties
