#pragma once
// RENU:DISRMPTO, the break key of the novelties' classified report: from the used entries of GLO:QCL and the
// row in the NAX and EMP record buffers, the break key GLO:RPMTO (the values joined), the column
// names GLO:CAMRPMTO, the descriptions GLO:DESCPMTO and the subtitle GLO:STRING99 (the first 20
// characters of the names). GLO:RPMTO_GRUPO holds the same values with a separator between them:
// the report breaks its groups on it, so two different groups whose joined values look alike
// (area "0" with department "1100", area "01" with "100") stay apart.
//
//   renu::DISRMPTO();
//   run.detail(glo.RPMTO_GRUPO, {1});   // the group header prints GLO:CAMRPMTO, GLO:RPMTO, ...
//
// The key itself (break_key) is computed from a BreakInput, the queue's entries and the company
// and type they are read with, and comes back as a BreakKey; only compute_break_key (and so
// DISRMPTO) takes its input from the globals and writes the key into them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/classification.h"

namespace reports {
// What a break key is computed from, besides the row in the NAX, EMP and VAC buffers.
struct BreakInput {
  std::vector<data::QCL> queue;        // GLO:QCL's entries, in queue order
  std::string user_company;            // GLO:CIAUSR
  std::string company_classification;  // GLO:TRCINDICECIA
  std::string type;                    // GLO:TIPO_NV, the report's novelty type
  static BreakInput from_globals();
};
// The break key of a row.
struct BreakKey {
  std::string rpmto;     // GLO:RPMTO: the values joined
  std::string grupo;     // GLO:RPMTO_GRUPO: the values with kBreakSeparator between them
  std::string camrpmto;  // GLO:CAMRPMTO: the columns, colon form, joined by ","
  std::string descpmto;  // GLO:DESCPMTO: the descriptions (255 characters)
  std::string string99;  // GLO:STRING99: the first 20 characters of the columns
  std::optional<data::QCL> last;  // the work buffer as the steps left it (the last used entry)
};
// The row being keyed: the company of its per-company codes and the report's novelty type.
struct BreakRow {
  std::string company;
  std::string type;
};
// The text of a field of the thread's NAX or EMP record buffer named "TABLE:COLUMN" (letter case
// ignored); empty when there is no such field.
std::string column_value(std::string_view table_colon_column);
// The separator between the values of the compared break key.
inline constexpr char kBreakSeparator = '\x1f';
// The 13 names of structure dimensions the classifications may name, as written ("Area", "Depto",
// ...) or in any letter case.
bool is_structure_name(std::string_view name, bool any_case = false);

// What one classified report adds to the break key's steps: the classifications (upper case) that
// order and filter it but never break it, and the description of a used entry's current value
// (`value`: the text of its first column; `n`: 1 for the first break entry), appended to
// `descriptions` as the report writes them. `entry` is the work buffer of the steps.
struct BreakMember {
  std::vector<std::string> excluded;
  std::function<void(const BreakRow& row, data::QCL& entry, const std::string& value, int n,
                     std::string& descriptions)>
      describe;
};
// The break key's steps, the same for every classified report: the company of the row (the user's
// company, or the current value of the company classification's column); for each used entry in
// queue order that the member does not exclude, its column text (colon form) into the field list
// and its description; then the columns, the values joined and the subtitle.
BreakKey break_key(const BreakMember& member, const BreakInput& input);
// break_key over the globals' input, its key written into GLO:RPMTO, GLO:RPMTO_GRUPO,
// GLO:CAMRPMTO, GLO:DESCPMTO and GLO:STRING99, the queue's buffer left as the steps left it, and
// GLO:CIA_TRC blank.
void compute_break_key(const BreakMember& member);
// The same over a report's own input (taken from the globals when the report started).
void compute_break_key(const BreakMember& member, const BreakInput& input);
// Writes a key into those globals.
void set_break_globals(const BreakKey& key);

// The code and description of a structure value (VERDTR has just loaded the dimension's DTR row):
// DTX of `company` for a per-company dimension, else DTS; blank when missing. The entry's
// QCL:PORCIA takes the dimension's flag.
struct StructureRow {
  std::string code, description;
};
StructureRow structure_row(data::QCL& entry, const std::string& value, const std::string& company);
}  // namespace reports

namespace reports {
// The member of the novelties' classified report (DISRMPTO's): the structure dimensions' codes,
// the payroll, trade and union relation catalogs, the employee, and the class of sick leave,
// absence and overtime by the report's type.
BreakMember novelty_break_member();
}  // namespace reports

namespace renu {
void DISRMPTO();
}  // namespace renu
