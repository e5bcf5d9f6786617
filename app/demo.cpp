/*
 * Fills the tables of a new database with a small company whose data fit together: staff,
 * catalogs, payroll calendar, vacation periods, security and rows already in the payroll.
 * load_demo_data writes the employees, dimensions and parameters itself and then runs one loader
 * after another. The data stand in constant tables, which loops copy into the session's record
 * buffers and insert. Rows of different tables are tied by equal codes alone, and no loader looks
 * a code up in its catalog, so a code changed in one place must be changed wherever it is
 * repeated. The first failed insert ends the loading with false; the transaction round it belongs
 * to prepare_database.
 */
#include "app/demo.h"

#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/history.h"
#include "data/labor.h"
#include "data/master.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "frame/rights_catalogue.h"
#include "platform/core/date.h"
#include "suite/help/biw.h"
#include "suite/security/groups.h"
#include "suite/security/pux28.h"

namespace app {

namespace {
// One entry feeds several tables: EMP and HSL in load_demo_data, VAC in load_vacation_periods, and
// the area and department of INE in load_earlier_incapacities. Its codes must exist in their
// catalogs. For 1002, PROD and 2101 are in kCodes, OPERARIO is among the OFI rows, QUI with OPE
// among the payrolls, and INDEF among the REL rows.
struct DemoEmployee {
  const char *code, *surname, *names, *area, *dpto, *ccosto, *oficio, *tipo_nom, *clase_nom, *rel, *docto;
  int y, m, d;  // seniority date
  double salary;
  // Goes together with horas_parcial: 1005 has "P" and 96, the other entries have an empty text
  // and 0.
  const char* ind_parcial;
  double horas_parcial;
  // Empty for active staff. With any text here load_vacation_periods skips the employee and
  // load_demo_data sets F_RETIRO, while the clerks' staff restriction compares with 'R' itself.
  const char* estado;
};

const DemoEmployee kEmployees[] = {
    {"1001", "GARCIA LOPEZ", "MARIA FERNANDA", "ADM", "CONT", "1101", "CONTADOR", "MEN", "ADM", "INDEF", "52345678", 2015, 3, 2, 4850000, "", 0, ""},
    {"1002", "RODRIGUEZ PEREZ", "JUAN CARLOS", "OPE", "PROD", "2101", "OPERARIO", "QUI", "OPE", "INDEF", "79456123", 2018, 7, 16, 1750000, "", 0, ""},
    {"1003", "MARTINEZ GOMEZ", "ANA LUCIA", "ADM", "RRHH", "1102", "ANALISTA", "MEN", "ADM", "FIJO", "1020304050", 2021, 1, 11, 3200000, "", 0, ""},
    {"1004", "HERNANDEZ DIAZ", "CARLOS ANDRES", "OPE", "MANT", "2102", "TECNICO", "QUI", "OPE", "INDEF", "80123456", 2012, 9, 3, 2450000, "", 0, ""},
    {"1005", "LOPEZ RAMIREZ", "SANDRA PATRICIA", "COM", "VENT", "3101", "VENDEDOR", "MEN", "COM", "MEDIO", "43567890", 2022, 5, 2, 1600000, "P", 96, ""},
    {"1006", "SANCHEZ TORRES", "LUIS EDUARDO", "OPE", "PROD", "2101", "SUPERVISOR", "QUI", "OPE", "INDEF", "71234987", 2009, 2, 9, 3900000, "", 0, ""},
    {"1007", "NUÑEZ CASTAÑO", "PAOLA ANDREA", "COM", "MERC", "3102", "ANALISTA", "MEN", "COM", "FIJO", "1098765432", 2023, 8, 1, 2800000, "", 0, ""},
    {"1008", "RAMOS VELEZ", "JORGE IVAN", "ADM", "SIST", "1103", "INGENIERO", "MEN", "ADM", "INDEF", "98765432", 2010, 4, 19, 5600000, "", 0, "R"},
};

// One value of a structure dimension. dim must be spelled like an INDICE of dims in
// load_demo_data, "Depto" for example. Oficio is a dimension too but has no entry here, because
// the trades are loaded into OFI.
struct DemoCode {
  const char *dim, *code, *desc;
};
const DemoCode kCodes[] = {
    {"Area", "ADM", "Administración"},   {"Area", "OPE", "Operaciones"},       {"Area", "COM", "Comercial"},
    {"Depto", "CONT", "Contabilidad"},   {"Depto", "RRHH", "Recursos Humanos"}, {"Depto", "SIST", "Sistemas"},
    {"Depto", "PROD", "Producción"},     {"Depto", "MANT", "Mantenimiento"},    {"Depto", "VENT", "Ventas"},
    {"Depto", "MERC", "Mercadeo"},       {"Ccosto", "1101", "Contabilidad general"},
    {"Ccosto", "1102", "Gestión humana"}, {"Ccosto", "1103", "Tecnología"},     {"Ccosto", "2101", "Planta"},
    {"Ccosto", "2102", "Taller"},        {"Ccosto", "3101", "Ventas nacionales"}, {"Ccosto", "3102", "Mercadeo"},
};

// value is text whatever type says: Davu:HorasDia is "Numerica" and still holds "8".
struct DemoVar {
  const char *id, *desc, *type, *value;
};
const DemoVar kVars[] = {
    {"Sys:FormatFecha", "Formato Fecha Mssql=@D12 Oracle=@D10", "Alfanumerica", "@D12"},
    {"Wud:CptCons", "Concepto de Vacaciones", "Alfanumerica", "VAC"},
    {"Rpt:Logo", "Logo de los informes", "Alfanumerica", "LOGO.JPG"},
    {"Davu:HorasDia", "Horas por dia", "Numerica", "8"},
    {"Davu:DiasPeriodo", "Dias por periodo", "Numerica", "30"},
};

// ---- Catalogs of the novelties, payroll calendar and vacation periods ----------------------------

struct DemoClass {
  const char *tipo, *clase, *desc;
};
// Classes of every type; for I, A, H, P, E and U the class is a code of the type's master table.
const DemoClass kClasses[] = {
    {"I", "01", "Enfermedad general"},   {"I", "02", "Accidente de trabajo"}, {"I", "03", "Licencia maternidad"},
    {"I", "04", "Licencia paternidad"},  {"I", "05", "Enfermedad laboral"},   {"A", "01", "Permiso remunerado"},
    {"A", "02", "Permiso sin sueldo"},   {"A", "03", "Calamidad doméstica"},  {"A", "04", "Suspensión"},
    {"A", "05", "Licencia no remun."},   {"V", "DISF", "Disfrute en tiempo"}, {"V", "DINE", "Pago en dinero"},
    {"H", "HED", "Hora extra diurna"},   {"H", "HEN", "Hora extra nocturna"}, {"H", "RN", "Recargo nocturno"},
    {"H", "HEDF", "Extra diurna festiva"}, {"P", "LIB", "Libre inversión"},   {"P", "VIV", "Vivienda"},
    {"P", "CAL", "Calamidad"},           {"P", "EDU", "Educación"},           {"E", "ALIM", "Cuota alimentaria"},
    {"E", "JUDI", "Embargo judicial"},   {"E", "COOP", "Cooperativa"},        {"U", "TRANSP", "Auxilio transporte"},
    {"U", "ALIMEN", "Auxilio alimentación"}, {"U", "EDUCAC", "Auxilio educativo"}, {"U", "OPTICO", "Auxilio óptico"},
    {"C", "TRASLADO", "Traslado de área"}, {"C", "ASCENSO", "Ascenso"},       {"S", "AUMENTO", "Aumento salarial"},
    {"S", "AJUSTE", "Ajuste por ley"},   {"N", "VIVIENDA", "Anticipo vivienda"}, {"N", "EDUCACION", "Anticipo educación"},
};

// Shared by the catalogs that need no more than a code and a description. The entry does not know
// its table; the loop in load_novelty_catalogs decides it, sending incapacity types to INC,
// concepts to CPT, garnishments to EMB and disease groups to GRE.
struct DemoCodeDesc {
  const char *code, *desc;
};
const DemoCodeDesc kIncapacityTypes[] = {
    {"01", "Enfermedad general"},    {"02", "Accidente de trabajo"}, {"03", "Licencia de maternidad"},
    {"04", "Licencia de paternidad"}, {"05", "Enfermedad laboral"},
};
// The four overtime classes of type H in kClasses appear here under the same codes. VAC is
// repeated as the value of Wud:CptCons in kVars and as the concept of the VCP rows, so the three
// must change together.
const DemoCodeDesc kConcepts[] = {
    {"SAL", "Salario básico"},        {"VAC", "Vacaciones disfrutadas"}, {"VACD", "Vacaciones en dinero"},
    {"HED", "Hora extra diurna"},     {"HEN", "Hora extra nocturna"},    {"RN", "Recargo nocturno"},
    {"HEDF", "Hora extra diurna festiva"},
};
const DemoCodeDesc kGarnishments[] = {
    {"ALIM", "Cuota alimentaria"}, {"JUDI", "Embargo judicial"}, {"COOP", "Descuento cooperativa"}};

struct DemoAbsence {
  const char *code, *desc, *descuenta_vac;
};
const DemoAbsence kAbsenceTypes[] = {
    {"01", "Permiso remunerado", "N"}, {"02", "Permiso no remunerado", "S"}, {"03", "Calamidad doméstica", "N"},
    {"04", "Suspensión disciplinaria", "S"}, {"05", "Licencia no remunerada", "S"},
};

// interes and tasa go together: "S" stands beside a rate above zero, and CAL, without interest,
// has an empty text and 0. The EDU loan in load_generation_data repeats the rate 0.5 by hand.
struct DemoLoanClass {
  const char *code, *desc, *interes;
  double tasa, descuento;
};
const DemoLoanClass kLoanClasses[] = {
    {"LIB", "Préstamo de libre inversión", "S", 1.2, 0},
    {"VIV", "Préstamo de vivienda", "S", 0.9, 500000},
    {"CAL", "Préstamo por calamidad", "", 0, 0},
    {"EDU", "Préstamo educativo", "S", 0.5, 0},
};

// ind_cuota is "1" where the allowance has a fixed cuota, as TRANSP with 162000; otherwise it is
// empty and cuota is 0.
struct DemoAllowance {
  const char *code, *desc, *ind_cuota;
  double cuota;
};
const DemoAllowance kAllowances[] = {
    {"TRANSP", "Auxilio de transporte", "1", 162000},
    {"ALIMEN", "Auxilio de alimentación", "1", 120000},
    {"EDUCAC", "Auxilio educativo", "", 0},
    {"OPTICO", "Auxilio óptico", "", 0},
};

const DemoCodeDesc kDiseaseGroups[] = {
    {"INF", "Enfermedades infecciosas y parasitarias"},  {"RES", "Enfermedades del sistema respiratorio"},
    {"DIG", "Enfermedades del sistema digestivo"},       {"OST", "Enfermedades del sistema osteomuscular"},
    {"TRA", "Traumatismos y lesiones"},                  {"MEN", "Trastornos mentales y del comportamiento"},
};
// group must be a code of kDiseaseGroups. load_earlier_incapacities writes disease and group side
// by side again, such as J06 with RES, so moving a disease to another group means changing both
// places.
struct DemoDisease {
  const char *code, *desc, *group;
};
const DemoDisease kDiseases[] = {
    {"A09", "Diarrea y gastroenteritis de presunto origen infeccioso", "INF"},
    {"B34", "Infección viral de sitio no especificado", "INF"},
    {"J06", "Infecciones agudas de las vías respiratorias superiores", "RES"},
    {"J20", "Bronquitis aguda", "RES"},
    {"J45", "Asma", "RES"},
    {"K29", "Gastritis y duodenitis", "DIG"},
    {"M54", "Dorsalgia", "OST"},
    {"M75", "Lesiones del hombro", "OST"},
    {"S62", "Fractura a nivel de la muñeca y de la mano", "TRA"},
    {"S93", "Luxación, esguince y torcedura de tobillo y pie", "TRA"},
    {"F32", "Episodio depresivo", "MEN"},
    {"F41", "Otros trastornos de ansiedad", "MEN"},
};

// Counted from 0, so a month number is reduced by one before it is used: April, month 4, is
// kMonths[3].
const char* const kMonths[] = {"enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
                               "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Pads month and period numbers so that they sort as text in calendar order: 4 becomes "04" and 12
// stays "12". Meant for 0 to 99; a longer number is not cut.
std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Replaces the whole buffer of the session's file for R, so nothing of the row inserted before can
// remain in a field the caller left alone. insert answers 0 on success; any other answer becomes
// false, and the cause is left in the session, where prepare_database reads it.
template <class R>
bool insert_row(db::Session& s, const R& row) {
  auto& f = s.file<R>();
  f.buffer() = row;
  return f.insert() == 0;
}

// One loop for each of nine tables, with the disease groups going in before the diseases that name
// them. A failure returns at once and leaves the rows already inserted to the caller's
// transaction.
bool load_novelty_catalogs(db::Session& s) {
  for (const auto& c : kClasses) {
    data::CLX r;
    r.TIPO = c.tipo;
    r.CLASE = c.clase;
    r.DESCRIPCION = c.desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kIncapacityTypes) {
    data::INC r;
    r.INCAPC = c.code;
    r.DESCRIPCION = c.desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kAbsenceTypes) {
    data::APT r;
    r.AUSENCIA = c.code;
    r.DESCRIPCION = c.desc;
    r.DESCUENTA_VAC = c.descuenta_vac;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kConcepts) {
    data::CPT r;
    r.CONCEPTO = c.code;
    r.DESCRIPCION = c.desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kLoanClasses) {
    data::CMP r;
    r.CLASE = c.code;
    r.DESCRIPCION = c.desc;
    r.INTERES = c.interes;
    r.TASA = c.tasa;
    r.DESCUENTO = c.descuento;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kGarnishments) {
    data::EMB r;
    r.CLASE = c.code;
    r.DESCRIPCION = c.desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& c : kAllowances) {
    data::AXT r;
    r.TIPO_AUXILIO = c.code;
    r.DESCRIPCION = c.desc;
    r.IND_CUOTA = c.ind_cuota;
    r.CUOTA = c.cuota;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& g : kDiseaseGroups) {
    data::GRE r;
    r.GRUPO_ENF = g.code;
    r.DESCRIPCION = g.desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& e : kDiseases) {
    data::ENF r;
    r.COD_ENF = e.code;
    r.DESCRIPCION = e.desc;
    r.GRUPO_ENF = e.group;
    if (!insert_row(s, r)) return false;
  }
  return true;
}

// Payroll types, the three payrolls of the demo employees, and their calendars of 2026 and 2027:
// monthly (MEN) and semi-monthly (QUI) periods, closed up to March 2026 and open from April on;
// the overtime batches of the open periods.
bool load_payroll_calendar(db::Session& s) {
  const struct { const char *tipo, *desc; double horas, dias; } types[] = {
      {"MEN", "Nómina mensual", 8, 30}, {"QUI", "Nómina quincenal", 8, 15}};
  for (const auto& t : types) {
    data::TNM r;
    r.TIPO_NOM = t.tipo;
    r.DESCRIPCION = t.desc;
    r.HRS_DIA = t.horas;
    r.DIAS_PERIODO = t.dias;
    if (!insert_row(s, r)) return false;
  }
  const struct { const char *tipo, *clase, *desc; } payrolls[] = {
      {"MEN", "ADM", "Mensual administrativa"}, {"QUI", "OPE", "Quincenal operativa"}, {"MEN", "COM", "Mensual comercial"}};
  for (const auto& p : payrolls) {
    data::NOM r;
    r.TIPO_NOM = p.tipo;
    r.CLASE_NOM = p.clase;
    r.DESCRIPCION = p.desc;
    if (!insert_row(s, r)) return false;
  }
  // Gives 96 periods in all: 24 for each of the two monthly payrolls and 48 for the semi-monthly
  // one, over two years.
  for (const auto& p : payrolls) {
    const bool semi_monthly = std::string(p.tipo) == "QUI";
    for (int year = 2026; year <= 2027; ++year) {
      for (int month = 1; month <= 12; ++month) {
        // Needed because the last period of a month ends on its real last day, 28 for February
        // 2026.
        const int last = core::days_in_month(year, month);
        const int halves = semi_monthly ? 2 : 1;
        for (int h = 1; h <= halves; ++h) {
          data::CPR r;
          r.TIPO_NOM = p.tipo;
          r.CLASE_NOM = p.clase;
          r.ANO = std::to_string(year);
          r.MES = two_digits(month);
          r.PERIODO = two_digits(h);
          // The second half starts on the 16th. A monthly payroll never gets there, since its h is
          // only 1. For February 2026, QUI has 1 to 15 and 16 to 28, while MEN has the single
          // period 1 to 28.
          r.F_INI = core::date_mdy(month, h == 1 ? 1 : 16, year);
          r.F_FIN = core::date_mdy(month, semi_monthly && h == 1 ? 15 : last, year);
          // The year is part of the test, so January to March 2027 stay open although their months
          // are not above 3.
          r.ESTADO = (year == 2026 && month <= 3) ? "C" : "";
          r.COD_PERIODO = two_digits(h);
          // For April 2026 this gives "Primera quincena de abril 2026" and "Segunda quincena de
          // abril 2026", or "Mes de abril 2026" for a monthly payroll.
          r.DESCRIPCION = semi_monthly ? std::string(h == 1 ? "Primera" : "Segunda") + " quincena de " +
                                             kMonths[month - 1] + " " + std::to_string(year)
                                       : std::string("Mes de ") + kMonths[month - 1] + " " + std::to_string(year);
          if (!insert_row(s, r)) return false;
        }
      }
    }
  }
  // Batches of overtime lines, one a fortnight of the first months of 2026.
  const struct { const char *envio, *desc; } batches[] = {
      {"01", "Horas extras primera quincena de abril 2026"}, {"02", "Horas extras segunda quincena de abril 2026"},
      {"03", "Horas extras primera quincena de mayo 2026"},  {"04", "Horas extras segunda quincena de mayo 2026"},
      {"05", "Horas extras primera quincena de junio 2026"},
  };
  for (const auto& b : batches) {
    data::ENV r;
    r.ENVIO = b.envio;
    r.DESCRIPCION = b.desc;
    if (!insert_row(s, r)) return false;
  }
  // The vacation concept's per-concept settings of the payroll-period calculation.
  const struct { const char *id, *value; } vcp[] = {{"Kovi:NroPrd", "0"}, {"Debug", "0"}};
  for (const auto& v : vcp) {
    data::VCP r;
    r.CONCEPTO = "VAC";
    r.IDVARIABLE = v.id;
    r.VALOR = v.value;
    if (!insert_row(s, r)) return false;
  }
  return true;
}

// Vacation periods of the active employees: the 2025 period (taken by the longest-serving ones)
// and the open 2026 period.
bool load_vacation_periods(db::Session& s) {
  // Runs on across employees and is not restarted for each: 1001 takes 1 and 2, 1002 takes 3 and
  // 4. The seven active employees end at 14.
  int cnsvac = 0;
  for (const auto& e : kEmployees) {
    if (*e.estado) continue;
    for (int year = 2025; year <= 2026; ++year) {
      // Compares years only, without month and day. 1007, of August 2023, could have periods from
      // 2024 on and so gets both years; an employee of 2025 would get 2026 alone.
      if (year < e.y + 1) continue;  // a year of service is due first
      data::VAC r;
      r.CNSVAC = ++cnsvac;
      r.EMPLEADO = e.code;
      r.ANO = year;
      r.CNS = 1;
      r.DPTO = e.dpto;
      r.APELLIDO = std::string(e.surname) + " " + e.names;
      r.DIAS_P = 15;
      r.TIPO_NOM = e.tipo_nom;
      r.CLASE_NOM = e.clase_nom;
      r.REL_LABORAL = e.rel;
      r.AREA = e.area;
      r.OFICIO = e.oficio;
      r.CCOSTO = e.ccosto;
      r.CDGCIA = "CIA01";
      // The contract type is the first four letters of the labour relation: INDEF gives INDE,
      // MEDIO gives MEDI and FIJO stays whole. The results must match the CTB codes inserted by
      // load_demo_data, which makes the same cut for EMP.
      r.TP_CONTR = std::string(e.rel).substr(0, 4);
      r.HRS_DIA = 8;
      r.USUARIO = "admin";
      // True for 1001, 1004 and 1006. 1008 has the years as well but was already skipped as
      // retired. The other periods keep the record's defaults in the fields set below.
      if (year == 2025 && e.y <= 2015) {
        // Taken in days in December 2025, paid in the first December period.
        r.F_SAL_P = core::date_mdy(12, 15, 2025);
        r.F_REG_P = core::date_mdy(1, 6, 2026);
        // Copies of the two dates just set, so these lines must stay after them.
        r.F_SAL_R = r.F_SAL_P;
        r.F_REG_R = r.F_REG_P;
        r.IND_VAC = "1";
        r.DIAS_VAC = 15;
        r.DIAS_T = 15;
        r.ESTADO = "1";
        r.ANO_PAGA = "2025";
        r.MES_PAGA = "12";
        r.PRD_PAGA = "01";
        r.FCH_MDF_DATE = core::date_mdy(12, 10, 2025);
        r.FCH_MDF_TIME = core::time_hms(10, 15, 0);
      }
      if (!insert_row(s, r)) return false;
    }
  }
  return true;
}

// What the generation into the payroll master tables reads besides the novelty classes (the
// amortization types of the loans, the yearly vacation days of each payroll class and vacation
// type; the system parameters take the days from the payroll class), and master rows already in
// the payroll.
bool load_generation_data(db::Session& s) {
  // Filled by position, so the values must follow the order of MAM's fields. FIJA is the code that
  // the loan further down carries in TP_AMORTIZA.
  const data::MAM amortizations[] = {
      {"FIJA", "Cuota fija calculada", "C", 1, 1, "R", "CUOTAFIJA"},
      {"DIGITADA", "Cuota digitada", "I", 0, 1, "", ""},
      {"UNICA", "Pago único", "I", 0, 0, "", ""},
  };
  for (const auto& r : amortizations)
    if (!insert_row(s, r)) return false;
  // The codes are the CLASE_NOM values of the three payrolls in load_payroll_calendar; a payroll
  // class added there needs its yearly days here.
  const data::CNM classes[] = {{"ADM", "Administrativa", 15}, {"OPE", "Operativa", 15}, {"COM", "Comercial", 15}};
  for (const auto& r : classes)
    if (!insert_row(s, r)) return false;
  // GEN is the vacation type that load_demo_data gives to every employee.
  if (!insert_row(s, data::TVA{"GEN", "General", 15})) return false;
  // Rows that earlier generations left in the payroll: two absences, two overtime lines and a
  // loan, under the control numbers of their sequences, which the next generation continues.
  const struct {
    const char *number, *employee, *type;
    int m, d;
    double hours;
  } absences[] = {{"202600000001", "1004", "01", 1, 12, 8}, {"202600000002", "1007", "03", 2, 3, 16}};
  for (const auto& a : absences) {
    // Also filled by position: the hours go into the fifth field and again into the ninth, with
    // three empty texts between them. A new or moved field in APE would shift these values.
    const data::APE r{a.number, a.employee, a.type, core::date_mdy(a.m, a.d, 2026), a.hours, "", "", "", a.hours};
    if (!insert_row(s, r)) return false;
  }
  const struct {
    // NVN takes its number as a double. Twelve digits are far below 2^53, so 202600000001 is held
    // exactly and adding one gives the next number without rounding.
    double number;
    const char *employee, *concepto;
    int d;
    double hours, value;
  } lines[] = {{202600000001.0, "1002", "HED", 20, 4, 36458}, {202600000002.0, "1006", "HEN", 21, 3, 61406}};
  for (const auto& l : lines) {
    data::NVN r;
    r.TIPO_NOM = "QUI";
    r.CLASE_NOM = "OPE";
    r.NUMERO = l.number;
    r.ENVIO = "01";
    r.ANO = "2026";
    r.MES = "01";
    // Period "02" of January fits the dates written below, the 20th and the 21st, because the
    // second half of a QUI month runs from the 16th to its end.
    r.PERIODO = "02";
    r.EMPLEADO = l.employee;
    r.CONCEPTO = l.concepto;
    r.HORAS = l.hours;
    r.VALOR = l.value;
    r.CCOSTO = "2101";
    // The std::string on one side makes this a comparison of the texts; two const char pointers
    // would be compared by address. The trades are those of 1002 and 1006 in kEmployees, as are
    // the fixed cost centre, department and area.
    r.OFICIO = l.employee == std::string("1006") ? "SUPERVISOR" : "OPERARIO";
    r.DPTO = "PROD";
    r.FECHA = core::date_mdy(1, l.d, 2026);
    r.AREA = "OPE";
    if (!insert_row(s, r)) return false;
  }
  data::MSP loan;
  loan.EMPLEADO = "1003";
  loan.NUMERO = "202600000001";
  loan.DESCRIPCION = "Préstamo educativo";
  loan.F_SOLICITUD = core::date_mdy(1, 20, 2026);
  loan.CLASE = "EDU";
  loan.F_INICIO = core::date_mdy(2, 15, 2026);
  // One assignment keeps amount, balance and initial amount equal. BASE_INTERES repeats 2400000 on
  // its own line and has to be changed with it.
  loan.VALOR = loan.SALDO = loan.VALOR_INICIAL = 2400000;
  loan.PLAZO = 12;
  loan.AMORTIZACION = 15;
  loan.TP_AMORTIZA = "FIJA";
  loan.PAG_INTERES = "V";
  loan.TASA = 0.5;
  loan.BASE_INTERES = 2400000;
  loan.AMORTIZA_INT = 15;
  loan.F_INICIO_CUOTA = loan.F_ULT_CUOTA = core::date_mdy(2, 15, 2026);
  loan.CUOTA = 103500;
  loan.CALENDAR = "C";
  loan.FORMAPAGO = "N";
  if (!insert_row(s, loan)) return false;
  // Each counter holds the last number already used: two absences and two overtime lines give 2,
  // one loan gives 1. The next absence therefore gets 202600000003 and the next loan 202600000002.
  // A row added above needs its counter raised, or the next generation would give out a number
  // that is taken.
  const data::CNS sequences[] = {{"KEFU", 2}, {"ZIBO", 2}, {"YEQ", 1}};
  for (const auto& r : sequences)
    if (!insert_row(s, r)) return false;
  return true;
}

// Incapacity periods already in the payroll (INE) of some active employees, so that a sick-leave
// extension has earlier incapacities to name: 1002's February leave was extended once.
bool load_earlier_incapacities(db::Session& s) {
  // Month and day pairs, all in 2026. earlier_m and earlier_d are the first day of the leave being
  // extended, and 0, 0 means there is none. Only IT-2026-0015 has them: 9 February, the start of
  // IT-2026-0012, which ended the day before the extension begins.
  const struct {
    const char *employee, *number, *type, *disease, *group, *kind;
    int m1, d1, m2, d2;  // 2026
    int earlier_m, earlier_d;
  } periods[] = {
      {"1006", "IT-2026-0007", "01", "J20", "RES", "N", 1, 19, 1, 23, 0, 0},
      {"1002", "IT-2026-0012", "01", "J06", "RES", "N", 2, 9, 2, 13, 0, 0},
      {"1002", "IT-2026-0015", "01", "J06", "RES", "P", 2, 14, 2, 20, 2, 9},
      {"1004", "IT-2026-0021", "02", "S93", "TRA", "H", 3, 16, 3, 20, 0, 0},
      {"1004", "IT-2026-0030", "01", "M54", "OST", "N", 4, 20, 4, 22, 0, 0},
      {"1003", "IT-2026-0034", "01", "K29", "DIG", "N", 5, 4, 5, 6, 0, 0},
  };
  int cnsine = 0;
  for (const auto& p : periods) {
    data::INE r;
    r.CNSINE = ++cnsine;
    r.EMPLEADO = p.employee;
    r.N_INCAPC = p.number;
    r.F_INI = core::date_mdy(p.m1, p.d1, 2026);
    r.F_FIN = core::date_mdy(p.m2, p.d2, 2026);
    r.INCAPC = p.type;
    r.COD_ENF = p.disease;
    r.GRUPO_ENF = p.group;
    r.TIPO_I = p.kind;
    // Month 0 is no date, so FECHA_ANT keeps its default for a leave that extends nothing.
    if (p.earlier_m) r.FECHA_ANT = core::date_mdy(p.earlier_m, p.earlier_d, 2026);
    // Both end days count, hence the added one: 14 to 20 February is a difference of 6 and a leave
    // of 7 days.
    r.DIAS = r.F_FIN - r.F_INI + 1;
    // Takes area and department from the employee's entry so that they agree with EMP. An employee
    // code not found in kEmployees would leave both fields at their defaults without an error.
    for (const auto& e : kEmployees)
      if (std::string(e.code) == p.employee) {
        r.AREA = e.area;
        r.DPTO = e.dpto;
      }
    if (!insert_row(s, r)) return false;
  }
  return true;
}
}  // namespace

namespace {
// Reasons of salary and structure changes, and one earlier move in the structure history.
bool load_structure_history(db::Session& s) {
  // "05" is the reason named by the move inserted below. That move must also agree with 1004's
  // entry in kEmployees: it begins on the seniority date, 3 September 2012, and leads to the
  // present department, MANT.
  const struct { const char *code, *desc; } reasons[] = {
      {"01", "Ingreso"}, {"02", "Ascenso"}, {"03", "Aumento anual"}, {"04", "Reclasificación"}, {"05", "Traslado"},
      {"06", "Ajuste por ley"}};
  for (const auto& r : reasons)
    if (!insert_row(s, data::TMT{r.code, r.desc})) return false;
  // Carlos Andrés moved from production to maintenance in 2020.
  return insert_row(s, data::DTRV{"202001061", "EMP", "1004", "Depto", "PROD", core::date_mdy(9, 3, 2012),
                                  core::date_mdy(1, 6, 2020), "MANT", "05"});
}
}  // namespace

namespace {
// The payroll clerks' group, allowed every procedure of the module; its users are made by the
// administrator (no built-in password). Help topics for the tree's leaves.
bool load_security_demo(db::Session& s) {
  std::string error;
  // The group is made first, since the staff restriction and all the grants below refer to it by
  // name.
  if (!pux28::create_group("NOMINA", "Analistas de Nómina", false, &error)) return false;
  // The clerks see the active staff only: the programme offers them no classification of its own.
  if (!pux28::add_staff_restriction("NOMINA", "EMP.ESTADO <> 'R'")) return false;
  const pux28::Rights all{true, true, true, true, false};
  if (!pux28::grant(pux28::Subject::Group, "NOMINA", "KOVI", "Kovim:TreeApp", all, &error)) return false;
  // Goes through the catalogue itself, so a procedure added to it reaches the clerks without a
  // change here.
  for (const auto& e : frame::rights_catalogue())
    if (!pux28::grant(pux28::Subject::Group, "NOMINA", "KOVI", e.rights_name, all, &error)) return false;
  // The tree's own rows checked by name when the filter is on.
  for (const char* p : {"RENU:BRWNAX", "RENU:BRWNAXEST", "RENU:WINMNUAUT", "RENU:WINGENMAEST", "RENU:MENUNAX",
                        "RENU:IMPNAX", "KOIV:WINEXPNAX", "RENU:WINPROGVAC", "RENU:WINCONNAX", "RENU:WINCONVAC",
                        "RENU:WINCLAINF", "RENU:WININFNAX", "RENU:WINMEMO", "RENU:BRWCLX", "AYUDASDELSISTEMA",
                        "BIW:BRWTHY", "BIW:TREEAYUDA", "BIW:GENAYUDA"})
    if (!pux28::grant(pux28::Subject::Group, "NOMINA", "KOVI", p, all, &error)) return false;
  const struct {
    const char *procedure, *title, *text;
  } topics[] = {
      {"RENU:BRWNAX", "Novedades de Nomina",
       "Registro de ausencias, incapacidades, vacaciones, horas extras, préstamos, embargos y auxilios. "
       "Cada novedad queda pendiente hasta que se aprueba o se niega."},
      {"RENU:BRWNAXEST", "Cambio Salario - Estructura",
       "Novedades de cambio de salario, de estructura administrativa y anticipos de cesantías."},
      {"RENU:WINMNUAUT", "Autorización por Lotes", "Aprobación de las novedades marcadas de un periodo de nómina."},
      {"RENU:WINGENMAEST", "Generación de Novedades a Maestros",
       "Genera las novedades aprobadas en las tablas maestras de la nómina con un número de control."},
      {"RENU:MENUNAX", "Menu de Operaciones", "Consulta, informe y reversión de generaciones."},
      {"RENU:BRWCLX", "Clase de Novedades", "Catálogo de clases de novedad por tipo."},
      {"RENU:WINCONNAX", "Consultas de Autorizaciones",
       "Novedades de un tipo generadas, sin generar, autorizadas, sin autorizar o negadas."},
      {"RENU:WININFNAX", "Informe de Autorizaciones",
       "Informes de ausencias, incapacidades, vacaciones, horas extras y préstamos por estado, entre dos fechas."},
  };
  auto& help = s.file<biw::BIWTHY>();
  for (const auto& t : topics) {
    // The buffer is the same for all topics; clearing it keeps one topic's fields out of the next.
    help.clear();
    help.buffer().PROCEDIMIENTO = t.procedure;
    help.buffer().TITULO = t.title;
    help.buffer().TEXTO = t.text;
    if (help.insert() != 0) return false;
  }
  return true;
}
}  // namespace

// Expects the tables to exist and to hold none of these rows, as in a database that
// prepare_database has just completed. Returns false at the first insert that fails and undoes
// nothing itself.
bool load_demo_data(db::Session& s) {
  // Stays in force until the function returns, so it covers the loaders called at the end as well.
  // The pux28 calls in load_security_demo are given no session of their own.
  db::Session::Use use(s);
  auto& emp = s.file<data::EMP>();
  auto& hsl = s.file<data::HSL>();
  int cns = 0;
  for (const auto& e : kEmployees) {
    emp.clear();
    auto& r = emp.buffer();
    r.EMPLEADO = e.code;
    r.APELLIDO = e.surname;
    r.NOMBRE = e.names;
    r.F_ANTIGUEDAD = core::date_mdy(e.m, e.d, e.y);
    r.AREA = e.area;
    r.DPTO = e.dpto;
    r.CCOSTO = e.ccosto;
    r.OFICIO = e.oficio;
    r.TIPO_NOM = e.tipo_nom;
    r.CLASE_NOM = e.clase_nom;
    r.REL_LABORAL = e.rel;
    r.DOCTO_IDENT = e.docto;
    r.IND_PARCIAL = e.ind_parcial;
    r.HORAS_PARCIAL = e.horas_parcial;
    r.ESTADO = e.estado;
    r.CDG_CCF = "CIA01";
    r.TP_CONTR = std::string(e.rel).substr(0, 4);
    r.TIPO_VACACION = "GEN";
    r.F_AUMENTO = core::date_mdy(1, 1, 2026);
    // The same number goes into HSL below and ties the employee to the salary row: 1001 has 1 in
    // both tables and 1008 has 8. Each employee must have exactly one such pair.
    r.CNSHSL = ++cns;
    // The date is the same for whoever has a state; in kEmployees that is 1008 alone.
    if (*e.estado) r.F_RETIRO = core::date_mdy(6, 30, 2026);
    if (emp.insert() != 0) return false;
    hsl.clear();
    auto& h = hsl.buffer();
    h.CNSHSL = cns;
    h.EMPLEADO = e.code;
    h.F_AUMENTO = core::date_mdy(1, 1, 2026);
    h.SALARIO = e.salary;
    h.COD_MOTIVO = "01";
    h.TIPO_NOM = e.tipo_nom;
    h.TIPO_SALARIO = "N";
    if (hsl.insert() != 0) return false;
  }
  auto& dtr = s.file<data::DTR>();
  // Used twice: here for the names and labels in DTR, and further down for the TRC rows that list
  // the same dimensions for company CIA01. A dimension added here reaches both tables.
  const struct { const char* name; const char* label; } dims[] = {
      {"Area", "Área"}, {"Depto", "Departamento"}, {"Ccosto", "Centro de Costo"}, {"Oficio", "Cargo"}};
  for (const auto& d : dims) {
    dtr.clear();
    dtr.buffer().INDICE = d.name;
    dtr.buffer().DESCRIPCION = d.label;
    if (dtr.insert() != 0) return false;
  }
  auto& dts = s.file<data::DTS>();
  for (const auto& c : kCodes) {
    dts.clear();
    dts.buffer().INDICE = c.dim;
    dts.buffer().CODIGO = c.code;
    dts.buffer().DESCRIPCION = c.desc;
    if (dts.insert() != 0) return false;
  }
  auto& trc = s.file<data::TRC>();
  for (const auto& d : dims) {
    trc.clear();
    trc.buffer().CDGCIA = "CIA01";
    trc.buffer().INDICE = d.name;
    if (trc.insert() != 0) return false;
  }
  if (!load_structure_history(s)) return false;
  auto& vsv = s.file<data::VSV>();
  for (const auto& v : kVars) {
    vsv.clear();
    vsv.buffer().IDVARIABLE = v.id;
    vsv.buffer().DESCRIPCION = v.desc;
    vsv.buffer().TIPO = v.type;
    vsv.buffer().VALOR = v.value;
    if (vsv.insert() != 0) return false;
  }
  auto& vsy = s.file<data::VSY>();
  vsy.clear();
  vsy.buffer().CODIGO = "1";
  vsy.buffer().MANEJO_VAC = "C";
  vsy.buffer().REL_LABORAL = "INDEF";
  vsy.buffer().EMPRESA = "Industrias Andinas S.A.S.";
  if (vsy.insert() != 0) return false;
  // The module's own counter starts at 0, with nothing given out yet. load_generation_data adds
  // further rows to this table under other MODULO values, and those start at numbers already in
  // use.
  auto& cnsf = s.file<data::CNS>();
  cnsf.clear();
  cnsf.buffer().MODULO = "KOVI";
  cnsf.buffer().CONSECUTIVO = 0;
  if (cnsf.insert() != 0) return false;
  // Must contain every trade named in kEmployees, since nothing compares the two lists.
  for (const char* t : {"CONTADOR", "OPERARIO", "ANALISTA", "TECNICO", "VENDEDOR", "SUPERVISOR", "INGENIERO"}) {
    data::OFI r;
    r.OFICIO = t;
    // Keeps the first letter and lowers the rest: CONTADOR becomes "Contador".
    r.DESCRIPCION = std::string(t).substr(0, 1) + core::lower(std::string(t).substr(1));
    if (!insert_row(s, r)) return false;
  }
  // std::pair deduces const char* for both members whatever the length of the texts, so the
  // entries have one type and can stand in the same list.
  for (const auto& [code, desc] : {std::pair{"SIND", "Afiliado al sindicato"}, std::pair{"NOSI", "No sindicalizado"}}) {
    data::RSI r;
    r.REL_SINDICAL = code;
    r.DESCRIPCION = desc;
    if (!insert_row(s, r)) return false;
  }
  // Labour relations and contract types of the employees (EMP:REL_LABORAL, EMP:TP_CONTR).
  for (const auto& [code, desc] : {std::pair{"INDEF", "Término indefinido"}, std::pair{"FIJO", "Término fijo"},
                                    std::pair{"MEDIO", "Medio tiempo"}}) {
    data::REL r;
    r.REL_LABORAL = code;
    r.DESCRIPCION = desc;
    if (!insert_row(s, r)) return false;
  }
  for (const auto& [code, desc] : {std::pair{"INDE", "Contrato a término indefinido"},
                                    std::pair{"FIJO", "Contrato a término fijo"}, std::pair{"MEDI", "Contrato de medio tiempo"}}) {
    data::CTB r;
    r.TP_CONTR = code;
    r.DESCRIPCION = desc;
    if (!insert_row(s, r)) return false;
  }
  // Evaluated from left to right, and the first loader that returns false keeps the later ones
  // from running. prepare_database then returns without reaching its commit.
  return load_novelty_catalogs(s) && load_payroll_calendar(s) && load_vacation_periods(s) && load_security_demo(s) &&
         load_earlier_incapacities(s) && load_generation_data(s) && load_demo_novelties(s) &&
         load_demo_vacations(s) && load_demo_vacation_programme(s);
}

}  // namespace app
