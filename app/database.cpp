#include "app/database.h"

#include <QDir>
#include <QSqlQuery>
#include <QStandardPaths>

#include "app/demo.h"
#include "frame/schema.h"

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
  QSqlQuery q(s.qdb());
  // A statement that fails when NAX does not exist yet.
  return q.exec("SELECT COUNT(*) FROM NAX");
}
}  // namespace

bool prepare_database(db::Session& s, std::string& error) {
  const bool fresh = !has_module_tables(s);
  if (!s.create_tables(frame::all_tables())) {
    error = s.error().file_error;
    return false;
  }
  if (!fresh) return false;
  if (!s.begin() || !load_demo_data(s)) {
    error = s.error().text + " " + s.error().file_error;
    s.rollback();
    return false;
  }
  if (!s.commit()) {
    error = s.error().file_error;
    return false;
  }
  return true;
}

}  // namespace app
