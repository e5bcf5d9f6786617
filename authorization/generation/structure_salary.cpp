#include "authorization/generation/structure_salary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authorization/generation/control_number.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/nax.h"
#include "data/nax_writes.h"
#include "data/structure.h"
#include "data/support.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "suite/sqlsupport/davu.h"

namespace generation {
namespace {

using Notices = std::vector<runtime::Notice>;

void inform(Notices& out, const std::string& text, const std::string& caption = {},
            runtime::Icon icon = runtime::Icon::Information) {
  out.push_back({text, caption, icon, runtime::button::OK});
}

// A failure found inside the transaction: the transaction is undone first, then the user is told,
// so that no transaction waits on a dialog.
struct Failure {
  std::string stop;     // the stop dialog's text, when a statement or a write was refused
  std::string message;  // the message box that follows it
  std::string caption;
  runtime::Icon icon = runtime::Icon::Exclamation;
  Outcome outcome = Outcome::Failed;
};

std::string code_text(const db::ErrorState& e) { return std::to_string(e.code); }

// The failure of a write of the generation's own (employee, draw, stamp, commit).
Failure write_failure(const std::string& what) {
  const db::ErrorState& e = db::last_error();
  Failure f;
  f.message = what + " - Revise";
  if (!e.file_error.empty()) f.message += "|" + e.file_error;
  return f;
}

// ---- Checks ---------------------------------------------------------------------------------------

bool reason_exists() {
  auto& tmt = db::access<data::TMT>();
  tmt.clear();
  tmt.buffer().COD_MOTIVO = db::buf<data::NAX>().COD_MOTIVO;
  return tmt.fetch("TMTLLAVE") == 0;
}

// CheckNewStructureValue: the new code is a code of the dimension, in DTX for the user's company
// when the dimension keeps its codes per company, else in DTS (also when DTR does not know it).
bool new_structure_value_exists() {
  const data::NAX& n = db::buf<data::NAX>();
  return data::fetch_structure_code(n.INDICE.str(), n.CODIGO_H.str(), glo.CIAUSR.str()).found;
}

// ---- Writes -------------------------------------------------------------------------------------

// The employee back, the number drawn under GLO:MODULO and the stamp: the common end of both writers.
std::optional<Failure> finish(char type, std::string& number, std::int32_t today) {
  if (db::access<data::EMP>().update() != 0) return write_failure("Error al grabar en EMP");
  if (!NextControlNumber(type, number))
    return write_failure("Error al asignar el Número de Control");
  // The stamp only while the novelty is still approved and unstamped in the database.
  const db::Result<bool> stamped = data::stamp_generation(db::buf<data::NAX>(), number, today);
  if (!stamped) return write_failure("Error al grabar en NAX");
  if (!stamped.value()) {
    Failure f;
    f.outcome = Outcome::PassedOver;
    return f;
  }
  return std::nullopt;
}

// FindLastStructureChange: the change date of the employee's last change of the dimension, 0 when
// there is none. False when the statement was refused.
bool last_structure_change(std::int32_t& last_date) {
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  auto& dtrv = db::access<data::DTRV>();
  db::SqlText st;
  st << "SELECT * FROM DTRV WHERE  DTRV.ENTIDAD = " << FNSQLFMT("EMP") << " AND " << " DTRV.CODIGOENTIDAD = "
     << FNSQLFMT(e.EMPLEADO.str()) << " AND " << " DTRV.INDICE = " << FNSQLFMT(n.INDICE.str())
     << " ORDER BY DTRV.FCAMBIO, DTRV.CNSDTRV";
  last_date = 0;
  dtrv.clear();
  if (dtrv.sql(st) != 0) return false;
  while (dtrv.next() == 0) last_date = dtrv.buffer().FCAMBIO;
  return true;
}

// The row's identifier: the day and the clock. Two changes generated within one hundredth of a
// second take the next free clock value, so that the second is not lost to a duplicate key.
std::string new_structure_change_id() {
  const std::string day = std::to_string(core::to_yyyymmdd(core::today()));
  auto& dtrv = db::access<data::DTRV>();
  for (std::int64_t t = core::clock();; ++t) {
    const std::string id = day + std::to_string(t);
    dtrv.clear();
    dtrv.buffer().CNSDTRV = id;
    if (dtrv.fetch("DTRVLLAVE") != 0) return id;
  }
}

// WriteStructureChange, inside the transaction.
std::optional<Failure> write_structure_change(std::string& number, std::int32_t today) {
  const data::NAX& n = db::buf<data::NAX>();
  data::EMP& e = db::buf<data::EMP>();
  std::int32_t previous = 0;
  if (!last_structure_change(previous)) {
    const db::ErrorState& err = db::last_error();
    Failure f;
    f.stop = err.text + " DTRV " + err.file_error;
    return f;
  }
  if (previous == 0) previous = e.F_ANTIGUEDAD;
  if (n.F1 <= previous) {
    Failure f;
    f.message = "Fecha Invalida  - Menor Que Vigencia Anterior ";
    f.caption = "Revise";
    f.icon = runtime::Icon::Information;
    f.outcome = Outcome::Refused;
    return f;
  }
  const std::string id = new_structure_change_id();
  auto& dtrv = db::access<data::DTRV>();
  dtrv.clear();
  data::DTRV& r = dtrv.buffer();
  r.CNSDTRV = id;
  r.ENTIDAD = "EMP";
  r.CODIGOENTIDAD = n.EMPLEADO.clip();
  r.INDICE = n.INDICE.clip();
  r.CODIGO_ANT = n.CODIGO_D.clip();
  r.F_ANTERIOR = previous;
  r.FCAMBIO = n.F1;
  r.CODIGO_NUEVO = n.CODIGO_H.clip();
  r.COD_MOTIVO = n.COD_MOTIVO.clip();
  if (dtrv.insert() != 0) {
    const db::ErrorState& err = db::last_error();
    Failure f;
    f.stop = err.text + " ADD DTRV " + err.file_error;
    return f;
  }
  data::ApplyStructureValue(n, e);
  return finish('C', number, today);
}

// FillSalaryHistoryRow over the HSL buffer.
void fill_salary_history_row(const std::string& salary_type, const std::string& salary_detail) {
  const data::NAX& n = db::buf<data::NAX>();
  const data::EMP& e = db::buf<data::EMP>();
  data::HSL& h = db::buf<data::HSL>();
  h.EMPLEADO = e.EMPLEADO;
  h.F_AUMENTO = n.F1;
  h.SALARIO = n.SALARIO_N;
  h.COD_MOTIVO = n.COD_MOTIVO;
  h.TIPO_NOM = e.TIPO_NOM;
  if (e.IND_PARCIAL.clip() == "P") h.HORAS_PARCIAL = e.HORAS_PARCIAL;
  if (e.REL_LABORAL.clip() == db::buf<data::VSY>().REL_LABORAL.clip()) h.VALOR_RELACION = e.VALOR_RELACION;
  const bool hourly = core::clip(salary_type) == "H";
  h.TIPO_SALARIO = hourly ? "H" : "N";
  h.DETALLE_SALARIO = hourly ? salary_detail : std::string();
}

// ScanSalaryHistory: the employee's row of the novelty's date, left in the HSL buffer (its
// consecutive, 0 when there is none). False when the statement was refused.
bool scan_salary_history(std::int32_t& found) {
  const data::NAX& n = db::buf<data::NAX>();
  auto& hsl = db::access<data::HSL>();
  db::SqlText st;
  st << " SELECT * FROM HSL  WHERE  HSL.EMPLEADO = " << FNSQLFMT(db::buf<data::EMP>().EMPLEADO.str())
     << " ORDER BY HSL.F_AUMENTO ";
  found = 0;
  hsl.clear();
  if (hsl.sql(st) != 0) return false;
  while (hsl.next() == 0)
    if (found == 0 && hsl.buffer().F_AUMENTO == n.F1) found = hsl.buffer().CNSHSL;
  // The result is read off so that no statement stays open on the connection; the row found is
  // read again by its key for the write that follows.
  if (found > 0) {
    hsl.clear();
    hsl.buffer().CNSHSL = found;
    if (hsl.fetch("HSLLLAVE") != 0) return false;
  }
  return true;
}

// The next consecutive of the salary history (0 when the statement was refused).
std::int32_t next_salary_history_number() {
  auto& w = db::access<data::WDUM>();
  if (w.sql("SELECT COALESCE(MAX(CNSHSL), 0) + 1 FROM HSL") != 0 || w.next() != 0) return 0;
  const auto n = static_cast<std::int32_t>(w.buffer().CUENTA);
  while (w.next() == 0) {
  }
  return n;
}

// WriteSalaryChange, inside the transaction.
std::optional<Failure> write_salary_change(std::string& number, std::int32_t today) {
  const data::NAX& n = db::buf<data::NAX>();
  data::EMP& e = db::buf<data::EMP>();
  auto& hsl = db::access<data::HSL>();
  // The current salary row gives the kind of salary and its detail.
  hsl.clear();
  if (O_CNSHSL() != 0) hsl.clear();
  const std::string salary_type = hsl.buffer().TIPO_SALARIO.str();
  const std::string salary_detail = hsl.buffer().DETALLE_SALARIO.str();
  auto history_failure = [&](const std::string& stop) {
    Failure f;
    f.stop = stop;
    f.message = "ERROR CREANDO EL HSL DEL EMPLEADO " + n.EMPLEADO.str();
    f.icon = runtime::Icon::None;
    return f;
  };
  std::int32_t found = 0;
  if (!scan_salary_history(found)) {
    const db::ErrorState& err = db::last_error();
    return history_failure(code_text(err) + " HSL " + err.file_error);
  }
  if (found <= 0) {
    // A new row of the date, under the next consecutive of the table.
    const std::int32_t next = next_salary_history_number();
    hsl.clear();
    hsl.buffer().CNSHSL = next;
    fill_salary_history_row(salary_type, salary_detail);
    if (next == 0 || hsl.insert() != 0) {
      const db::ErrorState& err = db::last_error();
      return history_failure("ERROR CREANDO EL HSL " + err.text + " " + code_text(err));
    }
    found = next;
  } else {
    fill_salary_history_row(salary_type, salary_detail);
    if (hsl.update() != 0) {
      const db::ErrorState& err = db::last_error();
      return history_failure("ERROR MODIFICANDO EL HSL " + err.text + " " + code_text(err));
    }
  }
  e.F_AUMENTO = n.F1;
  e.CNSHSL = found;
  return finish('S', number, today);
}

}  // namespace

Outcome generate_structure_or_salary(char type, Notices& notices, const runtime::PassHooks& hooks) {
  const data::NAX& n = db::buf<data::NAX>();
  // The checks of the type: nothing is written or drawn before they pass.
  if (!reason_exists()) {
    inform(notices, "Tipo de Motivo No encontrada - Revise");
    return Outcome::Refused;
  }
  if (type == 'C') {
    if (!data::CheckCurrentStructureValue(n, db::buf<data::EMP>())) {
      inform(notices, "Estructura actual no pertenece al Empleado  - Revise");
      return Outcome::Refused;
    }
    if (!new_structure_value_exists()) {
      inform(notices, "Estructura nueva no Encontrada  - Revise");
      return Outcome::Refused;
    }
  }
  // The history row, the employee, the number and the stamp: all of them or none.
  const data::EMP employee = db::buf<data::EMP>();
  db::Transaction tx;
  if (!tx.began()) {
    const Failure f = write_failure("Error al iniciar la generación de la novedad");
    inform(notices, f.message, {}, f.icon);
    return Outcome::Failed;
  }
  std::string number;
  const std::int32_t today = core::today();
  std::optional<Failure> failure =
      type == 'C' ? write_structure_change(number, today) : write_salary_change(number, today);
  if (!failure && !tx.commit()) failure = write_failure("Error al grabar la generación de la novedad");
  if (failure) {
    tx.rollback();
    db::buf<data::EMP>() = employee;
    if (!failure->stop.empty()) hooks.ask_go_on(failure->stop);  // the novelty is undone either way
    if (!failure->message.empty()) inform(notices, failure->message, failure->caption, failure->icon);
    return failure->outcome;
  }
  data::NAX& stamped = db::buf<data::NAX>();
  stamped.NROCTROL = number;
  stamped.F_CTROL = today;
  return Outcome::Generated;
}

}  // namespace generation
