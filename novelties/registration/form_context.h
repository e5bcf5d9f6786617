#pragma once
// Inside the registration form: what its rules share while the window is open (the window, the
// frame and the form engine, the form's own values), the routines of the General tab that several
// rules call, and the rules of each type as tables of (control, handler) rows. A type's rules file
// adds its rows; the form dispatches an accepted control to its row.
#include <functional>
#include <map>
#include <string>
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

struct NoveltyForm {
  NoveltyWindow& fw;
  ui::Window& w;
  ui::Frame& f;
  NoveltyFormEngine& form;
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
  // The typed codes (employee, class, disease) as the form opened, for the check on "Aceptar".
  std::map<std::string, std::string> codes_at_open{};

  data::NAX& nax() { return form.record(); }
  bool inserting() const { return request == runtime::kInsertRecord; }
  bool changing() const { return request == runtime::kChangeRecord; }
  // The type letter without trailing blanks, in capitals.
  std::string type() const;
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

// The tab rules of each type (layout.h's TabRules), run by ShowTabsByType.
void run_tab_rules(NoveltyForm& nf, TabRules rules);
// The rows of the type rules files.
std::vector<ControlRule> incapacity_rules();
std::vector<ControlRule> absence_rules();
std::vector<ControlRule> overtime_rules();
std::vector<ControlRule> allowance_rules();
std::vector<ControlRule> garnishment_rules();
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
bool choose_date(NoveltyForm& nf, const std::string& control);
// The checks of "Aceptar" before the required fields, and those after them before the save: the
// control at fault, or "".
std::string early_accept_checks(NoveltyForm& nf);
std::string accept_checks(NoveltyForm& nf);
std::string vacation_kind_check(NoveltyForm& nf);
// The disease code of a sick leave, checked in ENF.
ui::Lookup<data::ENF> disease_lookup();

}  // namespace novelties
