#pragma once
// Controls of the window model.
//
// A control is named by its equate text ("?NAX:F1", "?Button4:3", "?OK"); names are compared
// without regard to letter case, as the rights tables spell them either way. Every control has a
// kind and a set of properties (ControlState); a procedure changes them through the setters of
// Control, each of which marks the control changed, so that the next publish sends the driver
// what changed.
//
// Values: the "use variable" of a control is held as text in `value`:
//   entry, text box, spin box  the value itself, in its stored form (a date picture's day number,
//                              a number's digits); the user's typing is read back through the
//                              picture (DEFORMAT) and `display` shows the value through it (FORMAT)
//   check box                  true_value when checked, false_value when not ("1"/"0")
//   option group               the value of the chosen radio (each radio holds its own in `value`)
//   drop list                  the stored value of the chosen item; `selection` is its position
//   sheet                      number of the selected tab (1 = first), also in `selection`
//   progress bar               the position, between low and high
// Lists and trees hold rows (cells with a stored value and the text shown) and a selection (the
// highlighted row, 1-based, 0 = none).
//
// A grid is a list of many columns whose cells carry their own colours and are edited in place.
// Its columns have a heading each, an alignment, a width that the procedure sets and reads at run
// time (0 hides the column) and, in a heading row above, the group heading of their run of
// columns. Its rows are shared with the published copies (rows.h), so adding or changing a row
// and publishing costs in proportion to what changed, not to the rows the list holds:
//
//   std::vector<ui::Column> cols = {{"Empleado", "@s9", 0, "Programa de Vacaciones"},
//                                   {"Nombre", "@s39", 0, "Programa de Vacaciones"}};
//   for (int w = 1; w <= 57; ++w) cols.push_back(ui::Column(std::to_string(w), "@n3b", 11, "En").centred().on_its_own());
//   cols[0].editable = cols[1].editable = false;
//   ui::Control& grid = win.list("?LIST1", cols);
//   grid.alert(ui::key::Tab);                                    // keys alerted on the list only
//   grid.add_row_values({"E001", "GOMEZ PEREZ JUAN", "0", ...});
//   grid.set_cell_colors(1, 3, 0, ui::windows_color(0xD2A66F), ui::windows_color(0xFF), ui::windows_color(0xD2A66F));
//   win.publish();                                               // after every row of a load: cheap
//   grid.set_column_width(3, 0);                                 // hides week 1
//   grid.set_group_heading(3, "Fe");
//   grid.edit_cell(1, 4);                                        // the editor over row 1, week 2
//   ...
//   case ui::EventKind::Edited:       // the model has stored the typed value and closed the editor
//     if (ev->number != ui::key::Esc)
//       if (auto next = grid.next_cell(ev->row, ev->column, ev->number, false); next.row) grid.edit_cell(next.row, next.column);
//
// A mouse press on a list row highlights that row before the procedure sees the press, from every
// driver alike (the desktop and the scripted user send the new selection first).
//
// A paged list shows one page of a longer list (the browse engine's): `paging` says where the
// rows shown lie in the whole list. The driver then shows a scroll bar over the whole list and
// sends Scrolled events for every move that needs rows the list does not hold:
//   scroll::Next / Previous      Down at the last row / Up at the first: the next (previous) row
//                                comes in and is highlighted
//   scroll::LinesDown / LinesUp  the wheel or the scroll bar's arrows: `row` rows further; the
//                                highlight stays on its row while that is shown
//   scroll::PageDown / PageUp, Top / Bottom   the scroll bar's track and ends
//   scroll::To                   the thumb dropped: `row` is the row of the whole list (1-based) to
//                                show first
//   scroll::Fit                  the list has room for `row` rows: the page may take as many
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rows.h"

namespace ui {

enum class ControlKind {
  Prompt,     // a label
  Entry,      // one-line entry with a picture
  Text,       // multi-line text box
  Button,
  Check,      // check box
  Option,     // option group; its radios are the Radio controls inside it
  Radio,
  DropList,   // drop list of items with stored values
  Spin,       // spin box (low, high, step)
  Progress,   // progress bar (low, high, value)
  Sheet,      // sheet; its tabs are the Tab controls inside it
  Tab,
  Group,      // group box
  List,       // list box with columns
  Tree,       // tree list: rows with a level (negative = collapsed) and an icon
  Image,      // picture from a file
  StatusBar,  // zones of text
  Toolbar,    // holds buttons
};
const char* kind_name(ControlKind k);

struct Item {
  std::string text;   // shown
  std::string value;  // stored
};

enum class Align { Auto, Left, Center, Right };  // Auto: numbers to the right, the rest to the left

struct Column {
  Column(std::string header_ = {}, std::string picture_ = {}, int width_ = 0, std::string group_ = {})
      : header(std::move(header_)), picture(std::move(picture_)), width(width_), group(std::move(group_)) {}
  std::string header;
  std::string picture;   // applied to the cells' values
  int width = 0;         // in characters, 0 = the driver's choice
  std::string group;     // header group above this column ("Novedades"); equal neighbours share one
  bool hidden = false;   // set_column_width(c, 0) hides the column, a width shows it again
  Align align = Align::Auto;
  bool alone = false;    // heads a group of its own even when its neighbours' group text is the same
  bool editable = true;  // next_cell() stops on it

  // For declaring in one expression: Column("1", "@n3b", 11, "En").centred().on_its_own().
  Column& aligned(Align a) { align = a; return *this; }
  Column& centred() { return aligned(Align::Center); }
  Column& on_its_own() { alone = true; return *this; }
  Column& read_only() { editable = false; return *this; }
};

namespace scroll {
constexpr int Next = 1, Previous = 2, LinesDown = 3, LinesUp = 4, PageDown = 5, PageUp = 6, Top = 7, Bottom = 8,
              To = 9, Fit = 10;
}

// Where the rows of a paged list lie in the whole list (estimates): the first row shown, 0-based,
// and the rows of the whole list. total 0: the list is not paged (it holds all its rows).
struct Paging {
  long long first = 0;
  long long total = 0;
};

// A list's editor over one cell (row 0: none open). The user's typing is read through the picture.
struct CellEditor {
  int row = 0, column = 0;  // 1-based
  std::string picture;
};

// A cell of a list (next_cell()): 1-based; row 0 means none.
struct CellPos {
  int row = 0, column = 0;
  bool operator==(const CellPos&) const = default;
};

// A run of neighbouring columns under one heading of the list's heading row above its own.
struct ColumnGroup {
  int first = 0, count = 0;  // 1-based first column and how many
  std::string heading;
};
// The groups of a list's columns, left to right: neighbours with the same group text share one,
// unless a column stands alone; a column without group text has a group of its own with an empty
// heading.
std::vector<ColumnGroup> column_groups(const std::vector<Column>& columns);

// A colour given as a Windows colour value (0x00BBGGRR: blue, green, red from the high byte down)
// as the model holds colours (0xRRGGBB). -1 stays -1 (the default).
constexpr int windows_color(long bgr) {
  if (bgr < 0) return -1;
  return static_cast<int>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

struct ControlState {
  std::string name;
  ControlKind kind = ControlKind::Prompt;
  std::string parent;  // the sheet of a tab, the option of a radio, the tab/group/toolbar holding it

  std::string text;     // caption: prompt, button, check box, radio, group, tab, option texts
  std::string value;    // see above
  std::string display;  // what the user sees: the value through the picture (entries, spins, text
                        // boxes), the chosen item's text (drop lists), else the text. Set by the
                        // model when it publishes.
  std::string picture;
  int capacity = 0;      // entry: the most characters it takes (0: its picture's width)
  bool invalid = false;  // entry: the typed text is no value of its picture (an impossible date);
                         // it stays shown, flagged, and the value is blank

  bool enabled = true;
  bool hidden = false;
  bool read_only = false;
  bool required = false;
  bool password = false;    // an entry whose characters are not shown (display is masked)
  bool is_default = false;  // the window's default button
  bool beside = false;      // laid out on the row of the control declared before it
  std::string tip;
  int fg = -1, bg = -1;     // colours 0xRRGGBB, -1 = default
  std::string icon;         // icon file of a button or image file of an image
  std::string cursor;       // cursor file shown over the control

  std::string true_value = "1", false_value = "0";  // check box
  std::vector<Item> items;                          // drop list
  std::vector<Column> columns;                      // list
  Rows rows;                                        // list, tree (shared with the published copies)
  CellEditor editor;                                // list: the cell being edited (row 0: none)
  std::vector<int> alerts;                          // keys alerted on this control only
  int selection = 0;                                // list, tree, drop list, sheet (1-based)
  Paging paging;                                    // list
  int low = 0, high = 100, step = 1;                // spin, progress
  std::vector<std::string> zones;                   // status bar texts
};

class Window;

class Control {
 public:
  const std::string& name() const { return s_.name; }
  ControlKind kind() const { return s_.kind; }
  const ControlState& state() const { return s_; }

  const std::string& text() const { return s_.text; }
  const std::string& value() const { return s_.value; }
  const std::string& picture() const { return s_.picture; }
  bool enabled() const { return s_.enabled; }
  bool hidden() const { return s_.hidden; }
  bool read_only() const { return s_.read_only; }
  bool required() const { return s_.required; }
  bool checked() const { return s_.value == s_.true_value; }
  bool invalid() const { return s_.invalid; }
  int capacity() const { return s_.capacity; }
  int selection() const { return s_.selection; }
  const Rows& rows() const { return s_.rows; }
  const std::vector<Item>& items() const { return s_.items; }
  // The text shown for the current value (FORMAT through the picture, the chosen item).
  std::string display() const;

  Control& set_text(std::string t);
  Control& set_value(std::string v);
  Control& set_value(long long v) { return set_value(std::to_string(v)); }
  Control& set_picture(std::string p);
  // An entry takes no more than `chars` characters (a field's capacity, when its picture is wider).
  Control& set_capacity(int chars);
  // What the user typed into an entry, text box or spin box: cut to the entry's capacity and read
  // through the picture. A date that does not exist stays shown as typed and flags the entry.
  Control& take_typed(const std::string& typed);
  Control& enable(bool on = true);
  Control& disable() { return enable(false); }
  Control& hide(bool on = true);
  Control& unhide() { return hide(false); }
  Control& set_read_only(bool on = true);
  Control& set_required(bool on = true);
  // An entry for a secret: the driver shows no characters and the published display is masked.
  Control& set_password(bool on = true);
  Control& set_tip(std::string t);
  Control& set_colors(int fg, int bg);
  Control& set_icon(std::string file);
  Control& set_cursor(std::string file);
  // Lays the control out on the row of the control declared before it (a month and a period
  // beside their year), instead of on a row of its own.
  Control& set_beside(bool on = true);
  // Places the control inside a tab, group, toolbar or option (by name).
  Control& in(std::string parent);

  // Check box.
  Control& set_check_values(std::string true_value, std::string false_value);
  Control& set_checked(bool on) { return set_value(on ? s_.true_value : s_.false_value); }
  // Drop list: items, and choosing by position (1-based) or by stored value.
  Control& set_items(std::vector<Item> items);
  Control& add_item(std::string text, std::string value);
  Control& choose(int position);
  // Spin box and progress bar.
  Control& set_range(int low, int high, int step = 1);
  // Lists and trees.
  Control& set_columns(std::vector<Column> columns);
  Control& set_rows(std::vector<Row> rows);
  Control& add_row(Row row);
  // A row from stored values, one a column; the texts shown come from the columns' pictures.
  Control& add_row_values(const std::vector<std::string>& values, int level = 0);
  Control& set_cell(int row, int column, std::string value);  // 1-based
  Control& clear_rows();
  // Any other change of the rows (levels, colours, icons): fn edits them, the control is marked.
  // It copies every row: a change of one row goes through edit_row().
  Control& edit_rows(const std::function<void(std::vector<Row>&)>& fn);
  // Row `row` (1-based) to change in place; throws std::out_of_range when there is none.
  Row& edit_row(int row);
  // The four colours of a cell (0xRRGGBB, -1 = the list's default; windows_color() converts).
  Control& set_cell_colors(int row, int column, int fg, int bg, int selected_fg, int selected_bg);

  // Columns at run time (1-based; a column that does not exist throws std::out_of_range).
  // Width 0 hides the column; a width above 0 sets it and shows the column again.
  Control& set_column_width(int column, int width);
  int column_width(int column) const;  // 0 while hidden
  Control& set_column_heading(int column, std::string heading);
  // The heading of the group the column is in (every column of that group takes it).
  Control& set_group_heading(int column, std::string heading);

  // The editor over a cell: the driver shows the cell's value through the picture (the column's
  // when none is given) in an entry over the cell, and the user's Tab, Shift+Tab or Enter there
  // comes as an Edited event with the typed text, Esc as one without. The model stores what was
  // typed in the cell and closes the editor before the procedure sees the event; the procedure
  // opens it again where it wants the user to go on (next_cell()). A cell that does not exist
  // throws std::out_of_range, a control that is not a list std::logic_error.
  Control& edit_cell(int row, int column, std::string picture = {});
  Control& end_edit();
  const CellEditor& editor() const { return s_.editor; }
  bool editing() const { return s_.editor.row > 0; }
  // The cell Tab (key::Tab) or Shift+Tab (key::Shift | key::Tab) goes to from (row, column): the
  // next (previous) column that is editable and shown; past the last (first) one, the first (last)
  // of the next (previous) row when across_rows, else none. None: {0, 0}.
  CellPos next_cell(int row, int column, int key, bool across_rows = true) const;

  // A key alerted on this control only: pressed while the control has the focus it comes as an
  // AlertKey event for the control, and does not do what it would do there (Tab does not move
  // the focus, Enter does not activate the row).
  Control& alert(int key);
  bool alerted(int key) const;
  Control& select_row(int row);  // the highlighted row (also the chosen tab of a sheet)
  // A paged list: where its rows lie in the whole list (see Paging).
  Control& set_paging(long long first, long long total);
  const Paging& paging() const { return s_.paging; }
  // Status bar.
  Control& set_zones(std::vector<std::string> zones);
  Control& set_zone(int zone, std::string text);  // 1-based; the bar grows as needed

  // The shown text of a stored value through a picture (blanks of the picture's width trimmed).
  static std::string shown(const std::string& value, const std::string& picture);
  // The stored value of a typed text through a picture.
  static std::string stored(const std::string& typed, const std::string& picture);

 private:
  friend class Window;
  Control(Window* w, ControlKind kind, std::string name, std::string text);
  Control& touch();
  Column& column_at(int column);  // throws std::out_of_range

  Window* w_;
  ControlState s_;
  bool dirty_ = true;
  std::string typed_;  // the text of an invalid entry
  std::shared_ptr<const ControlState> published_;
};

}  // namespace ui
