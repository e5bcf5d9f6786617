#pragma once
// The novelty's type letter (NAX:TIPO, CLX:TIPO) as a type: the forms, the browses' row tests and
// the save compare the type through it, never through the letter's text, so that a letter typed in
// lower case or followed by blanks is the same type everywhere.
//
//   if (novelties::type_of(nax) == novelties::NoveltyType::Loan) ...
//   if (novelties::of_structure_form(novelties::type_of(clx.TIPO.str()))) ...
#include <string_view>

#include "data/nax.h"

namespace novelties {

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
inline NoveltyType type_of(const data::NAX& n) { return type_of(n.TIPO.str()); }

// The types of the salary, structure and severance form ("C", "S", "N"): the registration form
// refuses them, the structure form keeps only them.
constexpr bool of_structure_form(NoveltyType t) {
  return t == NoveltyType::StructureChange || t == NoveltyType::SalaryChange || t == NoveltyType::SeveranceAdvance;
}

}  // namespace novelties
