#pragma once
// The browse engine: a list over one table, read a page at a time.
//
//   ui::Window w("Grupos de Enfermedades");
//   w.list("?Browse:1", {ui::Column("Grupo", "@s4"), ui::Column("Descripción :", "@s60")});
//   w.prompt("?Prompt1", "Grupo de Enfermedades :");
//   w.entry("?GRE:GRUPO_ENF", "@s4");
//   w.button("?Select:2", "&Seleccionar"); w.button("?Insert", "&Insertar"); ...
//   frame::WindowFrame f(w, "RENU:BRWGRE");       // the window frame, as a ui::Frame
//   if (!f.init()) return;
//   ui::Browse<data::GRE> b(w, &f, "?Browse:1");
//   b.add_order({"GRELLAVE", "?GRE:GRUPO_ENF"});
//   b.set_row_values([] { auto& g = db::buf<data::GRE>(); return std::vector<std::string>{g.GRUPO_ENF.str(), g.DESCRIPCION.str()}; });
//   b.set_update_form([] { renu::FRMGRE(); });
//   b.run();                                   // leaves the response in GlobalResponse
//
// Reading: every page is one statement over the table (and the tables joined for computed
// columns) ordered by the current sort order's key, completed by the columns of the table's first
// unique key so that the order is total, and bounded by the page size:
//   SELECT T.*, J.* FROM T LEFT JOIN J ON ... WHERE (filter) AND (T.k1, T.k2) > (?, ?)
//   ORDER BY T.k1, T.k2 LIMIT n
// The statements are built by db::Keyset and run, each text prepared once, by db::KeysetReader
// (platform/db/keyset.h); the engine's files
// are browse.cpp (set-up, opening), browse_list.cpp (pages, list, navigation) and
// browse_actions.cpp (actions, keys, pop-up menu, toolbar, events).
// The comparison starts from the first or last row shown (keyset paging), so a page costs the same
// over ten rows as over a million, and the engine counts the rows it reads (rows_fetched()).
// A row that the row test rejects is read but not shown; the page reads on until it is full or
// the table ends. A whole list (set_whole_list) reads the same way a batch at a time until the
// table ends, and over a table with a unique key keeps per row only its key, its mark and its
// cells in the list; a row is read again by that key when it is put into the buffers.
//
// The SQL filter is a condition over the table's (and joined tables') columns written as T.FIELD;
// values enter it only through FNSQLFMT. The key values of paging and locators are bound as
// parameters. A statement that the database refuses lists no rows: the filter never widens. A read
// that fails (a damaged database file, a lost connection, a filter the database refuses) is told
// in the stop dialog with the driver's message, once until a read succeeds again, so that a
// failure never passes for an empty list. (A self-service condition the database refuses was told
// when the window opened and then admits no row: its reads do not fail.)
//
// Requests (the window's own, from the frame or GlobalRequest): 4 select (the select button is
// shown; choosing a row answers 1 and leaves it in the thread's record buffer of the table; Close
// answers 2), 6 view (the insert, change and delete buttons are not assigned), any other: browse
// and update. The update dispatch calls the update form on the same thread with GlobalRequest set
// to 1, 2, 3 (or 6, through the frame's view-only override) and the highlighted row in the record
// buffer (read again by its key, so that the form's change and delete act on it), then reloads the
// list from where it was.
//
// Keys: Page Up / Page Down page, Ctrl+Home / Ctrl+End go to the first / last page; Insert and
// Delete insert and delete where those are offered. A toolbar may carry the same actions.
//
// The list is a paged list (ui::Paging): it publishes where its page lies in the whole table (the
// rows before the first shown and the rows of the table, counted by the database when the list is
// opened, reloaded or positioned by a key; moves by lines and pages keep the count themselves) and
// takes the driver's Scrolled events: Down at the last row and Up at the first read the one next
// row, the wheel reads the rows it brings in, a dropped scroll-bar thumb reads the page at that
// place, and Fit makes the page as long as the rows the list has room for. Every move reads only
// the rows it brings into view.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/field_text.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace db {
struct Keyset;
class KeysetReader;
class KeysetRow;
}

namespace ui {

// A record of the table kept apart, in which a control's stored value becomes the field's value.
class FieldScratch {
 public:
  virtual ~FieldScratch();
  virtual db::RecordIO& io() = 0;
  // The record cleared, then the field set from its stored form.
  virtual void set_text(int field, const std::string& stored) = 0;
};

// The buttons at the foot of a browse, in the order the browses declare them: "?Select:2", then
// (update browses) insert, change and delete named with `update_suffix` (":3" gives "?Insert:3";
// "" gives "?Insert"), then "?Close" and "?Help".
void add_browse_buttons(Window& w, bool update = true, std::string_view update_suffix = ":3");

// Fields by name (platform/db/field_text.h).
using db::field_value;
using db::integer_from_text;
using db::real_from_text;
using db::real_text;
using db::set_field_value;

// ---- Browse ---------------------------------------------------------------------------------

namespace browse_key {
constexpr int PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Top = key::Ctrl | Home, Bottom = key::Ctrl | End;
}  // namespace browse_key

// What a button, a key, a toolbar button or a pop-up menu item does.
enum class BrowseAction { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6, Close = 7,
                          Top = 10, PageUp = 11, PageDown = 12, Bottom = 13 };

// A sort order: a key of the table and the entry locator that positions the list on it.
struct BrowseOrder {
  std::string key;      // key name of the table ("ENFLLAVE1")
  std::string locator;  // entry control of the locator ("?ENF:GRUPO_ENF"); empty: none
  std::string field;    // field the locator types; empty: the key's first component
};

// The controls the engine drives. Empty update buttons take the frame's names for the procedure.
struct BrowseControls {
  std::string select = "?Select:2";
  std::string insert, change, remove;
  std::string close = "?Close";
};

class BrowseBase {
 public:
  virtual ~BrowseBase();
  BrowseBase(const BrowseBase&) = delete;
  BrowseBase& operator=(const BrowseBase&) = delete;

  // ---- Set-up (before run) -----------------------------------------------------------------
  void set_controls(BrowseControls c);
  // Sort orders in the order added; the first added is order 1 and is current at first.
  void add_order(BrowseOrder o);
  // The sheet whose tabs choose the order: order_of_tab[i] is the order (1-based) of tab i + 1.
  // The convention of two tabs: the second tab chooses order 1, any other tab order 2 ({2, 1}).
  void set_tabs(std::string sheet, std::vector<int> order_of_tab);
  // The SQL filter (a condition over T.FIELD columns); takes effect at the next reload.
  void set_filter(std::string condition);
  const std::string& filter() const { return filter_; }
  // The row test: true shows the row in the buffers.
  void set_row_test(std::function<bool()> test);
  // Runs whenever a row is highlighted (by the user, a move, a locator or a reload), with that row
  // in the record buffers: a control that shows a field of the highlighted row.
  void set_on_highlight(std::function<void()> fn);
  // The row values: one stored value per list column (the mark column left out), computed from the
  // buffers of the row (its table and the joined tables) and globals.
  void set_row_values(std::function<std::vector<std::string>()> values);
  // The update form, called on this thread with GlobalRequest set.
  void set_update_form(std::function<void()> form);
  // The self-service view filter applied at the end of the opening (the frame's self_service_view).
  // `require_condition`: the browse that takes a restriction only when its condition is not blank.
  void set_self_service(std::string table, bool stop_dialog = true, bool require_condition = false);
  // Marks: a column (1-based, of the list) that shows each row's mark; accepting a row, or Space
  // on the list, toggles it.
  void enable_marks(int column);
  // A toolbar's buttons and what each does.
  void set_toolbar(std::vector<std::pair<std::string, BrowseAction>> buttons);
  // Rows per page (at least 1).
  void set_page_size(int n);
  // The list holds every row that passes the filter and the row test (a list of marks over a
  // selection): it is read whole when opened and reloaded, and moves by keys, scrolls, pages and
  // the locator only move the highlight within it, so that its marks stay. Over a table with a
  // unique key it is read `batch` rows a statement, in the order's key, and keeps per row only
  // its key, its mark and the values the list shows (load_row reads the rest again by the key);
  // over one without, in one statement, every row as read.
  void set_whole_list(int batch = 1000);
  bool whole_list() const { return whole_; }
  int page_size() const { return page_size_; }

  // ---- Running -----------------------------------------------------------------------------
  // Opens the window (and runs the frame's after_open), reads the first page and runs the accept
  // loop until the window closes. `handler` sees every event first and returns true when it took
  // it. Returns the response, also left in GlobalResponse.
  int run(const std::function<bool(const Event&)>& handler = {});
  // Ends the loop with a response.
  void finish(int response);

  int request() const { return request_; }
  bool selecting() const { return request_ == runtime::kSelectRecord; }
  int response() const { return response_; }
  int current_order() const { return order_; }  // 1-based
  // What the browse still offers (the frame's button rights; all for other browses).
  BrowseOffers offers() const { return offers_; }
  bool offered(BrowseAction a) const;

  // ---- The list ----------------------------------------------------------------------------
  int row_count() const;
  int highlighted() const { return highlight_; }  // 1-based, 0 = none
  void highlight(int row);
  // Puts a row of the list into the record buffers: as it was read, or, in a whole list over a
  // table with a unique key (which keeps only each row's key and what it shows), as it is stored
  // now, read again by its key (a row gone since leaves only its key in the buffers).
  bool load_row(int row);
  // Puts only a row's key (the current order's fields, completed by the unique key) into the
  // cleared record buffers, reading nothing: for a pass that reads each row by its key itself.
  bool load_key(int row);
  // Puts the highlighted row into the buffers and reads it again by its key; false when the list
  // is empty or the row is gone.
  bool load_highlighted();
  int mark(int row) const;
  void set_mark(int row, int value);
  void clear_marks();
  void invert_marks();

  // ---- Navigation --------------------------------------------------------------------------
  void top();
  void bottom();
  void page_down();
  void page_up();
  // Positions the list on the first row whose locator field is >= the value (a control's stored
  // form) under the current order; the last page when there is none.
  void locate(const std::string& value);
  // Reads the page again from its first row, keeping the highlighted row when it is still there.
  void reload();
  // A Scrolled move of the list (ui::scroll code; n as the event's row).
  void scroll_list(int code, int n);
  // Chooses another sort order (1-based) and positions on the highlighted row under it.
  void set_order(int order);
  // Runs the update dispatch (1, 2, 3 or 6); returns the form's response (2 when nothing ran).
  int dispatch(BrowseAction action);
  // A button that calls a window: the highlighted row into the buffers, fn, reload.
  void call(const std::function<void()>& fn);

  // ---- Counters ----------------------------------------------------------------------------
  // Rows read from the database since the browse was made, and by the last page read.
  long long rows_fetched() const { return fetched_.load(); }
  long long last_read() const { return last_read_.load(); }
  int statements() const { return statements_.load(); }
  // The last page statement failed (the list then shows no rows).
  bool failed() const { return failed_; }
  const std::string& last_statement() const { return last_sql_; }

 protected:
  BrowseBase(Window& w, Frame* f, std::string list, std::unique_ptr<db::RecordIO> primary,
             db::TableAccess& access, std::unique_ptr<FieldScratch> scratch);
  void add_join(std::unique_ptr<db::RecordIO> io, std::vector<std::pair<std::string, std::string>> on);

 private:
  // A row's values as read, and a row of the list: its key, what it shows, its mark
  // (browse_rows.h).
  struct Values;
  struct Line;
  struct Join {
    std::unique_ptr<db::RecordIO> io;
    std::vector<std::pair<int, int>> on;  // (field of the joined table, field of the primary)
  };
  enum class Dir { Forward, Backward };

  std::vector<int> order_columns() const;  // field indexes of the current order, completed
  Values key_of(const Values& image) const;
  // A row of a page statement as the primary table's values, then each join's.
  std::vector<Values> images_of(const db::KeysetRow& row) const;
  // Reads up to a page from a key (none: the start or the end); `out_end` is set when the table
  // ended before the page filled.
  // Reads up to `want` rows (0: a page).
  std::vector<Line> read(Dir dir, const std::optional<Values>& from, bool inclusive, bool* out_end, int want = 0);
  bool query(Dir dir, const std::optional<Values>& from, bool inclusive, int limit,
             std::vector<std::vector<Values>>& out, long long offset = 0);
  // The list's rows as a keyset statement: the table, its joins, filters and current order.
  db::Keyset keyset() const;
  // The rows before a key (none: all the rows) by the database's count; -1 when refused.
  long long count(const std::optional<Values>& before);
  void shift(int n, bool follow);  // n rows further (negative: back)
  void fit(int rows);
  void show(std::vector<Line> lines, int highlight);
  void restore(const Line& l);
  // The row's values into the buffers: the primary table's, then each join's (none: cleared).
  void restore(const std::vector<Values>& images);
  // A whole list's row read again by its unique key into the buffers; false when it is gone.
  bool read_again(const Line& l);
  // The highlighted row's image of the primary table (read again where the list keeps none).
  Values highlighted_image();
  // Whether this list keeps only the key of each row.
  bool keys_only() const;
  void position_on(const Values& key, bool highlight_exact);
  void reload_at(const std::optional<Values>& target);
  void apply_self_service();
  void init_controls();
  void popup();
  void handle_key(int code);
  // A move of a whole list: the highlight only.
  void move_within(int code, int n);
  bool take(const Event& e);
  void do_select();
  std::string button_of(BrowseAction a) const;

  Window& w_;
  Frame* frame_;
  std::string list_;
  std::unique_ptr<db::RecordIO> io_;
  db::TableAccess& access_;
  std::unique_ptr<FieldScratch> scratch_;
  std::vector<Join> joins_;
  BrowseControls controls_;
  std::vector<BrowseOrder> orders_;
  std::string sheet_;
  std::vector<int> order_of_tab_;
  std::string filter_;
  std::string ss_table_;
  bool ss_stop_ = true, ss_require_ = false;
  std::string ss_filter_;
  std::string ss_refused_;                  // what the view takes once the condition ran too long
  std::chrono::milliseconds ss_time_limit_{0};
  bool ss_timed_out_ = false;               // the last statement ran past the condition's limit
  class SelfServiceLimit {
   public:
    explicit SelfServiceLimit(BrowseBase& b);
    // After a failed statement: false always; when the limit stopped it, the view is refused.
    bool failed();

   private:
    BrowseBase& b_;
    std::optional<db::TimeLimit> limit_;
  };
  bool ss_on_ = false;
  std::function<bool()> row_test_;
  std::function<void()> on_highlight_;
  std::function<std::vector<std::string>()> row_values_;
  std::function<void()> form_;
  std::vector<std::pair<std::string, BrowseAction>> toolbar_;
  int mark_column_ = 0;
  int page_size_ = 20;
  bool whole_ = false;
  int whole_batch_ = 1000;

  int request_ = 0;
  int response_ = runtime::kRequestCancelled;
  int order_ = 1;
  BrowseOffers offers_;
  std::unique_ptr<Values> start_key_;
  std::vector<Line> rows_;
  int highlight_ = 0;
  bool at_end_ = false;
  bool failure_shown_ = false;  // the stop dialog told of the read that failed last
  bool failed_ = false;
  std::string last_sql_;
  long long first_ = 0, total_ = 0;  // the paging published with the page
  std::atomic<long long> fetched_{0};
  std::atomic<long long> last_read_{0};
  std::atomic<int> statements_{0};
  // The page, count and row statements, prepared once each and reused: a page read costs one
  // execution.
  std::unique_ptr<db::KeysetReader> reader_;
};

// A browse over the table of record R, on the calling thread's buffers.
template <class R>
class Browse : public BrowseBase {
 public:
  // `frame`: the window's frame after its init() (nullptr for a browse outside the rights
  // catalogue: the request is then taken from GlobalRequest, which is cleared with the response).
  Browse(Window& w, Frame* frame, std::string list)
      : BrowseBase(w, frame, std::move(list), std::make_unique<db::RecordIOImpl<R>>(db::buf<R>()),
                   db::access<R>().access(), std::make_unique<Scratch>()) {}
  // A table joined for computed columns and filters: each pair names a field of J and the field
  // of R it equals. The row's J buffer holds the joined row, or is cleared when there is none.
  template <class J>
  void join(std::vector<std::pair<std::string, std::string>> on) {
    add_join(std::make_unique<db::RecordIOImpl<J>>(db::buf<J>()), std::move(on));
  }

 private:
  struct Scratch final : FieldScratch {
    R r{};
    db::RecordIOImpl<R> rio{r};
    db::RecordIO& io() override { return rio; }
    void set_text(int field, const std::string& stored) override {
      r = R{};
      set_field_value(r, R::def().fields.at(field).name, stored);
    }
  };
};

}  // namespace ui
