// The grid: a list whose rows are shared with what was published, whose columns are set at run
// time and whose cells are edited in place; the cases of grid_testing.h through the window model's
// events and through the scripted user's language.
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

#include "platform/runtime/thread.h"
#include "platform/ui/events.h"
#include "platform/ui/grid_testing.h"
#include "platform/ui/recording_driver.h"
#include "platform/ui/script.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using ui::Row;
using ui::Rows;

// The one string fills both the stored value and the shown text, so a test may compare either of
// them.
Row row_of(std::string v) {
  Row r;
  ui::Cell c;
  c.value = c.text = v;
  r.cells.push_back(c);
  return r;
}

// Reads the first cell of each row; at(0) throws if a row has no cells, so rows built other than
// by row_of need at least one.
std::vector<std::string> values(const Rows& rows) {
  std::vector<std::string> out;
  for (const Row& r : rows) out.push_back(r.cells.at(0).value);
  return out;
}

TEST(Rows, ACopySharesItsRowsUntilOneOfThemChanges) {
  Rows rows;
  // Row i holds the text of i, so the value expected at an index can be read straight off the
  // index.
  for (int i = 0; i < 200; ++i) rows.push_back(row_of(std::to_string(i)));
  const Rows shown = rows;  // what a publish hands a driver
  // edit() takes an index from 0 and hands out a row to write to. The write has to land in a row
  // of its own, because at this point shown still refers to the same rows.
  rows.edit(70).cells[0].value = "changed";
  // This makes rows 201 long against 200 in shown, so index 200 exists on one side only.
  rows.push_back(row_of("200"));

  EXPECT_EQ(shown.size(), 200u);
  EXPECT_EQ(shown[70].cells[0].value, "70") << "the published copy keeps what it was shown";
  EXPECT_EQ(rows[70].cells[0].value, "changed");
  EXPECT_TRUE(rows.same(69, shown));
  EXPECT_FALSE(rows.same(70, shown));
  EXPECT_TRUE(rows.same(71, shown)) << "the other rows of the changed row's chunk are still shared";
  EXPECT_FALSE(rows.same(200, shown)) << "a row beyond the copy's end";
  // next_difference looks from the given index on for the first row that is not shared. From 0 it
  // stops at the edited row 70; from 71 it finds nothing more and answers 200, where the shorter
  // list ends.
  EXPECT_EQ(rows.next_difference(shown, 0), 70u);
  EXPECT_EQ(rows.next_difference(shown, 71), 200u) << "the end of the shorter one";
  // Two lists that share everything answer their common size, so a caller reads "no difference" as
  // a result equal to the length, not as a special value.
  EXPECT_EQ(Rows(shown).next_difference(shown, 0), 200u);
}

TEST(Rows, ReadsAndShrinksLikeAVector) {
  Rows rows = std::vector<Row>{row_of("a"), row_of("b"), row_of("c")};
  const Rows before = rows;
  rows.truncate(1);
  EXPECT_EQ(values(rows), std::vector<std::string>{"a"});
  EXPECT_EQ(values(before), (std::vector<std::string>{"a", "b", "c"}));
  // The new row goes to index 1, where before still shows "b". Writing into storage shared with
  // the copy would turn that "b" into "d".
  rows.push_back(row_of("d"));
  EXPECT_EQ(values(rows), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(values(before), (std::vector<std::string>{"a", "b", "c"})) << "appending after a cut touches no copy";
  // Two rows are left, so index 2 is the first one past the end; reading and editing both check
  // it.
  EXPECT_THROW(rows.at(2), std::out_of_range);
  EXPECT_THROW(rows.edit(2), std::out_of_range);
  EXPECT_EQ(std::find_if(before.begin(), before.end(), [](const Row& r) { return r.cells[0].value == "c"; }) -
                before.begin(),
            2);
  rows.clear();
  EXPECT_TRUE(rows.empty());
}

// The low byte is red: 0xD2A66F splits into blue D2, green A6 and red 6F and becomes 0x6FA6D2.
// White and black read the same in both orders, so it is the uneven values that prove the swap. -1
// is no colour and has to come through unchanged.
TEST(Grid, WindowsColourValuesAreBlueGreenRedFromTheHighByte) {
  const struct {
    long windows;
    int rgb;
  } cases[] = {{0xFFFFFF, 0xFFFFFF}, {0, 0}, {0xFF, 0xFF0000}, {0xD2A66F, 0x6FA6D2}, {0xFF0000, 0x0000FF}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(ui::windows_color(c.windows), c.rgb) << std::hex << c.windows;
}

TEST(Grid, GroupsJoinEqualNeighboursUnlessAColumnStandsAlone) {
  using ui::Column;
  // Columns 3 and 4 carry the same heading but stand alone, so they stay two groups. Columns 6 and
  // 7 both have an empty heading and are not joined either: equal neighbours join only under a
  // real heading, as 8 and 9 do.
  const std::vector<Column> cols = {Column("Empleado", "", 0, "Programa"), Column("Nombre", "", 0, "Programa"),
                                    Column("1", "", 0, "En").on_its_own(),  Column("2", "", 0, "En").on_its_own(),
                                    Column("3", "", 0, "Fe").on_its_own(),  Column("Cns"),
                                    Column("x"),                            Column("a", "", 0, "Otro"),
                                    Column("b", "", 0, "Otro")};
  std::vector<std::string> got;
  // Each group is written as first column, counted from 1, then the number of columns, then the
  // heading: "8+2 Otro" covers columns 8 and 9.
  for (const auto& g : ui::column_groups(cols))
    got.push_back(std::to_string(g.first) + "+" + std::to_string(g.count) + " " + g.heading);
  EXPECT_EQ(got, (std::vector<std::string>{"1+2 Programa", "3+1 En", "4+1 En", "5+1 Fe", "6+1 ", "7+1 ", "8+2 Otro"}));
}

// The model's side of the grid, on a window that is never opened: nothing needs a driver.
class GridModel : public ::testing::Test {
 protected:
  // Three equal rows and five columns, of which 1 and 2 are fixed and 3, 4 and 5 can be edited.
  // The cases below count on these numbers, for the cells they expect as well as for the first row
  // or column out of range.
  GridModel() {
    std::vector<ui::Column> cols = {ui::Column("Código", "@s4", 0, "Programa").read_only(),
                                    ui::Column("Nombre", "@s12", 0, "Programa").read_only(),
                                    ui::Column("1", "@n3b", 11, "En").on_its_own(),
                                    ui::Column("2", "@n3b", 11, "En").on_its_own(), ui::Column("Cns", "@n2", 4)};
    // The pointer refers to a control that belongs to w, so it is good only as long as the
    // fixture's window.
    grid = &w.list("?Grid", cols);
    for (int r = 0; r < 3; ++r) grid->add_row_values({"E", "N", "0", "0", "1"});
  }
  ui::Window w{"Rejilla"};
  ui::Control* grid;
};

TEST_F(GridModel, NextCellGoesOverFixedAndHiddenColumns) {
  // With column 4 hidden, only 3 and 5 can take the editor in each row.
  grid->set_column_width(4, 0);
  constexpr int Tab = ui::key::Tab, Back = ui::key::Shift | ui::key::Tab, Enter = ui::key::Enter;
  // across tells whether the search may leave the row. From row 1 column 5, Tab goes to row 2
  // column 3 when it may and gives {0, 0} when it may not. Rows and columns start at 1, so {0, 0}
  // can't be mistaken for a cell.
  const struct {
    int row, column, key;
    bool across;
    ui::CellPos want;
  } cases[] = {
      {1, 3, Tab, true, {1, 5}},      // week 2 hidden
      {1, 5, Tab, true, {2, 3}},      // the next row's first editable cell
      {1, 5, Tab, false, {0, 0}},     // the end of the row ends it
      {2, 3, Back, true, {1, 5}},     // back to the previous row's last
      {1, 3, Back, true, {0, 0}},     // before the first cell of the list
      {3, 5, Tab, true, {0, 0}},      // past the last
      {2, 1, Tab, true, {2, 3}},      // from a fixed column
      {2, 3, Enter, true, {0, 0}},    // Enter goes nowhere
      {9, 3, Tab, true, {0, 0}},      // no such row
  };
  for (const auto& c : cases)
    EXPECT_EQ(grid->next_cell(c.row, c.column, c.key, c.across), c.want)
        << c.row << "," << c.column << " " << ui::key::name(c.key) << (c.across ? " across" : "");
}

TEST_F(GridModel, WidthsAreSetAndReadAtRunTimeAndZeroHides) {
  EXPECT_EQ(grid->column_width(3), 11);
  grid->set_column_width(3, 0);
  EXPECT_EQ(grid->column_width(3), 0);
  // The calls count columns from 1 and the state's vector from 0, so column 3 is columns[2].
  EXPECT_TRUE(grid->state().columns[2].hidden);
  grid->set_column_width(3, 11);
  EXPECT_EQ(grid->column_width(3), 11);
  EXPECT_FALSE(grid->state().columns[2].hidden);
  grid->set_column_width(4, -3);
  EXPECT_EQ(grid->column_width(4), 0) << "a width below zero hides too";
  // Five columns make 6 the first number past the end, and 0 is refused too because numbering
  // starts at 1.
  EXPECT_THROW(grid->set_column_width(6, 5), std::out_of_range);
  EXPECT_THROW(grid->column_width(0), std::out_of_range);
}

TEST_F(GridModel, HeadingsOfAColumnAndOfItsGroup) {
  grid->set_column_heading(5, "");
  // Column 3 has the same "En" heading, but both stand alone, so only column 4 changes.
  grid->set_group_heading(4, "Fe");
  // The group is named through its second column, which shows that the call need not be given the
  // group's first one.
  grid->set_group_heading(2, "Programa de Vacaciones");
  const auto& cols = grid->state().columns;
  EXPECT_EQ(cols[4].header, "");
  EXPECT_EQ(cols[2].group, "En") << "a column alone: its neighbour's heading is its own";
  EXPECT_EQ(cols[3].group, "Fe");
  EXPECT_EQ(cols[0].group, "Programa de Vacaciones") << "every column of the group takes it";
  EXPECT_EQ(cols[1].group, "Programa de Vacaciones");
}

TEST_F(GridModel, TheEditorIsOverACellThatExistsWithItsColumnsPicture) {
  grid->edit_cell(2, 3);
  EXPECT_EQ(grid->editor().row, 2);
  EXPECT_EQ(grid->editor().picture, "@n3b");
  // A picture given with the call takes the place of the column's own, here "@n5" over "@n2".
  grid->edit_cell(2, 5, "@n5");
  EXPECT_EQ(grid->editor().picture, "@n5");
  EXPECT_THROW(grid->edit_cell(4, 3), std::out_of_range);
  EXPECT_THROW(grid->edit_cell(1, 6), std::out_of_range);
  // The tree has a row 1, so the throw comes from the kind of control and not from a missing cell.
  ui::Control& tree = w.tree("?Arbol");
  tree.add_row_values({"Raíz"});
  EXPECT_THROW(tree.edit_cell(1, 1), std::logic_error) << "a tree's cells are not edited";
  grid->clear_rows();
  EXPECT_FALSE(grid->editing()) << "no editor over rows that are gone";
}

TEST_F(GridModel, CellColoursAreStoredAsGiven) {
  // The order is text, background, selected text, selected background. set_cell_colors does no
  // conversion, so values in Windows order go through windows_color first. 0 is plain black,
  // unlike the -1 of a cell that was given no colour.
  grid->set_cell_colors(2, 3, 0, ui::windows_color(0xD2A66F), ui::windows_color(0xFF), ui::windows_color(0xD2A66F));
  const ui::Cell& c = grid->rows()[1].cells[2];
  EXPECT_EQ(c.fg, 0);
  EXPECT_EQ(c.bg, 0x6FA6D2);
  EXPECT_EQ(c.selected_fg, 0xFF0000);
  EXPECT_EQ(c.selected_bg, 0x6FA6D2);
  EXPECT_EQ(grid->rows()[0].cells[2].bg, -1) << "the other rows keep the list's colours";
  EXPECT_THROW(grid->set_cell_colors(4, 1, 0, 0, 0, 0), std::out_of_range);
}

// ---- The cases of grid_testing.h ----------------------------------------------------------------

class GridFronts : public ::testing::Test {
 protected:
  ui::ScriptedDriver user{20s};
  // The procedure writes here while the test reads, and it holds a reference from its start, so
  // the journal has to outlive the procedure.
  ui::testing::GridJournal journal;

  // The procedure runs apart from the test, so the window has to be waited for by its title before
  // it can be used.
  ui::ScriptedWindow open() {
    runtime::start([this] { ui::testing::grid_window(journal); });
    return user.wait(ui::testing::kGridTitle);
  }
  // Waiting matters because the next case opens a window with the same title, and a search by
  // title could otherwise meet the old one.
  void close(ui::ScriptedWindow& w) {
    w.press("?Close");
    user.wait_closed(w);
  }
  // Fills only the editor's cell, the selection and the hidden columns, numbered from 1. Cells and
  // presses stay empty, so callers compare those two on their own and not the whole GridSeen.
  static ui::testing::GridSeen seen(const ui::ScriptedWindow& w) {
    const ui::ControlState c = w.control(ui::testing::kGrid);
    ui::testing::GridSeen s;
    s.editing = {c.editor.row, c.editor.column};
    s.selection = c.selection;
    for (std::size_t i = 0; i < c.columns.size(); ++i)
      if (c.columns[i].hidden) s.hidden.push_back(static_cast<int>(i) + 1);
    return s;
  }
};

// The window model, driven by the events the one event factory makes (no checks of a user's).
TEST_F(GridFronts, TheModelTakesTheEventsOfEveryCase) {
  using ui::testing::GridStep;
  for (const auto& gc : ui::testing::grid_cases()) {
    SCOPED_TRACE(gc.name);
    // One journal serves all the cases of the test; uncleared, the presses of earlier cases would
    // stand before those of this one.
    journal.clear();
    ui::ScriptedWindow w = open();
    // ASSERT_TRUE returns from the lambda only, so a refused event is reported and the remaining
    // steps still run. Settling after each event matters because the next step reads the state the
    // procedure left behind.
    auto send = [&](ui::Event e) {
      ASSERT_TRUE(ui::send(*w.snapshot(), std::move(e)));
      user.settle();
    };
    for (const GridStep& step : gc.steps) {
      // Taken anew for each step, since a Type step names no cell and has to answer for the one
      // the editor is over now. In the Tab case the editor starts at row 1 column 5, Tab moves it
      // to column 6, the next Tab to row 2 column 3, and Shift+Tab back to row 1 column 6.
      const ui::ControlState grid = w.control(ui::testing::kGrid);
      switch (step.kind) {
        case GridStep::Press:
        case GridStep::RightPress: {
          const auto button = step.kind == GridStep::Press ? ui::EventKind::MouseLeft : ui::EventKind::MouseRight;
          // One press can make several events, and they are sent in the order the factory gives
          // them.
          for (auto& e : ui::events::press(button, grid, step.row, step.column)) send(std::move(e));
          break;
        }
        case GridStep::Key: send(ui::events::alert_key(step.key, grid.name)); break;
        case GridStep::Type:
          // Esc answers with no text at all, not with an empty one, so the cell keeps its value:
          // the case that types "7" and leaves with Esc still expects "5".
          send(ui::events::edited(grid.name, grid.editor.row, grid.editor.column, step.key,
                                  step.key == ui::key::Esc ? std::nullopt : std::optional<std::string>(step.text)));
          break;
        case GridStep::Button: send(ui::events::accepted(step.text)); break;
      }
    }
    const ui::testing::GridSeen got = seen(w);
    EXPECT_EQ(got.editing, gc.want.editing);
    EXPECT_EQ(got.selection, gc.want.selection);
    EXPECT_EQ(got.hidden, gc.want.hidden);
    // row_texts takes the row from 1, but the vector it returns starts at 0, hence the - 1 on the
    // column.
    for (const auto& [at, text] : gc.want.cells) EXPECT_EQ(w.row_texts(ui::testing::kGrid, at.row).at(at.column - 1), text);
    EXPECT_EQ(journal.lines(), gc.want.presses);
    close(w);
  }
}

// The scripted user's language: the same cases written as script lines, checked with expect.
TEST_F(GridFronts, TheScriptedUserPlaysEveryCase) {
  using ui::testing::GridStep;
  for (const auto& gc : ui::testing::grid_cases()) {
    SCOPED_TRACE(gc.name);
    journal.clear();
    // Started without open(), so that the script's own wait line is what finds the window.
    runtime::start([this] { ui::testing::grid_window(journal); });
    std::ostringstream out;
    ui::ScriptRunner run(user, out);
    // A line that throws becomes a failure carrying its text, and the rest of the case still
    // plays.
    auto line = [&](const std::string& l) {
      try {
        run.execute(l);
      } catch (const std::exception& e) {
        ADD_FAILURE() << l << ": " << e.what();
      }
    };
    line(std::string("wait \"") + ui::testing::kGridTitle + "\"");
    // This second handle only reads the state, to learn which cell the next edit line must name.
    ui::ScriptedWindow w = user.wait(ui::testing::kGridTitle);
    for (const GridStep& step : gc.steps) {
      const ui::ControlState grid = w.control(ui::testing::kGrid);
      switch (step.kind) {
        case GridStep::Press:
        case GridStep::RightPress:
          line(std::string("mouse ?Grid ") + (step.kind == GridStep::Press ? "left " : "right ") +
               std::to_string(step.row) + " " + std::to_string(step.column));
          break;
        case GridStep::Key:
          // The key command names no control and works on the focused one, so the grid needs the
          // focus first.
          line("focus ?Grid");
          line("key " + ui::key::name(step.key));
          break;
        case GridStep::Type:
          line("edit ?Grid " + std::to_string(grid.editor.row) + " " + std::to_string(grid.editor.column) + " \"" +
               step.text + "\" " + ui::key::name(step.key));
          break;
        case GridStep::Button: line("press " + step.text); break;
      }
    }
    const auto& want = gc.want;
    // Rows start at 1, so row 0 in the expectation stands for no open editor.
    line(want.editing.row ? "expect ?Grid editing " + std::to_string(want.editing.row) + " " +
                                std::to_string(want.editing.column)
                          : "expect ?Grid editing none");
    line("expect ?Grid selected " + std::to_string(want.selection));
    for (const auto& [at, text] : want.cells)
      line("expect ?Grid cell " + std::to_string(at.row) + " " + std::to_string(at.column) + " \"" + text + "\"");
    // All six columns are checked, not just the hidden ones, so a column hidden by mistake fails
    // as well.
    for (int c = 1; c <= 6; ++c) {
      const bool hidden = std::find(want.hidden.begin(), want.hidden.end(), c) != want.hidden.end();
      line("expect ?Grid column " + std::to_string(c) + (hidden ? " hidden" : " visible"));
    }
    EXPECT_EQ(journal.lines(), want.presses);
    line("press ?Close");
    line(std::string("closed \"") + ui::testing::kGridTitle + "\"");
  }
}

// What the script commands of the grid say when what is shown differs, and when they are misused.
TEST_F(GridFronts, ScriptCommandsOfTheGridReportWhatDiffers) {
  ui::ScriptedWindow w = open();
  std::ostringstream out;
  ui::ScriptRunner run(user, out);
  run.execute(std::string("wait \"") + ui::testing::kGridTitle + "\"");
  // The lines run in order on one window and lean on each other: F2 is refused until the grid has
  // the focus, then opens the editor on row 1 column 3, which the later edit lines need. In column
  // 4 only rows 2 and 3 have the covered colours, and column 1 was given none, hence "default".
  const struct {
    const char* line;
    const char* error;  // nullptr: passes
  } cases[] = {
      {"expect ?Grid colours 2 4 #000000 #6FA6D2 #FF0000 #6FA6D2", nullptr},
      {"expect ?Grid colours 1 4 #000000 #FFFFFF #000000 #FFFFFF", nullptr},
      {"expect ?Grid colours 1 1 default default default default", nullptr},
      {"expect ?Grid colours 1 4 #000000 #6FA6D2 #FF0000 #6FA6D2",
       "?Grid: expected colours #000000 #6FA6D2 #FF0000 #6FA6D2, got #000000 #FFFFFF #000000 #FFFFFF"},
      {"expect ?Grid colours 1 4 black white black white", "a colour is #RRGGBB or default, not 'black'"},
      {"expect ?Grid column 3 width 5", nullptr},
      {"expect ?Grid column 3 width 6", "?Grid: expected column 3 width 6, got 5"},
      {"expect ?Grid column 3 heading \"1\"", nullptr},
      {"expect ?Grid column 3 group \"En\" 1", nullptr},
      {"expect ?Grid column 2 group \"Programa\" 2", nullptr},
      {"expect ?Grid column 4 group \"En\" 2", "?Grid: expected group \"En\" over 2, got \"En\" over 1"},
      {"expect ?Grid column 7 hidden", "?Grid has no column 7"},
      {"expect ?Grid editing none", nullptr},
      {"edit ?Grid 1 3 \"9\" Tab", "?Grid: no editor over row 1 column 3 (it edits no cell)"},
      {"edit ?Grid 1 3 \"9\" F5", "a cell's editor is left with Tab, Shift+Tab, Enter or Esc, not F5"},
      {"key F2", "the window does not alert F2"},  // the focus is not on the grid
      {"focus ?Grid", nullptr},
      {"key F2", nullptr},
      {"expect ?Grid editing 1 3", nullptr},
      {"print ?Grid", nullptr},
      {"edit ?Grid 1 4 \"9\"", "?Grid: no editor over row 1 column 4 (it edits row 1 column 3)"},
      {"edit ?Grid 1 3 \"8\"", nullptr},
      {"expect ?Grid cell 1 3 \"8\"", nullptr},
      {"expect ?Grid editing none", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    try {
      run.execute(c.line);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // A line meant to pass expects an empty text, so a stray error fails it with the message
    // shown.
    EXPECT_EQ(error, c.error ? c.error : "") << c.line;
  }
  // The print shows texts, not values: the "0" in weeks 1 and 3 comes out blank, which leaves the
  // doubled tabs around the 10. The editor's cell follows the rows.
  EXPECT_NE(out.str().find("  E003\tROJAS LUIS\t\t10\t\t1\n  editing 1 3\n"), std::string::npos) << out.str();
  close(w);
}

// An editor's answer that comes after the procedure moved the editor is not taken.
TEST_F(GridFronts, AnAnswerForACellNoLongerEditedIsDropped) {
  ui::ScriptedWindow w = open();
  w.mouse(ui::testing::kGrid, ui::EventKind::MouseLeft, 1, 3);
  w.focus(ui::testing::kGrid);
  ASSERT_TRUE(w.key(ui::key::F2));
  // send() still returns true here: the event is delivered, and it is only afterwards that its
  // answer is dropped for naming row 2 while the editor is over row 1.
  ASSERT_TRUE(ui::send(*w.snapshot(), ui::events::edited(ui::testing::kGrid, 2, 3, ui::key::Enter, "7")));
  user.settle();
  EXPECT_EQ(w.row_texts(ui::testing::kGrid, 2).at(2), "") << "row 2 was not being edited";
  EXPECT_EQ(w.control(ui::testing::kGrid).editor.row, 1);
  // An answer for the right cell is still taken, so dropping the stray one did not disturb the
  // editor.
  w.edit(ui::testing::kGrid, 1, 3, "12", ui::key::Enter);
  EXPECT_EQ(w.control(ui::testing::kGrid).rows[0].cells[2].value, "12");
  close(w);
}

// A publish after each added row hands the driver the rows it was handed before, shared, and the
// new row; a changed row comes anew and the rest stay shared.
TEST(GridPublish, APublishSharesTheRowsThatDidNotChange) {
  struct Keeping : ui::testing::RecordingDriver {
    std::mutex m;
    std::vector<ui::Rows> published;
    void window_changed(ui::SnapshotPtr s) override {
      std::lock_guard lk(m);
      // Keeping a copy of the rows from each publish is what lets the test compare neighbouring
      // publishes for shared rows.
      if (const ui::ControlState* l = s->find("?L")) published.push_back(l->rows);
    }
  } keeping;
  ui::set_driver(&keeping);
  runtime::start([] {
    ui::Window w("Carga");
    ui::Control& l = w.list("?L", {ui::Column("A", "@s4")});
    w.open();
    w.publish();
    for (int i = 0; i < 150; ++i) {
      l.add_row_values({std::to_string(i)});
      w.publish();
    }
    // Row 100 counted from 1 is index 99 in the checks below.
    l.set_cell(100, 1, "cien");
    w.publish();
    w.close();
    w.next_event();
  });
  // Once the procedure has finished, nothing adds to published, so it is read below without the
  // lock.
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  // keeping is local to this test, so the driver must be unset before it goes out of scope.
  ui::set_driver(nullptr);
  const auto& p = keeping.published;
  // 150 added rows and one changed cell make 151, so p[0] already holds one row and the publish of
  // the empty list is not among them.
  ASSERT_EQ(p.size(), 151u);
  for (std::size_t i = 1; i < 150; ++i) {
    ASSERT_EQ(p[i].size(), i + 1);
    // p[i - 1] has i rows, so an answer of i means the search reached the shorter list's end
    // without a difference.
    ASSERT_EQ(p[i].next_difference(p[i - 1], 0), i) << "publish " << i << " shares every row it had";
  }
  EXPECT_EQ(p[150].next_difference(p[149], 0), 99u);
  // Past the changed row the search runs to 150, the size of both, so that one row alone was
  // renewed.
  EXPECT_EQ(p[150].next_difference(p[149], 100), 150u);
  EXPECT_EQ(p[149][99].cells[0].text, "99") << "the copy shown before keeps its text";
  EXPECT_EQ(p[150][99].cells[0].text, "cien");
}

}  // namespace
