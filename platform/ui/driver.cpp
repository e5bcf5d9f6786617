/*
 * Holds the process's one driver and connects it to the runtime: set_driver routes the error
 * manager's messages through Dialogs, and send carries user input back as events for the window's
 * thread.
 */
#include "platform/ui/driver.h"

#include <atomic>

#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
std::atomic<Driver*> g_driver{nullptr};

// Lets the runtime's error manager show its messages as dialogs of the model.
struct DialogPresenter final : runtime::Presenter {
  int message(const std::string& text, const std::string& caption, Icon icon, int buttons, int default_button) override {
    return Dialogs::message(text, caption, icon, buttons, default_button);
  }
  bool stop(const std::string& text) override { return Dialogs::stop(text) == StopAnswer::End; }
};
DialogPresenter g_presenter;
}  // namespace

void set_driver(Driver* d) {
  g_driver.store(d);
  runtime::set_presenter(d ? &g_presenter : nullptr);
}

Driver* driver() { return g_driver.load(); }

// Scans the controls in order and returns the first match. The pointer belongs to the snapshot, so
// use it only while the snapshot is held.
const ControlState* WindowSnapshot::find(std::string_view name) const {
  for (const auto& c : controls)
    if (Window::is(c->name, name)) return c.get();
  return nullptr;
}

bool send(const WindowSnapshot& w, Event e) {
  e.window = w.id;
  return runtime::post_event(w.thread, std::move(e));
}

}  // namespace ui
