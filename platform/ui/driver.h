#pragma once
// The driver protocol: how the window model meets whatever shows it (the Qt Widgets front end, the
// scripted driver of the tests).
//
// The model calls the driver from procedure threads, holding the module lock:
//   window_opened(snapshot)     a window was opened (first publish; `changed` names every control)
//   window_changed(snapshot)    something changed since the last publish (`changed` says which
//                               controls; window properties are always current)
//   window_closed(id, thread)   the window is gone
//   dialog_requested(req, ans)  a procedure waits for a dialog's answer
// These calls must return quickly and must not block nor take the module lock: a driver copies
// what it needs (the snapshots are immutable and shared) and does its work elsewhere (the Qt driver
// on the GUI thread).
//
// The driver plays the user by posting events to the window's thread (send(), any thread, never
// blocks). The shapes of the events it sends, all with window = the window's id:
//   type into an entry/text/spin   Accepted, control, value = the typed text (as shown; the model
//                                  reads it through the picture)
//   press a button                 Accepted, control
//   toggle a check box             Accepted, control, value = its true_value or false_value
//   choose a radio                 Accepted, control = the option group, value = the radio's value
//   choose a drop-list item        Accepted, control, value = the item's stored value
//   highlight a list/tree row      NewSelection, control, row
//   activate a row (Enter, double) Accepted, control, row
//   choose a tab                   NewSelection, control = the sheet, value = tab number ("2")
//   focus a control                Selected, control
//   mouse on a control             MouseLeft / MouseRight / MouseDouble, control, row, column;
//                                  on a list row not highlighted, NewSelection of it first
//   open / close a tree node       Expanded / Contracted, control, row
//   move a paged list              Scrolled, control, number = ui::scroll code, row (see control.h)
//   alerted key                    AlertKey, number = key code (ui/keys.h), control = focus
//                                  (the window's alerted keys, and the focused control's own)
//   leave a list cell's editor     Edited, control, row, column, number = Tab, Shift+Tab, Enter
//                                  or Esc, value = the text typed (none after Esc)
//   resize                         Sized, width, height
//   close the window               CloseWindow
// The model applies the carried input to its controls (under the lock) before the procedure sees
// the event, and drops input for controls that are disabled, hidden or read-only, and alert keys
// the window did not alert.
//
// A dialog is answered by calling the answer function once, from any thread; the waiting procedure
// wakes with it. Dialogs are modal to the windows of their thread: while one is open its thread
// handles no other event.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/managers.h"
#include "platform/ui/control.h"

namespace ui {

using runtime::Event;
using runtime::EventKind;
using runtime::Icon;
namespace button = runtime::button;

struct WindowSnapshot {
  int id = 0;
  int thread = 0;          // the procedure thread that owns the window
  int owner = 0;           // the window of the same thread it is modal to (0 = none)
  std::uint64_t serial = 0;  // increases with every publish of this window
  std::string title;
  bool hidden = false;
  int timer = 0;           // hundredths of a second, 0 = none
  std::string default_button;
  std::string cancel_button;  // the button Esc presses (empty or unusable: Esc closes the window)
  std::string focus;       // control with the focus
  std::vector<int> alerts; // alerted keys
  // Whose window it is, for a driver that keeps window sizes and column widths from one opening
  // to the next: the procedure's name and the user logged in (both empty: nothing is kept).
  std::string procedure;
  std::string user;
  std::vector<std::shared_ptr<const ControlState>> controls;  // in declaration order
  std::vector<std::string> changed;  // names of the controls changed since the last publish

  // The control of a name (letter case ignored), or nullptr.
  const ControlState* find(std::string_view name) const;
};
using SnapshotPtr = std::shared_ptr<const WindowSnapshot>;

enum class DialogKind { Message, Stop, Calendar, File, Popup, Preview };

struct MenuItem {
  std::string text;  // "-" for a separator
  int result = 0;    // what choosing it returns
  bool enabled = true;
  bool checked = false;
};

struct DialogRequest {
  int id = 0;
  int thread = 0;
  int owner = 0;  // the top window of the thread (0 = none)
  DialogKind kind = DialogKind::Message;
  std::string text;     // message text ("|" breaks the line), stop text, where a preview's output goes
  std::string caption;  // message caption, calendar and file picker title
  Icon icon = Icon::None;
  int buttons = button::OK;  // message: the set of buttons
  int default_button = 0;    // message: the default one (0 = the first of the set)
  int day = 0;               // calendar: the day shown (day number, 0 = today)
  std::string folder, filter;  // file picker; filter like "Textos|*.txt|Todos|*.*"
  bool save = false;           // file picker: choosing a file to write
  std::vector<MenuItem> items;  // pop-up menu
  std::vector<std::string> pages;  // print preview: the page files (WMF), in page order
};
using DialogPtr = std::shared_ptr<const DialogRequest>;

struct DialogAnswer {
  int button = 0;            // message: the button pressed; preview: OK = print, Cancel = close
  bool end_program = false;  // stop dialog: the user ends the program (else goes on)
  int day = 0;               // calendar: the day chosen (0 = cancelled)
  std::string path;          // file picker: the file chosen (empty = cancelled)
  int item = 0;              // pop-up menu: the result of the item chosen (0 = none)
};
using AnswerFn = std::function<void(const DialogAnswer&)>;

class Driver {
 public:
  virtual ~Driver() = default;
  virtual void window_opened(SnapshotPtr w) = 0;
  virtual void window_changed(SnapshotPtr w) = 0;
  virtual void window_closed(int window_id, int thread) = 0;
  virtual void dialog_requested(DialogPtr request, AnswerFn answer) = 0;
};

// The process's driver. Set it before any window opens and keep it until the last closed; setting
// it also lets the runtime's error manager show messages through ui::Dialogs. With no driver,
// opening a window throws std::logic_error and dialogs answer their default at once.
void set_driver(Driver* d);
Driver* driver();

// Delivers a user action to a window: sets e.window and posts e to the window's thread. Any
// thread; never blocks; false when the thread has ended.
bool send(const WindowSnapshot& w, Event e);

}  // namespace ui
