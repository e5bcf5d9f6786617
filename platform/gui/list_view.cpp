#include "platform/gui/list_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace gui {

ListWidget::ListWidget(QWidget* parent) : QTreeWidget(parent), bar_(new QScrollBar(Qt::Vertical)) {
  bar_->hide();
  bar_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    if (setting_ || !paged()) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: return scroll(ui::scroll::LinesDown, 1);
      case QAbstractSlider::SliderSingleStepSub: return scroll(ui::scroll::LinesUp, 1);
      case QAbstractSlider::SliderPageStepAdd: return scroll(ui::scroll::PageDown);
      case QAbstractSlider::SliderPageStepSub: return scroll(ui::scroll::PageUp);
      case QAbstractSlider::SliderToMinimum: return scroll(ui::scroll::Top);
      case QAbstractSlider::SliderToMaximum: return scroll(ui::scroll::Bottom);
      case QAbstractSlider::SliderMove:
        // the wheel over the bar moves it at once; a dragged thumb counts when dropped
        if (!bar_->isSliderDown()) scroll(ui::scroll::To, bar_->sliderPosition() + 1);
        return;
      default: return;
    }
  });
  QObject::connect(bar_, &QScrollBar::sliderReleased, this, [this] {
    if (!setting_ && paged()) scroll(ui::scroll::To, bar_->sliderPosition() + 1);
  });
}

void ListWidget::set_paging(const ui::Paging& p) {
  paging_ = p;
  setVerticalScrollBarPolicy(paged() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  bar_->setVisible(paged());
  if (paged()) {
    const int shown = std::max(1, topLevelItemCount());
    setting_ = true;
    // The bar counts rows (as many as an int holds).
    const long long span = std::max(0LL, p.total - shown);
    bar_->setRange(0, static_cast<int>(std::min<long long>(span, 1 << 30)));
    bar_->setPageStep(shown);
    bar_->setSingleStep(1);
    bar_->setValue(static_cast<int>(std::clamp<long long>(p.first, 0, bar_->maximum())));
    setting_ = false;
    if (QTreeWidgetItem* first = topLevelItem(0)) scrollToItem(first, QAbstractItemView::PositionAtTop);
  }
  QTimer::singleShot(0, this, [this] { check_fit(); });
}

int ListWidget::rows_that_fit() const {
  QTreeWidgetItem* first = topLevelItem(0);
  if (!first) return 0;
  const int h = visualItemRect(first).height();
  if (h <= 0) return 0;
  return std::max(1, viewport()->height() / h);
}

void ListWidget::scroll(int code, int n) {
  if (on_scroll) on_scroll(code, n);
}

void ListWidget::check_fit() {
  if (!paged() || !isVisible()) return;
  const int n = rows_that_fit();
  if (n <= 0 || n == fit_sent_) return;
  fit_sent_ = n;
  scroll(ui::scroll::Fit, n);
}

void ListWidget::keyPressEvent(QKeyEvent* e) {
  if (!paged()) return QTreeWidget::keyPressEvent(e);
  const int rows = topLevelItemCount();
  const int at = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
  switch (e->key()) {
    case Qt::Key_Down:
      if (plain && at == rows - 1) return scroll(ui::scroll::Next);
      break;
    case Qt::Key_Up:
      if (plain && at == 0) return scroll(ui::scroll::Previous);
      break;
    case Qt::Key_PageDown:
      if (plain) return scroll(ui::scroll::PageDown);
      break;
    case Qt::Key_PageUp:
      if (plain) return scroll(ui::scroll::PageUp);
      break;
    case Qt::Key_Home:
      if (ctrl) return scroll(ui::scroll::Top);
      break;
    case Qt::Key_End:
      if (ctrl) return scroll(ui::scroll::Bottom);
      break;
    default: break;
  }
  QTreeWidget::keyPressEvent(e);
}

void ListWidget::wheelEvent(QWheelEvent* e) {
  if (!paged()) return QTreeWidget::wheelEvent(e);
  e->accept();
  wheel_ += e->angleDelta().y();
  const int steps = wheel_ / 120;
  if (!steps) return;
  wheel_ -= steps * 120;
  const int lines = std::abs(steps) * QApplication::wheelScrollLines();
  scroll(steps < 0 ? ui::scroll::LinesDown : ui::scroll::LinesUp, lines);
}

void ListWidget::resizeEvent(QResizeEvent* e) {
  QTreeWidget::resizeEvent(e);
  QTimer::singleShot(0, this, [this] { check_fit(); });
}

}  // namespace gui
