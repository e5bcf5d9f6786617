#include "platform/db/connection.h"

#include <QUrl>
#include <QUrlQuery>

namespace db {

ConnectionSpec ConnectionSpec::parse(std::string_view text) {
  ConnectionSpec c;
  std::string t(text);
  if (t.rfind("postgresql://", 0) == 0 || t.rfind("postgres://", 0) == 0) {
    c.backend = Backend::Postgres;
    QUrl u(QString::fromStdString(t));
    c.user = u.userName().toStdString();
    c.password = u.password().toStdString();
    c.host = u.host().toStdString();
    c.port = u.port(0);
    c.dbname = u.path().mid(1).toStdString();
    QUrlQuery q(u);
    if (q.hasQueryItem("host")) c.host = q.queryItemValue("host", QUrl::FullyDecoded).toStdString();
    if (q.hasQueryItem("port")) c.port = q.queryItemValue("port").toInt();
    if (q.hasQueryItem("user")) c.user = q.queryItemValue("user", QUrl::FullyDecoded).toStdString();
    if (q.hasQueryItem("password")) c.password = q.queryItemValue("password", QUrl::FullyDecoded).toStdString();
    if (q.hasQueryItem("schema")) c.schema = q.queryItemValue("schema", QUrl::FullyDecoded).toStdString();
    return c;
  }
  if (t.rfind("sqlite:", 0) == 0) t = t.substr(7);
  c.backend = Backend::Sqlite;
  c.path = t;
  return c;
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
