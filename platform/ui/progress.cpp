/*
 * Opens a window with a bar, texts and a cancel button on construction, and keeps it current
 * through set_progress() and yield(). A cancel or close is only noted: cancelled_ stays set, and
 * the owner closes the window.
 */
#include "platform/ui/progress.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

ProgressWindow::ProgressWindow(std::string caption, int low, int high) : w_(std::move(caption)) {
  w_.progress("?Progress:Thermometer", low, high);
  w_.prompt("?Progress:UserString", "");
  w_.prompt("?Progress:PctText", "");
  w_.button("?Progress:Cancel", "Cancel");
  w_.open();
}

void ProgressWindow::set_progress(int value) {
  Control& bar = w_["?Progress:Thermometer"];
  const ControlState& s = bar.state();
  value = std::clamp(value, s.low, s.high);
  bar.set_value(value);
  const int span = s.high - s.low;
  // With low 0 and high 200, a value of 50 shows 25%; an empty range shows 0% instead of dividing
  // by zero.
  const int pct = span > 0 ? (value - s.low) * 100 / span : 0;
  w_["?Progress:PctText"].set_text(std::to_string(pct) + "%");
}

int ProgressWindow::progress() const {
  return std::atoi(const_cast<Window&>(w_)["?Progress:Thermometer"].value().c_str());
}

void ProgressWindow::set_text(std::string text) { w_["?Progress:UserString"].set_text(std::move(text)); }

bool ProgressWindow::yield() {
  // After a cancel no more events are polled.
  if (cancelled_) return false;
  while (auto e = w_.poll_event()) {
    if ((e->kind == EventKind::Accepted && Window::is(e->control, "?Progress:Cancel")) ||
        e->kind == EventKind::CloseWindow) {
      cancelled_ = true;
      w_.cancel_close();  // the caller closes it when its process has stopped
    }
  }
  return !cancelled_;
}

}  // namespace ui
