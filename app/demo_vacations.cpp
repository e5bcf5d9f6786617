// The demo's vacation reports, memo and queries: periods on vacation, back from an advanced
// vacation and paid partly in money, their history, and approved vacation novelties of several
// vacation years, so that every report kind, the memo and the five queries show rows.
#include "app/demo.h"

#include "data/emp.h"
#include "data/nax.h"
#include "data/vacation.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"

namespace app {
namespace {


struct DemoPeriod {
  const char* empleado;
  const char* estado;
  std::int32_t sal_p, sal_r;
  double enjoyed, money;
};
// The second 2026 period of three employees: on vacation, back from leaving two weeks early, and
// partly paid in money.
const DemoPeriod kPeriods[] = {
    {"1002", "2", d(2026, 7, 6), d(2026, 7, 6), 15, 0},
    {"1003", "3", d(2026, 9, 14), d(2026, 8, 31), 15, 0},
    {"1004", "1", d(2026, 8, 10), 0, 8, 7},
};

struct DemoHistory {
  const char* empleado;
  std::int32_t from;
  int days;
  const char* tipo;
};
const DemoHistory kHistory[] = {
    {"1001", d(2025, 12, 15), 15, "DIAS"},
    {"1004", d(2025, 12, 15), 10, "DIAS"},
    {"1004", d(2025, 12, 15), 5, "DINERO"},  // the same day, paid in money
    {"1006", d(2025, 12, 15), 15, "DIAS"},
};

struct DemoVacation {
  const char* empleado;
  int year;
  std::int32_t exit, back;
  double days;
};
// Approved vacation novelties: three years for 1006, two for 1004.
const DemoVacation kVacations[] = {
    {"1006", 2024, d(2026, 10, 5), d(2026, 10, 20), 15}, {"1006", 2025, d(2026, 10, 20), d(2026, 11, 4), 15},
    {"1006", 2026, d(2026, 11, 4), d(2026, 11, 12), 6.5}, {"1004", 2025, d(2026, 11, 9), d(2026, 11, 24), 15},
    {"1004", 2026, d(2026, 11, 24), d(2026, 12, 2), 6},
};

}  // namespace

bool load_demo_vacations(db::Session& s) {
  int cnsvac = 900;
  for (const DemoPeriod& p : kPeriods) {
    data::VAC r;
    r.CNSVAC = ++cnsvac;
    r.EMPLEADO = p.empleado;
    r.ANO = 2026;
    r.CNS = 2;
    r.DIAS_P = 15;
    r.F_SAL_P = p.sal_p;
    r.F_REG_P = p.sal_p + 15;
    r.F_SAL_R = p.sal_r;
    r.F_REG_R = p.sal_r > 0 ? p.sal_r + 15 : 0;
    r.ESTADO = p.estado;
    r.DIAS_VAC = p.enjoyed;
    r.DIAS_T = p.enjoyed + p.money;
    r.DIAS_DIN = p.money;
    r.IND_DINERO = p.money > 0 ? "1" : "";
    r.CDGCIA = "CIA01";
    r.USUARIO = "admin";
    if (!put(s, r)) return false;
  }
  for (const DemoHistory& h : kHistory) {
    data::HVA r;
    r.EMPLEADO = h.empleado;
    r.ANO = 2025;
    r.CNS = 1;
    r.F_DESDE = h.from;
    r.F_HASTA = h.from + h.days;
    r.F_PAGO = d(2025, 12, 15);
    r.F_REGISTRO = d(2025, 12, 10);
    r.TIPO_VAC = h.tipo;
    r.DIAS = h.days;
    if (!put(s, r)) return false;
  }
  auto& emp = s.file<data::EMP>();
  int k = 0;
  for (const DemoVacation& v : kVacations) {
    data::NAX n;
    n.EMPLEADO = v.empleado;
    n.TIPO = "V";
    n.CLASE = "DISF";
    n.F1 = v.exit;
    n.F2 = v.back;
    n.F3 = v.exit;
    n.F4 = v.back;
    n.ANOVAC = v.year;
    n.CNS = 1;
    n.DIASPROG = v.days;
    n.DIASVAC = v.days;
    n.TIPO_VAC = "Dias";
    const std::int32_t created = d(2026, 9, 1);
    n.NUMERO = data::novelty_number(created, core::time_hms(15, 0, 0) + 100 * ++k);
    data::stamp_creation(n, created);
    emp.clear();
    emp.buffer().EMPLEADO = n.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) return false;
    data::copy_employee_structure(n, emp.buffer());
    n.ESTADO_APROB = "1";
    n.F_APROBACION = d(2026, 9, 15);
    if (!put(s, n)) return false;
  }
  return true;
}

}  // namespace app
