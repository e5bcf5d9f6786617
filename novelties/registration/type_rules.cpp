// The rules of the registration form's type tabs as rows of (control, handler): sick leave, absence,
// overtime and loan; the codes of the type tabs on the layer's lookups; the tab rules each type runs
// when its tab shows; the checks of "Aceptar" that need the database. Vacations add their rows the
// same way (vacation_rules.cpp).
#include <cmath>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/loans.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "novelties/diseases.h"
#include "novelties/incapacities.h"
#include "novelties/registration/day_hours.h"
#include "novelties/registration/form_context.h"
#include "platform/core/clock.h"
#include "novelties/registration/lookups.h"
#include "platform/ui/engines/lookup.h"
#include "suite/payroll/nom.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"

namespace novelties {

namespace c = control;

namespace {


// Refuses an end date before its start: the message, the focus on the end, and true.
bool end_refused(NoveltyForm& nf, const ui::Control* end_control) {
  if (!end_before_start(nf.nax().F1, nf.nax().F2)) return false;
  nf.message(kEndBeforeStartMessage, kEndBeforeStartCaption, ui::Icon::Exclamation);
  nf.focus(end_control);
  return true;
}

// ---- Sick leave ---------------------------------------------------------------------------

void incapacity_field_rules(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::SickLeave) return;
  // The earlier incapacity comes only from the extension pick.
  nf.ctl.earlier->disable();
  nf.ctl.earlier_calendar->disable();
}

void days_accepted(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::SickLeave) return;
  if (auto end = sick_leave_end(nf.nax().F1, nf.nax().D_INCAPC)) nf.nax().F2 = *end;
  nf.display();
}

void sick_end_accepted(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::SickLeave) return;
  if (end_refused(nf, nf.ctl.inc_end)) return;
  nf.nax().D_INCAPC = sick_leave_days(nf.nax().F1, nf.nax().F2);
  nf.display();
}

void select_incapacity_kind(NoveltyForm& nf) {
  const std::string k = core::upper(core::clip(nf.nax().TIPO_I.str()));
  nf.ctl.inc_kind->choose(k == "P" ? 2 : k == "H" ? 3 : 1);
}

void pick_extended_incapacity(NoveltyForm& nf) {
  data::NAX& n = nf.nax();
  if (core::upper(core::clip(n.TIPO_I.str())) != "P") {
    nf.prorroga_elegida = 0;
  } else {
    glo.F_D = 0;
    glo.F_H = 0;
    glo.F_ANT = n.F3;
    if (nf.changing()) {
      glo.F_D = n.F1;
      glo.F_H = n.F3;
    }
    auto& ine = db::access<data::INE>();
    if (nf.prorroga_elegida == 0) {
      ine.clear();
      ine.buffer().EMPLEADO = n.EMPLEADO;
      ine.buffer().F_INI = glo.F_H;
      ine.fetch("INELLAVE");  // positions the lookup; whatever it finds, the lookup opens
      runtime::GlobalRequest() = runtime::kSelectRecord;
      renu::SLCINEN();
      if (runtime::GlobalResponse() == runtime::kRequestCompleted) {
        nf.prorroga_elegida = 1;
        glo.F_ANT = ine.buffer().F_INI;
        ine.clear();
        if (nf.inserting()) {
          ine.buffer().EMPLEADO = n.EMPLEADO;
          ine.buffer().F_INI = core::today();
        }
      }
    }
    if (nf.changing()) {
      ine.clear();
      ine.buffer().EMPLEADO = n.EMPLEADO;
      ine.buffer().F_INI = glo.F_D;
      ine.fetch("INELLAVE");
    }
    n.F3 = glo.F_ANT;
    glo.F_H = ine.buffer().FECHA_ANT;
    nf.display();
    if (glo.F_ANT == 0) {
      nf.focus(nf.ctl.empleado);
      nf.message(kNoIncapacityMessage, {}, ui::Icon::Question);
      return;
    }
  }
  nf.display();
  incapacity_field_rules(nf);
  nf.display();
}

// ---- Absence ------------------------------------------------------------------------------

void hours_per_day_rule(NoveltyForm& nf) {
  // The employee comes from the shared EMP buffer, which must already hold the novelty's employee.
  const data::EMP& e = db::buf<data::EMP>();
  auto& tnm = db::access<data::TNM>();
  tnm.clear();
  tnm.buffer().TIPO_NOM = e.TIPO_NOM;
  // Without this clear, a payroll type that is not found would leave the primed code in the buffer
  // as if it were a row.
  if (tnm.fetch("TNMLLAVE") != 0) tnm.clear();
  // hours_accepted and absence_end_accepted both convert with horas_dia, so this rule has to run
  // before either of them. The part-time indicator and hours of the employee go into the same
  // calculation.
  nf.horas_dia = hours_per_day(tnm.buffer().HRS_DIA, tnm.buffer().DIAS_PERIODO, e.IND_PARCIAL.str(), e.HORAS_PARCIAL);
  nf.display();
}

void hours_accepted(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Absence) return;
  if (auto end = absence_end(nf.nax().F1, to_hours(nf.nax().HORAS), nf.horas_dia)) {
    nf.nax().F2 = *end;
    nf.f_final_ausencia = *end;
  }
  nf.display();
}

void absence_end_accepted(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Absence) return;
  if (end_refused(nf, nf.ctl.abs_end)) return;
  if (auto h = absence_hours(nf.nax().F1, nf.nax().F2, nf.horas_dia, nf.f_final_ausencia))
    nf.nax().HORAS = from_hours(*h);
  nf.display();
}

// A code of a structure dimension (GLO:INDICE): per company (DTX) when the dimension says so,
// else shared (DTS). The description of a code found or chosen; nullopt: none found nor chosen.
std::optional<std::string> structure_code(NoveltyForm& nf, std::string& code, bool browse_always) {
  const data::StructureCode found = data::fetch_structure_code(glo.INDICE.str(), code, glo.CIAUSR.str());
  if (!browse_always && found.found) return found.description;
  if (found.per_company) {
    if (ui::run_lookup(&nf.f, [] { lookups::BRWDTX(); }) != runtime::kRequestCompleted) return std::nullopt;
    code = db::buf<data::DTX>().CODIGO.str();
    return db::buf<data::DTX>().DESCRIPCION.str();
  }
  if (ui::run_lookup(&nf.f, [] { lookups::BRWDTS(); }) != runtime::kRequestCompleted) return std::nullopt;
  code = db::buf<data::DTS>().CODIGO.str();
  return db::buf<data::DTS>().DESCRIPCION.str();
}

struct Dimension {
  const char* name;  // "Area", "Depto"
  ui::Control* FormControls::*entry;
  ui::Control* FormControls::*description;
  core::Text<20> data::NAX::*field;
};
const Dimension kArea{"Area", &FormControls::area, &FormControls::area_name, &data::NAX::AREA};
const Dimension kDpto{"Depto", &FormControls::dpto, &FormControls::dpto_name, &data::NAX::DPTO};

void dimension_accepted(NoveltyForm& nf, const Dimension& d, bool button) {
  data::NAX& n = nf.nax();
  std::string code = (n.*d.field).str();
  ui::Control& entry = *(nf.ctl.*d.entry);
  ui::Control& description = *(nf.ctl.*d.description);
  if (!button && core::clip(code).empty() && !nf.required(entry.name())) {
    description.set_value("");  // no area, no description
    nf.display();
    return;
  }
  glo.INDICE = d.name;
  const auto found = structure_code(nf, code, button);
  if (!found) {
    if (!button) {
      description.set_value("");  // the description of the code typed before is gone
      nf.focus(&entry);
    }
    return;
  }
  n.*d.field = code;
  nf.display();
  description.set_value(*found);
}

void fetch_structure_description(NoveltyForm& nf, const Dimension& d) {
  glo.INDICE = d.name;
  const std::string code = (nf.nax().*d.field).str();
  (nf.ctl.*d.description)->set_value(data::fetch_structure_code(d.name, code, glo.CIAUSR.str()).description);
}

// ---- Overtime -----------------------------------------------------------------------------

// The payroll period of the novelty in the employee's own payroll, primed into the CPR buffer.
void prime_period(NoveltyForm& nf) {
  const data::EMP& e = db::buf<data::EMP>();
  data::CPR& cpr = db::access<data::CPR>().buffer();
  // The reference above points at this same buffer, so the clear must come before the assignments.
  // It drops the rest of any period read earlier.
  db::access<data::CPR>().clear();
  cpr.TIPO_NOM = e.TIPO_NOM;
  cpr.CLASE_NOM = e.CLASE_NOM;
  cpr.ANO = nf.nax().ANO;
  cpr.MES = nf.nax().MES;
  cpr.PERIODO = nf.nax().PERIODO;
}

// Copies just the year, month and period. The payroll type and class belong to the employee, and
// prime_period supplies them at each search.
void take_period(NoveltyForm& nf) {
  const data::CPR& cpr = db::buf<data::CPR>();
  nf.nax().ANO = cpr.ANO;
  nf.nax().MES = cpr.MES;
  nf.nax().PERIODO = cpr.PERIODO;
}

void year_accepted(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Overtime) return;
  if (core::clip(nf.nax().ANO.str()).empty() && !nf.required(c::OvtYear)) return;
  prime_period(nf);
  if (db::access<data::CPR>().fetch("CPRLLAVE") != 0) {
    prime_period(nf);
    if (ui::run_lookup(&nf.f, [] { nom::SLCCPR(); }) != runtime::kRequestCompleted) {
      nf.focus(nf.ctl.ovt_year);
      return;
    }
  }
  take_period(nf);
  nf.display();
}

// Opens the list without trying an exact read first, unlike year_accepted. A cancel leaves the
// novelty's period as it was.
void period_button(NoveltyForm& nf) {
  prime_period(nf);
  if (ui::run_lookup(&nf.f, [] { nom::SLCCPR(); }) == runtime::kRequestCompleted) take_period(nf);
  nf.display();
}

// An exact read with neither list nor message; accept_checks reports the failure. It overwrites
// the CPR buffer.
bool period_of_the_employee(NoveltyForm& nf) {
  prime_period(nf);
  return db::access<data::CPR>().fetch("CPRLLAVE") == 0;
}

// ---- Lookups of the type tabs -------------------------------------------------------------

// The codes of the incapacity type, the garnishment's concept, court and grouping, the
// allowance's third party and the loan's amortization type: each a code of its table, checked
// when typed and again at "Aceptar" (tab_lookups).
const ui::AnyLookup& incapacity_type_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::INC::INCAPC, "INCLLAVE", [] { lookups::BRWINC(); });
  return l;
}
const ui::AnyLookup& concept_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::CPT::CONCEPTO, "CPTLLAVE", [] { lookups::SLCCPT(); });
  return l;
}
const ui::AnyLookup& third_party_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::PRO::CODIGO, "PROLLAVE", [] { lookups::BRWPRO(); });
  return l;
}
const ui::AnyLookup& grouping_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::AGC::AGRUPACION, "AGCLLAVE", [] { lookups::BRWAGC(); });
  return l;
}
// A loan's payment form: a code of its table when typed; "Aceptar" lets the insert default "N"
// through as it stands.
ui::Lookup<data::FPF> payment_form_lookup() {
  ui::Lookup<data::FPF> l;
  l.control = c::LoanPayForm;
  l.key = "FPFLLAVE";
  l.prime = [](data::FPF& r, const std::string& v) { r.FORMAPAGO = v; };
  l.code = [](const data::FPF& r) { return r.FORMAPAGO.str(); };
  l.browse = [] { lookups::BRWFPF_P(); };
  return l;
}
const ui::AnyLookup& amortization_codes() {
  static const ui::AnyLookup l = ui::lookup(&data::MAM::TP_AMORTIZA, "MAMLLAVE", [] { lookups::BRWMAM(); });
  return l;
}

// ---- Loan ---------------------------------------------------------------------------------

// The row of a code read into the thread's buffer by key; not found: cleared.
template <class T, class F>
const T& read_by_code(F T::*field, const std::string& code, const char* key) {
  // The result is a reference to the shared buffer, so the next read of the same T changes what
  // the caller sees. Use it before reading that table again.
  auto& f = db::access<T>();
  f.clear();
  f.buffer().*field = code;
  if (f.fetch(key) != 0) f.clear();
  return f.buffer();
}

// LoanTabRules: the interest option follows the loan class; a loan without amortization days
// gets the days per period of the employee's payroll.
void loan_tab_rules(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Loan) return;
  data::NAX& n = nf.nax();
  const data::CMP& cmp = read_by_code(&data::CMP::CLASE, n.CLASE.str().substr(0, 4), "CMPLLAVE");
  nf.interest_shown = !core::clip(cmp.INTERES.str()).empty();
  if (!nf.interest_shown) {
    n.PAG_INTERES = "N";
  } else if (nf.inserting() && core::clip(n.PAG_INTERES.str()).empty()) {
    n.PAG_INTERES = "A";
  }
  if (n.AMORTIZACION < 1) {
    const data::TNM& tnm = read_by_code(&data::TNM::TIPO_NOM, db::buf<data::EMP>().TIPO_NOM.str(), "TNMLLAVE");
    n.AMORTIZACION = static_cast<std::int32_t>(std::trunc(tnm.DIAS_PERIODO));
  }
  nf.display();
}

// ShowRemissionField: a payment form without remission numbers empties and hides the field.
void show_remission_field(NoveltyForm& nf) {
  const data::FPF& fpf = read_by_code(&data::FPF::FORMAPAGO, nf.nax().FORMAPAGO.str(), "FPFLLAVE");
  nf.remission_shown = core::clip(fpf.IND_REMISION.str()) != "N";
  if (!nf.remission_shown) nf.nax().REMISION = "";
  nf.display();
}

// LoanFieldRules: what the amortization type asks for is open to typing.
void loan_field_rules(NoveltyForm& nf) {
  const data::MAM& mam = read_by_code(&data::MAM::TP_AMORTIZA, nf.nax().TP_AMORTIZA.str(), "MAMLLAVE");
  nf.ctl.loan_instalment->enable(core::clip(mam.TIPO_CUOTA.str()) == "I");
  nf.ctl.amortizacion->enable(mam.USA_AMORTIZACION != 0);
  nf.ctl.plazo->enable(mam.USA_PLAZO != 0);
}

// Shared by the typed entry and its button, so that both refresh the remission field and the
// interest option after the code changes.
void payment_form_done(NoveltyForm& nf) {
  nf.display();
  show_remission_field(nf);
  loan_tab_rules(nf);
  nf.display();
}

void request_date_calendar(NoveltyForm& nf) {
  choose_date(nf, nf.ctl.loan_date);
  if (nf.nax().F2 == 0) nf.nax().F2 = nf.nax().F1;
  nf.display();
}

// The loan's checks of "Aceptar": its amortization type read by its code, then the days and the
// term that type requires.
std::string loan_accept_check(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Loan) return {};
  const data::NAX& n = nf.nax();
  const data::MAM& mam = read_by_code(&data::MAM::TP_AMORTIZA, n.TP_AMORTIZA.str(), "MAMLLAVE");
  if (mam.USA_AMORTIZACION == 1 && n.AMORTIZACION == 0) return nf.ctl.amortizacion->name();
  if (mam.USA_PLAZO == 1 && n.PLAZO == 0) return nf.ctl.plazo->name();
  return {};
}

// ---- Allowance ----------------------------------------------------------------------------

// The third party and its controls show, and are required, only for an allowance paid by the
// treasury (declared with the form).
void allowance_tab_rules(NoveltyForm& nf) {
  if (nf.inserting()) nf.nax().TIPOBENEF = "E";
  if (nf.type() == NoveltyType::Allowance) {
    nf.ctl.all_pay_form->choose(paid_by_treasury(nf.nax()) ? 2 : 1);
    nf.ctl.all_beneficiary->choose(core::upper(core::clip(nf.nax().TIPOBENEF.str())) == "B" ? 2 : 1);
  }
  nf.display();
}

}  // namespace

const ui::AnyLookup& disease_codes() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::ENF> x;
    x.key = "ENFLLAVE";
    x.prime = [](data::ENF& r, const std::string& v) { r.COD_ENF = v; };
    x.code = [](const data::ENF& r) { return r.COD_ENF.str().substr(0, 8); };
    x.browse = [] { renu::BRWENF(); };
    return ui::erase(std::move(x));
  }();
  return l;
}


void run_tab_rules(NoveltyForm& nf, NoveltyType shown) {
  switch (shown) {
    case NoveltyType::SickLeave: incapacity_field_rules(nf); break;
    case NoveltyType::Absence: hours_per_day_rule(nf); break;
    case NoveltyType::Allowance: allowance_tab_rules(nf); break;
    case NoveltyType::Loan: loan_tab_rules(nf); break;
    default: break;
  }
}

std::vector<ControlRule> incapacity_rules() {
  return {
      {c::IncDays, days_accepted},
      {c::IncEnd, sick_end_accepted},
      {c::IncEndCalendar, [](NoveltyForm& nf) { if (choose_date(nf, nf.ctl.inc_end)) sick_end_accepted(nf); }},
      {c::IncKind, pick_extended_incapacity},
  };
}

std::vector<ControlRule> absence_rules() {
  return {
      {c::AbsHours, hours_accepted},
      {c::AbsEnd, absence_end_accepted},
      {c::AbsEndCalendar, [](NoveltyForm& nf) { if (choose_date(nf, nf.ctl.abs_end)) absence_end_accepted(nf); }},
      {c::Area, [](NoveltyForm& nf) { dimension_accepted(nf, kArea, false); }},
      {c::AreaLookup, [](NoveltyForm& nf) { dimension_accepted(nf, kArea, true); }},
      {c::Dpto, [](NoveltyForm& nf) { dimension_accepted(nf, kDpto, false); }},
      {c::DptoLookup, [](NoveltyForm& nf) { dimension_accepted(nf, kDpto, true); }},
  };
}

// Only the year has a typed rule; the full period is checked again by accept_checks.
std::vector<ControlRule> overtime_rules() {
  return {
      {c::OvtYear, year_accepted},
      {c::OvtPeriodLookup, period_button},
  };
}

std::vector<FieldLookup> tab_lookups() {
  auto always = [](const ui::AnyLookup& l) { return [&l](NoveltyForm&) { return &l; }; };
  // A loan's amortization type is a code of its table only on a loan; what it switches on and off
  // follows it, chosen or not.
  auto on_a_loan = [](const ui::AnyLookup& l) {
    return [&l](NoveltyForm& nf) { return nf.type() == NoveltyType::Loan ? &l : nullptr; };
  };
  return {
      // The disease, checked at "Aceptar" before the required fields as the General tab's codes.
      {c::Disease, always(disease_codes()), {}, true},
      {c::IncType, always(incapacity_type_codes()), {}},
      {c::GarConcept, always(concept_codes()), {}},
      {"?NAX:JUZGADO", always(third_party_codes()), {}},
      {"?NAX:AGR_DVG", always(grouping_codes()), {}},
      {c::AllThirdParty, always(third_party_codes()), {}},
      {c::LoanAmortType, on_a_loan(amortization_codes()),
       [](NoveltyForm& nf, bool) {
         loan_field_rules(nf);
         nf.display();
       }},
  };
}

std::vector<ControlRule> loan_rules() {
  return {
      {c::LoanPayForm,
       [](NoveltyForm& nf) {
         if (nf.type() == NoveltyType::Loan &&
             ui::validate_lookup(nf.form, nf.w, &nf.f, payment_form_lookup()) == ui::LookupOutcome::Refused)
           return;
         payment_form_done(nf);
       }},
      {c::LoanPayFormLookup,
       [](NoveltyForm& nf) {
         ui::lookup_button(nf.form, nf.w, &nf.f, payment_form_lookup());
         payment_form_done(nf);
       }},
      {"?Calendar:LoanDate", request_date_calendar},
  };
}

// Restores what the stored codes show or enable. The interest option and default days come
// separately, from loan_tab_rules.
void open_loan(NoveltyForm& nf) {
  show_remission_field(nf);
  loan_field_rules(nf);
}

// Only marks the option; the list of earlier incapacities opens when the user accepts the kind.
void open_incapacity(NoveltyForm& nf) { select_incapacity_kind(nf); }

void open_absence(NoveltyForm& nf) {
  if (nf.changing() && nf.type() == NoveltyType::Absence) nf.f_final_ausencia = nf.nax().F2;
  if (!nf.inserting()) name_absence_structure(nf);
}

void name_absence_structure(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Absence) return;
  fetch_structure_description(nf, kArea);
  fetch_structure_description(nf, kDpto);
}

std::string early_accept_checks(NoveltyForm& nf) {
  const std::optional<Refusal> refused = early_refusal(nf.nax());
  if (!refused) return {};
  if (!refused->message.empty()) nf.message(refused->message, refused->caption, refused->icon);
  return refused->control;
}

bool outside_the_employees_payroll(NoveltyForm& nf) {
  return nf.type() == NoveltyType::Overtime && !period_of_the_employee(nf);
}

std::string accept_checks(NoveltyForm& nf) { return loan_accept_check(nf); }

}  // namespace novelties
