#pragma once
// The host of the module: what the suite does around it. On a procedure thread of its own it makes
// the first administrator when the database has no user, logs the user in, sets the globals the
// suite sets outside the module, calls KOVI:INIT and runs the tree menu on that thread. The host's
// first thread (the one that runs the front end) receives the tree's notifications, can show the
// tree again, and calls KOVI:KILL when every procedure has ended.
#include <functional>
#include <string>

#include "platform/db/connection.h"

namespace runtime {
class SettingsManager;
}

namespace app {

struct HostSettings {
  std::string boton;          // [Kovi] Boton
  std::string hide_tree;      // [Kovi] OcultaArbol ("1": the tree hides after starting)
  std::string step;           // [Kovi] Paso, the step flag for the administration program
  std::string admin_program;  // [Programas] QEBIT
  std::string documents;      // [Seguridad] Documentos
  // The mail sender of the reports' pages ([Correo]): outbox folder, sendmail program, sender,
  // recipients.
  std::string mail_outbox, mail_sendmail, mail_from, mail_to;
  // [Programas] Librerias: the folder of the libraries the registration form calls by name
  // (GLO:PATHDLL); by default the "plugins" folder beside the program's own folder.
  std::string libraries;
  std::string preselection;   // [Kovi] Proceso: PUX:PROCESO, the row the tree selects at start
};
HostSettings read_settings(runtime::SettingsManager& s);

// The first administrator of a database without users: from KOVI_ADMIN_USER and
// KOVI_ADMIN_PASSWORD, else from [Instalacion] Usuario and Clave of the settings file (the clave is
// removed from the file once used), else asked in a window. False when none was made.
bool ensure_first_administrator(runtime::SettingsManager& s);

// The login window; fills the user's globals. False when the user gave up.
bool login();

// Sets the globals the suite sets before the tree runs, for a logged-in user.
void set_session_globals(const db::Profile& profile, const HostSettings& hs);

// The host's procedure: first administrator, login, globals, KOVI:INIT, the tree. A preselection
// given (the host's --proceso) wins over the setting.
void host_procedure(const db::Profile& profile, runtime::SettingsManager* settings,
                    const std::string& preselection = {});

// What the scripted user's `start NAME` runs: the tree (KOVIM:TREEAPP) or a procedure the module
// registered for the tree, started as the tree starts it (GLO:MODULO := "KOVI"); an empty function
// for any other name. Letter case is ignored.
std::function<void()> find_procedure(const std::string& name);

}  // namespace app
