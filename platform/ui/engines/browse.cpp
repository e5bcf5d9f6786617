/*
 * Sets up a browse over one table and carries it from opening to response. The setters store what
 * run() reads, so they come first; run() then takes the request, opens the window, settles the
 * sort order and the self-service restriction, and reads the first rows. In its loop the frame
 * gets an event first, then the caller's handler, and take() what neither claimed. The answer
 * waits in response_ until the loop ends.
 */
#include "platform/ui/engines/browse.h"

// The browse engine's construction, set-up and opening; the list and its paging are in
// browse_list.cpp, the actions, keys, pop-up menu and toolbar in browse_actions.cpp.
#include <algorithm>
#include <stdexcept>

#include "platform/runtime/thread.h"
#include "platform/ui/engines/browse_rows.h"

namespace ui {

void add_browse_buttons(Window& w, bool update, std::string_view update_suffix) {
  const std::string sfx(update_suffix);
  w.button("?Select:2", "&Seleccionar");
  if (update) {
    w.button("?Insert" + sfx, "&Insertar");
    w.button("?Change" + sfx, "&Cambiar");
    w.button("?Delete" + sfx, "&Borrar");
  }
  w.button("?Close", "Salir");
  w.button("?Help", "Ayuda");
}

// ---- Browse ---------------------------------------------------------------------------------

BrowseBase::BrowseBase(Window& w, Frame* f, std::string list, std::unique_ptr<db::RecordIO> primary,
                       db::TableAccess& access, std::unique_ptr<FieldScratch> scratch)
    : w_(w), frame_(f), list_(std::move(list)), io_(std::move(primary)), access_(access), scratch_(std::move(scratch)) {
  // The window must have declared its list before the browse is built. The test uses the member
  // because the parameter has already been moved from.
  if (!w_.has(list_)) throw std::invalid_argument("no list " + list_ + " in " + w_.title());
  if (f) {
    // The rights name in capitals is the procedure's name in the rights catalogue.
    const UpdateButtons b = f->update_buttons();
    controls_.insert = b.insert;
    controls_.change = b.change;
    controls_.remove = b.remove;
  } else {
    // These are the names add_browse_buttons gives with its default suffix; a frameless window
    // built with another suffix has to name its buttons through set_controls.
    controls_.insert = "?Insert:3";
    controls_.change = "?Change:3";
    controls_.remove = "?Delete:3";
  }
}

BrowseBase::~BrowseBase() = default;
FieldScratch::~FieldScratch() = default;

// An empty update name keeps the one in force, so giving only insert leaves change at, say,
// "?Change:3". The select and close names are taken as given, and an empty one matches no event in
// take().
void BrowseBase::set_controls(BrowseControls c) {
  if (c.insert.empty()) c.insert = controls_.insert;
  if (c.change.empty()) c.change = controls_.change;
  if (c.remove.empty()) c.remove = controls_.remove;
  controls_ = std::move(c);
}

// Both checks throw before the order is stored, so a rejected order leaves orders_ and the 1-based
// numbering of the others unchanged.
void BrowseBase::add_order(BrowseOrder o) {
  const db::KeyDef* k = io_->def().key(o.key);
  if (!k) throw std::invalid_argument("table " + io_->def().name + " has no key " + o.key);
  if (o.field.empty()) o.field = k->fields.front();
  if (std::find(k->fields.begin(), k->fields.end(), o.field) == k->fields.end())
    throw std::invalid_argument("the locator field " + o.field + " is not in key " + o.key);
  orders_.push_back(std::move(o));
}

void BrowseBase::set_tabs(std::string sheet, std::vector<int> order_of_tab) {
  sheet_ = std::move(sheet);
  order_of_tab_ = std::move(order_of_tab);
}

void BrowseBase::set_filter(std::string condition) { filter_ = std::string(core::clip(condition)); }
void BrowseBase::set_row_test(std::function<bool()> test) { row_test_ = std::move(test); }
void BrowseBase::set_on_highlight(std::function<void()> fn) { on_highlight_ = std::move(fn); }
void BrowseBase::set_row_values(std::function<std::vector<std::string>()> values) { row_values_ = std::move(values); }
void BrowseBase::set_update_form(std::function<void()> form) { form_ = std::move(form); }
void BrowseBase::set_self_service(std::string table, bool stop_dialog, bool require_condition) {
  ss_table_ = std::move(table);
  ss_stop_ = stop_dialog;
  ss_require_ = require_condition;
}
void BrowseBase::enable_marks(int column) { mark_column_ = column; }
void BrowseBase::set_toolbar(std::vector<std::pair<std::string, BrowseAction>> buttons) { toolbar_ = std::move(buttons); }
void BrowseBase::set_page_size(int n) { page_size_ = std::max(1, n); }
// The huge page size lets one page stand for the whole table, while whole_batch_ bounds each
// statement. A later set_page_size would overwrite that size.
void BrowseBase::set_whole_list(int batch) {
  whole_ = true;
  page_size_ = 10'000'000;
  whole_batch_ = std::max(1, batch);
}

void BrowseBase::add_join(std::unique_ptr<db::RecordIO> io, std::vector<std::pair<std::string, std::string>> on) {
  Join j;
  for (const auto& [theirs, ours] : on) {
    // Names become indexes once, here: a joined field at index 0 that equals the table's field at
    // index 3 is kept as (0, 3). An unknown name on either side gives a negative index and throws
    // before the join is stored.
    const int a = io->def().field_index(theirs), b = io_->def().field_index(ours);
    if (a < 0 || b < 0) throw std::invalid_argument("no join field " + theirs + " = " + ours);
    j.on.emplace_back(a, b);
  }
  if (j.on.empty()) throw std::invalid_argument("a join needs its fields");
  j.io = std::move(io);
  joins_.push_back(std::move(j));
}

void BrowseBase::apply_self_service() {
  if (ss_table_.empty()) return;
  const SelfServiceView v = frame_ ? frame_->self_service_view(ss_table_, ss_stop_) : SelfServiceView{};
  if (!v.restricted) return;
  // With require_condition set, a restricted view whose condition is blank leaves the list
  // unrestricted.
  if (ss_require_ && v.condition.empty()) return;
  ss_on_ = true;
  ss_filter_ = v.filter;
  ss_refused_ = v.refused_filter;
  ss_time_limit_ = v.time_limit;
}

// Needs request_ already set, since both selecting() and the view test depend on it.
void BrowseBase::init_controls() {
  if (Control* s = w_.find(controls_.select)) {
    s->hide(!selecting());
    // Enter in the locator (or anywhere but the list) picks the highlighted row.
    if (selecting() && w_.default_button().empty()) w_.set_default_button(controls_.select);
  }
  // offered() makes the same test, so keys and the pop-up menu agree with the disabled buttons.
  if (request_ == runtime::kViewRecord || !form_) {
    for (const std::string& n : {controls_.insert, controls_.change, controls_.remove})
      if (Control* c = w_.find(n)) c->disable();
  }
}

int BrowseBase::run(const std::function<bool(const Event&)>& handler) {
  if (frame_) {
    request_ = frame_->request();
  } else {
    request_ = runtime::GlobalRequest();
    // The request is consumed once copied: a 4 left by the caller stays in request_, and a window
    // opened from here does not find it again.
    runtime::GlobalRequest() = 0;
    runtime::GlobalResponse() = 0;
  }
  response_ = runtime::kRequestCancelled;
  // A select browse opens where the caller's value falls: the key in the table's buffer, as the
  // caller left it (the window's opening may use the buffers).
  Values primed;
  if (selecting())
    for (int i = 0; i < static_cast<int>(io_->def().fields.size()); ++i) primed.push_back(io_->get(i));
  init_controls();
  w_.open();
  if (frame_) {
    frame_->after_open();
    // Fetched before the alerts and the toolbar are set up, because offered() reads these rights.
    offers_ = frame_->browse_offers();
  }
  for (int k : {browse_key::PageUp, browse_key::PageDown, browse_key::Top, browse_key::Bottom}) w_.alert(k);
  if (offered(BrowseAction::Insert)) w_.alert(key::Insert);
  if (offered(BrowseAction::Delete)) w_.alert(key::Delete);
  if (mark_column_ > 0) w_.alert(key::Space);  // on the list: the highlighted row's mark
  // The range 1 to 6 covers the update actions, select and view; Close (7) and the moves (10 to
  // 13) stay enabled.
  for (const auto& [name, action] : toolbar_)
    if (Control* c = w_.find(name))
      if (action >= BrowseAction::Insert && action <= BrowseAction::View && !offered(action)) c->disable();
  if (!sheet_.empty() && w_.has(sheet_)) {
    // No selection counts as the first tab. With {2, 1}, tab 1 gives order 2 and tab 2 order 1; a
    // tab beyond the vector leaves order_ as it was.
    const int tab = std::max(1, w_[sheet_].selection());
    if (tab <= static_cast<int>(order_of_tab_.size())) order_ = order_of_tab_[tab - 1];
  }
  // Built after the tab has set order_, as the key consists of the current order's fields.
  if (selecting()) start_key_ = std::make_unique<Values>(key_of(primed));
  // Has to precede the count and the first read, or both would take in rows outside the
  // restriction.
  apply_self_service();
  // A whole list is not paged: it needs no count for a scroll bar over the table.
  if (!whole_)
    if (const long long n = count(std::nullopt); n >= 0) total_ = n;
  if (start_key_)
    position_on(*start_key_, true);
  else
    top();
  while (auto ev = w_.next_event()) {
    if (frame_ && frame_->take_event(*ev)) continue;
    if (handler && handler(*ev)) continue;
    take(*ev);
  }
  if (frame_) frame_->kill();
  // Written after kill(), so that the value left for the caller is this browse's own.
  runtime::GlobalResponse() = response_;
  return response_;
}

}  // namespace ui
