/*
 * Turns the one-character state selector into a test on a NAX row in memory, an SQL condition and
 * a title. The selector passes through known_state on each of these paths, so a raw value and a
 * normalised one give the same answer. The row test and the condition are two spellings of one
 * rule, and a change to a branch of one has to be made in the other. They differ in kind for an
 * unknown value: the test passes the row, the condition is empty.
 */
#include "queries/consultation/state.h"

#include "platform/core/text.h"
#include "suite/sqlsupport/davu.h"

namespace queries {

std::string known_state(std::string_view estado_nv) {
  const std::string s = core::upper(core::clip(estado_nv));
  // The length test refuses "12", whose first character alone would pass.
  return s.size() == 1 && s[0] >= '1' && s[0] <= '5' ? s : std::string();
}

bool state_row_test(std::string_view estado_nv, const data::NAX& n, StateForm form) {
  const bool full = form == StateForm::Full;
  const bool control_blank = n.NROCTROL.blank();
  const std::string approval(core::clip(n.ESTADO_APROB.str()));
  const std::string s = known_state(estado_nv);
  // The text form makes the first operand true and so drops the date; the control number decides
  // alone.
  if (s == "1") return (!full || n.F_CTROL.days > 0) && !control_blank;
  if (s == "2") return (!full || n.F_CTROL.days <= 0) && control_blank;
  if (s == "3") return (!full || n.F_APROBACION.days > 0) && approval == "1";
  if (s == "4") return (!full || n.F_APROBACION.days <= 0) && approval.empty();
  if (s == "5") return approval == "2";
  return true;
}

std::string state_condition(std::string_view estado_nv, StateForm form) {
  const bool full = form == StateForm::Full;
  const std::string zero = FNSQLFMT("0"), blank = FNSQLFMT("");
  const std::string s = known_state(estado_nv);
  if (s == "1") return (full ? "NAX.F_CTROL > " + zero + " AND " : std::string()) + "NAX.NROCTROL > " + blank;
  if (s == "2") return (full ? "NAX.F_CTROL <= " + zero + " AND " : std::string()) + "NAX.NROCTROL = " + blank;
  if (s == "3")
    return (full ? "NAX.F_APROBACION > " + zero + " AND " : std::string()) + "NAX.ESTADO_APROB = " + FNSQLFMT("1");
  if (s == "4")
    return (full ? "NAX.F_APROBACION <= " + zero + " AND " : std::string()) + "NAX.ESTADO_APROB = " + blank;
  // Denial has no date part, so both forms give the same condition.
  if (s == "5") return "NAX.ESTADO_APROB = " + FNSQLFMT("2");
  return {};
}

std::string type_condition(char letter) {
  const std::string up = core::upper(std::string(1, letter)), low = core::lower(up);
  return "NAX.TIPO IN (" + FNSQLFMT(up) + ", " + FNSQLFMT(low) + ")";
}

std::string query_condition(char letter, std::string_view estado_nv, StateForm form) {
  const std::string state = state_condition(estado_nv, form);
  // An empty state adds no " AND ", which would otherwise end the statement in a dangling
  // operator.
  return type_condition(letter) + (state.empty() ? std::string() : " AND " + state);
}

std::string query_title(std::string_view tipo, std::string_view estado_nv) {
  struct Type {
    const char* letter;
    const char* name;
    bool masculine;
  };
  static const Type kTypes[] = {{"A", "Ausencias", false},   {"I", "Incapacidades", false},
                                {"V", "Vacaciones", false},  {"H", "Horas Extras", false},
                                {"P", "Prestamos", true}};
  const std::string t = core::upper(core::clip(tipo));
  const std::string s = known_state(estado_nv);
  if (s.empty()) return {};
  for (const Type& k : kTypes) {
    if (t != k.letter) continue;
    const char* o = k.masculine ? "os" : "as";
    const std::string base = std::string("Consulta de ") + k.name;
    switch (s[0]) {
      case '1': return base + " Generad" + o;
      case '2': return base + " no Generad" + o;
      case '3': return base + " Autorizad" + o;
      case '4': return base + " sin Autorizar";
      // Only '5' gets here, since known_state admits nothing outside '1' to '5'.
      default: return base + " Negad" + o;
    }
  }
  return {};
}

}  // namespace queries
