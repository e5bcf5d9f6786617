// kovi: the host program of the authorizations module.
//
//   kovi [--db FILE.db | --db postgresql://user@host/dbname] [--proceso NOMBRE] [--script FILE]
//
// Without --script it opens the desktop front end, which needs a desktop session; with it, a
// scripted user plays the script's actions (see platform/ui/script.h) without any windowing system,
// and the program ends with the script's result: 0 when it passed, 1 when it failed.
// --proceso is the suite's preselection (PUX:PROCESO): the tree opens with that procedure's row
// selected; without it, the setting [Kovi] Proceso of KOVI.INI.
#include <QApplication>
#include <QMessageBox>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/database.h"
#include "app/desktop.h"
#include "app/host.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "platform/db/connection.h"
#include "platform/runtime/thread.h"
#include "platform/ui/script.h"
#include "platform/ui/scripted_driver.h"

namespace {

struct Options {
  std::string db;
  bool db_given = false;
  std::string script;
  std::string preselection;
  bool help = false;
  bool platform_given = false;  // Qt's own -platform option
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) {
      o.db = argv[++i];
      o.db_given = true;
      // A password in the connection string leaves the argument list, which every local user can
      // read, as soon as it is copied.
      db::conceal_password(argv[i]);
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
      o.script = argv[++i];
    else if (std::strcmp(argv[i], "--proceso") == 0 && i + 1 < argc)
      o.preselection = argv[++i];
    else if (std::strcmp(argv[i], "--help") == 0)
      o.help = true;
    else if (std::strcmp(argv[i], "-platform") == 0)
      o.platform_given = true;
  }
  return o;
}

bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The desktop front end needs a windowing system: a display, or a Qt platform named outright.
bool desktop_available(const Options& o) {
  if (o.platform_given || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  const char* p = std::getenv("QT_QPA_PLATFORM");
  return p && *p && std::strncmp(p, "xcb", 3) != 0 && std::strncmp(p, "wayland", 7) != 0;
}

int run_script(const Options& o, const db::Profile& profile) {
  ui::ScriptedDriver user;
  ui::ScriptRunner runner(user, std::cout);
  runner.set_procedure_finder(app::find_procedure);
  runner.record_documents();  // a scripted user's files are checked with expect-opened, never opened
  const std::string preselection = o.preselection;
  runtime::start([profile, preselection] { app::host_procedure(profile, nullptr, preselection); });
  const ui::ScriptRunner::Result r = runner.run_file(o.script);
  if (!r.ok) std::cerr << "kovi: " << o.script << ":" << r.line << ": " << r.error << "\n";
  return r.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the program and its libraries create (the database with its journal, message files,
  // reports, settings) is the user's alone.
  ::umask(077);
  const Options o = parse(argc, argv);
  if (o.help) {
    std::printf(
        "uso: kovi [--db ARCHIVO.db | --db postgresql://usuario@servidor/base] [--proceso NOMBRE] [--script ARCHIVO]\n");
    return 0;
  }
  if (o.script.empty() && !desktop_available(o)) {
    std::fprintf(stderr,
                 "kovi: necesita una sesión de escritorio (no hay DISPLAY); sin ella corra un guion con "
                 "kovi --script ARCHIVO o use QT_QPA_PLATFORM=offscreen\n");
    return 2;
  }
  // The scripted user shows nothing: it runs on Qt's offscreen platform, which needs no windowing
  // system but still draws (report pages, fonts) as the desktop does.
  if (!o.script.empty() && !o.platform_given) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("kovi");
  const std::string target = o.db_given ? o.db : app::default_database_path();
  const db::ConnectionSpec conn = db::ConnectionSpec::parse(target);
  std::string error;
  std::unique_ptr<db::Session> session;
  if (!app::make_database_file(conn, error)) {
    std::fprintf(stderr, "kovi: no se pudo crear la base de datos %s: %s\n", conn.describe().c_str(), error.c_str());
    return 1;
  }
  try {
    session = std::make_unique<db::Session>(conn);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kovi: %s\n", e.what());
    return 1;
  }
  app::Confirm ask;  // a scripted user cannot be asked: such a database is left alone
  if (o.script.empty())
    ask = [](const std::string& question) {
      return QMessageBox::question(nullptr, "Autorizaciones", QString::fromStdString(question)) == QMessageBox::Yes;
    };
  const bool created = app::prepare_database(*session, error, ask);
  if (!error.empty()) {
    std::fprintf(stderr, "kovi: no se pudo preparar la base de datos %s: %s\n", conn.describe().c_str(), error.c_str());
    return 1;
  }
  std::printf("%s %s\n", created ? "Base de datos creada con datos de demostración:" : "Base de datos:",
              conn.describe().c_str());
  std::fflush(stdout);
  session.reset();
  runtime::set_database(conn);
  // The administration program started from the menu works on the same database; it is handed
  // the connection without its password.
  app::hand_connection_to_children(conn);
  frame::set_admin_program(KOVI_QEBIT_PROGRAM);
  (void)runtime::Thread::current();  // the host's first thread is thread 1
  const db::Profile profile = db::Profile::for_backend(conn.backend);
  const int rc = o.script.empty() ? app::run_desktop(profile, o.preselection) : run_script(o, profile);
  runtime::wait_all_finished(std::chrono::seconds(30));
  kovi::KILL();
  return rc;
}
