// The user's input on a window view, as the driver's application-wide filter routes it here:
// keys (alerted keys, Enter, Esc), mouse buttons on controls and list rows, focus moves, and the
// typing in entries committed when the user leaves them.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "platform/gui/control_view.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace gui {

using namespace view;
using ui::ControlKind;
using ui::ControlState;
using ui::EventKind;

// ---- The user's actions -------------------------------------------------------------------------

void WindowView::send(ui::Event e) {
  if (send_) send_(std::move(e));
}

void WindowView::send_control(EventKind kind, std::size_t i) {
  ui::Event e;
  e.kind = kind;
  e.control = views_[i]->st->name;
  send(std::move(e));
}

void WindowView::commit(std::size_t i) {
  View& v = *views_[i];
  if (v.st->read_only || !usable(i)) return;
  std::string text;
  switch (v.st->kind) {
    case ControlKind::Entry: text = static_cast<QLineEdit*>(v.w)->text().toStdString(); break;
    case ControlKind::Text: text = static_cast<QPlainTextEdit*>(v.w)->toPlainText().toStdString(); break;
    case ControlKind::Spin: text = static_cast<QSpinBox*>(v.w)->text().toStdString(); break;
    default: return;
  }
  if (v.st->kind == ControlKind::Entry) static_cast<QLineEdit*>(v.w)->setModified(false);
  if (text == v.shown) return;
  v.shown = text;
  send(ui::events::accepted(v.st->name, text));
}

void WindowView::commit_focused() {
  std::size_t i = index_of(QApplication::focusWidget());
  if (i != npos && editable_kind(views_[i]->st->kind)) commit(i);
}

void WindowView::press(std::size_t i) {
  if (!usable(i)) return;
  commit_focused();
  send_control(EventKind::Accepted, i);
}

void WindowView::activate_row(std::size_t i) {
  View& v = *views_[i];
  if (!v.list || !usable(i)) return;
  send(ui::events::accepted(v.st->name, std::nullopt, row_of(v.list->currentItem())));
}

void WindowView::user_close() {
  send(ui::events::close_window());
}

bool WindowView::key(QKeyEvent* e, bool shortcut_override) {
  QWidget* focus = QApplication::focusWidget();
  const std::size_t f = (focus && focus->window() == top_) ? index_of(focus) : npos;
  if (!shortcut_override && arrow_to_list(e, f)) return true;
  const int code = key_code(e);
  if (!code) return false;
  // the keys that leave a list's cell editor are the editor's (its delegate sends them)
  if (f != npos && focus->property(CellDelegate::kEditorProperty).isValid() &&
      (code == ui::key::Tab || code == (ui::key::Shift | ui::key::Tab) || code == ui::key::Enter || code == ui::key::Esc))
    return false;
  // An alerted Space belongs to a list with the focus (a mark); elsewhere it types a blank.
  const bool space_types = code == ui::key::Space && !(f != npos && rows_kind(views_[f]->st->kind));
  const auto& on_control = f != npos ? views_[f]->st->alerts : std::vector<int>{};
  if (!space_types && (std::find(snap_->alerts.begin(), snap_->alerts.end(), code) != snap_->alerts.end() ||
                       std::find(on_control.begin(), on_control.end(), code) != on_control.end())) {
    e->accept();
    if (shortcut_override) return true;  // a key press follows, delivered below
    commit_focused();
    send(ui::events::alert_key(code, f != npos ? views_[f]->st->name : snap_->focus));
    return true;
  }
  if (shortcut_override) return false;
  if (code == ui::key::Enter) {
    const ControlKind k = f != npos ? views_[f]->st->kind : ControlKind::Prompt;
    if (f != npos && k == ControlKind::Text) return false;  // a new line
    if (f != npos && k == ControlKind::Button) {
      press(f);
      return true;
    }
    if (f != npos && rows_kind(k)) {
      activate_row(f);
      return true;
    }
    commit_focused();
    std::size_t d = find_index(snap_->default_button);
    if (d != npos && usable(d)) send_control(EventKind::Accepted, d);
    return true;
  }
  if (code == ui::key::Esc) {
    send(ui::events::escape(*snap_));  // the window's cancel button, or closing
    return true;
  }
  // Alt with a character that no accelerator took types nothing: the user meant a button, and
  // the letter in an entry (a browse's locator) would move the list.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
  if (mods == Qt::AltModifier && !e->text().isEmpty() && e->text().at(0).isPrint()) {
    e->accept();
    return true;
  }
  return false;
}

bool WindowView::arrow_to_list(QKeyEvent* e, std::size_t f) {
  if (forwarding_ || f == npos || views_[f]->st->kind != ControlKind::Entry) return false;
  if ((e->key() != Qt::Key_Up && e->key() != Qt::Key_Down) || e->modifiers() != Qt::NoModifier) return false;
  // Up and Down in an entry move the window's list, when it has one only: a locator's list
  // follows the arrows while the user goes on typing.
  std::size_t list = npos;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (!views_[i]->list || !rows_kind(views_[i]->st->kind) || !usable(i)) continue;
    if (list != npos) return false;
    list = i;
  }
  if (list == npos) return false;
  e->accept();
  // Text typed and not yet sent positions the list first; the arrows move it from there.
  if (static_cast<QLineEdit*>(views_[f]->w)->text().toStdString() != views_[f]->shown) {
    commit(f);
    return true;
  }
  QKeyEvent arrow(QEvent::KeyPress, e->key(), Qt::NoModifier);
  forwarding_ = true;
  QApplication::sendEvent(views_[list]->list, &arrow);
  forwarding_ = false;
  return true;
}

void WindowView::mouse(QWidget* target, QMouseEvent* e) {
  // A press the child leaves comes again for its parents: one event is one click.
  if (e->timestamp() == last_mouse_ && static_cast<int>(e->type()) == last_mouse_type_ && last_mouse_ != 0) return;
  last_mouse_ = e->timestamp();
  last_mouse_type_ = static_cast<int>(e->type());
  const std::size_t i = index_of(target);
  if (i == npos) return;
  View& v = *views_[i];
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  EventKind kind;
  if (dbl && e->button() == Qt::LeftButton) kind = EventKind::MouseDouble;
  else if (e->button() == Qt::RightButton) kind = EventKind::MouseRight;
  else if (e->button() == Qt::LeftButton && v.list) kind = EventKind::MouseLeft;
  else return;
  ui::Event ev = ui::events::mouse(kind, v.st->name);
  if (v.list) {
    const QPoint global = e->globalPosition().toPoint();
    const QPoint at = v.list->viewport()->mapFromGlobal(global);
    QHeaderView* header = v.list->header();
    if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
      // on the header: the column, no row
      const int logical = header->logicalIndexAt(header->mapFromGlobal(global));
      ev.column = logical >= 0 ? logical + 1 : 0;
    } else if (v.list->viewport()->rect().contains(at)) {
      const QModelIndex index = v.list->indexAt(at);
      if (index.isValid()) {
        ev.row = row_of(v.list->itemFromIndex(index));
        ev.column = index.column() + 1;
      }
    }
  }
  // Sent once the widget has handled the press (at the next input event, or when the loop comes
  // round), so that the row the press highlights comes first.
  pending_.push_back(ev);
  if (dbl && ev.row > 0) {
    ui::Event a;
    a.kind = EventKind::Accepted;
    a.control = v.st->name;
    a.row = ev.row;
    pending_.push_back(std::move(a));
  }
  QTimer::singleShot(0, top_, [this] { flush_input(); });
}

void WindowView::flush_input() {
  std::vector<ui::Event> out;
  out.swap(pending_);
  for (auto& e : out) send(std::move(e));
}

void WindowView::focus_in(QWidget* now) {
  if (applying_) return;
  const std::size_t i = index_of(now);
  if (i == npos) return;
  const ControlState& s = *views_[i]->st;
  std::string name = s.kind == ControlKind::Radio ? s.parent : s.name;
  if (ui::Window::is(name, snap_->focus) && focus_echo_.empty()) return;
  focus_echo_.push_back(name);
  if (focus_echo_.size() > 32) focus_echo_.pop_front();
  send(ui::events::selected(std::move(name)));
}

}  // namespace gui
