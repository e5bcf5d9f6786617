#include "vacations/accrual/calcconvac.h"

#include <algorithm>
#include <string>
#include <unordered_map>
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
#include "suite/sqlsupport/davu.h"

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

// AccrualAbsenceDays over the employee's absences in the statement's order: the hours of those of
// the types that count against vacations, as days. An absence that began before the seniority date
// counts from that date on.
template <class Discounts>
double absence_days(const std::vector<data::APE>& rows, std::int32_t seniority_date, std::int32_t today,
                    double hours_per_day, double factor, Discounts&& discounts) {
  const double seniority = seniority_date;
  double hours = 0;
  for (const data::APE& a : rows) {
    if (a.F_INI > today) continue;
    double until = a.F_INI + a.HORAS / hours_per_day;
    if (today < until) until = today;
    if (seniority > until) continue;
    double h = a.HORAS;
    if (seniority > a.F_INI) h = (until - seniority + 1) * hours_per_day;
    if (!discounts(a.AUSENCIA)) continue;
    hours += std::min(h, a.HORAS_MAX);
  }
  return hours / (hours_per_day * factor);
}

constexpr const char* kAbsenceOrder = " ORDER BY APE.F_INI,APE.AUSENCIA,APE.N_AUSENCIA";

// What the calculation reads besides the periods of the review: the employee, the concept's
// settings, the payroll class and type, the absences and their types.
struct Settings {
  bool concept_found = false;
  bool review = false;
  bool commercial_year = false;
};

Settings read_settings() {
  Settings st;
  std::string concept_code(core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ")));
  if (concept_code.empty()) concept_code = glo.CONCEPTOVAC.clip();
  auto& cpt = db::access<data::CPT>();
  cpt.clear();
  cpt.buffer().CONCEPTO = core::sub(concept_code, 1, 4);
  if (concept_code.empty() || cpt.fetch("CPTLLAVE") != 0) {
    cpt.clear();
    return st;
  }
  st.concept_found = true;
  const std::string cpt_code = cpt.buffer().CONCEPTO.str();
  st.review = core::numeric_value(VARCPTGEN(cpt_code, "No", "No", "Juq:RevAnosAnt")).to_integer() == 1;
  st.commercial_year = core::upper(core::sub(VARCPTGEN(cpt_code, "No", "No", "SCPTCampo_1"), 1, 1)) == "C";
  return st;
}

struct Source {
  virtual ~Source() = default;
  // The employee's row; nullptr when there is none. It stays valid for the calculation.
  virtual const data::EMP* employee(std::string_view code) = 0;
  virtual Settings settings() = 0;
  virtual const data::CNM* payroll_class(const core::Text<4>& code) = 0;
  virtual const data::TNM* payroll_type(const core::Text<4>& code) = 0;
  // False after a refused statement.
  virtual bool absences(const data::EMP& emp, std::vector<data::APE>& out) = 0;
  virtual bool discounts(const core::Text<2>& type) = 0;
  // Before the part-time factor: the employee's row in the EMP buffer.
  virtual void employee_in_buffer(const data::EMP&) {}
};

// Every read at the moment it is needed, by key or by statement.
struct DirectSource final : Source {
  const data::EMP* employee(std::string_view code) override {
    auto& f = db::access<data::EMP>();
    f.clear();
    f.buffer().EMPLEADO = code;
    if (f.fetch("EMPLLAVE") != 0) return nullptr;
    row = f.buffer();
    return &row;
  }
  data::EMP row;
  Settings settings() override { return read_settings(); }
  const data::CNM* payroll_class(const core::Text<4>& code) override {
    auto& f = db::access<data::CNM>();
    f.clear();
    f.buffer().CLASE_NOM = code;
    return f.fetch("CNMLLAVE") == 0 ? &f.buffer() : nullptr;
  }
  const data::TNM* payroll_type(const core::Text<4>& code) override {
    auto& f = db::access<data::TNM>();
    f.clear();
    f.buffer().TIPO_NOM = code;
    return f.fetch("TNMLLAVE") == 0 ? &f.buffer() : nullptr;
  }
  bool absences(const data::EMP& emp, std::vector<data::APE>& out) override {
    auto& ape = db::access<data::APE>();
    db::SqlText st;
    st << "SELECT * FROM APE  WHERE  APE.EMPLEADO = " << FNSQLFMT(emp.EMPLEADO.str()) << kAbsenceOrder;
    if (!send(ape, st)) return false;
    while (ape.next() == 0) out.push_back(ape.buffer());
    return true;
  }
  bool discounts(const core::Text<2>& type) override {
    auto& apt = db::access<data::APT>();
    apt.clear();
    apt.buffer().AUSENCIA = type;
    return apt.fetch("APTLLAVE") == 0 && apt.buffer().DESCUENTA_VAC == "S";
  }
};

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

namespace {

Accrual accrue_from(Source& src, std::string_view employee) {
  const std::int32_t today = core::today();

  const data::EMP* found = src.employee(employee);
  if (!found) {
    const std::string code(employee);
    if (runtime::ErrorManager* em = frame::current_error_manager())
      em->message("EMPLEADO " + code + " No encontrado ", "Revise Vacaciones para el Empleado " + code,
                  runtime::Icon::Question, runtime::button::OK);
    return zero(AccrualStatus::NoEmployee);
  }
  const data::EMP& emp = *found;
  const Settings st = src.settings();
  if (!st.concept_found) return zero(AccrualStatus::NoConcept);

  if (!emp.ESTADO.blank() || !emp.F_RETIRO.none()) return zero(AccrualStatus::NotActive);
  // Without a seniority date the year count would run from the first day of the numbering.
  if (emp.F_ANTIGUEDAD <= 0) return zero(AccrualStatus::NoSeniorityDate);
  if (emp.F_ANTIGUEDAD >= today) return zero(AccrualStatus::SeniorityNotPast);

  const data::CNM* cnm = src.payroll_class(emp.CLASE_NOM);
  if (!cnm || !(cnm->DIAS_VAC > 0)) return zero(AccrualStatus::NoPayrollClass);
  const double yearly_days = cnm->DIAS_VAC;
  const data::TNM* tnm = src.payroll_type(emp.TIPO_NOM);
  if (!tnm || !(tnm->DIAS_PERIODO > 0)) return zero(AccrualStatus::NoPayrollType);
  const double hours_per_day = tnm->HRS_DIA;
  // The absence hours are turned into days over the hours of a day: without them there is no figure.
  if (!(hours_per_day > 0)) return zero(AccrualStatus::NoHoursPerDay);

  double factor = 1;
  if (emp.IND_PARCIAL == "P") {
    src.employee_in_buffer(emp);
    factor = O_FACTOR(emp.IND_PARCIAL.str());
  }
  if (!(factor > 0)) return zero(AccrualStatus::NoPartTimeFactor);

  const core::Ymd t = core::ymd(today);
  const std::int32_t ann = anniversary(emp.F_ANTIGUEDAD, t.year);
  double balance = 0;
  if (st.review && !review_previous_years(emp, today, yearly_days, balance))
    return zero(AccrualStatus::StatementRefused);

  double year_length = 360;
  if (!st.commercial_year) year_length = core::date_mdy(12, 31, t.year) - core::date_mdy(1, 1, t.year) + 1;
  const core::Ymd n = core::ymd(ann);
  double elapsed = 0;
  if (st.commercial_year)
    elapsed = (t.year - n.year) * 360.0 + (t.month - n.month) * 30.0 + t.day - n.day + 1;
  else
    elapsed = static_cast<double>(today - ann) + 1;

  std::vector<data::APE> rows;
  if (!src.absences(emp, rows)) return zero(AccrualStatus::StatementRefused);
  const double absences = absence_days(rows, emp.F_ANTIGUEDAD, today, hours_per_day, factor,
                                       [&](const core::Text<2>& type) { return src.discounts(type); });

  const double adjustment = balance / yearly_days * year_length - absences;
  return Accrual{(elapsed + adjustment) / year_length * yearly_days, AccrualStatus::Computed};
}

}  // namespace

Accrual accrue(std::string_view employee) {
  DirectSource direct;
  return accrue_from(direct, employee);
}

// The pass reads what every accrual of the load shares once, into tables by key.
struct AccrualPass::Data final : Source {
  Settings shared;
  bool refused = false;
  std::unordered_map<std::string, data::EMP> employees;
  std::unordered_map<std::string, data::CNM> classes;
  std::unordered_map<std::string, data::TNM> types;
  std::unordered_map<std::string, bool> absence_types;
  std::unordered_map<std::string, std::vector<data::APE>> absences_of;

  template <class R, class Row>
  bool read_all(const std::string& statement, Row&& row) {
    auto& f = db::access<R>();
    if (!send(f, db::SqlText(statement))) return false;
    while (f.next() == 0) row(f.buffer());
    return true;
  }
  void load() {
    shared = read_settings();
    refused = !read_all<data::EMP>("SELECT * FROM EMP", [&](const data::EMP& e) { employees[e.EMPLEADO.clip()] = e; }) ||
              !read_all<data::CNM>("SELECT * FROM CNM", [&](const data::CNM& c) { classes[c.CLASE_NOM.clip()] = c; }) ||
              !read_all<data::TNM>("SELECT * FROM TNM", [&](const data::TNM& t) { types[t.TIPO_NOM.clip()] = t; }) ||
              !read_all<data::APT>("SELECT * FROM APT",
                                   [&](const data::APT& t) { absence_types[t.AUSENCIA.clip()] = t.DESCUENTA_VAC == "S"; }) ||
              !read_all<data::APE>("SELECT * FROM APE ORDER BY APE.EMPLEADO,APE.F_INI,APE.AUSENCIA,APE.N_AUSENCIA",
                                   [&](const data::APE& a) { absences_of[a.EMPLEADO.clip()].push_back(a); });
  }

  const data::EMP* employee(std::string_view code) override {
    // The code as the key read compares it: cut to the field, trailing blanks aside.
    const auto it = employees.find(core::Text<20>(code).clip());
    return it == employees.end() ? nullptr : &it->second;
  }
  Settings settings() override { return shared; }
  const data::CNM* payroll_class(const core::Text<4>& code) override {
    const auto it = classes.find(code.clip());
    return it == classes.end() ? nullptr : &it->second;
  }
  const data::TNM* payroll_type(const core::Text<4>& code) override {
    const auto it = types.find(code.clip());
    return it == types.end() ? nullptr : &it->second;
  }
  bool absences(const data::EMP& emp, std::vector<data::APE>& out) override {
    if (refused) return false;
    const auto it = absences_of.find(emp.EMPLEADO.clip());
    if (it != absences_of.end()) out = it->second;
    return true;
  }
  bool discounts(const core::Text<2>& type) override {
    const auto it = absence_types.find(type.clip());
    return it != absence_types.end() && it->second;
  }
  void employee_in_buffer(const data::EMP& e) override { db::buf<data::EMP>() = e; }
};

AccrualPass::AccrualPass() : d_(std::make_unique<Data>()) { d_->load(); }
AccrualPass::~AccrualPass() = default;

Accrual AccrualPass::accrue(std::string_view employee) {
  if (d_->refused) return zero(AccrualStatus::StatementRefused);
  return accrue_from(*d_, employee);
}

}  // namespace vacations

namespace kovi {
void CALCCONVAC(std::string_view employee) {
  glo.DIAS_VR = 0;
  glo.DIAS_VR = vacations::accrue(employee).days;
}
}  // namespace kovi
