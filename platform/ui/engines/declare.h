#pragma once
// The declaration layer: a catalog browse or form is declared, not wired. Each declaration adds its
// controls to the window at once, in the order declared, and remembers what the engine needs of
// them; run() hands everything to the browse or form engine under the procedure's window frame.
//
//   void BRWGRE() {
//     ui::BrowseWindow<data::GRE> b(kDiseaseGroupsTitle);
//     b.tab("Por Grupo", "GRELLAVE", &data::GRE::GRUPO_ENF, "Grupo de Enfermedades :", "@s4");
//     b.list({ui::col(&data::GRE::GRUPO_ENF, "Grupo", "@s4"),
//             ui::col(&data::GRE::DESCRIPCION, "Descripción :", "@s60")});
//     b.buttons("");                               // "?Select:2", "?Insert" ..., "?Close", "?Help"
//     b.form([] { FRMGRE(); });
//     b.run<frame::WindowFrame>("RENU:BRWGRE");
//   }
//
//   void FRMGRE() {
//     ui::FormWindow<data::GRE> f(kDiseaseGroupFormTitle);
//     f.tab("General");
//     f.field(&data::GRE::GRUPO_ENF, "Grupo :", {.picture = "@s4"}).required();
//     f.field(&data::GRE::DESCRIPCION, "Descripción :", {.picture = "@s60"});
//     f.run<frame::WindowFrame>("RENU:FRMGRE");    // OK, Cancel, Help, status bar, audit "GRE"
//   }
//
// Names follow the convention of the module's windows: the entry of field GRUPO_ENF of GRE is
// "?GRE:GRUPO_ENF" and its prompt "?GRE:GRUPO_ENF:Prompt"; FieldOptions names them otherwise. A
// field's entry takes the picture of its capacity ("@s4" for a text of 4) unless given one.
//
// One field declaration makes the prompt and the entry (placed on the current tab), binds the entry
// to the field, adds the field to the form's field rights (its entry, prompt and lookup button) and,
// with history(), to the fields that Ctrl+' brings back. A browse column pairs its heading and
// picture with its value, so the two cannot drift apart. A tab of a browse carries its sort order
// (the table's key) and its locator.
//
// Lookups attach to a field: the entry's accepted event validates a typed code, the lookup button
// offers the select browse, and the button follows the field's right. A lookup may be chosen when
// the event comes (the master table of a type), or there may be none. "Aceptar" validates a code
// once more when it or its lookup changed since the form opened (an entry the user cannot change
// aside): a code that is not in the table is never stored, and the form stays open with the cursor
// in the entry.
//
// Handlers: on(control, fn) runs fn on the control's accepted event; on_open(fn) when the window
// has opened and the rights have been applied. A field's then(fn) runs after its entry was
// accepted (a typed code that its lookup refused aside) and after its lookup button, with whether
// the entry was accepted or a row chosen. store(fn) stores the record in place of the table's
// file manager; rule(fn) is a last step of "Aceptar" before the store. shown_when(control, test) hides the control while
// the test fails, re-checked after every event, and never shows a control the user's rights hid.
// refuse_when(test, message, focus) stops "Aceptar" with the message and the focus on a control.
//
// Fail fast: a member that is no field of the record, a key the table does not have, a control
// that is not declared throw std::invalid_argument naming it, when the window is declared.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/field_text.h"
#include "platform/db/record.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/engines/form.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace ui {

namespace declare {
// The picture of a field's capacity: "@s<n>" for texts, none for other kinds.
std::string picture_of(const db::TableDef& t, const std::string& field);
// The key of a table, or a throw naming both.
const db::KeyDef& key_of(const db::TableDef& t, const std::string& key);
// The control of a window, or a throw naming both.
Control& control_of(Window& w, const std::string& name);
}  // namespace declare

// The convention's names.
inline std::string entry_name(const db::TableDef& t, const std::string& field) { return "?" + t.name + ":" + field; }
inline std::string prompt_name(const db::TableDef& t, const std::string& field) { return entry_name(t, field) + ":Prompt"; }

// ---- Browse columns ---------------------------------------------------------------------------

struct BrowseColumn {
  Column column;
  std::function<std::string()> value;  // the stored value from the row's buffers
};

// A column showing a field of the row's record R (or of a table joined to it).
template <class R, class F>
BrowseColumn col(F R::*member, std::string heading, std::string picture = {}, std::string group = {}) {
  const std::string name = db::field_name(member);
  if (picture.empty()) picture = declare::picture_of(R::def(), name);
  return {Column(std::move(heading), std::move(picture), 0, std::move(group)),
          [name] { return db::field_value(db::buf<R>(), name).value_or(std::string()); }};
}
// A column computed from the buffers and globals.
inline BrowseColumn col(std::function<std::string()> value, Column column) { return {std::move(column), std::move(value)}; }
// A value carried with each row and not shown.
inline BrowseColumn unseen(std::string name, std::function<std::string()> value) {
  Column c(std::move(name));
  c.hidden = true;
  return {std::move(c), std::move(value)};
}

// ---- Lookups ----------------------------------------------------------------------------------

// A lookup of a field's code in a table T, with T's type erased.
struct AnyLookup {
  // The entry's accepted event in a form: validates a typed code.
  std::function<LookupOutcome(FormBase&, Window&, Frame*, const std::string& control)> validate;
  // The lookup button: offers the select browse; true when a row was chosen.
  std::function<bool(FormBase&, Window&, Frame*, const std::string& control)> pick;
  // A typed code must be a code of T; false: a typed code is taken as it is (the button still
  // offers T's rows).
  bool typed_code_checked = true;
};

template <class T>
AnyLookup erase(Lookup<T> l, bool typed_code_checked = true) {
  declare::key_of(T::def(), l.key);
  AnyLookup a;
  a.validate = [l](FormBase& form, Window& w, Frame* f, const std::string& control) {
    Lookup<T> bound = l;
    bound.control = control;
    return validate_lookup(form, w, f, bound);
  };
  a.pick = [l](FormBase& form, Window& w, Frame* f, const std::string& control) {
    Lookup<T> bound = l;
    bound.control = control;
    return lookup_button(form, w, f, bound);
  };
  a.typed_code_checked = typed_code_checked;
  return a;
}

// The lookup of a code in T's field `code` by T's key: the entry's value primes the code, and a
// chosen row gives the entry its code. `copy` takes further fields of the row (see Lookup::copy).
template <class T, class F>
AnyLookup lookup(F T::*code, std::string key, std::function<void()> browse,
                 std::function<void(const T&, bool picked)> copy = {}, bool typed_code_checked = true) {
  db::field_name(code);  // a member that is no field throws here
  Lookup<T> l;
  l.key = std::move(key);
  l.prime = [code](T& t, const std::string& v) { t.*code = v; };
  l.code = [code](const T& t) { return (t.*code).str(); };
  l.browse = std::move(browse);
  l.copy = std::move(copy);
  return erase(std::move(l), typed_code_checked);
}

// ---- Browse windows ---------------------------------------------------------------------------

template <class R>
class BrowseWindow {
 public:
  explicit BrowseWindow(std::string title) : w_(std::move(title)) {}
  Window& window() { return w_; }
  Control& operator[](const std::string& control) { return declare::control_of(w_, control); }

  // A list of marks: its first column shows each row's mark (1 marked, 0 not), which accepting a
  // row toggles; declared before the list.
  BrowseWindow& marks(Column mark_column) {
    mark_ = std::move(mark_column);
    return *this;
  }
  // The list holds every row that passes (Browse::set_whole_list).
  BrowseWindow& whole_list() {
    whole_ = true;
    return *this;
  }
  // The list and its columns.
  BrowseWindow& list(std::vector<BrowseColumn> columns, std::string name = "?Browse:1") {
    std::vector<Column> cs;
    if (mark_) cs.push_back(*mark_);
    for (const BrowseColumn& c : columns) cs.push_back(c.column);
    w_.list(name, std::move(cs));
    list_ = std::move(name);
    columns_ = std::move(columns);
    return *this;
  }
  // A tab of the sheet "?CurrentTab" (made with the first tab), "?Tab:<n>"; choosing it sorts by
  // `key`. With a locator field, the tab holds its prompt and entry ("?R:FIELD").
  template <class F>
  BrowseWindow& tab(std::string text, std::string key, F R::*locator, std::string prompt, std::string picture = {}) {
    const std::string field = db::field_name(locator);
    std::string tab = add_tab(std::move(text), key);
    const std::string entry = entry_name(R::def(), field);
    w_.prompt(prompt_name(R::def(), field), std::move(prompt)).in(tab);
    w_.entry(entry, picture.empty() ? declare::picture_of(R::def(), field) : std::move(picture)).in(tab);
    orders_.push_back({std::move(key), entry, field});
    return *this;
  }
  BrowseWindow& tab(std::string text, std::string key) {
    add_tab(std::move(text), key);
    orders_.push_back({std::move(key), {}, {}});
    return *this;
  }
  // A sort order without a tab.
  BrowseWindow& order(std::string key) {
    declare::key_of(R::def(), key);
    orders_.push_back({std::move(key), {}, {}});
    return *this;
  }
  // The entry that locates under every order declared without a locator of its own.
  BrowseWindow& locator(std::string entry) {
    declare::control_of(w_, entry);
    locator_ = std::move(entry);
    return *this;
  }
  // The buttons of a browse (add_browse_buttons): update browses name theirs with the suffix.
  BrowseWindow& buttons(std::string_view update_suffix = ":3") {
    add_browse_buttons(w_, true, update_suffix);
    return *this;
  }
  BrowseWindow& select_buttons() {
    add_browse_buttons(w_, false);
    return *this;
  }
  // The update form, called with GlobalRequest set.
  BrowseWindow& form(std::function<void()> f) {
    form_ = std::move(f);
    return *this;
  }
  BrowseWindow& controls(BrowseControls c) {
    controls_ = std::move(c);
    return *this;
  }
  BrowseWindow& filter(std::string condition) {
    filter_ = std::move(condition);
    return *this;
  }
  BrowseWindow& self_service(std::string table) {
    ss_table_ = std::move(table);
    return *this;
  }
  // What the engine is given before it runs (joins, marks, toolbars, a row test).
  BrowseWindow& setup(std::function<void(Browse<R>&)> fn) {
    setup_.push_back(std::move(fn));
    return *this;
  }
  BrowseWindow& on(const std::string& control, std::function<void()> fn) {
    declare::control_of(w_, control);
    handlers_.emplace_back(control, std::move(fn));
    return *this;
  }
  // Runs once the frame has let the user in, before the window opens (globals and buffers the
  // window starts from).
  BrowseWindow& on_start(std::function<void()> fn) {
    on_start_.push_back(std::move(fn));
    return *this;
  }

  // Runs under the frame F of the procedure (F(window, procedure), then init()); nothing when the
  // frame refuses the user.
  template <class F>
  int run(std::string_view procedure) {
    F f(w_, procedure);
    if (!f.init()) return runtime::GlobalResponse();
    return run(&f);
  }
  // Runs under a frame (nullptr: none).
  int run(Frame* f) {
    if (list_.empty()) throw std::invalid_argument("no list declared in " + w_.title());
    for (const auto& fn : on_start_) fn();
    Browse<R> b(w_, f, list_);
    if (controls_) b.set_controls(*controls_);
    for (BrowseOrder o : orders_) {
      if (o.locator.empty()) o.locator = locator_;
      b.add_order(std::move(o));
    }
    if (!tab_orders_.empty()) b.set_tabs(kSheet, tab_orders_);
    if (!filter_.empty()) b.set_filter(filter_);
    if (!ss_table_.empty()) b.set_self_service(ss_table_);
    b.set_row_values([cols = columns_] {
      std::vector<std::string> v;
      v.reserve(cols.size());
      for (const BrowseColumn& c : cols) v.push_back(c.value());
      return v;
    });
    if (form_) b.set_update_form(form_);
    if (mark_) b.enable_marks(1);
    if (whole_) b.set_whole_list();
    for (const auto& s : setup_) s(b);
    return b.run([&](const Event& e) {
      if (e.kind != EventKind::Accepted) return false;
      for (const auto& [control, fn] : handlers_)
        if (Window::is(e.control, control)) {
          fn();
          return true;
        }
      return false;
    });
  }

  static constexpr const char* kSheet = "?CurrentTab";

 private:
  std::string add_tab(std::string text, const std::string& key) {
    declare::key_of(R::def(), key);
    if (!w_.has(kSheet)) w_.sheet(kSheet);
    const std::string name = "?Tab:" + std::to_string(tab_orders_.size() + 1);
    w_.tab(name, std::move(text));
    tab_orders_.push_back(static_cast<int>(orders_.size()) + 1);
    return name;
  }

  Window w_;
  std::string list_;
  std::vector<BrowseColumn> columns_;
  std::optional<Column> mark_;
  bool whole_ = false;
  std::vector<BrowseOrder> orders_;
  std::vector<int> tab_orders_;
  std::optional<BrowseControls> controls_;
  std::string locator_;
  std::string filter_;
  std::string ss_table_;
  std::function<void()> form_;
  std::vector<std::function<void(Browse<R>&)>> setup_;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
  std::vector<std::function<void()>> on_start_;
};

// ---- Form windows -----------------------------------------------------------------------------

struct FieldOptions {
  std::string picture;  // empty: the field's capacity
  std::string entry;    // empty: "?T:FIELD"
  std::string prompt;   // empty: "?T:FIELD:Prompt"
};

// One declared field of a form.
class FieldDecl {
 public:
  FieldDecl(Window& w, std::string field, std::string entry, std::string prompt, std::string tab)
      : w_(&w), field_(std::move(field)), entry_(std::move(entry)), prompt_(std::move(prompt)), tab_(std::move(tab)) {}
  FieldDecl& required() {
    (*w_)[entry_].set_required();
    return *this;
  }
  // Ctrl+' in the entry brings back the value of the record saved last.
  FieldDecl& history() {
    history_ = true;
    return *this;
  }
  // The field takes no part in the form's field rights.
  FieldDecl& no_right() {
    right_ = false;
    return *this;
  }
  // A lookup with its button (declared here, after the entry, on the same tab).
  FieldDecl& lookup(AnyLookup l, std::string button = "?CallLookup") {
    auto shared = std::make_shared<AnyLookup>(std::move(l));
    return lookup([shared]() -> const AnyLookup* { return shared.get(); }, std::move(button));
  }
  // A lookup chosen when the event comes; nullptr: the field has none then.
  FieldDecl& lookup(std::function<const AnyLookup*()> choose, std::string button = "?CallLookup") {
    Control& b = w_->button(button, "...");
    if (!tab_.empty()) b.in(tab_);
    button_ = std::move(button);
    choose_ = std::move(choose);
    return *this;
  }
  // Runs after the entry's accepted event unless its lookup refused the typed code (true), and
  // after the lookup button (true when a row was chosen).
  FieldDecl& then(std::function<void(bool accepted)> fn) {
    then_ = std::move(fn);
    return *this;
  }
  Control& entry() { return (*w_)[entry_]; }

  const std::string& field() const { return field_; }
  const std::string& entry_name() const { return entry_; }
  const std::string& prompt_name() const { return prompt_; }
  const std::string& button() const { return button_; }
  bool in_history() const { return history_; }
  bool in_rights() const { return right_; }
  const AnyLookup* chosen_lookup() const { return choose_ ? choose_() : nullptr; }
  void run_then(bool accepted) const {
    if (then_) then_(accepted);
  }

 private:
  Window* w_;
  std::string field_, entry_, prompt_, tab_, button_;
  bool history_ = false, right_ = true;
  std::function<const AnyLookup*()> choose_;
  std::function<void(bool)> then_;
};

template <class R>
class FormWindow {
 public:
  explicit FormWindow(std::string title) : w_(std::move(title)) {}
  Window& window() { return w_; }
  Control& operator[](const std::string& control) { return declare::control_of(w_, control); }
  R& record() { return db::buf<R>(); }

  // A tab of the sheet "?CurrentTab" (made with the first tab), "?Tab:<n>"; the fields declared
  // next go on it.
  FormWindow& tab(std::string text) {
    if (!w_.has("?CurrentTab")) w_.sheet("?CurrentTab");
    tab_ = "?Tab:" + std::to_string(++tabs_);
    w_.tab(tab_, std::move(text));
    return *this;
  }
  // A field with its prompt and entry.
  template <class F>
  FieldDecl& field(F R::*member, std::string prompt, FieldOptions o = {}) {
    FieldDecl& d = declare_field(db::field_name(member), std::move(prompt), o);
    w_.entry(d.entry_name(), o.picture.empty() ? declare::picture_of(R::def(), d.field()) : o.picture).in(tab_);
    return d;
  }
  // A field chosen from a drop list (each item stores its value).
  template <class F>
  FieldDecl& drop_list(F R::*member, std::string prompt, std::vector<Item> items, FieldOptions o = {}) {
    FieldDecl& d = declare_field(db::field_name(member), std::move(prompt), o);
    w_.drop_list(d.entry_name(), std::move(items)).in(tab_);
    return d;
  }

  // The form's own initial values of a new record.
  FormWindow& prime(std::function<void(R&)> fn) {
    prime_ = std::move(fn);
    return *this;
  }
  FormWindow& status(FormTexts texts) {
    texts_ = std::move(texts);
    return *this;
  }
  FormWindow& without_audit() {
    audit_ = false;
    return *this;
  }
  FormWindow& without_field_rights() {
    rights_ = false;
    return *this;
  }
  FormWindow& on(const std::string& control, std::function<void()> fn) {
    declare::control_of(w_, control);
    handlers_.emplace_back(control, std::move(fn));
    return *this;
  }
  FormWindow& on_open(std::function<void()> fn) {
    on_open_.push_back(std::move(fn));
    return *this;
  }
  FormWindow& shown_when(const std::string& control, std::function<bool()> test) {
    declare::control_of(w_, control);
    shown_.push_back({control, std::move(test), false});
    return *this;
  }
  // The form's own store of the record (Form::set_store).
  FormWindow& store(std::function<int(int request)> fn) {
    store_ = std::move(fn);
    return *this;
  }
  // A step of "Aceptar" after the required fields, the refusals and the check of the codes, just
  // before the store: it returns the control at fault (having shown its message), or "" to store.
  FormWindow& rule(std::function<std::string()> fn) {
    rules_.push_back(std::move(fn));
    return *this;
  }
  FormWindow& refuse_when(std::function<bool()> test, std::string message, std::string focus) {
    declare::control_of(w_, focus);
    refusals_.push_back({std::move(test), std::move(message), std::move(focus)});
    return *this;
  }

  template <class F>
  int run(std::string_view procedure) {
    finish_declaring();
    F f(w_, procedure);
    if (!f.init()) return runtime::GlobalResponse();
    return run(f);
  }

  int run(Frame& f) {
    finish_declaring();
    Form<R> form(w_, f);
    form_ = &form;
    frame_ = &f;
    std::vector<std::string> history;
    RightsField none;
    FieldRightsPass pass;
    for (const FieldDecl& d : fields_) {
      form.bind(d.entry_name(), d.field(), d.prompt_name());
      if (d.in_history()) history.push_back(d.entry_name());
      if (d.in_rights()) {
        RightsField rf{d.entry_name(), {d.entry_name(), d.prompt_name()}};
        if (!d.button().empty()) rf.controls.push_back(d.button());
        pass.fields.push_back(std::move(rf));
      }
    }
    if (prime_) form.set_prime(prime_);
    if (store_) form.set_store(store_);
    form.set_status("?StatusBar", texts_);
    if (!history.empty()) form.set_history(history);
    if (rights_ && !pass.fields.empty()) form.set_field_rights(R::def().name, {pass});
    if (audit_) form.set_audit(R::def().name);
    for (const Refusal& r : refusals_)
      form.add_rule([r]() -> std::string {
        if (!r.test()) return {};
        Dialogs::message(r.message, kFormCaption, Icon::Exclamation);
        return r.focus;
      });
    // "Aceptar" checks every typed code against its lookup's table again: a code left there after
    // a cancelled lookup, or one that a later change made wrong (another type and so another
    // table), is never stored. What the form opened with and the user left as it was is kept, and
    // so is an entry the user cannot change (hidden or disabled).
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (!fields_[i].button().empty())
        form.add_rule([this, &form, &f, i]() -> std::string {
          const FieldDecl& d = fields_[i];
          const AnyLookup* l = d.chosen_lookup();
          const Control& c = w_[d.entry_name()];
          if (!l || !l->typed_code_checked || c.hidden() || !c.enabled()) return {};
          if (i < opened_.size() && opened_[i].value == c.value() && opened_[i].lookup == l) return {};
          return l->validate(form, w_, &f, d.entry_name()) == LookupOutcome::Refused ? d.entry_name() : std::string();
        });
    for (const auto& r : rules_) form.add_rule(r);
    const int response = form.run([&](const Event& e) { return take(form, f, e); });
    form_ = nullptr;
    frame_ = nullptr;
    return response;
  }

  // The running form and its frame (during run()).
  FormBase* form() { return form_; }
  Frame* frame() { return frame_; }

 private:
  struct Shown {
    std::string control;
    std::function<bool()> test;
    bool vetoed;
  };
  struct Refusal {
    std::function<bool()> test;
    std::string message, focus;
  };

  FieldDecl& declare_field(std::string field, std::string prompt, const FieldOptions& o) {
    std::string entry = o.entry.empty() ? ui::entry_name(R::def(), field) : o.entry;
    std::string pname = o.prompt.empty() ? ui::prompt_name(R::def(), field) : o.prompt;
    w_.prompt(pname, std::move(prompt)).in(tab_);
    fields_.emplace_back(w_, std::move(field), std::move(entry), std::move(pname), tab_);
    return fields_.back();
  }

  // The catalog form's defaults, once: OK, Cancel, Help and the status bar.
  void finish_declaring() {
    if (finished_) return;
    finished_ = true;
    if (!w_.has("?OK")) w_.button("?OK", "Aceptar");
    if (!w_.has("?Cancel")) w_.button("?Cancel", "Cancelar");
    if (!w_.has("?Help")) w_.button("?Help", "Ayuda");
    if (!w_.has("?StatusBar")) w_.status_bar("?StatusBar", {"", ""});
  }

  void apply_shown() {
    for (const Shown& s : shown_)
      if (!s.vetoed) w_[s.control].hide(!s.test());
  }

  bool take(Form<R>& form, Frame& f, const Event& e) {
    if (e.kind == EventKind::OpenWindow) {
      // Each entry's value and lookup as the form opened, for the check on "Aceptar".
      opened_.clear();
      for (const FieldDecl& d : fields_) opened_.push_back({w_[d.entry_name()].value(), d.chosen_lookup()});
      // What the rights hid when the window opened stays hidden.
      for (Shown& s : shown_) s.vetoed = w_[s.control].hidden();
      // What the opening sets (a type, and so the controls it shows) counts already.
      for (const auto& fn : on_open_) fn();
      apply_shown();
      return false;
    }
    if (e.kind != EventKind::Accepted) return false;
    bool taken = false;
    for (const auto& [control, fn] : handlers_)
      if (Window::is(e.control, control)) {
        fn();
        taken = true;
        break;
      }
    if (!taken)
      for (const FieldDecl& d : fields_) {
        if (d.button().empty()) continue;
        if (Window::is(e.control, d.entry_name())) {
          const AnyLookup* l = d.chosen_lookup();
          if (l && l->typed_code_checked) {
            if (l->validate(form, w_, &f, d.entry_name()) == LookupOutcome::Refused) return true;
          } else {
            form.update_record();
          }
          form.update_controls();
          d.run_then(true);
          taken = true;
          break;
        }
        if (Window::is(e.control, d.button())) {
          form.update_record();
          bool chosen = false;
          if (const AnyLookup* l = d.chosen_lookup()) chosen = l->pick(form, w_, &f, d.entry_name());
          form.update_controls();
          d.run_then(chosen);
          taken = true;
          break;
        }
      }
    if (!taken)
      if (form.binding(e.control)) {
        // The entry's value into the record first, so that the visibility rules see it.
        form.update_field(e.control);
        for (const FieldDecl& d : fields_)
          if (Window::is(e.control, d.entry_name())) d.run_then(true);
        apply_shown();
        return true;
      }
    if (taken) apply_shown();
    return taken;
  }

  Window w_;
  std::string tab_;
  int tabs_ = 0;
  std::deque<FieldDecl> fields_;
  std::function<void(R&)> prime_;
  std::function<int(int)> store_;
  std::vector<std::function<std::string()>> rules_;
  FormTexts texts_;
  bool audit_ = true, rights_ = true, finished_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
  std::vector<std::function<void()>> on_open_;
  std::vector<Shown> shown_;
  std::vector<Refusal> refusals_;
  struct Opened {
    std::string value;
    const AnyLookup* lookup;
  };
  std::vector<Opened> opened_;
  FormBase* form_ = nullptr;
  Frame* frame_ = nullptr;
};

}  // namespace ui
