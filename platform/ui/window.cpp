/*
 * Keeps a window's controls and properties on the thread that constructed it and runs the window's
 * event loop. Setters change state and mark it dirty; publish() turns that state into a snapshot
 * for the Driver, and next_event() and poll_event() call it before they look in the thread's
 * queue. An event taken from the queue first passes through apply(), which either refuses it or
 * writes its effect into the controls, and only then reaches the caller. close() merely sets a
 * flag, which the following next_event() turns into do_close().
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/ui/keys.h"

namespace ui {

namespace {
// Incremented before use, so ids start at 1. That leaves 0 free to mean "no owner" in open() and
// "whichever window is asking" in accepts(). Atomic because windows are constructed on several
// threads.
std::atomic<int> g_window_ids{0};
thread_local std::vector<Window*> t_windows;  // open windows of this thread, innermost last

bool is_container_for(ControlKind parent, ControlKind child) {
  if (child == ControlKind::Radio) return parent == ControlKind::Option;
  if (child == ControlKind::Tab) return parent == ControlKind::Sheet;
  return false;
}
}  // namespace

// Control names compare without regard to case: "?cancel" matches "?Cancel". The casts matter
// because std::toupper is undefined for negative values, which plain char can hold for bytes above
// 127.
bool Window::is(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Binds the window to the constructing thread: its events are read from that thread's queue, and
// post() pushes to the same one.
Window::Window(std::string title)
    : id_(++g_window_ids), t_(&runtime::Thread::current()), title_(std::move(title)) {
  thread_ = t_->number();
}

// Must run on the thread that opened the window, because do_close() removes it from that thread's
// own t_windows. When the window is already closed this does nothing.
Window::~Window() { do_close(); }

void Window::set_title(std::string t) {
  title_ = std::move(t);
  props_dirty_ = true;
}

// ---- Declaring -------------------------------------------------------------------------------

Control& Window::place(std::unique_ptr<Control> c) {
  // Checked before anything is stored, so a refused control leaves the window as it was. Names
  // differing only in case clash.
  if (has(c->name())) throw std::invalid_argument("control " + c->name() + " declared twice in " + title_);
  // Radios and tabs belong to the last option / sheet declared.
  const ControlKind k = c->kind();
  if (k == ControlKind::Radio || k == ControlKind::Tab) {
    // Searches backwards, so with options A and B declared in that order a new radio goes to B,
    // even if other controls were declared in between. With no container declared yet the parent
    // stays empty.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
      if (is_container_for((*it)->kind(), k)) {
        c->s_.parent = (*it)->name();
        break;
      }
  }
  controls_.push_back(std::move(c));
  any_dirty_ = true;
  // c has been moved from by now, so the control is reached through the vector. The reference
  // outlives later growth of controls_, since the vector holds pointers and not the controls
  // themselves.
  Control& added = *controls_.back();
  if (k == ControlKind::Tab) {  // the first tab of a sheet starts selected
    Control* sheet = find(added.s_.parent);
    if (sheet && sheet->selection() == 0) sheet->select_row(1);
  }
  return added;
}

Control& Window::add(ControlKind kind, std::string name, std::string text) {
  return place(std::unique_ptr<Control>(new Control(this, kind, std::move(name), std::move(text))));
}

Control& Window::entry(std::string name, std::string picture, std::string value) {
  Control& c = add(ControlKind::Entry, std::move(name));
  c.s_.picture = std::move(picture);
  c.s_.value = std::move(value);
  return c;
}

Control& Window::text_box(std::string name, std::string value) {
  Control& c = add(ControlKind::Text, std::move(name));
  c.s_.value = std::move(value);
  return c;
}

Control& Window::radio(std::string name, std::string text, std::string value) {
  Control& c = add(ControlKind::Radio, std::move(name), std::move(text));
  c.s_.value = std::move(value);
  return c;
}

Control& Window::drop_list(std::string name, std::vector<Item> items) {
  Control& c = add(ControlKind::DropList, std::move(name));
  c.set_items(std::move(items));
  return c;
}

Control& Window::spin(std::string name, int low, int high, int step, std::string picture) {
  Control& c = add(ControlKind::Spin, std::move(name));
  c.set_range(low, high, step);
  c.s_.picture = std::move(picture);
  // The value starts at the low end of the range, so it is valid before the user touches the
  // control.
  c.s_.value = std::to_string(low);
  return c;
}

Control& Window::progress(std::string name, int low, int high) {
  Control& c = add(ControlKind::Progress, std::move(name));
  c.set_range(low, high);
  c.s_.value = std::to_string(low);
  return c;
}

Control& Window::list(std::string name, std::vector<Column> columns) {
  Control& c = add(ControlKind::List, std::move(name));
  c.set_columns(std::move(columns));
  return c;
}

Control& Window::image(std::string name, std::string file) {
  Control& c = add(ControlKind::Image, std::move(name));
  c.set_icon(std::move(file));
  return c;
}

Control& Window::status_bar(std::string name, std::vector<std::string> zones) {
  Control& c = add(ControlKind::StatusBar, std::move(name));
  c.set_zones(std::move(zones));
  return c;
}

Control& Window::operator[](std::string_view name) {
  Control* c = find(name);
  if (!c) throw std::out_of_range("no control " + std::string(name) + " in window '" + title_ + "'");
  return *c;
}

Control* Window::find(std::string_view name) {
  for (auto& c : controls_)
    if (is(c->name(), name)) return c.get();
  return nullptr;
}

bool Window::has(std::string_view name) const {
  return std::any_of(controls_.begin(), controls_.end(), [&](const auto& c) { return is(c->name(), name); });
}

std::vector<Control*> Window::controls() {
  std::vector<Control*> out;
  for (auto& c : controls_) out.push_back(c.get());
  return out;
}

// An empty parent name yields the controls that stand in no option or sheet.
std::vector<Control*> Window::children(std::string_view parent) {
  std::vector<Control*> out;
  for (auto& c : controls_)
    if (is(c->s_.parent, parent)) out.push_back(c.get());
  return out;
}

// ---- Properties ------------------------------------------------------------------------------

void Window::hide(bool on) {
  hidden_ = on;
  props_dirty_ = true;
}

// The unit is 1/100 s: 250 gives a tick every 2500 ms. Zero or a negative number turns the timer
// off, and calling again restarts the period from now.
void Window::set_timer(int hundredths) {
  timer_ = std::max(0, hundredths);
  next_tick_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * timer_);
  props_dirty_ = true;
}

void Window::alert(int key) {
  if (!alerted(key)) alerts_.push_back(key);
  props_dirty_ = true;
}

void Window::unalert(int key) {
  alerts_.erase(std::remove(alerts_.begin(), alerts_.end(), key), alerts_.end());
  props_dirty_ = true;
}

bool Window::alerted(int key) const { return std::find(alerts_.begin(), alerts_.end(), key) != alerts_.end(); }

void Window::set_cancel_button(std::string name) {
  cancel_button_ = std::move(name);
  props_dirty_ = true;
}

// A name set explicitly wins even when it is empty, so set_cancel_button("") switches off the
// fallback to a button named ?Cancel.
std::string Window::cancel_button() const {
  if (cancel_button_) return *cancel_button_;
  for (const auto& c : controls_)
    if (c->kind() == ControlKind::Button && is(c->name(), "?Cancel")) return c->name();
  return {};
}

void Window::set_default_button(std::string name) {
  // Both the old and the new button are touched because is_default lives in each control's
  // published state, which publish() rebuilds for dirty controls only. Without this the old button
  // would still be shown as the default.
  if (Control* old = find(default_button_)) old->touch();
  default_button_ = std::move(name);
  if (Control* now = find(default_button_)) now->touch();
  props_dirty_ = true;
}

void Window::remember_as(std::string procedure, std::string user) {
  procedure_ = std::move(procedure);
  user_ = std::move(user);
  props_dirty_ = true;
}

void Window::select(std::string_view control) {
  Control* c = find(control);
  // Stored in the declared spelling when the control exists, otherwise as given.
  focus_ = c ? c->name() : std::string(control);
  props_dirty_ = true;
}

void Window::select(std::string_view control, int row) {
  select(control);
  if (Control* c = find(control)) c->select_row(row);
}

// ---- The loop --------------------------------------------------------------------------------

void Window::open() {
  if (open_) return;
  // The owner is the innermost window open on this thread, so it must be read before this window
  // is pushed. A window opened first gets owner 0.
  owner_ = t_windows.empty() ? 0 : t_windows.back()->id();
  t_windows.push_back(this);
  open_ = true;
  closing_ = false;
  published_ = false;
  // Makes the first snapshot after a reopening list every control as changed, not just those
  // altered since the last time.
  for (auto& c : controls_) c->dirty_ = true;
  if (timer_ > 0) next_tick_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * timer_);
  pending_open_ = true;  // OpenWindow comes first, before anything already queued
}

// Yields OpenWindow once per opening. Publishing comes first, so the driver has been given the
// window before the procedure handles the event.
std::optional<Event> Window::take_open() {
  if (!pending_open_) return std::nullopt;
  pending_open_ = false;
  publish();
  Event e;
  e.kind = EventKind::OpenWindow;
  e.window = id_;
  last_ = e;
  return e;
}

// Answer events are refused, so a window's loop never takes the reply meant for a dialog. Window 0
// matches any window of the thread.
bool Window::accepts(const Event& e) const {
  return e.kind != EventKind::Answer && (e.window == id_ || e.window == 0);
}

// A control is usable only if its whole chain of parents is enabled and visible: a radio in a
// disabled option is refused. The depth limit ends the walk should parents ever form a cycle.
bool Window::usable(const Control& c) const {
  const Control* p = &c;
  for (int depth = 0; p && depth < 64; ++depth) {
    if (!p->enabled() || p->hidden()) return false;
    if (p->s_.parent.empty()) break;
    p = const_cast<Window*>(this)->find(p->s_.parent);
  }
  return true;
}

// Returns false for an event the procedure must not see; the loops then drop it and take the next.
// The event may be altered on the way, for instance by giving the control's name its declared
// spelling.
bool Window::apply(Event& e) {
  switch (e.kind) {
    case EventKind::CloseWindow:
      // Only a close that came from Esc asks escape_closes_. Its refusal comes before closing_ is
      // set, so the window stays open and the procedure sees nothing.
      if (e.number == key::Esc && escape_closes_ && !escape_closes_()) return false;
      closing_ = true;
      return true;
    case EventKind::AlertKey: {
      if (alerted(e.number)) return true;
      // a key alerted on the focused control only
      Control* c = find(e.control);
      if (!c || !c->alerted(e.number) || !usable(*c)) return false;
      e.control = c->name();
      return true;
    }
    case EventKind::Sized:
      width_ = e.width;
      height_ = e.height;
      return true;
    case EventKind::OpenWindow:
    case EventKind::Timer:
    case EventKind::User:
    case EventKind::Notify:
    case EventKind::Answer:
      return true;
    default: break;
  }
  // Past this point the event has to name a control that exists and is usable; one that names none
  // is passed on unchanged.
  if (e.control.empty()) return true;
  Control* c = find(e.control);
  if (!c) return false;
  e.control = c->name();  // as declared, so that procedures may compare names plainly
  if (!usable(*c)) return false;
  const ControlKind k = c->kind();
  const bool rows = k == ControlKind::List || k == ControlKind::Tree;
  switch (e.kind) {
    case EventKind::Accepted:
      // The value is stored before the procedure sees the event, so its handler already reads the
      // new one. Without a value, as for a plain button press, nothing is stored.
      if (e.value) {
        switch (k) {
          case ControlKind::Entry:
          case ControlKind::Text:
          case ControlKind::Spin:
            if (c->read_only()) return false;
            c->take_typed(*e.value);
            break;
          case ControlKind::Check:
          case ControlKind::Option:
          case ControlKind::DropList:
            c->set_value(*e.value);
            break;
          default: break;
        }
      }
      if (rows && e.row > 0) c->select_row(e.row);
      break;
    // For a sheet the value is the tab's number as text: "2" selects the second tab.
    case EventKind::NewSelection:
      if (rows && e.row > 0) c->select_row(e.row);
      else if (k == ControlKind::Sheet && e.value) c->select_row(std::atoi(e.value->c_str()));
      else if (e.value && (k == ControlKind::Spin || k == ControlKind::DropList)) c->set_value(*e.value);
      break;
    case EventKind::Expanded:
    case EventKind::Contracted:
      if (!rows || e.row < 1 || e.row > static_cast<int>(c->rows().size())) return false;
      c->edit_rows([&](std::vector<Row>& r) {
        int& level = r[e.row - 1].level;
        // The sign holds the state and the absolute value the depth: contracting level 2 gives -2,
        // expanding gives 2 again. Taking std::abs first makes a repeated event harmless.
        level = e.kind == EventKind::Expanded ? std::abs(level) : -std::abs(level);
      });
      break;
    case EventKind::Scrolled:
      if (!rows) return false;
      break;
    case EventKind::MouseLeft:
    case EventKind::MouseRight:
    case EventKind::MouseDouble:
      // the press highlights its row before the procedure sees it
      if (rows && e.row > 0 && e.row <= static_cast<int>(c->rows().size()) && c->selection() != e.row)
        c->select_row(e.row);
      break;
    case EventKind::Edited: {
      // Copied, because the picture is still needed after end_edit(). The event has to match the
      // cell being edited, so a late one for another cell is dropped. Leaving with Esc ends the
      // edit and keeps the old cell text, yet the procedure still gets the event.
      const CellEditor ed = c->editor();
      if (k != ControlKind::List || ed.row == 0 || ed.row != e.row || ed.column != e.column) return false;
      c->end_edit();
      if (e.number != key::Esc && e.value) c->set_cell(e.row, e.column, Control::stored(*e.value, ed.picture));
      break;
    }
    case EventKind::Selected:
      focus_ = c->name();
      props_dirty_ = true;
      break;
    default: break;
  }
  return true;
}

std::optional<Event> Window::next_event() {
  if (!open_) open();
  // Checked on entry, so the procedure has already handled the event that asked for closing and
  // has had its chance to call cancel_close().
  if (closing_) {
    do_close();
    return std::nullopt;
  }
  if (auto e = take_open()) return e;
  for (;;) {
    publish();
    // No read stays open while the window waits: another window's write would leave it stale, and
    // this thread could then write no more.
    if (db::Session* s = db::Session::current()) s->end_reads();
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timer_ > 0) deadline = next_tick_;
    std::optional<Event> e = t_->wait_event([this](const Event& ev) { return accepts(ev); }, deadline);
    if (!e) {
      const auto now = std::chrono::steady_clock::now();
      // The wait may end before the tick is due, or with no timer set; then simply wait again.
      if (timer_ <= 0 || now < next_tick_) continue;
      // Counted from now and not from the missed deadline, so ticks do not pile up: with a 1 s
      // timer and a handler that took 3.5 s, one tick comes at once and the next a second later.
      next_tick_ = now + std::chrono::milliseconds(10 * timer_);
      e = Event{};
      e->kind = EventKind::Timer;
      e->window = id_;
    }
    if (!apply(*e)) continue;
    last_ = *e;
    return e;
  }
}

// Like next_event() but without waiting. An empty result means either that nothing is pending or
// that the window is closing; the closing itself is left to next_event() or the destructor.
std::optional<Event> Window::poll_event() {
  if (!open_) open();
  if (closing_) return std::nullopt;
  if (auto e = take_open()) return e;
  publish();
  for (;;) {
    std::optional<Event> e = t_->poll_event([this](const Event& ev) { return accepts(ev); });
    if (!e) {
      const auto now = std::chrono::steady_clock::now();
      if (timer_ <= 0 || now < next_tick_) return std::nullopt;
      next_tick_ = now + std::chrono::milliseconds(10 * timer_);
      e = Event{};
      e->kind = EventKind::Timer;
      e->window = id_;
    }
    if (!apply(*e)) continue;
    last_ = *e;
    return e;
  }
}

void Window::run(const std::function<void(const Event&)>& handle) {
  while (auto e = next_event()) handle(*e);
}

void Window::close() {
  if (open_) closing_ = true;
}

void Window::cancel_close() { closing_ = false; }

// The event is stamped with this window's id, so do_close() discards it if it has not been read by
// then.
void Window::post(Event e) {
  e.window = id_;
  t_->queue().push(std::move(e));
}

void Window::post(EventKind kind, std::string control) {
  Event e;
  e.kind = kind;
  e.control = std::move(control);
  post(std::move(e));
}

void Window::publish() {
  if (!open_) return;
  // The first snapshot after open() always goes out; later ones only when something changed.
  if (published_ && !any_dirty_ && !props_dirty_) return;
  Driver* d = driver();
  if (!d) throw std::logic_error("no driver to show the window '" + title_ + "'");
  auto snap = std::make_shared<WindowSnapshot>();
  snap->id = id_;
  snap->thread = thread_;
  snap->owner = owner_;
  snap->serial = ++serial_;
  snap->title = title_;
  snap->hidden = hidden_;
  snap->timer = timer_;
  snap->default_button = default_button_;
  snap->cancel_button = cancel_button();
  snap->focus = focus_;
  snap->alerts = alerts_;
  snap->procedure = procedure_;
  snap->user = user_;
  snap->controls.reserve(controls_.size());
  for (auto& c : controls_) {
    // An unchanged control reuses its earlier state object: with 40 controls and one changed, one
    // state is built and 39 pointers are shared. A changed control gets a new object, never an
    // edit of the old one, which earlier snapshots may still hold.
    if (c->dirty_ || !c->published_) {
      auto st = std::make_shared<ControlState>(c->s_);
      st->display = c->display();
      st->is_default = !default_button_.empty() && is(c->name(), default_button_);
      c->published_ = std::move(st);
      c->dirty_ = false;
      snap->changed.push_back(c->name());
    }
    snap->controls.push_back(c->published_);
  }
  any_dirty_ = false;
  props_dirty_ = false;
  // Read before published_ is set, since it decides between window_opened and window_changed.
  const bool first = !published_;
  published_ = true;
  if (first) d->window_opened(std::move(snap));
  else d->window_changed(std::move(snap));
}

void Window::do_close() {
  if (!open_) return;
  open_ = false;
  closing_ = false;
  // Removed by value and not popped, because the window being closed need not be the innermost.
  t_windows.erase(std::remove(t_windows.begin(), t_windows.end(), this), t_windows.end());
  const int id = id_;
  // Unread events for this window go, so they cannot reach it if it is opened again under the same
  // id. Those addressed to window 0 stay for the thread's other windows.
  t_->queue().purge([id](const Event& e) { return e.window == id; });
  // The driver hears of a closing only if it was told of the opening. Clearing published_ makes a
  // later open() announce the window anew.
  if (published_) {
    published_ = false;
    if (Driver* d = driver()) d->window_closed(id_, thread_);
  }
}

// Gives a copy of the calling thread's list, which does not follow later openings and closings.
std::vector<Window*> Window::thread_windows() { return t_windows; }

}  // namespace ui
