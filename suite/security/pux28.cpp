/*
 * Keeps users, groups and their rights in database tables, answers login and rights questions from
 * them, and writes audit log rows. Administration functions create, change and list the rows;
 * O_VERIFI and the LEER functions read the same rows and answer with flags or short fixed-layout
 * texts. Every function reaches a table through a record buffer that successive db::access calls
 * share, so the usual order is clear, fill the key, fetch, then set the other fields. login and
 * O_VERIFI also leave their results in the global record pux.
 */
#include "suite/security/pux28.h"
#include "suite/libraries.h"

#include <sodium.h>

#include <atomic>

#include "data/globals.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "suite/security/tables.h"
#include "platform/textfile/textfile.h"

namespace pux28 {

// Each table that the functions below read or write has to be in this list; PUXSGA is listed
// beside them.
std::vector<const db::TableDef*> tables() {
  return {&PUXUSR::def(), &PUXGRP::def(), &PUXDER::def(), &PUXSPR::def(),
          &PUXSCC::def(), &PUXSFL::def(), &PUXSFC::def(), &PUXLOG::def(), &PUXSGA::def()};
}

namespace {

std::atomic<bool> g_init{false};
// Affects only hashes made from now on: the hash text carries its own salt and limits, so
// passwords stored under another cost still verify.
std::atomic<HashCost> g_cost{HashCost::Standard};

bool ensure_sodium() {
  static const bool ok = sodium_init() >= 0;  // thread-safe once; 1 = it was already initialised
  return ok;
}

// Used for user and group codes, which keep their letter case. Applications, procedures and
// controls go through key() instead, so " Renu:Rpt " and "RENU:RPT" are one name while "ana" and
// "ANA" are stored as two different texts.
std::string clipped(std::string_view s) { return std::string(core::clip(s)); }
// Key form of names matched without regard to letter case.
std::string key(std::string_view s) { return core::upper(core::clip(core::strip_left(s))); }
bool blank(std::string_view s) { return core::clip(s).empty(); }
// A value longer than its column would be cut and could name another row: such values name none.
template <std::size_t N, bool K>
bool fits(std::string_view s, const core::BasicText<N, K>&) {
  // Counts characters, not bytes, and leaves trailing blanks out: with N = 5, "ñandú" fits
  // although it takes 7 bytes in UTF-8, and "abcdef" does not.
  return core::char_count(core::clip(s)) <= N;
}
// Callers that want no message pass null, so every message goes through this test.
void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Returns the self-describing hash text, or an empty string when the library cannot start or the
// hashing fails, typically for lack of memory. Callers must test for empty before they store it.
std::string hash_password(std::string_view password) {
  if (!ensure_sodium()) return {};
  const bool minimal = g_cost.load() == HashCost::Minimal;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(),
                        minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  std::string h(out);
  sodium_memzero(out, sizeof out);
  return h;
}

// An empty stored hash matches no password. The size test leaves room for at least one zero byte
// in the zero-filled array, which the library needs as the end of the text.
bool verify_password(const std::string& hash, std::string_view password) {
  if (!ensure_sodium() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  char stored[crypto_pwhash_STRBYTES] = {};
  hash.copy(stored, hash.size());
  return crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0;
}

// Reads the user's row into the PUXUSR buffer; false when there is none.
bool read_user(std::string_view code) {
  auto& f = db::access<PUXUSR>();
  f.clear();
  // The buffer is already cleared here, so a blank or overlong code leaves an empty record behind
  // and not the user read before.
  if (blank(code) || !fits(code, f.buffer().USUARIO)) return false;
  f.buffer().USUARIO = clipped(code);
  return f.fetch("PUXUSRLLAVE") == 0;
}

// A blank, overlong or unknown group is simply not an administrator group; the caller cannot tell
// these cases from a group without the flag.
bool group_is_admin(std::string_view group) {
  if (blank(group)) return false;
  auto& f = db::access<PUXGRP>();
  f.clear();
  if (!fits(group, f.buffer().GRUPO)) return false;
  f.buffer().GRUPO = clipped(group);
  return f.fetch("PUXGRPLLAVE") == 0 && f.buffer().ADMINISTRADOR != 0;
}

// These letters are stored in TIPO and must stay in step with the literals in list_rights and
// O_VERIFI.
const char* kind_code(Subject k) { return k == Subject::User ? "U" : "G"; }

// Puts the key of a rights row in the PUXDER buffer; false when a part is blank or too long.
bool prime_rights(const char* kind, std::string_view code, std::string_view application, std::string_view rights_name) {
  // Fills only the key and does not look for the row, so that grant can go on to insert a missing
  // one while read_rights treats it as a failure.
  auto& f = db::access<PUXDER>();
  f.clear();
  auto& b = f.buffer();
  // Lengths are measured on the key form, the text that is really stored, so leading blanks in an
  // application or rights name do not count against the column.
  if (blank(code) || blank(application) || blank(rights_name) || !fits(code, b.SUJETO) ||
      !fits(key(application), b.APLICACION) || !fits(key(rights_name), b.DERECHO))
    return false;
  b.APLICACION = key(application);
  b.TIPO = kind;
  b.SUJETO = clipped(code);
  b.DERECHO = key(rights_name);
  return true;
}

// Reads a rights row into the PUXDER buffer; false when there is none.
bool read_rights(const char* kind, std::string_view code, std::string_view application, std::string_view rights_name) {
  return prime_rights(kind, code, application, rights_name) && db::access<PUXDER>().fetch("PUXDERLLAVE") == 0;
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

void INIT(void* em, void* sm) {
  ::siblings::note_call("PUX28:INIT", em, sm);
  // The result is not looked at here: login and the hashing functions call ensure_sodium again and
  // report the failure themselves.
  ensure_sodium();
  g_init = true;
}
void KILL() {
  ::siblings::note_call("PUX28:KILL");
  // Only the flag that initialized() returns is lowered; the functions here do not test it before
  // they work.
  g_init = false;
}
bool initialized() { return g_init; }

void set_hash_cost(HashCost cost) { g_cost = cost; }

// ---------------------------------------------------------------------------------------------
// Login and users

bool login(std::string_view user, std::string_view password, std::string& error) {
  // The global user, group and company are set only after every check has passed, so a refused
  // login leaves the former values in place.
  error.clear();
  const char* refused = "Usuario o contraseña no válidos";
  if (!ensure_sodium()) {
    error = "No se pudo iniciar la biblioteca de cifrado";
    return false;
  }
  // An unknown code and a wrong password give the same text, so the message does not tell which of
  // the two was wrong.
  if (!read_user(user)) {
    error = refused;
    return false;
  }
  // A copy of the record, so the checks and assignments below do not depend on what the shared
  // buffer holds later.
  const PUXUSR u = db::buf<PUXUSR>();
  if (!verify_password(u.CLAVE.str(), password)) {
    error = refused;
    return false;
  }
  // Tested after the password, so only someone who gave the right password learns that the user is
  // inactive.
  if (!u.ACTIVO) {
    error = "El usuario " + u.USUARIO.str() + " está inactivo";
    return false;
  }
  // The code is taken from the stored row, not from the text that was typed.
  pux.USUARIO = u.USUARIO;
  pux.GRUPO = u.GRUPO;
  pux.COMPANIA = u.COMPANIA;
  return true;
}

bool any_user() {
  auto& f = db::access<PUXUSR>();
  f.clear();
  if (f.set("PUXUSRLLAVE", false) != 0) return false;
  const bool found = f.next() == 0;
  // The first read settles the answer; the remaining rows are read only to bring the result set to
  // its end. An empty table skips the loop because found is false.
  while (found && f.next() == 0) {
  }
  return found;
}

bool password_acceptable(std::string_view password, std::string* error) {
  // The limits are in characters, so an accented letter counts once even though it takes two
  // bytes.
  const std::size_t n = core::char_count(password);
  if (n < kMinPassword) {
    set_error(error, "La clave debe tener al menos " + std::to_string(kMinPassword) + " caracteres");
    return false;
  }
  if (n > kMaxPassword) {
    set_error(error, "La clave puede tener a lo sumo " + std::to_string(kMaxPassword) + " caracteres");
    return false;
  }
  // back() needs a non-empty text, which the minimum length test above ensures as long as
  // kMinPassword is at least 1. The hash covers the password unclipped, so a final blank would
  // count as part of it.
  if (password.back() == ' ') {
    set_error(error, "La clave no puede terminar en blanco");
    return false;
  }
  // Works on bytes: in UTF-8 the bytes of accented letters are 0x80 or higher, so the cast to
  // unsigned keeps them from looking like negative values below 0x20.
  for (const char ch : password)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) {
      set_error(error, "La clave no puede tener caracteres de control");
      return false;
    }
  return true;
}

bool create_user(std::string_view code, std::string_view name, std::string_view password, std::string_view group,
                 std::string_view company, std::string* error) {
  auto& f = db::access<PUXUSR>();
  auto& b = f.buffer();
  // A code with a comma could not be passed to the administration program, whose parameter list
  // is joined with commas; leading blanks would make two codes look alike.
  if (blank(code) || !fits(code, b.USUARIO) || code.find(',') != std::string_view::npos ||
      core::clip(code) != core::strip_left(core::clip(code))) {
    set_error(error, "Código de usuario no válido");
    return false;
  }
  if (!password_acceptable(password, error)) return false;
  if (!fits(group, b.GRUPO) || !fits(company, b.COMPANIA) || !fits(name, b.NOMBRE)) {
    set_error(error, "Nombre, grupo o compañía demasiado largos");
    return false;
  }
  // This lookup overwrites the shared buffer that b refers to, with the row found or with an empty
  // key record. The new values may therefore be set only after it and after the clear below.
  if (read_user(code)) {
    set_error(error, "El usuario " + clipped(code) + " ya existe");
    return false;
  }
  const std::string hash = hash_password(password);
  if (hash.empty()) {
    set_error(error, "No se pudo cifrar la contraseña");
    return false;
  }
  f.clear();
  b.USUARIO = clipped(code);
  b.NOMBRE = clipped(name);
  b.CLAVE = hash;
  b.GRUPO = clipped(group);
  b.COMPANIA = clipped(company);
  b.ACTIVO = 1;
  // A code that another connection adds after the lookup above is not seen there; if the database
  // refuses the row, the failure is reported here.
  if (f.insert() != 0) {
    set_error(error, "No se pudo guardar el usuario " + clipped(code) + ": " + db::last_error().file_error);
    return false;
  }
  return true;
}

bool set_password(std::string_view code, std::string_view password, std::string* error) {
  if (!password_acceptable(password, error)) return false;
  // Loads the whole row, so the update below changes the hash and writes the other columns back as
  // they were read.
  if (!read_user(code)) {
    set_error(error, "El usuario " + clipped(code) + " no existe");
    return false;
  }
  const std::string hash = hash_password(password);
  if (hash.empty()) {
    set_error(error, "No se pudo cifrar la contraseña");
    return false;
  }
  auto& f = db::access<PUXUSR>();
  f.buffer().CLAVE = hash;
  if (f.update() != 0) {
    set_error(error, "No se pudo guardar la contraseña de " + clipped(code));
    return false;
  }
  return true;
}

// Takes effect without a new login: O_VERIFI reads the user's row on each call and refuses an
// inactive one.
bool set_active(std::string_view code, bool active, std::string* error) {
  if (!read_user(code)) {
    set_error(error, "El usuario " + clipped(code) + " no existe");
    return false;
  }
  auto& f = db::access<PUXUSR>();
  f.buffer().ACTIVO = active ? 1 : 0;
  if (f.update() != 0) {
    set_error(error, "No se pudo guardar el usuario " + clipped(code));
    return false;
  }
  return true;
}

// Creates the group or changes an existing one; for an existing group both the name and the
// administrator flag are replaced by the arguments.
bool create_group(std::string_view code, std::string_view name, bool administrator, std::string* error) {
  auto& f = db::access<PUXGRP>();
  auto& b = f.buffer();
  if (blank(code) || !fits(code, b.GRUPO) || !fits(name, b.NOMBRE)) {
    set_error(error, "Código o nombre de grupo no válido");
    return false;
  }
  f.clear();
  b.GRUPO = clipped(code);
  // The fetch comes before the name and flag are set, because a row that is found fills the buffer
  // and would overwrite them. After a miss the insert relies on the key still standing in the
  // buffer.
  const bool exists = f.fetch("PUXGRPLLAVE") == 0;
  b.NOMBRE = clipped(name);
  b.ADMINISTRADOR = administrator ? 1 : 0;
  if ((exists ? f.update() : f.insert()) != 0) {
    set_error(error, "No se pudo guardar el grupo " + clipped(code));
    return false;
  }
  return true;
}

bool is_administrator(std::string_view user) {
  // An inactive user is no administrator, whatever the group says. The row is copied before
  // group_is_admin reads another table.
  if (!read_user(user)) return false;
  const PUXUSR u = db::buf<PUXUSR>();
  return u.ACTIVO && group_is_admin(u.GRUPO.str());
}

// The password hash is left out of the result. A failed read gives an empty list, just as an empty
// table does.
std::vector<UserInfo> list_users() {
  std::vector<UserInfo> out;
  auto& f = db::access<PUXUSR>();
  f.clear();
  if (f.set("PUXUSRLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    out.push_back({b.USUARIO.str(), b.NOMBRE.str(), b.GRUPO.str(), b.COMPANIA.str(), b.ACTIVO != 0});
  }
  return out;
}

std::vector<GroupInfo> list_groups() {
  std::vector<GroupInfo> out;
  auto& f = db::access<PUXGRP>();
  f.clear();
  if (f.set("PUXGRPLLAVE", false) != 0) return out;
  while (f.next() == 0) out.push_back({f.buffer().GRUPO.str(), f.buffer().NOMBRE.str(), f.buffer().ADMINISTRADOR != 0});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Rights administration

bool grant(Subject kind, std::string_view code, std::string_view application, std::string_view rights_name,
           Rights rights, std::string* error) {
  if (!prime_rights(kind_code(kind), code, application, rights_name)) {
    set_error(error, "Usuario, grupo, aplicación o derecho no válidos");
    return false;
  }
  auto& f = db::access<PUXDER>();
  auto& b = f.buffer();
  const bool exists = f.fetch("PUXDERLLAVE") == 0;
  // DERECHO holds the upper-case key used for matching, while NOMBRE keeps the name as the caller
  // wrote it, for list_rights to show.
  b.NOMBRE = clipped(rights_name);
  // All five flags are replaced, not merged: granting only run to a row that had add and change
  // takes those two away.
  b.EJECUTAR = rights.run;
  b.ADICIONAR = rights.add;
  b.MODIFICAR = rights.change;
  b.BORRAR = rights.remove;
  b.VERONLY = rights.view_only;
  if ((exists ? f.update() : f.insert()) != 0) {
    set_error(error, "No se pudo guardar el derecho " + clipped(rights_name));
    return false;
  }
  return true;
}

// Also false when there was no such row. Once a user's own row is gone, the group's row decides
// again in O_VERIFI.
bool revoke(Subject kind, std::string_view code, std::string_view application, std::string_view rights_name) {
  if (!read_rights(kind_code(kind), code, application, rights_name)) return false;
  return db::access<PUXDER>().remove() == 0;
}

std::vector<RightsRow> list_rights(std::string_view code) {
  std::vector<RightsRow> out;
  auto& f = db::access<PUXDER>();
  f.clear();
  if (f.set("PUXDERLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    // A blank code lists every row. Otherwise only SUJETO is compared, so a user and a group with
    // the same code both appear, told apart by kind.
    if (!blank(code) && b.SUJETO != clipped(code)) continue;
    RightsRow r;
    r.kind = b.TIPO == "G" ? Subject::Group : Subject::User;
    r.code = b.SUJETO.str();
    r.application = b.APLICACION.str();
    // Falls back to the upper-case key when the row has no display name.
    r.rights_name = b.NOMBRE.blank() ? b.DERECHO.str() : b.NOMBRE.str();
    r.rights = {b.EJECUTAR != 0, b.ADICIONAR != 0, b.MODIFICAR != 0, b.BORRAR != 0, b.VERONLY != 0};
    out.push_back(std::move(r));
  }
  return out;
}

bool set_control_rights_switch(std::string_view application, std::string_view rights_name, bool on) {
  auto& f = db::access<PUXSPR>();
  f.clear();
  auto& b = f.buffer();
  // The application may be blank here, and a blank one forms a key of its own; only the rights
  // name is required.
  if (blank(rights_name) || !fits(key(application), b.APLICACION) || !fits(key(rights_name), b.DERECHO)) return false;
  b.APLICACION = key(application);
  b.DERECHO = key(rights_name);
  const bool exists = f.fetch("PUXSPRLLAVE") == 0;
  b.CONTROLES = on ? 1 : 0;
  return (exists ? f.update() : f.insert()) == 0;
}

// A blank group stores the general row, which LEERSCC uses for groups that have no row of their
// own for the control.
bool set_control_right(std::string_view application, std::string_view rights_name, std::string_view control,
                       std::string_view group, ControlRight right) {
  auto& f = db::access<PUXSCC>();
  f.clear();
  auto& b = f.buffer();
  if (blank(rights_name) || blank(control) || !fits(key(application), b.APLICACION) ||
      !fits(key(rights_name), b.DERECHO) || !fits(key(control), b.CONTROL) || !fits(group, b.GRUPO))
    return false;
  b.APLICACION = key(application);
  b.DERECHO = key(rights_name);
  b.CONTROL = key(control);
  b.GRUPO = clipped(group);
  const bool exists = f.fetch("PUXSCCLLAVE") == 0;
  b.OCULTAR = right.hide;
  b.DESHABILITAR = right.disable;
  b.DESHAB_CAMBIO = right.disable_on_change;
  if ((exists ? f.update() : f.insert()) != 0) return false;
  // Storing any control right, even one with all flags off, also turns on the switch that LEERSPR
  // reports. The right is already written by now, so false can also mean that only the switch
  // failed.
  return set_control_rights_switch(application, rights_name, true);
}

bool set_table_settings(std::string_view table, const TableSettings& s) {
  auto& f = db::access<PUXSFL>();
  f.clear();
  auto& b = f.buffer();
  if (blank(table) || !fits(key(table), b.TABLA) || !fits(s.audit_id, b.IDAUDITORIA)) return false;
  b.TABLA = key(table);
  const bool exists = f.fetch("PUXSFLLLAVE") == 0;
  b.IDAUDITORIA = clipped(s.audit_id);
  b.DERECHOS_CAMPO = s.field_rights;
  b.POR_GRUPO = s.by_group;
  b.CERRADA = s.closed;
  return (exists ? f.update() : f.insert()) == 0;
}

// As with control rights, a blank group stores the general row that LEERSFC falls back to.
bool set_field_right(std::string_view table, std::string_view control, std::string_view group, const FieldRight& r) {
  auto& f = db::access<PUXSFC>();
  f.clear();
  auto& b = f.buffer();
  if (blank(table) || blank(control) || !fits(key(table), b.TABLA) || !fits(key(control), b.CONTROL) ||
      !fits(group, b.GRUPO) || !fits(r.prompt, b.PROMPT))
    return false;
  b.TABLA = key(table);
  b.CONTROL = key(control);
  b.GRUPO = clipped(group);
  const bool exists = f.fetch("PUXSFCLLAVE") == 0;
  b.PROMPT = clipped(r.prompt);
  b.DESHABILITAR = r.disable;
  b.NO_REQUERIDO = r.not_required;
  b.REQUERIDO = r.required;
  b.OCULTAR = r.hide;
  b.DESHAB_CAMBIO = r.disable_on_change;
  return (exists ? f.update() : f.insert()) == 0;
}

std::vector<ControlSwitchRow> list_control_switches(std::string_view rights_name) {
  std::vector<ControlSwitchRow> out;
  auto& f = db::access<PUXSPR>();
  f.clear();
  if (f.set("PUXSPRLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    // The filter is compared in key form because DERECHO is stored that way; a blank filter lists
    // everything.
    if (!blank(rights_name) && b.DERECHO != key(rights_name)) continue;
    out.push_back({b.APLICACION.str(), b.DERECHO.str(), b.CONTROLES != 0});
  }
  return out;
}

std::vector<ControlRightRow> list_control_rights(std::string_view rights_name) {
  std::vector<ControlRightRow> out;
  auto& f = db::access<PUXSCC>();
  f.clear();
  if (f.set("PUXSCCLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    if (!blank(rights_name) && b.DERECHO != key(rights_name)) continue;
    out.push_back({b.APLICACION.str(), b.DERECHO.str(), b.CONTROL.str(), b.GRUPO.str(),
                   {b.OCULTAR != 0, b.DESHABILITAR != 0, b.DESHAB_CAMBIO != 0}});
  }
  return out;
}

std::vector<TableSettingsRow> list_table_settings() {
  std::vector<TableSettingsRow> out;
  auto& f = db::access<PUXSFL>();
  f.clear();
  if (f.set("PUXSFLLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    out.push_back({b.TABLA.str(), {b.IDAUDITORIA.str(), b.DERECHOS_CAMPO != 0, b.POR_GRUPO != 0, b.CERRADA != 0}});
  }
  return out;
}

std::vector<FieldRightRow> list_field_rights(std::string_view table) {
  std::vector<FieldRightRow> out;
  auto& f = db::access<PUXSFC>();
  f.clear();
  if (f.set("PUXSFCLLAVE", false) != 0) return out;
  while (f.next() == 0) {
    const auto& b = f.buffer();
    if (!blank(table) && b.TABLA != key(table)) continue;
    FieldRight r;
    r.prompt = b.PROMPT.str();
    r.disable = b.DESHABILITAR != 0;
    r.not_required = b.NO_REQUERIDO != 0;
    r.required = b.REQUERIDO != 0;
    r.hide = b.OCULTAR != 0;
    r.disable_on_change = b.DESHAB_CAMBIO != 0;
    out.push_back({b.TABLA.str(), b.CONTROL.str(), b.GRUPO.str(), r});
  }
  return out;
}

}  // namespace pux28

// ---------------------------------------------------------------------------------------------
// The operations the module calls

using namespace pux28;

core::Byte O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure) {
  // Cleared before any check, so every refusal leaves all four permissions at 0 and none remain
  // from the procedure asked about before.
  pux.A_ADI = pux.A_MOD = pux.A_BOR = pux.A_VERONLY = 0;
  if (blank(user) || blank(procedure)) return 0;
  if (!read_user(user)) return 0;
  const PUXUSR u = db::buf<PUXUSR>();
  if (!u.ACTIVO) return 0;
  // Administrators need no rights row and are not limited to known applications; view-only stays 0
  // for them.
  if (group_is_admin(u.GRUPO.str())) {
    pux.A_ADI = pux.A_MOD = pux.A_BOR = 1;
    return 1;
  }
  // The user's own row decides alone; only without one does the group's row count.
  if (!read_rights("U", u.USUARIO.str(), application, procedure) &&
      !read_rights("G", u.GRUPO.str(), application, procedure))
    return 0;
  const PUXDER r = db::buf<PUXDER>();
  // Since the user's row decides alone, a personal row with EJECUTAR at 0 refuses the procedure
  // even when the group's row allows it.
  if (!r.EJECUTAR) return 0;
  pux.A_ADI = r.ADICIONAR ? 1 : 0;
  pux.A_MOD = r.MODIFICAR ? 1 : 0;
  pux.A_BOR = r.BORRAR ? 1 : 0;
  pux.A_VERONLY = r.VERONLY ? 1 : 0;
  return 1;
}

std::string LEERSPR(std::string_view application, std::string_view rights_name) {
  auto& f = db::access<PUXSPR>();
  f.clear();
  auto& b = f.buffer();
  if (blank(rights_name) || !fits(key(application), b.APLICACION) || !fits(key(rights_name), b.DERECHO)) return "0";
  b.APLICACION = key(application);
  b.DERECHO = key(rights_name);
  // Answers "1" only when the row exists and its switch is on; a missing row and a switch that is
  // off both give "0".
  return f.fetch("PUXSPRLLAVE") == 0 && b.CONTROLES ? "1" : "0";
}

std::string LEERSCC(std::string_view application, std::string_view rights_name, std::string_view control,
                    std::string_view group) {
  auto& f = db::access<PUXSCC>();
  auto& b = f.buffer();
  auto read = [&](std::string_view g) {
    f.clear();
    if (blank(rights_name) || blank(control) || !fits(key(application), b.APLICACION) ||
        !fits(key(rights_name), b.DERECHO) || !fits(key(control), b.CONTROL) || !fits(g, b.GRUPO))
      return false;
    b.APLICACION = key(application);
    b.DERECHO = key(rights_name);
    b.CONTROL = key(control);
    b.GRUPO = clipped(g);
    return f.fetch("PUXSCCLLAVE") == 0;
  };
  // Looks for the group's own row first, then for the general row with a blank group. The rows are
  // not combined: a group row with all flags off still hides the general row and gives two blanks.
  if (!read(group) && (blank(group) || !read({}))) return "  ";
  // The answer is always two characters and the first flag set wins: a row with both OCULTAR and
  // DESHABILITAR gives "1 ", not "1D".
  if (b.OCULTAR) return "1 ";
  if (b.DESHABILITAR) return "1D";
  if (b.DESHAB_CAMBIO) return "2S";
  return "  ";
}

std::string LEERSFL(std::string_view table) {
  auto& f = db::access<PUXSFL>();
  f.clear();
  auto& b = f.buffer();
  // The default is 18 blanks and three zeros, 21 characters. The 18 has to equal the column width
  // of IDAUDITORIA, or the flags would stand at other positions than in the answer for a stored
  // row.
  if (blank(table) || !fits(key(table), b.TABLA)) return core::pad({}, 18) + "000";
  b.TABLA = key(table);
  if (f.fetch("PUXSFLLLAVE") != 0) return core::pad({}, 18) + "000";
  return b.IDAUDITORIA.padded() + flag(b.DERECHOS_CAMPO) + flag(b.POR_GRUPO) + flag(b.CERRADA);
}

std::string LEERSFC(std::string_view table, std::string_view control, std::string_view group) {
  auto& f = db::access<PUXSFC>();
  auto& b = f.buffer();
  auto read = [&](std::string_view g) {
    f.clear();
    if (blank(table) || blank(control) || !fits(key(table), b.TABLA) || !fits(key(control), b.CONTROL) ||
        !fits(g, b.GRUPO))
      return false;
    b.TABLA = key(table);
    b.CONTROL = key(control);
    b.GRUPO = clipped(g);
    return f.fetch("PUXSFCLLAVE") == 0;
  };
  // Same fallback as in LEERSCC. The 20 blanks stand for the prompt and must match the width of
  // PROMPT, so that the five flags after it keep their positions.
  if (!read(group) && (blank(group) || !read({}))) return core::pad({}, 20) + "00000";
  // The order of the flags is part of the format: a field that is only required gives the padded
  // prompt followed by "00100".
  return b.PROMPT.padded() + flag(b.DESHABILITAR) + flag(b.NO_REQUERIDO) + flag(b.REQUERIDO) + flag(b.OCULTAR) +
         flag(b.DESHAB_CAMBIO);
}

namespace {
// The image as storable text: cut after 1500 bytes; valid UTF-8 kept, every other byte read as
// Windows-1252; NUL bytes (binary fields of a record) become blanks.
std::string image_text(std::string_view image) {
  // The cut is by bytes and can split a character. If C3 A9 straddles the limit, only C3 is left,
  // the length test below fails for it, and it is read as a single Windows-1252 byte.
  image = image.substr(0, std::min<std::size_t>(image.size(), 1500));
  std::string out;
  out.reserve(image.size());
  std::size_t i = 0;
  while (i < image.size()) {
    const auto c = static_cast<unsigned char>(image[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 0xE, so
    // 3; 0xF0 >> 3 is 0x1E, so 4. Continuation bytes such as 0xA9 give 0 and are not valid as a
    // start.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len > 0 && i + len <= image.size();
    for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(image[i + k]) & 0xC0) == 0x80;
    if (valid && len > 1) {
      // Overlong forms and surrogates are no UTF-8 either.
      const auto c1 = static_cast<unsigned char>(image[i + 1]);
      // For instance C0 AF is an overlong form, ED A0 80 a surrogate, and F4 90 80 80 lies above
      // U+10FFFF, the last code point.
      if ((len == 2 && c < 0xC2) || (len == 3 && c == 0xE0 && c1 < 0xA0) || (len == 3 && c == 0xED && c1 >= 0xA0) ||
          (len == 4 && c == 0xF0 && c1 < 0x90) || (len == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
        valid = false;
    }
    if (!valid) {
      out += textfile::from_cp1252(image.substr(i, 1));
      // Moves on by one byte only, so what follows a bad lead byte is still examined: C3 41
      // becomes "Ã" and then a plain "A".
      ++i;
    } else if (c == 0) {
      out += ' ';
      ++i;
    } else {
      out.append(image.substr(i, len));
      i += len;
    }
  }
  return out;
}
}  // namespace

bool pux28::make_log(std::string_view audit_id, std::string_view table, std::string_view image, core::Byte action,
              std::string_view user, std::int32_t date, std::int32_t time) {
  db::Session& s = db::session();
  auto& f = db::access<PUXLOG>();
  const std::string text = image_text(image);
  // On PostgreSQL a refused statement spoils the whole transaction; a savepoint keeps a refused
  // attempt to itself.
  const bool in_tx = s.in_transaction();
  // Rows are numbered max + 1; a writer on another connection may take the same number first,
  // which the unique key refuses, and the next attempt takes the one after.
  for (int attempt = 0; attempt < 50; ++attempt) {
    f.clear();
    // The maximum comes back in the SECUENCIA field of the buffer: with 41 as the highest number,
    // this attempt inserts 42. It is read again on each attempt to take in rows added meanwhile.
    if (f.sql("SELECT MAX(SECUENCIA) FROM PUXLOG") != 0) return false;
    std::int32_t last = 0;
    if (f.next() == 0) last = f.buffer().SECUENCIA;
    while (f.next() == 0) {
    }
    f.clear();
    auto& b = f.buffer();
    b.SECUENCIA = last + 1;
    b.IDAUDITORIA = clipped(audit_id);
    b.TABLA = clipped(table);
    b.IMAGEN = text;
    b.ACCION = action;
    b.USUARIO = clipped(user);
    b.FECHA = date;
    b.HORA = time;
    // Savepoints exist only inside a transaction, so without one the insert stands alone and needs
    // no protection.
    if (in_tx && !s.exec("SAVEPOINT kovi_makelog")) return false;
    const int rc = f.insert();
    if (in_tx) {
      // The statement that ends the savepoint can overwrite the session's error state, so the
      // insert's error is saved first and put back for the caller to read.
      const db::ErrorState failure = s.error();
      s.exec(rc == 0 ? "RELEASE SAVEPOINT kovi_makelog" : "ROLLBACK TO SAVEPOINT kovi_makelog");
      if (rc != 0) s.error() = failure;
    }
    if (rc == 0) return true;
    // Only a duplicate number is worth another attempt; any other error would return, so it ends
    // the loop at once.
    if (rc != db::kDuplicateKey) return false;
  }
  // Reached when all 50 attempts met a number already taken.
  return false;
}

void MAKELOG(std::string_view audit_id, std::string_view table, std::string_view image, core::Byte action,
             std::string_view user, std::int32_t date, std::int32_t time) {
  // The result is dropped, so an entry that could not be written does not stop the caller; code
  // that has to know calls pux28::make_log.
  pux28::make_log(audit_id, table, image, action, user, date, time);
}
