#include "authorization/generation/ogen_nov.h"

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <typeindex>

#include "authorization/generation/control_number.h"
#include "authorization/generation/structure_salary.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/nax_writes.h"
#include "data/payroll.h"
#include "data/support.h"
#include "data/vacation.h"
#include "platform/core/clock.h"
#include "platform/core/decimal.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/pass.h"
#include "platform/ui/dialogs.h"

namespace generation {

// The run's memory: the system-parameters row and, per catalog, the rows asked for by key value
// (also the ones that were not there).
struct Batch::State {
  struct TableBase {
    virtual ~TableBase() = default;
  };
  template <class R>
  struct Table final : TableBase {
    std::map<std::string, std::optional<R>> rows;
  };
  template <class R>
  std::map<std::string, std::optional<R>>& rows() {
    auto& slot = tables[std::type_index(typeid(R))];
    if (!slot) slot = std::make_unique<Table<R>>();
    return static_cast<Table<R>*>(slot.get())->rows;
  }
  std::map<std::type_index, std::unique_ptr<TableBase>> tables;
  std::optional<data::VSY> vsy;
};

namespace {
thread_local Batch::State* t_batch = nullptr;
thread_local Outcome t_outcome = Outcome::NotFound;
}  // namespace

Batch::Batch() : state_(std::make_unique<State>()), previous_(t_batch) { t_batch = state_.get(); }
Batch::~Batch() { t_batch = previous_; }

Outcome last_outcome() { return t_outcome; }

void hand_over(const data::NAX& n) {
  glo.E_D = n.EMPLEADO;
  glo.TIPONAX = n.TIPO;
  glo.CLASENAX = n.CLASE;
  glo.F1NAX = n.F1;
  glo.NUMERONAX = n.NUMERO;
}

namespace {

// ---- Messages -----------------------------------------------------------------------------------

void inform(Generation& g, const std::string& text, const std::string& caption = {}) {
  g.notices.push_back({text, caption, runtime::Icon::Information, runtime::button::OK});
}

// A write that did not happen: what failed and the driver's message.
void report_failure(Generation& g, const std::string& what) {
  const db::ErrorState& e = db::last_error();
  std::string text = what + " - Revise";
  if (!e.file_error.empty()) text += "|" + e.file_error;
  g.notices.push_back({text, {}, runtime::Icon::Exclamation, runtime::button::OK});
}

// ---- Reading ------------------------------------------------------------------------------------

// Reads a catalog row by one of its keys into the thread's buffer: `prime` puts the key values
// into the cleared buffer and `value` names them for the run's memory. True when found; when not,
// the buffer holds only the primed key.
template <class R, class Prime>
bool read_catalog(std::string_view key, const std::string& value, Prime prime) {
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  if (!t_batch) return f.fetch(key) == 0;
  auto& rows = t_batch->rows<R>();
  const std::string k = std::string(key) + '\x1f' + value;
  if (auto it = rows.find(k); it != rows.end()) {
    if (it->second) f.buffer() = *it->second;
    return it->second.has_value();
  }
  const bool found = f.fetch(key) == 0;
  rows.emplace(k, found ? std::optional<R>(f.buffer()) : std::nullopt);
  return found;
}

// "SELECT * FROM VSY": the first row into the VSY buffer. A refused statement asks the stop
// dialog's question; going on, the buffer keeps what it holds. False when the user ends there.
bool read_system_parameters(const runtime::PassHooks& hooks) {
  auto& vsy = db::access<data::VSY>();
  if (t_batch && t_batch->vsy) {
    vsy.buffer() = *t_batch->vsy;
    return true;
  }
  if (vsy.sql("SELECT * FROM VSY") != 0) {
    const db::ErrorState& e = db::last_error();
    return hooks.ask_go_on(e.text + " " + e.file_error);
  }
  if (vsy.next() == 0) {
    // The rest of the result is read off so that no statement stays open on the connection.
    const data::VSY first = vsy.buffer();
    while (vsy.next() == 0) {
    }
    vsy.buffer() = first;
  }
  if (t_batch) t_batch->vsy = vsy.buffer();
  return true;
}

char type_letter(const data::NAX& n) {
  const std::string t = n.TIPO.upper();
  return t.empty() ? ' ' : t[0];
}

// ---- Checks of the type -------------------------------------------------------------------------

// A catalog row that must be there: reported when missing.
template <class R, class Prime>
bool require(Generation& g, std::string_view key, const std::string& value, Prime prime, const char* message) {
  if (read_catalog<R>(key, value, prime)) return true;
  inform(g, message);
  return false;
}

// The catalog rows a type names; the first one missing is reported and ends the call. The rows
// found stay in their buffers for the writers (CPR for the overtime line, CMP for the loan).
bool check_catalogs(Generation& g, char type, const core::Text<2>& batch) {
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  const core::Text<2> code2 = n.CLASE;
  const core::Text<4> code4 = n.CLASE;
  switch (type) {
    case 'I':
      return require<data::INC>(g, "INCLLAVE", code2.str(), [&](data::INC& r) { r.INCAPC = code2; },
                                "Tipo de Incapacidad No encontrada - Revise");
    case 'A':
      return require<data::APT>(g, "APTLLAVE", code2.str(), [&](data::APT& r) { r.AUSENCIA = code2; },
                                "Tipo de Ausencia No encontrada - Revise");
    case 'H': {
      if (!require<data::CPT>(g, "CPTLLAVE", code4.str(), [&](data::CPT& r) { r.CONCEPTO = code4; },
                              "Concepto No encontrado - Revise") ||
          !require<data::NOM>(g, "NOMLLAVE", e.TIPO_NOM.str() + '\x1f' + e.CLASE_NOM.str(),
                              [&](data::NOM& r) {
                                r.TIPO_NOM = e.TIPO_NOM;
                                r.CLASE_NOM = e.CLASE_NOM;
                              },
                              "Nomina No definida - Revise"))
        return false;
      const data::NOM nom = db::buf<data::NOM>();
      const std::string period = nom.TIPO_NOM.str() + '\x1f' + nom.CLASE_NOM.str() + '\x1f' + n.ANO.str() + '\x1f' +
                                 n.MES.str() + '\x1f' + n.PERIODO.str();
      return require<data::CPR>(g, "CPRLLAVE", period,
                                [&](data::CPR& r) {
                                  r.TIPO_NOM = nom.TIPO_NOM;
                                  r.CLASE_NOM = nom.CLASE_NOM;
                                  r.ANO = n.ANO;
                                  r.MES = n.MES;
                                  r.PERIODO = n.PERIODO;
                                },
                                "Periodo No encontrado - Revise") &&
             require<data::ENV>(g, "ENVLLAVE", batch.str(), [&](data::ENV& r) { r.ENVIO = batch; },
                                "Envio o Lote No encontrado - Revise");
    }
    case 'P': {
      const core::Text<12> kind = n.TP_AMORTIZA;
      return require<data::CMP>(g, "CMPLLAVE", code4.str(), [&](data::CMP& r) { r.CLASE = code4; },
                                "Clase de Prestamo No encontrada - Revise") &&
             require<data::MAM>(g, "MAMLLAVE", kind.str(), [&](data::MAM& r) { r.TP_AMORTIZA = kind; },
                                "Tipo de Amortización No encontrada - Revise");
    }
    default:
      // "C" and "S" check their reason code and structure values in their own writers.
      return true;
  }
}

// CheckDisease: the disease group of the sick leave, blank (after a message) when the disease is
// not in the catalog. Runs before anything is written, so that no transaction waits on the user.
std::string disease_group(Generation& g) {
  const data::NAX& n = db::buf<data::NAX>();
  if (read_catalog<data::ENF>("ENFLLAVE", n.COD_ENF.str(), [&](data::ENF& r) { r.COD_ENF = n.COD_ENF; }))
    return db::buf<data::ENF>().GRUPO_ENF.str();
  inform(g, "Enfermedad " + n.COD_ENF.clip() + " No encontrada - Revise");
  db::access<data::ENF>().clear();
  return {};
}

// YearlyVacationDays, by the vacation handling of the system parameters: "C" the days of the
// employee's payroll class, "E" those of the employee's vacation type, else 0; cut to whole days.
std::int32_t yearly_vacation_days() {
  const data::EMP& e = db::buf<data::EMP>();
  const std::string handling = db::buf<data::VSY>().MANEJO_VAC.upper();
  double days = 0;
  if (core::clip(handling) == "C") {
    const core::Text<4> cls = e.CLASE_NOM;
    if (read_catalog<data::CNM>("CNMLLAVE", cls.str(), [&](data::CNM& r) { r.CLASE_NOM = cls; }))
      days = db::buf<data::CNM>().DIAS_VAC;
    else
      db::access<data::CNM>().clear();
  } else if (core::clip(handling) == "E") {
    const core::Text<4> kind = e.TIPO_VACACION;
    if (read_catalog<data::TVA>("TVALLAVE", kind.str(), [&](data::TVA& r) { r.TIPO_VACACION = kind; }))
      days = db::buf<data::TVA>().DIAS_VAC;
    else
      db::access<data::TVA>().clear();
  }
  return static_cast<std::int32_t>(days);  // toward zero: 15.9 gives 15
}

// ---- Writers ------------------------------------------------------------------------------------
// Each runs inside the generation's transaction, after the draw, and answers whether its rows were
// written; on false the error status tells why and `table` names the table.

struct Call {
  core::Text<2> batch;        // the batch of the overtime lines
  char type = ' ';
  std::string number;         // the control number drawn for this novelty
  std::string disease_group;  // sick leave
  std::int32_t yearly_days = 0;  // vacation
  const char* table = "";
};

// The next row number of a table whose rows the generation numbers.
std::int32_t next_row_number(const char* key, const char* statement) {
  const db::Result<long long> n = db::integer(key, statement);
  return n ? static_cast<std::int32_t>(n.value()) : 0;
}

bool write_sick_leave(Call& c) {
  c.table = "INE";
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  auto& ine = db::access<data::INE>();
  ine.clear();
  auto& r = ine.buffer();
  r.CNSINE = next_row_number("generation:ine-row", "SELECT COALESCE(MAX(CNSINE), 0) + 1 FROM INE");
  if (r.CNSINE == 0) return false;
  r.EMPLEADO = n.EMPLEADO;
  r.N_INCAPC = n.N_INCAPC;
  r.F_INI = n.F1;
  r.F_FIN = n.F2;
  r.INCAPC = n.CLASE;
  r.COD_ENF = n.COD_ENF;
  r.TIPO_I = n.TIPO_I;
  r.GRUPO_ENF = c.disease_group;
  r.AREA = e.AREA;
  r.DPTO = e.DPTO;
  r.FECHA_ANT = n.F3;
  r.DIAS = n.F2 - n.F1 + 1;
  return ine.insert() == 0;
}

bool write_absence(Call& c) {
  c.table = "APE";
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  auto& ape = db::access<data::APE>();
  ape.clear();
  auto& r = ape.buffer();
  r.N_AUSENCIA = c.number;
  r.EMPLEADO = n.EMPLEADO;
  r.AUSENCIA = n.CLASE;
  r.F_INI = n.F1;
  r.HORAS = n.HORAS;
  r.AREA = e.AREA;
  r.DPTO = e.DPTO;
  r.NRO_REL = n.NRO_REL;
  return ape.insert() == 0;
}

bool write_overtime(Call& c) {
  c.table = "NVN";
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  auto& nvn = db::access<data::NVN>();
  nvn.clear();
  auto& r = nvn.buffer();
  r.TIPO_NOM = e.TIPO_NOM;
  r.CLASE_NOM = e.CLASE_NOM;
  r.NUMERO = static_cast<double>(std::stoll(c.number));
  r.ENVIO = c.batch;
  r.ANO = n.ANO;
  r.MES = n.MES;
  r.PERIODO = n.PERIODO;
  r.EMPLEADO = n.EMPLEADO;
  r.CONCEPTO = n.CLASE;
  r.HORAS = n.HORAS;
  r.VALOR = n.VALOR;
  r.CCOSTO = e.CCOSTO;
  r.OFICIO = e.OFICIO;
  r.DPTO = e.DPTO;
  r.COD_PERIODO = db::buf<data::CPR>().COD_PERIODO;
  r.FECHA = n.F1;
  r.AREA = e.AREA;
  r.GRUPO = e.GRUPO;
  r.SUBGRUPO = e.SUBGRUPO;
  r.UBICACION = e.UBICACION;
  return nvn.insert() == 0;
}

bool write_vacation(Call& c) {
  c.table = "VAC";
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  const std::string kind = n.TIPO_VAC.upper();
  const bool in_days = core::clip(kind) == "DIAS";
  const bool in_money = core::clip(kind) == "DINERO";
  auto& vac = db::access<data::VAC>();
  vac.clear();
  auto& r = vac.buffer();
  r.EMPLEADO = n.EMPLEADO;
  r.ANO = n.ANOVAC;
  r.CNS = n.CNS;
  const bool exists = vac.fetch("VACLLAVE") == 0;
  if (!exists && db::last_error().code != db::kNotFound) return false;
  if (!exists) {
    r.CNSVAC = next_row_number("generation:vac-row", "SELECT COALESCE(MAX(CNSVAC), 0) + 1 FROM VAC");
    if (r.CNSVAC == 0) return false;
    r.DPTO = e.DPTO;
    r.F_SAL_P = n.F1;
    r.F_REG_P = n.F2;
    r.DIAS_P = c.yearly_days;
    r.DIAS_T = 0;
    r.APELLIDO = e.APELLIDO.clip() + e.NOMBRE.clip();
  }
  if (in_days) {
    r.IND_VAC = "1";
    r.DIAS_VAC = n.DIASVAC;
    r.F_SAL_R = n.F3;
    r.F_REG_R = n.F4;
    r.ESTADO = "1";
  }
  if (in_money) {
    r.IND_DINERO = "1";
    r.DIAS_DIN = n.DIASVAC;
    r.F_ID = n.F3;
    r.F_FD = n.F4;
  }
  if (!exists) return vac.insert() == 0;
  if (!in_days && !in_money) return true;  // nothing of the period changes
  return vac.update() == 0;
}

bool write_loan(Call& c) {
  c.table = "MSP";
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  const data::CMP& cls = db::buf<data::CMP>();
  auto& msp = db::access<data::MSP>();
  msp.clear();
  auto& r = msp.buffer();
  r.EMPLEADO = n.EMPLEADO;
  r.NUMERO = c.number;
  r.DESCRIPCION = cls.DESCRIPCION;
  r.F_SOLICITUD = n.F1;
  r.CLASE = n.CLASE;
  r.F_INICIO = n.F2;
  r.VALOR = n.VALOR;
  r.SALDO = n.VALOR;
  r.PLAZO = n.PLAZO;
  r.AMORTIZACION = n.AMORTIZACION;
  r.TP_AMORTIZA = n.TP_AMORTIZA;
  r.PAG_INTERES = n.PAG_INTERES;
  if (!cls.INTERES.blank()) {
    r.TASA = cls.TASA;
    // Money is subtracted exactly, not in binary floating point.
    r.BASE_INTERES = (core::Decimal::from_double(n.VALOR, 6) - core::Decimal::from_double(cls.DESCUENTO, 6)).to_double();
    r.AMORTIZA_INT = n.AMORTIZACION;
  }
  r.F_INICIO_CUOTA = n.F2;
  r.F_ULT_CUOTA = n.F2;
  r.CUOTA = n.CUOTA;
  r.CALENDAR = n.CALENDAR;
  r.FORMAPAGO = n.FORMAPAGO;
  r.REMISION = n.REMISION;
  r.VALOR_INICIAL = n.VALOR;
  r.REL_SINDICAL = e.REL_SINDICAL;
  return msp.insert() == 0;
}

using Writer = bool (*)(Call&);

// The master table of each type. Structure ("C") and salary ("S") changes have writers of their
// own (structure_salary.h); the types that are never generated have none and are left as they are.
Writer writer_of(char type) {
  switch (type) {
    case 'I': return write_sick_leave;
    case 'A': return write_absence;
    case 'H': return write_overtime;
    case 'V': return write_vacation;
    case 'P': return write_loan;
    default: return nullptr;
  }
}

// The transaction of one novelty: draw, stamp, master rows, commit; on any failure everything is
// undone and nothing of it stays in the database.
Outcome generate(Generation& g, Call& c, Writer write) {
  db::Transaction tx;
  if (!tx.began()) {
    report_failure(g, "Error al iniciar la generación de la novedad");
    return Outcome::Failed;
  }
  auto undo = [&](const std::string& what) {
    tx.rollback();
    if (!what.empty()) report_failure(g, what);
  };
  if (!NextControlNumber(c.type, c.number)) {
    undo("Error al asignar el Número de Control");
    return Outcome::Failed;
  }
  const std::int32_t today = core::today();
  // The stamp only while the novelty is still approved and unstamped in the database, so that two
  // generations of one novelty (two windows, two processes) cannot both stamp it.
  const db::Result<bool> stamped = data::stamp_generation(db::buf<data::NAX>(), c.number, today);
  if (!stamped) {
    undo("Error al grabar en NAX");
    return Outcome::Failed;
  }
  if (!stamped.value()) {
    undo({});
    return Outcome::PassedOver;
  }
  if (!write(c)) {
    undo(std::string("Error al grabar en ") + c.table);
    return Outcome::Failed;
  }
  if (!tx.commit()) {
    report_failure(g, "Error al grabar la generación de la novedad");
    return Outcome::Failed;
  }
  data::NAX& n = db::buf<data::NAX>();
  n.NROCTROL = c.number;
  n.F_CTROL = today;
  return Outcome::Generated;
}

}  // namespace

GenerationRequest GenerationRequest::of(const data::NAX& n, std::string_view batch) {
  GenerationRequest r;
  r.EMPLEADO = n.EMPLEADO;
  r.TIPO = n.TIPO;
  r.CLASE = n.CLASE;
  r.F1 = n.F1;
  r.NUMERO = n.NUMERO;
  r.batch = batch;
  return r;
}

GenerationRequest GenerationRequest::from_globals() {
  GenerationRequest r;
  r.EMPLEADO = glo.E_D;
  r.TIPO = glo.TIPONAX;
  r.CLASE = glo.CLASENAX;
  r.F1 = glo.F1NAX;
  r.NUMERO = glo.NUMERONAX;
  r.batch = glo.ENVIO_;
  return r;
}

namespace {

// The steps of generate(), telling into `g`.
Outcome run(Generation& g, const GenerationRequest& req) {
  // 1. The novelty of the request's key.
  auto& nax = db::access<data::NAX>();
  nax.clear();
  data::NAX& n = nax.buffer();
  n.EMPLEADO = req.EMPLEADO;
  n.TIPO = req.TIPO;
  n.CLASE = req.CLASE;
  n.F1 = req.F1;
  n.NUMERO = req.NUMERO;
  if (nax.fetch("NAXLLAVE") != 0) {
    inform(g, "Novedad No encontrada - Revise", "ATENCION");
    return Outcome::NotFound;
  }
  // 2. The system parameters.
  if (!read_system_parameters(req.hooks)) return Outcome::Failed;
  // 3. Approved and not yet generated (a denied novelty has no approval date).
  if (!n.NROCTROL.blank() || n.ESTADO_APROB.blank() || n.F_APROBACION <= 0) return Outcome::PassedOver;
  // 4. The employee.
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = n.EMPLEADO;
  if (emp.fetch("EMPLLAVE") != 0) {
    inform(g, "Empleado No encontrada - Revise");
    return Outcome::Refused;
  }
  // 5. The novelty class.
  const std::string cls_key = n.TIPO.str() + '\x1f' + n.CLASE.str();
  if (!read_catalog<data::CLX>("CLXLLAVE", cls_key, [&](data::CLX& r) {
        r.TIPO = n.TIPO;
        r.CLASE = n.CLASE;
      })) {
    inform(g, "Tipo de Novedades No encontrada - Revise");
    return Outcome::Refused;
  }
  // 6. The catalogs of the type.
  Call c;
  c.batch = req.batch;
  c.type = type_letter(n);
  if (!check_catalogs(g, c.type, c.batch)) return Outcome::Refused;
  // 7. The master row, the control number and the stamp.
  if (c.type == 'C' || c.type == 'S') return generate_structure_or_salary(c.type, g.notices, req.hooks);
  const Writer write = writer_of(c.type);
  if (!write) return Outcome::PassedOver;
  if (c.type == 'I') c.disease_group = disease_group(g);
  if (c.type == 'V') c.yearly_days = yearly_vacation_days();
  return generate(g, c, write);
}

}  // namespace

Generation generate(const GenerationRequest& req) {
  Generation g;
  g.outcome = run(g, req);
  return g;
}

}  // namespace generation

void OGEN_NOV() {
  generation::GenerationRequest request = generation::GenerationRequest::from_globals();
  request.hooks = ui::dialog_hooks();
  const generation::Generation g = generation::generate(request);
  for (const runtime::Notice& n : g.notices) ui::show(n);
  generation::t_outcome = g.outcome;
}
