/*
 * Keeps the state of one screen control and derives from it what is displayed. Typed text passes
 * through take_typed() and the picture into the stored value, and display() turns that value back
 * into text. A setter writes to `s_` and normally ends in touch(), which flags the control and its
 * window as changed. Rows, columns, items and zones are numbered from 1 for callers, with 0 for no
 * selection, and are shifted by one for the vectors. Replacing rows also brings the selection and
 * the open cell editor back into range.
 */
#include "platform/ui/control.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/picture.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace ui {

// The switch has no default, so compilers that check enum switches can warn when a kind is added
// without a name. A number outside the enum gives "?".
const char* kind_name(ControlKind k) {
  switch (k) {
    case ControlKind::Prompt: return "prompt";
    case ControlKind::Entry: return "entry";
    case ControlKind::Text: return "text";
    case ControlKind::Button: return "button";
    case ControlKind::Check: return "check";
    case ControlKind::Option: return "option";
    case ControlKind::Radio: return "radio";
    case ControlKind::DropList: return "droplist";
    case ControlKind::Spin: return "spin";
    case ControlKind::Progress: return "progress";
    case ControlKind::Sheet: return "sheet";
    case ControlKind::Tab: return "tab";
    case ControlKind::Group: return "group";
    case ControlKind::List: return "list";
    case ControlKind::Tree: return "tree";
    case ControlKind::Image: return "image";
    case ControlKind::StatusBar: return "statusbar";
    case ControlKind::Toolbar: return "toolbar";
  }
  return "?";
}

namespace {
// Strips blanks only, not tabs; a text of nothing but blanks becomes empty.
std::string trim(std::string s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}
}  // namespace

std::string Control::shown(const std::string& value, const std::string& picture) {
  if (picture.empty()) return value;
  return trim(core::format_text(value, picture));
}

// The counterpart of shown(): without a picture both pass the text through unchanged, blanks
// included.
std::string Control::stored(const std::string& typed, const std::string& picture) {
  if (picture.empty()) return typed;
  return core::deformat(typed, picture);
}

Control::Control(Window* w, ControlKind kind, std::string name, std::string text) : w_(w) {
  s_.kind = kind;
  s_.name = std::move(name);
  s_.text = std::move(text);
  // A check box starts out holding its false value, and the two numeric kinds start at "0" instead
  // of an empty text.
  if (kind == ControlKind::Check) s_.value = s_.false_value;
  if (kind == ControlKind::Progress || kind == ControlKind::Spin) s_.value = "0";
}

// A control may have no window, in which case only its own flag is set.
Control& Control::touch() {
  dirty_ = true;
  if (w_) w_->any_dirty_ = true;
  return *this;
}

std::string Control::display() const {
  switch (s_.kind) {
    case ControlKind::Entry:
      // Tested before `invalid`, so rejected input in a password entry is masked too. It shows one
      // star per character, not per byte.
      if (s_.password) return std::string(core::char_count(s_.value), '*');
      if (s_.invalid) return typed_;
      return shown(s_.value, s_.picture);
    case ControlKind::Text:
    case ControlKind::Spin:
      return shown(s_.value, s_.picture);
    case ControlKind::DropList:
      // The selection counts from 1; 0 means no item matches and shows as empty.
      if (s_.selection >= 1 && s_.selection <= static_cast<int>(s_.items.size())) return s_.items[s_.selection - 1].text;
      return {};
    default:
      return s_.text;
  }
}

Control& Control::set_text(std::string t) {
  s_.text = std::move(t);
  return touch();
}

Control& Control::set_value(std::string v) {
  // The same value put back (a redisplay) leaves a flagged entry as the user typed it.
  if (v != s_.value) s_.invalid = false;
  s_.value = std::move(v);
  // The value decides the selection. With duplicate item values the first one wins; with no match
  // the selection is 0 but the value is kept, so items added later can still match it.
  if (s_.kind == ControlKind::DropList) {
    s_.selection = 0;
    for (std::size_t i = 0; i < s_.items.size(); ++i)
      if (s_.items[i].value == s_.value) {
        s_.selection = static_cast<int>(i) + 1;
        break;
      }
  } else if (s_.kind == ControlKind::Sheet) {
    // A sheet's value is the number of its selected tab; text that is not a number reads as 0.
    s_.selection = std::atoi(s_.value.c_str());
  }
  return touch();
}

// The stored value is left alone, as display() applies the picture each time. Cell texts, by
// contrast, are formatted when the cell is filled.
Control& Control::set_picture(std::string p) {
  s_.picture = std::move(p);
  return touch();
}

Control& Control::set_capacity(int chars) {
  // Zero, which negative numbers also become, means no limit in take_typed(). A value already
  // stored is not shortened.
  s_.capacity = std::max(0, chars);
  return touch();
}

namespace {
bool date_picture(const std::string& p) { return p.size() > 1 && p[0] == '@' && (p[1] == 'd' || p[1] == 'D'); }
}  // namespace

// Cuts to the capacity first, then converts by the picture. For a typed 31.02 that a date picture
// turns into "0", the digits 1 to 9 in the text show that a date was meant: the entry is flagged
// and display() repeats the typed text. A blank or all-zero text is accepted as plain 0.
Control& Control::take_typed(const std::string& typed) {
  const std::string t(s_.capacity > 0 ? core::cut(typed, static_cast<std::size_t>(s_.capacity)) : typed);
  std::string v = stored(t, s_.picture);
  // A date picture reads a text that is no date as 0: a typed date that does not exist (31.02)
  // would vanish without a word.
  const bool impossible = s_.kind == ControlKind::Entry && date_picture(s_.picture) && v == "0" &&
                          t.find_first_of("123456789") != std::string::npos;
  s_.value = std::move(v);
  s_.invalid = impossible;
  typed_ = impossible ? t : std::string();
  return touch();
}
Control& Control::enable(bool on) {
  s_.enabled = on;
  return touch();
}
Control& Control::hide(bool on) {
  s_.hidden = on;
  return touch();
}
Control& Control::set_read_only(bool on) {
  s_.read_only = on;
  return touch();
}
Control& Control::set_required(bool on) {
  s_.required = on;
  return touch();
}
Control& Control::set_password(bool on) {
  s_.password = on;
  return touch();
}
Control& Control::set_beside(bool on) {
  s_.beside = on;
  return touch();
}
Control& Control::set_tip(std::string t) {
  s_.tip = std::move(t);
  return touch();
}
Control& Control::set_colors(int fg, int bg) {
  s_.fg = fg;
  s_.bg = bg;
  return touch();
}
Control& Control::set_icon(std::string file) {
  s_.icon = std::move(file);
  return touch();
}
Control& Control::set_cursor(std::string file) {
  s_.cursor = std::move(file);
  return touch();
}
Control& Control::in(std::string parent) {
  // Checked before anything is stored, so a failed call leaves the old parent in place. Without a
  // window the name cannot be checked and is taken as given.
  if (w_ && !w_->has(parent)) throw std::invalid_argument("no container " + parent + " for " + s_.name);
  s_.parent = std::move(parent);
  return touch();
}

Control& Control::set_check_values(std::string t, std::string f) {
  // Must be read before the two values change. A checked box going from 1/0 to Y/N then ends up
  // with Y instead of a value that matches neither.
  const bool was = checked();
  s_.true_value = std::move(t);
  s_.false_value = std::move(f);
  s_.value = was ? s_.true_value : s_.false_value;
  return touch();
}

Control& Control::set_items(std::vector<Item> items) {
  s_.items = std::move(items);
  // Looks the current value up again in the new list, since the old position may now belong to
  // another item.
  return set_value(s_.value);
}

Control& Control::add_item(std::string text, std::string value) {
  s_.items.push_back({std::move(text), std::move(value)});
  return set_value(s_.value);
}

// A position outside the list, such as 0, clears both selection and value. A valid one goes
// through set_value(), so items sharing a value select the first of them.
Control& Control::choose(int position) {
  if (position < 1 || position > static_cast<int>(s_.items.size())) {
    s_.selection = 0;
    s_.value.clear();
    return touch();
  }
  return set_value(s_.items[position - 1].value);
}

Control& Control::set_range(int low, int high, int step) {
  s_.low = low;
  s_.high = high;
  s_.step = step;
  return touch();
}

Control& Control::set_columns(std::vector<Column> columns) {
  s_.columns = std::move(columns);
  return touch();
}

Control& Control::set_rows(std::vector<Row> rows) {
  s_.rows = Rows(std::move(rows));
  if (s_.editor.row > static_cast<int>(s_.rows.size())) s_.editor = {};
  // With the selection at 8 and 5 rows left it moves to row 5; with none left it becomes 0. An
  // editor past the end is closed, not moved.
  if (s_.selection > static_cast<int>(s_.rows.size())) s_.selection = static_cast<int>(s_.rows.size());
  return touch();
}

Control& Control::add_row(Row row) {
  s_.rows.push_back(std::move(row));
  return touch();
}

// Each text is formatted with the picture its column has now, so columns must be set before rows;
// changing them later does not reformat existing cells. Values beyond the last column are shown as
// they are.
Control& Control::add_row_values(const std::vector<std::string>& values, int level) {
  Row r;
  r.level = level;
  r.cells.reserve(values.size());  // a list of many rows keeps no spare cells
  for (std::size_t i = 0; i < values.size(); ++i) {
    Cell c;
    c.value = values[i];
    c.text = i < s_.columns.size() ? shown(values[i], s_.columns[i].picture) : values[i];
    r.cells.push_back(std::move(c));
  }
  return add_row(std::move(r));
}

Control& Control::set_cell(int row, int column, std::string value) {
  if (row < 1 || row > static_cast<int>(s_.rows.size()) || column < 1)
    throw std::out_of_range("no cell " + std::to_string(row) + "," + std::to_string(column) + " in " + s_.name);
  auto& cells = s_.rows.edit(row - 1).cells;
  // Rows may hold fewer cells than there are columns; the missing ones are created empty up to the
  // one being set.
  if (static_cast<int>(cells.size()) < column) cells.resize(column);
  Cell& c = cells[column - 1];
  // The text is derived first because the next statement moves `value` away.
  c.text = column <= static_cast<int>(s_.columns.size()) ? shown(value, s_.columns[column - 1].picture) : value;
  c.value = std::move(value);
  return touch();
}

Control& Control::clear_rows() {
  s_.rows.clear();
  s_.editor = {};
  s_.selection = 0;
  return touch();
}

// `fn` works on a copy, so if it throws, the control keeps its old rows. Afterwards the selection
// and editor are brought into range as in set_rows().
Control& Control::edit_rows(const std::function<void(std::vector<Row>&)>& fn) {
  std::vector<Row> rows = s_.rows.to_vector();
  fn(rows);
  s_.rows = Rows(std::move(rows));
  if (s_.selection > static_cast<int>(s_.rows.size())) s_.selection = static_cast<int>(s_.rows.size());
  if (s_.editor.row > static_cast<int>(s_.rows.size())) s_.editor = {};
  return touch();
}

Row& Control::edit_row(int row) {
  if (row < 1 || row > static_cast<int>(s_.rows.size()))
    throw std::out_of_range("no row " + std::to_string(row) + " in " + s_.name);
  // The caller changes the row after this returns, so the control is flagged in advance.
  touch();
  return s_.rows.edit(row - 1);
}

Control& Control::set_cell_colors(int row, int column, int fg, int bg, int selected_fg, int selected_bg) {
  // Checked before edit_row(), so a bad column leaves the control unflagged. edit_row() checks the
  // row and calls touch(), which is why the end does not.
  if (column < 1) throw std::out_of_range("no column " + std::to_string(column) + " in " + s_.name);
  Row& r = edit_row(row);
  if (static_cast<int>(r.cells.size()) < column) r.cells.resize(column);
  Cell& c = r.cells[column - 1];
  c.fg = fg;
  c.bg = bg;
  c.selected_fg = selected_fg;
  c.selected_bg = selected_bg;
  return *this;
}

Column& Control::column_at(int column) {
  if (column < 1 || column > static_cast<int>(s_.columns.size()))
    throw std::out_of_range("no column " + std::to_string(column) + " in " + s_.name);
  return s_.columns[column - 1];
}

// A width of 0 or less hides the column but keeps its old width: a column of 12 set to 0 reports 0
// from column_width() while 12 stays stored.
Control& Control::set_column_width(int column, int width) {
  Column& c = column_at(column);
  if (width <= 0) {
    c.hidden = true;
  } else {
    c.hidden = false;
    c.width = width;
  }
  return touch();
}

int Control::column_width(int column) const {
  if (column < 1 || column > static_cast<int>(s_.columns.size()))
    throw std::out_of_range("no column " + std::to_string(column) + " in " + s_.name);
  const Column& c = s_.columns[column - 1];
  return c.hidden ? 0 : c.width;
}

Control& Control::set_column_heading(int column, std::string heading) {
  column_at(column).header = std::move(heading);
  return touch();
}

Control& Control::set_group_heading(int column, std::string heading) {
  // Called only for its range check, which throws on a bad column.
  column_at(column);
  for (const ColumnGroup& g : column_groups(s_.columns))
    if (column >= g.first && column < g.first + g.count) {
      // The heading is repeated in each column of the group, because column_groups() builds groups
      // from equal neighbours. Changing a single column would split it off, while a heading equal
      // to that of a neighbouring group can join the two.
      for (int c = g.first; c < g.first + g.count; ++c) s_.columns[c - 1].group = heading;
      break;
    }
  return touch();
}

// Opens the editor on one cell, replacing any editor already open. An empty picture falls back to
// the column's own.
Control& Control::edit_cell(int row, int column, std::string picture) {
  if (s_.kind != ControlKind::List) throw std::logic_error(s_.name + " is not a list: its cells are not edited");
  if (row < 1 || row > static_cast<int>(s_.rows.size()))
    throw std::out_of_range("no row " + std::to_string(row) + " to edit in " + s_.name);
  const Column& c = column_at(column);
  s_.editor = CellEditor{row, column, picture.empty() ? c.picture : std::move(picture)};
  return touch();
}

Control& Control::end_edit() {
  // Nothing was being edited, so no change is flagged.
  if (!editing()) return *this;
  s_.editor = {};
  return touch();
}

// Finds the next editable, visible cell for Tab, or the previous one for Shift+Tab; other keys
// give an empty position. The starting cell itself is not considered. With three columns of which
// 1 and 3 are editable, Tab from row 2, column 3 steps to column 4, wraps to row 3 and stops at
// column 1. Without `across_rows` the search ends at the row's edge.
CellPos Control::next_cell(int row, int column, int key, bool across_rows) const {
  const int step = key == (key::Shift | key::Tab) ? -1 : key == key::Tab ? 1 : 0;
  const int ncols = static_cast<int>(s_.columns.size()), nrows = static_cast<int>(s_.rows.size());
  if (!step || row < 1 || row > nrows) return {};
  auto stops = [&](int c) { return s_.columns[c - 1].editable && !s_.columns[c - 1].hidden; };
  for (int r = row, c = column + step;;) {
    if (c < 1 || c > ncols) {
      if (!across_rows) return {};
      r += step;
      if (r < 1 || r > nrows) return {};
      c = step > 0 ? 1 : ncols;
    }
    if (stops(c)) return {r, c};
    c += step;
  }
}

Control& Control::alert(int key) {
  // Keeps each key once, however often it is registered.
  if (!alerted(key)) s_.alerts.push_back(key);
  return touch();
}

bool Control::alerted(int key) const { return std::find(s_.alerts.begin(), s_.alerts.end(), key) != s_.alerts.end(); }

// Joins neighbouring columns that share a heading. Headings A, A, empty, B give groups starting at
// 1, 3 and 4 with counts 2, 1 and 1. Equal headings that are not adjacent stay apart, an empty
// heading joins nothing, and a column marked `alone` breaks the run on both sides.
std::vector<ColumnGroup> column_groups(const std::vector<Column>& columns) {
  std::vector<ColumnGroup> out;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const Column& c = columns[i];
    if (!out.empty() && i > 0 && !c.alone && !columns[i - 1].alone && !c.group.empty() &&
        c.group == columns[i - 1].group) {
      ++out.back().count;
      continue;
    }
    out.push_back(ColumnGroup{i + 1, 1, c.group});
  }
  return out;
}

Control& Control::select_row(int row) {
  s_.selection = row;
  // Keeps the value in step with the selection, the reverse of what set_value() does for a sheet.
  if (s_.kind == ControlKind::Sheet) s_.value = std::to_string(row);
  return touch();
}

Control& Control::set_paging(long long first, long long total) {
  // Repeating the same numbers does not flag the control as changed.
  if (s_.paging.first == first && s_.paging.total == total) return *this;
  s_.paging = Paging{first, total};
  return touch();
}

Control& Control::set_zones(std::vector<std::string> zones) {
  s_.zones = std::move(zones);
  return touch();
}

Control& Control::set_zone(int zone, std::string text) {
  if (zone < 1) throw std::out_of_range("status bar zones count from 1");
  // Setting zone 3 of an empty bar creates zones 1 and 2 as empty texts.
  if (static_cast<int>(s_.zones.size()) < zone) s_.zones.resize(zone);
  s_.zones[zone - 1] = std::move(text);
  return touch();
}

}  // namespace ui
