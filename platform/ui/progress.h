#pragma once
// A progress window for long processes: a bar ("?Progress:Thermometer"), a text
// ("?Progress:UserString"), the percentage ("?Progress:PctText") and the button "Cancel"
// ("?Progress:Cancel").
//
//   ui::ProgressWindow p("Generando Reportes...");
//   for (int i = 0; i < total; ++i) {
//     ...;
//     p.set_progress(i * 100 / total);
//     if (!p.yield()) break;           // the user pressed Cancel or closed the window
//   }
//
// yield() is a yield point: it publishes the window, lets other threads run and handles the
// events already waiting, without waiting for one.
#include <string>

#include "platform/ui/window.h"

namespace ui {

class ProgressWindow {
 public:
  explicit ProgressWindow(std::string caption, int low = 0, int high = 100);
  Window& window() { return w_; }
  void set_progress(int value);
  int progress() const;
  void set_text(std::string text);
  // False once the user cancelled.
  bool yield();
  bool cancelled() const { return cancelled_; }
  void close() { w_.close(); }

 private:
  Window w_;
  bool cancelled_ = false;
};

}  // namespace ui
