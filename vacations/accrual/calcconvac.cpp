#include "vacations/accrual/calcconvac.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/payroll.h"
#include "data/vacation.h"
#include "frame/lifecycle.h"
#include "novelties/message_file.h"
#include "platform/core/clock.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "platform/siblings/sqlsupport/davu.h"

namespace vacations {

namespace {

// A statement on VAC or APE; a refusal shows the error text, a blank and the driver's message.
template <class R>
bool send(db::FileManager<R>& f, const db::SqlText& st) {
  if (f.sql(st) == 0) return true;
  const db::ErrorState e = db::last_error();
  if (runtime::ErrorManager* em = frame::current_error_manager()) em->stop(e.text + " " + e.file_error);
  return false;
}

// Rewrites a period read earlier: the row is read again by its key, so the update goes to that row
// whatever the buffer's last read was. A refused update goes to the message file.
void rewrite_period(const data::VAC& changed) {
  auto& vac = db::access<data::VAC>();
  vac.buffer() = changed;
  int r = vac.fetch("VACLLAVE");
  if (r == 0) {
    vac.buffer() = changed;
    r = vac.update();
  }
  if (r != 0) {
    // One line per refusal: the driver's message may span several.
    std::string reason = db::last_error().file_error;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    novelties::add_message_line("No se actualizó el periodo de vacaciones del Empleado " + changed.EMPLEADO.clip() +
                                " Año " + std::to_string(changed.ANO) + " Consecutivo " +
                                std::to_string(changed.CNS) + " " + reason);
  }
}

// ReviewPreviousVacationYears: D for every year after the seniority year up to this one, less the
// days taken in periods of state "2" or "3" whose programmed exit has come. False after a refused
// statement.
bool review_previous_years(const data::EMP& emp, std::int32_t today, double yearly_days, double& balance) {
  auto& vac = db::access<data::VAC>();
  balance = 0;
  const int from = core::year(emp.F_ANTIGUEDAD);
  const int to = core::year(today);
  for (int y = from + 1; y <= to; ++y) {
    db::SqlText st;
    st << "SELECT * FROM VAC  WHERE  VAC.EMPLEADO  = " << FNSQLFMT(emp.EMPLEADO.str()) << " AND "
       << " VAC.ANO       = " << FNSQLFMT(std::to_string(y)) << " ORDER BY VAC.CNS";
    if (!send(vac, st)) return false;
    // The year's rows are read whole before any of them is rewritten.
    std::vector<data::VAC> rows;
    while (vac.next() == 0) rows.push_back(vac.buffer());
    bool found = false;
    for (data::VAC& row : rows) {
      if (row.ESTADO.blank() && (row.DIAS_VAC > 0 || row.DIAS_T != 0)) {
        row.DIAS_VAC = 0;
        row.DIAS_T = 0;
        rewrite_period(row);
      }
      if (row.DIAS_P != yearly_days) {
        row.DIAS_P = yearly_days;
        rewrite_period(row);
      }
      if (row.CNS == 1) {
        found = true;
        balance += yearly_days;
      }
    }
    if (!found) balance += yearly_days;
  }
  db::SqlText st;
  st << "SELECT * FROM VAC  WHERE  VAC.EMPLEADO  = " << FNSQLFMT(emp.EMPLEADO.str()) << " AND "
     << " VAC.ANO      >= " << FNSQLFMT(std::to_string(from)) << " ORDER BY VAC.ANO,VAC.CNS";
  if (!send(vac, st)) return false;
  while (vac.next() == 0) {
    const data::VAC& row = vac.buffer();
    if (row.F_SAL_P > today) continue;
    if (row.ESTADO == "3" || row.ESTADO == "2") balance -= row.DIAS_T;
  }
  return true;
}

// AccrualAbsenceDays: the hours of the absences that count against vacations, as days. An absence
// that began before the seniority date counts from that date on. False after a refused statement.
bool absence_days(const data::EMP& emp, std::int32_t today, double hours_per_day, double factor, double& days) {
  auto& ape = db::access<data::APE>();
  db::SqlText st;
  st << "SELECT * FROM APE  WHERE  APE.EMPLEADO = " << FNSQLFMT(emp.EMPLEADO.str())
     << " ORDER BY APE.F_INI,APE.AUSENCIA,APE.N_AUSENCIA";
  days = 0;
  if (!send(ape, st)) return false;
  std::vector<data::APE> rows;
  while (ape.next() == 0) rows.push_back(ape.buffer());
  const double seniority = emp.F_ANTIGUEDAD;
  auto& apt = db::access<data::APT>();
  double hours = 0;
  for (const data::APE& a : rows) {
    if (a.F_INI > today) continue;
    double until = a.F_INI + a.HORAS / hours_per_day;
    if (today < until) until = today;
    if (seniority > until) continue;
    double h = a.HORAS;
    if (seniority > a.F_INI) h = (until - seniority + 1) * hours_per_day;
    apt.clear();
    apt.buffer().AUSENCIA = a.AUSENCIA;
    if (apt.fetch("APTLLAVE") != 0 || apt.buffer().DESCUENTA_VAC != "S") continue;
    hours += std::min(h, a.HORAS_MAX);
  }
  days = hours / (hours_per_day * factor);
  return true;
}

Accrual zero(AccrualStatus s) { return Accrual{0, s}; }

}  // namespace

std::int32_t anniversary(core::Date seniority, int year) {
  const core::Ymd s = core::ymd(seniority);
  if (s.month == 2 && s.day == 29 && !core::leap_year(year)) return core::date_mdy(2, 28, year);
  return core::date_mdy(s.month, s.day, year);
}

std::string accrual_reason(AccrualStatus status) {
  switch (status) {
    case AccrualStatus::Computed: return "";
    case AccrualStatus::NoEmployee: return "Empleado no encontrado";
    case AccrualStatus::NoConcept: return "Concepto de Vacaciones no encontrado";
    case AccrualStatus::NotActive: return "Empleado con estado o fecha de retiro";
    case AccrualStatus::NoSeniorityDate: return "Empleado sin fecha de antigüedad";
    case AccrualStatus::SeniorityNotPast: return "Fecha de antigüedad no anterior a hoy";
    case AccrualStatus::NoPayrollClass: return "Clase de nómina sin días de vacaciones";
    case AccrualStatus::NoPayrollType: return "Tipo de nómina sin días por periodo";
    case AccrualStatus::NoHoursPerDay: return "Tipo de nómina sin horas por día";
    case AccrualStatus::NoPartTimeFactor: return "Factor de tiempo parcial en cero";
    case AccrualStatus::StatementRefused: return "Consulta rechazada por la base de datos";
  }
  return "";
}

Accrual accrue(std::string_view employee) {
  const std::int32_t today = core::today();

  auto& empf = db::access<data::EMP>();
  empf.clear();
  empf.buffer().EMPLEADO = employee;
  if (empf.fetch("EMPLLAVE") != 0) {
    const std::string code(employee);
    if (runtime::ErrorManager* em = frame::current_error_manager())
      em->message("EMPLEADO " + code + " No encontrado ", "Revise Vacaciones para el Empleado " + code,
                  runtime::Icon::Question, runtime::button::OK);
    return zero(AccrualStatus::NoEmployee);
  }
  const data::EMP emp = empf.buffer();

  std::string concept_code(core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ")));
  if (concept_code.empty()) concept_code = glo.CONCEPTOVAC.clip();
  auto& cpt = db::access<data::CPT>();
  cpt.clear();
  cpt.buffer().CONCEPTO = core::sub(concept_code, 1, 4);
  if (concept_code.empty() || cpt.fetch("CPTLLAVE") != 0) {
    cpt.clear();
    return zero(AccrualStatus::NoConcept);
  }
  const std::string cpt_code = cpt.buffer().CONCEPTO.str();
  const bool review = core::numeric_value(VARCPTGEN(cpt_code, "No", "No", "Juq:RevAnosAnt")).to_integer() == 1;
  const bool commercial_year = core::upper(core::sub(VARCPTGEN(cpt_code, "No", "No", "SCPTCampo_1"), 1, 1)) == "C";

  if (!emp.ESTADO.blank() || !emp.F_RETIRO.none()) return zero(AccrualStatus::NotActive);
  // Without a seniority date the year count would run from the first day of the numbering.
  if (emp.F_ANTIGUEDAD <= 0) return zero(AccrualStatus::NoSeniorityDate);
  if (emp.F_ANTIGUEDAD >= today) return zero(AccrualStatus::SeniorityNotPast);

  auto& cnm = db::access<data::CNM>();
  cnm.clear();
  cnm.buffer().CLASE_NOM = emp.CLASE_NOM;
  if (cnm.fetch("CNMLLAVE") != 0 || !(cnm.buffer().DIAS_VAC > 0)) return zero(AccrualStatus::NoPayrollClass);
  const double yearly_days = cnm.buffer().DIAS_VAC;

  auto& tnm = db::access<data::TNM>();
  tnm.clear();
  tnm.buffer().TIPO_NOM = emp.TIPO_NOM;
  if (tnm.fetch("TNMLLAVE") != 0 || !(tnm.buffer().DIAS_PERIODO > 0)) return zero(AccrualStatus::NoPayrollType);
  const double hours_per_day = tnm.buffer().HRS_DIA;
  // The absence hours are turned into days over the hours of a day: without them there is no figure.
  if (!(hours_per_day > 0)) return zero(AccrualStatus::NoHoursPerDay);

  double factor = 1;
  if (emp.IND_PARCIAL == "P") factor = O_FACTOR(emp.IND_PARCIAL.str());
  if (!(factor > 0)) return zero(AccrualStatus::NoPartTimeFactor);

  const core::Ymd t = core::ymd(today);
  const std::int32_t ann = anniversary(emp.F_ANTIGUEDAD, t.year);
  double balance = 0;
  if (review && !review_previous_years(emp, today, yearly_days, balance))
    return zero(AccrualStatus::StatementRefused);

  double year_length = 360;
  if (!commercial_year) year_length = core::date_mdy(12, 31, t.year) - core::date_mdy(1, 1, t.year) + 1;
  const core::Ymd n = core::ymd(ann);
  double elapsed = 0;
  if (commercial_year)
    elapsed = (t.year - n.year) * 360.0 + (t.month - n.month) * 30.0 + t.day - n.day + 1;
  else
    elapsed = static_cast<double>(today - ann) + 1;

  double absences = 0;
  if (!absence_days(emp, today, hours_per_day, factor, absences)) return zero(AccrualStatus::StatementRefused);

  const double adjustment = balance / yearly_days * year_length - absences;
  return Accrual{(elapsed + adjustment) / year_length * yearly_days, AccrualStatus::Computed};
}

}  // namespace vacations

namespace kovi {
void CALCCONVAC(std::string_view employee) {
  glo.DIAS_VR = 0;
  glo.DIAS_VR = vacations::accrue(employee).days;
}
}  // namespace kovi
