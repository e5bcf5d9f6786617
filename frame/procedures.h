#pragma once
// The module's procedures by name, so the tree menu can start each one on a thread of its own.
// A window procedure registers itself where it is built; a leaf whose procedure is not registered
// starts nothing.
#include <functional>
#include <string>
#include <string_view>

namespace frame {
using Procedure = std::function<void()>;
void register_procedure(std::string name, Procedure p);
// The procedure of an upper-case name, or an empty function.
Procedure find_procedure_by_name(std::string_view name);
}  // namespace frame
