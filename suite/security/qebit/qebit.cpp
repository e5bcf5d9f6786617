#include "suite/security/qebit/qebit.h"

#include <filesystem>
#include <system_error>

#include <cstdlib>
#include <sodium.h>

#include <istream>
#include <optional>
#include <ostream>

#include "data/globals.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "suite/security/pux28.h"
#include "suite/security/qebit/command_line.h"
#include "suite/security/tables.h"

namespace qebit {

namespace {

const char* kUsageText =
    "uso: qebit \"usuario,contraseña,paso,grupo,compañía\" --db BASE [--app APLICACION] ORDEN [ARGUMENTOS]\n"
    "  BASE: archivo SQLite o postgresql://usuario@servidor/base\n"
    "órdenes:\n"
    "  list-users\n"
    "  add-user CODIGO NOMBRE GRUPO [COMPAÑIA]     (contraseña por la entrada estándar)\n"
    "  set-password CODIGO                         (contraseña por la entrada estándar)\n"
    "  enable-user CODIGO\n"
    "  disable-user CODIGO\n"
    "  list-groups\n"
    "  add-group CODIGO NOMBRE [--admin]\n"
    "  list-rights [SUJETO]\n"
    "  grant SUJETO DERECHO run,add,change,delete,view | none\n"
    "  revoke SUJETO DERECHO\n"
    "  list-controls [DERECHO]\n"
    "  control-switch DERECHO on|off                (derechos por control del procedimiento en vigor o no)\n"
    "  set-control DERECHO CONTROL GRUPO hide|disable|disable-on-change|none\n"
    "  list-tables\n"
    "  set-table TABLA [audit=ID] [field-rights=on|off] [by-group=on|off] [closed=on|off]\n"
    "  list-fields [TABLA]\n"
    "  set-field TABLA CONTROL GRUPO [prompt=TEXTO] [hide] [disable] [not-required] [required]\n"
    "            [disable-on-change] | none\n"
    "  SUJETO: CODIGO, user:CODIGO o group:CODIGO\n"
    "  GRUPO: código de grupo, o - para los grupos sin fila propia\n";

struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::string application;
  std::string caller;
};

bool user_exists(const std::string& code) {
  for (const auto& u : pux28::list_users())
    if (u.code == code) return true;
  return false;
}
bool group_exists(const std::string& code) {
  for (const auto& g : pux28::list_groups())
    if (g.code == code) return true;
  return false;
}

// SUBJECT: user:CODE, group:CODE, or a bare code that names exactly one user or group.
std::optional<std::pair<pux28::Subject, std::string>> resolve_subject(const std::string& text, Context& c) {
  auto check = [&](pux28::Subject k, const std::string& code) -> std::optional<std::pair<pux28::Subject, std::string>> {
    const bool ok = k == pux28::Subject::User ? user_exists(code) : group_exists(code);
    if (!ok) {
      c.err << "qebit: " << (k == pux28::Subject::User ? "el usuario " : "el grupo ") << code << " no existe\n";
      return std::nullopt;
    }
    return std::make_pair(k, code);
  };
  if (text.rfind("user:", 0) == 0) return check(pux28::Subject::User, text.substr(5));
  if (text.rfind("group:", 0) == 0) return check(pux28::Subject::Group, text.substr(6));
  const bool u = user_exists(text), g = group_exists(text);
  if (u && g) {
    c.err << "qebit: " << text << " es a la vez usuario y grupo; escriba user:" << text << " o group:" << text << "\n";
    return std::nullopt;
  }
  if (!u && !g) {
    c.err << "qebit: no existe usuario ni grupo " << text << "\n";
    return std::nullopt;
  }
  return std::make_pair(u ? pux28::Subject::User : pux28::Subject::Group, text);
}

bool parse_rights(const std::string& list, pux28::Rights& r, std::string& error) {
  r = pux28::Rights{};
  if (list == "none") return true;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    const std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (word == "run") r.run = true;
    else if (word == "add") r.add = true;
    else if (word == "change") r.change = true;
    else if (word == "delete") r.remove = true;
    else if (word == "view") r.view_only = true;
    else {
      error = "derecho desconocido '" + word + "' (run, add, change, delete, view o none)";
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

bool read_new_password(Context& c, std::string& password) {
  if (!std::getline(c.in, password)) password.clear();
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    c.err << "qebit: no se recibió la contraseña nueva por la entrada estándar\n";
    return false;
  }
  return true;
}

// The words of the flags that are on, joined by commas; "none" when none is.
std::string flags_text(std::initializer_list<std::pair<bool, const char*>> flags) {
  std::string s;
  for (const auto& [on, word] : flags)
    if (on) s += (s.empty() ? "" : ",") + std::string(word);
  return s.empty() ? "none" : s;
}

std::string rights_text(const pux28::Rights& r) {
  return flags_text({{r.run, "run"}, {r.add, "add"}, {r.change, "change"}, {r.remove, "delete"}, {r.view_only, "view"}});
}

// ----- Rights per control and per field, audit settings per table ---------------------------------

// GROUP: a group code, or "-" for the row that serves every group without one of its own.
bool resolve_group(const std::string& text, std::string& group, Context& c) {
  if (text == "-") {
    group.clear();
    return true;
  }
  if (!group_exists(text)) {
    c.err << "qebit: el grupo " << text << " no existe\n";
    return false;
  }
  group = text;
  return true;
}

bool is_control(const std::string& text, Context& c) {
  if (text.size() > 1 && text[0] == '?') return true;
  c.err << "qebit: " << text << " no es un nombre de control (empieza con ?)\n";
  return false;
}

bool on_off(const std::string& text, bool& out, std::string& error) {
  if (text == "on" || text == "off") {
    out = text == "on";
    return true;
  }
  error = "se espera on u off, no '" + text + "'";
  return false;
}

std::string shown_group(const std::string& g) { return g.empty() ? "-" : g; }

std::string control_right_text(const pux28::ControlRight& r) {
  return r.hide ? "hide" : r.disable ? "disable" : r.disable_on_change ? "disable-on-change" : "none";
}

std::string field_right_text(const pux28::FieldRight& r) {
  return flags_text({{r.hide, "hide"},
                     {r.disable, "disable"},
                     {r.not_required, "not-required"},
                     {r.required, "required"},
                     {r.disable_on_change, "disable-on-change"}});
}

int list_controls(const std::vector<std::string>& a, Context& c) {
  const std::string name = a.empty() ? std::string() : a[0];
  for (const auto& r : pux28::list_control_switches(name))
    c.out << r.application << '\t' << r.rights_name << '\t' << "switch " << (r.on ? "on" : "off") << '\n';
  for (const auto& r : pux28::list_control_rights(name))
    c.out << r.application << '\t' << r.rights_name << '\t' << r.control << '\t' << shown_group(r.group) << '\t'
          << control_right_text(r.right) << '\n';
  return kOk;
}

int control_switch(const std::vector<std::string>& a, Context& c) {
  bool on = false;
  std::string error;
  if (!on_off(a[1], on, error)) {
    c.err << "qebit: " << error << "\n";
    return kUsage;
  }
  if (!pux28::set_control_rights_switch(c.application, a[0], on)) {
    c.err << "qebit: no se pudo guardar el interruptor de " << a[0] << "\n";
    return kFailed;
  }
  c.out << "derechos por control de " << a[0] << ": " << (on ? "en vigor" : "sin efecto") << "\n";
  return kOk;
}

int set_control(const std::vector<std::string>& a, Context& c) {
  std::string group;
  if (!is_control(a[1], c) || !resolve_group(a[2], group, c)) return kFailed;
  pux28::ControlRight r;
  if (a[3] == "hide") r.hide = true;
  else if (a[3] == "disable") r.disable = true;
  else if (a[3] == "disable-on-change") r.disable_on_change = true;
  else if (a[3] != "none") {
    c.err << "qebit: derecho de control desconocido '" << a[3] << "' (hide, disable, disable-on-change o none)\n";
    return kUsage;
  }
  if (!pux28::set_control_right(c.application, a[0], a[1], group, r)) {
    c.err << "qebit: no se pudo guardar el derecho de " << a[1] << " en " << a[0] << "\n";
    return kFailed;
  }
  c.out << "control " << a[1] << " de " << a[0] << " para " << shown_group(group) << ": " << control_right_text(r)
        << "\n";
  return kOk;
}

int list_tables(Context& c) {
  for (const auto& t : pux28::list_table_settings())
    c.out << t.table << '\t' << "audit=" << t.settings.audit_id << '\t'
          << "field-rights=" << (t.settings.field_rights ? "on" : "off") << '\t'
          << "by-group=" << (t.settings.by_group ? "on" : "off") << '\t'
          << "closed=" << (t.settings.closed ? "on" : "off") << '\n';
  return kOk;
}

int set_table(const std::vector<std::string>& a, Context& c) {
  // What is not given stays as stored.
  pux28::TableSettings s;
  const std::string table = core::upper(core::clip(a[0]));
  for (const auto& t : pux28::list_table_settings())
    if (t.table == table) s = t.settings;
  std::string error;
  for (std::size_t i = 1; i < a.size(); ++i) {
    const std::size_t eq = a[i].find('=');
    const std::string k = a[i].substr(0, eq), v = eq == std::string::npos ? std::string() : a[i].substr(eq + 1);
    bool ok = eq != std::string::npos;
    if (ok && k == "audit") s.audit_id = v;
    else if (ok && k == "field-rights") ok = on_off(v, s.field_rights, error);
    else if (ok && k == "by-group") ok = on_off(v, s.by_group, error);
    else if (ok && k == "closed") ok = on_off(v, s.closed, error);
    else {
      ok = false;
      error = "ajuste de tabla desconocido '" + a[i] + "' (audit=, field-rights=, by-group=, closed=)";
    }
    if (!ok) {
      c.err << "qebit: " << error << "\n";
      return kUsage;
    }
  }
  if (core::char_count(s.audit_id) > 18) {
    c.err << "qebit: el identificador de auditoría tiene más de 18 caracteres\n";
    return kUsage;
  }
  if (!pux28::set_table_settings(a[0], s)) {
    c.err << "qebit: no se pudieron guardar los ajustes de la tabla " << a[0] << "\n";
    return kFailed;
  }
  c.out << "tabla " << table << ": audit=" << s.audit_id << " field-rights=" << (s.field_rights ? "on" : "off")
        << " by-group=" << (s.by_group ? "on" : "off") << " closed=" << (s.closed ? "on" : "off") << "\n";
  return kOk;
}

int list_fields(const std::vector<std::string>& a, Context& c) {
  for (const auto& f : pux28::list_field_rights(a.empty() ? std::string() : a[0]))
    c.out << f.table << '\t' << f.control << '\t' << shown_group(f.group) << '\t' << "prompt=" << f.right.prompt
          << '\t' << field_right_text(f.right) << '\n';
  return kOk;
}

int set_field(const std::vector<std::string>& a, Context& c) {
  std::string group;
  if (!is_control(a[1], c) || !resolve_group(a[2], group, c)) return kFailed;
  pux28::FieldRight r;
  for (std::size_t i = 3; i < a.size(); ++i) {
    const std::string& w = a[i];
    if (w.rfind("prompt=", 0) == 0) r.prompt = w.substr(7);
    else if (w == "hide") r.hide = true;
    else if (w == "disable") r.disable = true;
    else if (w == "not-required") r.not_required = true;
    else if (w == "required") r.required = true;
    else if (w == "disable-on-change") r.disable_on_change = true;
    else if (w != "none" || a.size() != 4) {
      c.err << "qebit: derecho de campo desconocido '" << w
            << "' (prompt=, hide, disable, not-required, required, disable-on-change o none)\n";
      return kUsage;
    }
  }
  if (core::char_count(r.prompt) > 20) {
    c.err << "qebit: el texto del prompt tiene más de 20 caracteres\n";
    return kUsage;
  }
  if (!pux28::set_field_right(a[0], a[1], group, r)) {
    c.err << "qebit: no se pudo guardar el derecho de " << a[1] << " en " << a[0] << "\n";
    return kFailed;
  }
  c.out << "campo " << a[1] << " de " << core::upper(core::clip(a[0])) << " para " << shown_group(group) << ": "
        << field_right_text(r) << (r.prompt.empty() ? "" : " prompt=" + r.prompt) << "\n";
  return kOk;
}

int command(const std::string& name, const std::vector<std::string>& a, Context& c) {
  auto need = [&](std::size_t lo, std::size_t hi) {
    if (a.size() < lo || a.size() > hi) {
      c.err << "qebit: número de argumentos no válido para " << name << "\n" << kUsageText;
      return false;
    }
    return true;
  };
  std::string error;
  if (name == "list-users") {
    if (!need(0, 0)) return kUsage;
    for (const auto& u : pux28::list_users())
      c.out << u.code << '\t' << u.name << '\t' << u.group << '\t' << u.company << '\t'
            << (u.active ? "activo" : "inactivo") << '\n';
    return kOk;
  }
  if (name == "add-user") {
    if (!need(3, 4)) return kUsage;
    if (!group_exists(a[2])) {
      c.err << "qebit: el grupo " << a[2] << " no existe\n";
      return kFailed;
    }
    std::string password;
    if (!read_new_password(c, password)) return kFailed;
    const bool ok = pux28::create_user(a[0], a[1], password, a[2], a.size() > 3 ? a[3] : std::string(), &error);
    sodium_memzero(password.data(), password.size());
    if (!ok) {
      c.err << "qebit: " << error << "\n";
      return kFailed;
    }
    c.out << "usuario " << a[0] << " creado\n";
    return kOk;
  }
  if (name == "set-password") {
    if (!need(1, 1)) return kUsage;
    std::string password;
    if (!read_new_password(c, password)) return kFailed;
    const bool ok = pux28::set_password(a[0], password, &error);
    sodium_memzero(password.data(), password.size());
    if (!ok) {
      c.err << "qebit: " << error << "\n";
      return kFailed;
    }
    c.out << "contraseña de " << a[0] << " cambiada\n";
    return kOk;
  }
  if (name == "enable-user" || name == "disable-user") {
    if (!need(1, 1)) return kUsage;
    const bool enable = name == "enable-user";
    if (!enable && a[0] == c.caller) {
      c.err << "qebit: no puede desactivar su propio usuario\n";
      return kFailed;
    }
    if (!pux28::set_active(a[0], enable, &error)) {
      c.err << "qebit: " << error << "\n";
      return kFailed;
    }
    c.out << "usuario " << a[0] << (enable ? " activado\n" : " desactivado\n");
    return kOk;
  }
  if (name == "list-groups") {
    if (!need(0, 0)) return kUsage;
    for (const auto& g : pux28::list_groups())
      c.out << g.code << '\t' << g.name << '\t' << (g.administrator ? "administrador" : "") << '\n';
    return kOk;
  }
  if (name == "add-group") {
    if (!need(2, 3)) return kUsage;
    if (a.size() == 3 && a[2] != "--admin") {
      c.err << "qebit: opción desconocida " << a[2] << "\n";
      return kUsage;
    }
    if (!pux28::create_group(a[0], a[1], a.size() == 3, &error)) {
      c.err << "qebit: " << error << "\n";
      return kFailed;
    }
    c.out << "grupo " << a[0] << " guardado\n";
    return kOk;
  }
  if (name == "list-rights") {
    if (!need(0, 1)) return kUsage;
    std::string code;
    if (!a.empty()) {
      auto s = resolve_subject(a[0], c);
      if (!s) return kFailed;
      code = s->second;
    }
    for (const auto& r : pux28::list_rights(code))
      c.out << r.application << '\t' << (r.kind == pux28::Subject::User ? "user:" : "group:") << r.code << '\t'
            << r.rights_name << '\t' << rights_text(r.rights) << '\n';
    return kOk;
  }
  if (name == "grant") {
    if (!need(3, 3)) return kUsage;
    auto s = resolve_subject(a[0], c);
    if (!s) return kFailed;
    pux28::Rights r;
    if (!parse_rights(a[2], r, error)) {
      c.err << "qebit: " << error << "\n";
      return kUsage;
    }
    if (!pux28::grant(s->first, s->second, c.application, a[1], r, &error)) {
      c.err << "qebit: " << error << "\n";
      return kFailed;
    }
    c.out << "derecho " << a[1] << " de " << s->second << ": " << rights_text(r) << "\n";
    return kOk;
  }
  if (name == "revoke") {
    if (!need(2, 2)) return kUsage;
    auto s = resolve_subject(a[0], c);
    if (!s) return kFailed;
    if (!pux28::revoke(s->first, s->second, c.application, a[1])) {
      c.err << "qebit: " << s->second << " no tiene el derecho " << a[1] << "\n";
      return kFailed;
    }
    c.out << "derecho " << a[1] << " de " << s->second << " retirado\n";
    return kOk;
  }
  if (name == "list-controls") return need(0, 1) ? list_controls(a, c) : kUsage;
  if (name == "control-switch") return need(2, 2) ? control_switch(a, c) : kUsage;
  if (name == "set-control") return need(4, 4) ? set_control(a, c) : kUsage;
  if (name == "list-tables") return need(0, 0) ? list_tables(c) : kUsage;
  if (name == "set-table") return need(1, 5) ? set_table(a, c) : kUsage;
  if (name == "list-fields") return need(0, 1) ? list_fields(a, c) : kUsage;
  if (name == "set-field") return need(4, 9) ? set_field(a, c) : kUsage;
  c.err << "qebit: orden desconocida " << name << "\n" << kUsageText;
  return kUsage;
}

}  // namespace

const char* usage_text() { return kUsageText; }

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsageText;
    return args.empty() ? kUsage : kOk;
  }
  Parameters p;
  std::string error;
  if (!parse_parameters(args[0], p, error)) {
    err << "qebit: " << error << "\n";
    return kUsage;
  }
  if (p.password.empty()) {
    // Left blank on the command line: the caller's password is the first line of the input.
    if (!std::getline(in, p.password)) p.password.clear();
    if (!p.password.empty() && p.password.back() == '\r') p.password.pop_back();
    if (p.password.empty()) {
      err << "qebit: falta la contraseña de " << p.user << " (en blanco en el parámetro y sin línea en la entrada estándar)\n";
      return kUsage;
    }
  }
  Context c{in, out, err, kDefaultApplication, p.user};
  std::string database, cmd;
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (cmd.empty() && (args[i] == "--db" || args[i] == "--app")) {
      if (i + 1 >= args.size()) {
        err << "qebit: falta el valor de " << args[i] << "\n";
        return kUsage;
      }
      (args[i] == "--db" ? database : c.application) = args[i + 1];
      ++i;
    } else if (cmd.empty()) {
      cmd = args[i];
    } else {
      rest.push_back(args[i]);
    }
  }
  // Started from the module's menu, the database is the one the host opened.
  if (database.empty())
    if (const char* env = std::getenv("KOVI_DB")) database = env;
  // With only the caller's parameters, list the users.
  if (cmd.empty() && !database.empty()) cmd = "list-users";
  if (database.empty() || cmd.empty()) {
    err << "qebit: " << (database.empty() ? "falta --db" : "falta la orden") << "\n" << kUsageText;
    return kUsage;
  }
  db::ConnectionSpec conn = db::ConnectionSpec::parse(database);
  // Nothing is made before the caller is known: a mistyped file name is not created as a new
  // database, a mistyped schema is not made, and a database of another application gets no tables
  // of the framework.
  conn.create_schema = false;
  std::error_code ec;
  if (conn.backend == db::Backend::Sqlite && conn.error.empty() && !std::filesystem::exists(conn.path, ec)) {
    sodium_memzero(p.password.data(), p.password.size());
    err << "qebit: la base de datos " << conn.path << " no existe\n";
    return kFailed;
  }
  try {
    db::Session session(conn);
    db::Session::Use use(session);
    // The rows are read by the columns' places: a table of the same name whose columns are not
    // the framework's would be misread.
    if (!session.check_columns(pux28::tables(), error)) {
      sodium_memzero(p.password.data(), p.password.size());
      err << "qebit: la base de datos " << conn.describe() << " no es del módulo: " << error << "\n";
      return kFailed;
    }
    const bool has_users = session.has_table(pux28::PUXUSR::def().name);
    const bool logged_in = has_users && pux28::login(p.user, p.password, error);
    sodium_memzero(p.password.data(), p.password.size());
    if (!logged_in) {
      err << "qebit: acceso denegado: " << (has_users ? error : "la base de datos no tiene usuarios") << "\n";
      return kRefused;
    }
    if (!pux28::is_administrator(p.user)) {
      err << "qebit: acceso denegado: el usuario " << p.user << " no es administrador\n";
      return kRefused;
    }
    if (!session.create_tables(pux28::tables())) {
      err << "qebit: no se pudieron crear las tablas de seguridad en " << conn.describe() << "\n";
      return kFailed;
    }
    pux.PASO = p.step;
    pux.APLICACION = c.application;
    return command(cmd, rest, c);
  } catch (const std::exception& e) {
    err << "qebit: " << e.what() << "\n";
    return kFailed;
  }
}

}  // namespace qebit
