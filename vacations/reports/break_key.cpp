// The vacation reports' break key: the break entries' columns and their descriptions (catalog
// rows for payroll, job, labour and union relations and contract type; code and description for
// a structure value).
#include "authorization/reports/break_key.h"

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "vacations/reports/vacation_reports.h"

namespace {

// The prime callback sets the key columns in the shared buffer of R, cleared first so that no
// column keeps a value from an earlier lookup. Any nonzero fetch result counts as a miss and gives
// an empty description.
template <class R, class Prime>
std::string description(const char* key, Prime prime) {
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  if (f.fetch(key) != 0) return {};
  return f.buffer().DESCRIPCION.clip();
}

// The catalog description of the classifications that have one; false for the others.
bool catalog_description(const std::string& name, std::string& out) {
  // The key values come from the EMP buffer, so the employee's row must be loaded before the break
  // key is computed.
  const data::EMP& emp = db::buf<data::EMP>();
  if (name == "NOMINA") {
    // A payroll is keyed by type and class together, so both columns are primed.
    out = description<data::NOM>("NOMLLAVE", [&](data::NOM& r) {
      r.TIPO_NOM = emp.TIPO_NOM;
      r.CLASE_NOM = emp.CLASE_NOM;
    });
    return true;
  }
  if (name == "OFICIO") {
    out = description<data::OFI>("OFILLAVE", [&](data::OFI& r) { r.OFICIO = emp.OFICIO; });
    return true;
  }
  if (name == "RELACION SINDICAL") {
    out = description<data::RSI>("RSILLAVE", [&](data::RSI& r) { r.REL_SINDICAL = emp.REL_SINDICAL; });
    return true;
  }
  if (name == "RELACION LABORAL") {
    out = description<data::REL>("RELLLAVE", [&](data::REL& r) { r.REL_LABORAL = emp.REL_LABORAL; });
    return true;
  }
  if (name == "TIPO CONTRATO") {
    out = description<data::CTB>("CTBLLAVE", [&](data::CTB& r) { r.TP_CONTR = emp.TP_CONTR; });
    return true;
  }
  return false;
}

}  // namespace

namespace vacations {

reports::BreakMember vacation_break_member() {
  reports::BreakMember m;
  m.excluded = {"EMPLEADO", "SALIDA REAL", "REGRESO REAL", "SALIDA PROGRAMADA"};
  // The callback adds one entry's description to the text built so far; n == 1 starts the text
  // afresh.
  m.describe = [](const reports::BreakRow& key_row, data::QCL& entry, const std::string& value, int n,
                  std::string& descriptions) {
    const std::string name = core::upper(core::clip(entry.CLASIFICA.str()));
    std::string d;
    if (catalog_description(name, d)) {
      // A catalog miss still adds its comma when n is above 1: "Area: 001 Ventas" becomes "Area:
      // 001 Ventas,".
      descriptions = n == 1 ? d : std::string(core::clip(descriptions)) + "," + d;
      return;
    }
    if (!reports::is_structure_name(entry.CLASIFICA.str()) || VERDTR(entry.CLASIFICA.clip()).empty()) return;
    const reports::StructureRow row = reports::structure_row(entry, value, key_row.company);
    const std::string text = std::string(core::clip(entry.CLASIFICA.str())) + ": " + row.code + " " + row.description;
    // This branch tests the text and not n, so a payroll without a catalog row followed by an area
    // gives "Area: ..." with no leading comma.
    descriptions = core::clip(descriptions).empty() ? text : std::string(core::clip(descriptions)) + ", " + text;
  };
  return m;
}

}  // namespace vacations

namespace renu {

// No break input is passed here, unlike in the reports' data pass, which hands over the input
// captured at the start.
void VacationBreakKey() { reports::compute_break_key(vacations::vacation_break_member()); }

}  // namespace renu
