/*
 * Defines the start and stop entries of ten sibling libraries and lists them, with four defined
 * elsewhere, in one table. The entries made here do nothing but note their call, so the order can
 * be read back through siblings::calls().
 */
#include "suite/libraries.h"

#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/sqlsupport/davu.h"


// NAME has to be a string literal, since it is joined to ":INIT" at compile time, giving
// "TQ28:INIT".
#define KOVI_DEFINE_SIBLING(ns, NAME)                                                          \
  namespace ns {                                                                               \
  void INIT(void* em, void* sm) { ::siblings::note_call(NAME ":INIT", em, sm); }               \
  void KILL() { ::siblings::note_call(NAME ":KILL"); }                                         \
  }
KOVI_DEFINE_SIBLING(tq28, "TQ28")
KOVI_DEFINE_SIBLING(gapi7, "GAPI7")
KOVI_DEFINE_SIBLING(fedra, "FEDRA")
KOVI_DEFINE_SIBLING(seripta, "SERIPTA")
KOVI_DEFINE_SIBLING(wud, "WUD")
KOVI_DEFINE_SIBLING(velp, "VELP")
KOVI_DEFINE_SIBLING(hosu0, "HOSU0")
KOVI_DEFINE_SIBLING(jakus, "JAKUS")
KOVI_DEFINE_SIBLING(tozu, "TOZU")
KOVI_DEFINE_SIBLING(hosu2, "HOSU2")

namespace siblings {

// The start order is the order of the entries, read left to right and then down. The table is
// built on first use and lives until the program ends, so the reference stays valid.
const std::vector<Library>& libraries() {
  static const std::vector<Library> k = {
      {"TQ28", tq28::INIT, tq28::KILL},       {"DAVU", davu::INIT, davu::KILL},
      {"GAPI7", gapi7::INIT, gapi7::KILL},    {"FEDRA", fedra::INIT, fedra::KILL},
      {"SERIPTA", seripta::INIT, seripta::KILL}, {"WUD", wud::INIT, wud::KILL},
      {"VELP", velp::INIT, velp::KILL},       {"PUX28", pux28::INIT, pux28::KILL},
      {"HOSU0", hosu0::INIT, hosu0::KILL},    {"JAKUS", jakus::INIT, jakus::KILL},
      {"NIBOR", nibor::INIT, nibor::KILL},    {"TOZU", tozu::INIT, tozu::KILL},
      {"BIW", biw::INIT, biw::KILL},          {"HOSU2", hosu2::INIT, hosu2::KILL},
  };
  return k;
}

}  // namespace siblings
