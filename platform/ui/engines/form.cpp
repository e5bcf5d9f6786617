/*
 * Runs an update form over one record, from opening the window to leaving a response for the
 * caller. run() fills or clears the record, copies it to the bound controls, then loops over
 * events until the window ends. Accepted entries go back to the record one by one; the OK button
 * leads to complete(), which gathers what is left, checks it and stores it through
 * store_with_audit(). The checks and the store read the record, not the window, so the controls
 * have to be copied over first. What one step learns reaches the next through members: the
 * request, the response, the busy flag and whether the audit is settled.
 */
#include "platform/ui/engines/form.h"

#include <stdexcept>

#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"

namespace ui {

const char* const kDuplicateKeyMessage = "Ya existe un registro con la misma llave";
const char* const kRecordChangedMessage = "El registro ya no existe: otro usuario lo borró o cambió su llave";
const char* const kDeleteQuestion = "¿Desea borrar este registro?";
const char* const kFormCaption = "Revise";

std::string required_field_message(std::string_view prompt) {
  // Trailing colons and spaces are dropped so that the prompt reads as a name inside the sentence:
  // "Grupo :" gives "Debe llenar el campo Grupo".
  std::string p(core::clip(prompt));
  while (!p.empty() && (p.back() == ':' || p.back() == ' ')) p.pop_back();
  // No prompt, or one made only of colons and spaces, leaves nothing to name.
  if (p.empty()) return "Falta un dato requerido";
  return "Debe llenar el campo " + p;
}

std::string invalid_entry_message(std::string_view prompt, std::string_view typed) {
  std::string p(core::clip(prompt));
  while (!p.empty() && (p.back() == ':' || p.back() == ' ')) p.pop_back();
  const std::string what = "\"" + std::string(core::clip(typed)) + "\" no es una fecha válida";
  return p.empty() ? "El valor " + what : "El valor de " + p + ", " + what;
}

FormBase::FormBase(Window& w, Frame& f) : w_(w), f_(f) {}
FormBase::~FormBase() = default;

void FormBase::bind(std::string control, std::string field, std::string prompt) {
  // A misspelt name would read blank and write nothing: it fails here, with the name.
  if (!has_field(field)) throw std::invalid_argument("no field " + field + " to bind " + control + " to in " + w_.title());
  if (!w_.has(control)) throw std::invalid_argument("no control " + control + " to bind in " + w_.title());
  if (!prompt.empty() && !w_.has(prompt)) throw std::invalid_argument("no prompt " + prompt + " in " + w_.title());
  // The entry takes no more characters than the field holds, whatever its picture.
  const db::FieldDef& f = table().fields[static_cast<std::size_t>(table().field_index(field))];
  if (Control& c = w_[control]; c.kind() == ControlKind::Entry && f.kind == db::Kind::Text) c.set_capacity(f.capacity);
  bindings_.push_back({std::move(control), std::move(field), std::move(prompt)});
}

void FormBase::set_buttons(std::string ok, std::string cancel) {
  ok_ = std::move(ok);
  cancel_ = std::move(cancel);
}

void FormBase::set_status(std::string status_bar, FormTexts texts, int zone) {
  status_bar_ = std::move(status_bar);
  texts_ = std::move(texts);
  zone_ = zone;
  status_set_ = true;
}

void FormBase::add_rule(std::function<std::string()> rule) { rules_.push_back(std::move(rule)); }
void FormBase::add_rule_before_required(std::function<std::string()> rule) {
  early_rules_.push_back(std::move(rule));
}
void FormBase::set_history(std::vector<std::string> controls) { history_ = std::move(controls); }

void FormBase::set_field_rights(std::string table, std::vector<FieldRightsPass> passes) {
  rights_table_ = std::move(table);
  passes_ = std::move(passes);
}

void FormBase::set_audit(std::string table) { audit_table_ = std::move(table); }

// The first binding of a control wins. The pointer leads into bindings_, so a later bind() may
// invalidate it.
const FormBinding* FormBase::binding(std::string_view control) const {
  for (const FormBinding& b : bindings_)
    if (Window::is(b.control, control)) return &b;
  return nullptr;
}

void FormBase::update_controls() {
  for (const FormBinding& b : bindings_)
    if (Control* c = w_.find(b.control)) c->set_value(get(b.field));
}

// Example with two controls on one field holding "A": the user changes the second to "B". The
// first still equals the record and is skipped; the second differs, so take_value() stores "B" and
// shows it in the first. Had both been changed, the one bound earlier would win, because taking it
// overwrites the other.
void FormBase::update_record() {
  // A field shown by several controls (one per tab) takes the value of the control the user
  // changed: a control still showing the record's value changes nothing.
  for (const FormBinding& b : bindings_)
    if (Control* c = w_.find(b.control))
      if (c->value() != get(b.field)) take_value(b);
}

// b must be an element of bindings_, not a copy: the loop below tells it from the field's other
// bindings by address.
void FormBase::take_value(const FormBinding& b) {
  Control* c = w_.find(b.control);
  if (!c) return;
  set(b.field, c->value());
  // The other controls of the field show the value taken.
  const std::string v = get(b.field);
  for (const FormBinding& o : bindings_)
    if (o.field == b.field && &o != &b)
      if (Control* oc = w_.find(o.control)) oc->set_value(v);
}

void FormBase::update_field(std::string_view control) {
  if (const FormBinding* b = binding(control)) take_value(*b);
}

// A name the window lacks is ignored, so a rule may refuse with text that names no control and
// still stop the save.
void FormBase::focus(const std::string& control) {
  if (w_.has(control)) w_.select(control);
}

void FormBase::show_status() {
  if (!status_set_ || !w_.has(status_bar_)) return;
  // A delete has no text of its own, so of() gives nullptr and the zone stays as it was.
  const std::string* text = texts_.of(request_);
  if (text && !text->empty()) w_[status_bar_].set_zone(zone_, *text);
}

void FormBase::make_read_only() {
  for (const FormBinding& b : bindings_)
    if (Control* c = w_.find(b.control)) c->set_read_only();
}

bool FormBase::check_required() {
  for (const FormBinding& b : bindings_) {
    Control* c = w_.find(b.control);
    // A hidden control is passed over, since the user could not be sent to it to fill it in.
    if (!c || !c->required() || c->hidden()) continue;
    // The record is tested, not the control, so update_record() must have run. In Form a non-text
    // field counts as blank when it is 0: a required number cannot be saved as 0.
    if (!blank(b.field)) continue;
    std::string prompt;
    if (Control* p = b.prompt.empty() ? nullptr : w_.find(b.prompt)) prompt = p->text();
    focus(b.control);
    Dialogs::message(required_field_message(prompt), kFormCaption, Icon::Exclamation);
    return false;
  }
  return true;
}

// complete() calls this before update_record(), so a refusal comes before the remaining control
// values are copied to the record.
bool FormBase::check_entries() {
  for (const FormBinding& b : bindings_) {
    Control* c = w_.find(b.control);
    if (!c || !c->invalid() || c->hidden()) continue;
    std::string prompt;
    if (Control* p = b.prompt.empty() ? nullptr : w_.find(b.prompt)) prompt = p->text();
    focus(b.control);
    Dialogs::message(invalid_entry_message(prompt, c->display()), kFormCaption, Icon::Exclamation);
    return false;
  }
  return true;
}

void FormBase::fail_store(int code) {
  // Set afresh on each failure, because complete() reads it right after to choose between trying
  // again and giving up. The error state must still be that of the failed step.
  busy_ = code == db::kFileSystem && db::is_busy(db::last_error());
  if (busy_) return;  // told by the caller, which offers to try again
  std::string text;
  if (code == db::kDuplicateKey) {
    text = kDuplicateKeyMessage;
  } else if (code == db::kNoRecords || code == db::kNotFound) {
    text = kRecordChangedMessage;
  } else {
    const db::ErrorState& e = db::last_error();
    text = "No se pudo grabar el registro: " + e.text;
    if (!e.file_error.empty()) text += " (" + e.file_error + ")";
  }
  Dialogs::message(text, kFormCaption, Icon::Exclamation);
  // The focus goes to the first entry of the record's key.
  if (code == db::kDuplicateKey)
    for (const std::string& k : key_fields())
      for (const FormBinding& b : bindings_)
        if (b.field == k) return focus(b.control);
}

bool FormBase::store_with_audit() {
  // The record and the audit entries that describe it are stored together: a failure (or the
  // program's end) between the two would leave a change without its trail.
  db::Session& s = db::session();
  // A transaction already open belongs to the caller: the store joins it and neither commits nor
  // rolls it back here. Without an active audit there is a single write and no transaction is
  // begun.
  const bool own_tx = audit_ && audit_->active() && !s.in_transaction();
  if (own_tx && !s.begin()) {
    fail_store(db::kFileSystem);
    return false;
  }
  keep_position();
  const auto undo = [&](int code) {
    // Copied before the rollback, which may overwrite the session's error, and put back afterwards
    // so that fail_store() reports the real cause.
    const db::ErrorState failure = s.error();
    if (own_tx) {
      s.rollback();
      restore_position();
    }
    s.error() = failure;
    fail_store(code);
    return false;
  };
  const int rc = store(request_);
  if (rc != 0) return undo(rc);
  if (audit_) {
    audit_->write(request_, runtime::kRequestCompleted, image());
    if (audit_->failed()) return undo(db::kFileSystem);
    audit_written_ = true;
  }
  // A failed commit is undone like a failed store, which also puts the row position back for
  // another try.
  if (own_tx && !s.commit()) return undo(db::kFileSystem);
  return true;
}

bool FormBase::complete() {
  if (request_ == runtime::kViewRecord) {
    cancel();
    return false;
  }
  // A delete skips the entry, required and rule checks, so a row that would fail them can still be
  // removed.
  if (request_ != runtime::kDeleteRecord && !check_entries()) return false;
  update_record();
  // Taken before the rules, which may prepare the record for its save.
  const bool unchanged = request_ == runtime::kChangeRecord && opened_image_ && image() == *opened_image_;
  if (request_ == runtime::kDeleteRecord) {
    if (Dialogs::message(kDeleteQuestion, "Confirmar", Icon::Question, button::YesNo, button::No) != button::Yes)
      return false;
  } else {
    // Stops at the first rule that returns a text, so the user gets one fault at a time.
    const auto refused = [this](const std::vector<std::function<std::string()>>& rules) {
      for (const auto& rule : rules) {
        const std::string fault = rule();
        if (!fault.empty()) {
          focus(fault);
          return true;
        }
      }
      return false;
    };
    // The order matters: an early rule can fill a required field before it is tested, while the
    // later rules can count on the required fields having a value.
    if (refused(early_rules_)) return false;
    if (!check_required()) return false;
    if (refused(rules_)) return false;
  }
  // Tested only after the checks and rules, so an untouched row that breaks one is still refused.
  // Marking the audit as written keeps run() from adding an entry when the window ends.
  if (unchanged) {
    // Nothing changed: nothing is stored (nor audited), and the row keeps what a save would reset.
    audit_written_ = true;
    response_ = runtime::kRequestCompleted;
    w_.close();
    return true;
  }
  // Each turn repeats the whole store, transaction included. Only a busy database is offered
  // again; other failures have already shown their message and leave the form open.
  while (!store_with_audit())
    if (!busy_ || !ask_retry_busy(table().name)) return false;
  if (request_ == runtime::kInsertRecord || request_ == runtime::kChangeRecord) save_history();
  response_ = runtime::kRequestCompleted;
  w_.close();
  return true;
}

void FormBase::cancel() {
  response_ = runtime::kRequestCancelled;
  w_.close();
}

void FormBase::take_history(const std::string& control) {
  // With no saved record, history_value() would give an empty text and wipe what the entry holds.
  if (!has_history()) return;
  for (const std::string& h : history_)
    if (Window::is(h, control))
      if (const FormBinding* b = binding(control)) {
        set(b->field, history_value(b->field));
        if (Control* c = w_.find(b->control)) c->set_value(get(b->field));
      }
}

int FormBase::run(const std::function<bool(const Event&)>& handler) {
  request_ = f_.request();
  // Leaving by any way other than complete() therefore answers cancelled.
  response_ = runtime::kRequestCancelled;
  // Before the window opens: the before image, then the record for the request.
  if (request_ == runtime::kInsertRecord) {
    clear_record();
    prime_record();
  }
  // An insert is compared with a blank image because the buffer already holds the primed values,
  // which would otherwise pass for old ones.
  if (!audit_table_.empty())
    audit_ = f_.open_audit(audit_table_, request_ == runtime::kInsertRecord ? db::blank_image() : image());
  // Comes after priming, so that a new record's initial values appear in the controls.
  update_controls();
  if (request_ == runtime::kViewRecord || request_ == runtime::kDeleteRecord) make_read_only();
  show_status();
  w_.set_cancel_button(cancel_);  // Esc cancels the form
  if (w_.default_button().empty() && w_.find(ok_)) w_.set_default_button(ok_);  // Enter accepts it
  w_.open();
  bool closed_table = false;
  if (!rights_table_.empty()) closed_table = !f_.apply_field_rights(w_, rights_table_, passes_);
  if (closed_table) {
    // The table is closed to the user: the form ends before it can be used.
    w_.close();
  } else {
    f_.after_open();
    if (!history_.empty()) w_.alert(key::CtrlApostrophe);
  }
  // With the table closed the remaining events are only drained, so the loop still ends with the
  // window and the clean-up below runs.
  while (auto ev = w_.next_event()) {
    if (closed_table) continue;
    // Taken at the first event after the opening one, before anyone handles it. What the handler
    // sets in the record on OpenWindow is thus part of the starting image and does not count as a
    // change by the user.
    if (!opened_image_ && ev->kind != EventKind::OpenWindow) opened_image_ = image();
    // The frame has first claim on an event, then the handler, then the form. A handler that
    // returns true for the OK button therefore prevents complete() unless it calls it itself.
    if (f_.take_event(*ev)) continue;
    if (handler && handler(*ev)) continue;
    switch (ev->kind) {
      case EventKind::Accepted:
        if (Window::is(ev->control, ok_)) {
          complete();
        } else if (Window::is(ev->control, cancel_)) {
          cancel();
        } else {
          update_field(ev->control);
        }
        break;
      case EventKind::AlertKey:
        if (ev->number == key::CtrlApostrophe) take_history(ev->control.empty() ? w_.focus() : ev->control);
        break;
      case EventKind::CloseWindow:
        response_ = runtime::kRequestCancelled;
        break;
      default:
        break;
    }
  }
  // Completed, the entries went with the record; otherwise nothing is due.
  if (audit_ && !audit_written_) audit_->write(request_, response_, image());
  f_.kill();
  runtime::GlobalResponse() = response_;
  return response_;
}

}  // namespace ui
