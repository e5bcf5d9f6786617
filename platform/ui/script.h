#pragma once
// Acceptance scripts: the scripted user's actions written as plain text, one command a line, so
// that cases can be written outside C++ (the host runs them with `kovi --script FILE`).
//
// Words are separated by blanks; a word with blanks goes in double quotes (inside them a
// backslash escapes a double quote or a backslash). After a control name, the value of `type` is
// the rest of the line when it is not quoted. Lines starting with # and blank lines are skipped. Commands act on the current window,
// the one the last `wait` found.
//
//   start NAME                   start a procedure registered with add_procedure() on a new thread
//   wait "Título" [SECONDS]      wait until that window is open; it becomes the current window
//   type ?CTRL TEXT              type into an entry, text box or spin box (and leave it)
//   press ?CTRL                  press a button; toggle a check box; choose a radio or a tab
//   check ?CTRL on|off           set a check box
//   choose ?CTRL "item"          drop-list item, radio of an option, tab of a sheet, list row by text
//   pick ?LIST N                 highlight row N
//   activate ?LIST N             Enter / double click on row N
//   mouse ?CTRL left|right|double [ROW [COLUMN]]
//   expand ?TREE N  /  contract ?TREE N
//   focus ?CTRL
//   key Alt+F12                  an alerted key (fails when the window does not alert it)
//   user NUMBER                  post a user event (e.g. 99999) to the current window
//   close                        close the current window as the user does
//   closed "Título"              wait until no window with that title is open
//   answer Yes|No|OK|Cancel|Retry|Abort|Ignore    the button for the waiting or next message box
//   answer end | answer go-on    the stop dialog
//   answer day N | answer file PATH | answer item N | answer none (a cancelled picker/calendar)
//   expect ?CTRL "text"          the text shown by the control (an entry's formatted value)
//   expect ?CTRL value "v"       its stored value
//   expect ?CTRL enabled|disabled|hidden|visible|required|checked|unchecked
//   expect ?LIST rows N          number of rows
//   expect ?LIST cell R C "t"    the text of a cell
//   expect ?LIST selected N      the highlighted row
//   expect-message "text" [caption "c"] [icon NAME] [buttons B1,B2]
//                                the oldest message box not yet expected has that text (and caption,
//                                icon, buttons)
//   expect-no-message            every message box so far was expected
//   expect-open "Título" / expect-closed "Título"
//   print [?CTRL]                write the control (a list: its rows) or the whole window to the
//                                output
//   messages                     write the message boxes recorded so far
//   timeout SECONDS              change the scripted user's timeout
//
// run() stops at the first failure and reports the line and the reason.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/scripted_driver.h"

namespace ui {

class ScriptRunner {
 public:
  ScriptRunner(ScriptedDriver& driver, std::ostream& out);

  // Procedures a script may start by name (`start KOVIM:TREEAPP`).
  void add_procedure(const std::string& name, std::function<void()> proc);

  struct Result {
    bool ok = true;
    int line = 0;       // the failing line (1-based), 0 when ok
    std::string error;  // why it failed
  };
  Result run(std::istream& script);
  Result run_file(const std::string& path);
  // One command (used by run()); throws ScriptError on failure.
  void execute(const std::string& line);

  // The words of a line, quotes removed (exposed for tests).
  static std::vector<std::string> split(const std::string& line);

 private:
  ScriptedWindow& current();
  void print(const ControlState& c);

  ScriptedDriver& d_;
  std::ostream& out_;
  std::map<std::string, std::function<void()>> procs_;
  std::optional<ScriptedWindow> window_;
  std::size_t expected_messages_ = 0;
};

}  // namespace ui
