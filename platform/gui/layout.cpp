// The window view's widgets, built from a snapshot: toolbars and the status bar on the main
// window, the controls on grids in their declared order, the closing buttons at the bottom right,
// and the tab order of the controls.
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/control_view.h"
#include "platform/ui/window.h"

namespace gui {

using namespace view;
using ui::ControlKind;
using ui::ControlState;

void WindowView::clear() {
  views_.clear();
  by_name_.clear();
  by_widget_.clear();
  for (QToolBar* t : top_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) delete t;
  if (QWidget* c = top_->centralWidget()) delete c;
  if (QStatusBar* bar = top_->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) delete bar;
}

void WindowView::build() {
  applying_ = true;
  for (const auto& st : snap_->controls) {
    auto v = std::make_unique<View>();
    v->st = st;
    by_name_[upper(st->name)] = views_.size();
    views_.push_back(std::move(v));
  }
  // Toolbars and the status bar belong to the main window itself.
  for (std::size_t i = 0; i < views_.size(); ++i) {
    View& v = *views_[i];
    if (!v.st->parent.empty()) continue;
    if (v.st->kind == ControlKind::Toolbar) {
      v.toolbar = top_->addToolBar(plain(v.st->text));
      v.toolbar->setMovable(false);
      v.toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      attach(i, v.toolbar);
      for (std::size_t j = 0; j < views_.size(); ++j)
        if (ui::Window::is(views_[j]->st->parent, v.st->name)) {
          QWidget* w = make(j);
          if (auto* b = qobject_cast<QToolButton*>(w)) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
          v.toolbar->addWidget(w);
        }
    } else if (v.st->kind == ControlKind::StatusBar) {
      v.status = new QStatusBar;
      v.status->setSizeGripEnabled(true);
      top_->setStatusBar(v.status);
      attach(i, v.status);
    }
  }
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(10);
  auto* form = new QWidget;
  const int stretching = lay_out(form, {});
  // A window of nothing but its closing buttons is only their row: no empty form, no stretch
  // (a stretching window is made at least 100 pixels tall).
  const bool empty = form->layout()->count() == 0;
  if (empty) delete form;
  else column->addWidget(form, stretching ? 1 : 0);
  // The closing run of buttons of the window goes to the bottom right, as in any dialog.
  std::vector<std::size_t> closing;
  for (std::size_t i = views_.size(); i-- > 0;) {
    const ControlState& s = *views_[i]->st;
    if (!s.parent.empty()) continue;
    if (s.kind == ControlKind::Toolbar || s.kind == ControlKind::StatusBar) continue;
    if (s.kind != ControlKind::Button || views_[i]->w) break;
    closing.insert(closing.begin(), i);
  }
  if (!stretching && !empty) column->addStretch(1);
  if (!closing.empty()) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (std::size_t i : closing) row->addWidget(make(i));
    column->addLayout(row);
  }
  top_->setCentralWidget(central);
  for (std::size_t i = 0; i < views_.size(); ++i) apply_control(i, nullptr);
  if (!empty) scroll_when_too_tall(column, form);
  set_tab_order();
  watch_columns();
  applying_ = false;
}

// A window taller than the screen scrolls its controls; the closing buttons stay in sight below.
void WindowView::scroll_when_too_tall(QVBoxLayout* column, QWidget* form) {
  QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const int room = screen->availableGeometry().height() - 40;  // the title bar
  int around = top_->centralWidget()->sizeHint().height() - form->sizeHint().height();
  if (QStatusBar* bar = top_->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) around += bar->sizeHint().height();
  for (QToolBar* t : top_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) around += t->sizeHint().height();
  if (form->sizeHint().height() + around <= room) return;
  const int at = column->indexOf(form);
  column->removeWidget(form);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(form);
  const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  scroll->setMinimumWidth(form->sizeHint().width() + bar + 4);
  scroll->setMinimumHeight(std::max(120, room - around));
  column->insertWidget(at, scroll, 1);
}

// Lays out the controls placed directly in parent ("" = the window) on a grid: prompts in the
// first column, right-aligned, beside the control that follows them; fields in the second column
// at the width of their picture; wide controls (lists, trees, sheets, groups, option groups,
// images) across the grid; runs of buttons on a row of their own. The window's closing run of
// buttons is left for the bottom row (build()).
int WindowView::lay_out(QWidget* host, const std::string& parent) {
  auto* grid = new QGridLayout(host);
  grid->setContentsMargins(parent.empty() ? 0 : 9, parent.empty() ? 0 : 9, parent.empty() ? 0 : 9,
                           parent.empty() ? 0 : 9);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(2, 1);
  std::vector<std::size_t> kids;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const ControlState& s = *views_[i]->st;
    if (!ui::Window::is(s.parent, parent)) continue;
    if (parent.empty() && (s.kind == ControlKind::Toolbar || s.kind == ControlKind::StatusBar)) continue;
    kids.push_back(i);
  }
  // The window's closing run of buttons stays out of the grid; the small buttons that follow a
  // field at its start (a lookup button before the action buttons) stay beside their field.
  std::size_t end = kids.size();
  if (parent.empty()) {
    while (end > 0 && views_[kids[end - 1]]->st->kind == ControlKind::Button) --end;
    if (end > 0 && field_kind(views_[kids[end - 1]]->st->kind))
      while (end < kids.size() && small_button(*views_[kids[end]]->st)) ++end;
  }
  int row = 0, stretching = 0;
  auto field_cell = [&](std::size_t& k, QWidget* field, int r, bool wide) {
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(field, wide ? 1 : 0);
    // Small buttons, and fields laid out beside the one before them, share its row.
    const auto shares_row = [&](const ControlState& n) {
      return (n.kind == ControlKind::Button && small_button(n)) || (n.beside && field_kind(n.kind));
    };
    while (k + 1 < end && shares_row(*views_[kids[k + 1]]->st)) {
      ++k;
      cell->addWidget(make(kids[k]));
    }
    if (!wide) cell->addStretch(1);
    grid->addLayout(cell, r, 1, 1, 2);
  };
  for (std::size_t k = 0; k < end; ++k) {
    const std::size_t i = kids[k];
    const ControlState& s = *views_[i]->st;
    switch (s.kind) {
      case ControlKind::Prompt: {
        auto* label = static_cast<QLabel*>(make(i));
        const bool paired = k + 1 < end && field_kind(views_[kids[k + 1]]->st->kind);
        if (!paired) {
          grid->addWidget(label, row++, 0, 1, 3);
          break;
        }
        ++k;
        const std::size_t f = kids[k];
        QWidget* field = make(f);
        const bool text = views_[f]->st->kind == ControlKind::Text;
        label->setAlignment(Qt::AlignRight | (text ? Qt::AlignTop : Qt::AlignVCenter));
        if (text) label->setContentsMargins(0, 4, 0, 0);
        label->setBuddy(field);
        views_[i]->w = label;
        // with a buddy the accelerator works: show the caption with its mark
        label->setText(q(s.text));
        grid->addWidget(label, row, 0);
        field_cell(k, field, row, text || views_[f]->st->kind == ControlKind::Progress);
        ++row;
        break;
      }
      case ControlKind::Entry:
      case ControlKind::Text:
      case ControlKind::DropList:
      case ControlKind::Spin:
      case ControlKind::Check:
      case ControlKind::Progress: {
        QWidget* field = make(i);
        field_cell(k, field, row, s.kind == ControlKind::Text || s.kind == ControlKind::Progress);
        ++row;
        break;
      }
      case ControlKind::Button: {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        for (; k < end && views_[kids[k]]->st->kind == ControlKind::Button; ++k) line->addWidget(make(kids[k]));
        --k;
        line->addStretch(1);
        grid->addLayout(line, row++, 1, 1, 2);
        break;
      }
      case ControlKind::List:
      case ControlKind::Tree:
        grid->addWidget(make(i), row, 0, 1, 3);
        grid->setRowStretch(row++, 1);
        ++stretching;
        break;
      case ControlKind::Sheet: {
        QWidget* sheet = make(i);
        grid->addWidget(sheet, row, 0, 1, 3);
        if (sheet->sizePolicy().verticalStretch() > 0) {
          grid->setRowStretch(row, 1);
          ++stretching;
        }
        ++row;
        break;
      }
      case ControlKind::Group:
      case ControlKind::Option: {
        QWidget* box = make(i);
        grid->addWidget(box, row, 0, 1, 3);
        if (box->sizePolicy().verticalStretch() > 0) {
          grid->setRowStretch(row, 1);
          ++stretching;
        }
        ++row;
        break;
      }
      case ControlKind::Image: grid->addWidget(make(i), row++, 0, 1, 3, Qt::AlignLeft); break;
      case ControlKind::Radio:
      case ControlKind::Tab:
      case ControlKind::Toolbar:
      case ControlKind::StatusBar:
        // placed by their containers (or misplaced: shown on a row of their own)
        if (!views_[i]->w) grid->addWidget(make(i), row++, 1, 1, 2);
        break;
    }
  }
  return stretching;
}

void WindowView::attach(std::size_t i, QWidget* w) {
  View& v = *views_[i];
  if (!v.w) v.w = w;
  by_widget_[w] = i;
  w->setObjectName(q(v.st->name));
}

QWidget* WindowView::make(std::size_t i) { return KindView::of(views_[i]->st->kind).make(*this, i); }

void WindowView::set_tab_order() {
  QWidget* last = nullptr;
  for (auto& v : views_) {
    QWidget* w = v->list ? v->list : v->w;
    if (!w || v->st->kind == ControlKind::Prompt || v->st->kind == ControlKind::Group ||
        v->st->kind == ControlKind::Option || v->st->kind == ControlKind::Tab || v->st->kind == ControlKind::Image ||
        v->st->kind == ControlKind::StatusBar || v->st->kind == ControlKind::Toolbar ||
        v->st->kind == ControlKind::Progress)
      continue;
    if (w->focusPolicy() == Qt::NoFocus) continue;
    if (last) QWidget::setTabOrder(last, w);
    last = w;
  }
}

}  // namespace gui
