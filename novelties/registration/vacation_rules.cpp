// The rules of the registration form's tab "Vacaciones" as rows of (control, handler): the choice
// of the vacation period with the checks that keep older periods from being skipped and a period
// from being given twice, the return dates, the days against the period's balance and the payroll
// period in which the vacation is paid.
#include <cmath>

#include "data/emp.h"
#include "data/globals.h"
#include "data/payroll.h"
#include "data/vacation.h"
#include "novelties/calcprd.h"
#include "novelties/registration/form_context.h"
#include "platform/core/date.h"
#include "platform/runtime/services.h"
#include "suite/payroll/nom.h"
#include "suite/sqlsupport/davu.h"
#include "suite/vacation/wud.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/lookup.h"

namespace novelties {

const char* const kPendingPeriodsMessage = "Existen periodos pendientes ";
const char* const kPendingPeriodsCaption = "Periodos más antiguos";
const char* const kPeriodAssignedMessage = "Periodo ya se encuentra asignado ";
const char* const kPeriodAssignedCaption = "Elija otro periodo";
const char* const kDaysAboveBalanceMessage = "Los dias exceden el saldo del periodo de vacaciones";
const char* const kNoVacationKindMessage = "No ha elejido un tipo de vacación";

namespace {

namespace c = control;

int whole(double days) { return static_cast<int>(std::trunc(days)); }
double balance(const data::VAC& v) { return v.DIAS_P - v.DIAS_T; }

struct PeriodCheck {
  bool covered = false;   // the period's days are all given to pending novelties
  double remaining = 0;   // the free days left after them
};

// The pending vacation novelties of the employee for the row's vacation year, whatever their
// period number; the novelty being changed does not count, nor one that was denied (it never takes
// the days). The form's NAX buffer is put back as it was.
PeriodCheck pending_days(NoveltyForm& nf, const data::VAC& row) {
  PeriodCheck r;
  r.remaining = nf.saldo_periodo;
  const data::NAX own = db::buf<data::NAX>();
  auto& nax = db::access<data::NAX>();
  const std::string stmt = "SELECT * FROM NAX  WHERE  NAX.EMPLEADO  = " + FNSQLFMT(row.EMPLEADO.str()) + " AND " +
                           " NAX.TIPO = " + FNSQLFMT("V") + " AND " + " NAX.ANOVAC  = " +
                           FNSQLFMT(std::to_string(row.ANO)) + " AND " + " NAX.NROCTROL = " + FNSQLFMT(" ") +
                           " ORDER BY NAX.CLASE,NAX.F1,NAX.NUMERO";
  double sum = 0;
  if (nax.sql(stmt) != 0) {
    const db::ErrorState e = db::last_error();
    ui::Dialogs::stop(e.text + " NAX " + e.file_error);
  } else {
    while (nax.next() == 0) {
      const data::NAX& n = nax.buffer();
      if (nf.changing() && n.NUMERO == nf.stored.NUMERO) continue;
      if (core::clip(n.ESTADO_APROB.str()) == "2") continue;
      sum += n.DIASVAC;
      if (sum >= balance(row)) r.covered = true;
      r.remaining -= n.DIASVAC;
    }
  }
  db::buf<data::NAX>() = own;
  return r;
}

std::vector<data::VAC> periods_of_the_employee() {
  auto& vac = db::access<data::VAC>();
  const data::VAC before = vac.buffer();
  const std::string stmt = " SELECT * FROM VAC  WHERE  VAC.EMPLEADO = " +
                           FNSQLFMT(db::buf<data::EMP>().EMPLEADO.str()) + " ORDER BY VAC.ANO,VAC.CNS";
  std::vector<data::VAC> rows;
  if (vac.sql(stmt) != 0) {
    const db::ErrorState e = db::last_error();
    if (ui::Dialogs::stop(e.text + " VAC  " + e.file_error) == ui::StopAnswer::GoOn) runtime::set_clipboard(stmt);
  } else {
    while (vac.next() == 0) rows.push_back(vac.buffer());
  }
  vac.buffer() = before;
  return rows;
}

// CheckVacationPeriods. An older period with free days not given to pending novelties must be
// taken first; the chosen year's period must have days left. When the form opens on a change the
// messages only warn: the novelty's period and dates stay as stored.
void check_vacation_periods(NoveltyForm& nf, bool opening) {
  data::NAX& n = nf.nax();
  bool pending = false, assigned = false;
  for (const data::VAC& row : periods_of_the_employee()) {
    if (balance(row) <= 0) continue;
    if (row.ANO < n.ANOVAC) {
      // An older period whose days all went to pending novelties is no reason to refuse.
      pending = !pending_days(nf, row).covered;
      if (pending) break;
    } else if (row.ANO == n.ANOVAC) {
      const PeriodCheck r = pending_days(nf, row);
      assigned = r.covered;
      nf.saldo_periodo = whole(r.remaining);
      break;
    }
  }
  if (pending) nf.message(kPendingPeriodsMessage, kPendingPeriodsCaption, ui::Icon::Information);
  else if (assigned) nf.message(kPeriodAssignedMessage, kPeriodAssignedCaption, ui::Icon::Information);
  if ((pending || assigned) && !opening) {
    n.F1 = 0;
    n.F2 = 0;
    n.ANOVAC = 0;
    n.CNS = 0;
  }
}

void read_employee(NoveltyForm& nf) {
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = nf.nax().EMPLEADO;
  if (emp.fetch("EMPLLAVE") != 0) emp.clear();
}

void choose_vacation_period(NoveltyForm& nf) {
  nf.form.update_record();
  read_employee(nf);
  const int rc = ui::run_lookup(&nf.f, [] { guw::SLCVAC023(); });
  nf.display();
  if (rc != runtime::kRequestCompleted) return;
  const data::VAC& v = db::buf<data::VAC>();
  data::NAX& n = nf.nax();
  n.F1 = v.F_SAL_P;
  n.F2 = v.F_REG_P;
  n.DIASPROG = v.DIAS_P;
  n.ANOVAC = v.ANO;
  n.CNS = v.CNS;
  nf.saldo_periodo = whole(balance(v));
  check_vacation_periods(nf, false);
  nf.display();
}

std::int32_t return_date(std::int32_t exit, double days) {
  const core::Ymd e = core::ymd(exit);
  return OFECHVAC(e.month, e.day, e.year, whole(days));
}

void programmed_return_date(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Vacation) return;
  data::NAX& n = nf.nax();
  if (n.F1 != 0) {
    n.F2 = return_date(n.F1, n.DIASPROG);
  } else {
    n.F2 = 0;
    n.DIASPROG = 0;
  }
  nf.display();
}

// Days above the free days are warned about; the novelty may still be saved with them.
void real_return_date(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Vacation) return;
  data::NAX& n = nf.nax();
  if (n.F3 == 0) {
    n.F4 = 0;
    n.DIASVAC = 0;
  } else if (nf.saldo_periodo < n.DIASVAC) {
    nf.message(kDaysAboveBalanceMessage, {}, ui::Icon::None);
    n.F4 = 0;
  } else {
    n.F4 = return_date(n.F3, n.DIASVAC);
  }
  nf.display();
}

void payroll_period_of_vacation(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Vacation || nf.periodo_fijo == 1) return;
  const std::string payroll_concept(
      core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ", "", "")));
  kovi::CALCPRD(nf.nax().F3, "N", payroll_concept, 0);
  nf.display();
}

void real_exit_accepted(NoveltyForm& nf) {
  if (nf.nax().F3 != nf.f3_at_open) nf.periodo_fijo = 0;
  payroll_period_of_vacation(nf);
}

void choose_payroll_period(NoveltyForm& nf) {
  if (nf.type() != NoveltyType::Vacation) return;
  nf.form.update_record();
  read_employee(nf);
  const data::EMP& e = db::buf<data::EMP>();
  auto& cpr = db::access<data::CPR>();
  cpr.clear();
  cpr.buffer().TIPO_NOM = e.TIPO_NOM;
  cpr.buffer().CLASE_NOM = e.CLASE_NOM;
  cpr.buffer().ANO = nf.nax().ANO;
  cpr.buffer().MES = nf.nax().MES;
  cpr.buffer().PERIODO = nf.nax().PERIODO;
  ui::run_lookup(&nf.f, [] { nom::SLCCPR(); });
  // After a cancel the buffer holds the primed period: the novelty's own.
  nf.nax().ANO = cpr.buffer().ANO;
  nf.nax().MES = cpr.buffer().MES;
  nf.nax().PERIODO = cpr.buffer().PERIODO;
  nf.periodo_fijo = 1;
  nf.display();
}

}  // namespace

std::vector<ControlRule> vacation_rules() {
  return {
      {"?Button:Vacacion", choose_vacation_period},
      {"?NAX:DIASPROG", programmed_return_date},
      {"?Calendar:VacExit", [](NoveltyForm& nf) { if (choose_date(nf, nf.ctl.vac_exit)) programmed_return_date(nf); }},
      {"?NAX:DIASVAC", real_return_date},
      {"?nax:f3:2", real_exit_accepted},
      {"?Calendar:VacRealExit",
       [](NoveltyForm& nf) {
         if (!choose_date(nf, nf.ctl.vac_real_exit)) return;
         real_return_date(nf);
         real_exit_accepted(nf);
       }},
      {"?Button:VacPeriodo", choose_payroll_period},
  };
}

void open_vacation(NoveltyForm& nf) {
  nf.periodo_fijo = 0;
  if (!nf.changing() || nf.type() != NoveltyType::Vacation) return;
  const data::NAX& n = nf.nax();
  auto& vac = db::access<data::VAC>();
  vac.clear();
  vac.buffer().EMPLEADO = n.EMPLEADO;
  vac.buffer().ANO = n.ANOVAC;
  vac.buffer().CNS = n.CNS;
  if (vac.fetch("VACLLAVE") != 0) vac.clear();
  nf.saldo_periodo = whole(balance(vac.buffer()));
  check_vacation_periods(nf, true);
  nf.periodo_fijo = 1;
}

}  // namespace novelties
