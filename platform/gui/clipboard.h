#pragma once
// The runtime's clipboard on the desktop: QGuiApplication::clipboard(), which belongs to the GUI
// thread. A call from a procedure thread is carried to the GUI thread and waits there for it
// (BlockingQueuedConnection); the module lock is let go meanwhile, so that the GUI thread never
// waits, even indirectly, for the thread that waits for it. A call on the GUI thread runs at once.
#include <memory>
#include <string>

#include "platform/runtime/services.h"

class QObject;

namespace gui {

class QtClipboard final : public runtime::ClipboardBackend {
 public:
  // Made on the GUI thread, with a QGuiApplication alive.
  QtClipboard();
  ~QtClipboard() override;
  void set_text(const std::string& text) override;
  std::string text() override;

 private:
  std::unique_ptr<QObject> gui_;  // lives on the GUI thread: the target of the queued calls
};

}  // namespace gui
