#pragma once
// The module's life cycle: KOVI:INIT adopts the host's error and settings managers (keeping the
// module's own when one is missing), gives the error manager to the calling thread's file managers
// and starts the sibling libraries in their fixed order; KOVI:KILL stops them in the same order.
// Each runs at most once per process.
namespace runtime {
class ErrorManager;
class SettingsManager;
}  // namespace runtime

namespace kovi {
void INIT(runtime::ErrorManager* error_manager, runtime::SettingsManager* settings_manager);
void KILL();
}  // namespace kovi

namespace frame {
// The managers every window and report reports through; the module's own until INIT adopts the
// host's.
runtime::ErrorManager* current_error_manager();
runtime::SettingsManager* current_settings_manager();
runtime::ErrorManager& module_error_manager();
runtime::SettingsManager& module_settings_manager();
bool initialized();
bool killed();
// Back to the state of a freshly loaded module (tests only).
void reset_for_tests();
}  // namespace frame
