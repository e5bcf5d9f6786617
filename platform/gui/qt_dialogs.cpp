/*
 * Turns one dialog request into a live Qt widget and carries the user's choice back through a
 * callback without ever blocking. show_dialog() wraps the callback in a shared Reply, lets the
 * builder for the request's kind create and show the widget, and hooks the widget's destruction as
 * a last resort. Builders connect the widget's closing signal to that same Reply, so whichever
 * signal arrives first decides and the rest are ignored. The functions at the end convert between
 * the model's forms and Qt's: day numbers, filter strings and message text.
 */
#include "platform/gui/qt_dialogs.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/gui/qt_preview.h"
#include "platform/ui/dialogs.h"

namespace gui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Calls the answer once; later calls (and the default when the dialog goes away) do nothing.
struct Reply {
  // Both fn and fallback must be set before a builder runs, because message() reads fallback to
  // pick its default button.
  std::function<void(const ui::DialogAnswer&)> fn;
  ui::DialogAnswer fallback;
  bool done = false;
  void operator()(const ui::DialogAnswer& a) {
    if (done) return;
    // Set before fn runs, so that a callback which destroys the dialog, and thereby triggers
    // give_up(), cannot answer a second time.
    done = true;
    fn(a);
  }
  void give_up() { (*this)(fallback); }
};
using ReplyPtr = std::shared_ptr<Reply>;

// Shows a dialog modal to the asking thread's window only; with no window, not modal at all.
void open_for(QDialog* d, QWidget* parent) {
  // Closing deletes the widget, so a raw pointer to it must not be kept past that point; the
  // deletion also fires the destroyed signal that show_dialog() listens to.
  d->setAttribute(Qt::WA_DeleteOnClose);
  if (parent) {
    d->open();  // window-modal to parent
  } else {
    d->setWindowModality(Qt::NonModal);
    d->show();
  }
  d->raise();
  d->activateWindow();
}

struct ButtonText {
  int button;
  const char* text;
  QMessageBox::ButtonRole role;
};
// Order matters: message() scans this table from top to bottom when it picks the escape button.
// The texts are UTF-8, and "&" marks the shortcut letter.
constexpr ButtonText kButtons[] = {
    {ui::button::OK, "&Aceptar", QMessageBox::AcceptRole},
    {ui::button::Yes, "&Sí", QMessageBox::YesRole},
    {ui::button::No, "&No", QMessageBox::NoRole},
    {ui::button::Abort, "&Anular", QMessageBox::RejectRole},
    {ui::button::Retry, "&Reintentar", QMessageBox::AcceptRole},
    {ui::button::Ignore, "&Ignorar", QMessageBox::AcceptRole},
    {ui::button::Cancel, "&Cancelar", QMessageBox::RejectRole},
    {ui::button::Help, "Ay&uda", QMessageBox::ActionRole},
};

QMessageBox::Icon box_icon(ui::Icon i) {
  switch (i) {
    case ui::Icon::Information:
    case ui::Icon::Asterisk:
    case ui::Icon::WinLogo: return QMessageBox::Information;
    case ui::Icon::Exclamation: return QMessageBox::Warning;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Hand: return QMessageBox::Critical;
    case ui::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Adds one button for each bit set in r.buttons and remembers which model code each stands for, so
// that the clicked widget can be translated back when the box finishes.
QWidget* message(const ui::DialogRequest& r, QWidget* parent, ReplyPtr reply) {
  auto* box = new QMessageBox(parent);
  box->setObjectName("message");
  box->setWindowTitle(q(r.caption));
  box->setText(message_text(r.text));
  // Markup in the model's text is shown literally instead of being rendered.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(box_icon(r.icon));
  // Shared because the finished handler needs the map long after this function has returned.
  auto buttons = std::make_shared<std::map<QAbstractButton*, int>>();
  QAbstractButton* escape = nullptr;
  QPushButton* def = nullptr;
  // A default_button of 0 means that the request names none, so the button of the default answer
  // gets the focus instead.
  const int wanted = r.default_button ? r.default_button : reply->fallback.button;
  for (const auto& b : kButtons) {
    if (!(r.buttons & b.button)) continue;
    QPushButton* pb = box->addButton(QString::fromUtf8(b.text), b.role);
    pb->setObjectName(runtime::button_name(b.button));
    (*buttons)[pb] = b.button;
    if (b.button == wanted) def = pb;
    // Cancel wins over No for Esc. With Yes, No and Cancel, No is taken first and then replaced by
    // Cancel; with Yes and No, it stays No.
    if (b.button == ui::button::Cancel || (!escape && b.button == ui::button::No)) escape = pb;
  }
  // A lone button also serves as Esc, so a box with just OK can be dismissed from the keyboard and
  // still answers OK.
  if (buttons->size() == 1) escape = buttons->begin()->first;
  if (def) box->setDefaultButton(def);
  if (escape) box->setEscapeButton(escape);
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, reply](int) {
    // A box finished without one of the mapped buttons being clicked finds no entry here and gives
    // the default answer.
    auto it = buttons->find(box->clickedButton());
    if (it == buttons->end()) reply->give_up();
    else {
      ui::DialogAnswer a;
      a.button = it->second;
      (*reply)(a);
    }
  });
  open_for(box, parent);
  return box;
}

QWidget* stop(const ui::DialogRequest& r, QWidget* parent, ReplyPtr reply) {
  auto* box = new QMessageBox(parent);
  box->setObjectName("stop");
  box->setWindowTitle(r.caption.empty() ? QStringLiteral("Error") : q(r.caption));
  box->setText(message_text(r.text));
  box->setTextFormat(Qt::PlainText);
  box->setIcon(QMessageBox::Critical);
  QPushButton* end = box->addButton(QStringLiteral("&Terminar el programa"), QMessageBox::DestructiveRole);
  end->setObjectName("end");
  QPushButton* go_on = box->addButton(QStringLiteral("&Continuar"), QMessageBox::RejectRole);
  go_on->setObjectName("go_on");
  box->setDefaultButton(go_on);
  box->setEscapeButton(go_on);
  QObject::connect(box, &QMessageBox::finished, box, [box, end, reply](int) {
    ui::DialogAnswer a;
    // Only an explicit click on the end button ends the program; Esc, or finishing with no button
    // clicked, counts as continuing.
    a.end_program = box->clickedButton() == end;
    (*reply)(a);
  });
  open_for(box, parent);
  return box;
}

QWidget* calendar(const ui::DialogRequest& r, QWidget* parent, ReplyPtr reply) {
  auto* d = new QDialog(parent);
  d->setObjectName("calendar");
  d->setWindowTitle(r.caption.empty() ? QStringLiteral("Calendario") : q(r.caption));
  auto* lay = new QVBoxLayout(d);
  auto* cal = new QCalendarWidget;
  cal->setGridVisible(true);
  cal->setFirstDayOfWeek(Qt::Monday);
  QDate shown = date_of(r.day ? r.day : core::today());
  // A negative day reaches this point as an invalid date, and the calendar then opens on the
  // current date.
  if (!shown.isValid()) shown = QDate::currentDate();
  cal->setSelectedDate(shown);
  lay->addWidget(cal);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
  lay->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  QObject::connect(cal, &QCalendarWidget::activated, d, &QDialog::accept);  // double click, Enter
  QObject::connect(d, &QDialog::finished, d, [cal, reply](int result) {
    ui::DialogAnswer a;
    // Cancelling answers day 0, the same number that day_number_of() gives for an invalid date.
    a.day = result == QDialog::Accepted ? day_number_of(cal->selectedDate()) : 0;
    (*reply)(a);
  });
  open_for(d, parent);
  return d;
}

QWidget* file(const ui::DialogRequest& r, QWidget* parent, ReplyPtr reply) {
  auto* d = new QFileDialog(parent, q(r.caption), q(r.folder), file_filter(r.filter));
  d->setObjectName("file");
  d->setOption(QFileDialog::DontUseNativeDialog);
  d->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening insists on an existing file.
  d->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QObject::connect(d, &QDialog::finished, d, [d, reply](int result) {
    ui::DialogAnswer a;
    // On cancel the path keeps its initial value, and the answer is still sent, so the asker is
    // not left waiting.
    if (result == QDialog::Accepted && !d->selectedFiles().isEmpty()) a.path = d->selectedFiles().first().toStdString();
    (*reply)(a);
  });
  open_for(d, parent);
  return d;
}

QWidget* popup(const ui::DialogRequest& r, QWidget* parent, QPoint at, ReplyPtr reply) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("popup");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& item : r.items) {
    if (item.text == "-") {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(q(item.text));
    // The item's result travels inside the action, and the triggered handler reads it back as the
    // answer.
    a->setData(item.result);
    a->setEnabled(item.enabled);
    if (item.checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
  QObject::connect(menu, &QMenu::triggered, menu, [reply](QAction* a) {
    ui::DialogAnswer ans;
    ans.item = a->data().toInt();
    (*reply)(ans);
  });
  // The menu hides before it reports the chosen action: decide once both have come.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, reply] {
    // The zero timer runs after the current event, by which time a chosen action has already
    // answered and give_up() does nothing. If the menu is destroyed first, the timer's call is
    // dropped and the destroyed signal gives the default.
    QTimer::singleShot(0, menu, [reply] { reply->give_up(); });
  });
  menu->popup(at);
  return menu;
}

}  // namespace

QWidget* show_dialog(const ui::DialogRequest& request, QWidget* parent, QPoint menu_at,
                     std::function<void(const ui::DialogAnswer&)> done) {
  // Each handler holds its own reference, so the Reply lives as long as any signal could still use
  // it.
  auto reply = std::make_shared<Reply>();
  reply->fn = std::move(done);
  reply->fallback = ui::Dialogs::default_answer(request);
  QWidget* w = nullptr;
  switch (request.kind) {
    case ui::DialogKind::Message: w = message(request, parent, reply); break;
    case ui::DialogKind::Stop: w = stop(request, parent, reply); break;
    case ui::DialogKind::Calendar: w = calendar(request, parent, reply); break;
    case ui::DialogKind::File: w = file(request, parent, reply); break;
    case ui::DialogKind::Popup: w = popup(request, parent, menu_at, reply); break;
    case ui::DialogKind::Preview: w = show_preview(request, parent, [reply](const ui::DialogAnswer& a) { (*reply)(a); }); break;
  }
  // A dialog that goes away unanswered (its window closed under it) gives the default.
  if (w) QObject::connect(w, &QObject::destroyed, [reply] { reply->give_up(); });
  else reply->give_up();
  // Null when no widget was built; done has then already run, before this return, so the caller's
  // bookkeeping must be in place before the call.
  return w;
}

QDate date_of(int day_number) {
  if (day_number <= 0) return {};
  const core::Ymd d = core::ymd(day_number);
  return QDate(d.year, d.month, d.day);
}

int day_number_of(const QDate& d) {
  if (!d.isValid()) return 0;
  // The argument order is month, day, year: 4 March 2024 goes in as (3, 4, 2024).
  return core::date_mdy(d.month(), d.day(), d.year());
}

QString file_filter(const std::string& filter) {
  const QStringList parts = q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // The two-argument arg() fills both places in one pass, so a "%2" inside a name is not
    // substituted again.
    out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.trimmed());
  }
  // Text without any "|", such as "*.txt", forms no pair and is passed to Qt unchanged; an empty
  // filter stays empty.
  if (out.isEmpty() && !filter.empty()) out << q(filter);
  return out.join(QStringLiteral(";;"));
}

QString message_text(const std::string& text) {
  QString t = q(text);
  t.replace('|', '\n');
  return t;
}

}  // namespace gui
