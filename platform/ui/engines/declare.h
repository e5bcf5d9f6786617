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
// aside), before the form's own rules: a code that is not in the table is never stored, and the
// form stays open with the cursor in the entry. checked_first() moves that check before the
// required fields and keeps the form open on a row chosen there.
//
// Handlers: on(control, fn) runs fn on the control's accepted event; on_open(fn) when the window
// has opened and the rights have been applied. A field's then(fn) runs after its entry was
// accepted (a typed code that its lookup refused aside) and after its lookup button, with whether
// the entry was accepted or a row chosen. shown_when(control, test) hides the control while
// the test fails, re-checked after every event, and never shows a control the user's rights hid;
// a tab shown for one type of record only is a tab with its shown_when. required_when(control,
// test) makes an entry required while the test holds, re-checked alike. refuse_when(test,
// message, focus) stops "Aceptar" with the message and the focus on a control.
//
// Larger forms: a tab may be named (tab(text, name)); sheet(name) starts a further sheet inside the
// current tab (the tabs declared next go on it); group(name, text) ... end_group() puts the fields
// between in a group box; option() declares a field chosen from an option group of radios;
// display() a value shown and not typed, refreshed from its function after every event. One field
// may be shown by several entries (FieldOptions names each); the entry the user changed gives the
// field its value and the others show it. A date's calendar() button sets the field to the day
// chosen; button() adds a button beside the entry that the field's right governs and on() gives
// its action. rights_pass() adds a pass of field rights after the declared fields' own, where one
// name governs the controls of several entries. The engine may be a class of the form's own over
// Form<R> (a store of its own); on_start() runs before the record is prepared and may end the form.
//
//   ui::FormWindow<data::NAX, NoveltyEngine> f("Registro");
//   f.tab("General", "?Tab:General");
//   f.field(&data::NAX::EMPLEADO, "Empleado :").button("?CallLookup");
//   f.display("?GLO:NMBEMP", "@s30", [] { return glo.NMBEMP.str(); });
//   f.sheet("?Sheet1");
//   f.tab("Ausencias", "?Tab:Ausencias");
//   f.field(&data::NAX::F1, "Fecha Inicial :", {.picture = "@d6.", .entry = "?NAX:F1"}).calendar("?Calendar:1");
//   f.tab("Prestamos", "?Tab:Prestamos");
//   f.field(&data::NAX::F1, "Fecha :", {.picture = "@d6.", .entry = "?nax:f1:2", .prompt = "?nax:f1:2:Prompt"});
//   f.group("?Group:Pago", "Pago");
//   f.option(&data::NAX::CALENDAR, "Calendario", {{"Comercial", "C"}, {"Juliano", "J"}});
//   f.end_group();
//   f.rights_pass({{"?NAX:F1", {"?NAX:F1", "?nax:f1:2"}}}, /*module_group=*/true, /*disable_on_change=*/false);
//   f.on("?CallLookup", [&f] { ... f.refresh(); });
//   f.run<frame::WindowFrame>("RENU:FRMX");
//
// A field declared with an empty prompt text has no prompt control; beside() lays its entry out on
// the row of the control before it (a month beside its year). A field may be named by its
// name instead of its member (forms declared from tables of controls). rule() adds a check of
// "Aceptar" that shows its own message and answers the control at fault.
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
// Whether the user can change the control now: it is not read-only, and it, its tab and every
// holder around it are shown and enabled.
bool reachable(Window& w, const std::string& name);
}  // namespace declare

// The convention's names.
inline std::string entry_name(const db::TableDef& t, const std::string& field) { return "?" + t.name + ":" + field; }
inline std::string prompt_name(const db::TableDef& t, const std::string& field) { return entry_name(t, field) + ":Prompt"; }

// ---- Browse columns ---------------------------------------------------------------------------

struct BrowseColumn {
  Column column;
  std::function<std::string()> value;  // the stored value from the row's buffers
};

// A column showing a field of the row's record R (or of a table joined to it). The field is
// found by its name once, here; each cell reads the member directly.
template <class R, class F>
BrowseColumn col(F R::*member, std::string heading, std::string picture = {}, std::string group = {}) {
  const std::string name = db::field_name(member);
  if (picture.empty()) picture = declare::picture_of(R::def(), name);
  return {Column(std::move(heading), std::move(picture), 0, std::move(group)),
          [member] { return db::stored_text(db::buf<R>().*member); }};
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
  std::string picture{};  // empty: the field's capacity
  std::string entry{};    // empty: "?T:FIELD"
  std::string prompt{};   // empty: "?T:FIELD:Prompt"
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
    place(w_->button(button, "..."));
    button_ = std::move(button);
    choose_ = std::move(choose);
    return *this;
  }
  // "Aceptar" checks the lookup's code before the required fields rather than after them, and a
  // row chosen there is taken as the entry takes it (then() runs) with the form left open on the
  // entry, for the user to see what came with it (a name, the tabs of a type).
  FieldDecl& checked_first() {
    first_ = true;
    return *this;
  }
  // The entry is laid out on the row of the control declared before it.
  FieldDecl& beside() {
    (*w_)[entry_].set_beside();
    return *this;
  }
  // A calendar button beside a date's entry: the day chosen becomes the field's value.
  FieldDecl& calendar(std::string button) {
    place(w_->button(button, "...")).set_icon("Calendar.ico").set_tip("Calendario");
    calendar_ = button;
    buttons_.push_back(std::move(button));
    return *this;
  }
  // A button beside the entry, under the field's right; the form gives it its action with on().
  FieldDecl& button(std::string name, std::string text = "...") {
    place(w_->button(name, std::move(text)));
    buttons_.push_back(std::move(name));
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
  const std::string& calendar_button() const { return calendar_; }
  bool in_history() const { return history_; }
  bool is_checked_first() const { return first_; }
  bool in_rights() const { return right_; }
  const AnyLookup* chosen_lookup() const { return choose_ ? choose_() : nullptr; }
  void run_then(bool accepted) const {
    if (then_) then_(accepted);
  }
  // The controls the field's right governs: the entry, its prompt (when `prompt`) and its buttons.
  std::vector<std::string> governed(bool prompt = true) const {
    std::vector<std::string> c{entry_};
    if (prompt && !prompt_.empty()) c.push_back(prompt_);
    if (!button_.empty()) c.push_back(button_);
    c.insert(c.end(), buttons_.begin(), buttons_.end());
    return c;
  }
  // The control whose text names the field in the required-field message.
  std::string label() const { return prompt_.empty() && option_ ? entry_ : prompt_; }
  void set_option() { option_ = true; }

 private:
  Control& place(Control& c) { return tab_.empty() ? c : c.in(tab_); }

  Window* w_;
  std::string field_, entry_, prompt_, tab_, button_, calendar_;
  std::vector<std::string> buttons_;
  bool history_ = false, right_ = true, option_ = false, first_ = false;
  std::function<const AnyLookup*()> choose_;
  std::function<void(bool)> then_;
};

// One name of a further pass of field rights (FormWindow::rights_pass): the entries it governs
// (none: the entry of that name), each with its prompt, unless `prompt` is false, and its buttons.
struct RightsName {
  std::string name;
  std::vector<std::string> entries = {};
  bool prompt = true;
};

// The form engine E (Form<R> or a class of its own over it, made from the window and the frame).
template <class R, class E = Form<R>>
class FormWindow {
 public:
  explicit FormWindow(std::string title) : w_(std::move(title)) {}
  Window& window() { return w_; }
  Control& operator[](const std::string& control) { return declare::control_of(w_, control); }
  R& record() { return db::buf<R>(); }

  // A tab of the sheet "?CurrentTab" (made with the first tab), "?Tab:<n>"; the fields declared
  // next go on it.
  FormWindow& tab(std::string text) { return tab(std::move(text), "?Tab:" + std::to_string(tabs_ + 1)); }
  // A tab of its own name, on the sheet declared last ("?CurrentTab" when none was).
  FormWindow& tab(std::string text, std::string name) {
    if (sheet_.empty()) {
      sheet_ = "?CurrentTab";
      if (!w_.has(sheet_)) w_.sheet(sheet_);
    }
    ++tabs_;
    group_.clear();
    tab_ = std::move(name);
    w_.tab(tab_, std::move(text)).in(sheet_);
    return *this;
  }
  // A further sheet, in the tab (or group) the next field would go in: the tabs declared next go
  // on it.
  FormWindow& sheet(std::string name) {
    place(w_.sheet(name));
    sheet_ = std::move(name);
    return *this;
  }
  // A group box in the current tab; the fields declared next go in it, until end_group() or the
  // next tab.
  FormWindow& group(std::string name, std::string text) {
    group_.clear();
    place(w_.group(name, std::move(text)));
    group_ = std::move(name);
    return *this;
  }
  FormWindow& end_group() {
    group_.clear();
    return *this;
  }

  // A field with its prompt and entry (no prompt control for an empty prompt text).
  template <class F>
  FieldDecl& field(F R::*member, std::string prompt, FieldOptions o = {}) {
    FieldDecl& d = declare_field(db::field_name(member), std::move(prompt), o);
    place(w_.entry(d.entry_name(), o.picture.empty() ? declare::picture_of(R::def(), d.field()) : o.picture));
    return d;
  }
  // A field named by its name, for forms declared from tables of controls (a name that is no
  // field of R throws, naming it).
  FieldDecl& field(const std::string& name, std::string prompt, FieldOptions o = {}) {
    const std::string picture = declare::picture_of(R::def(), name);
    FieldDecl& d = declare_field(name, std::move(prompt), o);
    place(w_.entry(d.entry_name(), o.picture.empty() ? picture : o.picture));
    return d;
  }
  // A field chosen from a drop list (each item stores its value).
  template <class F>
  FieldDecl& drop_list(F R::*member, std::string prompt, std::vector<Item> items, FieldOptions o = {}) {
    return drop_list(db::field_name(member), std::move(prompt), std::move(items), std::move(o));
  }
  FieldDecl& drop_list(const std::string& name, std::string prompt, std::vector<Item> items, FieldOptions o = {}) {
    declare::picture_of(R::def(), name);
    FieldDecl& d = declare_field(name, std::move(prompt), o);
    place(w_.drop_list(d.entry_name(), std::move(items)));
    return d;
  }
  // A field chosen from an option group captioned `text`: one radio per item ("<entry>:Radio<n>"),
  // each storing its value. The option's caption names the field; it has no prompt of its own.
  template <class F>
  FieldDecl& option(F R::*member, std::string text, const std::vector<Item>& items, FieldOptions o = {}) {
    return option(db::field_name(member), std::move(text), items, std::move(o));
  }
  FieldDecl& option(const std::string& field, std::string text, const std::vector<Item>& items, FieldOptions o = {}) {
    declare::picture_of(R::def(), field);
    std::string entry = o.entry.empty() ? ui::entry_name(R::def(), field) : o.entry;
    place(w_.option(entry, std::move(text)));
    for (std::size_t i = 0; i < items.size(); ++i)
      w_.radio(entry + ":Radio" + std::to_string(i + 1), items[i].text, items[i].value).in(entry);
    fields_.emplace_back(w_, field, std::move(entry), std::string(), container());
    fields_.back().set_option();
    return fields_.back();
  }
  // A value shown, not typed (a description, a global): a read-only entry, with the prompt
  // "<name>:Prompt" when given a text. With `value`, it shows value() when the window opens and
  // after every event the form takes (and refresh()); without, the procedure sets it.
  FormWindow& display(std::string name, std::string picture, std::function<std::string()> value = {},
                      std::string prompt = {}) {
    if (!prompt.empty()) place(w_.prompt(name + ":Prompt", std::move(prompt)));
    place(w_.entry(name, std::move(picture)).set_read_only());
    if (value) displays_.emplace_back(std::move(name), std::move(value));
    return *this;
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
  // No status bar (and so no request text).
  FormWindow& without_status() {
    status_ = false;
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
  // A further pass of field rights after the pass of the declared fields: the group is GLO:GRUPO
  // when `module_group`, and "disable when changing" applies only when `disable_on_change`. The
  // entries named are those of fields declared before.
  FormWindow& rights_pass(const std::vector<RightsName>& names, bool module_group = false,
                          bool disable_on_change = true) {
    FieldRightsPass pass;
    pass.module_group = module_group;
    pass.disable_on_change = disable_on_change;
    for (const RightsName& n : names) {
      RightsField rf{n.name, {}};
      for (const std::string& e : n.entries.empty() ? std::vector<std::string>{n.name} : n.entries) {
        const FieldDecl* d = field_of(e);
        if (!d) throw std::invalid_argument("no field entry " + e + " for the right " + n.name + " in " + w_.title());
        for (std::string& c : d->governed(n.prompt)) rf.controls.push_back(std::move(c));
      }
      pass.fields.push_back(std::move(rf));
    }
    passes_.push_back(std::move(pass));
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
  // Runs once the frame has let the user in and the engine is made (form(), engine() and frame()
  // answer), before the record is prepared for the request and the window opens; false ends the
  // form there, cancelled.
  FormWindow& on_start(std::function<bool()> fn) {
    on_start_.push_back(std::move(fn));
    return *this;
  }
  FormWindow& shown_when(const std::string& control, std::function<bool()> test) {
    declare::control_of(w_, control);
    shown_.push_back({control, std::move(test), false});
    return *this;
  }
  // The control is required while the test holds (a field a type asks for), re-checked with the
  // visibility rules after every event.
  FormWindow& required_when(const std::string& control, std::function<bool()> test) {
    declare::control_of(w_, control);
    required_.emplace_back(control, std::move(test));
    return *this;
  }
  FormWindow& refuse_when(std::function<bool()> test, std::string message, std::string focus) {
    declare::control_of(w_, focus);
    refusals_.push_back({std::move(test), std::move(message), std::move(focus)});
    return *this;
  }
  // A check of "Aceptar" that shows its own message and returns the control at fault ("": the
  // record may be saved); after the required fields, or before them.
  FormWindow& rule(std::function<std::string()> check) {
    rules_.push_back(std::move(check));
    return *this;
  }
  FormWindow& rule_before_required(std::function<std::string()> check) {
    early_rules_.push_back(std::move(check));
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
    E form(w_, f);
    form_ = &form;
    frame_ = &f;
    std::vector<std::string> history;
    FieldRightsPass pass;
    for (const FieldDecl& d : fields_) {
      form.bind(d.entry_name(), d.field(), d.label());
      if (d.in_history()) history.push_back(d.entry_name());
      if (d.in_rights()) pass.fields.push_back({d.entry_name(), d.governed()});
    }
    if (prime_) form.set_prime(prime_);
    if (status_) form.set_status("?StatusBar", texts_);
    if (!history.empty()) form.set_history(history);
    if (rights_ && (!pass.fields.empty() || !passes_.empty())) {
      std::vector<FieldRightsPass> passes{pass};
      passes.insert(passes.end(), passes_.begin(), passes_.end());
      form.set_field_rights(R::def().name, passes);
    }
    if (audit_) form.set_audit(R::def().name);
    for (const Refusal& r : refusals_)
      form.add_rule([r]() -> std::string {
        if (!r.test()) return {};
        Dialogs::message(r.message, kFormCaption, Icon::Exclamation);
        return r.focus;
      });
    // "Aceptar" checks every typed code against its lookup's table again, before the form's own
    // rules (which may prepare the row to store): a code left there after a cancelled lookup, or
    // one that a later change made wrong (another type and so another table), is never stored.
    // What the form opened with and the user left as it was is kept, and so is an entry the user
    // cannot change (read-only, or it or the tab holding it hidden or disabled).
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (!fields_[i].button().empty() && !fields_[i].is_checked_first())
        form.add_rule([this, &form, &f, i]() -> std::string {
          return recheck(form, f, i) == LookupOutcome::Refused ? fields_[i].entry_name() : std::string();
        });
    for (const auto& r : rules_) form.add_rule(r);
    for (const auto& r : early_rules_) form.add_rule_before_required(r);
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (!fields_[i].button().empty() && fields_[i].is_checked_first())
        form.add_rule_before_required([this, &form, &f, i]() -> std::string {
          const FieldDecl& d = fields_[i];
          switch (recheck(form, f, i)) {
            case LookupOutcome::Refused: return d.entry_name();
            case LookupOutcome::Picked:
              d.run_then(true);
              w_.select(d.entry_name());
              return d.entry_name();
            default: return {};
          }
        });
    for (const auto& fn : on_start_)
      if (!fn()) {
        form_ = nullptr;
        frame_ = nullptr;
        f.kill();
        runtime::GlobalResponse() = runtime::kRequestCancelled;
        return runtime::kRequestCancelled;
      }
    const int response = form.run([&](const Event& e) { return take(form, f, e); });
    form_ = nullptr;
    frame_ = nullptr;
    return response;
  }

  // The running form, its engine and its frame (during run()).
  FormBase* form() { return form_; }
  E* engine() { return form_; }
  Frame* frame() { return frame_; }
  // The bound controls from the record and the displayed values from theirs (during run()).
  void refresh() {
    if (form_) form_->update_controls();
    show_values();
  }
  // The calendar of the date shown by `entry`: the day chosen becomes the field's value; true when
  // it is another day (during run()).
  bool choose_date(const std::string& entry) {
    const FieldDecl* d = field_of(entry);
    if (!d) throw std::invalid_argument("no field entry " + entry + " in " + w_.title());
    if (!form_) return false;
    form_->update_record();
    const std::string before = field_value(db::buf<R>(), d->field()).value_or("0");
    const Control* p = d->prompt_name().empty() ? nullptr : w_.find(d->prompt_name());
    const int day = Dialogs::calendar(static_cast<int>(integer_from_text(before)), p ? p->text() : std::string());
    if (std::to_string(day) == before) return false;
    set_field_value(db::buf<R>(), d->field(), std::to_string(day));
    refresh();
    return true;
  }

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

  const std::string& container() const { return group_.empty() ? tab_ : group_; }
  Control& place(Control& c) { return container().empty() ? c : c.in(container()); }

  const FieldDecl* field_of(const std::string& entry) const {
    for (const FieldDecl& d : fields_)
      if (Window::is(d.entry_name(), entry)) return &d;
    return nullptr;
  }

  FieldDecl& declare_field(std::string field, std::string prompt, const FieldOptions& o) {
    std::string entry = o.entry.empty() ? ui::entry_name(R::def(), field) : o.entry;
    std::string pname;
    if (!prompt.empty()) {
      pname = o.prompt.empty() ? ui::prompt_name(R::def(), field) : o.prompt;
      place(w_.prompt(pname, std::move(prompt)));
    }
    fields_.emplace_back(w_, std::move(field), std::move(entry), std::move(pname), container());
    return fields_.back();
  }

  // The catalog form's defaults, once: OK, Cancel, Help and the status bar.
  void finish_declaring() {
    if (finished_) return;
    finished_ = true;
    if (!w_.has("?OK")) w_.button("?OK", "Aceptar");
    if (!w_.has("?Cancel")) w_.button("?Cancel", "Cancelar");
    if (!w_.has("?Help")) w_.button("?Help", "Ayuda");
    if (status_ && !w_.has("?StatusBar")) w_.status_bar("?StatusBar", {"", ""});
  }

  // The check of a field's typed code at "Aceptar": Accepted when there is nothing to check.
  LookupOutcome recheck(E& form, Frame& f, std::size_t i) {
    const FieldDecl& d = fields_[i];
    const AnyLookup* l = d.chosen_lookup();
    if (!l || !l->typed_code_checked || !declare::reachable(w_, d.entry_name())) return LookupOutcome::Accepted;
    if (i < opened_.size() && opened_[i].value == w_[d.entry_name()].value() && opened_[i].lookup == l)
      return LookupOutcome::Accepted;
    return l->validate(form, w_, &f, d.entry_name());
  }

  void apply_shown() {
    for (const Shown& s : shown_)
      if (!s.vetoed) w_[s.control].hide(!s.test());
    for (const auto& [control, test] : required_) w_[control].set_required(test());
  }
  void show_values() {
    for (const auto& [name, value] : displays_) w_[name].set_value(value());
  }

  bool take(E& form, Frame& f, const Event& e) {
    if (e.kind == EventKind::OpenWindow) {
      // Each entry's value and lookup as the form opened, for the check on "Aceptar".
      opened_.clear();
      for (const FieldDecl& d : fields_) opened_.push_back({w_[d.entry_name()].value(), d.chosen_lookup()});
      // What the rights hid when the window opened stays hidden.
      for (Shown& s : shown_) s.vetoed = w_[s.control].hidden();
      // What the opening sets (a type, and so the controls it shows) counts at once.
      for (const auto& fn : on_open_) fn();
      show_values();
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
        if (!d.calendar_button().empty() && Window::is(e.control, d.calendar_button())) {
          if (!form.viewing()) choose_date(d.entry_name());
          taken = true;
          break;
        }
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
        show_values();
        apply_shown();
        return true;
      }
    if (taken) {
      show_values();
      apply_shown();
    }
    return taken;
  }

  Window w_;
  std::string sheet_, tab_, group_;
  int tabs_ = 0;
  std::deque<FieldDecl> fields_;
  std::function<void(R&)> prime_;
  FormTexts texts_;
  bool audit_ = true, rights_ = true, status_ = true, finished_ = false;
  std::vector<FieldRightsPass> passes_;
  std::vector<std::pair<std::string, std::function<std::string()>>> displays_;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
  std::vector<std::function<void()>> on_open_;
  std::vector<std::function<bool()>> on_start_;
  std::vector<Shown> shown_;
  std::vector<std::pair<std::string, std::function<bool()>>> required_;
  std::vector<Refusal> refusals_;
  std::vector<std::function<std::string()>> rules_, early_rules_;
  struct Opened {
    std::string value;
    const AnyLookup* lookup;
  };
  std::vector<Opened> opened_;
  E* form_ = nullptr;
  Frame* frame_ = nullptr;
};

}  // namespace ui
