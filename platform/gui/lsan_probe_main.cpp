// Test helper: leaks one object of its own from a toolkit callback (a window's expose handler, run
// by the toolkit's event delivery), so that a test can prove that the leak suppressions of the
// sanitizer build still report such a leak: they name the toolkit functions that keep memory on
// purpose, never whole toolkit libraries.
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

struct ModuleRecord {
  char bytes[64] = {};
};

ModuleRecord* g_kept = nullptr;

class LeakyWindow : public QWindow {
 protected:
  void exposeEvent(QExposeEvent*) override {
    if (g_kept) return;
    g_kept = new ModuleRecord;  // forgotten below: a leak made from the toolkit's callback
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  LeakyWindow w;
  w.resize(100, 100);
  w.show();
  QTimer::singleShot(5000, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  g_kept = nullptr;
  return rc;
}
