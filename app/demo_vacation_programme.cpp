// The demo's vacation programme: programmed exits on the open periods, a period partly taken,
// an employee with a long code, the vacation concept's review of earlier years, absences that
// discount vacation days, and vacation novelties stored on periods with days due.
#include <string>
#include <vector>

#include "app/demo.h"
#include "data/emp.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/support.h"
#include "data/vacation.h"
#include "platform/core/date.h"
#include "vacations/accrual/calcconvac.h"

namespace app {

namespace {

template <class R>
bool put_row(db::Session& s, const R& row) {
  auto& f = s.file<R>();
  f.buffer() = row;
  return f.insert() == 0;
}

std::int32_t day(int y, int m, int d) { return core::date_mdy(m, d, y); }

// Every open period without a programmed exit leaves on the employee's anniversary of its year,
// for three weeks.
bool program_open_periods(db::Session& s) {
  auto& vac = s.file<data::VAC>();
  if (vac.sql("SELECT * FROM VAC WHERE VAC.F_SAL_P = 0 ORDER BY VAC.EMPLEADO, VAC.ANO, VAC.CNS") != 0) return false;
  std::vector<data::VAC> rows;
  while (vac.next() == 0) rows.push_back(vac.buffer());
  auto& emp = s.file<data::EMP>();
  for (data::VAC& r : rows) {
    if (!r.ESTADO.blank()) continue;
    emp.clear();
    emp.buffer().EMPLEADO = r.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) return false;
    vac.buffer() = r;
    if (vac.fetch("VACLLAVE") != 0) return false;
    vac.buffer().F_SAL_P = vacations::anniversary(emp.buffer().F_ANTIGUEDAD, r.ANO);
    vac.buffer().F_REG_P = vac.buffer().F_SAL_P + 21;
    if (vac.update() != 0) return false;
  }
  return true;
}

// 1002 took ten of the fifteen days of 2025 in July 2025 (state "2": enjoyed, not yet paid).
bool partly_taken_period(db::Session& s) {
  auto& vac = s.file<data::VAC>();
  vac.clear();
  vac.buffer().EMPLEADO = "1002";
  vac.buffer().ANO = 2025;
  vac.buffer().CNS = 1;
  if (vac.fetch("VACLLAVE") != 0) return false;
  data::VAC& r = vac.buffer();
  r.F_SAL_P = day(2025, 7, 16);
  r.F_REG_P = day(2025, 7, 30);
  r.F_SAL_R = day(2025, 7, 16);
  r.F_REG_R = day(2025, 7, 30);
  r.IND_VAC = "1";
  r.DIAS_VAC = 10;
  r.DIAS_T = 10;
  r.ESTADO = "2";
  return vac.update() == 0;
}

// An employee of an acquired branch keeps the code of the former company, longer than nine
// characters.
bool long_code_employee(db::Session& s) {
  auto& emp = s.file<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = "1003";
  if (emp.fetch("EMPLLAVE") != 0) return false;
  data::EMP e = emp.buffer();
  e.EMPLEADO = "SUR-2019-0042";
  e.APELLIDO = "VALENCIA OSORIO";
  e.NOMBRE = "DIANA MARCELA";
  e.DOCTO_IDENT = "1036654210";
  e.F_ANTIGUEDAD = day(2019, 5, 20);
  e.SUC_CIA = "SUR";
  // Its own current salary row, after the others.
  auto& w = s.file<data::WDUM>();
  if (w.sql("SELECT MAX(HSL.CNSHSL) FROM HSL") != 0 || w.next() != 0) return false;
  const auto last_salary_row = static_cast<std::int32_t>(w.buffer().CUENTA);
  while (w.next() == 0) {
  }  // the read ends here, so that no statement stays open on the connection
  auto& hsl = s.file<data::HSL>();
  hsl.clear();
  hsl.buffer().CNSHSL = e.CNSHSL;
  if (hsl.fetch("HSLLLAVE") != 0) return false;
  data::HSL salary = hsl.buffer();
  e.CNSHSL = last_salary_row + 1;
  salary.CNSHSL = e.CNSHSL;
  salary.EMPLEADO = e.EMPLEADO;
  salary.SALARIO = 2950000;
  if (!put_row(s, e) || !put_row(s, salary)) return false;
  for (int year : {2025, 2026}) {
    data::VAC v;
    v.EMPLEADO = e.EMPLEADO;
    v.ANO = year;
    v.CNS = 1;
    v.AREA = e.AREA;
    v.DPTO = e.DPTO;
    v.APELLIDO = e.APELLIDO.str() + " " + e.NOMBRE.str();
    v.DIAS_P = 15;
    v.TIPO_NOM = e.TIPO_NOM;
    v.CLASE_NOM = e.CLASE_NOM;
    v.F_SAL_P = vacations::anniversary(e.F_ANTIGUEDAD, year);
    v.F_REG_P = v.F_SAL_P + 21;
    v.CDGCIA = "CIA01";
    v.HRS_DIA = 8;
    v.USUARIO = "admin";
    if (!put_row(s, v)) return false;
  }
  return true;
}

// Vacation novelties on periods with days due: pending, and one denied (which takes no days).
bool stored_vacation_novelties(db::Session& s) {
  const struct {
    const char* employee;
    int year;
    std::int32_t from, to;
    double days;
    const char* state;
  } rows[] = {
      {"1003", 2025, day(2026, 12, 14), day(2026, 12, 18), 5, ""},
      {"1002", 2025, day(2026, 10, 5), day(2026, 10, 7), 3, ""},
      {"SUR-2019-0042", 2025, day(2026, 9, 7), day(2026, 9, 18), 10, ""},
      {"1007", 2026, day(2026, 9, 7), day(2026, 9, 11), 5, "2"},
  };
  auto& emp = s.file<data::EMP>();
  int k = 0;
  for (const auto& v : rows) {
    emp.clear();
    emp.buffer().EMPLEADO = v.employee;
    if (emp.fetch("EMPLLAVE") != 0) return false;
    data::NAX n;
    n.EMPLEADO = v.employee;
    n.TIPO = "V";
    n.CLASE = "DISF";
    n.F1 = n.F3 = v.from;
    n.F2 = n.F4 = v.to;
    const std::int32_t created = v.from - 20;
    n.NUMERO = data::novelty_number(created, core::time_hms(9, 30, 0) + 100 * ++k);
    data::stamp_creation(n, created);
    data::copy_employee_structure(n, emp.buffer());
    n.ANOVAC = v.year;
    n.CNS = 1;
    n.DIASPROG = v.days;
    n.DIASVAC = v.days;
    n.TIPO_VAC = "Dias";
    n.ESTADO_APROB = v.state;
    if (!put_row(s, n)) return false;
  }
  return true;
}

// Absences of types that discount vacation days ("02" and "05"); the second counts up to its cap.
bool discounting_absences(db::Session& s) {
  const data::APE rows[] = {
      {"VAC-AUS-0001", "1003", "02", day(2026, 9, 14), 16, "ADM", "RRHH", "", 16},
      {"VAC-AUS-0002", "1002", "05", day(2026, 11, 9), 24, "OPE", "PROD", "", 16},
  };
  for (const auto& r : rows)
    if (!put_row(s, r)) return false;
  return true;
}

}  // namespace

bool load_demo_vacation_programme(db::Session& s) {
  // The vacation concept reviews earlier years: their periods are set to the class's yearly days.
  data::VCP review;
  review.CONCEPTO = "VAC";
  review.IDVARIABLE = "Juq:RevAnosAnt";
  review.VALOR = "1";
  return put_row(s, review) && put_row(s, data::VSV{"Renu:ProgVacDb", "Visualizar Programación Gráfica de Vacaciones",
                                                     "Numerica", "0"}) &&
         program_open_periods(s) && partly_taken_period(s) && long_code_employee(s) && stored_vacation_novelties(s) &&
         discounting_absences(s);
}

}  // namespace app
