#pragma once
// Parameter windows, declared (the declaration layer's kind for windows over variables rather
// than a table): entries bound to variables (globals or the window's own values),
// calendar and file buttons, option groups and check boxes, a progress bar, and buttons that run a
// process once the refusal rules let them.
//
//   core::Date from, to;  core::Text<50> file;  double pct = 0;
//   ui::ParameterWindow p("Exportación de Novedades");
//   p.sheet("?Sheet1", "?Tab1", "Parametros");
//   p.group("?Group1", "Fechas");
//   p.entry(&from, "?GLO:F_D", "Desde :", "@d6.").on_accepted([&] { if (to <= 0) to = from; });
//   p.calendar("?BUTTON3", &from, "?GLO:F_D");      // the date, then the entry's own rule
//   p.end_group();
//   p.entry(&file, "?GLO:ARCHIVO", "Archivo :", "@s50");
//   p.file_button("?LOOKUPFILE", "...", &file, {"Buscar Archivo", "Todos|*.*"});
//   p.progress(&pct, "?LOC:TREG");
//   p.button("?OK", "Aceptar", [&] { run_export(p); })
//       .refuse_when([&] { return from <= 0; }, {"Diligencie los Campos en Pantalla", "Revise"}, "?OK");
//   p.close_button("?CLOSE", "Salir");
//   p.run<frame::WindowFrame>("KOIV:WINEXPNAX");
//
// Bound controls show their variables when the window opens and after every handler; an accepted
// entry, option or check box writes its variable before its own rule runs. Every button takes the
// values of all bound controls first ("copy the controls into their variables"). A button's
// refusal rules are checked in order; the first that holds shows its message, puts the focus on
// its control and stops the button.
//
// A process run by a button shows its progress with redisplay() and lets the window breathe with
// yield(): other threads run, the window is published, and a user's close (the window's or its close
// button) waits until the process has ended; other input is dropped meanwhile.
//
// A control may be enabled by a rule: enabled_when(control, test) is checked when the window has
// opened and after every event, and never enables a control that the user's rights disabled. One
// rule may hold for several controls (the test then runs once for all of them, so a test that
// asks the database costs one statement an event). shown_when(controls, test) hides controls while
// its test fails, checked in the same way, and never shows a control that the rights hid.
// on_shown(fn) runs once the window is open and the rights applied, before the first event
// (messages about what the window opens on, first checks); the controls show the variables as
// on_shown left them.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/core/types.h"
#include "platform/core/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/form_texts.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace ui {

struct RefusalMessage {
  std::string text{};
  std::string caption{};
  Icon icon = Icon::None;
};

struct FileChoice {
  std::string caption;
  std::string filter;  // "Textos|*.txt|Todos|*.*"
  bool save = false;   // a file to write: a name that does not exist yet may be given
};

class ParameterWindow {
 public:
  // A declared control with what may be attached to it.
  class Decl {
   public:
    Decl(ParameterWindow& p, std::string name) : p_(&p), name_(std::move(name)) {}
    Control& control() { return p_->w_[name_]; }
    // Runs after the control was accepted and its variable written (entries, options, checks) or,
    // for a button, after its refusal rules let it.
    Decl& on_accepted(std::function<void()> fn);
    // For a button: a rule checked before it runs.
    Decl& refuse_when(std::function<bool()> test, RefusalMessage message, std::string focus);
    Decl& tip(std::string t) {
      control().set_tip(std::move(t));
      return *this;
    }
    // An entry without a prompt of its own laid out on the row of the control before it (a
    // payroll class beside its type, a month beside its year).
    Decl& beside() {
      control().set_beside();
      return *this;
    }

   private:
    ParameterWindow* p_;
    std::string name_;
  };

  explicit ParameterWindow(std::string title);
  Window& window() { return w_; }
  Control& operator[](std::string_view name) { return w_[name]; }

  // ---- Declaring, in order -------------------------------------------------------------------
  // A sheet with one tab; what follows is placed on the tab.
  void sheet(std::string name, std::string tab, std::string tab_text);
  // A group box; what follows is placed in it until end_group().
  void group(std::string name, std::string text);
  void end_group();

  template <class V>
  Decl entry(V* var, std::string name, std::string prompt, std::string picture) {
    if (!prompt.empty()) place(w_.prompt(name + ":Prompt", std::move(prompt)));
    place(w_.entry(name, std::move(picture)));
    bind(name, var);
    return Decl(*this, name);
  }
  // A spin box over a whole number from `low` to `high`.
  template <class V>
  Decl spin(V* var, std::string name, std::string prompt, int low, int high, std::string picture) {
    if (!prompt.empty()) place(w_.prompt(name + ":Prompt", std::move(prompt)));
    place(w_.spin(name, low, high, 1, std::move(picture)));
    bind(name, var);
    return Decl(*this, name);
  }
  // A drop list ({text, value}); the variable holds the chosen item's value.
  template <class V>
  Decl drop_list(V* var, std::string name, std::string prompt, std::vector<Item> items) {
    if (!prompt.empty()) place(w_.prompt(name + ":Prompt", std::move(prompt)));
    place(w_.drop_list(name, std::move(items)));
    bind(name, var);
    return Decl(*this, name);
  }
  // A text shown and never typed (a process's state line).
  template <class V>
  Decl shown(V* var, std::string name, std::string picture) {
    place(w_.entry(name, std::move(picture)));
    w_[name].set_read_only();
    bind(name, var, true);
    return Decl(*this, name);
  }
  // An option group of radios ({text, value}); the variable holds the chosen radio's value.
  template <class V>
  Decl option(V* var, std::string name, std::string text, std::vector<Item> radios) {
    place(w_.option(name, std::move(text)));
    int k = 0;
    for (Item& r : radios) w_.radio(name + ":Radio" + std::to_string(++k), std::move(r.text), std::move(r.value));
    bind(name, var);
    return Decl(*this, name);
  }
  template <class V>
  Decl check(V* var, std::string name, std::string text) {
    place(w_.check(name, std::move(text)));
    bind(name, var);
    return Decl(*this, name);
  }
  template <class V>
  Decl progress(V* var, std::string name, int low = 0, int high = 100) {
    place(w_.progress(name, low, high));
    bind(name, var, true);
    return Decl(*this, name);
  }
  // A status bar of two zones whose second tells the request the window was opened with (the
  // frame's), by `texts`: the view, insert or change text; nothing for another request.
  Decl status(std::string name, FormTexts texts);
  Decl button(std::string name, std::string text, std::function<void()> fn = {});
  Decl close_button(std::string name, std::string text);
  // A calendar button for a date variable: the date chosen, then the accepted rule of `entry`.
  template <class V>
  Decl calendar(std::string name, V* date, std::string entry = {}) {
    Decl d = button(std::move(name), "...");
    buttons_.back().calendar = [this, date, entry] {
      *date = Dialogs::calendar(static_cast<int>(*date));
      if (!entry.empty()) run_accepted(entry);
    };
    return d;
  }
  // A file button: the path chosen replaces the variable; cancelled, it stays. A path longer than
  // the variable holds is never cut to another file's name: it is refused with a message and the
  // variable stays as it was.
  template <class V>
  Decl file_button(std::string name, std::string text, V* path, FileChoice choice) {
    Decl d = button(std::move(name), std::move(text));
    buttons_.back().calendar = [path, choice] {
      std::string p = Dialogs::file(choice.caption, {}, choice.filter, choice.save);
      if (p.empty()) return;
      if constexpr (requires { V::capacity; }) {
        if (core::char_count(p) > V::capacity) {
          Dialogs::message("El nombre del archivo " + p + " tiene más de " + std::to_string(V::capacity) +
                               " caracteres; elija uno más corto",
                           "Archivo", Icon::Exclamation);
          return;
        }
      }
      *path = p;
    };
    return d;
  }

  // Runs once the frame has let the user in, before the window opens, and when it has closed.
  void on_open(std::function<void()> fn) { on_open_ = std::move(fn); }
  void on_close(std::function<void()> fn) { on_close_ = std::move(fn); }
  // Runs once the window has opened and the frame applied the rights, before the first event.
  void on_shown(std::function<void()> fn) { on_shown_ = std::move(fn); }
  // Sees every event the frame did not take before the window's own rules do (a list's mouse
  // presses, a cell's editor left); true when it consumed the event.
  void on_event(std::function<bool(const Event&)> fn) { on_event_ = std::move(fn); }
  // The control is enabled while the test holds, within what the user's rights allow.
  void enabled_when(const std::string& control, std::function<bool()> test);
  void enabled_when(std::initializer_list<std::string> controls, std::function<bool()> test);
  // The controls are shown while the test holds, within what the user's rights allow.
  void shown_when(std::initializer_list<std::string> controls, std::function<bool()> test);

  // ---- While a process runs ------------------------------------------------------------------
  void take_values();  // controls -> variables
  void redisplay();    // variables -> controls
  void yield();

  // Runs the window under the procedure's frame F (F(window, procedure), then init()); nothing
  // when the frame refuses the user.
  template <class F>
  void run(std::string_view procedure) {
    F f(w_, procedure);
    if (!f.init()) return;
    run(&f);
  }
  // Runs under a frame that has let the user in (nullptr: none).
  void run(Frame* f);
  // The frame the window runs under, while run() runs (for the request a handler hands to a
  // lookup it calls: Frame::run_request); nullptr otherwise.
  Frame* frame() const { return frame_; }

 private:
  struct Binding {
    std::string control;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;  // empty: shown only
    std::function<void()> accepted;
  };
  struct ButtonDecl {
    std::string control;
    std::function<void()> fn;
    std::function<void()> calendar;  // the dialog of a calendar or file button
    bool close = false;
    struct Rule {
      std::function<bool()> test;
      RefusalMessage message;
      std::string focus;
    };
    std::vector<Rule> rules;
  };

  template <class V>
  void bind(const std::string& name, V* var, bool shown_only = false) {
    Binding b;
    b.control = name;
    b.get = [var] { return to_text(*var); };
    if (!shown_only) b.set = [var](const std::string& s) { from_text(s, *var); };
    bindings_.push_back(std::move(b));
  }
  template <std::size_t N, bool K>
  static std::string to_text(const core::BasicText<N, K>& v) { return v.str(); }
  static std::string to_text(const core::Date& v) { return std::to_string(v.days); }
  static std::string to_text(double v) { return std::to_string(static_cast<long long>(v)); }
  template <class I>
    requires std::is_integral_v<I>
  static std::string to_text(I v) { return std::to_string(static_cast<long long>(v)); }
  template <std::size_t N, bool K>
  static void from_text(const std::string& s, core::BasicText<N, K>& v) { v = s; }
  static void from_text(const std::string& s, core::Date& v) { v = core::Date(static_cast<std::int32_t>(number(s))); }
  static void from_text(const std::string& s, double& v) { v = static_cast<double>(number(s)); }
  template <class I>
    requires std::is_integral_v<I>
  static void from_text(const std::string& s, I& v) { v = static_cast<I>(number(s)); }
  static long long number(const std::string& s);

  // A rule over controls: enabled_when (`shows` false) or shown_when (`shows` true).
  struct ControlRule {
    std::vector<std::string> controls;
    std::function<bool()> test;
    bool shows = false;
    std::vector<bool> allowed;  // what the rights left each control when the window opened
  };

  void place(Control& c);
  void shown();
  void apply_rules();
  Binding* binding(std::string_view control);
  ButtonDecl* button_decl(std::string_view control);
  void run_accepted(std::string_view control);
  void accepted(std::string_view control);

  Window w_;
  std::string tab_, group_;
  std::vector<Binding> bindings_;
  std::vector<ButtonDecl> buttons_;
  std::vector<ControlRule> rules_;
  std::function<void()> on_open_, on_close_, on_shown_;
  std::function<bool(const Event&)> on_event_;
  bool close_wanted_ = false;  // the user closed the window while it ran
  std::string status_bar_;     // the status bar of status(), with its texts
  FormTexts status_texts_;
  Frame* frame_ = nullptr;
};

}  // namespace ui
