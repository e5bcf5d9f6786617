#include "suite/sqlsupport/davu.h"

#include <atomic>

#include "data/emp.h"
#include "data/globals.h"
#include "data/structure.h"
#include "data/support.h"
#include "platform/core/decimal.h"
#include "platform/core/picture.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "suite/libraries.h"
#include "suite/sqlsupport/quiet.h"

namespace davu {
namespace {
std::atomic<bool> g_init{false};
}
void INIT(void* em, void* sm) {
  ::siblings::note_call("DAVU:INIT", em, sm);
  g_init = true;
}
void KILL() {
  ::siblings::note_call("DAVU:KILL");
  g_init = false;
}
bool initialized() { return g_init; }
}  // namespace davu

namespace {
// A value as it is stored: without trailing blanks.
std::string stored(std::string_view s) { return std::string(core::clip(s)); }

// The first column of the statement's first row as text, kept as written (up to the column's
// 255 characters); false when it gives none or is refused.
template <class... V>
bool first_value(const std::string& key, const std::string& text, std::string& out, const V&... values) {
  core::VarText<256> v;
  bool found = false;
  const db::Result<int> rows = davu::quiet::each_row(
      key, text,
      [&](const db::Row& r) {
        if (found) return;
        r.read(0, v);
        found = true;
      },
      values...);
  if (!rows || !found) return false;
  out = v.str();
  return true;
}
}  // namespace

std::string FNSQLFMT(std::string_view value) {
  std::string_view v = core::clip(value);
  std::string out = "'";
  for (char c : v) {
    if (c == '\0') continue;  // a NUL would end the statement text early
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string davu::sql_date(core::Date d) { return sql_date(d, glo.FORMATFECHA.clip()); }

std::string davu::sql_date(core::Date d, std::string_view picture) {
  if (d <= 0) return FNSQLFMT("0");
  return FNSQLFMT(core::format(static_cast<long long>(d.days), core::clip(picture)));
}

std::string LEERVSV(std::string_view id, std::uint8_t flag, std::string_view description, std::string_view type,
                    std::string_view def, std::string_view, std::string_view) {
  std::string value;
  if (first_value("davu:read-variable", "SELECT VALOR FROM VSV WHERE IDVARIABLE = ?", value, stored(id))) return value;
  if (flag == 1 && !core::clip(id).empty()) {
    // Another thread may have recorded it first; the default stands either way.
    (void)davu::quiet::change("davu:record-variable",
                              "INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES (?, ?, ?, ?)",
                              stored(core::cut(id, data::VSV::def().fields[0].capacity)),
                              stored(core::cut(description, 80)), stored(core::cut(type, 12)),
                              stored(core::cut(def, 255)));
  }
  return std::string(def);
}

std::string VARCPTGEN(std::string_view payroll_concept, std::string_view, std::string_view, std::string_view variable,
                      std::uint8_t) {
  std::string value;
  first_value("davu:read-concept-variable", "SELECT VALOR FROM VCP WHERE CONCEPTO = ? AND IDVARIABLE = ?", value,
              stored(payroll_concept), stored(variable));
  return value;
}

// O_VERSELFSV and the rule table: selfservice.cpp.

std::string VERDTR(std::string_view name, std::uint8_t) {
  auto& fm = db::access<data::DTR>();
  fm.clear();
  fm.buffer().INDICE = core::clip(name);
  if (core::clip(name).empty()) return {};
  if (fm.fetch("DTRLLAVE") == 0) return fm.buffer().INDICE.str();
  // The dimension as the installation spells it: names are compared without regard to letter case.
  bool found = fm.sql("SELECT * FROM DTR WHERE UPPER(INDICE) = " + core::upper(FNSQLFMT(name)) + " ORDER BY INDICE") == 0 &&
               fm.next() == 0;
  const data::DTR row = fm.buffer();
  while (found && fm.next() == 0) {
  }
  fm.clear();
  if (!found) return {};
  fm.buffer() = row;
  return row.INDICE.str();
}

int O_TRAEDST_DTX(std::string_view, std::string_view code, std::string_view dimension) {
  const data::StructureCode c = data::fetch_structure_code(dimension, code, glo.CIAUSR.str());
  if (c.per_company) {
    if (!c.found) db::access<data::DTX>().clear();
    return 2;
  }
  if (!c.found) db::access<data::DTS>().clear();
  return 1;
}

int O_CNSHSL() {
  const data::EMP& emp = db::buf<data::EMP>();
  auto& hsl = db::access<data::HSL>();
  if (emp.CNSHSL > 0) {
    hsl.clear();
    hsl.buffer().CNSHSL = emp.CNSHSL;
    if (hsl.fetch("HSLLLAVE") == 0 && hsl.buffer().EMPLEADO == emp.EMPLEADO) return 0;
  }
  // No consecutive recorded on the employee: the latest row by date of change.
  db::SqlText st;
  st << "SELECT * FROM HSL WHERE HSL.EMPLEADO = " << FNSQLFMT(emp.EMPLEADO.str())
     << " ORDER BY HSL.F_AUMENTO DESC, HSL.CNSHSL DESC";
  hsl.clear();
  if (hsl.sql(st) != 0 || hsl.next() != 0) {
    hsl.clear();
    return 1;
  }
  return 0;
}

namespace davu {
int draw_consecutive(std::string_view module_code) {
  // One statement creates the code's row at 1 or advances it, and answers the new value: the
  // database serialises two draws of one code, on any connection of any process.
  const db::Result<long long> value =
      db::integer("davu:draw-consecutive",
                  "INSERT INTO CNS (MODULO, CONSECUTIVO) VALUES (?, 1) ON CONFLICT (MODULO) "
                  "DO UPDATE SET CONSECUTIVO = CNS.CONSECUTIVO + 1 RETURNING CONSECUTIVO",
                  stored(module_code));
  if (!value) return db::kFileSystem;  // the refusal is in the thread's error status
  auto& cns = db::access<data::CNS>();
  cns.clear();
  cns.buffer().MODULO = module_code;
  cns.buffer().CONSECUTIVO = static_cast<std::int32_t>(value.value());
  return 0;
}
}  // namespace davu

int OGENCNS() { return davu::draw_consecutive(glo.MODULO.str()); }

std::string OCHGCAMPO(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) return std::string(text);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::int32_t ODRIVERPEGAR(std::string_view) { return static_cast<std::int32_t>(glo.DRIVERPEGAR.length()); }

double O_FACTOR(std::string_view ind_parcial) {
  const data::EMP& emp = db::buf<data::EMP>();
  if (core::upper(core::clip(ind_parcial)) != "P" || emp.HORAS_PARCIAL <= 0) return 1.0;
  core::Decimal per_day = core::numeric_value(LEERVSV("Davu:HorasDia", 0, "Horas por dia", "Numerica", "8"));
  core::Decimal days = core::numeric_value(LEERVSV("Davu:DiasPeriodo", 0, "Dias por periodo", "Numerica", "30"));
  core::Decimal full = per_day * days;
  if (full.is_zero()) return 1.0;
  return core::Decimal::from_double(emp.HORAS_PARCIAL, 4).div(full, 6).to_double();
}
