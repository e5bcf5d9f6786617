/*
 * Each dialog becomes a DialogRequest that passes through ask(), which numbers it, gives it to the
 * driver and puts the calling thread to sleep. The driver's answer comes back as an Answer event
 * posted to that same thread, so encode() and decode() must use the same event field for each
 * dialog kind. The functions after ask() fill in a request and reduce the answer to the one value
 * their caller wants.
 */
#include "platform/ui/dialogs.h"

#include <atomic>

#include "platform/runtime/managers.h"
#include "platform/runtime/thread.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
// Atomic because several procedure threads may ask at once. The pre-increment in ask() makes 1 the
// first id.
std::atomic<int> g_dialog_ids{0};

// Tries the bits from the lowest up, so a set holding bits 2 and 4 gives 2. An empty set gives OK.
int first_button(int set) {
  for (int b = 1; b <= button::Help; b <<= 1)
    if (set & b) return b;
  return button::OK;
}

Event encode(const DialogRequest& r, const DialogAnswer& a) {
  Event e;
  e.kind = EventKind::Answer;
  e.dialog = r.id;
  switch (r.kind) {
    case DialogKind::Message: e.number = a.button; break;
    case DialogKind::Stop: e.number = a.end_program ? 1 : 0; break;
    case DialogKind::Calendar: e.number = a.day; break;
    case DialogKind::File: e.text = a.path; break;
    case DialogKind::Popup: e.number = a.item; break;
    case DialogKind::Preview: e.number = a.button; break;
  }
  return e;
}

DialogAnswer decode(const DialogRequest& r, const Event& e) {
  DialogAnswer a;
  switch (r.kind) {
    case DialogKind::Message: a.button = e.number; break;
    case DialogKind::Stop: a.end_program = e.number != 0; break;
    case DialogKind::Calendar: a.day = e.number; break;
    case DialogKind::File: a.path = e.text; break;
    case DialogKind::Popup: a.item = e.number; break;
    case DialogKind::Preview: a.button = e.number; break;
  }
  return a;
}
}  // namespace

// Fields not set here keep their initial values, which mean going on, no file and no menu item.
DialogAnswer Dialogs::default_answer(const DialogRequest& r) {
  DialogAnswer a;
  a.button = r.default_button ? r.default_button : first_button(r.buttons);
  a.day = r.day;
  return a;
}

DialogAnswer Dialogs::ask(DialogRequest r) {
  runtime::Thread& t = runtime::Thread::current();
  r.id = ++g_dialog_ids;
  r.thread = t.number();
  const std::vector<Window*> open = Window::thread_windows();
  r.owner = open.empty() ? 0 : open.back()->id();
  Driver* d = driver();
  if (!d) return default_answer(r);
  for (Window* w : open) w->publish();  // the user sees the windows as they are now
  // A copy, because r is still needed below to decode the answer or build the default one.
  auto req = std::make_shared<const DialogRequest>(r);
  const int thread = r.thread;
  // Captures the request and thread number by value: the driver may call this from another thread,
  // even after ask() has returned.
  AnswerFn answer = [req, thread](const DialogAnswer& a) { runtime::post_event(thread, encode(*req, a)); };
  d->dialog_requested(req, std::move(answer));
  const int id = r.id;
  // Matching the id keeps a late answer to an earlier dialog from being taken for this one's.
  std::optional<Event> e = t.wait_event([id](const Event& ev) { return ev.kind == EventKind::Answer && ev.dialog == id; });
  if (!e) return default_answer(r);
  return decode(r, *e);
}

const char* const kBusyCaption = "Base de datos ocupada";

bool ask_retry_busy(const std::string& table) {
  const std::string text = "La tabla " + table +
                           " está ocupada por otro usuario o proceso y no se grabó nada.|¿Desea intentar de nuevo?";
  return Dialogs::message(text, kBusyCaption, Icon::Exclamation, button::RetryCancel, button::Cancel) ==
         button::Retry;
}

int Dialogs::message(const std::string& text, const std::string& caption, Icon icon, int buttons, int default_button) {
  DialogRequest r;
  r.kind = DialogKind::Message;
  r.text = text;
  r.caption = caption;
  r.icon = icon;
  // A set of 0 would leave the user no button to press, so it becomes OK.
  r.buttons = buttons ? buttons : button::OK;
  r.default_button = default_button;
  return ask(std::move(r)).button;
}

StopAnswer Dialogs::stop(const std::string& text) {
  DialogRequest r;
  r.kind = DialogKind::Stop;
  r.text = text;
  if (!ask(std::move(r)).end_program) return StopAnswer::GoOn;
  runtime::halt(0);
  return StopAnswer::End;
}

int Dialogs::calendar(int day, const std::string& caption) {
  DialogRequest r;
  r.kind = DialogKind::Calendar;
  r.day = day;
  r.caption = caption;
  const int chosen = ask(std::move(r)).day;
  return chosen ? chosen : day;
}

std::string Dialogs::file(const std::string& caption, const std::string& folder, const std::string& filter, bool save) {
  DialogRequest r;
  r.kind = DialogKind::File;
  r.caption = caption;
  r.folder = folder;
  r.filter = filter;
  r.save = save;
  return ask(std::move(r)).path;
}

bool Dialogs::preview(const std::vector<std::string>& page_files, const std::string& caption,
                      const std::string& where) {
  DialogRequest r;
  r.kind = DialogKind::Preview;
  r.caption = caption;
  r.text = where;
  r.pages = page_files;
  r.buttons = button::OK | button::Cancel;
  r.default_button = button::Cancel;
  return ask(std::move(r)).button == button::OK;
}

// An item whose result is 0 cannot be told from a cancelled menu.
int Dialogs::popup(const std::vector<MenuItem>& items) {
  DialogRequest r;
  r.kind = DialogKind::Popup;
  r.items = items;
  return ask(std::move(r)).item;
}

// No default button is passed, so with nobody to answer, the lowest button bit of the notice's set
// is returned.
int show(const runtime::Notice& n) { return Dialogs::message(n.text, n.caption, n.icon, n.buttons); }

// Replaces only these two hooks. The button pressed in tell is dropped, and go_on gives false only
// once runtime::halt() has returned.
runtime::PassHooks dialog_hooks(runtime::PassHooks base) {
  base.tell = [](const runtime::Notice& n) { show(n); };
  base.go_on = [](const std::string& text) { return Dialogs::stop(text) != StopAnswer::End; };
  return base;
}

}  // namespace ui
