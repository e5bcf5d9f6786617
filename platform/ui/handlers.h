#pragma once
// Handlers declared per control and event, for a window whose loop only routes its events:
//
//   ui::Window w("Procesos Definidos por Usuario");
//   w.list("?Procesos", ...);
//   w.button("?Close", "&Salir");
//   ui::Handlers h(w);
//   h.on_accepted("?Close", [&] { w.close(); });
//   h.on_selection("?Procesos", [&] { ... });
//   h.run();                            // the accept loop, until the window closes
//
// A handler names a control the window declares: another name throws std::invalid_argument when
// the handler is declared. The first handler of the event's kind and control runs; events without
// one are left to the window.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class Handlers {
 public:
  explicit Handlers(Window& w) : w_(w) {}
  Handlers& on(EventKind kind, const std::string& control, std::function<void()> fn);
  Handlers& on_accepted(const std::string& control, std::function<void()> fn) {
    return on(EventKind::Accepted, control, std::move(fn));
  }
  Handlers& on_selection(const std::string& control, std::function<void()> fn) {
    return on(EventKind::NewSelection, control, std::move(fn));
  }
  // Runs the handler of an event; true when there was one.
  bool take(const Event& e) const;
  void run();

 private:
  struct Entry {
    EventKind kind;
    std::string control;
    std::function<void()> fn;
  };
  Window& w_;
  std::vector<Entry> entries_;
};

// A window that only shows what it holds: a "&Cerrar" button (default, and the answer to Esc)
// is added as "?Close" and the window runs until it closes.
void run_until_closed(Window& w);

}  // namespace ui
