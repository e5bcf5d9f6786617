#pragma once
// The widget of a list or tree control (GUI thread; used by WindowView).
//
// A paged list (the model's ui::Paging has a total) holds one page of a longer list. The widget
// then hides its own scroll bar and shows bar(), a scroll bar over the whole list whose thumb
// stands where the page lies, and turns the moves that need rows it does not hold into
// on_scroll(code, n) calls (ui::scroll codes; see ui/control.h):
//   Down at the last row / Up at the first        Next / Previous
//   the wheel                                     LinesDown / LinesUp, n = rows
//   Page Down / Page Up, Ctrl+Home / Ctrl+End     PageDown / PageUp, Top / Bottom (when the window
//                                                 does not take them as alerted keys first)
//   the bar's arrows, track and ends              LinesDown / LinesUp (1), PageDown / PageUp,
//                                                 Top / Bottom
//   the bar's thumb dropped                       To, n = the row of the whole list (1-based)
//   room for another number of rows               Fit, n = the rows the list shows whole
// Other lists and trees behave as plain tree widgets.
#include <QTreeWidget>
#include <functional>

#include "platform/ui/control.h"

class QScrollBar;

namespace gui {

class ListWidget : public QTreeWidget {
 public:
  explicit ListWidget(QWidget* parent = nullptr);
  std::function<void(int code, int n)> on_scroll;

  QScrollBar* bar() const { return bar_; }
  // The model's paging of the rows it just published.
  void set_paging(const ui::Paging& p);
  bool paged() const { return paging_.total > 0; }
  // The rows the list shows whole at its present height (0 while it has no row to measure).
  int rows_that_fit() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void scroll(int code, int n = 0);
  void check_fit();
  QScrollBar* bar_;
  ui::Paging paging_;
  bool setting_ = false;  // the bar is being set from the model
  int wheel_ = 0;         // wheel angle not yet turned into rows
  int fit_sent_ = 0;
};

}  // namespace gui
