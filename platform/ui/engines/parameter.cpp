/*
 * Runs a window whose entries are tied to outside values by get and set functions, whose buttons
 * run functions, and whose controls are enabled or shown by tests. The declaring calls fill the
 * lists of bindings, buttons and rules; run() then displays the values, opens the window and
 * handles its events. After an event is handled the values are shown again and the tests applied
 * again, so a function need only change the values. shown() has to come before any other use of
 * apply_rules(), which relies on the state it records.
 */
#include "platform/ui/engines/parameter.h"

#include <charconv>
#include <stdexcept>

namespace ui {

ParameterWindow::ParameterWindow(std::string title) : w_(std::move(title)) {}

ParameterWindow::Decl& ParameterWindow::Decl::on_accepted(std::function<void()> fn) {
  // The control is looked up by name at each call, since the lists may move as they grow. For a
  // button this replaces the function given when it was declared.
  if (Binding* b = p_->binding(name_))
    b->accepted = std::move(fn);
  else if (ButtonDecl* d = p_->button_decl(name_))
    d->fn = std::move(fn);
  else
    throw std::invalid_argument("control " + name_ + " takes no accepted rule");
  return *this;
}

ParameterWindow::Decl& ParameterWindow::Decl::refuse_when(std::function<bool()> test, RefusalMessage message,
                                                          std::string focus) {
  ButtonDecl* d = p_->button_decl(name_);
  if (!d) throw std::invalid_argument("control " + name_ + " is no button");
  p_->w_[focus];  // a control that is not declared throws here
  // Rules are kept in order of declaration, and accepted() stops at the first that holds.
  d->rules.push_back({std::move(test), std::move(message), std::move(focus)});
  return *this;
}

void ParameterWindow::sheet(std::string name, std::string tab, std::string tab_text) {
  w_.sheet(name);
  w_.tab(tab, std::move(tab_text)).in(name);
  tab_ = std::move(tab);
}

void ParameterWindow::group(std::string name, std::string text) {
  // Placed before group_ changes, so a group begun inside another lands in the outer one.
  place(w_.group(name, std::move(text)));
  group_ = std::move(name);
}

void ParameterWindow::end_group() { group_.clear(); }

void ParameterWindow::enabled_when(const std::string& control, std::function<bool()> test) {
  enabled_when({control}, std::move(test));
}

void ParameterWindow::enabled_when(std::initializer_list<std::string> controls, std::function<bool()> test) {
  for (const std::string& c : controls) w_[c];  // a control that is not declared throws here
  rules_.push_back({std::vector<std::string>(controls), std::move(test), false, {}});
}

void ParameterWindow::shown_when(std::initializer_list<std::string> controls, std::function<bool()> test) {
  for (const std::string& c : controls) w_[c];
  rules_.push_back({std::vector<std::string>(controls), std::move(test), true, {}});
}

// Records which controls are enabled or visible before the rules touch them. A rule can then only
// restrict: a control already disabled here stays so even when its test holds. The rules are
// applied again at the end because on_shown_ may change what they test.
void ParameterWindow::shown() {
  for (ControlRule& r : rules_) {
    r.allowed.clear();
    for (const std::string& c : r.controls) r.allowed.push_back(r.shows ? !w_[c].hidden() : w_[c].enabled());
  }
  apply_rules();
  if (on_shown_) {
    on_shown_();
    redisplay();
  }
  apply_rules();
}

void ParameterWindow::apply_rules() {
  // When two rules of the same kind name one control, the later one decides.
  for (const ControlRule& r : rules_) {
    const bool holds = r.test();
    for (std::size_t i = 0; i < r.controls.size(); ++i) {
      Control& c = w_[r.controls[i]];
      const bool on = r.allowed[i] && holds;
      if (r.shows) {
        // Equal means the state is wrong: hidden though it should show, or visible though it
        // should not.
        if (c.hidden() == on) c.hide(!on);
      } else if (c.enabled() != on) {
        c.enable(on);
      }
    }
  }
}

// An open group outranks the tab, so it must be ended before controls can go straight onto a tab.
void ParameterWindow::place(Control& c) {
  if (!group_.empty())
    c.in(group_);
  else if (!tab_.empty())
    c.in(tab_);
}

ParameterWindow::Decl ParameterWindow::button(std::string name, std::string text, std::function<void()> fn) {
  place(w_.button(name, std::move(text)));
  buttons_.push_back({name, std::move(fn), {}, false, {}});
  return Decl(*this, name);
}

ParameterWindow::Decl ParameterWindow::status(std::string name, FormTexts texts) {
  w_.status_bar(name, {"", ""});  // the window's own, on no tab or group
  status_bar_ = name;
  status_texts_ = std::move(texts);
  return Decl(*this, name);
}

ParameterWindow::Decl ParameterWindow::close_button(std::string name, std::string text) {
  Decl d = button(std::move(name), std::move(text));
  buttons_.back().close = true;
  return d;
}

long long ParameterWindow::number(const std::string& s) {
  long long v = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // Reading stops at the first character that is no digit: " 12a" gives 12, "-3" gives -3. Empty
  // text, text without a leading number and a number too large all give 0.
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return v;
}

ParameterWindow::Binding* ParameterWindow::binding(std::string_view control) {
  for (Binding& b : bindings_)
    if (Window::is(b.control, control)) return &b;
  return nullptr;
}

ParameterWindow::ButtonDecl* ParameterWindow::button_decl(std::string_view control) {
  for (ButtonDecl& b : buttons_)
    if (Window::is(b.control, control)) return &b;
  return nullptr;
}

void ParameterWindow::take_values() {
  for (Binding& b : bindings_)
    if (b.set) b.set(w_[b.control].value());
}

void ParameterWindow::redisplay() {
  for (Binding& b : bindings_) {
    Control& c = w_[b.control];
    const std::string v = b.get();
    if (c.value() != v) c.set_value(v);
  }
}

void ParameterWindow::run(Frame* f) {
  frame_ = f;
  // Runs before the first display, so values it loads are the ones shown.
  if (on_open_) on_open_();
  if (f && !status_bar_.empty())
    if (const std::string* text = status_texts_.of(f->request()); text && !text->empty())
      w_[status_bar_].set_zone(2, *text);
  redisplay();
  w_.open();
  if (f) f->after_open();
  shown();
  while (auto e = w_.next_event()) {
    if (f && f->take_event(*e)) continue;
    if (on_event_ && on_event_(*e)) {
      redisplay();
      apply_rules();
      continue;
    }
    if (e->kind == EventKind::Accepted) accepted(e->control);
    apply_rules();
    // yield() only notes a wish to close; the window closes here, once the function that was
    // running has returned.
    if (close_wanted_) w_.close();
  }
  if (on_close_) on_close_();
  if (f) f->kill();
  frame_ = nullptr;
}

// Handles pending events while a function is still running. Nothing is dispatched, so no other
// button's function can start inside the running one; presses other than on a close button are
// dropped.
void ParameterWindow::yield() {
  redisplay();
  while (auto e = w_.poll_event()) {
    if (e->kind == EventKind::CloseWindow) {
      close_wanted_ = true;
      w_.cancel_close();
    } else if (e->kind == EventKind::Accepted) {
      const ButtonDecl* d = button_decl(e->control);
      if (d && d->close) close_wanted_ = true;  // "Salir" pressed meanwhile
    }
  }
}

void ParameterWindow::run_accepted(std::string_view control) {
  if (Binding* b = binding(control); b && b->accepted) b->accepted();
}

void ParameterWindow::accepted(std::string_view control) {
  if (Binding* b = binding(control)) {
    // The value is stored before the function runs, so the function sees what was typed, and the
    // display then shows whatever it changed.
    if (b->set) b->set(w_[b->control].value());
    if (b->accepted) b->accepted();
    redisplay();
    return;
  }
  ButtonDecl* d = button_decl(control);
  if (!d) return;
  // Closing takes no values and tests no refusal rules.
  if (d->close) {
    w_.close();
    return;
  }
  // Every settable entry is taken first, so the rules and the button's function work on what the
  // window shows.
  take_values();
  if (d->calendar) {
    d->calendar();
    redisplay();
    return;
  }
  for (const auto& r : d->rules) {
    // The first rule that holds ends the press: its message is shown, the focus moves and the
    // button's function does not run.
    if (r.test && r.test()) {
      Dialogs::message(r.message.text, r.message.caption, r.message.icon);
      w_.select(r.focus);
      return;
    }
  }
  if (d->fn) d->fn();
  redisplay();
}

}  // namespace ui
