#pragma once
// Inside a window view (front end only): the widgets of one control, and the view type of each
// kind of control, which makes those widgets and applies the control's published state to them.
//
//   QWidget* w = KindView::of(state.kind).make(view, i);     // once, while the window is built
//   KindView::of(state.kind).apply(view, i, before);         // at every publish that changed it
//
// The kinds live in control_views.cpp (one small type a kind) and list_view.cpp (lists and trees).
#include <QButtonGroup>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/list_view.h"
#include "platform/gui/widgets.h"
#include "platform/gui/window_view.h"

namespace gui {

struct WindowView::View {
  std::shared_ptr<const ui::ControlState> st;
  QWidget* w = nullptr;        // the control's own widget
  QWidget* outer = nullptr;    // what is shown or hidden (a list with its group header)
  QLabel* label = nullptr;     // prompt
  ListWidget* list = nullptr;
  GroupHeader* groups = nullptr;
  std::vector<QTreeWidgetItem*> items;  // by row
  view::CellDelegate* cells = nullptr;  // list: paints the cells, makes the cell editor
  ui::CellEditor editing;               // list: the cell editor open now (row 0: none)
  QButtonGroup* radios = nullptr;       // option
  QTabWidget* sheet = nullptr;          // tab: its sheet
  int tab_index = -1;
  QStatusBar* status = nullptr;
  std::vector<QLabel*> zones;
  QToolBar* toolbar = nullptr;
  std::string shown;  // what an editable widget shows, as the model set it or the user sent it
};

class KindView {
 public:
  virtual ~KindView() = default;
  // The widget of control i, to be placed by the caller (containers make and place their own).
  virtual QWidget* make(WindowView& w, std::size_t i) const = 0;
  // Applies control i's state; before: the state applied last (nullptr: none yet).
  void apply(WindowView& w, std::size_t i, const ui::ControlState* before) const {
    View& v = view(w, i);
    update(Update{w, v, *v.st, before});
  }
  static const KindView& of(ui::ControlKind k);

 protected:
  using View = WindowView::View;
  // What one update of a control sees: its window, its widgets, its state now and before.
  struct Update {
    WindowView& w;
    View& v;
    const ui::ControlState& s;
    const ui::ControlState* before;
    template <class M>
    bool changed(M member) const {
      return !before || before->*member != s.*member;
    }
  };
  virtual void update(const Update& u) const = 0;

  // What the kinds use of their window view.
  static View& view(WindowView& w, std::size_t i) { return *w.views_[i]; }
  static std::size_t count(const WindowView& w) { return w.views_.size(); }
  static bool applying(const WindowView& w) { return w.applying_; }
  static QWidget* make_child(WindowView& w, std::size_t i) { return w.make(i); }
  static int lay_out(WindowView& w, QWidget* host, const std::string& parent) { return w.lay_out(host, parent); }
  static void attach(WindowView& w, std::size_t i, QWidget* widget) { w.attach(i, widget); }
  // Another widget of control i (input on it belongs to the control).
  static void also(WindowView& w, const QWidget* widget, std::size_t i) { w.by_widget_[widget] = i; }
  static void send(WindowView& w, ui::Event e) { w.send(std::move(e)); }
  static void commit(WindowView& w, std::size_t i) { w.commit(i); }
  static void commit_focused(WindowView& w) { w.commit_focused(); }
  static void press(WindowView& w, std::size_t i) { w.press(i); }
  static bool usable(const WindowView& w, std::size_t i) { return w.usable(i); }
  static std::size_t find(const WindowView& w, std::string_view name) { return w.find_index(name); }
  static void apply_control(WindowView& w, std::size_t i, const ui::ControlState* before) { w.apply_control(i, before); }
  static void apply_common(WindowView& w, View& v, QWidget* widget, const ui::ControlState& now,
                           const ui::ControlState* before) {
    w.apply_common(v, widget, now, before);
  }
};

// The kind of lists and trees (list_view.cpp).
const KindView& list_kind_view();

}  // namespace gui
