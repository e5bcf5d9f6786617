#pragma once
// For tests of procedures that ask dialogs but show no window a test drives: a driver that answers
// every dialog with its default at once (the stop dialog: go on) and keeps what was asked.
//
//   ui::testing::DialogRecorder dialogs;     // installed while it lives
//   generate();
//   auto asked = dialogs.take();             // the dialogs asked since the last take()
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/driver.h"

namespace ui::testing {

class RecordingDriver : public ui::Driver {
 public:
  void window_opened(ui::SnapshotPtr) override {}
  void window_changed(ui::SnapshotPtr) override {}
  void window_closed(int, int) override {}
  void dialog_requested(ui::DialogPtr r, ui::AnswerFn answer) override {
    {
      std::lock_guard l(m_);
      asked_.push_back(*r);
    }
    answer(ui::Dialogs::default_answer(*r));
  }
  // What was asked, kept.
  std::vector<ui::DialogRequest> dialogs() const {
    std::lock_guard l(m_);
    return asked_;
  }
  // What was asked since the last take().
  std::vector<ui::DialogRequest> take() {
    std::lock_guard l(m_);
    return std::exchange(asked_, {});
  }
  void clear() { take(); }

 private:
  mutable std::mutex m_;
  std::vector<ui::DialogRequest> asked_;
};

// A recording driver installed as the process's driver while it lives.
class DialogRecorder : public RecordingDriver {
 public:
  DialogRecorder() { ui::set_driver(this); }
  ~DialogRecorder() override { ui::set_driver(nullptr); }
};

}  // namespace ui::testing
