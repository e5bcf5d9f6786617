/*
 * Turns a novelty type into a control number: the type picks a module code, the draw advances that
 * code's consecutive and leaves it in the CNS buffer, and the formatter joins it to today's year.
 * GLO:MODULO is shared state, changed only around the draw.
 */
#include "authorization/generation/control_number.h"

#include <cctype>
#include <cstdio>

#include "data/globals.h"
#include "data/support.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"

namespace generation {

std::string_view module_code_for_type(char type) {
  switch (std::toupper(static_cast<unsigned char>(type))) {
    case 'I': return "WOXA";
    case 'A': return "KEFU";
    case 'H': return "ZIBO";
    case 'V': return "GUW";
    case 'P': return "YEQ";
    default: return {};
  }
}

std::string control_number(int year, std::int64_t consecutive) {
  if (consecutive <= 0 || consecutive > 99'999'999 || year < 0 || year > 9999) return {};
  // The range check above holds the text to twelve characters, so it fits with its terminator.
  char out[16];
  std::snprintf(out, sizeof out, "%04d%08lld", year, static_cast<long long>(consecutive));
  return out;
}

bool NextControlNumber(char type, std::string& number) {
  number.clear();
  const core::Text<8> kept = glo.MODULO;
  const std::string_view code = module_code_for_type(type);
  if (!code.empty()) glo.MODULO = code;
  // The draw takes the code as a value: nothing another thread does to GLO:MODULO can reach it.
  const core::Text<8> drawn_under = glo.MODULO;
  const int rc = davu::draw_consecutive(drawn_under.str());
  // Restored before rc is looked at, so a failed draw leaves the caller's code in place too.
  glo.MODULO = kept;
  if (rc != 0) return false;
  const std::int32_t consecutive = db::buf<data::CNS>().CONSECUTIVO;
  number = control_number(core::year(core::today()), consecutive);
  if (number.empty()) {
    // The draw itself succeeded here, so the reason has to be set by hand.
    db::last_error().set(db::kFileSystem, "el consecutivo " + std::to_string(consecutive) + " de " +
                                              drawn_under.clip() + " pasa de ocho dígitos");
    return false;
  }
  return true;
}

}  // namespace generation
