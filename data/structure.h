#pragma once
// The structure dimensions that a structure-change novelty may name, tied to the EMP fields that
// hold them, and the employee display name.
#include <optional>
#include <string>
#include <string_view>

#include "data/emp.h"
#include "data/nax.h"

namespace data {

struct StructureField {
  const char* name;
  core::Text<20> EMP::*field20;  // set for the 20-character dimensions
  core::Text<4> EMP::*field4;    // set for the 4-character ones
  int width;
};

// The 20 dimension names in the order a name is tested. "Producto" is not among them.
const StructureField* structure_fields(std::size_t& count);
// The entry whose name equals `name` without trailing blanks, in any letter case; a leading blank
// matches nothing.
const StructureField* find_structure_field(std::string_view name);
std::string structure_value(const EMP& emp, const StructureField& f);

// NAX:CODIGO_D := the employee's value of the dimension in NAX:INDICE (unchanged when the name is
// no dimension).
void FetchCurrentStructureValue(NAX& nax, const EMP& emp);
// True when the employee's value equals NAX:CODIGO_D, or the name is no dimension.
bool CheckCurrentStructureValue(const NAX& nax, const EMP& emp);
// Writes NAX:CODIGO_H, cut to the field's width, into the employee's field of the dimension.
void ApplyStructureValue(const NAX& nax, EMP& emp);

// A code of a structure dimension as the tables keep it: in DTX, among the codes of `company`, when
// the dimension's DTR row says its codes are kept per company; else in DTS (also when DTR does not
// know the dimension). The DTR row (cleared when there is none) and the code's row are left in
// their buffers (a code not found leaves its buffer holding only the key it was looked for with).
struct StructureCode {
  bool per_company = false;  // looked for in DTX
  bool found = false;
  std::string description;   // DESCRIPCION of the code found, blank when not found
};
StructureCode fetch_structure_code(std::string_view dimension, std::string_view code, std::string_view company);
// The same for a dimension whose DTR row was read already (VERDTR also finds a name spelt in another
// letter case): `per_company` is that row's flag; DTR is not read again.
StructureCode fetch_structure_code(bool per_company, std::string_view dimension, std::string_view code,
                                   std::string_view company);

// Surname without trailing blanks, one blank, first names without trailing blanks, cut to 160.
std::string employee_display_name(const EMP& emp);

}  // namespace data
