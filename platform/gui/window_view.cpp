#include "platform/gui/window_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/gui/control_view.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"

// A window view: built from its first snapshot (layout.cpp), kept up to date by the differences
// of each later snapshot (here), and the user's input on it turned into events (input.cpp).

namespace gui {

using namespace view;
using ui::ControlKind;
using ui::ControlState;
using ui::EventKind;

// ---- Building ----------------------------------------------------------------------------------

WindowView::WindowView(ui::SnapshotPtr snapshot, QWidget* owner, Sender sender, runtime::SettingsManager* memory)
    : snap_(std::move(snapshot)), owner_(owner), send_(std::move(sender)), memory_(memory) {
  top_ = new TopWindow(owner, Qt::Window);
  guard_ = top_;
  top_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (owner) top_->setWindowModality(Qt::WindowModal);
  top_->on_close = [this] { user_close(); };
  top_->on_resize = [this](QSize size) {
    if (!armed_ || applying_) return;
    resized_ = true;
    send(ui::events::sized(size.width(), size.height()));
  };
  build();
  applying_ = true;
  apply_window(nullptr);
  fit();
  recall();  // the size and column widths the user gave this window last time
  place();
  if (!snap_->hidden) {
    top_->show();
    top_->raise();
    top_->activateWindow();
    // Painted now, also where no window manager asks for it.
    QTimer::singleShot(0, top_, [this] { top_->update(); });
  }
  applying_ = false;
  // The resizes of the first show are the layout's, not the user's.
  QTimer::singleShot(0, top_, [this] { armed_ = true; });
}

WindowView::~WindowView() {
  if (guard_) {
    top_->closing_by_model = true;
    top_->on_close = nullptr;
    top_->on_resize = nullptr;
    delete top_;
  }
}

QMainWindow* WindowView::top() const { return guard_; }

// The size the controls shown now need (Qt's own choice for a window, at most two thirds of the
// screen unless its content needs more). The layouts are asked afresh: what was hidden or shown
// since they last ran still sits in their caches until the event loop comes round.
void WindowView::fit() {
  for (QWidget* w : top_->findChildren<QWidget*>()) {
    if (QLayout* l = w->layout()) l->invalidate();
    w->updateGeometry();
  }
  if (QLayout* l = top_->layout()) {
    l->invalidate();
    l->activate();  // the window's minimum size, from what is shown now
  }
  top_->adjustSize();
  // Qt makes a window that may grow at least 100 pixels tall; a small one (a row of buttons, a
  // short question) keeps the height its layout asks for.
  QLayout* inside = top_->centralWidget() ? top_->centralWidget()->layout() : nullptr;
  const bool wraps = inside && inside->hasHeightForWidth();  // its height follows its width
  if (const int wanted = top_->sizeHint().height(); !wraps && wanted > 0 && top_->height() > wanted)
    top_->resize(top_->width(), wanted);
}

// A window the user has not sized follows what it shows: controls shown or hidden since the last
// publish make it as large as it would have opened with them, around the middle it had (so it
// still stands over its caller) and the whole of it on the screen.
void WindowView::refit() {
  if (resized_ || kept_size_) return;
  const QRect was = top_->frameGeometry();
  fit();
  if (!top_->isVisible() || top_->frameGeometry().size() == was.size()) return;
  QScreen* screen = top_->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect r(QPoint(0, 0), top_->frameGeometry().size());
  r.moveCenter(was.center());
  r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
  r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
  top_->move(r.topLeft());
}

void WindowView::place() {
  // Over the caller (the window it is modal to, else the window the user was in), else in the
  // middle of the screen; always whole on the screen.
  QWidget* over = owner_ ? owner_.data() : QApplication::activeWindow();
  if (over == top_) over = nullptr;
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect around = over ? over->frameGeometry() : area;
  QRect r(QPoint(0, 0), top_->frameGeometry().size());
  r.moveCenter(around.center());
  r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
  r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
  top_->move(r.topLeft());
}

// ---- Applying snapshots ----------------------------------------------------------------------

bool WindowView::same_structure(const ui::WindowSnapshot& s) const {
  if (s.controls.size() != views_.size()) return false;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const ControlState& a = *s.controls[i];
    const ControlState& b = *views_[i]->st;
    if (a.kind != b.kind || !ui::Window::is(a.name, b.name) || !ui::Window::is(a.parent, b.parent)) return false;
    if (a.kind == ControlKind::Button && a.parent.empty() != b.parent.empty()) return false;
  }
  return true;
}

void WindowView::apply(ui::SnapshotPtr snapshot) {
  if (!guard_ || snapshot->serial < snap_->serial) return;
  ui::SnapshotPtr before = std::move(snap_);
  snap_ = std::move(snapshot);
  applying_ = true;
  bool shown_changed = false;  // a control shown or hidden, or the window built anew
  if (!same_structure(*snap_)) {
    clear();
    build();
    applying_ = true;
    if (top_->isVisible()) top_->centralWidget()->show();  // now, not when the loop comes round
    apply_window(nullptr);
    shown_changed = true;
  } else {
    for (std::size_t i = 0; i < views_.size(); ++i) {
      if (snap_->controls[i] == views_[i]->st) continue;
      std::shared_ptr<const ControlState> old = views_[i]->st;
      views_[i]->st = snap_->controls[i];
      shown_changed = shown_changed || old->hidden != views_[i]->st->hidden;
      apply_control(i, old.get());
    }
    apply_window(before.get());
  }
  if (shown_changed) refit();
  hold_columns();
  applying_ = false;
}

void WindowView::apply_window(const ui::WindowSnapshot* before) {
  const ui::WindowSnapshot& s = *snap_;
  if (!before || before->title != s.title) top_->setWindowTitle(q(s.title));
  if (before && before->hidden != s.hidden) {
    if (s.hidden) top_->hide();
    else {
      top_->show();
      top_->raise();
    }
  }
  // The focus the procedure asks for; its own echo of the user's moves is not a request.
  if (!before || before->focus != s.focus) {
    auto echo = std::find_if(focus_echo_.begin(), focus_echo_.end(),
                             [&](const std::string& n) { return ui::Window::is(n, s.focus); });
    if (echo != focus_echo_.end()) {
      focus_echo_.erase(focus_echo_.begin(), echo + 1);
    } else if (!s.focus.empty()) {
      std::size_t i = find_index(s.focus);
      if (i != npos) {
        View& v = *views_[i];
        QWidget* w = v.list ? v.list : v.w;
        if (v.st->kind == ControlKind::Option && v.radios) {
          w = v.radios->checkedButton() ? v.radios->checkedButton() : v.radios->buttons().value(0);
        }
        if (v.st->kind == ControlKind::Tab && v.sheet) {
          v.sheet->setCurrentIndex(v.tab_index);
          w = v.sheet;
        }
        if (w) w->setFocus(Qt::OtherFocusReason);
      }
    } else if (!before) {
      // nothing asked: the first control that takes the focus (a value only shown takes none)
      for (auto& v : views_) {
        QWidget* w = v->list ? v->list : v->w;
        if (w && editable_kind(v->st->kind) && w->isEnabled() && !v->st->hidden && !v->st->read_only) {
          w->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
  }
}

void WindowView::apply_common(View& v, QWidget* w, const ControlState& now, const ControlState* before) {
  if (!w) return;
  if (!before || before->hidden != now.hidden) (v.outer ? v.outer : w)->setVisible(!now.hidden);
  if (!before || before->enabled != now.enabled) (v.outer ? v.outer : w)->setEnabled(now.enabled);
  if (!before || before->tip != now.tip) w->setToolTip(q(now.tip));
  const bool colors = !before || before->fg != now.fg || before->bg != now.bg || before->required != now.required ||
                      before->read_only != now.read_only;
  if (colors) {
    QPalette p = QApplication::palette(w);
    const bool entry = editable_kind(now.kind) || now.kind == ControlKind::DropList;
    if (now.fg >= 0) {
      p.setColor(QPalette::WindowText, rgb(now.fg));
      p.setColor(QPalette::Text, rgb(now.fg));
      p.setColor(QPalette::ButtonText, rgb(now.fg));
    }
    if (now.bg >= 0) {
      p.setColor(entry ? QPalette::Base : QPalette::Window, rgb(now.bg));
      p.setColor(QPalette::Button, rgb(now.bg));
      if (!entry) w->setAutoFillBackground(true);
    } else if (entry && now.read_only) {
      p.setColor(QPalette::Base, p.color(QPalette::Window));
    } else if (entry && now.required) {
      p.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xE6));
    }
    w->setPalette(p);
  }
  if (!before || before->cursor != now.cursor) {
    if (!now.cursor.empty() && QFileInfo::exists(q(now.cursor))) w->setCursor(QCursor(QPixmap(q(now.cursor))));
    else w->unsetCursor();
  }
}

void WindowView::apply_control(std::size_t i, const ControlState* before) {
  KindView::of(views_[i]->st->kind).apply(*this, i, before);
}

// ---- Lookup -----------------------------------------------------------------------------------

std::size_t WindowView::find_index(std::string_view name) const {
  if (name.empty()) return npos;
  auto it = by_name_.find(upper(name));
  return it == by_name_.end() ? npos : it->second;
}

std::size_t WindowView::index_of(QWidget* w) const {
  for (; w && w != top_; w = w->parentWidget()) {
    auto it = by_widget_.find(w);
    if (it != by_widget_.end()) return it->second;
  }
  return npos;
}

QWidget* WindowView::control(std::string_view name) const {
  std::size_t i = find_index(name);
  if (i == npos) return nullptr;
  const View& v = *views_[i];
  if (v.list) return v.list;
  if (v.toolbar) return v.toolbar;
  if (v.status) return v.status;
  return v.w;
}

bool WindowView::usable(std::size_t i) const {
  for (std::size_t p = i, depth = 0; p != npos && depth < 64; ++depth) {
    const ControlState& s = *views_[p]->st;
    if (!s.enabled || s.hidden) return false;
    p = find_index(s.parent);
  }
  return true;
}

}  // namespace gui
