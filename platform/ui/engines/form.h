#pragma once
// The form engine: an update form over one table's record buffer, run with the request its caller
// put in GlobalRequest (taken by the window frame): 1 insert, 2 change, 3 delete, 6 view.
//
//   ui::Window w("Registro Grupos de Enfermedades");
//   w.prompt("?Prompt1", "Grupo :");         w.entry("?GRE:GRUPO_ENF", "@s4").set_required();
//   w.prompt("?Prompt2", "Descripción :");   w.entry("?GRE:DESCRIPCION", "@s60");
//   w.button("?OK", "Aceptar"); w.button("?Cancel", "Cancelar"); w.button("?Help", "Ayuda");
//   w.status_bar("?StatusBar", {"", ""});
//   frame::WindowFrame f(w, "RENU:FRMGRE");
//   if (!f.init()) return;
//   ui::Form<data::GRE> form(w, f);
//   form.bind("?GRE:GRUPO_ENF", "GRUPO_ENF", "?Prompt1");
//   form.bind("?GRE:DESCRIPCION", "DESCRIPCION", "?Prompt2");
//   form.set_status("?StatusBar", {"View Record", "Record Will Be Added", "Record Will Be Changed"});
//   form.set_field_rights("GRE", {{{{"?GRE:GRUPO_ENF", {"?GRE:GRUPO_ENF", "?Prompt1"}}, ...}}});
//   form.set_audit("GRE");
//   form.run();                        // leaves 1 completed or 2 cancelled in GlobalResponse
//
// Insert: the buffer is cleared, the form's own initial values are set (prime), and the window
// opens. Change, delete and view: the buffer holds the row the browse left there (read by its key).
// Bound controls show their field's value and write it back when accepted. "Aceptar" (the OK
// button): in view mode it only closes the window (response 2); on delete it asks before deleting;
// otherwise the required bound controls must hold a value (the focus goes to the first that does
// not, with a message, and nothing is saved), the form's rules run, and the record is inserted or
// changed. With an audit log, the record and its two audit entries are stored in one transaction:
// both or neither. A failed store (a duplicate key, a row changed meanwhile, a database that
// refuses the record or its audit entries) shows its message and leaves the form open, nothing
// stored; a database busy with another user's write says so and may be tried again. A change
// accepted with nothing changed passes the same checks and then stores nothing. An entry holding a text its picture cannot read (an
// impossible date) keeps the form from saving, with a message. In view and delete mode every bound
// entry is read-only.
//
// History: with history fields, Ctrl+' in one of their entries brings back that field's value from
// the record this form saved last on this thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/db/field_text.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/engines/form_texts.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace ui {


struct FormBinding {
  std::string control;
  std::string field;
  std::string prompt;  // the prompt control, named in the required-field message
};

// Texts of the form's own messages.
std::string required_field_message(std::string_view prompt);
// An entry whose typed text is no value of its picture (an impossible date), by its prompt.
std::string invalid_entry_message(std::string_view prompt, std::string_view typed);
extern const char* const kDuplicateKeyMessage;
extern const char* const kRecordChangedMessage;
extern const char* const kDeleteQuestion;
extern const char* const kFormCaption;

class FormBase {
 public:
  virtual ~FormBase();
  FormBase(const FormBase&) = delete;
  FormBase& operator=(const FormBase&) = delete;

  // ---- Set-up (before run) -----------------------------------------------------------------
  // Throws std::invalid_argument for a field the record does not have, or a control or prompt the
  // window does not declare.
  void bind(std::string control, std::string field, std::string prompt = {});
  void set_buttons(std::string ok, std::string cancel);
  // The status bar and the zone (1-based, the second by default) that shows the request's text.
  void set_status(std::string status_bar, FormTexts texts, int zone = 2);
  // A rule checked on "Aceptar" after the required fields: it returns the control at fault (and
  // shows its own message), or an empty text when the record may be saved.
  void add_rule(std::function<std::string()> rule);
  // A rule checked on "Aceptar" before the required fields (same answer as add_rule's).
  void add_rule_before_required(std::function<std::string()> rule);
  // Entries whose Ctrl+' brings back the field's value of the record saved last.
  void set_history(std::vector<std::string> controls);
  // Field rights of the table, applied after the window opens and before the control rights.
  void set_field_rights(std::string table, std::vector<FieldRightsPass> passes);
  // The audit log of the table, written at the form's end.
  void set_audit(std::string table);

  // ---- Running -----------------------------------------------------------------------------
  // Prepares the record for the request, opens the window and runs the accept loop. `handler`
  // sees every event first and returns true when it took it. Returns the response, also left in
  // GlobalResponse.
  int run(const std::function<bool(const Event&)>& handler = {});
  // "Aceptar": checks and saves; true when the form completed.
  bool complete();
  void cancel();

  int request() const { return request_; }
  bool viewing() const { return request_ == runtime::kViewRecord; }
  int response() const { return response_; }
  // The bound controls from the buffer (a reset of the window), and the buffer from the controls.
  void update_controls();
  void update_record();
  // The field bound to a control takes the control's value (what an accepted entry does).
  void update_field(std::string_view control);
  // The binding of a control, or nullptr.
  const FormBinding* binding(std::string_view control) const;

 protected:
  FormBase(Window& w, Frame& f);
  virtual bool has_field(const std::string& field) const = 0;
  virtual const db::TableDef& table() const = 0;
  virtual std::string get(const std::string& field) const = 0;
  virtual void set(const std::string& field, const std::string& value) = 0;
  virtual bool blank(const std::string& field) const = 0;
  virtual void clear_record() = 0;
  virtual std::string image() const = 0;
  virtual int store(int request) = 0;  // 0 = done, else the error code
  // Which row the table's file manager reads and writes, kept before a store and put back when
  // the store's transaction is rolled back, so that the user can try again.
  virtual void keep_position() = 0;
  virtual void restore_position() = 0;
  virtual std::vector<std::string> key_fields() const = 0;
  virtual void save_history() = 0;
  virtual bool has_history() const = 0;
  virtual std::string history_value(const std::string& field) const = 0;
  virtual void prime_record() = 0;

 private:
  bool check_required();
  bool check_entries();
  void take_value(const FormBinding& b);
  void show_status();
  void make_read_only();
  void take_history(const std::string& control);
  void fail_store(int code);
  bool store_with_audit();
  void focus(const std::string& control);

  Window& w_;
  Frame& f_;
  std::vector<FormBinding> bindings_;
  std::string ok_ = "?OK", cancel_ = "?Cancel";
  std::string status_bar_;
  FormTexts texts_;
  int zone_ = 2;
  bool status_set_ = false;
  std::vector<std::function<std::string()>> rules_;
  std::vector<std::function<std::string()>> early_rules_;
  std::vector<std::string> history_;
  std::string rights_table_;
  std::vector<FieldRightsPass> passes_;
  std::string audit_table_;
  std::unique_ptr<AuditTrail> audit_;
  bool audit_written_ = false;
  bool busy_ = false;  // the last store failed only because the database was busy
  int request_ = 0;
  int response_ = runtime::kRequestCancelled;
  // The record as the window showed it once open, before the user changed anything.
  std::optional<std::string> opened_image_;
};

template <class R>
class Form : public FormBase {
 public:
  // `frame`: the form's frame after its init().
  Form(Window& w, Frame& f) : FormBase(w, f), fm_(db::access<R>()) {}
  R& record() { return fm_.buffer(); }
  // The form's own initial values of a new record.
  void set_prime(std::function<void(R&)> prime) { prime_ = std::move(prime); }

 protected:
  bool has_field(const std::string& field) const override { return R::def().field_index(field) >= 0; }
  const db::TableDef& table() const override { return R::def(); }
  std::string get(const std::string& field) const override {
    return field_value(fm_.buffer(), field).value_or(std::string());
  }
  void set(const std::string& field, const std::string& value) override { set_field_value(fm_.buffer(), field, value); }
  bool blank(const std::string& field) const override {
    const std::string v = get(field);
    const int i = R::def().field_index(field);
    if (i >= 0 && R::def().fields[i].kind != db::Kind::Text) return real_from_text(v) == 0;
    return core::clip(v).empty();
  }
  void clear_record() override { fm_.clear(); }
  std::string image() const override { return db::record_image(fm_.buffer()); }
  int store(int request) override {
    if (request == runtime::kInsertRecord) return fm_.insert();
    if (request == runtime::kChangeRecord) return fm_.update();
    if (request == runtime::kDeleteRecord) return fm_.remove();
    return 0;
  }
  void keep_position() override { kept_ = fm_.access().identity(); }
  void restore_position() override { fm_.access().set_identity(kept_); }
  std::vector<std::string> key_fields() const override {
    const db::KeyDef* pk = R::def().primary();
    return pk ? pk->fields : std::vector<std::string>{};
  }
  void save_history() override { history()[R::def().name] = fm_.buffer(); }
  bool has_history() const override { return history().count(R::def().name) != 0; }
  std::string history_value(const std::string& field) const override {
    auto it = history().find(R::def().name);
    return it == history().end() ? std::string() : field_value(it->second, field).value_or(std::string());
  }
  void prime_record() override {
    if (prime_) prime_(fm_.buffer());
  }

 private:
  // The record saved last, per table, on this thread: it outlives the form, which the browse opens
  // anew for every record.
  static std::map<std::string, R>& history() {
    thread_local std::map<std::string, R> h;
    return h;
  }
  db::FileManager<R>& fm_;
  std::vector<QVariant> kept_;
  std::function<void(R&)> prime_;
};

}  // namespace ui
