#pragma once
// RENU:DISRMPTO, the break key of the classified report: from the used entries of GLO:QCL and the
// row in the NAX and EMP record buffers, the break key GLO:RPMTO (the values joined), the column
// names GLO:CAMRPMTO, the descriptions GLO:DESCPMTO and the subtitle GLO:STRING99 (the first 20
// characters of the names). GLO:RPMTO_GRUPO holds the same values with a separator between them:
// the report breaks its groups on it, so two different groups whose joined values look alike
// (area "0" with department "1100", area "01" with "100") stay apart.
//
//   renu::DISRMPTO();
//   run.detail(glo.RPMTO_GRUPO, {1});   // the group header prints GLO:CAMRPMTO, GLO:RPMTO, ...
#include <string>
#include <string_view>

namespace reports {
// The text of a field of the thread's NAX or EMP record buffer named "TABLE:COLUMN" (letter case
// ignored); empty when there is no such field.
std::string column_value(std::string_view table_colon_column);
// The separator between the values of the compared break key.
inline constexpr char kBreakSeparator = '\x1f';
// The 13 names of structure dimensions the classifications may name, as written ("Area", "Depto",
// ...) or in any letter case.
bool is_structure_name(std::string_view name, bool any_case = false);
}  // namespace reports

namespace renu {
void DISRMPTO();
}  // namespace renu
