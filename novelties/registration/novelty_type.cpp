/*
 * Turns a type letter into its enumerator after trimming and upper-casing: "p" gives the value of
 * 'P', blank gives None, anything unlisted gives Other.
 */
#include "novelties/registration/novelty_type.h"

#include <string>

#include "platform/core/text.h"

namespace novelties {

NoveltyType type_of(std::string_view letter) {
  const std::string u = core::upper(core::clip(letter));
  if (u.empty()) return NoveltyType::None;
  if (u.size() != 1) return NoveltyType::Other;
  switch (u[0]) {
    case 'A': case 'I': case 'V': case 'H': case 'P': case 'E': case 'U': case 'C': case 'S': case 'N':
      // The cast relies on each listed enumerator having its letter's character code as value.
      return static_cast<NoveltyType>(u[0]);
    default: return NoveltyType::Other;
  }
}

}  // namespace novelties
