// kovi: the host program of the authorizations module.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/database.h"
#include "platform/db/connection.h"

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  std::string target;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) target = argv[++i];
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("uso: kovi [--db ARCHIVO.db | --db postgresql://usuario@servidor/base]\n");
      return 0;
    }
  }
  if (target.empty()) target = app::default_database_path();
  db::ConnectionSpec conn = db::ConnectionSpec::parse(target);
  try {
    db::Session s(conn);
    std::string error;
    const bool created = app::prepare_database(s, error);
    if (!error.empty()) {
      std::fprintf(stderr, "kovi: no se pudo preparar la base de datos %s: %s\n", conn.describe().c_str(), error.c_str());
      return 1;
    }
    std::printf("%s %s\n", created ? "Base de datos creada con datos de demostración:" : "Base de datos:",
                conn.describe().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kovi: %s\n", e.what());
    return 1;
  }
  return 0;
}
