/*
 * Plays the user for procedures running on their own threads. Windows report their state through
 * window_opened(), window_changed() and window_closed(), which keep the latest snapshot of each;
 * an action checks that snapshot, sends the window an event and waits until the threads settle.
 * Dialogs arrive through dialog_requested() and meet their answers in two queues: `prepared_` for
 * answers given early, `waiting_` for dialogs that came first. The mutex `m_` guards this state
 * and `cv_` wakes those waiting for a change in it. No event or answer is delivered with `m_`
 * held, because the procedure threads need it to report back.
 */
#include "platform/ui/scripted_driver.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/lock.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
// Drops every "&", doubled ones too: "&Borrar" becomes "Borrar".
std::string without_accelerator(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}
// Only the shown text is stripped, so "&Borrar" is matched by "Borrar" and by "&Borrar", but a
// shown "Borrar" is not matched by "&Borrar".
bool same_text(const std::string& shown, const std::string& wanted) {
  return shown == wanted || without_accelerator(shown) == wanted;
}
}  // namespace

// A row's level holds its depth as the absolute value and a minus sign when it is collapsed. With
// levels -1, 2, 1, row 2 has depth 2 and meets row 1 at depth 1, collapsed, so it is off screen;
// row 3 has depth 1, finds nothing shallower above and is on screen. In a plain list every
// existing row counts as on screen.
bool row_on_screen(const ControlState& c, int row) {
  if (row < 1 || row > static_cast<int>(c.rows.size())) return false;
  if (c.kind != ControlKind::Tree) return true;
  // Walk up: each nearer row of a smaller depth is an ancestor; a collapsed one hides the row.
  int depth = std::abs(c.rows[row - 1].level);
  for (int r = row - 1; r >= 1 && depth > 0; --r) {
    const int level = c.rows[r - 1].level;
    if (std::abs(level) < depth) {
      if (level < 0) return false;
      // From here only rows shallower than this ancestor matter, which skips its siblings and
      // their children.
      depth = std::abs(level);
    }
  }
  return true;
}

// Gives numbers in the list's own order, not positions on screen: levels -1, 2, 1 give 1 and 3.
std::vector<int> rows_on_screen(const ControlState& c) {
  std::vector<int> out;
  for (int r = 1; r <= static_cast<int>(c.rows.size()); ++r)
    if (row_on_screen(c, r)) out.push_back(r);
  return out;
}

// ---- ScriptedWindow -----------------------------------------------------------------------------

bool ScriptedWindow::is_open() const { return d_->snapshot(id_) != nullptr; }

// Actions call this once and make their checks on that one snapshot, since a later call may return
// a newer state or throw because the window has closed.
SnapshotPtr ScriptedWindow::snapshot() const {
  SnapshotPtr s = d_->snapshot(id_);
  if (!s) throw ScriptError("window " + std::to_string(id_) + " is not open");
  return s;
}

// Returns a copy, so the caller may keep it after the snapshot has gone.
ControlState ScriptedWindow::control(const std::string& name) const {
  SnapshotPtr s = snapshot();
  const ControlState* c = s->find(name);
  if (!c) throw ScriptError("no control " + name + " in window '" + s->title + "'");
  return *c;
}

bool ScriptedWindow::has(const std::string& name) const { return snapshot()->find(name) != nullptr; }

// Reads any row the list holds, also one under a collapsed node; the actions are stricter and go
// through check_row().
std::vector<std::string> ScriptedWindow::row_texts(const std::string& name, int row) const {
  ControlState c = control(name);
  if (row < 1 || row > static_cast<int>(c.rows.size()))
    throw ScriptError(name + " has no row " + std::to_string(row) + " (it has " + std::to_string(c.rows.size()) + ")");
  std::vector<std::string> out;
  for (const auto& cell : c.rows[row - 1].cells) out.push_back(cell.text);
  return out;
}

// The reference points into `s`, so the caller must keep its SnapshotPtr while using it. The walk
// covers the control and its parents, because a control in a hidden or disabled parent cannot be
// used either; the error then names that parent.
const ControlState& ScriptedWindow::usable(const WindowSnapshot& s, const std::string& name) const {
  const ControlState* c = s.find(name);
  if (!c) throw ScriptError("no control " + name + " in window '" + s.title + "'");
  for (const ControlState* p = c; p;) {
    if (p->hidden) throw ScriptError(name + " in '" + s.title + "' is hidden" + (p != c ? " (in " + p->name + ")" : ""));
    if (!p->enabled) throw ScriptError(name + " in '" + s.title + "' is disabled" + (p != c ? " (in " + p->name + ")" : ""));
    p = p->parent.empty() ? nullptr : s.find(p->parent);
  }
  return *c;
}

// Every action on a window ends here. It refuses what a user could not do at that moment, hands
// the event to the window's thread, and returns only once the threads have settled, so the next
// snapshot shows the effect.
void ScriptedWindow::send(Event e, bool from_user) const {
  if (runtime::holds_module_lock()) throw std::logic_error("the scripted user must not hold the module lock");
  SnapshotPtr s = snapshot();
  if (from_user && s->hidden) throw ScriptError("window '" + s->title + "' is hidden");
  {
    // Held for the checks only. The threads that settle() waits for report their windows and
    // dialogs under this same mutex, so keeping it would block them.
    std::lock_guard lk(d_->m_);
    // A window is blocked by one it owns on the same thread; an owned window on another thread
    // does not stop it.
    for (const auto& [id, w] : d_->windows_)
      if (w->owner == id_ && w->thread == s->thread)
        throw ScriptError("window '" + s->title + "' is behind '" + w->title + "'");
    // A dialog on this thread blocks all its windows until answered, whichever of them opened it.
    // Dialogs of other threads do not matter here.
    for (const auto& w : d_->waiting_)
      if (w.request->thread == s->thread)
        throw ScriptError("a dialog waits on the thread of '" + s->title + "': " + w.request->text);
  }
  if (!ui::send(*s, std::move(e))) throw ScriptError("the thread of '" + s->title + "' has ended");
  d_->settle();
}

// The text goes in one piece, as the accepted value of the control, not key by key.
void ScriptedWindow::type(const std::string& name, const std::string& text) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  if (c.kind != ControlKind::Entry && c.kind != ControlKind::Text && c.kind != ControlKind::Spin)
    throw ScriptError("cannot type into " + name + " (" + kind_name(c.kind) + ")");
  if (c.read_only) throw ScriptError(name + " is read-only");
  send(events::accepted(c.name, text));
}

void ScriptedWindow::press(const std::string& name) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  Event e = events::accepted(c.name);
  switch (c.kind) {
    // Any value other than the true value counts as unchecked, so pressing then sets the true
    // value.
    case ControlKind::Check: e.value = c.value == c.true_value ? c.false_value : c.true_value; break;
    // The event is the option's, not the radio's: the parent is accepted with the value of the
    // radio pressed.
    case ControlKind::Radio:
      e.control = c.parent;
      e.value = c.value;
      break;
    // The sheet gets a new selection carrying the tab's number as text, counted from 1 among the
    // tabs with the same parent: the third one sends "3". Hidden tabs count too, so the numbers do
    // not shift when one is hidden.
    case ControlKind::Tab: {
      int index = 0, n = 0;
      for (const auto& other : s->controls)
        if (other->kind == ControlKind::Tab && Window::is(other->parent, c.parent)) {
          ++n;
          if (Window::is(other->name, c.name)) index = n;
        }
      e.kind = EventKind::NewSelection;
      e.control = c.parent;
      e.value = std::to_string(index);
      break;
    }
    default: break;
  }
  send(std::move(e));
}

// Sends nothing when the box is already as wanted, so the procedure then sees no event; the
// control must be usable even so.
void ScriptedWindow::check(const std::string& name, bool on) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  if (c.kind != ControlKind::Check) throw ScriptError(name + " is not a check box");
  if ((c.value == c.true_value) != on) press(name);
}

void ScriptedWindow::choose(const std::string& name, const std::string& item) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  Event e;
  e.control = c.name;
  switch (c.kind) {
    case ControlKind::DropList: {
      // Shown texts are tried first, over all items, and stored values only if none matches: for
      // {"Ausencias", "A"} both "Ausencias" and "A" work. Among duplicates the first wins.
      auto it = std::find_if(c.items.begin(), c.items.end(), [&](const Item& i) { return same_text(i.text, item); });
      if (it == c.items.end())
        it = std::find_if(c.items.begin(), c.items.end(), [&](const Item& i) { return i.value == item; });
      if (it == c.items.end()) throw ScriptError(name + " has no item '" + item + "'");
      e.kind = EventKind::Accepted;
      e.value = it->value;
      break;
    }
    case ControlKind::Option:
    case ControlKind::Sheet: {
      const ControlKind child = c.kind == ControlKind::Option ? ControlKind::Radio : ControlKind::Tab;
      // Counts the children up to the one found, which gives the tab number that a sheet's
      // selection needs; an option sends the radio's value instead.
      int n = 0;
      const ControlState* found = nullptr;
      for (const auto& other : s->controls)
        if (other->kind == child && Window::is(other->parent, c.name)) {
          ++n;
          if (same_text(other->text, item)) {
            found = other.get();
            break;
          }
        }
      if (!found) throw ScriptError(name + " has no " + kind_name(child) + " '" + item + "'");
      // Called for its checks alone: the child may be hidden or disabled although its parent is
      // not.
      usable(*s, found->name);
      e.kind = c.kind == ControlKind::Option ? EventKind::Accepted : EventKind::NewSelection;
      e.value = c.kind == ControlKind::Option ? found->value : std::to_string(n);
      break;
    }
    case ControlKind::List:
    case ControlKind::Tree: {
      // 0 stands for not found, as rows start at 1. Only rows on screen are searched, from the
      // top, and a cell must match exactly, "&" included.
      int row = 0;
      for (int r : rows_on_screen(c)) {
        for (const auto& cell : c.rows[r - 1].cells)
          if (cell.text == item) row = r;
        if (row) break;
      }
      if (!row) throw ScriptError(name + " has no row showing '" + item + "'");
      e.kind = EventKind::NewSelection;
      e.row = row;
      break;
    }
    default: throw ScriptError("cannot choose in " + name + " (" + kind_name(c.kind) + ")");
  }
  send(std::move(e));
}

namespace {
// The kind and the range are checked before the tree is walked, so each failure gets its own
// reason. Callers run it after usable() and before building an event with the row.
void check_row(const ControlState& c, int row) {
  if (c.kind != ControlKind::List && c.kind != ControlKind::Tree) throw ScriptError(c.name + " is not a list");
  if (row < 1 || row > static_cast<int>(c.rows.size()))
    throw ScriptError(c.name + " has no row " + std::to_string(row) + " (it has " + std::to_string(c.rows.size()) + ")");
  if (!row_on_screen(c, row))
    throw ScriptError("row " + std::to_string(row) + " of " + c.name + " is under a collapsed node");
}
}  // namespace

void ScriptedWindow::pick(const std::string& name, int row) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  check_row(c, row);
  send(events::new_selection(c.name, row));
}

// Sends only the accepted event; the row is not highlighted first, as pick() would do.
void ScriptedWindow::activate(const std::string& name, int row) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  check_row(c, row);
  send(events::accepted(c.name, std::nullopt, row));
}

void ScriptedWindow::mouse(const std::string& name, EventKind button, int row, int column) {
  if (button != EventKind::MouseLeft && button != EventKind::MouseRight && button != EventKind::MouseDouble)
    throw std::invalid_argument("not a mouse event");
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  // Each event is sent on its own and settles before the next, so the procedure may react in
  // between; if it closes the window, the next send throws.
  for (Event& e : events::press(button, c, row, column)) send(std::move(e));
  // A double click on a row of a list also accepts the row, as the desktop's does.
  const bool list = c.kind == ControlKind::List || c.kind == ControlKind::Tree;
  // Outside the rows, for example at row 0, a double click accepts nothing.
  if (button == EventKind::MouseDouble && list && row >= 1 && row <= static_cast<int>(c.rows.size()))
    send(events::accepted(c.name, std::nullopt, row));
}

// The editor must already be open over exactly this cell; nothing here opens it or moves it.
void ScriptedWindow::edit(const std::string& name, int row, int column, const std::string& text, int key) {
  if (key != key::Tab && key != (key::Shift | key::Tab) && key != key::Enter && key != key::Esc)
    throw ScriptError("a cell's editor is left with Tab, Shift+Tab, Enter or Esc, not " + key::name(key));
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  if (c.kind != ControlKind::List) throw ScriptError(name + " is not a list");
  if (c.editor.row != row || c.editor.column != column) {
    // An editor row of 0 means that no editor is open.
    const std::string open = c.editor.row ? "row " + std::to_string(c.editor.row) + " column " +
                                                std::to_string(c.editor.column)
                                          : std::string("no cell");
    throw ScriptError(name + ": no editor over row " + std::to_string(row) + " column " + std::to_string(column) +
                      " (it edits " + open + ")");
  }
  // Esc sends no text at all, which differs from leaving with Enter and an empty text: that sends
  // an empty string.
  send(events::edited(c.name, row, column, key, key == key::Esc ? std::nullopt : std::optional<std::string>(text)));
}

// Serves expand and contract alike, by `open`. The row itself must be on screen, so nested nodes
// are opened from the outside in.
void ScriptedWindow::expand(const std::string& name, int row, bool open) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  check_row(c, row);
  send(events::expanded(c.name, row, open));
}

void ScriptedWindow::focus(const std::string& name) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  send(events::selected(c.name));
}

void ScriptedWindow::scroll(const std::string& name, int code, int n) {
  SnapshotPtr s = snapshot();
  const ControlState& c = usable(*s, name);
  send(events::scrolled(c.name, code, n));
}

// A key counts if the focused control or the window alerts it. Otherwise it sends nothing and
// returns false, leaving it to the caller to treat that as a failure.
bool ScriptedWindow::key(int code) {
  SnapshotPtr s = snapshot();
  const ControlState* focus = s->find(s->focus);
  const bool on_focus = focus && std::find(focus->alerts.begin(), focus->alerts.end(), code) != focus->alerts.end();
  if (!on_focus && std::find(s->alerts.begin(), s->alerts.end(), code) == s->alerts.end()) return false;
  send(events::alert_key(code, s->focus));
  return true;
}

// Throws only for a name that is no key; a known key that the window does not alert still comes
// back as false.
bool ScriptedWindow::key(const std::string& name) {
  const int code = key::parse(name);
  if (!code) throw ScriptError("no key " + name);
  return key(code);
}

void ScriptedWindow::resize(int width, int height) {
  send(events::sized(width, height));
}

void ScriptedWindow::close() { send(events::close_window()); }

void ScriptedWindow::escape() { send(events::escape(*snapshot())); }

// Passing false lifts only the hidden-window check, so the event can reach a hidden window; an
// owned window or a waiting dialog on its thread still blocks it.
void ScriptedWindow::post_user(int event) {
  send(events::user(event), false);
}

// ---- ScriptedDriver ------------------------------------------------------------------------------

ScriptedDriver::ScriptedDriver(std::chrono::milliseconds timeout, bool install)
    : timeout_(timeout), installed_(install) {
  if (install) set_driver(this);
}

ScriptedDriver::~ScriptedDriver() {
  // Let the procedures still running end: close their windows, answer their dialogs.
  for (int round = 0; round < 50 && !runtime::started_threads().empty(); ++round) {
    // One round may not be enough: closing a window can bring up a question, which the next round
    // answers, and only then does its thread end. The number of rounds is bounded in case a
    // procedure keeps refusing.
    std::vector<SnapshotPtr> open;
    std::deque<Waiting> waiting;
    {
      std::lock_guard lk(m_);
      // Newest first, so that a window opened over another gets its close event before the one
      // below.
      for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (auto w = windows_.find(*it); w != windows_.end()) open.push_back(w->second);
      // Windows and dialogs are taken out under the lock and dealt with after it, because
      // deliver() locks the mutex again.
      waiting.swap(waiting_);
    }
    for (auto& w : waiting) {
      const DialogAnswer a = Dialogs::default_answer(*w.request);
      deliver(std::move(w), a);
    }
    for (auto& s : open) {
      ui::send(*s, events::close_window());
    }
    // If the threads do not come to rest in time, further rounds are given up.
    if (!runtime::wait_all_idle(timeout_)) break;
  }
  runtime::wait_all_finished(timeout_);
  // Leaves the global driver alone when another one has been installed since.
  if (installed_ && driver() == this) set_driver(nullptr);
}

ScriptedWindow ScriptedDriver::wait(const std::string& title) { return wait(title, timeout_); }

// Of several windows with the same title, the one opened last is taken. On timeout the error lists
// the open titles, which helps to spot a misspelt one.
ScriptedWindow ScriptedDriver::wait(const std::string& title, std::chrono::milliseconds timeout) {
  if (runtime::holds_module_lock()) throw std::logic_error("the scripted user must not hold the module lock");
  int id = 0;
  {
    std::unique_lock lk(m_);
    // Also stores the id it finds. It runs with the mutex held, each time a window or dialog
    // report wakes the wait.
    auto found = [&] {
      for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (auto w = windows_.find(*it); w != windows_.end() && w->second->title == title) {
          id = *it;
          return true;
        }
      return false;
    };
    if (!cv_.wait_for(lk, timeout, found)) {
      std::string open;
      for (const auto& [i, w] : windows_) open += (open.empty() ? "'" : ", '") + w->title + "'";
      throw ScriptError("window '" + title + "' did not open; open: " + (open.empty() ? "none" : open));
    }
  }
  // The window may still be filling its controls when its title first appears, so the threads are
  // left to settle before it is used; the mutex has been released by then.
  settle();
  return ScriptedWindow(*this, id);
}

bool ScriptedDriver::is_open(const std::string& title) const { return find(title).has_value(); }

// Looks once, without waiting or settling. The cast is needed because the handle returned can act
// on the driver while this method is const.
std::optional<ScriptedWindow> ScriptedDriver::find(const std::string& title) const {
  std::lock_guard lk(m_);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (auto w = windows_.find(*it); w != windows_.end() && w->second->title == title)
      return ScriptedWindow(const_cast<ScriptedDriver&>(*this), *it);
  return std::nullopt;
}

std::vector<std::string> ScriptedDriver::open_titles() const {
  std::lock_guard lk(m_);
  std::vector<std::string> out;
  for (int id : order_)
    if (auto w = windows_.find(id); w != windows_.end()) out.push_back(w->second->title);
  return out;
}

// Waits for this window's id, so another window with the same title does not keep it waiting.
void ScriptedDriver::wait_closed(const ScriptedWindow& w) {
  std::unique_lock lk(m_);
  if (!cv_.wait_for(lk, timeout_, [&] { return windows_.count(w.id()) == 0; }))
    throw ScriptError("window " + std::to_string(w.id()) + " did not close");
}

SnapshotPtr ScriptedDriver::snapshot(int window_id) const {
  std::lock_guard lk(m_);
  auto it = windows_.find(window_id);
  return it == windows_.end() ? nullptr : it->second;
}

void ScriptedDriver::settle() {
  if (!runtime::wait_all_idle(timeout_)) throw ScriptError("the procedure threads did not settle in time");
}

// This and the next four set a single field of the answer and leave the rest at their defaults.
// None looks at the kind of dialog waiting.
void ScriptedDriver::answer(int b) {
  DialogAnswer a;
  a.button = b;
  answer(a);
}
void ScriptedDriver::answer_stop(bool end_program) {
  DialogAnswer a;
  a.end_program = end_program;
  answer(a);
}
void ScriptedDriver::answer_day(int day) {
  DialogAnswer a;
  a.day = day;
  answer(a);
}
void ScriptedDriver::answer_file(const std::string& path) {
  DialogAnswer a;
  a.path = path;
  answer(a);
}
void ScriptedDriver::answer_item(int item) {
  DialogAnswer a;
  a.item = item;
  answer(a);
}

// Answers the oldest waiting dialog, or keeps the answer for a coming one when none waits.
// Prepared answers are used in the order they were given.
void ScriptedDriver::answer(const DialogAnswer& a) {
  std::optional<Waiting> w;
  {
    std::lock_guard lk(m_);
    if (waiting_.empty()) {
      prepared_.push_back(a);
      return;
    }
    w = std::move(waiting_.front());
    waiting_.pop_front();
  }
  // Buttons are bits, so the test is whether the box offers the one given: OK for a box with Yes
  // and No gives 0. The box then goes back to the front, keeping its turn, and can still be
  // answered.
  if (w->request->kind == DialogKind::Message && !(a.button & w->request->buttons)) {
    std::lock_guard lk(m_);
    waiting_.push_front(std::move(*w));
    throw ScriptError(std::string("the message \"") + waiting_.front().request->text + "\" has no button " +
                      runtime::button_name(a.button));
  }
  deliver(std::move(*w), a);
  // A caller holding the module lock may answer, but then does not wait for the threads to settle.
  if (!runtime::holds_module_lock()) settle();
}

// The answer is recorded before the callback runs, so it is in place when the procedure goes on.
// The callback runs without the mutex, as the procedure may at once open a window or another
// dialog, which needs it.
void ScriptedDriver::deliver(Waiting w, const DialogAnswer& a) {
  {
    std::lock_guard lk(m_);
    if (w.message < messages_.size()) messages_[w.message].answer = a.button;
  }
  w.answer(a);
}

// Picks the dialog by id, so dialogs of several threads can be answered in any order, not just
// oldest first.
void ScriptedDriver::answer_dialog(int dialog_id, const DialogAnswer& a) {
  std::optional<Waiting> w;
  {
    std::lock_guard lk(m_);
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& x) { return x.request->id == dialog_id; });
    if (it == waiting_.end()) throw ScriptError("no dialog " + std::to_string(dialog_id) + " waits for an answer");
    w = std::move(*it);
    waiting_.erase(it);
  }
  deliver(std::move(*w), a);
  if (!runtime::holds_module_lock()) settle();
}

// Returns as soon as at least `n` are waiting, so there may be more; they come oldest first and
// stay in the queue.
std::vector<DialogRequest> ScriptedDriver::wait_dialogs(std::size_t n) {
  std::unique_lock lk(m_);
  if (!cv_.wait_for(lk, timeout_, [&] { return waiting_.size() >= n; }))
    throw ScriptError(std::to_string(n) + " dialogs did not come (" + std::to_string(waiting_.size()) + " waiting)");
  std::vector<DialogRequest> out;
  for (const auto& w : waiting_) out.push_back(*w.request);
  return out;
}

// Gives a copy of the oldest dialog and leaves it waiting; an answer is still needed.
DialogRequest ScriptedDriver::wait_dialog() {
  std::unique_lock lk(m_);
  if (!cv_.wait_for(lk, timeout_, [&] { return !waiting_.empty(); })) throw ScriptError("no dialog came");
  return *waiting_.front().request;
}

std::optional<DialogRequest> ScriptedDriver::waiting_dialog() const {
  std::lock_guard lk(m_);
  if (waiting_.empty()) return std::nullopt;
  return *waiting_.front().request;
}

std::vector<DialogRequest> ScriptedDriver::waiting_dialogs() const {
  std::lock_guard lk(m_);
  std::vector<DialogRequest> out;
  for (const auto& w : waiting_) out.push_back(*w.request);
  return out;
}

std::size_t ScriptedDriver::prepared_answers() const {
  std::lock_guard lk(m_);
  return prepared_.size();
}

std::vector<MessageRecord> ScriptedDriver::messages() const {
  std::lock_guard lk(m_);
  return messages_;
}

std::vector<DialogRequest> ScriptedDriver::dialogs() const {
  std::lock_guard lk(m_);
  return dialogs_;
}

// Waiting boxes lose their link to a record. Otherwise a box that had index 0 would, when
// answered, write into the first message recorded after the clearing. The dialogs list is kept.
void ScriptedDriver::clear_messages() {
  std::lock_guard lk(m_);
  messages_.clear();
  for (auto& w : waiting_) w.message = static_cast<std::size_t>(-1);
}

void ScriptedDriver::window_opened(SnapshotPtr w) {
  std::lock_guard lk(m_);
  // Only a new id is added to the order, so later changes to a window, which come through here
  // too, do not make it the newest.
  if (!windows_.count(w->id)) order_.push_back(w->id);
  windows_[w->id] = std::move(w);
  cv_.notify_all();
}

void ScriptedDriver::window_changed(SnapshotPtr w) { window_opened(std::move(w)); }

// Both containers drop the id, and the wake-up lets wait_closed() see it gone.
void ScriptedDriver::window_closed(int window_id, int) {
  std::lock_guard lk(m_);
  windows_.erase(window_id);
  order_.erase(std::remove(order_.begin(), order_.end(), window_id), order_.end());
  cv_.notify_all();
}

void ScriptedDriver::dialog_requested(DialogPtr request, AnswerFn answer) {
  Waiting w{request, std::move(answer)};
  std::optional<DialogAnswer> ready;
  {
    std::lock_guard lk(m_);
    // Every dialog is recorded here, of whatever kind and whether or not an answer is ready;
    // message boxes get a second record, which also holds their answer.
    dialogs_.push_back(*request);
    if (request->kind == DialogKind::Message) {
      MessageRecord r;
      r.text = request->text;
      r.caption = request->caption;
      r.icon = request->icon;
      r.buttons = request->buttons;
      r.default_button = request->default_button;
      r.thread = request->thread;
      // Taken before the push, so it is the index of the new record, where deliver() later writes
      // the button.
      w.message = messages_.size();
      messages_.push_back(std::move(r));
    }
    // A prepared button the message box does not offer is not used: the box stays waiting, and
    // the next action on its thread reports it.
    const bool fits = !prepared_.empty() && (request->kind != DialogKind::Message ||
                                             (prepared_.front().button & request->buttons) != 0);
    // Only the front answer is considered. If it does not fit, it stays there for a later dialog:
    // a prepared Yes waits through a box that offers just OK.
    if (fits) {
      ready = prepared_.front();
      prepared_.pop_front();
    } else {
      waiting_.push_back(std::move(w));
      cv_.notify_all();
      return;
    }
  }
  // Outside the block because deliver() locks the mutex itself.
  deliver(std::move(w), *ready);
}

}  // namespace ui
