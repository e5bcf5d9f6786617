#pragma once
// The vacation memo: RENU:WINMEMO, the window "Memorando de Vacaciones" that asks for a vacation
// year (GLO:ANO), a range of exit and return dates (GLO:F_D, GLO:F_H, today when it opens) and a
// range of employees (GLO:E_D, GLO:E_HASTA), and RENU:MEMOVAC, the report it runs from its button
// "Informe": one letter per employee from the approved vacation novelties in the ranges, telling
// the period or periods, the working days, the first day and the day of return, printed twice on
// one page.
//
//   runtime::start([] { renu::WINMEMO(); });   // the tree's leaf "Informes" -> "Memorando"
//
// The letters as a pass over rows, for the report and its tests:
//   vacations::MemoLetters letters;
//   letters.add(nax, emp, today);          // in the statement's order
//   for (const auto& l : letters.entries()) vacations::letter_text(l);
#include <map>
#include <string>

#include "data/emp.h"
#include "data/nax.h"
#include "platform/core/date.h"

namespace renu {
extern const char* const kMemoWindowTitle;  // "Memorando de Vacaciones"
void WINMEMO();
void MEMOVAC();
}  // namespace renu

namespace vacations {

// One letter: the employee's novelties gathered in statement order (employee, vacation year, exit).
struct MemoLetter {
  core::Date f_reg;          // the letter's date: the day its first novelty was read
  std::string empleado;
  std::string cedula;        // the identity document's number in "@N14."
  std::string apenmb;        // names, one blank, surnames; cut at 40 characters
  long long anovac = 0;      // the first novelty's vacation year
  long long anovac_h = 0;    // the last year above it, 0 when none
  long long diasvac = 0;     // days, truncated at each novelty
  core::Date f3, f4;         // the first novelty's exit, the last one's return
};

class MemoLetters {
 public:
  // Adds the novelty of the employee (both rows read); the first of an employee starts a letter.
  void add(const data::NAX& nax, const data::EMP& emp, core::Date today);
  const std::map<std::string, MemoLetter>& entries() const { return q_; }
  void clear() { q_.clear(); }

 private:
  std::map<std::string, MemoLetter> q_;  // by employee code, ascending
};

// The letter's text (at most 500 characters) and its line of the text file.
std::string letter_text(const MemoLetter& l);
std::string letter_line(const MemoLetter& l, const std::string& text, const std::string& company);

// The memo's statement over NAX: the approved vacation novelties of the employee and date ranges
// and the self-service restriction, ordered by employee, vacation year and exit date. A blank
// date leaves its condition out; a novelty without a return date is never selected.
std::string memo_statement();

}  // namespace vacations
