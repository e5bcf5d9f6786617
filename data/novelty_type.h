#pragma once
// The novelty's type letter (NAX:TIPO, CLX:TIPO, the chosen GLO:TIPO_NV) as a type: every place
// that asks which type a novelty is compares a NoveltyType, never the letter's text, so that a
// letter typed in lower case or followed by blanks is the same type everywhere.
//
//   if (data::type_of(nax) == data::NoveltyType::Loan) ...
//   if (data::of_structure_form(data::type_of(clx.TIPO.str()))) ...
//
// The value of each type is its letter (static_cast<char> gives the stored letter back).
#include <string_view>

#include "data/nax.h"

namespace data {

enum class NoveltyType : char {
  None = ' ',  // blank
  Absence = 'A',
  SickLeave = 'I',
  Vacation = 'V',
  Overtime = 'H',
  Loan = 'P',
  Garnishment = 'E',
  Allowance = 'U',
  StructureChange = 'C',
  SalaryChange = 'S',
  SeveranceAdvance = 'N',
  Other = '?',  // any other letter or text
};

// The type of a letter: trailing blanks dropped, in any letter case.
NoveltyType type_of(std::string_view letter);
inline NoveltyType type_of(const NAX& n) { return type_of(n.TIPO.str()); }

// The type of a letter as typed, for the entries that take a type in upper case only: trailing
// blanks dropped, a lower-case letter is Other.
NoveltyType type_as_typed(std::string_view letter);

// The types of the salary, structure and severance form ("C", "S", "N"): the registration form
// refuses them, the structure form keeps only them.
constexpr bool of_structure_form(NoveltyType t) {
  return t == NoveltyType::StructureChange || t == NoveltyType::SalaryChange || t == NoveltyType::SeveranceAdvance;
}

}  // namespace data
