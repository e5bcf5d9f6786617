// The demo's payroll novelties: every type of the registration form for the active employees,
// pending, approved and denied, some generated, with the catalogs a loan, a garnishment and an allowance name, and
// the novelty policy switched on, so that a clerk can see the policy accept and refuse.
#include "app/demo.h"

#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/loans.h"
#include "data/nax.h"
#include "data/support.h"
#include "platform/core/date.h"

namespace app {
namespace {


struct DemoNovelty {
  const char *empleado, *tipo, *clase;
  std::int32_t f1, f2, f3, f4;
  double valor, horas, cuota;
  const char* estado;  // "" pending, "1" approved, "2" denied
  std::int32_t decided;
  void (*more)(data::NAX&);
  // Generated: the control number of the master row it left, and the day of its generation.
  const char* control = "";
  std::int32_t generated_on = 0;
};

const DemoNovelty kNovelties[] = {
    // Absences: 16 hours over two days; a part-time employee's 6.40 hours at 3.20 a day.
    {"1002", "A", "01", d(2026, 4, 6), d(2026, 4, 7), 0, 0, 0, 16, 0, "", 0,
     [](data::NAX& n) { n.AREA = "OPE"; n.DPTO = "PROD"; }},
    {"1005", "A", "03", d(2026, 3, 10), d(2026, 3, 11), 0, 0, 0, 6.4, 0, "1", d(2026, 3, 12),
     [](data::NAX& n) { n.AREA = "COM"; n.DPTO = "VENT"; }},
    {"1007", "A", "02", d(2026, 5, 4), d(2026, 5, 4), 0, 0, 0, 8, 0, "2", d(2026, 5, 5),
     [](data::NAX& n) { n.AREA = "COM"; n.DPTO = "MERC"; }},
    // Sick leave: a new one, a denied one, and an extension of 1006's January leave.
    {"1003", "I", "01", d(2026, 6, 1), d(2026, 6, 3), 0, 0, 0, 0, 0, "", 0,
     [](data::NAX& n) { n.D_INCAPC = 3; n.COD_ENF = "K29"; n.TIPO_I = "N"; n.N_INCAPC = "IT-2026-0041"; n.LEXPEDICION = "EPS Andina"; }},
    {"1001", "I", "01", d(2026, 5, 11), d(2026, 5, 12), 0, 0, 0, 0, 0, "2", d(2026, 5, 13),
     [](data::NAX& n) { n.D_INCAPC = 2; n.COD_ENF = "J06"; n.TIPO_I = "N"; n.N_INCAPC = "IT-2026-0038"; }},
    {"1006", "I", "01", d(2026, 1, 24), d(2026, 1, 26), d(2026, 1, 19), 0, 0, 0, 0, "1", d(2026, 1, 27),
     [](data::NAX& n) { n.D_INCAPC = 3; n.COD_ENF = "J20"; n.TIPO_I = "P"; n.N_INCAPC = "IT-2026-0009"; }},
    // Vacations: fifteen days taken in July, and days paid in money.
    {"1001", "V", "DISF", d(2026, 7, 6), d(2026, 7, 22), d(2026, 7, 6), d(2026, 7, 22), 0, 0, 0, "", 0,
     [](data::NAX& n) { n.ANOVAC = 2026; n.CNS = 1; n.DIASPROG = 15; n.DIASVAC = 15; n.TIPO_VAC = "Dias";
                        n.ANO = "2026"; n.MES = "07"; n.PERIODO = "01"; }},
    {"1004", "V", "DINE", d(2026, 8, 3), d(2026, 8, 10), d(2026, 8, 3), d(2026, 8, 10), 0, 0, 0, "1", d(2026, 7, 20),
     [](data::NAX& n) { n.ANOVAC = 2026; n.CNS = 1; n.DIASPROG = 6; n.DIASVAC = 6; n.TIPO_VAC = "Dinero";
                        n.ANO = "2026"; n.MES = "08"; n.PERIODO = "01"; }},
    // Overtime in the employee's own payroll periods.
    {"1002", "H", "HED", d(2026, 4, 15), 0, 0, 0, 58500, 6, 0, "", 0,
     [](data::NAX& n) { n.ANO = "2026"; n.MES = "04"; n.PERIODO = "01"; }},
    {"1006", "H", "HEN", d(2026, 4, 20), 0, 0, 0, 91200, 4, 0, "1", d(2026, 4, 22),
     [](data::NAX& n) { n.ANO = "2026"; n.MES = "04"; n.PERIODO = "02"; }},
    {"1004", "H", "RN", d(2026, 5, 2), 0, 0, 0, 21400, 2, 0, "2", d(2026, 5, 4),
     [](data::NAX& n) { n.ANO = "2026"; n.MES = "05"; n.PERIODO = "01"; }},
    // Loans: a fixed instalment computed by the calculator, and one without interest.
    {"1003", "P", "LIB", d(2026, 4, 1), d(2026, 4, 15), 0, 0, 5000000, 0, 449877.17, "", 0,
     [](data::NAX& n) { n.PLAZO = 12; n.AMORTIZACION = 30; n.TP_AMORTIZA = "FIJA"; n.CALENDAR = "C";
                        n.PAG_INTERES = "V"; n.FORMAPAGO = "N"; }},
    {"1007", "P", "CAL", d(2026, 3, 2), d(2026, 3, 15), 0, 0, 1200000, 0, 200000, "1", d(2026, 3, 4),
     [](data::NAX& n) { n.PLAZO = 6; n.AMORTIZACION = 30; n.TP_AMORTIZA = "DIGITADA"; n.CALENDAR = "C";
                        n.PAG_INTERES = "N"; n.FORMAPAGO = "C"; n.REMISION = "R-0042"; }},
    // Generated earlier: the novelties behind the absences, overtime lines and loan that the
    // payroll already holds (load_generation_data), under the same control numbers.
    {"1004", "A", "01", d(2026, 1, 12), d(2026, 1, 12), 0, 0, 0, 8, 0, "1", d(2026, 1, 9),
     [](data::NAX& n) { n.AREA = "OPE"; n.DPTO = "MANT"; }, "202600000001", d(2026, 1, 10)},
    {"1007", "A", "03", d(2026, 2, 3), d(2026, 2, 4), 0, 0, 0, 16, 0, "1", d(2026, 1, 30),
     [](data::NAX& n) { n.AREA = "COM"; n.DPTO = "MERC"; }, "202600000002", d(2026, 2, 2)},
    {"1002", "H", "HED", d(2026, 1, 20), 0, 0, 0, 36458, 4, 0, "1", d(2026, 1, 22),
     [](data::NAX& n) { n.ANO = "2026"; n.MES = "01"; n.PERIODO = "02"; }, "202600000001", d(2026, 1, 23)},
    {"1006", "H", "HEN", d(2026, 1, 21), 0, 0, 0, 61406, 3, 0, "1", d(2026, 1, 22),
     [](data::NAX& n) { n.ANO = "2026"; n.MES = "01"; n.PERIODO = "02"; }, "202600000002", d(2026, 1, 23)},
    {"1003", "P", "EDU", d(2026, 1, 20), d(2026, 2, 15), 0, 0, 2400000, 0, 103500, "1", d(2026, 1, 27),
     [](data::NAX& n) { n.PLAZO = 12; n.AMORTIZACION = 15; n.TP_AMORTIZA = "FIJA"; n.CALENDAR = "C";
                        n.PAG_INTERES = "V"; n.FORMAPAGO = "N"; }, "202600000001", d(2026, 1, 28)},
    // Denied: a vacation the area could not cover, a second loan while the first runs.
    {"1005", "V", "DISF", d(2026, 9, 7), d(2026, 9, 21), d(2026, 9, 7), d(2026, 9, 21), 0, 0, 0, "2", d(2026, 8, 24),
     [](data::NAX& n) { n.ANOVAC = 2026; n.CNS = 1; n.DIASPROG = 10; n.DIASVAC = 10; n.TIPO_VAC = "Dias";
                        n.ANO = "2026"; n.MES = "09"; n.PERIODO = "01"; }},
    {"1003", "P", "CAL", d(2026, 5, 4), d(2026, 5, 15), 0, 0, 800000, 0, 200000, "2", d(2026, 5, 6),
     [](data::NAX& n) { n.PLAZO = 4; n.AMORTIZACION = 30; n.TP_AMORTIZA = "DIGITADA"; n.CALENDAR = "C";
                        n.PAG_INTERES = "N"; n.FORMAPAGO = "N"; }},
    // Garnishments: a maintenance order as a percentage of the basic salary, a fixed court order.
    {"1004", "E", "ALIM", d(2026, 2, 1), d(2026, 1, 20), 0, 0, 25, 0, 0, "", 0,
     [](data::NAX& n) { n.CONCEPTO = "EMBA"; n.RESOLUCION = "2026-00117"; n.JUZGADO = "JUZ01"; n.FORMA_D = "%";
                        n.ESTADO = "A"; n.SLD_MXM = 0; }},
    {"1002", "E", "JUDI", d(2026, 3, 1), d(2026, 2, 18), 0, 0, 350000, 0, 0, "1", d(2026, 2, 25),
     [](data::NAX& n) { n.CONCEPTO = "EMBA"; n.RESOLUCION = "2026-00085"; n.JUZGADO = "JUZ02"; n.FORMA_D = "V";
                        n.ESTADO = "A"; n.SLD_MXM = 4200000; }},
    // Allowances: transport through the payroll, education paid by the treasury, a denied one.
    {"1005", "U", "TRANSP", d(2026, 4, 1), d(2026, 12, 31), 0, 0, 1458000, 0, 162000, "1", d(2026, 3, 28),
     [](data::NAX& n) { n.FORMAPAGO = "N"; n.TIPOBENEF = "E"; n.NROCTROL = "MEM-0310"; }},
    {"1007", "U", "EDUCAC", d(2026, 2, 1), d(2026, 6, 30), 0, 0, 1000000, 0, 200000, "", 0,
     [](data::NAX& n) { n.FORMAPAGO = "T"; n.IDTERCERO = "UNIV01"; n.TIPOBENEF = "E"; n.NROCTROL = "FAC-2231"; }},
    {"1001", "U", "OPTICO", d(2026, 5, 1), d(2026, 5, 31), 0, 0, 380000, 0, 380000, "2", d(2026, 5, 6),
     [](data::NAX& n) { n.FORMAPAGO = "T"; n.IDTERCERO = "OPT01"; n.TIPOBENEF = "E"; n.NROCTROL = "FAC-0977"; }},
};

bool load_catalogs(db::Session& s) {
  const data::FPF payment[] = {{"N", "Descuento por nómina", "N"}, {"C", "Consignación", "S"}, {"T", "Transferencia", "N"}};
  for (const auto& r : payment)
    if (!put(s, r)) return false;
  const data::PRO parties[] = {{"JUZ01", "Juzgado Primero de Familia"}, {"JUZ02", "Juzgado Tercero Civil Municipal"},
                               {"UNIV01", "Universidad del Valle de Aburrá"}, {"OPT01", "Óptica Central"}};
  for (const auto& r : parties)
    if (!put(s, r)) return false;
  const data::AGC groupings[] = {{"DEVG", "Total devengado"}, {"BASI", "Salario básico y recargos"}};
  for (const auto& r : groupings)
    if (!put(s, r)) return false;
  if (!put(s, data::CPT{"EMBA", "Descuento por embargo"})) return false;
  // Every save of the registration form goes to the demo policy.
  return put(s, data::VSV{"AXE:MNJ_POLITICA", "Maneja Politica para viladación de Auxilios", "Numerica", "1"}) &&
         put(s, data::VSV{"AXE:POLITICA", "Politica para viladación de Auxilios", "Alfanumerica", "U_VEK"});
}

}  // namespace

bool load_demo_novelties(db::Session& s) {
  if (!load_catalogs(s)) return false;
  auto& emp = s.file<data::EMP>();
  int k = 0;
  for (const DemoNovelty& v : kNovelties) {
    data::NAX n;
    n.EMPLEADO = v.empleado;
    n.TIPO = v.tipo;
    n.CLASE = v.clase;
    n.F1 = v.f1;
    n.F2 = v.f2;
    n.F3 = v.f3;
    n.F4 = v.f4;
    n.VALOR = v.valor;
    n.HORAS = v.horas;
    n.CUOTA = v.cuota;
    if (v.more) v.more(n);
    // Registered a few days before it starts, at a different hundredth each.
    const std::int32_t created = (v.tipo[0] == 'E' || v.tipo[0] == 'P') ? v.f2 - 3 : v.f1 - 5;
    n.NUMERO = data::novelty_number(created, core::time_hms(8, 0, 0) + 100 * ++k);
    data::stamp_creation(n, created);
    emp.clear();
    emp.buffer().EMPLEADO = n.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) return false;
    const data::NAX typed = n;
    n = data::kept_fields(n);
    data::copy_employee_structure(n, emp.buffer());
    if (n.TIPO == "A") {
      n.AREA = typed.AREA;
      n.DPTO = typed.DPTO;
    }
    n.ESTADO_APROB = v.estado;
    if (std::string(v.estado) == "1") n.F_APROBACION = v.decided;
    if (*v.control) {
      n.NROCTROL = v.control;
      n.F_CTROL = v.generated_on;
    }
    if (!put(s, n)) return false;
  }
  return true;
}

}  // namespace app
