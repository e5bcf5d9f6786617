#pragma once
// For tests of the grid (a list edited in place), one table of cases that every front end plays:
// the window model driven by its events, the scripted user's language, and the desktop through
// the Qt driver. The procedure is the same for all of them; a front end only knows how to press,
// type and read what it shows.
//
//   runtime::start([&] { ui::testing::grid_window(journal); });
//   for (const auto& step : gc.steps) front.play(step);
//   front.check(gc.want);
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace ui::testing {

constexpr const char* kGridTitle = "Rejilla de prueba";
constexpr const char* kGrid = "?Grid";

// What the grid's procedure saw of the mouse, one line a press ("MouseLeft row 3 col 5 sel 3":
// sel is the highlighted row when the procedure handles the press).
class GridJournal {
 public:
  void add(std::string s) {
    std::lock_guard lk(m_);
    lines_.push_back(std::move(s));
  }
  std::vector<std::string> lines() const {
    std::lock_guard lk(m_);
    return lines_;
  }
  void clear() {
    std::lock_guard lk(m_);
    lines_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

// Three employees against three weeks: "Código" and "Nombre" are not edited, the three week
// cells ("@n3b", centred, each under its own month heading, two of them "En") and "Cns" are.
// Enter, F2 and Tab on the grid (keys alerted on it) open the editor on the highlighted row, in the
// column last pressed (a fixed column edits the first week); Tab and Shift+Tab in the editor go on to the next cell,
// across rows; Enter and Esc end the editing. "?Hide" hides the second week, "?Show" shows it.
inline void grid_window(GridJournal& j) {
  Window w(kGridTitle);
  std::vector<Column> cols = {Column("Código", "@s4", 0, "Programa").read_only(),
                              Column("Nombre", "@s12", 0, "Programa").read_only(),
                              Column("1", "@n3b", 5, "En").centred().on_its_own(),
                              Column("2", "@n3b", 5, "En").centred().on_its_own(),
                              Column("3", "@n3b", 5, "Fe").centred().on_its_own(),
                              Column("Cns", "@n2", 4)};
  Control& grid = w.list(kGrid, cols);
  const char* names[] = {"GOMEZ JUAN", "PEREZ ANA", "ROJAS LUIS"};
  for (int r = 0; r < 3; ++r) {
    grid.add_row_values({"E00" + std::to_string(r + 1), names[r], "0", std::to_string(r * 5), "0", "1"});
    // weeks of a stored period in the covered colours, the others white
    for (int c = 3; c <= 5; ++c) {
      const bool covered = c == 4 && r > 0;
      grid.set_cell_colors(r + 1, c, 0, windows_color(covered ? 0xD2A66F : 0xFFFFFF),
                           windows_color(covered ? 0xFF : 0), windows_color(covered ? 0xD2A66F : 0xFFFFFF));
    }
  }
  grid.alert(key::Enter);
  grid.alert(key::F2);
  grid.alert(key::Tab);
  w.button("?Hide", "Ocultar");
  w.button("?Show", "Mostrar");
  w.button("?Close", "Salir");
  int pressed_column = 0;
  auto start_editing = [&] {
    const int row = grid.selection() ? grid.selection() : 1;
    int col = pressed_column ? pressed_column : 3;
    if (!cols[col - 1].editable) col = 3;
    grid.edit_cell(row, col);
  };
  while (auto ev = w.next_event()) {
    switch (ev->kind) {
      case EventKind::MouseLeft:
      case EventKind::MouseRight:
      case EventKind::MouseDouble:
        if (ev->control == kGrid) {
          j.add(std::string(runtime::event_name(ev->kind)) + " row " + std::to_string(ev->row) + " col " +
                std::to_string(ev->column) + " sel " + std::to_string(grid.selection()));
          if (ev->column && ev->kind != EventKind::MouseRight) pressed_column = ev->column;
        }
        break;
      case EventKind::AlertKey:
        if (ev->control == kGrid && (ev->number == key::Enter || ev->number == key::F2 || ev->number == key::Tab))
          start_editing();
        break;
      case EventKind::Edited:
        if (ev->number == key::Tab || ev->number == (key::Shift | key::Tab))
          if (CellPos next = grid.next_cell(ev->row, ev->column, ev->number); next.row) {
            grid.select_row(next.row);
            grid.edit_cell(next.row, next.column);
          }
        break;
      case EventKind::Accepted:
        if (ev->control == "?Hide") grid.set_column_width(4, 0);
        else if (ev->control == "?Show") grid.set_column_width(4, 5);
        else if (ev->control == "?Close") w.close();
        break;
      default: break;
    }
  }
}

// One action of the user.
struct GridStep {
  enum Kind { Press, RightPress, Key, Type, Button } kind;
  int row = 0, column = 0;  // Press, RightPress: the cell
  int key = 0;              // Key: on the grid; Type: the key that leaves the editor
  std::string text;         // Type: the text; Button: the button's name
};
inline GridStep press(int row, int column) { return {GridStep::Press, row, column, 0, {}}; }
inline GridStep right_press(int row, int column) { return {GridStep::RightPress, row, column, 0, {}}; }
inline GridStep key_on_grid(int k) { return {GridStep::Key, 0, 0, k, {}}; }
inline GridStep type(std::string text, int k) { return {GridStep::Type, 0, 0, k, std::move(text)}; }
inline GridStep button(std::string name) { return {GridStep::Button, 0, 0, 0, std::move(name)}; }

// What the user sees afterwards.
struct GridSeen {
  CellPos editing;                                 // {0, 0}: no editor open
  int selection = 0;
  std::vector<std::pair<CellPos, std::string>> cells;  // texts shown
  std::vector<int> hidden;                         // the hidden columns
  std::vector<std::string> presses;                // the journal's lines
};

struct GridCase {
  const char* name;
  std::vector<GridStep> steps;
  GridSeen want;
};

inline const std::vector<GridCase>& grid_cases() {
  constexpr int Tab = key::Tab, BackTab = key::Shift | key::Tab, Enter = key::Enter, Esc = key::Esc, F2 = key::F2;
  static const std::vector<GridCase> cases = {
      {"enter_takes_the_typed_value",
       {press(1, 3), key_on_grid(F2), type("9", Enter)},
       {{0, 0}, 1, {{{1, 3}, "9"}}, {}, {"MouseLeft row 1 col 3 sel 1"}}},
      {"esc_leaves_the_cell_as_it_was",
       {press(2, 4), key_on_grid(Enter), type("7", Esc)},
       {{0, 0}, 2, {{{2, 4}, "5"}}, {}, {"MouseLeft row 2 col 4 sel 2"}}},
      {"tab_and_shift_tab_go_across_columns_and_rows",
       {press(1, 5), key_on_grid(F2), type("1", Tab), type("2", Tab), type("3", BackTab)},
       {{1, 6}, 1, {{{1, 5}, "1"}, {{1, 6}, "2"}, {{2, 3}, "3"}}, {}, {"MouseLeft row 1 col 5 sel 1"}}},
      {"shift_tab_before_the_first_cell_ends_the_editing",
       {press(1, 3), key_on_grid(F2), type("4", BackTab)},
       {{0, 0}, 1, {{{1, 3}, "4"}}, {}, {"MouseLeft row 1 col 3 sel 1"}}},
      {"a_start_on_a_fixed_column_edits_the_first_week",
       {press(3, 2), key_on_grid(F2)},
       {{3, 3}, 3, {{{3, 2}, "ROJAS LUIS"}}, {}, {"MouseLeft row 3 col 2 sel 3"}}},
      {"tab_passes_over_a_hidden_column",
       {button("?Hide"), press(2, 3), key_on_grid(F2), type("6", Tab)},
       {{2, 5}, 2, {{{2, 3}, "6"}, {{2, 4}, "5"}}, {4}, {"MouseLeft row 2 col 3 sel 2"}}},
      {"a_width_shows_a_hidden_column_again",
       {button("?Hide"), press(1, 5), button("?Show")},
       {{0, 0}, 1, {{{1, 4}, ""}}, {}, {"MouseLeft row 1 col 5 sel 1"}}},
      {"tab_on_the_grid_is_the_procedures_not_a_move_of_the_focus",
       {press(2, 5), key_on_grid(Tab)},
       {{2, 5}, 2, {}, {}, {"MouseLeft row 2 col 5 sel 2"}}},
      {"a_press_highlights_its_row_before_the_procedure_sees_it",
       {press(3, 5), press(2, 1), right_press(1, 4)},
       {{0, 0}, 1, {}, {}, {"MouseLeft row 3 col 5 sel 3", "MouseLeft row 2 col 1 sel 2", "MouseRight row 1 col 4 sel 1"}}},
  };
  return cases;
}

}  // namespace ui::testing
