/*
 * Turns model values such as captions, pictures, colours, rows and key presses into the forms Qt
 * widgets need, and defines widgets that report to callbacks what happens to them. A callback may
 * be left empty: each is tested before it is called. A cell editor takes its text and limit from
 * the delegate's stored values, and the delegate's event filter then hands the keys that leave it
 * to on_key. The group header stores no column positions; it reads them from the list's header at
 * each paint and repaints when that header changes or scrolls.
 */
#include "platform/gui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>

#include "platform/core/picture.h"
#include "platform/core/utf8.h"
#include "platform/ui/keys.h"

namespace gui::view {

using ui::ControlKind;
using ui::ControlState;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Works byte by byte, so in the C locale only a to z change and the bytes of accented UTF-8
// letters stay as they are. The cast to unsigned char is needed because toupper() is undefined for
// negative values.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A caption without its accelerator marks ("&&" stands for one "&").
QChar marked_letter(const std::string& caption) {
  const QString in = q(caption);
  // Stops one short of the end, since a final "&" has no letter to mark. In "A && &Bc" the pair is
  // skipped as a whole, and the result is 'b'.
  for (int i = 0; i + 1 < in.size(); ++i) {
    if (in[i] != '&') continue;
    if (in[i + 1] == '&') {
      ++i;
      continue;
    }
    return in[i + 1].toLower();
  }
  return QChar();
}

QString with_accelerator(const std::string& caption, QString& taken) {
  const QString in = q(caption);
  // A caption holding just "&&" also comes back unchanged. A letter that is already marked is not
  // added to `taken` here; the caller has to add it beforehand if later captions must avoid it.
  if (!marked_letter(caption).isNull() || in.contains('&')) return in;
  for (int i = 0; i < in.size(); ++i) {
    const QChar c = in[i].toLower();
    // With "s" taken, "Salir" becomes "S&alir" and `taken` grows to "sa".
    if (!c.isLetterOrNumber() || taken.contains(c)) continue;
    taken += c;
    return in.left(i) + '&' + in.mid(i);
  }
  return in;
}

QString plain(const std::string& caption) {
  QString out;
  const QString in = q(caption);
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      // "R&&D" gives "R&D" and "&Cerrar" gives "Cerrar"; a single "&" at the end is dropped.
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

// Red is in the high byte: 0xFF8000 gives 255, 128, 0. Bits above the low 24 are ignored, so -1
// comes out white.
QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

bool number_picture(const std::string& p) {
  return p.size() >= 2 && p[0] == '@' && (p[1] == 'n' || p[1] == 'N');
}

// The number of characters a picture shows.
int picture_width(const std::string& p) {
  if (p.empty()) return 0;
  std::size_t w = 0;
  // The width is measured by formatting samples rather than by parsing the picture; the widest of
  // the three results counts.
  for (const char* sample : {"", "0", "75000"}) w = std::max(w, core::char_count(core::format_text(sample, p)));
  return static_cast<int>(w);
}

// A pixel width for n characters of the widget's font, with room for the frame.
int chars_wide(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 14; }

QIcon icon_file(const std::string& file) {
  if (file.empty()) return {};
  if (QFileInfo::exists(q(file))) return QIcon(q(file));
  // The null icon is what makes cell_icon fall back to its marker.
  return {};
}

// A cell's icon: the file when there is one, else a plain marker so that the user still sees
// that the row is marked.
QIcon cell_icon(const std::string& file, const QStyle* style) {
  if (file.empty()) return {};
  QIcon i = icon_file(file);
  return i.isNull() ? style->standardIcon(QStyle::SP_FileIcon) : i;
}

// A field added to ui::Cell that affects the display has to be compared here too, or a change in
// it alone goes unnoticed.
bool same_cell(const ui::Cell& a, const ui::Cell& b) {
  return a.value == b.value && a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.selected_fg == b.selected_fg &&
         a.selected_bg == b.selected_bg && a.icon == b.icon;
}
bool same_row(const ui::Row& a, const ui::Row& b) {
  // Levels are compared with their sign, so 1 and -1 differ although depth() gives 1 for both. The
  // size check also keeps the loop's index within b.
  if (a.level != b.level || a.cells.size() != b.cells.size()) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (!same_cell(a.cells[i], b.cells[i])) return false;
  return true;
}
bool same_columns(const std::vector<ui::Column>& a, const std::vector<ui::Column>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].header != b[i].header || a[i].picture != b[i].picture || a[i].width != b[i].width ||
        a[i].group != b[i].group || a[i].hidden != b[i].hidden)
      return false;
  return true;
}
// The sign is dropped and the result is at least 1: -3 gives 3 and 0 gives 1.
int depth(const ui::Row& r) { return std::max(1, std::abs(r.level)); }

bool field_kind(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::DropList || k == ControlKind::Spin ||
         k == ControlKind::Progress || k == ControlKind::Check;
}
// A subset of field_kind(), without drop lists, progress bars and check boxes.
bool editable_kind(ControlKind k) { return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin; }
bool rows_kind(ControlKind k) { return k == ControlKind::List || k == ControlKind::Tree; }

// A button small enough to sit beside the entry before it ("...", a calendar button).
bool small_button(const ControlState& s) { return plain(s.text).size() <= 3; }

// The code of a key as alert keys number them (ui/keys.h), 0 for keys they do not name.
int key_code(const QKeyEvent* e) {
  // Letters and digits keep Qt's value, the code of the upper-case character, so "a" and "A"
  // differ only by the Shift flag.
  const int k = e->key();
  int base = 0;
  // Counts on ui::key numbering F1 to F12 without gaps: F3 is F1 + 2.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) base = ui::key::F1 + (k - Qt::Key_F1);
  else if (k == Qt::Key_Tab || k == Qt::Key_Backtab) base = ui::key::Tab;
  else if (k == Qt::Key_Return || k == Qt::Key_Enter) base = ui::key::Enter;
  else if (k == Qt::Key_Escape) base = ui::key::Esc;
  else if (k == Qt::Key_Space) base = ui::key::Space;
  else if (k == Qt::Key_Delete) base = ui::key::Delete;
  else if (k == Qt::Key_Insert) base = ui::key::Insert;
  else if (k == Qt::Key_Apostrophe) base = ui::key::Apostrophe;
  else if (k == Qt::Key_PageUp) base = ui::key::PageUp;
  else if (k == Qt::Key_PageDown) base = ui::key::PageDown;
  else if (k == Qt::Key_End) base = ui::key::End;
  else if (k == Qt::Key_Home) base = ui::key::Home;
  else if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) base = k;
  // Returns before the modifiers are added, so a key without a name, or Ctrl pressed alone, gives
  // exactly 0.
  if (!base) return 0;
  const Qt::KeyboardModifiers m = e->modifiers();
  int code = base;
  // Qt usually reports Shift+Tab as Key_Backtab; setting Shift for it gives both forms the same
  // code.
  if ((m & Qt::ShiftModifier) || k == Qt::Key_Backtab) code |= ui::key::Shift;
  if (m & Qt::ControlModifier) code |= ui::key::Ctrl;
  if (m & Qt::AltModifier) code |= ui::key::Alt;
  return code;
}

// Rows count from 1, so 0 means no item or an item without a row number.
int row_of(const QTreeWidgetItem* item) { return item ? item->data(0, kRowRole).toInt() : 0; }

Qt::Alignment column_alignment(const ui::Column& c) {
  switch (c.align) {
    case ui::Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ui::Align::Auto: break;
  }
  // Reached for Auto: columns with a number picture go right, others left.
  return (number_picture(c.picture) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The text comes from prepare_editor(), not from the index, so that call has to come before the
// view opens the editor; otherwise the values of the previous one are used again.
QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const {
  auto* e = new QLineEdit(parent);
  e->setProperty(kEditorProperty, true);
  e->setFrame(false);
  e->setText(editor_text_);
  // Applied after the text is set, so a limit shorter than the text cuts it.
  if (editor_length_ > 0) e->setMaxLength(editor_length_);
  const int c = index.column();
  e->setAlignment(c < static_cast<int>(align_.size()) ? align_[c] : o.displayAlignment);
  e->selectAll();
  return e;
}

bool CellDelegate::eventFilter(QObject* o, QEvent* ev) {
  auto* e = qobject_cast<QLineEdit*>(o);
  // Objects without the marker property keep the standard delegate behaviour.
  if (!e || !e->property(kEditorProperty).isValid()) return QStyledItemDelegate::eventFilter(o, ev);
  // A key can arrive twice, first as ShortcutOverride and then as KeyPress. Accepting the first
  // keeps a window shortcut from taking the key; on_key runs for the second alone, so one press is
  // reported once.
  if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    int code = 0;
    switch (k->key()) {
      case Qt::Key_Tab: code = (k->modifiers() & Qt::ShiftModifier) ? (ui::key::Shift | ui::key::Tab) : ui::key::Tab; break;
      case Qt::Key_Backtab: code = ui::key::Shift | ui::key::Tab; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: code = ui::key::Enter; break;
      case Qt::Key_Escape: code = ui::key::Esc; break;
      default: break;
    }
    // Other keys go on to the line edit as ordinary typing.
    if (!code) return false;
    k->accept();
    if (ev->type() == QEvent::KeyPress && on_key) {
      // the index of the cell under the editor
      QWidget* view = e->parentWidget() ? e->parentWidget()->parentWidget() : nullptr;
      auto* tree = qobject_cast<QTreeWidget*>(view);
      // The editor is a child of the list's viewport, so its geometry is already in the
      // coordinates indexAt() expects. Without a tree the index is invalid.
      const QModelIndex index = tree ? tree->indexAt(e->geometry().center()) : QModelIndex();
      on_key(index, code, e->text());
    }
    // Stops the event here; the base delegate would otherwise commit or close the editor on these
    // keys.
    return true;
  }
  // Leaving the editor neither takes nor drops the text: the procedure closes the editor.
  if (ev->type() == QEvent::FocusOut) return false;
  return QStyledItemDelegate::eventFilter(o, ev);
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const {
  // The base call fills the option from the model, alignment included, so the changes below must
  // follow it.
  QStyledItemDelegate::initStyleOption(o, index);
  if (index.column() < static_cast<int>(align_.size())) o->displayAlignment = align_[index.column()];
  if (!(o->state & QStyle::State_Selected)) return;
  const QVariant bg = index.data(kSelBgRole), fg = index.data(kSelFgRole);
  // A cell without a colour of its own for the selected state keeps the palette's.
  if (bg.isValid()) o->palette.setColor(QPalette::Highlight, bg.value<QColor>());
  if (fg.isValid()) o->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
}

// Runs at each loss of focus, also when another window becomes active.
void TextBox::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (on_leave) on_leave();
}

// Qt calls this for the arrows, the wheel and the up and down keys, but not for setValue(), so
// values set by the program are not reported. The new value is in place when on_step runs.
void SpinBox::stepBy(int steps) {
  QSpinBox::stepBy(steps);
  if (on_step) on_step();
}

}  // namespace gui::view

namespace gui {

using view::q;

// The list is not owned and must outlive this widget's use of it. Its signals need only trigger a
// repaint, because no position is kept here.
GroupHeader::GroupHeader(QTreeWidget* view, QWidget* parent) : QWidget(parent), view_(view) {
  QHeaderView* h = view->header();
  connect(h, &QHeaderView::sectionResized, this, [this] { update(); });
  connect(h, &QHeaderView::sectionMoved, this, [this] { update(); });
  connect(h, &QHeaderView::geometriesChanged, this, [this] { update(); });
  connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GroupHeader::set_groups(std::vector<ui::ColumnGroup> g) {
  groups_ = std::move(g);
  // With no heading to show the whole row is hidden and takes no space in the layout.
  const bool any = std::any_of(groups_.begin(), groups_.end(), [](const ui::ColumnGroup& c) { return !c.heading.empty(); });
  setVisible(any);
  updateGeometry();
  update();
}

// The height follows the list's own header; the width is left to the layout.
QSize GroupHeader::sizeHint() const { return {0, view_->header()->sizeHint().height()}; }

void GroupHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QHeaderView* h = view_->header();
  // Section positions count from the viewport's left edge, so they are moved by the viewport's
  // offset inside the list.
  const int x0 = view_->viewport()->x();
  auto draw = [&](int left, int right, const QString& text) {
    QStyleOptionHeader o;
    o.initFrom(this);
    o.rect = QRect(x0 + left, 0, right - left, height());
    o.text = text;
    o.textAlignment = Qt::AlignCenter;
    o.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &o, &p, this);
  };
  // Each group over its shown columns (the columns stay in their declared order); the columns
  // no group names, and the room after the last, under an empty heading.
  int end = 0;
  const int n = h->count();
  std::vector<ui::ColumnGroup> groups = groups_;
  int covered = 0;
  for (const auto& g : groups) covered = std::max(covered, g.first - 1 + g.count);
  // With four columns and one group over the first two, `covered` is 2, and columns 3 and 4 each
  // get an empty group of their own.
  for (int c = covered; c < n; ++c) groups.push_back(ui::ColumnGroup{c + 1, 1, {}});
  for (const auto& g : groups) {
    int left = -1, right = -1;
    // `first` counts from 1 and `c` from 0; the test against n stops a group that reaches past the
    // last column.
    for (int c = g.first - 1; c < g.first - 1 + g.count && c < n; ++c) {
      if (h->isSectionHidden(c)) continue;
      const int l = h->sectionViewportPosition(c), r = l + h->sectionSize(c);
      if (left < 0) left = l;
      right = r;
    }
    if (left < 0) continue;
    draw(left, right, q(g.heading));
    end = std::max(end, right);
  }
  if (end < view_->viewport()->width()) draw(std::max(end, 0), view_->viewport()->width() + 2, {});
}

void TopWindow::closeEvent(QCloseEvent* e) {
  // The flag has to be set before the model closes the window; otherwise that close is refused as
  // well and reported as the user's.
  if (closing_by_model) {
    e->accept();
    return;
  }
  e->ignore();  // the procedure decides; it closes the window through the model
  if (on_close) on_close();
}

// Runs for resizes made by the program too, so on_resize alone does not tell that the user acted.
void TopWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (on_resize) on_resize(e->size());
}

}  // namespace gui
