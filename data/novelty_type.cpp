/*
 * Turns a typed or stored letter into a NoveltyType; both readers clip it and share of_upper.
 */
#include "data/novelty_type.h"

#include <string>

#include "platform/core/text.h"

namespace data {

namespace {
NoveltyType of_upper(std::string_view u) {
  if (u.empty()) return NoveltyType::None;
  if (u.size() != 1) return NoveltyType::Other;
  switch (u[0]) {
    // A letter missing from this list reads as Other, even if the enum has it.
    case 'A': case 'I': case 'V': case 'H': case 'P': case 'E': case 'U': case 'C': case 'S': case 'N':
      return static_cast<NoveltyType>(u[0]);
    default: return NoveltyType::Other;
  }
}
}  // namespace

NoveltyType type_of(std::string_view letter) { return of_upper(core::upper(core::clip(letter))); }

NoveltyType type_as_typed(std::string_view letter) { return of_upper(core::clip(letter)); }

}  // namespace data
