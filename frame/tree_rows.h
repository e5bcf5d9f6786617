#pragma once
// The rows of the tree menu: which rows the user sees, their levels, collapsing and expanding,
// the search, and what each row starts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

namespace frame {

struct TreeRow {
  core::Text<100> TEXTO;
  std::int32_t NORMALFG = 0;
  std::int32_t NORMALBG = -1;
  std::int32_t SELECTEDFG = 0xFFFFFF;
  std::int32_t SELECTEDBG = 0x2FAAFB;
  std::int32_t ICONO = 0;
  std::int32_t LEVEL = 0;  // negative: shown collapsed; the absolute value is the depth
  std::uint8_t BOTON = 0;
  core::Text<3> ORDEN;
  core::Text<255> PROCEDIMIENTO;
  core::Text<30> PROCESO;
  core::Text<30> MODULO;
};

// The inputs of the row list. `allowed` answers the access check of a procedure name (upper case).
struct TreeInputs {
  std::string boton;          // GLO:BOTON
  bool filter = false;        // LEERSPR(application, "Kovi:TreeApp") == "1"
  std::function<bool(std::string_view procedure)> allowed;
};

// Builds the rows in display order, numbered, with a level of 0 made 2 and the four colours set.
std::vector<TreeRow> build_menu_tree(const TreeInputs& in);
// Every row collapsed where the next row is deeper.
void collapse_all(std::vector<TreeRow>& rows);
// Every level made positive.
void expand_all(std::vector<TreeRow>& rows);
// The folders above row `index` (0-based) expanded, so that the row is in sight; true when one was
// collapsed.
bool expand_to(std::vector<TreeRow>& rows, int index);
// Index (0-based) of the first row after `after` whose text matches, or -1. Exact: the clipped
// upper-case texts are equal; otherwise the search text occurs in the row text.
int find_row(const std::vector<TreeRow>& rows, int after, std::string_view text, bool exact);
// Index of the row whose PROCEDIMIENTO equals the clipped upper-case name, or -1.
int find_procedure(const std::vector<TreeRow>& rows, std::string_view name);

// What choosing a row of the module branch starts: the procedure of the start table whose row name
// matches the row's clipped upper-case PROCEDIMIENTO; empty for the root and the folders.
std::string start_table_procedure(std::string_view procedimiento);
// The fourteen row names of the start table, in their order.
const std::vector<std::pair<const char*, const char*>>& start_table();

// The administration program's command line for the parameter list "user,password,step,group,company":
// program and one argument, never a shell line. The password field of the list is left blank and
// the password travels on the program's standard input (its first line), so that it never shows
// in the process list.
struct AdminCommand {
  std::string program;            // "QEBIT.exe"
  std::vector<std::string> args;  // the clipped parameter list, whole, with a blank password
  std::string input;              // the password and a line end
};
AdminCommand admin_command(std::string_view user, std::string_view password, std::string_view step,
                           std::string_view group, std::string_view company);

}  // namespace frame
