#pragma once
// The small pieces the window views are made of (GUI thread; front end only): texts, colours,
// pictures and icons as the widgets need them, the key codes of alert keys, and the few widgets
// of our own (the list's cell delegate and header groups, the text and spin boxes that report the
// user, the top-level window that reports its close and resizes).
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"

class QKeyEvent;
class QStyle;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui::view {

constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr int kRowRole = Qt::UserRole + 1;    // 1-based row number of an item (column 0)
constexpr int kSelFgRole = Qt::UserRole + 2;  // colours of a selected cell
constexpr int kSelBgRole = Qt::UserRole + 3;

QString q(const std::string& s);
std::string upper(std::string_view s);
// A caption without its accelerator marks ("&&" stands for one "&").
QString plain(const std::string& caption);
// The letter a caption marks with "&" (lower case), or a null character when it marks none.
QChar marked_letter(const std::string& caption);
// A caption that marks no letter gets "&" before its first letter not in `taken` (compared in
// lower case), which is added to `taken`; the letters shown stay as they are. A caption that
// marks one, or whose letters are all taken, comes back as it is.
QString with_accelerator(const std::string& caption, QString& taken);
QColor rgb(int c);
bool number_picture(const std::string& p);
// The number of characters a picture shows.
int picture_width(const std::string& p);
// A pixel width for n characters of the widget's font, with room for the frame.
int chars_wide(const QWidget* w, int n);
QIcon icon_file(const std::string& file);
// A cell's icon: the file when there is one, else a plain marker so that the user still sees
// that the row is marked.
QIcon cell_icon(const std::string& file, const QStyle* style);
bool same_cell(const ui::Cell& a, const ui::Cell& b);
bool same_row(const ui::Row& a, const ui::Row& b);
bool same_columns(const std::vector<ui::Column>& a, const std::vector<ui::Column>& b);
int depth(const ui::Row& r);
bool field_kind(ui::ControlKind k);
bool editable_kind(ui::ControlKind k);
bool rows_kind(ui::ControlKind k);
// A button small enough to sit beside the entry before it ("...", a calendar button).
bool small_button(const ui::ControlState& s);
// The 1-based row of a list item (its place in the rows published).
int row_of(const QTreeWidgetItem* item);
// The code of a key as alert keys number them (ui/keys.h), 0 for keys they do not name.
int key_code(const QKeyEvent* e);

// The cells of a list: a selected cell keeps the colours the model gives it for the selected
// state, each column takes its alignment, and the editor the model opens over a cell is an entry
// whose Tab, Shift+Tab, Enter and Esc are the procedure's (on_key), not the view's.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The alignment of each column (0-based), from the columns the model declared.
  void set_alignments(std::vector<Qt::Alignment> a) { align_ = std::move(a); }
  // What the editor opened next shows, and the most characters it takes (0: no limit).
  void prepare_editor(QString text, int max_length) {
    editor_text_ = std::move(text);
    editor_length_ = max_length;
  }
  // A key that leaves the editor: ui::key::Tab, Shift | Tab, Enter or Esc, with the text typed.
  std::function<void(const QModelIndex& index, int key, const QString& text)> on_key;
  // The marker of the editor widget (a property), so that the window's key handling leaves its
  // keys to it.
  static constexpr const char* kEditorProperty = "kovi_cell_editor";

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override;
  void setEditorData(QWidget*, const QModelIndex&) const override {}  // the model's value, set once
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}  // through events

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::vector<Qt::Alignment> align_;
  QString editor_text_;
  int editor_length_ = 0;
};

// The alignment of a column's cells and heading.
Qt::Alignment column_alignment(const ui::Column& c);

// A multi-line text box that reports when the user leaves it.
class TextBox : public QPlainTextEdit {
 public:
  std::function<void()> on_leave;

 protected:
  void focusOutEvent(QFocusEvent* e) override;
};

// A spin box that reports the user's steps.
class SpinBox : public QSpinBox {
 public:
  std::function<void()> on_step;
  void stepBy(int steps) override;
};

}  // namespace gui::view

namespace gui {

// The captions of the header groups, painted as one header row above the list's own, each
// spanning the shown columns of its run (ui::column_groups()).
class GroupHeader : public QWidget {
 public:
  GroupHeader(QTreeWidget* view, QWidget* parent);
  void set_groups(std::vector<ui::ColumnGroup> g);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTreeWidget* view_;
  std::vector<ui::ColumnGroup> groups_;
};

// The top-level widget: reports the user's close and resizes.
class TopWindow : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;
  std::function<void()> on_close;  // the user asks to close
  std::function<void(QSize)> on_resize;
  bool closing_by_model = false;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

}  // namespace gui
