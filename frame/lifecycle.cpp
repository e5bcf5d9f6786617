#include "frame/lifecycle.h"

#include "data/globals.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "suite/libraries.h"

namespace frame {

namespace {
// Plain process-wide values, as the host calls INIT and KILL from its own thread.
bool g_initialized = false;
bool g_killed = false;
runtime::ErrorManager* g_error = nullptr;
runtime::SettingsManager* g_settings = nullptr;
bool g_loaded = false;

// What loading the module does: its own managers exist, the settings one on "KOVI.INI", and the
// current references point at them.
void load() {
  if (g_loaded) return;
  g_loaded = true;
  glo.ARCHIVORPT.clear();
  glo.COMANDOQEBIT.clear();
  g_settings = &module_settings_manager();
  if (!g_error) g_error = &module_error_manager();
}
}  // namespace

runtime::ErrorManager& module_error_manager() {
  static runtime::DefaultErrorManager m;
  return m;
}

runtime::SettingsManager& module_settings_manager() {
  static runtime::IniSettings m("KOVI.INI");
  return m;
}

runtime::ErrorManager* current_error_manager() {
  load();
  return g_error;
}

runtime::SettingsManager* current_settings_manager() {
  load();
  return g_settings;
}

bool initialized() { return g_initialized; }
bool killed() { return g_killed; }

void reset_for_tests() {
  g_initialized = g_killed = g_loaded = false;
  g_error = nullptr;
  g_settings = nullptr;
}

}  // namespace frame

namespace kovi {

void INIT(runtime::ErrorManager* error_manager, runtime::SettingsManager* settings_manager) {
  frame::load();
  if (frame::g_initialized) return;
  frame::g_initialized = true;
  if (error_manager) frame::g_error = error_manager;
  if (settings_manager) frame::g_settings = settings_manager;
  // The calling thread's file managers report through the current error manager; threads started
  // later keep their own.
  if (db::Session* s = db::Session::current()) s->set_error_manager(frame::g_error);
  // The sibling libraries get the host's arguments exactly as passed: a null stays null.
  for (const auto& lib : siblings::libraries()) lib.init(error_manager, settings_manager);
}

void KILL() {
  if (frame::g_killed) return;
  frame::g_killed = true;
  for (const auto& lib : siblings::libraries()) lib.kill();
}

}  // namespace kovi
