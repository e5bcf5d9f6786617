#pragma once
// The status selector GLO:ESTADO_NV of the novelty queries and reports: its five values, the row
// tests that the query browses apply, the same tests as SQL conditions, and the titles by type
// and state.
//
//   "1" generated       full form: F_CTROL > 0 and NROCTROL not blank      text form: NROCTROL not blank
//   "2" not generated   F_CTROL <= 0 and NROCTROL blank                    NROCTROL blank
//   "3" approved        F_APROBACION > 0 and ESTADO_APROB "1"              ESTADO_APROB "1"
//   "4" not decided     F_APROBACION <= 0 and ESTADO_APROB blank           ESTADO_APROB blank
//   "5" denied          ESTADO_APROB "2"                                   ESTADO_APROB "2"
//   any other value     every row
//
//   if (!queries::state_row_test(state, db::buf<data::NAX>(), queries::StateForm::Full)) skip();
//   b.filter(queries::type_condition('A') + " AND " + queries::state_condition(state, StateForm::Full));
//
// The SQL condition holds for exactly the rows the row test passes (texts are stored without
// trailing blanks, so a blank text is the empty string), so a browse may read only the rows of the
// state through the keys of NAX that lead with the type and the state columns.
#include <string>
#include <string_view>

#include "data/nax.h"

namespace queries {

enum class StateForm { Full, Text };

// The value of the selector in upper case and clipped; blank when it is none of "1" to "5".
std::string known_state(std::string_view estado_nv);

// NoveltyStateRowTest: true when the novelty is in the state (always for an unknown value).
bool state_row_test(std::string_view estado_nv, const data::NAX& nax, StateForm form);

// The row test as a condition over NAX.<column>, values through FNSQLFMT; blank for an unknown
// value (the caller then adds nothing).
std::string state_condition(std::string_view estado_nv, StateForm form);

// The novelties of one type letter in any letter case, as a condition a key leading with the
// type serves: NAX.TIPO IN ('A', 'a').
std::string type_condition(char letter);

// The condition of a query browse: the type, then the state's condition when it has one.
std::string query_condition(char letter, std::string_view estado_nv, StateForm form);

// The title of a consultation (GLO:TITULO_NV) for a type letter "A", "I", "V", "H", "P" (any
// case) and a state "1" to "5"; blank for any other pair.
std::string query_title(std::string_view tipo, std::string_view estado_nv);

// The entries of the type lists of the query and report windows: each stores the first letter of
// its text.
inline constexpr const char* kTypeEntries = "Ausencias|Incapacidades|Vacaciones|Horas Extras|Prestamos";

}  // namespace queries
