#include "platform/gui/window_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "platform/core/picture.h"
#include "platform/gui/list_view.h"
#include "platform/core/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace gui {

using ui::ControlKind;
using ui::ControlState;
using ui::EventKind;

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr int kRowRole = Qt::UserRole + 1;      // 1-based row number of an item (column 0)
constexpr int kSelFgRole = Qt::UserRole + 2;    // colours of a selected cell
constexpr int kSelBgRole = Qt::UserRole + 3;

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A caption without its accelerator marks ("&&" stands for one "&").
QString plain(const std::string& caption) {
  QString out;
  const QString in = q(caption);
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

bool number_picture(const std::string& p) {
  return p.size() >= 2 && p[0] == '@' && (p[1] == 'n' || p[1] == 'N');
}

// The number of characters a picture shows.
int picture_width(const std::string& p) {
  if (p.empty()) return 0;
  std::size_t w = 0;
  for (const char* sample : {"", "0", "75000"}) w = std::max(w, core::char_count(core::format_text(sample, p)));
  return static_cast<int>(w);
}

// A pixel width for n characters of the widget's font, with room for the frame.
int chars_wide(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 14; }

QIcon icon_file(const std::string& file) {
  if (file.empty()) return {};
  if (QFileInfo::exists(q(file))) return QIcon(q(file));
  return {};
}

// A cell's icon: the file when there is one, else a plain marker so that the user still sees
// that the row is marked.
QIcon cell_icon(const std::string& file, const QStyle* style) {
  if (file.empty()) return {};
  QIcon i = icon_file(file);
  return i.isNull() ? style->standardIcon(QStyle::SP_FileIcon) : i;
}

bool same_cell(const ui::Cell& a, const ui::Cell& b) {
  return a.value == b.value && a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.selected_fg == b.selected_fg &&
         a.selected_bg == b.selected_bg && a.icon == b.icon;
}
bool same_row(const ui::Row& a, const ui::Row& b) {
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
int depth(const ui::Row& r) { return std::max(1, std::abs(r.level)); }

bool field_kind(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::DropList || k == ControlKind::Spin ||
         k == ControlKind::Progress || k == ControlKind::Check;
}
bool editable_kind(ControlKind k) { return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin; }
bool rows_kind(ControlKind k) { return k == ControlKind::List || k == ControlKind::Tree; }

// A button small enough to sit beside the entry before it ("...", a calendar button).
bool small_button(const ControlState& s) { return plain(s.text).size() <= 3; }

// The code of a key as alert keys number them (ui/keys.h), 0 for keys they do not name.
int key_code(const QKeyEvent* e) {
  const int k = e->key();
  int base = 0;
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
  if (!base) return 0;
  const Qt::KeyboardModifiers m = e->modifiers();
  int code = base;
  if ((m & Qt::ShiftModifier) || k == Qt::Key_Backtab) code |= ui::key::Shift;
  if (m & Qt::ControlModifier) code |= ui::key::Ctrl;
  if (m & Qt::AltModifier) code |= ui::key::Alt;
  return code;
}

// Lets a selected cell keep the colours the model gives it for the selected state.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(o, index);
    if (!(o->state & QStyle::State_Selected)) return;
    const QVariant bg = index.data(kSelBgRole), fg = index.data(kSelFgRole);
    if (bg.isValid()) o->palette.setColor(QPalette::Highlight, bg.value<QColor>());
    if (fg.isValid()) o->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
  }
};

// A multi-line text box that reports when the user leaves it.
class TextBox : public QPlainTextEdit {
 public:
  std::function<void()> on_leave;

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    if (on_leave) on_leave();
  }
};

// A spin box that reports the user's steps.
class SpinBox : public QSpinBox {
 public:
  std::function<void()> on_step;
  void stepBy(int steps) override {
    QSpinBox::stepBy(steps);
    if (on_step) on_step();
  }
};

}  // namespace

// The captions of the header groups, painted as one header row above the list's own, each
// spanning its run of neighbouring columns.
class GroupHeader : public QWidget {
 public:
  GroupHeader(QTreeWidget* view, QWidget* parent) : QWidget(parent), view_(view) {
    QHeaderView* h = view->header();
    connect(h, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { update(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void set_groups(std::vector<QString> g) {
    groups_ = std::move(g);
    const bool any = std::any_of(groups_.begin(), groups_.end(), [](const QString& s) { return !s.isEmpty(); });
    setVisible(any);
    updateGeometry();
    update();
  }
  QSize sizeHint() const override { return {0, view_->header()->sizeHint().height()}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QHeaderView* h = view_->header();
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
    int start = -1, end = -1;
    QString current;
    for (int v = 0; v < h->count(); ++v) {
      const int logical = h->logicalIndex(v);
      if (h->isSectionHidden(logical)) continue;
      const QString g = logical < static_cast<int>(groups_.size()) ? groups_[logical] : QString();
      const int left = h->sectionViewportPosition(logical), right = left + h->sectionSize(logical);
      if (start >= 0 && g == current && !g.isEmpty()) {
        end = right;
        continue;
      }
      if (start >= 0) draw(start, end, current);
      start = left;
      end = right;
      current = g;
    }
    if (start >= 0) draw(start, end, current);
    if (end < view_->viewport()->width()) draw(std::max(end, 0), view_->viewport()->width() + 2, {});
  }

 private:
  QTreeWidget* view_;
  std::vector<QString> groups_;
};

// The top-level widget: reports the user's close and resizes.
class TopWindow : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;
  std::function<void()> on_close;         // the user asks to close
  std::function<void(QSize)> on_resize;
  bool closing_by_model = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (closing_by_model) {
      e->accept();
      return;
    }
    e->ignore();  // the procedure decides; it closes the window through the model
    if (on_close) on_close();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    if (on_resize) on_resize(e->size());
  }
};

struct WindowView::View {
  std::shared_ptr<const ControlState> st;
  QWidget* w = nullptr;        // the control's own widget
  QWidget* outer = nullptr;    // what is shown or hidden (a list with its group header)
  QLabel* label = nullptr;     // prompt
  ListWidget* list = nullptr;
  GroupHeader* groups = nullptr;
  std::vector<QTreeWidgetItem*> items;  // by row
  QButtonGroup* radios = nullptr;       // option
  QTabWidget* sheet = nullptr;          // tab: its sheet
  int tab_index = -1;
  QStatusBar* status = nullptr;
  std::vector<QLabel*> zones;
  QToolBar* toolbar = nullptr;
  std::string shown;  // what an editable widget shows, as the model set it or the user sent it
};

// ---- Building ----------------------------------------------------------------------------------

WindowView::WindowView(ui::SnapshotPtr snapshot, QWidget* owner, Sender sender)
    : snap_(std::move(snapshot)), owner_(owner), send_(std::move(sender)) {
  top_ = new TopWindow(owner, Qt::Window);
  guard_ = top_;
  top_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (owner) top_->setWindowModality(Qt::WindowModal);
  top_->on_close = [this] { user_close(); };
  top_->on_resize = [this](QSize size) {
    if (!armed_ || applying_) return;
    ui::Event e;
    e.kind = EventKind::Sized;
    e.width = size.width();
    e.height = size.height();
    send(std::move(e));
  };
  build();
  applying_ = true;
  apply_window(nullptr);
  top_->adjustSize();
  place();
  if (!snap_->hidden) {
    top_->show();
    top_->raise();
    top_->activateWindow();
    // Painted now, also where no window manager asks for it.
    QTimer::singleShot(0, top_, [this] { top_->update(); });
  }
  applying_ = false;
  // The resizes of the first show are the layout's, not the user's.
  QTimer::singleShot(0, top_, [this] { armed_ = true; });
}

WindowView::~WindowView() {
  if (guard_) {
    top_->closing_by_model = true;
    top_->on_close = nullptr;
    top_->on_resize = nullptr;
    delete top_;
  }
}

QMainWindow* WindowView::top() const { return guard_; }

void WindowView::place() {
  // Over the caller (the window it is modal to, else the window the user was in), else in the
  // middle of the screen; always whole on the screen.
  QWidget* over = owner_ ? owner_.data() : QApplication::activeWindow();
  if (over == top_) over = nullptr;
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect around = over ? over->frameGeometry() : area;
  QRect r(QPoint(0, 0), top_->frameGeometry().size());
  r.moveCenter(around.center());
  r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
  r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
  top_->move(r.topLeft());
}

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
  column->addWidget(form, stretching ? 1 : 0);
  // The closing run of buttons of the window goes to the bottom right, as in any dialog.
  std::vector<std::size_t> closing;
  for (std::size_t i = views_.size(); i-- > 0;) {
    const ControlState& s = *views_[i]->st;
    if (!s.parent.empty()) continue;
    if (s.kind == ControlKind::Toolbar || s.kind == ControlKind::StatusBar) continue;
    if (s.kind != ControlKind::Button || views_[i]->w) break;
    closing.insert(closing.begin(), i);
  }
  if (!stretching) column->addStretch(1);
  if (!closing.empty()) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (std::size_t i : closing) row->addWidget(make(i));
    column->addLayout(row);
  }
  top_->setCentralWidget(central);
  for (std::size_t i = 0; i < views_.size(); ++i) apply_control(i, nullptr);
  set_tab_order();
  applying_ = false;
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
  // The window's closing run of buttons stays out of the grid.
  std::size_t end = kids.size();
  if (parent.empty())
    while (end > 0 && views_[kids[end - 1]]->st->kind == ControlKind::Button) --end;
  int row = 0, stretching = 0;
  auto field_cell = [&](std::size_t& k, QWidget* field, int r, bool wide) {
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(field, wide ? 1 : 0);
    while (k + 1 < end && views_[kids[k + 1]]->st->kind == ControlKind::Button && small_button(*views_[kids[k + 1]]->st)) {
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

QWidget* WindowView::make(std::size_t i) {
  View& v = *views_[i];
  const ControlState& s = *v.st;
  const bool in_toolbar = [&] {
    std::size_t p = find_index(s.parent);
    return p != npos && views_[p]->st->kind == ControlKind::Toolbar;
  }();
  switch (s.kind) {
    case ControlKind::Prompt: {
      auto* l = new QLabel;
      v.label = l;
      attach(i, l);
      return l;
    }
    case ControlKind::Entry: {
      auto* e = new QLineEdit;
      attach(i, e);
      const int chars = picture_width(s.picture);
      e->setFixedWidth(chars_wide(e, std::clamp(chars ? chars : 20, 3, 45)));
      if (number_picture(s.picture)) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      QObject::connect(e, &QLineEdit::editingFinished, e, [this, i] { commit(i); });
      return e;
    }
    case ControlKind::Text: {
      auto* t = new TextBox;
      attach(i, t);
      t->setTabChangesFocus(true);
      t->setMinimumWidth(chars_wide(t, 40));
      t->setMinimumHeight(t->fontMetrics().lineSpacing() * 4 + 12);
      t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      t->setFixedHeight(t->fontMetrics().lineSpacing() * 4 + 12);
      t->on_leave = [this, i] { commit(i); };
      return t;
    }
    case ControlKind::Button: {
      QAbstractButton* b;
      if (in_toolbar) {
        auto* tb = new QToolButton;
        tb->setAutoRaise(true);
        b = tb;
      } else {
        auto* pb = new QPushButton;
        pb->setAutoDefault(false);
        pb->setMinimumWidth(std::max(pb->sizeHint().width(), chars_wide(pb, 8)));
        b = pb;
      }
      attach(i, b);
      QObject::connect(b, &QAbstractButton::clicked, b, [this, i] {
        if (!applying_) press(i);
      });
      return b;
    }
    case ControlKind::Check: {
      auto* c = new QCheckBox;
      attach(i, c);
      QObject::connect(c, &QCheckBox::clicked, c, [this, i](bool on) {
        if (applying_) return;
        commit_focused();
        ui::Event e;
        e.kind = EventKind::Accepted;
        e.control = views_[i]->st->name;
        e.value = on ? views_[i]->st->true_value : views_[i]->st->false_value;
        send(std::move(e));
      });
      return c;
    }
    case ControlKind::Option: {
      auto* box = new QGroupBox;
      attach(i, box);
      v.radios = new QButtonGroup(box);
      std::vector<std::size_t> radios;
      for (std::size_t j = 0; j < views_.size(); ++j)
        if (views_[j]->st->kind == ControlKind::Radio && ui::Window::is(views_[j]->st->parent, s.name)) radios.push_back(j);
      bool across = radios.size() <= 3;
      for (std::size_t j : radios) across = across && plain(views_[j]->st->text).size() <= 24;
      QBoxLayout* lay = across ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
      lay->setSpacing(across ? 18 : 4);
      for (std::size_t j : radios) {
        auto* r = new QRadioButton;
        attach(j, r);
        v.radios->addButton(r);
        lay->addWidget(r);
        QObject::connect(r, &QRadioButton::clicked, r, [this, i, j] {
          if (applying_) return;
          commit_focused();
          ui::Event e;
          e.kind = EventKind::Accepted;
          e.control = views_[i]->st->name;
          e.value = views_[j]->st->value;
          send(std::move(e));
        });
      }
      if (across) lay->addStretch(1);
      // Other controls placed in the option group follow its radios.
      for (std::size_t j = 0; j < views_.size(); ++j)
        if (views_[j]->st->kind != ControlKind::Radio && ui::Window::is(views_[j]->st->parent, s.name))
          lay->addWidget(make(j));
      box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
      return box;
    }
    case ControlKind::DropList: {
      auto* c = new QComboBox;
      attach(i, c);
      c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      QObject::connect(c, &QComboBox::activated, c, [this, i](int index) {
        if (applying_) return;
        const auto& items = views_[i]->st->items;
        if (index < 0 || index >= static_cast<int>(items.size())) return;
        ui::Event e;
        e.kind = EventKind::Accepted;
        e.control = views_[i]->st->name;
        e.value = items[index].value;
        send(std::move(e));
      });
      return c;
    }
    case ControlKind::Spin: {
      auto* sp = new SpinBox;
      attach(i, sp);
      sp->setKeyboardTracking(false);
      sp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      QObject::connect(sp, &QSpinBox::editingFinished, sp, [this, i] { commit(i); });
      sp->on_step = [this, i, sp] {
        if (applying_) return;
        views_[i]->shown = sp->text().toStdString();
        ui::Event e;
        e.kind = EventKind::NewSelection;
        e.control = views_[i]->st->name;
        e.value = std::to_string(sp->value());
        send(std::move(e));
      };
      return sp;
    }
    case ControlKind::Progress: {
      auto* p = new QProgressBar;
      attach(i, p);
      p->setMinimumWidth(chars_wide(p, 30));
      return p;
    }
    case ControlKind::Sheet: {
      auto* t = new QTabWidget;
      attach(i, t);
      int stretching = 0;
      for (std::size_t j = 0; j < views_.size(); ++j) {
        View& tab = *views_[j];
        if (tab.st->kind != ControlKind::Tab || !ui::Window::is(tab.st->parent, s.name)) continue;
        auto* page = new QWidget;
        attach(j, page);
        stretching += lay_out(page, tab.st->name);
        if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) grid->setRowStretch(grid->rowCount(), stretching ? 0 : 1);
        tab.sheet = t;
        tab.tab_index = t->addTab(page, q(tab.st->text));
      }
      if (stretching) {
        QSizePolicy sp = t->sizePolicy();
        sp.setVerticalStretch(1);
        t->setSizePolicy(sp);
      }
      QObject::connect(t, &QTabWidget::currentChanged, t, [this, i](int index) {
        if (applying_ || index < 0) return;
        ui::Event e;
        e.kind = EventKind::NewSelection;
        e.control = views_[i]->st->name;
        e.value = std::to_string(index + 1);
        send(std::move(e));
      });
      return t;
    }
    case ControlKind::Group: {
      auto* box = new QGroupBox;
      attach(i, box);
      const int stretching = lay_out(box, s.name);
      if (stretching) {
        QSizePolicy sp = box->sizePolicy();
        sp.setVerticalStretch(1);
        box->setSizePolicy(sp);
      }
      return box;
    }
    case ControlKind::List:
    case ControlKind::Tree: {
      auto* frame = new QWidget;
      auto* lay = new QVBoxLayout(frame);
      lay->setContentsMargins(0, 0, 0, 0);
      lay->setSpacing(0);
      auto* t = new ListWidget;
      v.list = t;
      attach(i, t);
      v.outer = frame;
      by_widget_[frame] = i;
      by_widget_[t->viewport()] = i;
      t->setItemDelegate(new CellDelegate(t));
      t->setSelectionMode(QAbstractItemView::SingleSelection);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->setExpandsOnDoubleClick(false);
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
      by_widget_[t->bar()] = i;
      t->on_scroll = [this, i](int code, int n) {
        if (applying_ || !usable(i)) return;
        ui::Event e;
        e.kind = EventKind::Scrolled;
        e.control = views_[i]->st->name;
        e.number = code;
        e.row = n;
        send(std::move(e));
      };
      QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this, i](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (applying_ || !now) return;
        ui::Event e;
        e.kind = EventKind::NewSelection;
        e.control = views_[i]->st->name;
        e.row = row_of(*views_[i], now);
        send(std::move(e));
      });
      auto expand = [this, i](QTreeWidgetItem* item, bool open) {
        if (applying_) return;
        ui::Event e;
        e.kind = open ? EventKind::Expanded : EventKind::Contracted;
        e.control = views_[i]->st->name;
        e.row = row_of(*views_[i], item);
        send(std::move(e));
      };
      QObject::connect(t, &QTreeWidget::itemExpanded, t, [expand](QTreeWidgetItem* it) { expand(it, true); });
      QObject::connect(t, &QTreeWidget::itemCollapsed, t, [expand](QTreeWidgetItem* it) { expand(it, false); });
      return frame;
    }
    case ControlKind::Image: {
      auto* l = new QLabel;
      attach(i, l);
      l->setAlignment(Qt::AlignCenter);
      return l;
    }
    case ControlKind::Radio:
    case ControlKind::Tab:
    case ControlKind::Toolbar:
    case ControlKind::StatusBar: {
      // Out of their container: a caption keeps them visible to the user.
      auto* l = new QLabel;
      attach(i, l);
      return l;
    }
  }
  return nullptr;
}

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

// ---- Applying snapshots ----------------------------------------------------------------------

bool WindowView::same_structure(const ui::WindowSnapshot& s) const {
  if (s.controls.size() != views_.size()) return false;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const ControlState& a = *s.controls[i];
    const ControlState& b = *views_[i]->st;
    if (a.kind != b.kind || !ui::Window::is(a.name, b.name) || !ui::Window::is(a.parent, b.parent)) return false;
    if (a.kind == ControlKind::Button && a.parent.empty() != b.parent.empty()) return false;
  }
  return true;
}

void WindowView::apply(ui::SnapshotPtr snapshot) {
  if (!guard_ || snapshot->serial < snap_->serial) return;
  ui::SnapshotPtr before = std::move(snap_);
  snap_ = std::move(snapshot);
  applying_ = true;
  if (!same_structure(*snap_)) {
    clear();
    build();
    applying_ = true;
    if (top_->isVisible()) top_->centralWidget()->show();  // now, not when the loop comes round
    apply_window(nullptr);
  } else {
    for (std::size_t i = 0; i < views_.size(); ++i) {
      if (snap_->controls[i] == views_[i]->st) continue;
      std::shared_ptr<const ControlState> old = views_[i]->st;
      views_[i]->st = snap_->controls[i];
      apply_control(i, old.get());
    }
    apply_window(before.get());
  }
  applying_ = false;
}

void WindowView::apply_window(const ui::WindowSnapshot* before) {
  const ui::WindowSnapshot& s = *snap_;
  if (!before || before->title != s.title) top_->setWindowTitle(q(s.title));
  if (before && before->hidden != s.hidden) {
    if (s.hidden) top_->hide();
    else {
      top_->show();
      top_->raise();
    }
  }
  // The focus the procedure asks for; its own echo of the user's moves is not a request.
  if (!before || before->focus != s.focus) {
    auto echo = std::find_if(focus_echo_.begin(), focus_echo_.end(),
                             [&](const std::string& n) { return ui::Window::is(n, s.focus); });
    if (echo != focus_echo_.end()) {
      focus_echo_.erase(focus_echo_.begin(), echo + 1);
    } else if (!s.focus.empty()) {
      std::size_t i = find_index(s.focus);
      if (i != npos) {
        View& v = *views_[i];
        QWidget* w = v.list ? v.list : v.w;
        if (v.st->kind == ControlKind::Option && v.radios) {
          w = v.radios->checkedButton() ? v.radios->checkedButton() : v.radios->buttons().value(0);
        }
        if (v.st->kind == ControlKind::Tab && v.sheet) {
          v.sheet->setCurrentIndex(v.tab_index);
          w = v.sheet;
        }
        if (w) w->setFocus(Qt::OtherFocusReason);
      }
    } else if (!before) {
      // nothing asked: the first control that takes the focus
      for (auto& v : views_) {
        QWidget* w = v->list ? v->list : v->w;
        if (w && editable_kind(v->st->kind) && w->isEnabled() && !v->st->hidden) {
          w->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
  }
}

void WindowView::apply_common(View& v, QWidget* w, const ControlState& now, const ControlState* before) {
  if (!w) return;
  if (!before || before->hidden != now.hidden) (v.outer ? v.outer : w)->setVisible(!now.hidden);
  if (!before || before->enabled != now.enabled) (v.outer ? v.outer : w)->setEnabled(now.enabled);
  if (!before || before->tip != now.tip) w->setToolTip(q(now.tip));
  const bool colors = !before || before->fg != now.fg || before->bg != now.bg || before->required != now.required ||
                      before->read_only != now.read_only;
  if (colors) {
    QPalette p = QApplication::palette(w);
    const bool entry = editable_kind(now.kind) || now.kind == ControlKind::DropList;
    if (now.fg >= 0) {
      p.setColor(QPalette::WindowText, rgb(now.fg));
      p.setColor(QPalette::Text, rgb(now.fg));
      p.setColor(QPalette::ButtonText, rgb(now.fg));
    }
    if (now.bg >= 0) {
      p.setColor(entry ? QPalette::Base : QPalette::Window, rgb(now.bg));
      p.setColor(QPalette::Button, rgb(now.bg));
      if (!entry) w->setAutoFillBackground(true);
    } else if (entry && now.read_only) {
      p.setColor(QPalette::Base, p.color(QPalette::Window));
    } else if (entry && now.required) {
      p.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xE6));
    }
    w->setPalette(p);
  }
  if (!before || before->cursor != now.cursor) {
    if (!now.cursor.empty() && QFileInfo::exists(q(now.cursor))) w->setCursor(QCursor(QPixmap(q(now.cursor))));
    else w->unsetCursor();
  }
}

void WindowView::apply_control(std::size_t i, const ControlState* before) {
  View& v = *views_[i];
  const ControlState& s = *v.st;
  auto changed = [&](auto member) { return !before || before->*member != s.*member; };
  switch (s.kind) {
    case ControlKind::Prompt:
      if (v.label && changed(&ControlState::text)) v.label->setText(v.label->buddy() ? q(s.text) : plain(s.text));
      apply_common(v, v.w, s, before);
      break;
    case ControlKind::Entry: {
      auto* e = static_cast<QLineEdit*>(v.w);
      // A secret is edited as its value with its characters hidden; the model's display of it is
      // only a mask.
      e->setEchoMode(s.password ? QLineEdit::Password : QLineEdit::Normal);
      const std::string& txt = s.password ? s.value : s.display;
      const std::string before_txt = before ? (before->password ? before->value : before->display) : std::string();
      // A new publish answers the user's typing too: show what the model made of it.
      if (changed(&ControlState::display) || changed(&ControlState::value) || v.shown != before_txt ||
          e->text().toStdString() != txt) {
        if (!(before && before_txt == txt && e->hasFocus() && e->isModified())) {
          v.shown = txt;
          e->setText(q(txt));
          e->setModified(false);
        }
      }
      if (changed(&ControlState::read_only)) e->setReadOnly(s.read_only);
      if (changed(&ControlState::picture)) {
        const int chars = picture_width(s.picture);
        e->setFixedWidth(chars_wide(e, std::clamp(chars ? chars : 20, 3, 45)));
        e->setAlignment((number_picture(s.picture) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        const bool text = s.picture.size() > 2 && (s.picture[1] == 's' || s.picture[1] == 'S');
        e->setMaxLength(text && chars > 0 ? chars : 32767);
      }
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Text: {
      auto* t = static_cast<QPlainTextEdit*>(v.w);
      if (changed(&ControlState::display) || t->toPlainText().toStdString() != s.display) {
        if (!(before && before->display == s.display && t->hasFocus())) {
          v.shown = s.display;
          t->setPlainText(q(s.display));
        }
      }
      if (changed(&ControlState::read_only)) t->setReadOnly(s.read_only);
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Button: {
      auto* b = static_cast<QAbstractButton*>(v.w);
      if (changed(&ControlState::text)) b->setText(q(s.text));
      if (changed(&ControlState::icon)) {
        QIcon icon = icon_file(s.icon);
        b->setIcon(icon);
        if (auto* tb = qobject_cast<QToolButton*>(b))
          tb->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
      }
      if (auto* pb = qobject_cast<QPushButton*>(b); pb && changed(&ControlState::is_default)) pb->setDefault(s.is_default);
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Check: {
      auto* c = static_cast<QCheckBox*>(v.w);
      if (changed(&ControlState::text)) c->setText(q(s.text));
      c->setChecked(s.value == s.true_value);
      if (changed(&ControlState::read_only)) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents, s.read_only);
        c->setFocusPolicy(s.read_only ? Qt::NoFocus : Qt::StrongFocus);
      }
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Option: {
      auto* box = static_cast<QGroupBox*>(v.w);
      if (changed(&ControlState::text)) box->setTitle(q(s.text));
      // The chosen radio is the one holding the group's value.
      QAbstractButton* chosen = nullptr;
      for (std::size_t j = 0; j < views_.size(); ++j)
        if (views_[j]->st->kind == ControlKind::Radio && ui::Window::is(views_[j]->st->parent, s.name) &&
            views_[j]->st->value == s.value)
          chosen = static_cast<QAbstractButton*>(views_[j]->w);
      if (chosen) chosen->setChecked(true);
      else if (QAbstractButton* on = v.radios->checkedButton()) {
        v.radios->setExclusive(false);
        on->setChecked(false);
        v.radios->setExclusive(true);
      }
      if (changed(&ControlState::read_only))
        for (QAbstractButton* r : v.radios->buttons()) r->setAttribute(Qt::WA_TransparentForMouseEvents, s.read_only);
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Radio: {
      if (auto* r = qobject_cast<QRadioButton*>(v.w)) {
        if (changed(&ControlState::text)) r->setText(q(s.text));
        // a radio's own value may change the group's choice
        if (before && before->value != s.value) {
          std::size_t p = find_index(s.parent);
          if (p != npos) apply_control(p, views_[p]->st.get());
        }
      } else if (auto* l = qobject_cast<QLabel*>(v.w)) {
        l->setText(plain(s.text));
      }
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::DropList: {
      auto* c = static_cast<QComboBox*>(v.w);
      bool items = !before || before->items.size() != s.items.size();
      for (std::size_t k = 0; !items && k < s.items.size(); ++k)
        items = before->items[k].text != s.items[k].text || before->items[k].value != s.items[k].value;
      if (items) {
        c->clear();
        for (const auto& it : s.items) c->addItem(plain(it.text), q(it.value));
      }
      c->setCurrentIndex(s.selection - 1);
      if (changed(&ControlState::read_only) || changed(&ControlState::enabled))
        c->setEnabled(s.enabled && !s.read_only);
      apply_common(v, v.w, s, before);
      if (s.read_only) c->setEnabled(false);
      break;
    }
    case ControlKind::Spin: {
      auto* sp = static_cast<QSpinBox*>(v.w);
      if (changed(&ControlState::low) || changed(&ControlState::high) || changed(&ControlState::step)) {
        sp->setRange(s.low, s.high);
        sp->setSingleStep(std::max(1, s.step));
        sp->setMinimumWidth(chars_wide(sp, std::max<int>(std::to_string(s.high).size(), 2) + 3));
      }
      if (!(before && before->value == s.value && sp->hasFocus())) {
        sp->setValue(std::atoi(s.value.c_str()));
        v.shown = sp->text().toStdString();
      }
      if (changed(&ControlState::read_only)) sp->setReadOnly(s.read_only);
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Progress: {
      auto* p = static_cast<QProgressBar*>(v.w);
      if (changed(&ControlState::low) || changed(&ControlState::high)) p->setRange(s.low, std::max(s.low, s.high));
      p->setValue(std::clamp(std::atoi(s.value.c_str()), p->minimum(), p->maximum()));
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Sheet: {
      auto* t = static_cast<QTabWidget*>(v.w);
      if (s.selection >= 1 && s.selection <= t->count()) t->setCurrentIndex(s.selection - 1);
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::Tab: {
      if (!v.sheet) {
        apply_common(v, v.w, s, before);
        break;
      }
      if (changed(&ControlState::text)) v.sheet->setTabText(v.tab_index, q(s.text));
      if (changed(&ControlState::hidden)) v.sheet->setTabVisible(v.tab_index, !s.hidden);
      if (changed(&ControlState::enabled)) v.sheet->setTabEnabled(v.tab_index, s.enabled);
      if (changed(&ControlState::tip)) v.sheet->setTabToolTip(v.tab_index, q(s.tip));
      break;
    }
    case ControlKind::Group: {
      auto* box = static_cast<QGroupBox*>(v.w);
      if (changed(&ControlState::text)) box->setTitle(q(s.text));
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::List:
    case ControlKind::Tree: {
      if (!before || !same_columns(before->columns, s.columns)) apply_columns(v, s);
      apply_rows(v, s, before);
      if (s.kind == ControlKind::List) v.list->set_paging(s.paging);
      apply_common(v, v.list, s, before);
      break;
    }
    case ControlKind::Image: {
      auto* l = static_cast<QLabel*>(v.w);
      if (changed(&ControlState::icon)) {
        QPixmap pix;
        if (!s.icon.empty() && QFileInfo::exists(q(s.icon))) pix.load(q(s.icon));
        if (!pix.isNull()) {
          if (pix.width() > 240 || pix.height() > 160) pix = pix.scaled(240, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
          l->setPixmap(pix);
          l->setFrameShape(QFrame::NoFrame);
        } else {
          // the file is not there: a frame with its name keeps the place on the form
          l->setText(QFileInfo(q(s.icon)).fileName());
          l->setFrameShape(QFrame::StyledPanel);
          l->setMinimumSize(96, 48);
          l->setForegroundRole(QPalette::PlaceholderText);
        }
      }
      apply_common(v, v.w, s, before);
      break;
    }
    case ControlKind::StatusBar: {
      if (!v.status) break;
      if (v.zones.size() != s.zones.size()) {
        for (QLabel* l : v.zones) delete l;
        v.zones.clear();
        for (std::size_t k = 0; k < s.zones.size(); ++k) {
          auto* l = new QLabel;
          l->setContentsMargins(4, 0, 4, 0);
          v.status->addPermanentWidget(l, k == 0 ? 1 : 0);
          if (k > 0) l->setMinimumWidth(chars_wide(l, 12));
          v.zones.push_back(l);
        }
      }
      for (std::size_t k = 0; k < s.zones.size(); ++k) v.zones[k]->setText(q(s.zones[k]));
      if (!before || before->hidden != s.hidden) v.status->setVisible(!s.hidden);
      break;
    }
    case ControlKind::Toolbar: {
      if (!v.toolbar) break;
      if (!before || before->hidden != s.hidden) v.toolbar->setVisible(!s.hidden);
      if (!before || before->enabled != s.enabled) v.toolbar->setEnabled(s.enabled);
      break;
    }
  }
}

void WindowView::apply_columns(View& v, const ControlState& s) {
  QTreeWidget* t = v.list;
  std::size_t cells = 0;
  for (const auto& r : s.rows) cells = std::max(cells, r.cells.size());
  const int n = static_cast<int>(std::max<std::size_t>({s.columns.size(), cells, 1}));
  t->setColumnCount(n);
  QStringList headers;
  std::vector<QString> groups;
  for (int c = 0; c < n; ++c) {
    const ui::Column* col = c < static_cast<int>(s.columns.size()) ? &s.columns[c] : nullptr;
    headers << (col ? q(col->header) : QString());
    groups.push_back(col ? q(col->group) : QString());
  }
  t->setHeaderLabels(headers);
  t->setHeaderHidden(s.columns.empty());
  int total = 0;
  for (int c = 0; c < n; ++c) {
    const ui::Column* col = c < static_cast<int>(s.columns.size()) ? &s.columns[c] : nullptr;
    t->setColumnHidden(c, col && col->hidden);
    if (col && number_picture(col->picture))
      t->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    int chars = col ? (col->width ? col->width : picture_width(col->picture)) : 0;
    if (col) chars = std::max<int>(chars, static_cast<int>(col->header.size()) + 2);
    if (chars > 0) t->setColumnWidth(c, chars_wide(t, std::min(chars, 60)) + (c == 0 && s.kind == ControlKind::Tree ? 40 : 0));
    if (!(col && col->hidden)) total += t->columnWidth(c);
  }
  // wide enough to show every column the model declared, within reason
  if (!s.columns.empty()) t->setMinimumWidth(std::min(total + 2 * t->frameWidth() + 20, 960));
  if (v.groups) v.groups->set_groups(std::move(groups));
}

int WindowView::row_of(const View& v, QTreeWidgetItem* item) const {
  return item ? item->data(0, kRowRole).toInt() : 0;
}

void WindowView::apply_rows(View& v, const ControlState& s, const ControlState* before) {
  QTreeWidget* t = v.list;
  const bool tree = s.kind == ControlKind::Tree;
  const int ncols = t->columnCount();
  auto fill = [&](QTreeWidgetItem* item, const ui::Row& r, const ui::Row* old) {
    for (int c = 0; c < static_cast<int>(r.cells.size()) && c < ncols; ++c) {
      const ui::Cell& cell = r.cells[c];
      if (old && c < static_cast<int>(old->cells.size()) && same_cell(old->cells[c], cell)) continue;
      item->setText(c, q(cell.text));
      const ui::Column* col = c < static_cast<int>(s.columns.size()) ? &s.columns[c] : nullptr;
      if (col && number_picture(col->picture)) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
      item->setData(c, Qt::ForegroundRole, cell.fg >= 0 ? QVariant(QBrush(rgb(cell.fg))) : QVariant());
      item->setData(c, Qt::BackgroundRole, cell.bg >= 0 ? QVariant(QBrush(rgb(cell.bg))) : QVariant());
      item->setData(c, kSelFgRole, cell.selected_fg >= 0 ? QVariant(rgb(cell.selected_fg)) : QVariant());
      item->setData(c, kSelBgRole, cell.selected_bg >= 0 ? QVariant(rgb(cell.selected_bg)) : QVariant());
      item->setIcon(c, cell_icon(cell.icon, t->style()));
    }
  };
  bool rebuild = !before || before->rows.size() != s.rows.size() || v.items.size() != s.rows.size();
  if (!rebuild && tree)
    for (std::size_t r = 0; r < s.rows.size() && !rebuild; ++r) rebuild = depth(before->rows[r]) != depth(s.rows[r]);
  if (rebuild) {
    const int scroll = t->verticalScrollBar()->value();
    t->clear();
    v.items.clear();
    std::vector<std::pair<int, QTreeWidgetItem*>> path;  // open ancestors: depth, item
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      const ui::Row& row = s.rows[r];
      QTreeWidgetItem* item;
      if (tree) {
        const int d = depth(row);
        while (!path.empty() && path.back().first >= d) path.pop_back();
        item = path.empty() ? new QTreeWidgetItem(t) : new QTreeWidgetItem(path.back().second);
        path.emplace_back(d, item);
      } else {
        item = new QTreeWidgetItem(t);
      }
      item->setData(0, kRowRole, static_cast<int>(r) + 1);
      fill(item, row, nullptr);
      v.items.push_back(item);
    }
    if (tree)
      for (std::size_t r = 0; r < s.rows.size(); ++r) v.items[r]->setExpanded(s.rows[r].level >= 0);
    // widths the model leaves to the driver: as wide as the contents
    for (int c = 0; c < ncols; ++c) {
      const bool free = c >= static_cast<int>(s.columns.size()) ||
                        (s.columns[c].width == 0 && picture_width(s.columns[c].picture) == 0);
      if (free && c + 1 < ncols) t->resizeColumnToContents(c);
    }
    t->verticalScrollBar()->setValue(scroll);
  } else {
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      if (same_row(before->rows[r], s.rows[r])) continue;
      fill(v.items[r], s.rows[r], &before->rows[r]);
      if (tree && (before->rows[r].level >= 0) != (s.rows[r].level >= 0)) v.items[r]->setExpanded(s.rows[r].level >= 0);
    }
  }
  if (s.selection >= 1 && s.selection <= static_cast<int>(v.items.size())) {
    QTreeWidgetItem* item = v.items[s.selection - 1];
    if (t->currentItem() != item) {
      t->setCurrentItem(item);
      t->scrollToItem(item);
    }
  } else if (t->currentItem()) {
    t->setCurrentItem(nullptr);
    t->clearSelection();
  }
}

// ---- Lookup -----------------------------------------------------------------------------------

std::size_t WindowView::find_index(std::string_view name) const {
  if (name.empty()) return npos;
  auto it = by_name_.find(upper(name));
  return it == by_name_.end() ? npos : it->second;
}

std::size_t WindowView::index_of(QWidget* w) const {
  for (; w && w != top_; w = w->parentWidget()) {
    auto it = by_widget_.find(w);
    if (it != by_widget_.end()) return it->second;
  }
  return npos;
}

QWidget* WindowView::control(std::string_view name) const {
  std::size_t i = find_index(name);
  if (i == npos) return nullptr;
  const View& v = *views_[i];
  if (v.list) return v.list;
  if (v.toolbar) return v.toolbar;
  if (v.status) return v.status;
  return v.w;
}

bool WindowView::usable(std::size_t i) const {
  for (std::size_t p = i, depth = 0; p != npos && depth < 64; ++depth) {
    const ControlState& s = *views_[p]->st;
    if (!s.enabled || s.hidden) return false;
    p = find_index(s.parent);
  }
  return true;
}

// ---- The user's actions -------------------------------------------------------------------------

void WindowView::send(ui::Event e) {
  if (send_) send_(std::move(e));
}

void WindowView::send_control(EventKind kind, std::size_t i) {
  ui::Event e;
  e.kind = kind;
  e.control = views_[i]->st->name;
  send(std::move(e));
}

void WindowView::commit(std::size_t i) {
  View& v = *views_[i];
  if (v.st->read_only || !usable(i)) return;
  std::string text;
  switch (v.st->kind) {
    case ControlKind::Entry: text = static_cast<QLineEdit*>(v.w)->text().toStdString(); break;
    case ControlKind::Text: text = static_cast<QPlainTextEdit*>(v.w)->toPlainText().toStdString(); break;
    case ControlKind::Spin: text = static_cast<QSpinBox*>(v.w)->text().toStdString(); break;
    default: return;
  }
  if (v.st->kind == ControlKind::Entry) static_cast<QLineEdit*>(v.w)->setModified(false);
  if (text == v.shown) return;
  v.shown = text;
  ui::Event e;
  e.kind = EventKind::Accepted;
  e.control = v.st->name;
  e.value = text;
  send(std::move(e));
}

void WindowView::commit_focused() {
  std::size_t i = index_of(QApplication::focusWidget());
  if (i != npos && editable_kind(views_[i]->st->kind)) commit(i);
}

void WindowView::press(std::size_t i) {
  if (!usable(i)) return;
  commit_focused();
  send_control(EventKind::Accepted, i);
}

void WindowView::activate_row(std::size_t i) {
  View& v = *views_[i];
  if (!v.list || !usable(i)) return;
  ui::Event e;
  e.kind = EventKind::Accepted;
  e.control = v.st->name;
  e.row = row_of(v, v.list->currentItem());
  send(std::move(e));
}

void WindowView::user_close() {
  ui::Event e;
  e.kind = EventKind::CloseWindow;
  send(std::move(e));
}

bool WindowView::key(QKeyEvent* e, bool shortcut_override) {
  const int code = key_code(e);
  if (!code) return false;
  QWidget* focus = QApplication::focusWidget();
  const std::size_t f = (focus && focus->window() == top_) ? index_of(focus) : npos;
  if (std::find(snap_->alerts.begin(), snap_->alerts.end(), code) != snap_->alerts.end()) {
    e->accept();
    if (shortcut_override) return true;  // a key press follows, delivered below
    commit_focused();
    ui::Event ev;
    ev.kind = EventKind::AlertKey;
    ev.number = code;
    ev.control = f != npos ? views_[f]->st->name : snap_->focus;
    send(std::move(ev));
    return true;
  }
  if (shortcut_override) return false;
  if (code == ui::key::Enter) {
    const ControlKind k = f != npos ? views_[f]->st->kind : ControlKind::Prompt;
    if (f != npos && k == ControlKind::Text) return false;  // a new line
    if (f != npos && k == ControlKind::Button) {
      press(f);
      return true;
    }
    if (f != npos && rows_kind(k)) {
      activate_row(f);
      return true;
    }
    commit_focused();
    std::size_t d = find_index(snap_->default_button);
    if (d != npos && usable(d)) send_control(EventKind::Accepted, d);
    return true;
  }
  if (code == ui::key::Esc) {
    send(ui::events::escape(*snap_));  // the window's cancel button, or closing
    return true;
  }
  return false;
}

void WindowView::mouse(QWidget* target, QMouseEvent* e) {
  // A press the child leaves comes again for its parents: one event is one click.
  if (e->timestamp() == last_mouse_ && static_cast<int>(e->type()) == last_mouse_type_ && last_mouse_ != 0) return;
  last_mouse_ = e->timestamp();
  last_mouse_type_ = static_cast<int>(e->type());
  const std::size_t i = index_of(target);
  if (i == npos) return;
  View& v = *views_[i];
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  EventKind kind;
  if (dbl && e->button() == Qt::LeftButton) kind = EventKind::MouseDouble;
  else if (e->button() == Qt::RightButton) kind = EventKind::MouseRight;
  else if (e->button() == Qt::LeftButton && v.list) kind = EventKind::MouseLeft;
  else return;
  ui::Event ev;
  ev.kind = kind;
  ev.control = v.st->name;
  if (v.list) {
    const QPoint global = e->globalPosition().toPoint();
    const QPoint at = v.list->viewport()->mapFromGlobal(global);
    QHeaderView* header = v.list->header();
    if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
      // on the header: the column, no row
      const int logical = header->logicalIndexAt(header->mapFromGlobal(global));
      ev.column = logical >= 0 ? logical + 1 : 0;
    } else if (v.list->viewport()->rect().contains(at)) {
      const QModelIndex index = v.list->indexAt(at);
      if (index.isValid()) {
        ev.row = row_of(v, v.list->itemFromIndex(index));
        ev.column = index.column() + 1;
      }
    }
  }
  // Sent once the widget has handled the press (at the next input event, or when the loop comes
  // round), so that the row the press highlights comes first.
  pending_.push_back(ev);
  if (dbl && ev.row > 0) {
    ui::Event a;
    a.kind = EventKind::Accepted;
    a.control = v.st->name;
    a.row = ev.row;
    pending_.push_back(std::move(a));
  }
  QTimer::singleShot(0, top_, [this] { flush_input(); });
}

void WindowView::flush_input() {
  std::vector<ui::Event> out;
  out.swap(pending_);
  for (auto& e : out) send(std::move(e));
}

void WindowView::focus_in(QWidget* now) {
  if (applying_) return;
  const std::size_t i = index_of(now);
  if (i == npos) return;
  const ControlState& s = *views_[i]->st;
  std::string name = s.kind == ControlKind::Radio ? s.parent : s.name;
  if (ui::Window::is(name, snap_->focus) && focus_echo_.empty()) return;
  focus_echo_.push_back(name);
  if (focus_echo_.size() > 32) focus_echo_.pop_front();
  ui::Event e;
  e.kind = EventKind::Selected;
  e.control = std::move(name);
  send(std::move(e));
}

}  // namespace gui
