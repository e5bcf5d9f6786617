// kovi: the host program of the authorizations module.
//
//   kovi [--db FILE.db | --db postgresql://user@host/dbname] [--script FILE]
//
// Without --script it opens the desktop front end; with it, a scripted user plays the script's
// actions (see platform/ui/script.h) and the program ends with the script's result.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/database.h"
#include "app/host.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "platform/db/connection.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "platform/ui/script.h"
#include "platform/ui/scripted_driver.h"

namespace {

struct Options {
  std::string db;
  bool db_given = false;
  std::string script;
  bool help = false;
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
    else if (std::strcmp(argv[i], "--help") == 0)
      o.help = true;
  }
  return o;
}

// Everything has ended: no procedure thread is alive any more.
bool all_ended() { return runtime::started_threads().empty(); }

int run_script(const Options& o, const db::Profile& profile) {
  ui::ScriptedDriver user;
  ui::ScriptRunner runner(user, std::cout);
  runtime::start([profile] { app::host_procedure(profile, nullptr); });
  const ui::ScriptRunner::Result r = runner.run_file(o.script);
  if (!r.ok) std::cerr << "kovi: " << o.script << ":" << r.line << ": " << r.error << "\n";
  return r.ok ? 0 : 1;
}

int run_desktop(const db::Profile& profile) {
  gui::QtDriver driver;
  int tree_thread = 0;
  // Shown while the tree is hidden, so the user can bring it back.
  QWidget shelf;
  shelf.setWindowTitle("Autorizaciones");
  auto* layout = new QVBoxLayout(&shelf);
  layout->addWidget(new QLabel("El menú de Autorizaciones está oculto."));
  auto* show = new QPushButton("&Mostrar el menú");
  layout->addWidget(show);
  QObject::connect(show, &QPushButton::clicked, [&] {
    if (tree_thread) runtime::post(frame::kEventShowTree, tree_thread);
    shelf.hide();
  });

  runtime::start([profile] { app::host_procedure(profile, nullptr); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    while (auto e = runtime::next_message(std::chrono::milliseconds(0))) {
      if (e->kind != runtime::EventKind::Notify) continue;
      if (e->notify_code == frame::kNotifyTreeActive) tree_thread = e->sender;
      if (e->notify_code == frame::kNotifyTreeHidden) shelf.show();
    }
    if (all_ended()) {
      poll.stop();
      QApplication::quit();
    }
  });
  poll.start(50);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (o.help) {
    std::printf("uso: kovi [--db ARCHIVO.db | --db postgresql://usuario@servidor/base] [--script ARCHIVO]\n");
    return 0;
  }
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("kovi");
  const std::string target = o.db_given ? o.db : app::default_database_path();
  const db::ConnectionSpec conn = db::ConnectionSpec::parse(target);
  std::unique_ptr<db::Session> session;
  try {
    session = std::make_unique<db::Session>(conn);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kovi: %s\n", e.what());
    return 1;
  }
  std::string error;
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
  // The administration program started from the menu works on the same database.
  ::setenv("KOVI_DB", target.c_str(), 1);
  frame::set_admin_program(KOVI_QEBIT_PROGRAM);
  (void)runtime::Thread::current();  // the host's first thread is thread 1
  const db::Profile profile = db::Profile::for_backend(conn.backend);
  const int rc = o.script.empty() ? run_desktop(profile) : run_script(o, profile);
  runtime::wait_all_finished(std::chrono::seconds(30));
  kovi::KILL();
  return rc;
}
