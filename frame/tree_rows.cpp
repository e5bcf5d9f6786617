/*
 * Builds the tree menu as a flat list of rows, where position and depth alone say which folder
 * holds which row. Three constant tables feed build_menu_tree, which filters them by access right
 * and numbers what remains. The sign of LEVEL is the only state the collapse and expand functions
 * change, so the caller's row list can go through them in any order. The lookups compare text
 * through key(), and start_table turns a chosen row into the procedure to run. admin_command
 * stands apart and prepares the launch of the administration program.
 */
#include "frame/tree_rows.h"

#include <cstdlib>

namespace frame {

namespace {
// Always rows skip the rights filter. Filter and Admin rows are both tested by procedure name
// while it is on.
enum class Add { Always, Filter, Admin };
struct RowSpec {
  const char* text;
  int level;
  const char* procedimiento;
  const char* modulo;
  const char* proceso;
  Add add;
};

const RowSpec kAdmin[] = {
    {"Administracion", 1, "QEBIT", "Administracion", "", Add::Admin},
    {"Modulo de Administracion", 2, "QEBIT", "Administracion", "", Add::Admin},
};
// Order matters: a row belongs to the nearest shallower row above it, so moving a line can move it
// to another folder. The root and the four folders are Always and stay even when no leaf below
// them is allowed.
const RowSpec kModule[] = {
    {"Autorización Novedades", -1, "AUTORIZNOVE", "AutorizNove", "AutorizNove", Add::Always},
    {"Transacciones", 2, "?TRANSACCIONES", "AutorizNove", "DO", Add::Always},
    {"Novedades de Nomina", 3, "RENU:BRWNAX", "AutorizNove", "DO", Add::Filter},
    {"Cambio Salario - Estructura", 3, "RENU:BRWNAXEST", "AutorizNove", "DO", Add::Filter},
    {"Autorización por Lotes", 3, "RENU:WINMNUAUT", "AutorizNove", "DO", Add::Filter},
    {"Generación de Novedades a Maestros", 3, "RENU:WINGENMAEST", "AutorizNove", "DO", Add::Filter},
    {"Menu de Operaciones", 3, "RENU:MENUNAX", "AutorizNove", "DO", Add::Filter},
    {"Importación", 3, "RENU:IMPNAX", "AutorizNove", "DO", Add::Filter},
    {"Exportación", 3, "KOIV:WINEXPNAX", "AutorizNove", "DO", Add::Filter},
    {"Programación Gráfica Vacaciones", 3, "RENU:WINPROGVAC", "AutorizNove", "DO", Add::Filter},
    {"Consultas", 2, "?CONSULTAS", "AutorizNove", "DO", Add::Always},
    {"Autorizaciones", 3, "RENU:WINCONNAX", "AutorizNove", "DO", Add::Filter},
    {"Vacaciones", 3, "RENU:WINCONVAC", "AutorizNove", "DO", Add::Filter},
    {"Informes", 2, "?INFORMES", "AutorizNove", "DO", Add::Always},
    {"Vacaciones", 3, "RENU:WINCLAINF", "AutorizNove", "DO", Add::Filter},
    {"Autorizaciones", 3, "RENU:WININFNAX", "AutorizNove", "DO", Add::Filter},
    {"Memorando", 3, "RENU:WINMEMO", "AutorizNove", "DO", Add::Filter},
    {"Registro", 2, "?EDITARCONFIGURACIN", "AutorizNove", "DO", Add::Always},
    {"Clase de Novedades", 3, "RENU:BRWCLX", "AutorizNove", "DO", Add::Filter},
};
// Each row is judged by its own name, the root included, so a right to the root does not bring in
// the rows below it.
const RowSpec kHelp[] = {
    {"Ayuda", -1, "AYUDASDELSISTEMA", "Ayuda", "MO", Add::Filter},
    {"Registro", 2, "BIW:BRWTHY", "Ayuda", "MO", Add::Filter},
    {"Buscar Ayuda sobre...", 2, "BIW:TREEAYUDA", "Ayuda", "MO", Add::Filter},
    {"Generar Ayuda sobre...", 2, "BIW:GENAYUDA", "Ayuda", "MO", Add::Filter},
};

std::string key(std::string_view s) { return core::upper(core::clip(s)); }
}  // namespace

std::vector<TreeRow> build_menu_tree(const TreeInputs& in) {
  std::vector<TreeRow> rows;
  // With no access function set, every name counts as refused.
  auto allowed = [&](std::string_view p) { return in.allowed && in.allowed(key(p)); };
  auto add = [&](const RowSpec& r) {
    if (r.add != Add::Always && in.filter && !allowed(r.procedimiento)) return;
    TreeRow row;
    row.TEXTO = r.text;
    row.LEVEL = r.level;
    row.PROCEDIMIENTO = r.procedimiento;
    row.MODULO = r.modulo;
    row.PROCESO = r.proceso;
    rows.push_back(row);
  };
  // Character 90 of GLO:BOTON, "S" in either case, leaves the administration branch out; without it,
  // the branch needs the right to run the administration program, whatever the filter.
  core::Text<255> boton = in.boton;
  // The second test is made even with the filter off, so an unfiltered tree can still lack this
  // branch.
  if (key(boton.at(90)) != "S" && allowed("QEBIT"))
    for (const auto& r : kAdmin) add(r);
  for (const auto& r : kModule) add(r);
  for (const auto& r : kHelp) add(r);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string n = std::to_string(i + 1);
    // Pads to three digits: row 7 becomes "007" and row 25 "025". The min keeps the unsigned
    // subtraction from wrapping once a number has more than three digits.
    rows[i].ORDEN = std::string(3 - std::min<std::size_t>(3, n.size()), '0') + n;
    if (rows[i].LEVEL == 0) rows[i].LEVEL = 2;
  }
  return rows;
}

// Depths are read as absolute values, so earlier signs do not matter and a second run changes
// nothing. Levels 1, 2, 3, 3 become -1, -2, 3, 3. Past the end the next depth counts as 0, so the
// last row is never marked collapsed.
void collapse_all(std::vector<TreeRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int here = std::abs(rows[i].LEVEL);
    const int next = i + 1 < rows.size() ? std::abs(rows[i + 1].LEVEL) : 0;
    rows[i].LEVEL = next > here ? -here : here;
  }
}

void expand_all(std::vector<TreeRow>& rows) {
  for (auto& r : rows) r.LEVEL = std::abs(r.LEVEL);
}

// The row's own sign is left alone. For levels -1, -2, 3, -2, 3 and index 4, the walk opens row 3,
// passes rows 2 and 1 as not shallower than 2, then opens row 0, giving 1, -2, 3, 2, 3.
bool expand_to(std::vector<TreeRow>& rows, int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return false;
  bool changed = false;
  int depth = std::abs(rows[index].LEVEL);
  // Going up, each row shallower than the last one found is the folder that holds it.
  for (int i = index - 1; i >= 0 && depth > 1; --i) {
    const int d = std::abs(rows[i].LEVEL);
    if (d >= depth) continue;
    if (rows[i].LEVEL < 0) {
      rows[i].LEVEL = d;
      changed = true;
    }
    depth = d;
  }
  return changed;
}

// Pass -1 to start at the top; smaller values would index before the list. The search does not
// wrap round, and without `exact` an empty text matches the very next row.
int find_row(const std::vector<TreeRow>& rows, int after, std::string_view text, bool exact) {
  const std::string want = key(text);
  for (int i = after + 1; i < static_cast<int>(rows.size()); ++i) {
    const std::string t = key(rows[i].TEXTO.str());
    if (exact ? t == want : t.find(want) != std::string::npos) return i;
  }
  return -1;
}

// The first match wins: "QEBIT" stands in two rows and gives the branch root.
int find_procedure(const std::vector<TreeRow>& rows, std::string_view name) {
  const std::string want = key(name);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (key(rows[i].PROCEDIMIENTO.str()) == want) return static_cast<int>(i);
  return -1;
}

// Built once on first use, so the returned reference stays valid. Row name and procedure differ
// beyond letter case in one pair: Renu:impNAX starts KOIV:WINIMPNAX.
const std::vector<std::pair<const char*, const char*>>& start_table() {
  static const std::vector<std::pair<const char*, const char*>> k = {
      {"Renu:BrwNAX", "RENU:BRWNAX"},         {"Renu:WinMnuAut", "RENU:WINMNUAUT"},
      {"Renu:WinGenMAEST", "RENU:WINGENMAEST"}, {"Renu:MenuNAX", "RENU:MENUNAX"},
      {"Renu:impNAX", "KOIV:WINIMPNAX"},      {"Renu:WinConNAX", "RENU:WINCONNAX"},
      {"Renu:WinConVAC", "RENU:WINCONVAC"},   {"Renu:WinClainf", "RENU:WINCLAINF"},
      {"Renu:WinInfNAX", "RENU:WININFNAX"},   {"Renu:WinMemo", "RENU:WINMEMO"},
      {"Renu:BrwCLX", "RENU:BRWCLX"},         {"Renu:BrwNAXEst", "RENU:BRWNAXEST"},
      {"Koiv:WinExpNAX", "KOIV:WINEXPNAX"},   {"renu:Winprogvac", "RENU:WINPROGVAC"},
  };
  return k;
}

std::string start_table_procedure(std::string_view procedimiento) {
  const std::string k = key(procedimiento);
  for (const auto& [row, proc] : start_table())
    if (core::upper(row) == k) return proc;
  return {};
}

AdminCommand admin_command(std::string_view user, std::string_view password, std::string_view step,
                           std::string_view group, std::string_view company) {
  auto c = [](std::string_view s) { return std::string(core::clip(s)); };
  // The parameter list keeps the form the program reads: the five values joined by commas, the
  // password among them blank.
  core::Text<255> list = c(user) + ",," + c(step) + "," + c(group) + "," + c(company);
  // The list is one argument, so a blank inside a value does not split it. The password is not
  // clipped, since trailing blanks may belong to it.
  return AdminCommand{"QEBIT.exe", {list.clip()}, std::string(password) + "\n"};
}

}  // namespace frame
