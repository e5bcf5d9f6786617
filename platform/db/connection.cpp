#include "platform/db/connection.h"

#include <QUrl>
#include <QUrlQuery>

namespace db {

namespace {
bool starts_with(const std::string& t, const char* prefix) { return t.rfind(prefix, 0) == 0; }

bool read_port(const QString& text, int& port) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 1 || n > 65535) return false;
  port = n;
  return true;
}
}  // namespace

ConnectionSpec ConnectionSpec::parse(std::string_view text) {
  ConnectionSpec c;
  std::string t(text);
  if (starts_with(t, "postgresql:") || starts_with(t, "postgres:")) {
    c.backend = Backend::Postgres;
    if (!starts_with(t, "postgresql://") && !starts_with(t, "postgres://")) {
      c.error = "la cadena de conexión de PostgreSQL debe empezar por postgresql://";
      return c;
    }
    QUrl u(QString::fromStdString(t));
    if (!u.isValid()) {
      c.error = "la cadena de conexión de PostgreSQL no es válida: " + u.errorString().toStdString();
      return c;
    }
    if (u.hasFragment()) {
      c.error = "la cadena de conexión de PostgreSQL no puede llevar un fragmento (#" + u.fragment().toStdString() + ")";
      return c;
    }
    c.user = u.userName().toStdString();
    c.password = u.password().toStdString();
    c.host = u.host().toStdString();
    c.port = u.port(0);
    c.dbname = u.path().mid(1).toStdString();
    const QUrlQuery q(u);
    bool host_given = !c.host.empty();
    for (const auto& [key, raw] : q.queryItems(QUrl::FullyDecoded)) {
      const std::string value = raw.toStdString();
      if (key == "host") {
        if (value.empty()) {
          c.error = "el parámetro host de la cadena de conexión está vacío";
          return c;
        }
        c.host = value;
        host_given = true;
      } else if (key == "port") {
        if (!read_port(raw, c.port)) {
          c.error = "el puerto " + value + " de la cadena de conexión no es un número de puerto";
          return c;
        }
      } else if (key == "user") {
        c.user = value;
      } else if (key == "password") {
        c.password = value;
      } else if (key == "schema") {
        c.schema = value;
      } else {
        c.error = "parámetro desconocido en la cadena de conexión de PostgreSQL: " + key.toStdString();
        return c;
      }
    }
    if (!host_given && u.port() != -1) {
      // "@:5432": a port without a server would quietly reach the local one.
      c.error = "la cadena de conexión de PostgreSQL da un puerto sin servidor";
      return c;
    }
    if (c.dbname.empty() || c.dbname.find('/') != std::string::npos) {
      c.error = "la cadena de conexión de PostgreSQL no nombra la base de datos (postgresql://usuario@servidor/base)";
      return c;
    }
    return c;
  }
  if (starts_with(t, "sqlite:")) t = t.substr(7);
  c.backend = Backend::Sqlite;
  c.path = t;
  // An SQLite URI ("file::memory:", "file:x?mode=memory") may name a database in memory, which
  // would vanish with the process: the module takes plain file names only.
  if (t.empty() || t == ":memory:" || starts_with(t, "file:"))
    c.error = "la base de datos del módulo debe ser un archivo o un servidor: \"" + t + "\" no lo es";
  return c;
}

void conceal_password(char* text) {
  if (!text) return;
  const std::string_view t(text);
  const std::string whole(t);
  if (!starts_with(whole, "postgresql://") && !starts_with(whole, "postgres://")) return;
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) text[i] = ' ';
  };
  const std::size_t authority = t.find("://") + 3;
  const std::size_t end_authority = t.find_first_of("/?#", authority);
  const std::string_view auth = t.substr(authority, end_authority == std::string_view::npos ? std::string_view::npos
                                                                                              : end_authority - authority);
  const std::size_t at = auth.rfind('@');
  if (at != std::string_view::npos) {
    const std::size_t colon = auth.substr(0, at).find(':');
    if (colon != std::string_view::npos) blank(authority + colon + 1, authority + at);
  }
  const std::size_t query = t.find('?');
  if (query == std::string_view::npos) return;
  std::size_t p = query + 1;
  while (p < t.size()) {
    std::size_t amp = t.find('&', p);
    if (amp == std::string_view::npos) amp = t.size();
    // The key as the reader takes it (percent-decoded): "pass%77ord=" is the password too.
    const std::size_t eq = t.find('=', p);
    if (eq != std::string_view::npos && eq < amp &&
        QByteArray::fromPercentEncoding(QByteArray(text + p, static_cast<qsizetype>(eq - p))) == "password")
      blank(eq + 1, amp);
    p = amp + 1;
  }
}

std::string ConnectionSpec::text_without_password() const {
  if (backend == Backend::Sqlite) return path;
  QUrl u;
  u.setScheme("postgresql");
  if (!user.empty()) u.setUserName(QString::fromStdString(user));
  QUrlQuery q;
  if (!host.empty() && host.front() == '/')
    q.addQueryItem("host", QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(host))));
  else if (!host.empty())
    u.setHost(QString::fromStdString(host));
  if (port) u.setPort(port);
  u.setPath("/" + QString::fromStdString(dbname));
  if (!schema.empty()) q.addQueryItem("schema", QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(schema))));
  if (!q.isEmpty()) u.setQuery(q);
  return u.toString(QUrl::FullyEncoded).toStdString();
}

std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string ConnectionSpec::describe() const {
  if (backend == Backend::Sqlite) return "SQLite " + path;
  std::string s = "PostgreSQL " + (user.empty() ? std::string() : user + "@") + (host.empty() ? "localhost" : host);
  if (port) s += ":" + std::to_string(port);
  s += "/" + dbname;
  if (!schema.empty()) s += " (schema " + schema + ")";
  return s;
}

Profile Profile::for_backend(Backend b) {
  Profile p;
  p.backend = b;
  return p;
}

}  // namespace db
