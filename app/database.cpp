#include "app/database.h"

#include <QDir>
#include <QStandardPaths>

#include "app/demo.h"
#include "frame/schema.h"
#include "platform/db/transaction.h"

namespace app {

std::string default_database_path() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
  dir += "/kovi";
  QDir().mkpath(dir);
  return (dir + "/kovi.db").toStdString();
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
  if (!s.check_columns(tables, error)) return false;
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
