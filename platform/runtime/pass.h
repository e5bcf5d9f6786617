#pragma once
// What a pass below the windows (an export, an import, a generation, a reversal) gives the window
// that runs it, and what it may ask of that window while it runs. A pass shows nothing itself: it
// answers with its outcome; a message it has to give while it runs, and the stop dialog's question
// whether to go on after a refused statement, go through the hooks the window fills
// (ui::dialog_hooks makes them the dialogs they are). Every hook may be left empty: no progress,
// no yield, nobody told, and going on.
//
//   runtime::PassHooks h = ui::dialog_hooks();
//   h.progress = [&](double pct) { bar = pct; w.redisplay(); };
//   const auto out = interchange::export_novelties(request, h);
//   ui::show(out.summary);
#include <functional>
#include <string>

#include "platform/runtime/managers.h"

namespace runtime {

// A message box's content: text ("|" breaks the line), caption, icon and buttons.
struct Notice {
  std::string text{};
  std::string caption{};
  Icon icon = Icon::None;
  int buttons = button::OK;
};

struct PassHooks {
  std::function<void(double percent)> progress{};
  std::function<void()> yield{};
  // A message while the pass runs (the pass waits until it has been given).
  std::function<void(const Notice&)> tell{};
  // The stop dialog's question with its text: true to go on, false when the user ends there.
  std::function<bool(const std::string& text)> go_on{};

  void show_progress(double percent) const {
    if (progress) progress(percent);
  }
  void take_yield() const {
    if (yield) yield();
  }
  void say(const Notice& n) const {
    if (tell) tell(n);
  }
  bool ask_go_on(const std::string& text) const { return go_on ? go_on(text) : true; }
};

}  // namespace runtime
