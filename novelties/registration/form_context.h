#pragma once
// Inside the registration form: what its rules share while the window is open (the window, the
// frame and the form engine, the handles of the controls the rules act on, the form's own values),
// the routines of the General tab that several rules call, the codes checked through the layer's
// lookups, and the rules of each type as tables of (control, handler) rows. A type's rules file adds
// its rows; the form declares each row as the control's handler.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogs.h"
#include "data/nax.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/save.h"
#include "platform/core/decimal.h"
#include "platform/ui/engines/declare.h"
#include "platform/ui/engines/form.h"
#include "platform/ui/window.h"

namespace novelties {

// The form as declared on the layer, over that engine.
using NoveltyWindow = ui::FormWindow<data::NAX, NoveltyFormEngine>;

// The controls the rules act on, taken from the declaration once the window is declared (a name
// that was not declared throws then, not when a rule first runs).
struct FormControls {
  ui::Control* empleado = nullptr;
  ui::Control* inc_end = nullptr;           // the end dates of a sick leave and an absence
  ui::Control* abs_end = nullptr;
  ui::Control* earlier = nullptr;           // the earlier incapacity's date and its calendar
  ui::Control* earlier_calendar = nullptr;
  ui::Control* inc_kind = nullptr;
  ui::Control* area = nullptr;
  ui::Control* area_name = nullptr;
  ui::Control* dpto = nullptr;
  ui::Control* dpto_name = nullptr;
  ui::Control* ovt_year = nullptr;
  ui::Control* vac_exit = nullptr;          // the programmed and the real exit of a vacation
  ui::Control* vac_real_exit = nullptr;
  ui::Control* loan_date = nullptr;
  ui::Control* loan_instalment = nullptr;
  ui::Control* amortizacion = nullptr;
  ui::Control* plazo = nullptr;
  ui::Control* all_pay_form = nullptr;
  ui::Control* all_beneficiary = nullptr;
};
FormControls form_controls(NoveltyWindow& f);

struct NoveltyForm {
  NoveltyWindow& fw;
  ui::Window& w;
  ui::Frame& f;
  NoveltyFormEngine& form;
  FormControls ctl{};
  int request = 0;
  PolicySettings policy{};
  data::NAX stored{};  // the novelty as the form found it (a change)
  // LOC values.
  core::Decimal horas_dia{};          // hours per working day of the employee
  std::int32_t f_final_ausencia = 0;  // the absence end last computed from the hours
  int prorroga_elegida = 0;           // 1 once an earlier incapacity was picked
  std::int32_t f3_at_open = 0;        // the real exit date as the form found it
  int saldo_periodo = 0;              // free days of the chosen vacation period
  int periodo_fijo = 0;               // 1: the vacation's payroll period is not recomputed
  NoveltyType shown = NoveltyType::None;  // the type whose tab shows (ShowTabsByType)
  bool interest_shown = true;   // the loan's class pays interest: its option shows
  bool remission_shown = true;  // the payment form takes remission numbers: the field shows

  data::NAX& nax() { return form.record(); }
  bool inserting() const { return request == runtime::kInsertRecord; }
  bool changing() const { return request == runtime::kChangeRecord; }
  // The novelty's type as the record holds it now.
  NoveltyType type() const { return type_of(form.record()); }
  // Whether the tab shown requires the control now.
  bool required(std::string_view control) const { return required_on_tab(shown, form.record(), control); }
  // The cursor to a control.
  void focus(const ui::Control* c) { w.select(c->name()); }
  // Window reset: the bound controls and the displayed values from the buffers and globals.
  void display();
  void message(const std::string& text, const std::string& caption, ui::Icon icon);

  // Routines of the General tab.
  void show_tabs_by_type();
  void default_start_date();
  void employee_hand_over();  // GLO:NMBEMP and the payroll globals from the EMP buffer
};

// A rule of a type: the handler of an accepted control.
struct ControlRule {
  std::string control;
  std::function<void(NoveltyForm&)> handler;
};

// A code checked in its table by the form layer: when typed, with its lookup button, and again at
// "Aceptar". `choose` gives the lookup when the event comes (nullptr: none then, the
// code is taken as typed); `then` runs after it (with whether the code was accepted or a row
// chosen).
struct FieldLookup {
  const char* control;
  std::function<const ui::AnyLookup*(NoveltyForm&)> choose;
  std::function<void(NoveltyForm&, bool)> then;
  bool checked_first = false;  // "Aceptar" checks it before the required fields (ui::FieldDecl)
};
std::vector<FieldLookup> tab_lookups();

// The rules a type runs when its tab shows, run by ShowTabsByType.
void run_tab_rules(NoveltyForm& nf, NoveltyType shown);
// The rows of the type rules files.
std::vector<ControlRule> incapacity_rules();
std::vector<ControlRule> absence_rules();
std::vector<ControlRule> overtime_rules();
std::vector<ControlRule> loan_rules();
std::vector<ControlRule> vacation_rules();
// Rules that run when the form opens (after the General tab's own).
void open_incapacity(NoveltyForm& nf);
void open_absence(NoveltyForm& nf);
// An absence's area and department named beside their codes (the employee's on insert, the
// novelty's otherwise); nothing for other types.
void name_absence_structure(NoveltyForm& nf);
void open_vacation(NoveltyForm& nf);
void open_loan(NoveltyForm& nf);
// A calendar button's date for the date control: true when the user chose another date.
bool choose_date(NoveltyForm& nf, const ui::Control* control);
// The checks of "Aceptar" before the required fields, and the loan's after them before the save:
// the control at fault, or "".
std::string early_accept_checks(NoveltyForm& nf);
std::string accept_checks(NoveltyForm& nf);
// Overtime whose payroll period is not one of the employee's payroll: "Aceptar" refuses it.
bool outside_the_employees_payroll(NoveltyForm& nf);
// The disease code of a sick leave, checked in ENF.
const ui::AnyLookup& disease_codes();

}  // namespace novelties
