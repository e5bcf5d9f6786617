#pragma once
// The desktop front end: a driver that shows every window of the model with Qt Widgets.
//
//   QApplication app(argc, argv);
//   gui::QtDriver driver;                 // installs itself (and the clipboard) for the process
//   runtime::start([] { kovim::TREEAPP(); });
//   app.exec();                           // or the host's own loop
//
// The driver lives on the GUI thread (the thread of the QApplication) and is made there. The model
// calls it from procedure threads; each call only records the snapshot or request and queues the
// work to the GUI thread, so it returns at once and never takes the module lock.
//
// On the GUI thread every published window becomes a top-level, non-modal QMainWindow whose
// widgets are laid out from the controls' order: prompts as labels beside the entry that follows
// them, option groups as group boxes of radio buttons, sheets as tab widgets, lists and trees as
// tree widgets with headers, the toolbar and the status bar as the main window's own. A window
// called in turn from another window of the same thread is shown modal to that window only.
// Later publishes are applied to the widgets already built (a window is rebuilt only when its set
// of controls changes).
//
// The user's actions become events on the procedure's queue (ui::send), with the shapes the driver
// protocol lists. Keyboard: Tab follows the controls' order; Enter accepts the entry being typed
// and presses the default button (on a list it activates the highlighted row, on a button it
// presses that button); Esc presses the "?Cancel" button or closes the window; alerted keys (the
// window's, and those of the control with the focus) are sent as AlertKey events. The editor a
// procedure opens over a list cell is an entry over the cell; its Tab, Shift+Tab, Enter and Esc
// leave it (Edited events) instead of moving the focus or pressing the default button. Mouse buttons on lists and trees are sent with the row and column
// clicked; a right click on any control is sent as MouseRight.
//
// The desktop speaks Spanish (gui::use_spanish(), done when the driver installs itself): the
// toolkit's translation and the Spanish locale, whatever the machine's locale.
//
// Dialogs (message boxes, the stop dialog, the calendar pop-up, the file picker, pop-up menus) are
// shown with open()/popup(), never exec(): no nested event loop runs on the GUI thread. Each one is
// modal to the windows of its own thread only (window-modal to the thread's top window), and its
// answer is posted back to the waiting procedure.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/driver.h"

class QWidget;

namespace gui {

class QtDriver final : public ui::Driver {
 public:
  // Needs a QApplication; made on its thread. With install, it becomes the process's driver and
  // the runtime's clipboard backend until destroyed.
  explicit QtDriver(bool install = true);
  ~QtDriver() override;
  QtDriver(const QtDriver&) = delete;
  QtDriver& operator=(const QtDriver&) = delete;

  // ---- ui::Driver: any thread; never blocks -----------------------------------------------------
  void window_opened(ui::SnapshotPtr w) override;
  void window_changed(ui::SnapshotPtr w) override;
  void window_closed(int window_id, int thread) override;
  void dialog_requested(ui::DialogPtr request, ui::AnswerFn answer) override;

  // ---- What is shown: GUI thread only ---------------------------------------------------------
  // The top-level widget of an open window, by id or by title (the latest opened), or nullptr
  // while it is not built yet or after it closed.
  QWidget* window(int window_id) const;
  QWidget* window(std::string_view title) const;
  // The widget of a control of an open window (also found by its objectName, the control's
  // name): the line edit, button, combo box, tree widget, tab widget, ...; nullptr when none.
  QWidget* control(QWidget* window, std::string_view name) const;
  // The dialogs now open (message boxes, calendar, file picker, menus), oldest first.
  std::vector<QWidget*> dialogs() const;
  int open_windows() const;

  // Closes every window (the user closing it) and answers the dialogs still open with their
  // defaults, so that the procedures can end. GUI thread.
  void close_all();

  // Keeps in `settings` what the user made of each window that names its procedure and user
  // (ui::Window::remember_as): its size, and the widths of its lists' columns, written when the
  // window closes and given back when that procedure opens again for that user, never larger
  // than the screen (see window_memory.h). nullptr, the default: nothing is kept. GUI thread,
  // before the windows open; the settings must outlive the driver.
  void remember_windows(runtime::SettingsManager* settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace gui
