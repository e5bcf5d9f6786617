/*
 * Ties the dimension name in a novelty to an EMP field through the table kFields, and looks up the
 * codes of a dimension. Fetching, checking and applying a value all go through
 * find_structure_field, so they agree on which names count. Those three work on the records passed
 * in and store nothing, while fetch_structure_code reads the tables and changes their buffers.
 */
#include "data/structure.h"

#include "platform/db/session.h"

namespace data {

namespace {
#define S20(n, f) StructureField{n, &EMP::f, nullptr, 20}
#define S4(n, f) StructureField{n, nullptr, &EMP::f, 4}
// Each entry sets one of the two member pointers and leaves the other null; structure_value and
// ApplyStructureValue choose by field20. Name and member can differ: "Sucursal" stands for
// SUC_CIA.
const StructureField kFields[] = {
    S20("Tercero", TERCERO),          S20("Area", AREA),
    S20("Ccosto", CCOSTO),            S20("Depto", DPTO),
    S20("Grupo", GRUPO),              S20("Subgrupo", SUBGRUPO),
    S20("Seccion", SECCION),          S20("Sucursal", SUC_CIA),
    S20("Ubicacion", UBICACION),      S20("Proyecto", PROYECTO),
    S20("Nivel", NIVEL),              S20("Oficio", OFICIO),
    S4("TipoNomina", TIPO_NOM),       S4("ClaseNomina", CLASE_NOM),
    S20("RelacionSindical", REL_SINDICAL), S20("RelacionLaboral", REL_LABORAL),
    S20("ClaseEmpleado", CLASE_EMP),  S4("ContratoTrabajo", TP_CONTR),
    S20("Division", DIVISION),        S20("Subdivision", SUBDIVISION),
};
#undef S20
#undef S4
}  // namespace

const StructureField* structure_fields(std::size_t& count) {
  count = std::size(kFields);
  return kFields;
}

const StructureField* find_structure_field(std::string_view name) {
  const std::string n = core::upper(core::clip(name));
  for (const auto& f : kFields)
    if (core::upper(f.name) == n) return &f;
  return nullptr;
}

std::string structure_value(const EMP& emp, const StructureField& f) {
  return f.field20 ? (emp.*f.field20).str() : (emp.*f.field4).str();
}

void FetchCurrentStructureValue(NAX& nax, const EMP& emp) {
  if (const StructureField* f = find_structure_field(nax.INDICE.str())) nax.CODIGO_D = structure_value(emp, *f);
}

bool CheckCurrentStructureValue(const NAX& nax, const EMP& emp) {
  const StructureField* f = find_structure_field(nax.INDICE.str());
  return !f || core::same_text(structure_value(emp, *f), nax.CODIGO_D.str());
}

void ApplyStructureValue(const NAX& nax, EMP& emp) {
  const StructureField* f = find_structure_field(nax.INDICE.str());
  if (!f) return;
  if (f->field20)
    emp.*f->field20 = nax.CODIGO_H.str();
  else
    emp.*f->field4 = nax.CODIGO_H.str();
}

// The blank is added even when both names are empty. The cut comes last, so a surname of 160
// characters leaves no room for the first names.
std::string employee_display_name(const EMP& emp) {
  std::string s = std::string(core::clip(emp.APELLIDO.str())) + " " + std::string(core::clip(emp.NOMBRE.str()));
  return std::string(core::cut(s, 160));
}

StructureCode fetch_structure_code(std::string_view dimension, std::string_view code, std::string_view company) {
  auto& dtr = db::access<DTR>();
  dtr.clear();
  dtr.buffer().INDICE = core::clip(dimension);
  // Any non-zero result counts as no row. The cleared buffer then has PORCIA at 0, which sends the
  // search to DTS.
  if (dtr.fetch("DTRLLAVE") != 0) dtr.clear();
  return fetch_structure_code(dtr.buffer().PORCIA != 0, dimension, code, company);
}

StructureCode fetch_structure_code(bool per_company, std::string_view dimension, std::string_view code,
                                   std::string_view company) {
  StructureCode out;
  out.per_company = per_company;
  if (out.per_company) {
    auto& dtx = db::access<DTX>();
    dtx.clear();
    dtx.buffer().INDICE = core::clip(dimension);
    dtx.buffer().CODIGO = core::clip(code);
    dtx.buffer().CDGCIA = core::clip(company);
    // A code that exists only under another company, or only in DTS, is not found: there is no
    // second search.
    out.found = dtx.fetch("DTXLLAVE") == 0;
    if (out.found) out.description = dtx.buffer().DESCRIPCION.str();
    return out;
  }
  auto& dts = db::access<DTS>();
  dts.clear();
  dts.buffer().INDICE = core::clip(dimension);
  dts.buffer().CODIGO = core::clip(code);
  out.found = dts.fetch("DTSLLAVE") == 0;
  if (out.found) out.description = dts.buffer().DESCRIPCION.str();
  return out;
}

}  // namespace data
