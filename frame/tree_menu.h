#pragma once
// KOVIM:TREEAPP, the module's main menu: the tree of the module's procedures filtered by the
// user's rights; a chosen leaf starts its procedure on a thread of its own.
#include <string>
#include <vector>

namespace kovim {
void TREEAPP();
}  // namespace kovim

namespace frame {
// Codes the tree notifies the host's first thread with, and the user event that shows it again.
constexpr int kNotifyTreeActive = 1;   // NOTIFY:ARBOLACTIVO, parameter 0
constexpr int kNotifyTreeHidden = 2;   // NOTIFY:ARBOLOCULTO, parameter: the thread started
constexpr int kEventShowTree = 99999;  // EVENT:MOSTRARARBOL

// Where the administration program is (the setting "QEBIT" of section "Programas", else
// "qebit" beside the host program).
void set_admin_program(std::string path);
std::string admin_program();
}  // namespace frame
