/*
 * Keeps one process-wide path behind a mutex. The default is worked out, and its folder created,
 * only when the path is read while empty.
 */
#include "data/messages.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace data {
namespace {
std::mutex g_mutex;
std::string g_name;

std::string default_name() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
  dir += "/kovi";
  QDir().mkpath(dir);
  return (dir + "/KOVIRRU.TXT").toStdString();
}
}  // namespace

std::string rru_file_name() {
  std::lock_guard lock(g_mutex);
  if (g_name.empty()) g_name = default_name();
  return g_name;
}

void set_rru_file_name(const std::string& path) {
  std::lock_guard lock(g_mutex);
  // An empty path makes the next rru_file_name() build the default again.
  g_name = path;
}

}  // namespace data
