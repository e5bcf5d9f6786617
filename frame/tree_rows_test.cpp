/*
 * Checks the tree menu's rows and the administration command line through their public functions.
 * Most tests build a real tree from the helper inputs() and then look at rows by index, so adding
 * or moving a menu row shifts the expected numbers. The expand_to cases instead use bare rows that
 * carry levels only. Nothing here needs a window or the real access check, because a set of
 * allowed names stands in for it.
 */
#include "frame/tree_rows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using frame::TreeRow;

std::vector<std::string> texts(const std::vector<TreeRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.TEXTO.str());
  return out;
}

// The names in `allowed` must be upper case, because build_menu_tree upper-cases a name before
// asking and the set compares exactly. The lambda holds its own copy of the set, so it outlives
// the parameter.
frame::TreeInputs inputs(std::string boton, bool filter, std::set<std::string> allowed) {
  frame::TreeInputs in;
  in.boton = std::move(boton);
  in.filter = filter;
  in.allowed = [allowed](std::string_view p) { return allowed.count(std::string(p)) > 0; };
  return in;
}

// 89 fillers put `c` at position 90, counted from 1.
std::string boton_with_90(char c) {
  std::string b(89, 'N');
  b += c;
  return b;
}

TEST(TreeRows, FilterOffListsEveryRow) {
  // "QEBIT" is needed even with the filter off; without it the two administration rows would be
  // absent. The total is 2 administration, 19 module and 4 help rows.
  auto rows = frame::build_menu_tree(inputs("", false, {"QEBIT"}));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].TEXTO, "Administracion");
  EXPECT_EQ(rows[2].TEXTO, "Autorización Novedades");
  EXPECT_EQ(rows.back().TEXTO, "Generar Ayuda sobre...");
  EXPECT_EQ(rows[0].ORDEN, "001");
  EXPECT_EQ(rows[24].ORDEN, "025");
  EXPECT_EQ(rows[4].SELECTEDBG, 0x2FAAFB);
  EXPECT_EQ(rows[4].SELECTEDFG, 0xFFFFFF);
  EXPECT_EQ(rows[4].NORMALBG, -1);
}

TEST(TreeRows, FilterOnWithoutRightsKeepsTheFolders) {
  // With no rights at all, just the five rows marked Always remain: the module root and its four
  // folders.
  auto rows = frame::build_menu_tree(inputs("", true, {}));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"Autorización Novedades", "Transacciones", "Consultas", "Informes",
                                                  "Registro"}));
  // The help root appears only when its own name is allowed.
  rows = frame::build_menu_tree(inputs("", true, {"AYUDASDELSISTEMA", "RENU:WINMEMO"}));
  // An allowed leaf keeps its table position, so "Memorando" comes between "Informes" and
  // "Registro".
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"Autorización Novedades", "Transacciones", "Consultas", "Informes",
                                                  "Memorando", "Registro", "Ayuda"}));
}

TEST(TreeRows, AdministrationBranch) {
  // The right and the character at 90 must both permit the branch: a missing right hides it with
  // the filter off, and a lower-case "s" hides it as "S" does.
  const struct {
    std::string boton;
    bool qebit;
    bool filter;
    bool shown;
  } cases[] = {
      {"", true, false, true},          {"", false, false, false},       {boton_with_90('S'), true, false, false},
      {boton_with_90('s'), true, true, false}, {boton_with_90('N'), true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boton.size());
    std::set<std::string> allowed;
    if (c.qebit) allowed.insert("QEBIT");
    auto rows = frame::build_menu_tree(inputs(c.boton, c.filter, allowed));
    EXPECT_EQ(rows[0].TEXTO == "Administracion", c.shown);
    // The lower-case name also shows that the lookup ignores case.
    EXPECT_EQ(frame::find_procedure(rows, "qebit") >= 0, c.shown);
  }
}

TEST(TreeRows, CollapseAndExpand) {
  // The "S" drops the administration branch, so index 0 is the module root, 18 the last module row
  // and 19 the help root.
  auto rows = frame::build_menu_tree(inputs(boton_with_90('S'), false, {}));
  frame::collapse_all(rows);
  EXPECT_EQ(rows[0].LEVEL, -1);  // root: next row deeper
  EXPECT_EQ(rows[1].LEVEL, -2);  // "Transacciones"
  EXPECT_EQ(rows[2].LEVEL, 3);   // a leaf
  EXPECT_EQ(rows[18].TEXTO, "Clase de Novedades");
  EXPECT_EQ(rows[18].LEVEL, 3);  // "Clase de Novedades": next is the help root, shallower
  EXPECT_EQ(rows[19].LEVEL, -1);
  // The last row has nothing after it and so stays positive.
  EXPECT_EQ(rows.back().LEVEL, 2);
  frame::expand_all(rows);
  for (const auto& r : rows) EXPECT_GT(r.LEVEL, 0);
}

// A row found by the search is shown: the folders above it open, their siblings stay as they were.
TEST(TreeRows, ExpandingToARowOpensOnlyTheFoldersAboveIt) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    int index;
    std::vector<int> expanded;
    bool changed;
  };
  // In the second case the folder at index 1 is as deep as the one that holds the target, so it
  // stays collapsed. A root has depth 1 and nothing above it to open, and an index out of range
  // must leave the levels untouched.
  const std::vector<Case> cases = {
      {"two collapsed folders above", {-1, -2, 3, 3}, 3, {1, 2, 3, 3}, true},
      {"a collapsed sibling folder stays", {-1, -2, 3, -2, 3}, 4, {1, -2, 3, 2, 3}, true},
      {"already in sight", {1, 2, 3}, 2, {1, 2, 3}, false},
      {"a root", {-1, 2, -1, 2}, 2, {-1, 2, -1, 2}, false},
      {"out of range", {-1, 2}, 5, {-1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Default rows are enough, since expand_to reads nothing but LEVEL.
    std::vector<frame::TreeRow> rows(c.levels.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].LEVEL = c.levels[i];
    EXPECT_EQ(frame::expand_to(rows, c.index), c.changed);
    std::vector<int> now;
    for (const auto& r : rows) now.push_back(r.LEVEL);
    EXPECT_EQ(now, c.expanded);
  }
}

TEST(TreeRows, SearchFromTheRowAfterTheSelectedOne) {
  auto rows = frame::build_menu_tree(inputs(boton_with_90('S'), false, {}));
  const int first = frame::find_row(rows, -1, "vacaciones", false);
  // Stops here on a miss, as the next line uses the result as an index.
  ASSERT_GE(first, 0);
  EXPECT_EQ(rows[first].TEXTO, "Programación Gráfica Vacaciones");
  // Passing the last hit as `after` moves on to the next one, which is how a repeated search steps
  // through the rows.
  const int second = frame::find_row(rows, first, "vacaciones", false);
  EXPECT_EQ(rows[second].TEXTO, "Vacaciones");
  // The exact search passes over "Programación Gráfica Vacaciones", which merely contains the
  // word, and lands on the second hit.
  EXPECT_EQ(frame::find_row(rows, -1, "vacaciones", true), second);
  // Starting after the last row finds nothing, because the search does not wrap.
  EXPECT_EQ(frame::find_row(rows, static_cast<int>(rows.size()) - 1, "vacaciones", false), -1);
  EXPECT_EQ(frame::find_procedure(rows, "Renu:WinMemo"), frame::find_row(rows, -1, "Memorando", true));
  EXPECT_EQ(frame::find_procedure(rows, "Renu:NoExiste"), -1);
}

TEST(TreeRows, StartTable) {
  // Covers a row that starts a differently named procedure, a name in lower case with a trailing
  // blank, and folders, the root and a help row, which start nothing.
  const struct {
    const char* row;
    const char* started;
  } cases[] = {
      {"RENU:IMPNAX", "KOIV:WINIMPNAX"}, {"RENU:WINPROGVAC", "RENU:WINPROGVAC"}, {"renu:brwnax ", "RENU:BRWNAX"},
      {"?TRANSACCIONES", ""},            {"AUTORIZNOVE", ""},                    {"BIW:BRWTHY", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(frame::start_table_procedure(c.row), c.started) << c.row;
  EXPECT_EQ(frame::start_table().size(), 14u);
}

// The password never stands on the command line, which every local user can read: its field is
// blank and it goes on the program's standard input, as typed.
TEST(AdminCommand, OneArgumentWithTheCommaJoinedListAndThePasswordOnItsInput) {
  // Trailing blanks go from the user but stay in the password, and the blank inside "CIA 01" is
  // kept.
  auto cmd = frame::admin_command("ana  ", "clave; rm -rf / ", "S", "ADMIN", "CIA 01");
  EXPECT_EQ(cmd.program, "QEBIT.exe");
  // Must hold before args[0] is read.
  ASSERT_EQ(cmd.args.size(), 1u);
  EXPECT_EQ(cmd.args[0], "ana,,S,ADMIN,CIA 01");
  EXPECT_EQ(cmd.input, "clave; rm -rf / \n");
}

}  // namespace
