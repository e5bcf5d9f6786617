/*
 * Builds the Qt widgets of a window's controls and brings them into line with the state the model
 * publishes, through one stateless view type per kind. On the way in, make creates a widget,
 * registers it with attach and wires its signals; containers create their children's widgets in
 * the same step. On each publish, update compares the new state with the one applied before and
 * also corrects what the user may have changed in the widget meanwhile. User input travels the
 * other way as commits and events, and several handlers stay quiet while applying reports that a
 * state is being put on the widgets. Whatever belongs to one control lives in its View, so the
 * view objects are shared by the windows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/control_view.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace gui {

using namespace view;
using ui::ControlKind;
using ui::ControlState;
using ui::EventKind;

namespace {

// A kind whose widget its container makes; one found outside it shows as a caption, so that the
// user still sees it.
class PlacedByContainer : public KindView {
 public:
  // Reached when no container has made the widget. The label gives update something to work on, so
  // the derived kinds must test what v.w, or their own field, really is before casting.
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* l = new QLabel;
    attach(w, i, l);
    return l;
  }
};

// Keeps its label in v.label as well as v.w. Its update tolerates a null label, and of also falls
// back on this kind.
class PromptView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    View& v = view(w, i);
    auto* l = new QLabel;
    v.label = l;
    attach(w, i, l);
    return l;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    // QLabel reads an ampersand as a shortcut mark only while it has a buddy; without one the mark
    // would show as a character, hence the two conversions. The buddy must therefore be set before
    // the text is applied.
    if (v.label && u.changed(&ControlState::text)) v.label->setText(v.label->buddy() ? q(s.text) : plain(s.text));
    apply_common(w, v, v.w, s, before);
  }
};

// A one-line field whose text can be changed by both the user and the model. v.shown records what
// the model last put there or the user last sent, and update uses it to decide whether the widget
// has to be refreshed.
class EntryView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    const ControlState& s = *view(w, i).st;
    auto* e = new QLineEdit;
    attach(w, i, e);
    const int chars = picture_width(s.picture);
    // A picture without a width counts as 20 characters, and the result is held between 3 and 45:
    // a width of 2 gives 3, a width of 60 gives 45.
    e->setFixedWidth(chars_wide(e, std::clamp(chars ? chars : 20, 3, 45)));
    if (number_picture(s.picture)) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The handler holds the window by reference and the control by index, so the window must
    // outlive the widget and the order of its views must not change. With e as context, the
    // connection ends with the widget.
    QObject::connect(e, &QLineEdit::editingFinished, e, [&w, i] { commit(w, i); });
    return e;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* e = static_cast<QLineEdit*>(v.w);
    // A secret is edited as its value with its characters hidden; the model's display of it is
    // only a mask.
    e->setEchoMode(s.password ? QLineEdit::Password : QLineEdit::Normal);
    // From here on the comparisons and the refresh use the same choice of value or display.
    // Comparing a typed secret with its mask would find a difference each time and overwrite the
    // field.
    const std::string& txt = s.password ? s.value : s.display;
    const std::string before_txt = before ? (before->password ? before->value : before->display) : std::string();
    // A new publish answers the user's typing too: show what the model made of it.
    if (u.changed(&ControlState::display) || u.changed(&ControlState::value) || v.shown != before_txt ||
        e->text().toStdString() != txt) {
      // Typing in progress is spared: the publish left this text as it was, and the field has the
      // focus and unsent edits. With "10" applied and "12" half typed, a publish that changes only
      // the tip leaves "12"; one that brings "15" replaces it.
      if (!(before && before_txt == txt && e->hasFocus() && e->isModified())) {
        v.shown = txt;
        e->setText(q(txt));
        e->setModified(false);
      }
    }
    if (u.changed(&ControlState::read_only)) {
      e->setReadOnly(s.read_only);
      // A value only shown is out of the Tab chain; a click still selects it for copying.
      e->setFocusPolicy(s.read_only ? Qt::ClickFocus : Qt::StrongFocus);
    }
    if (u.changed(&ControlState::picture) || u.changed(&ControlState::capacity)) {
      const int chars = picture_width(s.picture);
      e->setFixedWidth(chars_wide(e, std::clamp(chars ? chars : 20, 3, 45)));
      e->setAlignment((number_picture(s.picture) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      const bool text = s.picture.size() > 2 && (s.picture[1] == 's' || s.picture[1] == 'S');
      // A text picture limits the length to its width, other pictures leave it at 32767, and a
      // positive capacity lowers either: a text picture of width 30 with capacity 20 accepts 20
      // characters. setMaxLength also cuts text already in the field.
      int most = text && chars > 0 ? chars : 32767;
      if (s.capacity > 0) most = std::min(most, s.capacity);
      e->setMaxLength(most);
    }
    // A typed text that is no value of the picture (an impossible date) stays, marked.
    if (u.changed(&ControlState::invalid)) {
      // The empty style sheet takes the marking off again once the value is valid, and the tooltip
      // goes back to the control's own tip.
      e->setStyleSheet(s.invalid ? "QLineEdit { background: #ffd6d6; color: #900000; }" : "");
      e->setToolTip(s.invalid ? q("Fecha no válida") : q(s.tip));
    }
    apply_common(w, v, v.w, s, before);
  }
};

// A multi-line text. The box reports the loss of focus through on_leave, which plays the part
// editingFinished plays for an entry.
class TextView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* t = new TextBox;
    attach(w, i, t);
    // Without this, Tab would insert a tab character and the keyboard user could not leave the box
    // with it.
    t->setTabChangesFocus(true);
    t->setMinimumWidth(chars_wide(t, 40));
    t->setMinimumHeight(t->fontMetrics().lineSpacing() * 4 + 12);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    t->setFixedHeight(t->fontMetrics().lineSpacing() * 4 + 12);
    t->on_leave = [&w, i] { commit(w, i); };
    return t;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* t = static_cast<QPlainTextEdit*>(v.w);
    if (u.changed(&ControlState::display) || t->toPlainText().toStdString() != s.display) {
      // A box that has the focus keeps its content when the publish did not change the display, so
      // text being typed survives. Otherwise setPlainText replaces everything, and the cursor
      // position and undo history go with it.
      if (!(before && before->display == s.display && t->hasFocus())) {
        v.shown = s.display;
        t->setPlainText(q(s.display));
      }
    }
    if (u.changed(&ControlState::read_only)) {
      t->setReadOnly(s.read_only);
      t->setFocusPolicy(s.read_only ? Qt::ClickFocus : Qt::StrongFocus);
    }
    apply_common(w, v, v.w, s, before);
  }
};

// Covers two widgets, a tool button inside a toolbar and a push button elsewhere. Shared code goes
// through QAbstractButton, and what only one of them has is reached by a qobject_cast.
class ButtonView final : public KindView {
  // The button's caption with an Alt accelerator: the letters the window's captions mark and its
  // Alt alerts take are the others', and the buttons before it that mark none chose theirs first.
  static QString caption(const WindowView& w, std::size_t i) {
    // The index i is used directly on the snapshot's controls, so these must stand in the same
    // order as the window's views.
    const ui::WindowSnapshot& snap = w.snapshot();
    QString taken;
    for (int code : snap.alerts)
      if ((code & ~0xFF) == ui::key::Alt && QChar(code & 0xFF).isLetterOrNumber()) taken += QChar(code & 0xFF).toLower();
    for (const auto& c : snap.controls)
      if (const QChar m = marked_letter(c->text); !m.isNull()) taken += m;
    // Works out the captions of the buttons up to i afresh instead of reading them from the
    // widgets. The letter button i gets thus follows from the snapshot, not from the order in
    // which widgets are updated.
    for (std::size_t j = 0; j < snap.controls.size(); ++j) {
      const ControlState& c = *snap.controls[j];
      if (c.kind != ControlKind::Button) continue;
      const QString text = with_accelerator(c.text, taken);
      if (j == i) return text;
    }
    return q(snap.controls[i]->text);
  }

 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    const ControlState& s = *view(w, i).st;
    const bool in_toolbar = [&] {
      std::size_t p = find(w, s.parent);
      return p != npos && view(w, p).st->kind == ControlKind::Toolbar;
    }();
    QAbstractButton* b;
    if (in_toolbar) {
      auto* tb = new QToolButton;
      tb->setAutoRaise(true);
      b = tb;
    } else {
      auto* pb = new QPushButton;
      // In a dialog, an auto-default push button becomes the default when it gets the focus, and
      // Enter would press it. Turned off, the choice is left to is_default in update.
      pb->setAutoDefault(false);
      // A button beside an entry ("...") is only as wide as its text; the others take a common width.
      if (small_button(s)) pb->setFixedWidth(chars_wide(pb, 3) + 6);
      else pb->setMinimumWidth(std::max(pb->sizeHint().width(), chars_wide(pb, 8)));
      b = pb;
    }
    attach(w, i, b);
    QObject::connect(b, &QAbstractButton::clicked, b, [&w, i] {
      if (!applying(w)) press(w, i);
    });
    return b;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* b = static_cast<QAbstractButton*>(v.w);
    // Update carries no index, so it is looked up by name; this relies on control names being
    // unique in the window.
    if (u.changed(&ControlState::text)) b->setText(caption(w, find(w, s.name)));
    if (u.changed(&ControlState::icon)) {
      QIcon icon = icon_file(s.icon);
      b->setIcon(icon);
      // Without an icon the tool button must be told to show text alone, and with one to put the
      // text beside it.
      if (auto* tb = qobject_cast<QToolButton*>(b))
        tb->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    }
    if (auto* pb = qobject_cast<QPushButton*>(b); pb && u.changed(&ControlState::is_default)) pb->setDefault(s.is_default);
    apply_common(w, v, v.w, s, before);
  }
};

// The widget knows on and off, while the control holds a string: true_value means checked, and
// anything else, an empty value included, shows as unchecked.
class CheckView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* c = new QCheckBox;
    attach(w, i, c);
    // clicked comes from the user's action and not from setChecked, so applying a state does not
    // echo an event.
    QObject::connect(c, &QCheckBox::clicked, c, [&w, i](bool on) {
      if (applying(w)) return;
      // Sends the focused field's pending text first, so that the model has it when the check's
      // event arrives.
      commit_focused(w);
      send(w, ui::events::accepted(view(w, i).st->name, on ? view(w, i).st->true_value : view(w, i).st->false_value));
    });
    return c;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* c = static_cast<QCheckBox*>(v.w);
    if (u.changed(&ControlState::text)) c->setText(q(s.text));
    // Not tied to a change of value: the click has already flipped the box, and if the model kept
    // the old value the widget must be turned back.
    c->setChecked(s.value == s.true_value);
    if (u.changed(&ControlState::read_only)) {
      // QCheckBox has no read-only mode. Shutting out mouse and focus blocks input without the
      // grey look of a disabled box.
      c->setAttribute(Qt::WA_TransparentForMouseEvents, s.read_only);
      c->setFocusPolicy(s.read_only ? Qt::NoFocus : Qt::StrongFocus);
    }
    apply_common(w, v, v.w, s, before);
  }
};

// Makes the widgets of its radios too. The value belongs to the group: a click sends the group's
// name with the radio's value, and update picks the radio to match.
class OptionView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    View& v = view(w, i);
    const ControlState& s = *v.st;
    auto* box = new QGroupBox;
    attach(w, i, box);
    v.radios = new QButtonGroup(box);
    std::vector<std::size_t> radios;
    for (std::size_t j = 0; j < count(w); ++j)
      if (view(w, j).st->kind == ControlKind::Radio && ui::Window::is(view(w, j).st->parent, s.name)) radios.push_back(j);
    // Up to three radios with captions of at most 24 characters stand in a row. A fourth radio, or
    // one caption of 25, puts them in a column.
    bool across = radios.size() <= 3;
    for (std::size_t j : radios) across = across && plain(view(w, j).st->text).size() <= 24;
    QBoxLayout* lay = across ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    lay->setSpacing(across ? 18 : 4);
    for (std::size_t j : radios) {
      auto* r = new QRadioButton;
      // Registering the radio under its own index j lets RadioView update its caption and lets the
      // group's update find it again.
      attach(w, j, r);
      v.radios->addButton(r);
      lay->addWidget(r);
      QObject::connect(r, &QRadioButton::clicked, r, [&w, i, j] {
        if (applying(w)) return;
        commit_focused(w);
        send(w, ui::events::accepted(view(w, i).st->name, view(w, j).st->value));
      });
    }
    if (across) lay->addStretch(1);
    // Other controls placed in the option group follow its radios.
    for (std::size_t j = 0; j < count(w); ++j)
      if (view(w, j).st->kind != ControlKind::Radio && ui::Window::is(view(w, j).st->parent, s.name))
        lay->addWidget(make_child(w, j));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return box;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* box = static_cast<QGroupBox*>(v.w);
    if (u.changed(&ControlState::text)) box->setTitle(q(s.text));
    // The chosen radio is the one holding the group's value.
    QAbstractButton* chosen = nullptr;
    // If several radios hold the same value, the last one in control order is chosen.
    for (std::size_t j = 0; j < count(w); ++j)
      if (view(w, j).st->kind == ControlKind::Radio && ui::Window::is(view(w, j).st->parent, s.name) &&
          view(w, j).st->value == s.value)
        chosen = static_cast<QAbstractButton*>(view(w, j).w);
    if (chosen) chosen->setChecked(true);
    else if (QAbstractButton* on = v.radios->checkedButton()) {
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
      // that moment. This is how a value that matches no radio shows as no choice at all.
      v.radios->setExclusive(false);
      on->setChecked(false);
      v.radios->setExclusive(true);
    }
    if (u.changed(&ControlState::read_only))
      for (QAbstractButton* r : v.radios->buttons()) r->setAttribute(Qt::WA_TransparentForMouseEvents, s.read_only);
    apply_common(w, v, v.w, s, before);
  }
};

// A radio of an option group (its widget is made by the group).
class RadioView final : public PlacedByContainer {
 public:
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    // A radio made by its group is a QRadioButton; one found outside a group is the caption label
    // from PlacedByContainer.
    if (auto* r = qobject_cast<QRadioButton*>(v.w)) {
      if (u.changed(&ControlState::text)) r->setText(q(s.text));
      // a radio's own value may change the group's choice
      if (before && before->value != s.value) {
        std::size_t p = find(w, s.parent);
        // The group's current state is passed as the one before too, so nothing in it counts as
        // changed. What does the work is the search for the chosen radio, which runs on every
        // update of the group.
        if (p != npos) apply_control(w, p, view(w, p).st.get());
      }
    } else if (auto* l = qobject_cast<QLabel*>(v.w)) {
      l->setText(plain(s.text));
    }
    apply_common(w, v, v.w, s, before);
  }
};

// A closed list of choices. Items are addressed by position: Qt counts from 0, the control's
// selection from 1.
class DropListView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* c = new QComboBox;
    attach(w, i, c);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated reports a choice by the user, even of the item already current, and is not emitted
    // by setCurrentIndex. The index is checked because it is used on the state's items, not on the
    // widget's.
    QObject::connect(c, &QComboBox::activated, c, [&w, i](int index) {
      if (applying(w)) return;
      const auto& items = view(w, i).st->items;
      if (index < 0 || index >= static_cast<int>(items.size())) return;
      send(w, ui::events::accepted(view(w, i).st->name, items[index].value));
    });
    return c;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* c = static_cast<QComboBox*>(v.w);
    // Sizes are compared first, so the loop can index both lists safely within range. Refilling
    // only on a real difference spares the widget a needless clear.
    bool items = !before || before->items.size() != s.items.size();
    for (std::size_t k = 0; !items && k < s.items.size(); ++k)
      items = before->items[k].text != s.items[k].text || before->items[k].value != s.items[k].value;
    if (items) {
      c->clear();
      for (const auto& it : s.items) c->addItem(plain(it.text), q(it.value));
    }
    // A selection of 1 becomes index 0, and 0 becomes -1, which Qt shows as no choice.
    c->setCurrentIndex(s.selection - 1);
    if (u.changed(&ControlState::read_only) || u.changed(&ControlState::enabled))
      c->setEnabled(s.enabled && !s.read_only);
    apply_common(w, v, v.w, s, before);
    // QComboBox has no read-only mode, so it is disabled instead. This comes after apply_common,
    // which is handed the plain state, so that read-only has the last word.
    if (s.read_only) c->setEnabled(false);
  }
};

// Two ways lead to the model: a typed number is committed when editing finishes, a step is sent at
// once as a selection event.
class SpinView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* sp = new SpinBox;
    attach(w, i, sp);
    sp->setKeyboardTracking(false);
    sp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(sp, &QSpinBox::editingFinished, sp, [&w, i] { commit(w, i); });
    sp->on_step = [&w, i, sp] {
      if (applying(w)) return;
      // Records the stepped text as already sent, in keeping with what shown stands for.
      view(w, i).shown = sp->text().toStdString();
      send(w, ui::events::new_selection(view(w, i).st->name, 0, std::to_string(sp->value())));
    };
    return sp;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* sp = static_cast<QSpinBox*>(v.w);
    if (u.changed(&ControlState::low) || u.changed(&ControlState::high) || u.changed(&ControlState::step)) {
      // The range must be set before the value, since setValue limits it to the range: with Qt's
      // initial 0 to 99, a value of 150 would end as 99.
      sp->setRange(s.low, s.high);
      sp->setSingleStep(std::max(1, s.step));
      // Room for the digits of the upper limit, at least 2, plus 3 characters: a limit of 1000
      // gives 7, a limit of 5 gives 5.
      sp->setMinimumWidth(chars_wide(sp, std::max<int>(std::to_string(s.high).size(), 2) + 3));
    }
    // While the user is in the field and the value has not changed, what is typed stays. An empty
    // value reads as 0 and is then limited to the range.
    if (!(before && before->value == s.value && sp->hasFocus())) {
      sp->setValue(std::atoi(s.value.c_str()));
      v.shown = sp->text().toStdString();
    }
    if (u.changed(&ControlState::read_only)) sp->setReadOnly(s.read_only);
    apply_common(w, v, v.w, s, before);
  }
};

class ProgressView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* p = new QProgressBar;
    attach(w, i, p);
    p->setMinimumWidth(chars_wide(p, 30));
    return p;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* p = static_cast<QProgressBar*>(v.w);
    // An upper limit below the lower one is raised to it, so the range is never inverted.
    if (u.changed(&ControlState::low) || u.changed(&ControlState::high)) p->setRange(s.low, std::max(s.low, s.high));
    // QProgressBar ignores a value outside its range, which would leave the bar at its old place.
    // With 0 to 100, "120" is shown as 100.
    p->setValue(std::clamp(std::atoi(s.value.c_str()), p->minimum(), p->maximum()));
    apply_common(w, v, v.w, s, before);
  }
};

// Creates the pages of its tabs and lays out their controls. Afterwards each tab updates itself
// through the sheet and index stored in its View.
class SheetView final : public KindView {
 public:
  // A sheet none of whose tabs is shown would be an empty frame: it is hidden with its last tab
  // and comes back with the first tab shown again (and never while the sheet itself is hidden).
  static void show_with_its_tabs(WindowView& w, const std::string& sheet) {
    const std::size_t i = find(w, sheet);
    if (i == npos) return;
    View& v = view(w, i);
    auto* t = qobject_cast<QTabWidget*>(v.w);
    if (!t) return;
    bool any = false;
    for (int k = 0; k < t->count() && !any; ++k) any = t->isTabVisible(k);
    QWidget* shown = v.outer ? v.outer : t;
    const bool visible = any && !v.st->hidden;
    // isHidden tells whether the widget itself is hidden, whatever its parents are, so this is
    // right even before the window is shown. setVisible is called only when that differs from what
    // is wanted.
    if (shown->isHidden() == visible) shown->setVisible(visible);
  }
  QWidget* make(WindowView& w, std::size_t i) const override {
    const ControlState& s = *view(w, i).st;
    auto* t = new QTabWidget;
    attach(w, i, t);
    int stretching = 0;
    for (std::size_t j = 0; j < count(w); ++j) {
      View& tab = view(w, j);
      if (tab.st->kind != ControlKind::Tab || !ui::Window::is(tab.st->parent, s.name)) continue;
      auto* page = new QWidget;
      attach(w, j, page);
      stretching += lay_out(w, page, tab.st->name);
      // rowCount is the row just below the last one. Giving it the stretch lets it absorb spare
      // height, which keeps the controls at the top while nothing counted so far stretches.
      if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) grid->setRowStretch(grid->rowCount(), stretching ? 0 : 1);
      tab.sheet = t;
      // The index stays valid because tabs are hidden with setTabVisible, not removed.
      tab.tab_index = t->addTab(page, q(tab.st->text));
    }
    if (stretching) {
      QSizePolicy sp = t->sizePolicy();
      sp.setVerticalStretch(1);
      t->setSizePolicy(sp);
    }
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. The signal also follows setCurrentIndex, so the applying check keeps a
    // publish from coming back as an event.
    QObject::connect(t, &QTabWidget::currentChanged, t, [&w, i](int index) {
      if (applying(w) || index < 0) return;
      send(w, ui::events::new_selection(view(w, i).st->name, 0, std::to_string(index + 1)));
    });
    return t;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* t = static_cast<QTabWidget*>(v.w);
    // Selection counts from 1; one outside the tabs leaves the current page as it is.
    if (s.selection >= 1 && s.selection <= t->count()) t->setCurrentIndex(s.selection - 1);
    apply_common(w, v, v.w, s, before);
    // Runs after apply_common, so a sheet whose tabs are all hidden ends up hidden even if its own
    // state says shown.
    show_with_its_tabs(w, s.name);
  }
};

// A tab of a sheet (its page is made by the sheet).
class TabView final : public PlacedByContainer {
 public:
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    // Without a sheet there is just the caption label, treated like a common widget. With one, the
    // page skips apply_common: QTabWidget decides which page is visible, so hiding, enabling and
    // the tip go through the tab.
    if (!v.sheet) {
      apply_common(w, v, v.w, s, before);
      return;
    }
    if (u.changed(&ControlState::text)) v.sheet->setTabText(v.tab_index, q(s.text));
    if (u.changed(&ControlState::hidden)) {
      v.sheet->setTabVisible(v.tab_index, !s.hidden);
      // The sheet is as large as its largest page shown: a hidden tab's page asks for no room.
      if (QWidget* page = v.sheet->widget(v.tab_index)) {
        const auto room = s.hidden ? QSizePolicy::Ignored : QSizePolicy::Preferred;
        page->setSizePolicy(room, room);
      }
      // Must follow setTabVisible, since it looks at which tabs are visible now.
      SheetView::show_with_its_tabs(w, s.parent);
    }
    if (u.changed(&ControlState::enabled)) v.sheet->setTabEnabled(v.tab_index, s.enabled);
    if (u.changed(&ControlState::tip)) v.sheet->setTabToolTip(v.tab_index, q(s.tip));
  }
};

// A titled frame around child controls, which lay_out places by the group's name.
class GroupView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    const ControlState& s = *view(w, i).st;
    auto* box = new QGroupBox;
    attach(w, i, box);
    const int stretching = lay_out(w, box, s.name);
    // Passes the need for height outward: if something inside stretches, the group must stretch
    // too, or the child would get no extra room.
    if (stretching) {
      QSizePolicy sp = box->sizePolicy();
      sp.setVerticalStretch(1);
      box->setSizePolicy(sp);
    }
    return box;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* box = static_cast<QGroupBox*>(v.w);
    if (u.changed(&ControlState::text)) box->setTitle(q(s.text));
    apply_common(w, v, v.w, s, before);
  }
};

class ImageView final : public KindView {
 public:
  QWidget* make(WindowView& w, std::size_t i) const override {
    auto* l = new QLabel;
    attach(w, i, l);
    l->setAlignment(Qt::AlignCenter);
    return l;
  }
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    auto* l = static_cast<QLabel*>(v.w);
    if (u.changed(&ControlState::icon)) {
      QPixmap pix;
      if (!s.icon.empty() && QFileInfo::exists(q(s.icon))) pix.load(q(s.icon));
      if (!pix.isNull()) {
        // Larger pictures are reduced in proportion, smaller ones are not enlarged: 480 by 160
        // becomes 240 by 80.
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
    apply_common(w, v, v.w, s, before);
  }
};

// The window's status bar (made with the window itself).
class StatusBarView final : public PlacedByContainer {
 public:
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    if (!v.status) return;
    // The labels are rebuilt only when their number changes; deleting a label also takes it out of
    // the bar. After this both lists have the same length, which the loop over the texts relies
    // on.
    if (v.zones.size() != s.zones.size()) {
      for (QLabel* l : v.zones) delete l;
      v.zones.clear();
      for (std::size_t k = 0; k < s.zones.size(); ++k) {
        auto* l = new QLabel;
        l->setContentsMargins(4, 0, 4, 0);
        // The first zone takes the spare width, the others keep at least 12 characters.
        v.status->addPermanentWidget(l, k == 0 ? 1 : 0);
        if (k > 0) l->setMinimumWidth(chars_wide(l, 12));
        v.zones.push_back(l);
      }
    }
    for (std::size_t k = 0; k < s.zones.size(); ++k) v.zones[k]->setText(q(s.zones[k]));
    if (!before || before->hidden != s.hidden) v.status->setVisible(!s.hidden);
  }
};

// The window's toolbar (made with the window itself).
class ToolbarView final : public PlacedByContainer {
 public:
  void update(const Update& u) const override {
    const auto& [w, v, s, before] = u;
    if (!v.toolbar) return;
    if (!before || before->hidden != s.hidden) v.toolbar->setVisible(!s.hidden);
    // Disabling the toolbar also disables the buttons in it, as Qt passes the state on to child
    // widgets.
    if (!before || before->enabled != s.enabled) v.toolbar->setEnabled(s.enabled);
  }
};

}  // namespace

// Returns one shared, constant object per kind, created on the first call and kept until the
// program ends. A new kind needs its object here and its case below.
const KindView& KindView::of(ControlKind k) {
  static const PromptView prompt;
  static const EntryView entry;
  static const TextView text;
  static const ButtonView button;
  static const CheckView check;
  static const OptionView option;
  static const RadioView radio;
  static const DropListView drop_list;
  static const SpinView spin;
  static const ProgressView progress;
  static const SheetView sheet;
  static const TabView tab;
  static const GroupView group;
  static const ImageView image;
  static const StatusBarView status_bar;
  static const ToolbarView toolbar;
  switch (k) {
    case ControlKind::Prompt: return prompt;
    case ControlKind::Entry: return entry;
    case ControlKind::Text: return text;
    case ControlKind::Button: return button;
    case ControlKind::Check: return check;
    case ControlKind::Option: return option;
    case ControlKind::Radio: return radio;
    case ControlKind::DropList: return drop_list;
    case ControlKind::Spin: return spin;
    case ControlKind::Progress: return progress;
    case ControlKind::Sheet: return sheet;
    case ControlKind::Tab: return tab;
    case ControlKind::Group: return group;
    case ControlKind::List:
    case ControlKind::Tree: return list_kind_view();
    case ControlKind::Image: return image;
    case ControlKind::StatusBar: return status_bar;
    case ControlKind::Toolbar: return toolbar;
  }
  // A kind value that matches no case is shown as a prompt, so callers get a usable view in any
  // event.
  return prompt;
}

}  // namespace gui
