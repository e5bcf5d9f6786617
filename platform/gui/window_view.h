#pragma once
// One window of the model as Qt widgets (GUI thread only; used by QtDriver).
//
// Built from the first snapshot: a QMainWindow whose central widget lays the controls out in their
// declared order (see layout.cpp). Later snapshots are applied control by
// control: a control whose published state is the same object as before is left alone; one that
// changed gets only the differing properties set. The widgets are rebuilt only when the set of
// controls itself changed.
//
// While a snapshot is applied, the widgets' signals send nothing: only the user's own actions
// become events, handed to the Sender.
#include <QPointer>
#include <QPoint>
#include <QSize>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/driver.h"

class QWidget;
class QMainWindow;
class QKeyEvent;
class QMouseEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QButtonGroup;
class QTabWidget;
class QVBoxLayout;

namespace gui {

class GroupHeader;
class TopWindow;

class WindowView {
 public:
  using Sender = std::function<void(ui::Event)>;
  // owner: the top widget of the window this one is modal to (nullptr = none). memory: where the
  // window's size and column widths are kept between openings (nullptr = nowhere).
  WindowView(ui::SnapshotPtr snapshot, QWidget* owner, Sender send, runtime::SettingsManager* memory = nullptr);
  ~WindowView();
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  void apply(ui::SnapshotPtr snapshot);
  QMainWindow* top() const;
  const ui::WindowSnapshot& snapshot() const { return *snap_; }
  int id() const { return snap_->id; }
  QWidget* control(std::string_view name) const;

  // Input routed here by the driver's application-wide filter. Each returns true when it used
  // the event (the event then goes no further).
  bool key(QKeyEvent* e, bool shortcut_override);
  void mouse(QWidget* target, QMouseEvent* e);
  void focus_in(QWidget* now);
  // Sends the mouse events held until the widget had handled the press.
  void flush_input();
  // The user closes the window (its close button, or the driver's close_all()).
  void user_close();
  // The window is about to go: what the user changed of its size and column widths is written to
  // the memory (window_memory.cpp).
  void keep() const;

 private:
  friend class KindView;  // the view types of the control kinds (control_view.h)
  struct View;
  void build();
  void clear();
  void place();  // the first position of the window
  void fit();    // the size of what the window shows
  void refit();  // fit() again after a publish, unless the window has a size of the user's
  int lay_out(QWidget* host, const std::string& parent);  // returns the number of stretching rows
  void scroll_when_too_tall(QVBoxLayout* column, QWidget* form);
  QWidget* make(std::size_t i);
  void attach(std::size_t i, QWidget* w);
  void apply_control(std::size_t i, const ui::ControlState* before);
  void apply_common(View& v, QWidget* w, const ui::ControlState& now, const ui::ControlState* before);
  void apply_window(const ui::WindowSnapshot* before);
  void set_tab_order();
  bool same_structure(const ui::WindowSnapshot& s) const;

  std::size_t find_index(std::string_view name) const;  // npos when none
  std::size_t index_of(QWidget* w) const;               // the control a widget belongs to
  void send(ui::Event e);
  void send_control(ui::EventKind kind, std::size_t i);
  void commit(std::size_t i);          // the user's typing in an entry, text or spin box
  void commit_focused();
  void press(std::size_t i);           // a button
  void activate_row(std::size_t i);    // Enter on a list
  bool arrow_to_list(QKeyEvent* e, std::size_t focused);  // Up and Down in an entry
  bool usable(std::size_t i) const;
  // window_memory.cpp: the size and column widths kept from an earlier opening; the user's
  // widening of a column; the widths held laid again over what a publish set.
  void recall();
  void watch_columns();
  void hold_columns();

  ui::SnapshotPtr snap_;
  QPointer<QWidget> owner_;
  Sender send_;
  TopWindow* top_ = nullptr;
  QPointer<QMainWindow> guard_;
  std::vector<std::unique_ptr<View>> views_;
  std::map<std::string, std::size_t> by_name_;  // upper-case name -> index
  std::unordered_map<const QWidget*, std::size_t> by_widget_;
  bool applying_ = false;
  bool forwarding_ = false;            // an arrow key handed from an entry to the list
  bool armed_ = false;                 // resizes are the user's once the window is up
  std::deque<std::string> focus_echo_; // Selected events sent whose publish has not come back yet
  unsigned long last_mouse_ = 0;       // timestamp of the mouse event last handled
  int last_mouse_type_ = 0;
  std::vector<ui::Event> pending_;     // mouse events waiting for flush_input()
  // What is kept between openings (window_memory.cpp).
  runtime::SettingsManager* memory_ = nullptr;
  QSize opened_size_;                  // after the size kept was given back
  bool resized_ = false;               // the user resized the window
  bool kept_size_ = false;             // it opened at the size kept from an earlier opening
  std::map<std::string, std::vector<int>> widths_;  // list name -> column widths held (-1: free)
  std::set<std::string> widened_;      // lists whose columns the user resized
};

}  // namespace gui
