#pragma once
// The scripted driver: plays the user in tests.
//
//   ui::ScriptedDriver user;                  // installs itself as the process's driver
//   runtime::start([] { renu::WINGENMAEST(); });
//   auto w = user.wait("Generación de Novedades a Maestros");   // fails after the timeout
//   w.choose("?GLO:TIPO_NV", "Vacaciones");
//   w.type("?GLO:ANO", "2006");
//   user.answer(ui::button::Yes);             // for the next message box (or the one waiting)
//   w.press("?Proceso");
//   EXPECT_EQ(user.messages().back().text, "Faltan parámetros por llenar");
//   EXPECT_FALSE(w.enabled("?Liquidar"));
//   w.close();  user.wait_closed(w);
//
// Every action checks that the window and the control can take it (the window is shown, the
// control exists, is visible and enabled, an entry is not read-only, a tree row is not under a
// collapsed node), sends the event a user's action would, and then waits until the procedure
// threads have handled everything sent to them and are waiting again (runtime::wait_all_idle), so
// what is read next is what they published. Failures (a window that does not open in time, a
// control that is missing or disabled, threads that do not settle) throw ui::ScriptError, which
// fails the test with its text.
//
// Dialogs: answers prepared with answer(...) are used in order for the next dialogs; a dialog that
// comes with none prepared waits until answer(...) is called (or wait_dialog() is asked for it).
// A button the message box does not offer is refused (answer() throws; a prepared one is left for
// a later box). Every message box is recorded (text, caption, icon, buttons, default, the button
// answered).
//
// The thread that drives must not hold the module lock. Procedures should have ended before the
// driver goes; its destructor closes the windows still open, answers dialogs still waiting with
// their default, and waits a while for the procedure threads to end.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/driver.h"

namespace ui {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MessageRecord {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  int buttons = 0;
  int default_button = 0;
  int thread = 0;
  int answer = 0;  // the button it was answered with (0 while waiting)
};

class ScriptedDriver;

// Rows of a list or tree as the user sees them: every row of a list; the rows of a tree that lie
// under no collapsed node (a negative level shows a node collapsed, its absolute value is the
// depth). Rows are numbered from 1 in the control's own order.
bool row_on_screen(const ControlState& c, int row);
std::vector<int> rows_on_screen(const ControlState& c);

// A window as the scripted user sees it: by id, reading its latest snapshot.
class ScriptedWindow {
 public:
  ScriptedWindow(ScriptedDriver& d, int id) : d_(&d), id_(id) {}
  int id() const { return id_; }
  bool is_open() const;
  SnapshotPtr snapshot() const;  // the latest published (throws when the window is unknown)
  std::string title() const { return snapshot()->title; }

  // Reading controls (from the latest snapshot).
  ControlState control(const std::string& name) const;  // throws when missing
  bool has(const std::string& name) const;
  std::string text(const std::string& name) const { return control(name).display; }
  std::string value(const std::string& name) const { return control(name).value; }
  bool enabled(const std::string& name) const { return control(name).enabled; }
  bool hidden(const std::string& name) const { return control(name).hidden; }
  bool required(const std::string& name) const { return control(name).required; }
  std::vector<Row> rows(const std::string& name) const { return control(name).rows.to_vector(); }
  // The texts of a row's cells (1-based).
  std::vector<std::string> row_texts(const std::string& name, int row) const;
  int selection(const std::string& name) const { return control(name).selection; }

  // Acting as the user.
  void type(const std::string& name, const std::string& text);  // entry, text box, spin box
  void press(const std::string& name);   // button; a check box toggles; a radio is chosen; a tab
  void check(const std::string& name, bool on);
  // Drop list by item text (or stored value), option group by radio text, sheet by tab text,
  // list or tree by the text of a cell of a row (highlights it).
  void choose(const std::string& name, const std::string& item);
  void pick(const std::string& name, int row);      // highlight a row (NewSelection)
  void activate(const std::string& name, int row);  // Enter / double click on a row (Accepted)
  // A press on a row not highlighted highlights it first, as the desktop does.
  void mouse(const std::string& name, EventKind button, int row = 0, int column = 0);
  // Types into the editor open over a list's cell and leaves it with a key: key::Tab,
  // key::Shift | key::Tab or key::Enter, or key::Esc (the text is then not taken). Fails when no
  // editor is open over that cell.
  void edit(const std::string& name, int row, int column, const std::string& text, int key);
  void expand(const std::string& name, int row, bool open = true);
  // Moves a paged list (ui::scroll code; n: rows for LinesDown/LinesUp, the row for To, the rows
  // that fit for Fit).
  void scroll(const std::string& name, int code, int n = 0);
  void focus(const std::string& name);
  // An alert key ("Alt+F12" or a code); false (and nothing sent) when the window does not alert it.
  bool key(int code);
  bool key(const std::string& name);
  void resize(int width, int height);
  void close();  // the user closes the window
  void escape();  // Esc, as the desktop takes it: the window's cancel button, or closing
  // A user event posted by the host (e.g. 99999 shows the hidden tree); also to a hidden window.
  void post_user(int event);

 private:
  const ControlState& usable(const WindowSnapshot& s, const std::string& name) const;
  void send(Event e, bool from_user = true) const;
  ScriptedDriver* d_;
  int id_;
};

class ScriptedDriver : public Driver {
 public:
  explicit ScriptedDriver(std::chrono::milliseconds timeout = std::chrono::seconds(30), bool install = true);
  ~ScriptedDriver() override;

  std::chrono::milliseconds timeout() const { return timeout_; }
  void set_timeout(std::chrono::milliseconds t) { timeout_ = t; }

  // Waits until a window with this title is open (the latest opened when there are several) and
  // the threads have settled.
  ScriptedWindow wait(const std::string& title);
  ScriptedWindow wait(const std::string& title, std::chrono::milliseconds timeout);
  bool is_open(const std::string& title) const;
  std::optional<ScriptedWindow> find(const std::string& title) const;
  std::vector<std::string> open_titles() const;
  void wait_closed(const ScriptedWindow& w);
  SnapshotPtr snapshot(int window_id) const;  // nullptr when unknown or closed
  // Waits until every procedure thread is waiting again, having seen what was sent to it.
  void settle();

  // Dialogs.
  void answer(int button);  // a message box
  void answer_stop(bool end_program);
  void answer_day(int day);
  void answer_file(const std::string& path);
  void answer_item(int item);
  void answer(const DialogAnswer& a);  // answers the oldest waiting dialog, or the next to come
  // Answers one waiting dialog by its id (dialogs of several threads answered in any order).
  void answer_dialog(int dialog_id, const DialogAnswer& a);
  // Waits for a dialog that has no answer yet and returns it (it stays waiting for answer()).
  DialogRequest wait_dialog();
  // Waits until at least n dialogs wait for an answer; returns them, oldest first.
  std::vector<DialogRequest> wait_dialogs(std::size_t n);
  std::optional<DialogRequest> waiting_dialog() const;
  std::vector<DialogRequest> waiting_dialogs() const;  // oldest first
  std::size_t prepared_answers() const;

  std::vector<MessageRecord> messages() const;
  std::vector<DialogRequest> dialogs() const;  // every dialog asked, in order
  void clear_messages();

  // Driver
  void window_opened(SnapshotPtr w) override;
  void window_changed(SnapshotPtr w) override;
  void window_closed(int window_id, int thread) override;
  void dialog_requested(DialogPtr request, AnswerFn answer) override;

 private:
  friend class ScriptedWindow;
  struct Waiting {
    DialogPtr request;
    AnswerFn answer;
    std::size_t message = static_cast<std::size_t>(-1);  // index into messages_
  };
  void deliver(Waiting w, const DialogAnswer& a);  // without the mutex held

  std::chrono::milliseconds timeout_;
  bool installed_;
  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::map<int, SnapshotPtr> windows_;  // open windows by id
  std::vector<int> order_;              // ids in order of opening
  std::deque<DialogAnswer> prepared_;
  std::deque<Waiting> waiting_;
  std::vector<MessageRecord> messages_;
  std::vector<DialogRequest> dialogs_;
};

}  // namespace ui
