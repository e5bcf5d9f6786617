#pragma once
// A window of the model and its accept loop.
//
// A procedure declares its controls in order, opens the window and handles its events in a loop;
// next_event() is the accept loop's step and ends the loop by returning nothing:
//
//   ui::Window w("Generación de Novedades a Maestros");
//   w.prompt("?Prompt1", "Tipo de Novedades a Generar :");
//   w.drop_list("?GLO:TIPO_NV").set_items({{"Ausencias", "A"}, {"Vacaciones", "V"}});
//   w.button("?Proceso", "Proceso");
//   w.button("?Close", "Salir");
//   w.alert(ui::key::AltF12);
//   while (auto ev = w.next_event()) {
//     switch (ev->kind) {
//       case ui::EventKind::OpenWindow: ...; break;
//       case ui::EventKind::Accepted:
//         if (ev->control == "?Close") w.close();
//         else if (w.is(ev->control, "?Proceso")) ...;
//         break;
//       case ui::EventKind::AlertKey: if (ev->number == ui::key::AltF12) ...; break;
//       default: break;
//     }
//   }                       // the window is closed here (the destructor closes it too)
//
// The event's control holds the control's name as it was declared, whatever letter case the
// driver used, so a plain == against the declared name works.
//
// next_event(): opens the window when it is not open yet (the first event is then OpenWindow);
// publishes what changed to the driver; lets the module lock go, waits for the next event for this
// window (or for no window in particular: user events, notifications) on the thread's queue,
// retakes the lock, applies the user's input the event carries to the controls and returns it.
// Timer events come at the interval set_timer() asks for, while the loop waits.
// close() ends the loop: the next next_event() closes the window and returns nothing. When the user
// closes the window, the loop returns a CloseWindow event first; unless the procedure calls
// cancel_close() while handling it, the following next_event() closes the window.
//
// A window called in turn from a procedure (a form from a browse) is opened on the same thread; it
// is modal to the window below it: events for that one wait in the queue until the inner window's
// loop has ended.
//
// A window is used only on the thread that made it, holding the module lock.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/driver.h"
#include "platform/ui/keys.h"

namespace runtime {
class Thread;
}

namespace ui {

class Window {
 public:
  explicit Window(std::string title = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int id() const { return id_; }
  int thread() const { return thread_; }
  const std::string& title() const { return title_; }
  void set_title(std::string t);

  // ---- Declaring controls, in order ---------------------------------------------------------
  // Radios go into the last option declared and tabs into the last sheet, unless placed with
  // in(); every other control is placed with in() when it sits in a tab, group or toolbar.
  // A name used twice throws std::invalid_argument.
  Control& add(ControlKind kind, std::string name, std::string text = {});
  Control& prompt(std::string name, std::string text) { return add(ControlKind::Prompt, std::move(name), std::move(text)); }
  Control& entry(std::string name, std::string picture, std::string value = {});
  Control& text_box(std::string name, std::string value = {});
  Control& button(std::string name, std::string text) { return add(ControlKind::Button, std::move(name), std::move(text)); }
  Control& check(std::string name, std::string text) { return add(ControlKind::Check, std::move(name), std::move(text)); }
  Control& option(std::string name, std::string text = {}) { return add(ControlKind::Option, std::move(name), std::move(text)); }
  Control& radio(std::string name, std::string text, std::string value);
  Control& drop_list(std::string name, std::vector<Item> items = {});
  Control& spin(std::string name, int low, int high, int step = 1, std::string picture = {});
  Control& progress(std::string name, int low = 0, int high = 100);
  Control& sheet(std::string name) { return add(ControlKind::Sheet, std::move(name)); }
  Control& tab(std::string name, std::string text) { return add(ControlKind::Tab, std::move(name), std::move(text)); }
  Control& group(std::string name, std::string text = {}) { return add(ControlKind::Group, std::move(name), std::move(text)); }
  Control& list(std::string name, std::vector<Column> columns = {});
  Control& tree(std::string name) { return add(ControlKind::Tree, std::move(name)); }
  Control& image(std::string name, std::string file);
  Control& status_bar(std::string name, std::vector<std::string> zones = {});
  Control& toolbar(std::string name) { return add(ControlKind::Toolbar, std::move(name)); }

  // The control of a name (letter case ignored); operator[] throws std::out_of_range.
  Control& operator[](std::string_view name);
  Control* find(std::string_view name);
  bool has(std::string_view name) const;
  std::vector<Control*> controls();
  // The controls placed directly in a container, in order.
  std::vector<Control*> children(std::string_view parent);
  // Compares control names the way the model does (letter case ignored).
  static bool is(std::string_view a, std::string_view b);

  // ---- Window properties -------------------------------------------------------------------
  void hide(bool on = true);
  void unhide() { hide(false); }
  bool hidden() const { return hidden_; }
  void set_timer(int hundredths);  // 0: no timer
  int timer() const { return timer_; }
  void alert(int key);
  void unalert(int key);
  bool alerted(int key) const;
  void set_default_button(std::string name);
  const std::string& default_button() const { return default_button_; }
  // The button Esc presses ("?Cancel" when the window declares a button of that name and names no
  // other); when it is hidden or disabled, or there is none, Esc closes the window.
  void set_cancel_button(std::string name);
  std::string cancel_button() const;
  // Whether Esc with no usable cancel button closes the window, asked when the Esc comes (none:
  // it does); the window's close button closes it in any case.
  void set_escape_closes(std::function<bool()> rule) { escape_closes_ = std::move(rule); }
  // The focus (SELECT of a control); with a row, also the list's highlighted row.
  void select(std::string_view control);
  void select(std::string_view control, int row);
  const std::string& focus() const { return focus_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The procedure and the user the window belongs to (the window frame sets them): a driver that
  // remembers window sizes and column widths keeps them under these two.
  void remember_as(std::string procedure, std::string user);
  const std::string& procedure() const { return procedure_; }
  const std::string& user() const { return user_; }

  // ---- The accept loop ---------------------------------------------------------------------
  void open();
  bool is_open() const { return open_; }
  std::optional<Event> next_event();
  // A yield point for long processes: publishes, lets other threads run, and returns an event
  // that is already waiting, without waiting for one.
  std::optional<Event> poll_event();
  // The loop with a handler, for windows whose handling is one function.
  void run(const std::function<void(const Event&)>& handle);
  void close();
  void cancel_close();
  bool closing() const { return closing_; }
  // Posts an event to this window (POST of a procedure to its own window).
  void post(Event e);
  void post(EventKind kind, std::string control = {});
  // Sends what changed to the driver now (the loop does it before each wait).
  void publish();
  // The event the loop returned last.
  const Event& event() const { return last_; }

  // The open windows of the calling thread, innermost last.
  static std::vector<Window*> thread_windows();

 private:
  friend class Control;
  bool accepts(const Event& e) const;
  bool apply(Event& e);
  bool usable(const Control& c) const;
  void do_close();
  std::optional<Event> take_open();
  Control& place(std::unique_ptr<Control> c);

  int id_;
  int thread_;
  runtime::Thread* t_;
  std::string title_;
  std::vector<std::unique_ptr<Control>> controls_;
  bool hidden_ = false;
  int timer_ = 0;
  std::vector<int> alerts_;
  std::string default_button_;
  std::optional<std::string> cancel_button_;
  std::function<bool()> escape_closes_;
  std::string focus_;
  std::string procedure_, user_;
  int width_ = 0, height_ = 0;
  bool open_ = false;
  bool closing_ = false;
  bool pending_open_ = false;
  bool props_dirty_ = true;
  bool any_dirty_ = true;
  bool published_ = false;
  std::uint64_t serial_ = 0;
  int owner_ = 0;
  std::chrono::steady_clock::time_point next_tick_{};
  Event last_;
};

}  // namespace ui
