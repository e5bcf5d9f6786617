#include "app/demo.h"

#include "data/emp.h"
#include "data/support.h"
#include "platform/core/date.h"

namespace app {

namespace {
struct DemoEmployee {
  const char *code, *surname, *names, *area, *dpto, *ccosto, *oficio, *tipo_nom, *clase_nom, *rel, *docto;
  int y, m, d;  // seniority date
  double salary;
  const char* ind_parcial;
  double horas_parcial;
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
}  // namespace

bool load_demo_data(db::Session& s) {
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
    r.CNSHSL = ++cns;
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
  vsy.buffer().MANEJO_VAC = "HABILES";
  vsy.buffer().REL_LABORAL = "INDEF";
  vsy.buffer().EMPRESA = "Industrias Andinas S.A.S.";
  if (vsy.insert() != 0) return false;
  auto& cnsf = s.file<data::CNS>();
  cnsf.clear();
  cnsf.buffer().MODULO = "KOVI";
  cnsf.buffer().CONSECUTIVO = 0;
  return cnsf.insert() == 0;
}

}  // namespace app
