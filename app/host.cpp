/*
 * Takes the program from its settings to the tree menu. host_procedure() reads the settings, makes
 * sure the database has a user, runs the login, fills the session's globals and registers the
 * procedures before it opens the tree; when no administrator is made or the login is given up, it
 * returns and no tree opens. The steps depend on their order: login() leaves the user's code in
 * glo.USUARIO, and set_session_globals() looks that code up to set the group and company.
 * find_procedure() is a separate way in, turning a procedure's name into something to call.
 */
#include "app/host.h"

#include <QCoreApplication>
#include <cstdlib>

#include "authorization/decisions/decisions.h"
#include "authorization/operations/extranax.h"
#include "data/globals.h"
#include "data/support.h"
#include "frame/lifecycle.h"
#include "frame/procedures.h"
#include "frame/tree_menu.h"
#include "authorization/interchange/windows.h"
#include "authorization/selection/selection.h"
#include "novelties/register.h"
#include "queries/register.h"
#include "vacations/register.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/thread.h"
#include "suite/security/output.h"
#include "suite/security/groups.h"
#include "suite/security/pux28.h"
#include "suite/security/windows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace app {

namespace {
constexpr const char* kApplication = "KOVI";
constexpr const char* kAdminGroup = "ADMIN";

bool make_administrator(const std::string& user, const std::string& name, const std::string& password,
                        std::string& error) {
  if (!pux28::create_group(kAdminGroup, "Administradores", true, &error)) {
    // The group may be there already (a database whose users were all removed).
    bool found = false;
    for (const auto& g : pux28::list_groups()) found = found || g.code == kAdminGroup;
    if (!found) return false;
  }
  // The company is left empty here. A create_group() that failed on an existing group may already
  // have written to error, so callers go by the result and not by the text.
  return pux28::create_user(user, name, password, kAdminGroup, "", &error);
}

// True only once the administrator is created; cancelling or closing the window gives false, and
// host_procedure() then ends. The checks run in order, and a failed one leaves the window open for
// another try.
bool ask_first_administrator() {
  ui::Window w("Primer Administrador");
  w.prompt("?Prompt:Texto", "La base de datos no tiene usuarios. Defina el administrador del sistema.");
  w.prompt("?Prompt:Usuario", "Usuario :");
  w.entry("?LOC:USUARIO", "@s30");
  w.prompt("?Prompt:Nombre", "Nombre :");
  w.entry("?LOC:NOMBRE", "@s60");
  w.prompt("?Prompt:Clave", "Clave :");
  w.entry("?LOC:CLAVE", "@s64").set_password();
  w.prompt("?Prompt:Confirmar", "Confirmar Clave :");
  w.entry("?LOC:CONFIRMAR", "@s64").set_password();
  w.button("?OK", "&Aceptar");
  w.button("?Cancel", "&Cancelar");
  w.set_default_button("?OK");
  bool made = false;
  while (auto ev = w.next_event()) {
    if (ev->kind == ui::EventKind::CloseWindow) continue;
    if (ev->kind != ui::EventKind::Accepted) continue;
    if (ui::Window::is(ev->control, "?Cancel")) {
      w.close();
    } else if (ui::Window::is(ev->control, "?OK")) {
      // The name is clipped but the password is taken as typed, just as in login(); clipping it in
      // one of the two places only would make a password ending in blanks fail.
      const std::string user(core::clip(w["?LOC:USUARIO"].value()));
      const std::string pass = w["?LOC:CLAVE"].value();
      std::string error;
      if (user.empty()) {
        ui::Dialogs::message("Debe indicar el usuario", "Revise", ui::Icon::Exclamation);
        w.select("?LOC:USUARIO");
      } else if (!pux28::password_acceptable(pass, &error)) {
        ui::Dialogs::message(error, "Revise", ui::Icon::Exclamation);
        w.select("?LOC:CLAVE");
      } else if (pass != w["?LOC:CONFIRMAR"].value()) {
        ui::Dialogs::message("La confirmación no coincide con la clave", "Revise", ui::Icon::Exclamation);
        w.select("?LOC:CONFIRMAR");
      } else if (!make_administrator(user, std::string(core::clip(w["?LOC:NOMBRE"].value())), pass, error)) {
        ui::Dialogs::message("No se pudo crear el usuario: " + error, "Revise", ui::Icon::Exclamation);
      } else {
        made = true;
        w.close();
      }
    }
  }
  return made;
}
}  // namespace

// The last argument of each fetch is the value used when the entry is absent.
HostSettings read_settings(runtime::SettingsManager& s) {
  HostSettings h;
  h.boton = s.fetch("Kovi", "Boton", "");
  h.hide_tree = s.fetch("Kovi", "OcultaArbol", "0");
  h.step = s.fetch("Kovi", "Paso", "S");
  h.admin_program = s.fetch("Programas", "QEBIT", "");
  h.documents = s.fetch("Seguridad", "Documentos", "");
  h.mail_outbox = s.fetch("Correo", "Buzon", "");
  h.mail_sendmail = s.fetch("Correo", "Sendmail", "");
  h.mail_from = s.fetch("Correo", "De", "");
  h.mail_to = s.fetch("Correo", "Para", "");
  std::string beside;
  // applicationDirPath() needs a live application object; without one the default stays empty. A
  // program in /opt/kovi/bin gets /opt/kovi/bin/../plugins/.
  if (QCoreApplication::instance()) beside = QCoreApplication::applicationDirPath().toStdString() + "/../plugins/";
  h.libraries = s.fetch("Programas", "Librerias", beside);
  // A setting of /srv/lib becomes /srv/lib/. An empty path stays empty, since adding the slash
  // would turn it into the root directory.
  if (!h.libraries.empty() && h.libraries.back() != '/' && h.libraries.back() != '\\') h.libraries += '/';
  h.preselection = s.fetch("Kovi", "Proceso", "");
  return h;
}

// Tries the environment, then the settings file, then the window. Name and password count as a
// pair: with only KOVI_ADMIN_USER set, both are taken from the settings.
bool ensure_first_administrator(runtime::SettingsManager& s) {
  std::string user, password;
  // Both values are copied into strings first, because unsetenv() may invalidate what getenv()
  // returned.
  if (const char* u = std::getenv("KOVI_ADMIN_USER")) user = u;
  if (const char* p = std::getenv("KOVI_ADMIN_PASSWORD")) password = p;
  // Read once and gone: no program started from the module inherits it.
  ::unsetenv("KOVI_ADMIN_PASSWORD");
  // Tested after the variable is removed, so it is removed even when the database already has
  // users.
  if (pux28::any_user()) return true;
  bool from_settings = false;
  if (user.empty() || password.empty()) {
    user = s.fetch("Instalacion", "Usuario", "");
    password = s.fetch("Instalacion", "Clave", "");
    from_settings = true;
  }
  if (!user.empty() && !password.empty()) {
    std::string error;
    const bool ok = make_administrator(user, "Administrador", password, error);
    std::string kept;
    // The entry is erased whether or not the administrator was created, so after a failure the
    // next start no longer finds the password there.
    if (from_settings && !s.erase("Instalacion", "Clave", kept)) {
      // The password is kept only as a hash; when it cannot leave the settings file, the user
      // learns that it is still there, and where.
      ui::Dialogs::message("La clave del administrador sigue en el archivo " + s.file() +
                               " (sección [Instalacion], entrada Clave) porque no se pudo borrar: " + kept +
                               ". Bórrela del archivo.",
                           "Instalación", ui::Icon::Exclamation);
    }
    if (ok) return true;
    ui::Dialogs::message("No se pudo crear el administrador " + user + ": " + error, "Instalación",
                         ui::Icon::Exclamation);
  }
  // Reached when neither source gave a full pair, or when creating the user failed.
  return ask_first_administrator();
}

bool login() {
  ui::Window w("Ingreso al Sistema de Autorizaciones");
  w.prompt("?Prompt:Usuario", "Usuario :");
  w.entry("?LOC:USUARIO", "@s30");
  w.prompt("?Prompt:Clave", "Clave :");
  w.entry("?LOC:CLAVE", "@s64").set_password();
  w.button("?OK", "&Aceptar");
  w.button("?Cancel", "&Cancelar");
  w.set_default_button("?OK");
  bool in = false;
  int tries = 0;
  while (auto ev = w.next_event()) {
    if (ev->kind != ui::EventKind::Accepted) continue;
    if (ui::Window::is(ev->control, "?Cancel")) {
      w.close();
    } else if (ui::Window::is(ev->control, "?OK")) {
      const std::string user(core::clip(w["?LOC:USUARIO"].value()));
      const std::string pass = w["?LOC:CLAVE"].value();
      std::string error;
      if (pux28::login(user, pass, error)) {
        glo.USUARIO = user;
        glo.PASSWORD = pass;
        in = true;
        w.close();
        // Skips the failure steps below, which would otherwise count a good login as a failed try.
        continue;
      }
      w["?LOC:CLAVE"].set_value("");
      // The same text for every refusal; the reason in error is not shown.
      ui::Dialogs::message("Usuario o clave no válidos", "Ingreso", ui::Icon::Exclamation);
      w.select("?LOC:CLAVE");
      // The count is per window, not per user name: the third refusal still shows its message,
      // then closes the window and login() returns false.
      if (++tries >= 3) w.close();
    }
  }
  return in;
}

// Call after a successful login(): the user's fields are found through glo.USUARIO, and without a
// match they keep their earlier values.
void set_session_globals(const db::Profile& profile, const HostSettings& hs) {
  glo.FORMATFECHA = profile.date_picture;
  glo.DRIVERPEGAR = profile.concat;
  glo.BOTON = hs.boton;
  glo.PATHDLL = hs.libraries;
  pux.OCULTAARBOL = hs.hide_tree;
  pux.PASO = hs.step;
  pux.APLICACION = kApplication;
  pux.CNFOPCION = "1.0";
  pux.PROCESO = hs.preselection;
  for (const auto& u : pux28::list_users()) {
    if (u.code != glo.USUARIO.clip()) continue;
    pux.USUARIO = u.code;
    pux.GRUPO = u.group;
    pux.COMPANIA = u.company;
    glo.GRUPO = u.group;
    glo.COMPANIA = u.company;
    glo.CIAUSR = u.company;
    // PUX:QPUXSGA: the staff restrictions of the user's group.
    (void)pux28::load_staff_restrictions(u.group);
  }
  // The company every report heads its pages with: the name in the system's parameters row.
  auto& vsy = db::access<data::VSY>();
  vsy.clear();
  // Without a readable row, glo.EMPRESA keeps what it had; the read is ended in either case.
  if (vsy.sql("SELECT * FROM VSY") == 0 && vsy.next() == 0) glo.EMPRESA = vsy.buffer().EMPRESA.clip();
  vsy.access().end_read();
  if (!hs.admin_program.empty()) frame::set_admin_program(hs.admin_program);
  if (!hs.documents.empty()) pux28::set_document_folder(hs.documents);
  // Passed on even when empty, unlike the two settings above. The four values go by position:
  // outbox, sendmail, from, to.
  pux28::set_mail_settings({hs.mail_outbox, hs.mail_sendmail, hs.mail_from, hs.mail_to});
}

void host_procedure(const db::Profile& profile, runtime::SettingsManager* settings, const std::string& preselection) {
  runtime::SettingsManager& s = settings ? *settings : frame::module_settings_manager();
  HostSettings hs = read_settings(s);
  // The argument wins over the settings file, and must do so before set_session_globals() copies
  // the value to pux.PROCESO.
  if (!preselection.empty()) hs.preselection = preselection;
  if (!ensure_first_administrator(s)) return;
  if (!login()) return;
  set_session_globals(profile, hs);
  kovi::INIT(nullptr, settings);
  novelties::register_procedures();
  interchange::register_procedures();
  decisions::register_procedures();
  selection::register_procedures();
  operations::register_procedures();
  vacations::register_procedures();
  queries::register_procedures();
  kovim::TREEAPP();
}

// Ignores case and trailing blanks, so "kovim:TreeApp " finds the tree. An unknown name gives an
// empty function, which the caller must test before calling.
std::function<void()> find_procedure(const std::string& name) {
  if (core::upper(core::clip(name)) == "KOVIM:TREEAPP") return [] { kovim::TREEAPP(); };
  frame::Procedure p = frame::find_procedure_by_name(core::upper(core::clip(name)));
  if (!p) return {};
  // glo.MODULO is set when the result is called, not when the name is looked up.
  return [p] {
    glo.MODULO = "KOVI";
    p();
  };
}

}  // namespace app
