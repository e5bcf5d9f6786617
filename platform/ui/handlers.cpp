/*
 * Routes a window's events to the handlers declared for them, in order of declaration and at most
 * one per event, until next_event yields nothing more.
 */
#include "platform/ui/handlers.h"

#include <stdexcept>

namespace ui {

Handlers& Handlers::on(EventKind kind, const std::string& control, std::function<void()> fn) {
  if (!w_.has(control)) throw std::invalid_argument("no control " + control + " in window " + w_.title());
  entries_.push_back({kind, control, std::move(fn)});
  return *this;
}

bool Handlers::take(const Event& e) const {
  for (const Entry& h : entries_)
    if (h.kind == e.kind && Window::is(h.control, e.control)) {
      h.fn();
      return true;
    }
  return false;
}

void Handlers::run() {
  while (auto ev = w_.next_event()) take(*ev);
}

void run_until_closed(Window& w) {
  // The button is added first, because on() throws for a control the window lacks.
  w.button("?Close", "&Cerrar");
  w.set_default_button("?Close");
  w.set_cancel_button("?Close");
  Handlers h(w);
  h.on_accepted("?Close", [&] { w.close(); });
  h.run();
}

}  // namespace ui
