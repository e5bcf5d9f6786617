/*
 * Makes the database file when it is missing, then checks the tables it holds, completes them and
 * fills a new database. Trouble is told through the error text, so a false from prepare_database
 * with an empty error means an existing database ready for use. A database counts as new by its
 * tables, not by its file: the empty file of make_database_file still receives the demo data.
 */
#include "app/database.h"

#include <QDir>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/demo.h"
#include "frame/schema.h"
#include "platform/db/transaction.h"
#include "platform/textfile/private_file.h"

namespace app {

std::string default_database_path() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
  dir += "/kovi";
  textfile::make_private_folder(dir.toStdString());
  return (dir + "/kovi.db").toStdString();
}

bool make_database_file(const db::ConnectionSpec& conn, std::string& error) {
  error.clear();
  if (conn.backend != db::Backend::Sqlite || !conn.error.empty()) return true;
  struct stat st {};
  // lstat looks at the link itself, so a link whose target does not exist is found here and not
  // taken for a free name.
  if (::lstat(conn.path.c_str(), &st) == 0) {
    // A link someone else made under the name would have the session write wherever it points.
    if (S_ISLNK(st.st_mode) && st.st_uid != ::geteuid()) {
      error = "el nombre es un enlace de otro usuario";
      return false;
    }
    return true;  // an existing database, opened as it is
  }
  if (errno != ENOENT) return true;  // the session tells why it cannot be opened
  // SQLite gives its journal files the mode of the database file.
  const int fd = textfile::open_private(conn.path, textfile::PrivateMode::Create, &error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The last argument of setenv replaces a KOVI_DB that the process already had.
void hand_connection_to_children(const db::ConnectionSpec& conn) {
  ::setenv("KOVI_DB", conn.text_without_password().c_str(), 1);
}

namespace {
bool has_module_tables(db::Session& s) {
  for (const db::TableDef* t : frame::all_tables())
    if (s.has_table(t->name)) return true;
  return false;
}
}  // namespace

bool prepare_database(db::Session& s, std::string& error, const Confirm& confirm) {
  error.clear();
  const auto tables = frame::all_tables();
  // Comes first, so that a table with differing columns stops the opening before anything is
  // created.
  if (!s.check_columns(tables, error)) return false;
  // Decided before create_tables, since has_module_tables would find the new tables afterwards. A
  // database with nothing but FACTURAS is fresh without being empty, which leads to the question.
  const bool fresh = !has_module_tables(s);
  if (fresh && !s.table_names().empty()) {
    const std::string question = "La base de datos " + s.connection().describe() +
                                 " tiene tablas de otra aplicación y ninguna del módulo de autorizaciones." +
                                 "\n\n¿Crear en ella las tablas del módulo y sus datos de demostración?";
    if (!confirm || !confirm(question)) {
      error = "tiene tablas de otra aplicación y ninguna del módulo; no se modificó";
      return false;
    }
  }
  if (!s.create_tables(tables)) {
    error = s.error().file_error;
    return false;
  }
  if (!fresh) return false;
  db::Transaction tx(s);
  if (!tx.began() || !load_demo_data(s)) {
    error = s.error().text + " " + s.error().file_error;
    return false;
  }
  if (const db::Result<> done = tx.commit(); !done) {
    error = done.error().driver;
    return false;
  }
  return true;
}

}  // namespace app
