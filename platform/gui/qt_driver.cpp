#include "platform/gui/qt_driver.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/gui/clipboard.h"
#include "platform/gui/language.h"
#include "platform/gui/qt_dialogs.h"
#include "platform/gui/window_view.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"

namespace gui {

namespace {

// Lives on the GUI thread: the target of the work queued from procedure threads, and the filter
// that sees every key and mouse press of the application.
class Hub : public QObject {
 public:
  std::function<bool(QObject*, QEvent*)> filter;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override { return filter && filter(o, e); }
};

}  // namespace

struct QtDriver::Impl {
  QtDriver* self = nullptr;
  bool installed = false;
  std::unique_ptr<Hub> hub;
  std::unique_ptr<QtClipboard> clipboard;

  // Shared with the procedure threads.
  std::mutex m;
  std::map<int, ui::SnapshotPtr> latest;  // the newest snapshot of each window not yet shown

  // GUI thread only.
  std::map<int, std::unique_ptr<WindowView>> windows;
  std::vector<int> order;  // ids in order of opening
  struct Open {
    ui::DialogPtr request;
    QPointer<QWidget> widget;
  };
  std::map<int, Open> dialogs;  // by dialog id
  QPoint last_right_click;
  bool have_right_click = false;
  // The window or dialog last given the keyboard: until the desktop says that it has it (on X
  // that comes later), the one that has it.
  QPointer<QWidget> keyboard;
  runtime::SettingsManager* memory = nullptr;  // where window sizes and column widths are kept

  WindowView* view_of(QWidget* w) {
    if (!w) return nullptr;
    QWidget* top = w->window();
    for (auto& [id, v] : windows)
      if (v->top() == top) return v.get();
    return nullptr;
  }

  void show(int id) {
    ui::SnapshotPtr s;
    {
      std::lock_guard lk(m);
      auto it = latest.find(id);
      if (it == latest.end()) return;  // already shown by an earlier call, or closed since
      s = std::move(it->second);
      latest.erase(it);
    }
    auto it = windows.find(id);
    if (it != windows.end()) {
      it->second->apply(std::move(s));
      return;
    }
    QWidget* owner = nullptr;
    if (s->owner) {
      auto o = windows.find(s->owner);
      if (o != windows.end()) owner = o->second->top();
    }
    const int thread = s->thread;
    auto send = [id, thread](ui::Event e) {
      e.window = id;
      runtime::post_event(thread, std::move(e));
    };
    const bool hidden = s->hidden;
    windows[id] = std::make_unique<WindowView>(std::move(s), owner, std::move(send), memory);
    order.push_back(id);
    if (!hidden) keyboard = windows[id]->top();
  }

  void close(int id) {
    auto it = windows.find(id);
    if (it == windows.end()) return;
    std::unique_ptr<WindowView> v = std::move(it->second);
    windows.erase(it);
    v->keep();
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
    QWidget* top = v->top();
    const bool had_keyboard = has_keyboard(top);
    QPointer<QWidget> caller = top ? top->parentWidget() : nullptr;
    // Windows called from this one go before it (they are its children).
    for (auto& [other, w] : windows)
      if (QMainWindow* inner = w->top(); inner && inner->parentWidget() == v->top()) {
        const bool shown = inner->isVisible();
        inner->setParent(nullptr, inner->windowFlags());
        if (shown) inner->show();
      }
    v.reset();
    if (had_keyboard) hand_keyboard_on(caller);
  }

  bool has_keyboard(QWidget* w) const {
    if (!w) return false;
    QWidget* active = QApplication::activeWindow();
    return active == w || (!active && keyboard == w);
  }

  // The window that had the keyboard went: the caller takes it, else the window opened last, as
  // a window manager would do (and without one nobody would).
  void hand_keyboard_on(QWidget* caller) {
    QWidget* next = caller && caller->isVisible() ? caller : nullptr;
    for (auto it = order.rbegin(); !next && it != order.rend(); ++it)
      if (QWidget* w = windows[*it]->top(); w && w->isVisible()) next = w;
    if (!next) return;
    next->raise();
    next->activateWindow();
    keyboard = next;
  }

  void ask(ui::DialogPtr r, ui::AnswerFn answer) {
    QWidget* parent = nullptr;
    if (r->owner) {
      auto it = windows.find(r->owner);
      if (it != windows.end()) parent = it->second->top();
    }
    // A menu opens where the user last right-clicked; that click serves one menu.
    const QPoint at = have_right_click ? last_right_click : QCursor::pos();
    if (r->kind == ui::DialogKind::Popup) have_right_click = false;
    const int id = r->id;
    auto done = [this, id, caller = QPointer<QWidget>(parent), answer = std::move(answer)](const ui::DialogAnswer& a) {
      auto it = dialogs.find(id);
      const bool had_keyboard = it != dialogs.end() && has_keyboard(it->second.widget);
      dialogs.erase(id);
      answer(a);
      if (had_keyboard) hand_keyboard_on(caller);
    };
    dialogs[id] = Open{r, nullptr};
    QWidget* w = show_dialog(*r, parent, at, std::move(done));
    if (auto it = dialogs.find(id); it != dialogs.end()) {
      it->second.widget = w;
      if (w && w->isWindow() && r->kind != ui::DialogKind::Popup) keyboard = w;
    }
  }

  bool filter(QObject* o, QEvent* e) {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // what an earlier press left to send goes before this input
        for (auto& [id, v] : windows) v->flush_input();
        break;
      default: return false;
    }
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: {
        WindowView* v = view_of(w);
        return v && v->key(static_cast<QKeyEvent*>(e), e->type() == QEvent::ShortcutOverride);
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
          last_right_click = me->globalPosition().toPoint();
          have_right_click = true;
        }
        if (WindowView* v = view_of(w)) v->mouse(w, me);
        return false;
      }
      default: return false;
    }
  }
};

QtDriver::QtDriver(bool install) : d_(std::make_unique<Impl>()) {
  if (!qApp) throw std::logic_error("the Qt driver needs a QApplication");
  if (QThread::currentThread() != qApp->thread()) throw std::logic_error("the Qt driver is made on the GUI thread");
  d_->self = this;
  d_->hub = std::make_unique<Hub>();
  d_->hub->filter = [this](QObject* o, QEvent* e) { return d_->filter(o, e); };
  qApp->installEventFilter(d_->hub.get());
  QObject::connect(qApp, &QApplication::focusChanged, d_->hub.get(), [this](QWidget*, QWidget* now) {
    if (WindowView* v = d_->view_of(now)) v->focus_in(now);
  });
  d_->installed = install;
  if (install) {
    use_spanish();
    d_->clipboard = std::make_unique<QtClipboard>();
    runtime::set_clipboard_backend(d_->clipboard.get());
    ui::set_driver(this);
  }
}

QtDriver::~QtDriver() {
  // Let the procedures still running end: close their windows, answer their dialogs.
  for (int round = 0; round < 50 && !runtime::started_threads().empty(); ++round) {
    for (int i = 0; i < 100; ++i) {
      QCoreApplication::processEvents();  // shows what they published meanwhile
      if (runtime::wait_all_idle(std::chrono::milliseconds(20))) break;
    }
    QCoreApplication::processEvents();
    if (d_->windows.empty() && d_->dialogs.empty()) break;  // they wait for something else
    close_all();
  }
  if (d_->installed) {
    if (ui::driver() == this) ui::set_driver(nullptr);
    runtime::set_clipboard_backend(nullptr);
  }
  qApp->removeEventFilter(d_->hub.get());
  // Dialogs left open get their defaults; windows go.
  while (!d_->dialogs.empty()) {
    auto it = d_->dialogs.begin();
    QPointer<QWidget> w = it->second.widget;
    if (w) delete w.data();  // answers the default through its destroyed signal
    else d_->dialogs.erase(it);
  }
  while (!d_->order.empty()) d_->close(d_->order.back());
  d_->hub.reset();  // drops whatever work is still queued
}

void QtDriver::window_opened(ui::SnapshotPtr w) {
  const int id = w->id;
  {
    std::lock_guard lk(d_->m);
    auto& slot = d_->latest[id];
    if (!slot || slot->serial <= w->serial) slot = std::move(w);
  }
  QMetaObject::invokeMethod(d_->hub.get(), [this, id] { d_->show(id); }, Qt::QueuedConnection);
}

void QtDriver::window_changed(ui::SnapshotPtr w) { window_opened(std::move(w)); }

void QtDriver::window_closed(int window_id, int) {
  {
    std::lock_guard lk(d_->m);
    d_->latest.erase(window_id);
  }
  QMetaObject::invokeMethod(d_->hub.get(), [this, window_id] { d_->close(window_id); }, Qt::QueuedConnection);
}

void QtDriver::dialog_requested(ui::DialogPtr request, ui::AnswerFn answer) {
  QMetaObject::invokeMethod(
      d_->hub.get(), [this, request = std::move(request), answer = std::move(answer)]() mutable {
        d_->ask(std::move(request), std::move(answer));
      },
      Qt::QueuedConnection);
}

QWidget* QtDriver::window(int window_id) const {
  auto it = d_->windows.find(window_id);
  return it == d_->windows.end() ? nullptr : it->second->top();
}

QWidget* QtDriver::window(std::string_view title) const {
  for (auto it = d_->order.rbegin(); it != d_->order.rend(); ++it) {
    auto w = d_->windows.find(*it);
    if (w != d_->windows.end() && w->second->snapshot().title == title) return w->second->top();
  }
  return nullptr;
}

QWidget* QtDriver::control(QWidget* window, std::string_view name) const {
  for (auto& [id, v] : d_->windows)
    if (v->top() == window) return v->control(name);
  return nullptr;
}

std::vector<QWidget*> QtDriver::dialogs() const {
  std::vector<QWidget*> out;
  for (auto& [id, o] : d_->dialogs)
    if (o.widget) out.push_back(o.widget);
  return out;
}

void QtDriver::remember_windows(runtime::SettingsManager* settings) { d_->memory = settings; }

int QtDriver::open_windows() const { return static_cast<int>(d_->windows.size()); }

void QtDriver::close_all() {
  std::vector<QPointer<QWidget>> open;
  for (auto& [id, o] : d_->dialogs) open.push_back(o.widget);
  for (auto& w : open)
    if (w) delete w.data();
  for (int id : d_->order) d_->windows[id]->user_close();
}

}  // namespace gui
