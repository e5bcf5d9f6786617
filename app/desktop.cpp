#include "app/desktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/host.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"

namespace app {

namespace {
// Everything has ended: no procedure thread is alive any more.
bool all_ended() { return runtime::started_threads().empty(); }
}  // namespace

int run_desktop(const db::Profile& profile, const std::string& preselection) {
  // The loop ends by the host's own rule below; a window closing is no reason to end.
  const bool quit_on_close = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  gui::QtDriver driver;
  // Window sizes and column widths are kept in the module's settings file, per procedure and user.
  driver.remember_windows(frame::current_settings_manager());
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

  runtime::start([profile, preselection] { host_procedure(profile, nullptr, preselection); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    while (auto e = runtime::next_message(std::chrono::milliseconds(0))) {
      if (e->kind != runtime::EventKind::Notify) continue;
      if (e->notify_code == frame::kNotifyTreeActive) tree_thread = e->sender;
      if (e->notify_code == frame::kNotifyTreeHidden) shelf.show();
    }
    if (all_ended()) {
      poll.stop();
      QApplication::exit(0);
    }
  });
  poll.start(50);
  const int rc = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(quit_on_close);
  return rc;
}

}  // namespace app
