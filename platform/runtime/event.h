#pragma once
// Events and the event queue of a procedure thread.
//
// Every procedure thread (and the host's first thread) has one queue. Into it go the events that
// the driver produces for the thread's windows (the user's actions), the events a procedure posts
// (post() of a user event, a window posting to itself), notifications (notify()) and the answers of
// dialogs. The thread takes them out one at a time, in order, choosing by a predicate: a window
// takes the events addressed to it (or to no window in particular); a dialog takes only its answer;
// everything else stays queued, in order, for whoever asks for it later.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace runtime {

enum class EventKind {
  Accepted,      // a control was accepted: a button pressed, an entry's value typed and left,
                 // a check box toggled, a drop-list item or a radio chosen, a list row activated
                 // (Enter or double click)
  NewSelection,  // a list or tree got another highlighted row, a sheet another tab, a spin box
                 // stepped
  Selected,      // a control got the focus
  OpenWindow,    // first event of every window, posted by Window::open()
  CloseWindow,   // the user closes the window
  Timer,         // the window's timer interval passed
  AlertKey,      // an alerted key was pressed (number = key code, see ui/keys.h)
  MouseLeft,     // mouse buttons on a control (row and column of a list clicked)
  MouseRight,
  MouseDouble,
  Expanded,      // a tree row was opened / closed by the user (row)
  Contracted,
  Scrolled,      // a paged list was moved past the rows it shows (number = ui::scroll code, row)
  Edited,        // a list cell's editor was left (row, column; number = the key: Tab, Shift+Tab,
                 // Enter, or Esc; value = the text typed, none after Esc)
  Sized,         // the window got another size (width, height)
  User,          // a user event (number, e.g. 99999)
  Notify,        // notify(): code, sender thread, parameter
  Answer,        // the answer of a dialog (dialog id, number, text)
};

const char* event_name(EventKind k);

struct Event {
  EventKind kind = EventKind::User;
  int window = 0;         // id of the window it is for; 0 = whichever window runs its loop
  std::string control;    // control name (control events)
  int number = 0;         // user event number; alert key code; dialog answer (button, day, item)
  int row = 0;            // list/tree row, 1-based (selection, activation, mouse, expand)
  int column = 0;         // list column clicked, 1-based (mouse)
  std::optional<std::string> value;  // the user's input carried with Accepted/NewSelection:
                                     // the typed text, check box value, chosen item's value
  int width = 0, height = 0;         // Sized
  int notify_code = 0, sender = 0, parameter = 0;  // Notify: code, sending thread, parameter
  int dialog = 0;         // Answer: id of the dialog answered
  std::string text;       // Answer: a path or other text
  std::uint64_t seq = 0;  // order of arrival, set by the queue
};

class EventQueue {
 public:
  using Match = std::function<bool(const Event&)>;
  using Clock = std::chrono::steady_clock;

  // Appends an event; false when the queue was closed (its thread ended).
  bool push(Event e);
  // Takes the first event that matches, waiting for one until the deadline (none: forever).
  // Returns nothing on timeout or when the queue is closed. The caller must not hold the module
  // lock (Thread::wait_event() lets it go).
  std::optional<Event> take(const Match& match, std::optional<Clock::time_point> deadline = {});
  // Takes the first matching event without waiting.
  std::optional<Event> try_take(const Match& match);
  // Removes every matching event.
  void purge(const Match& match);
  std::size_t size() const;
  void close();
  bool closed() const;

  // Idle tracking for drivers. A yield point (a try_take() that finds nothing) is a moment: the
  // owner goes on working right after it, so it counts only when it comes after the driver began
  // to wait. `since` is yields() as read then.
  //   const auto since = q.yields();  ...  q.wait_idle(deadline, since);
  // wait_idle: true once the owner has looked at every event pushed before the call and is
  // blocked in take() or has passed a yield point that found nothing since `since`, or the queue
  // is closed. Waits until the deadline.
  std::uint64_t yields() const;
  bool wait_idle(Clock::time_point deadline, std::uint64_t since) const;
  // The same test without waiting, against every event pushed so far.
  bool idle(std::uint64_t since) const;

 private:
  mutable std::mutex m_;
  mutable std::condition_variable cv_;       // new events, close
  mutable std::condition_variable idle_cv_;  // the owner's waiting state changed
  std::deque<Event> q_;
  std::uint64_t pushed_ = 0;  // seq of the last event pushed
  std::uint64_t seen_ = 0;    // pushed_ as the owner last saw it before blocking
  std::uint64_t yields_ = 0;  // try_take() calls that found nothing
  bool waiting_ = false;      // blocked in take()
  bool closed_ = false;
};

}  // namespace runtime
