/*
 * Turns window events into what the browse does. take() sorts an event by kind and control and
 * passes it on to a move, a locator, a selection or dispatch(); keys pass through handle_key() and
 * the right button through popup(). Whichever way an update is asked for, dispatch() checks it
 * with offered(), then talks to the form through GlobalRequest, GlobalResponse and the table's
 * record buffer. finish() stores the answer and closes the window, which ends the loop in run().
 */
#include <algorithm>

#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/browse_rows.h"

// The browse engine's actions: the update dispatch, selection, the pop-up menu, keys, the toolbar
// and what each event of the window does.
namespace ui {

// ---- Actions --------------------------------------------------------------------------------

std::string BrowseBase::button_of(BrowseAction a) const {
  switch (a) {
    case BrowseAction::Insert: return controls_.insert;
    case BrowseAction::Change: return controls_.change;
    case BrowseAction::Delete: return controls_.remove;
    case BrowseAction::Select: return controls_.select;
    case BrowseAction::Close: return controls_.close;
    // View and the moves have no button of their own; the empty name tells popup() not to look for
    // a control.
    default: return {};
  }
}

// Two gates apply to insert, change and delete: the browse needs a form and must not itself be a
// view, then the frame's right decides. View passes on the first gate alone.
bool BrowseBase::offered(BrowseAction a) const {
  switch (a) {
    case BrowseAction::Insert:
    case BrowseAction::Change:
    case BrowseAction::Delete:
      // Assigned only when the window itself is not a view.
      if (!form_ || request_ == runtime::kViewRecord) return false;
      if (a == BrowseAction::Insert) return offers_.insert;
      if (a == BrowseAction::Change) return offers_.change;
      return offers_.remove;
    case BrowseAction::View: return form_ != nullptr && request_ != runtime::kViewRecord;
    case BrowseAction::Select: return selecting();
    default: return true;
  }
}

int BrowseBase::dispatch(BrowseAction action) {
  const int code = static_cast<int>(action);
  // The enum values double as request codes, so select (4), close and the moves are turned away
  // here with the list untouched.
  if (code != 1 && code != 2 && code != 3 && code != 6) return runtime::kRequestCancelled;
  if (!offered(action)) return runtime::kRequestCancelled;
  // The frame may replace the code, for instance a change (2) by a view (6). The form and the test
  // after it go by the replaced value, not by the action.
  const int request = frame_ ? frame_->run_request(code) : code;
  if (action != BrowseAction::Insert) {
    // An insert needs no row. For the others an empty list or a vanished row means the form is not
    // run, and the reload brings the list up to date.
    if (!load_highlighted()) {
      reload();
      return runtime::kRequestCancelled;
    }
  }
  runtime::GlobalRequest() = request;
  form_();
  const int response = runtime::GlobalResponse();
  // A record the form added or changed is where the list goes back to; else where it was.
  std::optional<Values> target;
  // A completed insert or change moves the list to the form's record. A delete (3), a view (6) or
  // a cancelled form leaves target empty.
  if (response == runtime::kRequestCompleted && (request == 1 || request == 2)) {
    Values image;
    // Relies on the form leaving its record in the table's buffer, and must run before reload_at,
    // which puts list rows into the same buffers.
    for (int i = 0; i < static_cast<int>(io_->def().fields.size()); ++i) image.push_back(io_->get(i));
    target = key_of(image);
  }
  reload_at(target);
  return response;
}

void BrowseBase::call(const std::function<void()>& fn) {
  // The result is ignored, so fn also runs when the list is empty or the row is gone, and must not
  // count on a current record.
  load_highlighted();
  fn();
  reload();
}

// Loading reads the row again by its key, so the caller receives it as stored now; if it has gone,
// the window stays open.
void BrowseBase::do_select() {
  if (!selecting() || !load_highlighted()) return;
  finish(runtime::kRequestCompleted);
}

void BrowseBase::finish(int response) {
  response_ = response;
  w_.close();
}

void BrowseBase::popup() {
  if (!offers_.popup) return;
  std::vector<MenuItem> items;
  auto add = [&](BrowseAction a, const char* fallback) {
    const std::string name = button_of(a);
    Control* c = name.empty() ? nullptr : w_.find(name);
    // A hidden button drops its item and a disabled one greys it, so the menu follows the window.
    // The fallback text serves only where the window has no such button.
    if (c && c->hidden()) return;
    MenuItem m;
    m.text = c ? c->text() : fallback;
    m.result = static_cast<int>(a);
    m.enabled = offered(a) && (!c || c->enabled());
    items.push_back(std::move(m));
  };
  if (selecting()) add(BrowseAction::Select, "&Seleccionar");
  if (form_ && request_ != runtime::kViewRecord) {
    add(BrowseAction::Insert, "&Insertar");
    add(BrowseAction::Change, "&Cambiar");
    add(BrowseAction::Delete, "&Borrar");
  }
  if (items.empty()) return;
  const int chosen = Dialogs::popup(items);
  // The result is the action's own number: select is 4, the updates 1 to 3. Any other result does
  // nothing.
  if (chosen == static_cast<int>(BrowseAction::Select))
    do_select();
  else if (chosen >= 1 && chosen <= 3)
    dispatch(static_cast<BrowseAction>(chosen));
}

void BrowseBase::handle_key(int code) {
  // In a whole list these two keys move only the highlight, with no new read; the remaining keys
  // fall through to the common switch.
  if (whole_) {
    switch (code) {
      case browse_key::Top: return move_within(scroll::Top, 0);
      case browse_key::Bottom: return move_within(scroll::Bottom, 0);
      default: break;
    }
  }
  switch (code) {
    case browse_key::PageDown: page_down(); break;
    case browse_key::PageUp: page_up(); break;
    case browse_key::Top: top(); break;
    case browse_key::Bottom: bottom(); break;
    case key::Insert: dispatch(BrowseAction::Insert); break;
    case key::Delete: dispatch(BrowseAction::Delete); break;
    case key::Space:
      // Flips the mark: 0 gives |0 - 1| = 1, and 1 gives |1 - 1| = 0. The highlight test keeps row
      // 0, meaning none, out of set_mark.
      if (mark_column_ > 0 && highlight_ > 0) set_mark(highlight_, std::abs(mark(highlight_) - 1));
      break;
    default: break;
  }
}

bool BrowseBase::take(const Event& e) {
  const bool on_list = Window::is(e.control, list_);
  switch (e.kind) {
    case EventKind::NewSelection:
      if (on_list) {
        highlight(e.row);
        return true;
      }
      if (!sheet_.empty() && Window::is(e.control, sheet_)) {
        const int tab = std::max(1, w_[sheet_].selection());
        if (tab <= static_cast<int>(order_of_tab_.size())) set_order(order_of_tab_[tab - 1]);
        return true;
      }
      return false;
    case EventKind::Accepted: {
      if (on_list) {
        // Row 0 means the event names no row, and the current highlight stands.
        if (e.row) highlight(e.row);
        // The order of the tests decides what accepting a row means: picking comes before marking,
        // and marking before the update form, so a list with marks does not open the form this
        // way.
        if (selecting())
          do_select();
        else if (mark_column_ > 0)
          set_mark(highlight_, std::abs(mark(highlight_) - 1));
        else if (offered(BrowseAction::Change))
          dispatch(BrowseAction::Change);
        return true;
      }
      for (const BrowseOrder& o : orders_)
        if (!o.locator.empty() && Window::is(e.control, o.locator)) {
          locate(w_[o.locator].value());
          return true;
        }
      // Looked up before the standard buttons, so a control named in both does what the toolbar
      // says.
      for (const auto& [name, action] : toolbar_)
        if (Window::is(e.control, name)) {
          switch (action) {
            case BrowseAction::Top: top(); break;
            case BrowseAction::PageUp: page_up(); break;
            case BrowseAction::PageDown: page_down(); break;
            case BrowseAction::Bottom: bottom(); break;
            case BrowseAction::Select: do_select(); break;
            case BrowseAction::Close: finish(runtime::kRequestCancelled); break;
            default: dispatch(action); break;
          }
          return true;
        }
      if (!controls_.select.empty() && Window::is(e.control, controls_.select)) {
        do_select();
        return true;
      }
      for (BrowseAction a : {BrowseAction::Insert, BrowseAction::Change, BrowseAction::Delete})
        if (Window::is(e.control, button_of(a))) {
          dispatch(a);
          return true;
        }
      if (!controls_.close.empty() && Window::is(e.control, controls_.close)) {
        finish(runtime::kRequestCancelled);
        return true;
      }
      return false;
    }
    case EventKind::MouseRight:
      if (on_list) {
        if (e.row) highlight(e.row);
        popup();
        return true;
      }
      return false;
    case EventKind::MouseDouble:
      // A double click on a row comes with the row's Accepted event, which opens it as Enter does;
      // one on the scroll bar, its arrows, a heading or below the rows has scrolled or sorted
      // already, as on a desktop list, and opens nothing.
      if (on_list) {
        // The bounds keep clicks outside the rows from moving the highlight.
        if (e.row >= 1 && e.row <= row_count()) highlight(e.row);
        return true;
      }
      return false;
    case EventKind::AlertKey:
      handle_key(e.number);
      // An alerted key counts as taken even when handle_key() finds nothing to do for it.
      return true;
    case EventKind::Scrolled:
      if (!on_list) return false;
      scroll_list(e.number, e.row);
      return true;
    case EventKind::CloseWindow:
      // Closing the window this way answers as the Close button does; the false result leaves the
      // event unclaimed.
      response_ = runtime::kRequestCancelled;
      return false;
    default: return false;
  }
}

}  // namespace ui
