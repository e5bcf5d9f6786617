#pragma once
// The sibling libraries that the module starts and stops, each with its INIT(error manager,
// settings manager) and KILL() entries, in the fixed order of the module's start. The managers
// are the host's references, handed on unchanged (a null stays null).
#include <string>
#include <vector>

namespace siblings {

using InitEntry = void (*)(void* error_manager, void* settings_manager);
using KillEntry = void (*)();

struct Library {
  const char* name;  // "TQ28", "DAVU", ...
  InitEntry init;
  KillEntry kill;
};

// TQ28, DAVU, GAPI7, FEDRA, SERIPTA, WUD, VELP, PUX28, HOSU0, JAKUS, NIBOR, TOZU, BIW, HOSU2.
const std::vector<Library>& libraries();

// Every INIT and KILL entry notes its call here, so the start and stop order can be checked.
struct Call {
  std::string entry;  // "TQ28:INIT", "HOSU2:KILL"
  const void* error_manager = nullptr;
  const void* settings_manager = nullptr;
};
void note_call(std::string entry, const void* em = nullptr, const void* sm = nullptr);
std::vector<Call> calls();
void clear_calls();

}  // namespace siblings

// The entries of the libraries that keep no state of their own in this installation.
#define KOVI_DECLARE_SIBLING(ns) \
  namespace ns {                 \
  void INIT(void* error_manager, void* settings_manager); \
  void KILL();                   \
  }
KOVI_DECLARE_SIBLING(tq28)
KOVI_DECLARE_SIBLING(gapi7)
KOVI_DECLARE_SIBLING(fedra)
KOVI_DECLARE_SIBLING(seripta)
KOVI_DECLARE_SIBLING(wud)
KOVI_DECLARE_SIBLING(velp)
KOVI_DECLARE_SIBLING(hosu0)
KOVI_DECLARE_SIBLING(jakus)
KOVI_DECLARE_SIBLING(tozu)
KOVI_DECLARE_SIBLING(hosu2)
