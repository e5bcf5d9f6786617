/*
 * Shows the model's lists and trees in a Qt tree widget and sends what the user does back as
 * events. ListKindView builds the widgets once in make() and then brings them in line with each
 * new ControlState in update(), working from the difference to the state before. For a paged list,
 * ListWidget turns keys, wheel, bar and resizing into on_scroll calls, which make() forwards as
 * scrolled events; the rows change only when the model publishes another page. Handlers drop
 * signals while applying(w) holds, so that changes written from the model are not reported back as
 * user input.
 */
#include "platform/gui/list_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "platform/gui/control_view.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"

namespace gui {

// The bar is created without a parent; ListKindView::make puts it in the frame's layout, which
// takes it over. It stays hidden until set_paging finds a paged list.
ListWidget::ListWidget(QWidget* parent) : QTreeWidget(parent), bar_(new QScrollBar(Qt::Vertical)) {
  bar_->hide();
  bar_->setFocusPolicy(Qt::NoFocus);
  // Qt emits actionTriggered after moving sliderPosition but before value follows, so the wheel
  // case must read sliderPosition. The bar counts from 0 and To from 1, hence the + 1.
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

// Must run after the page's rows are in the widget, since the length of the page is taken from
// topLevelItemCount(). With a total of 1000 and 20 rows held, the range is 0 to 980 and the page
// step 20.
void ListWidget::set_paging(const ui::Paging& p) {
  paging_ = p;
  setVerticalScrollBarPolicy(paged() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  bar_->setVisible(paged());
  if (paged()) {
    // At least 1, so that an empty page still leaves the bar a usable page step.
    const int shown = std::max(1, topLevelItemCount());
    // While this is set, both bar handlers return at once, so moving the bar to the model's
    // position asks for no new page.
    setting_ = true;
    // The bar counts rows (as many as an int holds).
    const long long span = std::max(0LL, p.total - shown);
    // The cap of 1 << 30 keeps the cast to int from overflowing when the total is very large.
    bar_->setRange(0, static_cast<int>(std::min<long long>(span, 1 << 30)));
    bar_->setPageStep(shown);
    bar_->setSingleStep(1);
    bar_->setValue(static_cast<int>(std::clamp<long long>(p.first, 0, bar_->maximum())));
    setting_ = false;
    // The tree's own bar is off in this mode, so the page is put back to its first row here.
    if (QTreeWidgetItem* first = topLevelItem(0)) scrollToItem(first, QAbstractItemView::PositionAtTop);
  }
  // Left to the event loop: on_scroll drops calls while applying(w) holds, and the row height is
  // better measured once pending layout is done. With this as context, the call lapses if the
  // widget is destroyed first.
  QTimer::singleShot(0, this, [this] { check_fit(); });
}

// The first row stands for all of them, as make() sets uniform row heights. A viewport of 205
// pixels with rows of 20 gives 10; one lower than a single row still gives 1.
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

// fit_sent_ breaks a loop: a Fit may bring a new page, whose set_paging calls here again. The same
// count is not sent twice in a row, and it is stored before the call goes out.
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
  // With no current item this is -1, which never equals 0, so Up then goes to the tree.
  const int at = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Only these three modifiers count, so arrows from the numeric keypad, which carry a modifier of
  // their own, are still plain.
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
  // Moves inside the page are the tree's own; they reach the model as a new selection through
  // currentItemChanged.
  QTreeWidget::keyPressEvent(e);
}

void ListWidget::wheelEvent(QWheelEvent* e) {
  if (!paged()) return QTreeWidget::wheelEvent(e);
  // Accepted even when no full step has gathered yet, so that the event does not pass on to a
  // parent widget.
  e->accept();
  // A wheel notch is 120 units, but fine wheels and touchpads send less at a time, so the rest is
  // carried over. Three events of 50 make 150: one step is sent and 30 remain. Division truncates
  // towards zero, so -150 likewise gives -1 and leaves -30.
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

// ---- The kind of lists and trees --------------------------------------------------------------

namespace {

using namespace view;
using ui::ControlKind;
using ui::ControlState;
using ui::EventKind;

// Holds no state of its own: whatever belongs to one control lives in its View. The handlers
// capture the window and the index and look the View up again on each call.
class ListKindView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    View& v = view(w, i);
    const ControlState& s = *v.st;
    auto* frame = new QWidget;
    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* t = new ListWidget;
    v.list = t;
    attach(w, i, t);
    v.outer = frame;
    also(w, frame, i);
    also(w, t->viewport(), i);
    v.cells = new CellDelegate(t);
    t->setItemDelegate(v.cells);
    v.cells->on_key = [&w, i](const QModelIndex& index, int key, const QString& text) {
      View& lv = view(w, i);
      // Keys count only while the model has a cell open; editing.row is 0 when none is.
      if (applying(w) || !usable(w, i) || !lv.editing.row) return;
      (void)index;  // the model's editor names the cell; the index only confirms the widget's place
      // Esc sends no text at all, which keeps it distinct from an empty text entered with another
      // key.
      send(w, ui::events::edited(lv.st->name, lv.editing.row, lv.editing.column, key,
                                 key == ui::key::Esc ? std::nullopt : std::optional<std::string>(text.toStdString())));
    };
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The user cannot start an edit from the widget; editors open only through apply_editor.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setExpandsOnDoubleClick(false);
    // rows_that_fit depends on this, as it measures one row for all.
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setMinimumHeight(t->fontMetrics().lineSpacing() * 6);
    t->header()->setStretchLastSection(true);
    t->header()->setSectionsMovable(false);
    if (s.kind == ControlKind::List) {
      t->setRootIsDecorated(false);
      t->setAlternatingRowColors(true);
      v.groups = new GroupHeader(t, frame);
      lay->addWidget(v.groups);
    }
    auto* beside = new QHBoxLayout;
    beside->setSpacing(0);
    beside->addWidget(t, 1);
    beside->addWidget(t->bar());
    lay->addLayout(beside);
    also(w, t->bar(), i);
    t->on_scroll = [&w, i](int code, int n) {
      if (applying(w) || !usable(w, i)) return;
      send(w, ui::events::scrolled(view(w, i).st->name, code, n));
    };
    // now is null when the current item is cleared, and that sends nothing.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [&w, i](QTreeWidgetItem* now, QTreeWidgetItem*) {
      if (applying(w) || !now) return;
      send(w, ui::events::new_selection(view(w, i).st->name, row_of(now)));
    });
    // setExpanded in apply_rows raises the same signals as a click, so the applying test is what
    // keeps the model's own changes from coming back.
    auto expand = [&w, i](QTreeWidgetItem* item, bool open) {
      if (applying(w)) return;
      send(w, ui::events::expanded(view(w, i).st->name, row_of(item), open));
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [expand](QTreeWidgetItem* it) { expand(it, true); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [expand](QTreeWidgetItem* it) { expand(it, false); });
    return frame;
  }
  // The order matters: fill() stops at the column count, so columns come first; set_paging counts
  // the rows and apply_editor looks up its item by row, so both follow apply_rows. before is null
  // the first time, which forces everything to be built.
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    if (!before || !same_columns(before->columns, s.columns)) apply_columns(v, s);
    apply_rows(v, s, before);
    if (s.kind == ControlKind::List) v.list->set_paging(s.paging);
    apply_editor(v, s);
    apply_common(w, v, v.list, s, before);
  }

 private:
  static void apply_columns(View& v, const ControlState& s) {
    QTreeWidget* t = v.list;
    std::size_t cells = 0;
    for (const auto& r : s.rows) cells = std::max(cells, r.cells.size());
    // Rows may hold more cells than there are declared columns. With 3 columns and a row of 5
    // cells there are 5 columns, the last two without header text and aligned left.
    const int n = static_cast<int>(std::max<std::size_t>({s.columns.size(), cells, 1}));
    t->setColumnCount(n);
    QStringList headers;
    std::vector<Qt::Alignment> align;
    for (int c = 0; c < n; ++c) {
      const ui::Column* col = c < static_cast<int>(s.columns.size()) ? &s.columns[c] : nullptr;
      headers << (col ? q(col->header) : QString());
      align.push_back(col ? column_alignment(*col) : Qt::AlignLeft | Qt::AlignVCenter);
    }
    t->setHeaderLabels(headers);
    t->setHeaderHidden(s.columns.empty());
    if (v.cells) v.cells->set_alignments(align);
    int total = 0;
    for (int c = 0; c < n; ++c) {
      const ui::Column* col = c < static_cast<int>(s.columns.size()) ? &s.columns[c] : nullptr;
      t->setColumnHidden(c, col && col->hidden);
      t->headerItem()->setTextAlignment(c, align[c]);
      // A declared width wins over the picture's, but the header must fit too: width 10 under an
      // 11-character header gives 13. The result is capped at 60 characters, and a tree's first
      // column gets 40 pixels more.
      int chars = col ? (col->width ? col->width : picture_width(col->picture)) : 0;
      if (col) chars = std::max<int>(chars, static_cast<int>(col->header.size()) + 2);
      if (chars > 0) t->setColumnWidth(c, chars_wide(t, std::min(chars, 60)) + (c == 0 && s.kind == ControlKind::Tree ? 40 : 0));
      if (!(col && col->hidden)) total += t->columnWidth(c);
    }
    // wide enough to show every column the model declared, within reason
    if (!s.columns.empty()) t->setMinimumWidth(std::min(total + 2 * t->frameWidth() + 20, 960));
    if (v.groups) v.groups->set_groups(ui::column_groups(s.columns));
  }

  // Opens, moves or closes the cell editor as the model has it.
  static void apply_editor(View& v, const ControlState& s) {
    QTreeWidget* t = v.list;
    const ui::CellEditor& e = s.editor;
    // The cell's value is not compared, so a new state that keeps the same editor leaves the
    // user's half-typed text alone.
    const bool same = v.editing.row == e.row && v.editing.column == e.column && v.editing.picture == e.picture;
    if (same && (!e.row || (e.row <= static_cast<int>(v.items.size()) &&
                            t->isPersistentEditorOpen(v.items[e.row - 1], e.column - 1))))
      return;
    // Rows and columns of the editor are 1-based, v.items is 0-based. The old row may lie past the
    // end by now, and then there is no item to close.
    if (v.editing.row && v.editing.row <= static_cast<int>(v.items.size()))
      t->closePersistentEditor(v.items[v.editing.row - 1], v.editing.column - 1);
    // Cleared before the checks below, so a position outside the list leaves no cell marked as
    // being edited.
    v.editing = {};
    if (!e.row || e.row > static_cast<int>(v.items.size()) || e.column < 1 || e.column > t->columnCount()) return;
    QTreeWidgetItem* item = v.items[e.row - 1];
    const ui::Row& row = s.rows[e.row - 1];
    const std::string value = e.column <= static_cast<int>(row.cells.size()) ? row.cells[e.column - 1].value : std::string();
    // Must come before openPersistentEditor, because the delegate is asked to create the editor
    // during that call.
    v.cells->prepare_editor(q(ui::Control::shown(value, e.picture)), picture_width(e.picture));
    t->setCurrentItem(item, e.column - 1);
    t->scrollTo(t->model()->index(e.row - 1, e.column - 1));  // the cell, also across
    t->openPersistentEditor(item, e.column - 1);
    v.editing = e;
    if (QWidget* ed = t->itemWidget(item, e.column - 1)) ed->setFocus(Qt::OtherFocusReason);
  }

  // Either rebuilds the items or patches them in place, then sets the selection, and last restores
  // the horizontal position. That last step comes before apply_editor, whose own scrolling to a
  // cell therefore stands.
  static void apply_rows(View& v, const ControlState& s, const ControlState* before) {
    QTreeWidget* t = v.list;
    // The columns the user scrolled to stay in sight across reloads and new highlights.
    const int across = t->horizontalScrollBar()->value();
    const bool tree = s.kind == ControlKind::Tree;
    const int ncols = t->columnCount();
    // old is null for a new item. For a kept one, equal cells are skipped, and a colour that went
    // back to a negative value is overwritten with an empty QVariant, which restores the default
    // look.
    auto fill = [&](QTreeWidgetItem* item, const ui::Row& r, const ui::Row* old) {
      for (int c = 0; c < static_cast<int>(r.cells.size()) && c < ncols; ++c) {
        const ui::Cell& cell = r.cells[c];
        const ui::Cell* was = old && c < static_cast<int>(old->cells.size()) ? &old->cells[c] : nullptr;
        if (was && same_cell(*was, cell)) continue;
        item->setText(c, q(cell.text));
        // a new item starts with no colours and no icon: only what the cell has is set
        if (was || cell.fg >= 0) item->setData(c, Qt::ForegroundRole, cell.fg >= 0 ? QVariant(QBrush(rgb(cell.fg))) : QVariant());
        if (was || cell.bg >= 0) item->setData(c, Qt::BackgroundRole, cell.bg >= 0 ? QVariant(QBrush(rgb(cell.bg))) : QVariant());
        if (was || cell.selected_fg >= 0)
          item->setData(c, kSelFgRole, cell.selected_fg >= 0 ? QVariant(rgb(cell.selected_fg)) : QVariant());
        if (was || cell.selected_bg >= 0)
          item->setData(c, kSelBgRole, cell.selected_bg >= 0 ? QVariant(rgb(cell.selected_bg)) : QVariant());
        if (was || !cell.icon.empty()) item->setIcon(c, cell_icon(cell.icon, t->style()));
      }
    };
    // A list keeps its items: the rows the model changed are updated, the rows it added appended,
    // the rows it took away removed from the end. A tree is built again when its shape changed.
    const bool kept = before && v.items.size() == before->rows.size();
    // Patching relies on v.items matching the previous rows one to one; if the counts differ,
    // everything is built anew.
    bool rebuild = !kept;
    if (!rebuild && tree) {
      rebuild = before->rows.size() != s.rows.size();
      // A row whose depth changed needs another parent, which patching cannot give it, so one such
      // row is enough to rebuild the tree.
      for (std::size_t r = s.rows.next_difference(before->rows, 0); r < s.rows.size() && !rebuild;
           r = s.rows.next_difference(before->rows, r + 1))
        rebuild = depth(before->rows[r]) != depth(s.rows[r]);
    }
    if (rebuild) {
      const int scroll = t->verticalScrollBar()->value();
      t->clear();
      v.items.clear();
      // clear() destroyed the items and any open editor with them; forgetting the cell makes
      // apply_editor open it again.
      v.editing = {};
      std::vector<std::pair<int, QTreeWidgetItem*>> path;  // open ancestors: depth, item
      QList<QTreeWidgetItem*> top;
      for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const ui::Row& row = s.rows[r];
        QTreeWidgetItem* item;
        if (tree) {
          const int d = depth(row);
          while (!path.empty() && path.back().first >= d) path.pop_back();
          // The last entry left on path is the nearest row of smaller depth. Depths 1, 2, 2, 1
          // give one parent with two children and then a second top item.
          item = path.empty() ? new QTreeWidgetItem(t) : new QTreeWidgetItem(path.back().second);
          path.emplace_back(d, item);
        } else {
          item = new QTreeWidgetItem;
          // Collected first and added in one call, so the view handles a single insertion.
          top.append(item);
        }
        // Stored 1-based. Rows are added and removed only at the end without a rebuild, so the
        // number stays right for as long as the item lives.
        item->setData(0, kRowRole, static_cast<int>(r) + 1);
        fill(item, row, nullptr);
        v.items.push_back(item);
      }
      if (!top.isEmpty()) t->addTopLevelItems(top);
      // A level of 0 or more means open, a negative one closed. This waits until the whole tree
      // stands, so each item already has its children.
      if (tree)
        for (std::size_t r = 0; r < s.rows.size(); ++r) v.items[r]->setExpanded(s.rows[r].level >= 0);
      // widths the model leaves to the driver: as wide as the contents
      for (int c = 0; c < ncols; ++c) {
        const bool free = c >= static_cast<int>(s.columns.size()) ||
                          (s.columns[c].width == 0 && picture_width(s.columns[c].picture) == 0);
        // The last column is left out because the header stretches it.
        if (free && c + 1 < ncols) t->resizeColumnToContents(c);
      }
      // clear() lost the vertical position; it can be set only now that the rows are back.
      t->verticalScrollBar()->setValue(scroll);
    } else {
      const std::size_t kept_rows = std::min(before->rows.size(), s.rows.size());
      for (std::size_t r = s.rows.next_difference(before->rows, 0); r < kept_rows;
           r = s.rows.next_difference(before->rows, r + 1)) {
        // Rows that compare equal are passed over, so only real changes touch an item.
        if (same_row(before->rows[r], s.rows[r])) continue;
        fill(v.items[r], s.rows[r], &before->rows[r]);
        // Only a change in the sign of level acts, so other changes to a row leave a node as the
        // user opened or closed it.
        if (tree && (before->rows[r].level >= 0) != (s.rows[r].level >= 0)) v.items[r]->setExpanded(s.rows[r].level >= 0);
      }
      // From here on only lists are concerned: a tree whose number of rows changed was rebuilt
      // above.
      if (s.rows.size() < v.items.size()) {
        if (v.editing.row > static_cast<int>(s.rows.size())) v.editing = {};
        // Deleting a QTreeWidgetItem also takes it out of the widget. The pointers dangle until
        // the resize that follows.
        for (std::size_t r = v.items.size(); r-- > s.rows.size();) delete v.items[r];
        v.items.resize(s.rows.size());
      } else if (s.rows.size() > v.items.size()) {
        QList<QTreeWidgetItem*> added;
        for (std::size_t r = v.items.size(); r < s.rows.size(); ++r) {
          auto* item = new QTreeWidgetItem;
          item->setData(0, kRowRole, static_cast<int>(r) + 1);
          fill(item, s.rows[r], nullptr);
          v.items.push_back(item);
          added.append(item);
        }
        t->addTopLevelItems(added);
      }
    }
    // selection is 1-based; a value outside the rows clears both the current item and the
    // highlight.
    if (s.selection >= 1 && s.selection <= static_cast<int>(v.items.size())) {
      QTreeWidgetItem* item = v.items[s.selection - 1];
      // An item that is already current is left alone, so an update does not scroll the list away
      // from where the user is looking.
      if (t->currentItem() != item) {
        t->setCurrentItem(item);
        t->scrollToItem(item);
      }
    } else if (t->currentItem()) {
      t->setCurrentItem(nullptr);
      t->clearSelection();
    }
    t->horizontalScrollBar()->setValue(across);
  }
};

}  // namespace

// One instance serves every list and tree, which works because the class keeps no state.
const KindView& list_kind_view() {
  static const ListKindView kind;
  return kind;
}

}  // namespace gui
