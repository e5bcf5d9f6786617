/*
 * Computes the key by which a report on novelties breaks into groups, with the descriptions that
 * head each group. break_key() walks the classification queue in order, turns each used entry into
 * one or more column names, reads their values from the NAX, EMP and VAC buffers and asks the
 * member's callback for the description. The values therefore belong to whatever rows those
 * buffers hold, and the caller must have the novelty and its employee current first.
 * compute_break_key() then stores the result in the globals, and DISRMPTO does so for the novelty
 * report.
 */
#include "authorization/reports/break_key.h"

#include <algorithm>
#include <type_traits>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/nax.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "data/vacation.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"

namespace reports {

namespace {

// Visits the record's fields and takes the first whose name matches in any letter case; an unknown
// name gives blank text. The text is for comparing and grouping, not for display.
template <class R>
std::string field_text(const R& r, std::string_view name) {
  std::string out;
  bool found = false;
  r.visit([&](const char* n, const auto& f) {
    if (found || core::upper(n) != core::upper(name)) return;
    found = true;
    using F = std::decay_t<decltype(f)>;
    // std::to_string writes six decimals, so 1250.5 comes as "1250.500000" and leaves as "1250.5".
    // The zeros stop at the point, which goes last: 10 ends as "10", not "1".
    if constexpr (std::is_same_v<F, double>) {
      std::string s = std::to_string(f);
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
      out = s;
    } else if constexpr (std::is_same_v<F, core::Date> || std::is_same_v<F, core::Time>) {
      // Dates and times give their stored number rather than a formatted text.
      out = std::to_string(static_cast<std::int32_t>(f));
    } else if constexpr (std::is_integral_v<F>) {
      out = std::to_string(static_cast<long long>(f));
    } else {
      out = f.clip();
    }
  });
  return out;
}

std::string cut20(const std::string& s) { return std::string(core::cut(s, 20)); }

// Reads a row by key from a cleared record; a missing row leaves the record cleared.
template <class R, class Prime>
R& read(const char* key, Prime prime) {
  // The result refers to the table's own buffer, not to a copy, so the next read of the same table
  // overwrites it. Callers take the description at once. The key must be primed after the clear,
  // which would wipe it.
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  if (f.fetch(key) != 0) f.clear();
  return f.buffer();
}

const char* const kStructureNames[] = {"Area",   "Depto",         "Ccosto",   "Ubicacion",   "Grupo",
                                       "Subgrupo", "Nivel",       "ClaseEmpleado", "Division", "SubDivision",
                                       "Proyecto", "Sucursal",   "Seccion"};

}  // namespace

// With any_case, "DEPTO" matches "Depto"; without it only the exact spelling does. Trailing blanks
// do not count in either case.
bool is_structure_name(std::string_view name, bool any_case) {
  const std::string upper = core::upper(core::clip(name));
  for (const char* n : kStructureNames)
    if (any_case ? upper == core::upper(n) : core::clip(name) == n) return true;
  return false;
}

// "NAX:EMPLEADO" gives the employee of the novelty in the buffer. A name without a colon, or of a
// table other than these three, gives blank text instead of failing.
std::string column_value(std::string_view column) {
  const std::string c(core::clip(column));
  const std::size_t colon = c.find(':');
  if (colon == std::string::npos) return {};
  const std::string table = core::upper(c.substr(0, colon)), field = c.substr(colon + 1);
  if (table == "NAX") return field_text(db::buf<data::NAX>(), field);
  if (table == "EMP") return field_text(db::buf<data::EMP>(), field);
  if (table == "VAC") return field_text(db::buf<data::VAC>(), field);
  return {};
}

// PORCIA comes from the DTR row in the buffer and chooses, with the classification, where the code
// is looked up, so that row must be current before the call. The entry is changed too, and through
// it the QCL buffer that compute_break_key() stores.
StructureRow structure_row(data::QCL& entry, const std::string& value, const std::string& company) {
  entry.PORCIA = static_cast<core::Byte>(db::buf<data::DTR>().PORCIA != 0);
  const data::StructureCode c = data::fetch_structure_code(entry.PORCIA != 0, entry.CLASIFICA.str(), value, company);
  // A code that is not there leaves its table's buffer cleared.
  if (!c.found) {
    if (c.per_company)
      db::access<data::DTX>().clear();
    else
      db::access<data::DTS>().clear();
    return {};
  }
  const std::string code = c.per_company ? db::buf<data::DTX>().CODIGO.clip() : db::buf<data::DTS>().CODIGO.clip();
  return {code, std::string(core::clip(c.description))};
}

BreakInput BreakInput::from_globals() {
  return {glo.QCL.entries(), glo.CIAUSR.str(), glo.TRCINDICECIA.str(), glo.TIPO_NV.str()};
}

// Touches no global of its own: the result is returned for compute_break_key() to store.
BreakKey break_key(const BreakMember& member, const BreakInput& in) {
  BreakKey key;
  std::string names;
  int n = 0;

  // The company starts as the user's. If the queue has an entry of the company classification,
  // that entry's column value replaces it, the last one winning; entries with CNS of 0 count here,
  // though they are left out of the key below.
  BreakRow row{in.user_company, in.type};
  if (!core::clip(in.company_classification).empty())
    for (const data::QCL& e : in.queue)
      if (core::upper(core::clip(e.CLASIFICA.str())) == core::upper(core::clip(in.company_classification)))
        row.company = cut20(column_value(OCHGCAMPO(e.CAMPO.str(), ".", ":")));

  std::string descriptions;
  for (const data::QCL& entry : in.queue) {
    if (entry.CNS <= 0) continue;
    const std::string name = core::upper(core::clip(entry.CLASIFICA.str()));
    if (std::find(member.excluded.begin(), member.excluded.end(), name) != member.excluded.end()) continue;
    // A copy, so that the callback may change it without touching the queue. Each used entry
    // replaces the one before, which leaves the last one in `last`, or nothing when no entry was
    // used.
    data::QCL& work = key.last.emplace(entry);  // the work buffer of the steps
    const std::string expression = OCHGCAMPO(work.CAMPO.str(), ".", ":");
    ++n;
    // An expression may itself hold several columns: "EMP:TIPO_NOM,EMP:CLASE_NOM" adds two names
    // to the list but counts once in n.
    names = n == 1 ? expression : std::string(core::clip(names)) + "," + expression;
    // A column list's own value is that of its first column (as the description tables read it).
    const std::string value = cut20(column_value(expression.substr(0, expression.find(','))));
    if (member.describe) member.describe(row, work, value, n, descriptions);
  }
  key.descpmto = std::string(core::cut(descriptions, 255));
  if (!core::clip(names).empty()) {
    key.camrpmto = core::clip(names);
    // The values of all the columns, joined in queue order; the compared key keeps them apart.
    std::size_t start = 0;
    const std::string all(core::clip(names));
    for (;;) {
      const std::size_t comma = all.find(',', start);
      const std::string v = column_value(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      key.rpmto += v;
      // Without the separator the values "1" and "23" would equal "12" and "3", both "123", and
      // two groups would run together.
      if (start > 0) key.grupo += kBreakSeparator;
      key.grupo += v;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // The texts as their globals hold them (255 characters).
  key.rpmto = std::string(core::cut(key.rpmto, 255));
  key.camrpmto = std::string(core::cut(key.camrpmto, 255));
  // The first 20 characters of the column names, not of their values.
  key.string99 = std::string(core::cut(core::clip(key.camrpmto), 20));
  return key;
}

void set_break_globals(const BreakKey& key) {
  glo.RPMTO = key.rpmto;
  glo.RPMTO_GRUPO = key.grupo;
  glo.CAMRPMTO = key.camrpmto;
  glo.DESCPMTO = key.descpmto;
  glo.STRING99 = key.string99;
}

void compute_break_key(const BreakMember& member) { compute_break_key(member, BreakInput::from_globals()); }

// The globals are written only after the whole key is computed. The QCL buffer keeps its old entry
// when no entry was used, while the break texts are replaced in any case.
void compute_break_key(const BreakMember& member, const BreakInput& input) {
  const BreakKey key = break_key(member, input);
  if (key.last) glo.QCL.buffer = *key.last;
  set_break_globals(key);
  glo.CIA_TRC.clear();
}

}  // namespace reports

namespace renu {

namespace {

// The description of one used entry's value, or nothing (false) for the classifications that
// append none.
bool description(const reports::BreakRow& row, const data::QCL& e, std::string& out) {
  // Reads the EMP and NAX buffers, so both must hold the row being grouped. A code without a row
  // in its table still returns true, with a blank description.
  const std::string name = core::upper(core::clip(e.CLASIFICA.str()));
  const data::EMP& emp = db::buf<data::EMP>();
  const data::NAX& nax = db::buf<data::NAX>();
  if (name == "NOMINA") {
    out = reports::read<data::NOM>("NOMLLAVE", [&](data::NOM& r) {
            r.TIPO_NOM = emp.TIPO_NOM;
            r.CLASE_NOM = emp.CLASE_NOM;
          }).DESCRIPCION.clip();
    return true;
  }
  if (name == "RELACION SINDICAL") {
    out = reports::read<data::RSI>("RSILLAVE", [&](data::RSI& r) { r.REL_SINDICAL = emp.REL_SINDICAL; }).DESCRIPCION.clip();
    return true;
  }
  if (name == "OFICIO") {
    out = reports::read<data::OFI>("OFILLAVE", [&](data::OFI& r) { r.OFICIO = emp.OFICIO; }).DESCRIPCION.clip();
    return true;
  }
  if (name == "EMPLEADO") {
    out = nax.EMPLEADO.clip();
    return true;
  }
  if (name == "CLASE") {
    // The same CLASE code is looked up in a different table for sick leave, absence and overtime.
    // For another type, all types included, it falls through to false and nothing is appended.
    const data::NoveltyType tipo = data::type_of(row.type);
    if (tipo == data::NoveltyType::SickLeave) {
      out = reports::read<data::INC>("INCLLAVE", [&](data::INC& r) { r.INCAPC = nax.CLASE.str(); }).DESCRIPCION.clip();
      return true;
    }
    if (tipo == data::NoveltyType::Absence) {
      out = reports::read<data::APT>("APTLLAVE", [&](data::APT& r) { r.AUSENCIA = nax.CLASE.str(); }).DESCRIPCION.clip();
      return true;
    }
    if (tipo == data::NoveltyType::Overtime) {
      out = reports::read<data::CPT>("CPTLLAVE", [&](data::CPT& r) { r.CONCEPTO = nax.CLASE.str(); }).DESCRIPCION.clip();
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace renu

namespace reports {

// Structure classifications get their description through structure_row(), the others through
// renu::description().
BreakMember novelty_break_member() {
  BreakMember m;
  m.describe = [](const reports::BreakRow& row, data::QCL& entry, const std::string& value, int n,
                  std::string& descriptions) {
    if (reports::is_structure_name(entry.CLASIFICA.str())) {
      // Nothing is described here, but the entry's columns are already among the names, so it
      // still takes part in the key.
      if (VERDTR(entry.CLASIFICA.clip()).empty()) return;
      const std::string d = reports::structure_row(entry, value, row.company).description;
      descriptions = core::clip(descriptions).empty() ? d : std::string(core::clip(descriptions)) + "," + d;
      return;
    }
    std::string d;
    if (renu::description(row, entry, d)) descriptions = n == 1 ? d : std::string(core::clip(descriptions)) + "," + d;
  };
  return m;
}

}  // namespace reports

namespace renu {
// Has to be called again for each row, as the key follows the current buffers.
void DISRMPTO() { reports::compute_break_key(reports::novelty_break_member()); }
}  // namespace renu
