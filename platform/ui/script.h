#pragma once
// Acceptance scripts: the scripted user's actions written as plain text, one command a line, so
// that cases can be written outside C++ (the host runs them with `kovi --script FILE`).
//
// Words are separated by blanks; a word with blanks goes in double quotes. Inside quotes a
// backslash escapes a double quote or a backslash, \n is a line break and \t a tab. After a control
// name, the value of `type` is the rest of the line when it is not quoted. A line whose first
// character that is not blank is # is a comment, skipped whole; blank lines are skipped. Commands
// act on the current window, the one the last `wait` found.
//
// Acting:
//   start NAME                   start a procedure on a new thread: one given with add_procedure(),
//                                else one the finder knows (under kovi: KOVIM:TREEAPP and every
//                                procedure the module registered for the tree)
//   wait "Título" [SECONDS]      wait until that window is open; it becomes the current window
//   type ?CTRL TEXT              type into an entry, text box or spin box (and leave it)
//   press ?CTRL                  press a button; toggle a check box; choose a radio or a tab
//   check ?CTRL on|off           set a check box
//   choose ?CTRL "item"          drop-list item, radio of an option, tab of a sheet, list row by text
//   pick ?LIST N                 highlight row N
//   activate ?LIST N             Enter / double click on row N
//   mouse ?CTRL left|right|double [ROW [COLUMN]]
//                                a press on a list row that is not highlighted highlights it
//                                first (a new selection), then the press, as on the desktop
//   edit ?LIST ROW COLUMN TEXT [Tab|Shift+Tab|Enter|Esc]
//                                type TEXT into the editor open over that cell and leave it with
//                                the key (Enter when none is given; Esc drops the text); fails
//                                when the list's editor is not over that cell. A TEXT with blanks
//                                goes in quotes; "" types nothing
//   expand ?TREE N  /  contract ?TREE N
//   focus ?CTRL
//   key Alt+F12                  an alerted key (fails when the window does not alert it); a list's
//                                pages: key PageDown, key PageUp, key Ctrl+Home, key Ctrl+End
//   scroll ?LIST next|previous|down [N]|up [N]|page-down|page-up|top|bottom|to ROW|fit ROWS
//                                move a paged list (a browse) as its scroll bar, wheel and arrow keys
//                                do: the next or previous row past the ends, N rows, a page, the
//                                ends, the row ROW of the whole list first, room for ROWS rows
//   user NUMBER                  post a user event (e.g. 99999) to the current window, as the host
//                                does (also to a hidden window)
//   close                        close the current window as the user does
//   closed "Título"              wait until no window with that title is open
//   sleep SECONDS                wait (decimals allowed), then until the threads have settled
//   answer Yes|No|OK|Cancel|Retry|Abort|Ignore    the button for the waiting or next message box
//   answer end | answer go-on    the stop dialog
//   answer day N | answer file PATH | answer item N | answer none (a cancelled picker/calendar)
//
// Rows are numbered from 1 in the list's own order (a tree: in the order of all its rows). A row
// under a collapsed tree node is not on screen: it cannot be picked, activated, expanded or chosen.
// A list shows the rows its procedure gave it; a browse shows one page, and the rows beyond it are
// reached as a user reaches them: with the page keys or by scrolling.
// A hidden window takes no action of the user. While a message box waits for its answer, every
// command but `answer` and `expect-message` fails with the box's text.
//
// Expecting (from what the window shows now):
//   expect ?CTRL "text"          the text shown by the control (an entry's formatted value)
//   expect ?CTRL value "v"       its stored value
//   expect ?CTRL enabled|disabled|hidden|visible|required|checked|unchecked|read-only|editable
//   expect ?CTRL focused         the control has the focus
//   expect ?CTRL default         the control is the window's default button (what Enter presses)
//   expect ?CTRL tab-stop|no-tab-stop   Tab stops at the control (one that takes the keyboard,
//                                enabled, shown and not read-only) or passes it by
//   expect ?CTRL items "A" "B"   a drop list's items, all of them, in order (texts shown)
//   expect ?BAR zone N "text"    the text of zone N (from 1) of a status bar
//   expect ?LIST rows N          number of rows on screen
//   expect ?LIST rows "c1\tc2" ...  the rows on screen, all of them, in order: each word one row, its
//                                cells' texts joined by tabs
//   expect ?LIST cell R C "t"    the text of a cell
//   expect ?LIST selected N      the highlighted row
//   expect ?LIST colours ROW COLUMN FG BG SELECTED-FG SELECTED-BG
//                                the four colours of a cell: #RRGGBB (red, green, blue; a Windows
//                                colour value 0D2A66Fh is #6FA6D2) or default (the list's own)
//   expect ?LIST column C width N   the width of column C, 0 while it is hidden
//   expect ?LIST column C hidden|visible
//   expect ?LIST column C heading "text"   the column's own heading
//   expect ?LIST column C group "text" [N] the heading of the group over column C (in the heading
//                                row above the columns' own), and with N the columns it spans
//   expect ?LIST editing ROW COLUMN | expect ?LIST editing none   where the cell editor is open
//   expect-message "text" [caption "c"] [icon NAME] [buttons B1,B2] [default B]
//                                the oldest message box not yet expected has that text (and caption,
//                                icon, buttons, default button)
//   expect-no-message            every message box so far was expected
//   expect-popup "A" "-" "B"     the oldest pop-up menu not yet expected offered these items, in
//                                order ("-" a separator; "&" of the texts ignored)
//   expect-preview PAGES ["where"]  the oldest print preview not yet expected showed that many
//                                pages (and told that its output goes there)
//   expect-opened "FILE"         the oldest file not yet expected that a procedure handed to the
//                                desktop to open (recorded instead of opened, record_documents())
//                                is FILE, or a file of that name in any folder
//   expect-open "Título" / expect-closed "Título"
//   expect-hidden "Título" / expect-shown "Título"    an open window hidden or shown
//   query "SELECT ..."           write the rows of a read-only query (one SELECT or WITH statement)
//                                to the output, cells joined by tabs; on the script's own
//                                connection, which cannot write
//   expect-query "SELECT ..." ["row" ...]   the query gives exactly these rows, in order (cells
//                                joined by tabs; no row words: no rows)
//   print [?CTRL]                write the control (a list: its rows, and where its cell editor
//                                is open) or the whole window to the output
//   messages                     write the message boxes recorded so far
//   timeout SECONDS              change the scripted user's timeout
//
// run() stops at the first failure and reports the line and the reason.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/scripted_driver.h"

namespace db {
class ReadOnlyQuery;
}

namespace ui {

class ScriptRunner {
 public:
  // `query` and `expect-query` open their connection, on first use, to the process's database
  // (runtime::set_database()).
  ScriptRunner(ScriptedDriver& driver, std::ostream& out);
  ~ScriptRunner();

  // Procedures a script may start by name (`start KOVIM:TREEAPP`).
  void add_procedure(const std::string& name, std::function<void()> proc);
  // Asked for a name that add_procedure() did not give; an empty function: no such procedure.
  using Finder = std::function<std::function<void()>(const std::string& name)>;
  void set_procedure_finder(Finder finder);

  struct Result {
    bool ok = true;
    int line = 0;       // the failing line (1-based), 0 when ok
    std::string error;  // why it failed
  };
  Result run(std::istream& script);
  Result run_file(const std::string& path);
  // One command (used by run()); throws ScriptError on failure.
  void execute(const std::string& line);

  // The files the procedures hand to the desktop to open are recorded for `expect-opened` instead
  // of being opened (the runtime's document opener), until the runner goes.
  void record_documents();

  // The words of a line, quotes removed (exposed for tests).
  static std::vector<std::string> split(const std::string& line);

 private:
  ScriptedWindow& current();
  void print(const ControlState& c);
  std::vector<std::vector<std::string>> query(const std::string& sql);

  ScriptedDriver& d_;
  std::ostream& out_;
  std::map<std::string, std::function<void()>> procs_;
  Finder finder_;
  std::optional<ScriptedWindow> window_;
  std::size_t expected_messages_ = 0;
  std::size_t expected_popups_ = 0;
  std::size_t expected_previews_ = 0;
  std::size_t expected_documents_ = 0;
  struct Documents;
  std::shared_ptr<Documents> documents_;
  std::unique_ptr<db::ReadOnlyQuery> db_;
};

}  // namespace ui
