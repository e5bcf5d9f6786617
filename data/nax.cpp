/*
 * Builds and trims novelty records before they are written. Numbers come from the day and the
 * clock, moved forward until neither this process nor the NAX table has the candidate. The other
 * functions work on a record alone: one reduces it to the fields its type uses, one stamps the
 * creation day, one copies the employee's place in the structure. Only the numbering shares state,
 * a set guarded by a mutex.
 */
#include "data/nax.h"

#include <QVariant>
#include <mutex>
#include <set>
#include <stdexcept>

#include "data/novelty_type.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/command.h"
#include "platform/db/session.h"

namespace data {

// The time is not padded: 5 March 2024 with time 1234567 gives "202403051234567", while time 42
// gives "2024030542". Lengths differ, so text order is not time order.
std::string novelty_number(std::int32_t day, std::int32_t time) {
  return std::to_string(core::to_yyyymmdd(day)) + std::to_string(time);
}

namespace {
std::mutex g_mu;
std::set<std::string> g_issued;  // numbers handed out by this process

// Without a session, or when the query fails, the answer is false, and g_issued alone then keeps
// numbers apart.
bool stored(const std::string& number) {
  db::Session* s = db::Session::current();
  if (!s) {
    try {
      s = &db::session();
    } catch (const std::logic_error&) {
      return false;
    }
  }
  db::Session::Use use(*s);
  const db::Result<bool> found = db::any_row("nax:number-stored", "SELECT 1 FROM NAX WHERE NUMERO = ?", number);
  return found && found.value();
}
}  // namespace

std::string next_novelty_number() {
  std::int32_t day = core::today();
  std::int32_t time = core::clock();
  // The lock spans both the check and the insert, so two threads starting on the same hundredth
  // cannot take the same number; the second moves on to the next one.
  std::lock_guard<std::mutex> l(g_mu);
  for (;;) {
    std::string n = novelty_number(day, time);
    if (!g_issued.count(n) && !stored(n)) {
      g_issued.insert(n);
      return n;
    }
    if (++time > 8640000) {  // past the last hundredth of the day: first hundredth of the next
      time = 1;
      ++day;
    }
  }
}

// Starts from an empty record and copies by type, so a value left over from another type, such as
// HORAS on a sick leave, is dropped. A new column must be added to its branch here or it is lost;
// a type without a branch keeps just the common fields.
NAX kept_fields(const NAX& in) {
  NAX o;
  o.EMPLEADO = in.EMPLEADO;
  o.TIPO = in.TIPO;
  o.CLASE = in.CLASE;
  o.NUMERO = in.NUMERO;
  o.F1 = in.F1;
  o.F_GENERA = in.F_GENERA;
  o.ANO_GENERA = in.ANO_GENERA;
  o.MES_GENERA = in.MES_GENERA;
  o.DIA_GENERA = in.DIA_GENERA;
  const NoveltyType t = type_of(in);
  if (t == NoveltyType::SickLeave) {
    o.TIPO_I = in.TIPO_I;
    o.D_INCAPC = in.D_INCAPC;
    o.F2 = in.F2;
    o.COD_ENF = in.COD_ENF;
    o.N_INCAPC = in.N_INCAPC;
    o.LEXPEDICION = in.LEXPEDICION;
    o.F3 = in.F3;
  } else if (t == NoveltyType::Absence) {
    o.HORAS = in.HORAS;
    o.F2 = in.F2;
    o.AREA = in.AREA;
    o.DPTO = in.DPTO;
  } else if (t == NoveltyType::Overtime) {
    o.HORAS = in.HORAS;
    o.VALOR = in.VALOR;
    o.ANO = in.ANO;
    o.MES = in.MES;
    o.PERIODO = in.PERIODO;
  } else if (t == NoveltyType::Vacation) {
    o.ANOVAC = in.ANOVAC;
    o.CNS = in.CNS;
    o.TIPO_VAC = in.TIPO_VAC;
    o.DIASPROG = in.DIASPROG;
    o.F2 = in.F2;
    o.F3 = in.F3;
    o.DIASVAC = in.DIASVAC;
    o.F4 = in.F4;
    o.ANO = in.ANO;
    o.MES = in.MES;
    o.PERIODO = in.PERIODO;
  } else if (t == NoveltyType::Loan) {
    o.F2 = in.F2;
    o.VALOR = in.VALOR;
    o.FORMAPAGO = in.FORMAPAGO;
    o.REMISION = in.REMISION;
    o.TP_AMORTIZA = in.TP_AMORTIZA;
    o.PLAZO = in.PLAZO;
    o.AMORTIZACION = in.AMORTIZACION;
    o.CUOTA = in.CUOTA;
    o.CALENDAR = in.CALENDAR;
    o.PAG_INTERES = in.PAG_INTERES;
  } else if (t == NoveltyType::Garnishment) {
    o.RESOLUCION = in.RESOLUCION;
    o.F2 = in.F2;
    o.CONCEPTO = in.CONCEPTO;
    o.JUZGADO = in.JUZGADO;
    o.VALOR = in.VALOR;
    o.SLD_MXM = in.SLD_MXM;
    o.AGR_DVG = in.AGR_DVG;
    o.FORMA_D = in.FORMA_D;
    o.ESTADO = in.ESTADO;
  } else if (t == NoveltyType::Allowance) {
    o.F2 = in.F2;
    o.CUOTA = in.CUOTA;
    o.VALOR = in.VALOR;
    o.FORMAPAGO = in.FORMAPAGO;
    o.IDTERCERO = in.IDTERCERO;
    o.NROCTROL = in.NROCTROL;  // the document number typed in the form
    o.TIPOBENEF = in.TIPOBENEF;
  } else if (t == NoveltyType::StructureChange) {
    o.COD_MOTIVO = in.COD_MOTIVO;
    o.INDICE = in.INDICE;
    o.CODIGO_D = in.CODIGO_D;
    o.CODIGO_H = in.CODIGO_H;
  } else if (t == NoveltyType::SalaryChange) {
    o.COD_MOTIVO = in.COD_MOTIVO;
    o.SALARIO_A = in.SALARIO_A;
    o.SALARIO_N = in.SALARIO_N;
  } else if (t == NoveltyType::SeveranceAdvance) {
    o.LEXPEDICION = in.LEXPEDICION;
  }
  return o;
}

void stamp_creation(NAX& nax, std::int32_t day) {
  const core::Ymd d = core::ymd(day);
  // Pads month and day to two digits: 5 March gives "03" and "05".
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  nax.F_GENERA = day;
  nax.ANO_GENERA = std::to_string(d.year);
  nax.MES_GENERA = two(d.month);
  nax.DIA_GENERA = two(d.day);
}

void copy_employee_structure(NAX& n, const EMP& e) {
  auto c = [](const auto& v) { return core::clip(v.str()); };
#define KOVI_COPY_FIELD(name, ...) n.name = c(e.name);
  // The 0 merely fills the width argument; KOVI_COPY_FIELD discards the type, so no zero-width
  // text is ever formed.
  KOVI_STRUCTURE_FIELDS(KOVI_COPY_FIELD, 0)
  KOVI_AREA_FIELDS(KOVI_COPY_FIELD)
#undef KOVI_COPY_FIELD
  n.CDGCIA = c(e.CDG_CCF);
}

}  // namespace data
