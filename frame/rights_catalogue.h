#pragma once
// The rights names and securable controls of every window and report. The security framework
// stores users' rights under exactly these names (each with its own letter case), so they are the
// keys of rights already kept for the suite.
#include <string>
#include <string_view>
#include <vector>

namespace frame {

struct RightsEntry {
  enum class Kind { Window, QuickWindow, Report };
  const char* procedure;  // "RENU:BRWNAX"
  const char* resource;   // "KOVI011"; the window opens as "KOVI$" followed by it
  Kind kind;
  const char* rights_name;  // "Renu:BrwNAX"
  std::vector<const char*> controls;  // in the order rights are applied and listed
};

const std::vector<RightsEntry>& rights_catalogue();
// The entry of a procedure (by its upper-case name), or nullptr for source procedures.
const RightsEntry* rights_for(std::string_view procedure);
// The rights name of a procedure; empty when it has none.
std::string rights_name(std::string_view procedure);

}  // namespace frame
