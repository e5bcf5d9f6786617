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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/classification.h"

namespace reports {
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
// `descriptions` as the report writes them. `entry` is the queue's work buffer.
struct BreakMember {
  std::vector<std::string> excluded;
  std::function<void(data::QCL& entry, const std::string& value, int n, std::string& descriptions)> describe;
};
// The break key's steps, the same for every classified report: the four texts cleared; the company
// code GLO:CIA_TRC (GLO:CIAUSR, or the current value of the company classification's column); for
// each used entry in queue order that the member does not exclude, its column text (colon form)
// into the field list and its description; then GLO:CAMRPMTO, GLO:RPMTO and GLO:RPMTO_GRUPO from
// the field list's current values, GLO:STRING99, and GLO:CIA_TRC blank again.
void compute_break_key(const BreakMember& member);

// The code and description of a structure value (VERDTR has just loaded the dimension's DTR row):
// DTX of the company GLO:CIA_TRC for a per-company dimension, else DTS; blank when missing. The
// entry's QCL:PORCIA takes the dimension's flag.
struct StructureRow {
  std::string code, description;
};
StructureRow structure_row(data::QCL& entry, const std::string& value);
}  // namespace reports

namespace renu {
void DISRMPTO();
}  // namespace renu
