#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "platform/runtime/lock.h"

namespace gui {

QtClipboard::QtClipboard() : gui_(std::make_unique<QObject>()) {}

QtClipboard::~QtClipboard() = default;

namespace {
// Runs fn on the GUI thread and returns when it has run.
template <class Fn>
void on_gui_thread(QObject* target, Fn&& fn) {
  if (QThread::currentThread() == target->thread()) {
    fn();
    return;
  }
  // The procedure thread gives up the module lock while it waits: the GUI thread may be busy
  // with something that ends only when another procedure thread gets the lock.
  runtime::Unlocked unlocked;
  QMetaObject::invokeMethod(target, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}
}  // namespace

void QtClipboard::set_text(const std::string& text) {
  const QString t = QString::fromStdString(text);
  on_gui_thread(gui_.get(), [&t] { QGuiApplication::clipboard()->setText(t); });
}

std::string QtClipboard::text() {
  QString t;
  on_gui_thread(gui_.get(), [&t] { t = QGuiApplication::clipboard()->text(); });
  return t.toStdString();
}

}  // namespace gui
