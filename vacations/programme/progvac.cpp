// RENU:PROGVAC: the programme window over the grid: the 65 columns with their colours, the month
// filter, the six orders and the search; a left press on a week, "Borrar Registro" and "Guardar
// Registros" run the period rules of vacations/programming and show what they answer.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "data/globals.h"
#include "frame/window_frame.h"
#include "platform/core/date.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/engines/parameter.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "vacations/programme/programme.h"
#include "vacations/programming/period_form.h"
#include "vacations/programming/programming.h"

namespace vacations::programme {

namespace {

namespace vg = vacations::programming;

void tell(const std::vector<vg::Notice>& notices) {
  for (const vg::Notice& n : notices) ui::Dialogs::message(n.text, n.caption, n.icon);
}

// A left press on a week: the click rules, then the period form, and the period it accepts
// placed on the row.
void press_week(grid::ProgrammeGrid& grid, std::size_t row, int week) {
  const vg::ClickAnswer c = vg::click(grid, row, week + 7);
  if (c.notice) tell({*c.notice});
  if (c.rule != vg::Click::OpenForm) return;
  reun::FRMPROGVAC({c.first, c.last, c.week, c.available, c.code}, vg::placing_check(grid, row));
  if (runtime::GlobalResponse() != runtime::kRequestCompleted) return;
  const vg::Period period{glo.FECHASAL, glo.DIASVAC, glo.ANONAX, glo.MESNAX, glo.PRDNAX};
  const vg::Placement placed = vg::place(grid, row, period);
  if (placed.notice) tell({*placed.notice});
}

void remove_period(grid::ProgrammeGrid& grid, std::size_t row, int week) {
  const vg::Removal r = vg::remove(grid, row, week + 7, vg::SaveInputs::from_globals(), [](const vg::Notice& n) {
    return ui::Dialogs::message(n.text, n.caption, ui::Icon::Question, ui::button::YesNo) == ui::button::Yes;
  });
  tell(r.notices);
}

void save_programme(grid::ProgrammeGrid& grid) { tell(vg::save(grid, vg::SaveInputs::from_globals()).notices); }

}  // namespace

GridActions grid_actions{press_week, remove_period, save_programme};

void sort_rows(std::vector<grid::GridRow>& rows, int choice) {
  using R = grid::GridRow;
  auto by = [&rows](auto key) {
    std::stable_sort(rows.begin(), rows.end(), [&key](const R& a, const R& b) { return key(a) < key(b); });
  };
  auto name_code = [](const R& r) { return std::make_tuple(r.EMPLEADO.str(), r.CODIGO.str()); };
  switch (choice) {
    case 1: by([](const R& r) { return std::make_tuple(r.CODIGO.str(), r.EMPLEADO.str()); }); break;
    case 2: by(name_code); break;
    case 3: by([&](const R& r) { return std::tuple_cat(std::make_tuple(r.DIAS_ACUM), name_code(r)); }); break;
    case 4: by([&](const R& r) { return std::tuple_cat(std::make_tuple(r.NOMINA), name_code(r)); }); break;
    case 5: by([&](const R& r) { return std::tuple_cat(std::make_tuple(r.DIVISION.str()), name_code(r)); }); break;
    case 6: by([&](const R& r) { return std::tuple_cat(std::make_tuple(r.PROGRAMADOS.str()), name_code(r)); }); break;
    default: break;
  }
}

std::vector<int> week_widths(const grid::WeekCalendar& calendar, int first_month, int year) {
  std::vector<int> widths(grid::kWeeks, 11);
  for (int w = 1; w <= grid::kWeeks; ++w) {
    const grid::Week& week = calendar.week(w);
    if (week.number == 0) continue;
    const core::Ymd f = core::ymd(week.first.days);
    if (f.month < first_month && f.year == year) widths[static_cast<std::size_t>(w - 1)] = 0;
  }
  return widths;
}

int find_row(const std::vector<grid::GridRow>& rows, int after, int kind, const std::string& text, bool exact) {
  if (kind != 1 && kind != 2) return -1;
  const std::string wanted = core::upper(core::clip(text));
  for (int i = std::max(after + 1, 0); i < static_cast<int>(rows.size()); ++i) {
    const grid::GridRow& r = rows[static_cast<std::size_t>(i)];
    const std::string v = core::upper(core::clip(kind == 1 ? r.CODIGO.str() : r.EMPLEADO.str()));
    if (exact ? v == wanted : v.find(wanted) != std::string::npos) return i;
  }
  return -1;
}

std::vector<CellInformation> cell_information(const grid::GridRow& row, int column) {
  if (column < 8 || column > 63) return {};
  const std::size_t w = static_cast<std::size_t>(column - 8);
  const core::Byte day = row.SEMANA[w].day;
  if (day == 0 && !(row.DIAS_ACUM > core::Decimal())) return {{"No hay Saldo disponible de dias", "Revise"}};
  std::vector<CellInformation> out;
  if (day == 0) return out;
  const std::string who = " Empleado :" + row.CODIGO.clip() + "\r\r";
  if (row.FECHASAL[w].days != 0)
    out.push_back({who + " Fecha Salida :" + core::format(static_cast<long long>(row.FECHASAL[w].days), "@d6."), "Fecha Salida"});
  if (row.FECHAREG[w].days != 0)
    out.push_back({who + " Fecha Regreso :" + core::format(static_cast<long long>(row.FECHAREG[w].days), "@d6."), "Fecha Regreso"});
  return out;
}

pux28::ExportCall export_call(const std::vector<grid::GridRow>& rows, const std::vector<int>& widths) {
  pux28::ExportCall call;
  const std::pair<const char*, const char*> fixed[] = {{"Empleado", "@s9"}, {"Nombre", "@s39"},  {"Dias_Acum", "@n-6.2"},
                                                       {"Nom", "@n-6.2"},   {"Dias_Fech", "@n-6.2"}, {"División", "@s16"},
                                                       {"Prog", "@s6"}};
  auto width = [&widths](int k) { return k <= static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(k - 1)] : 0; };
  for (int k = 1; k <= 7; ++k) call.columns.push_back({k, fixed[k - 1].first, width(k) / 2, fixed[k - 1].second});
  for (int w = 1; w <= grid::kWeeks; ++w)
    call.columns.push_back({w + 7, std::to_string(w <= 52 ? w : w - 52), width(w + 7) / 2, "@n3b"});
  call.columns.push_back({65, "ECNOEXPORT", width(65) / 2, ""});
  for (const grid::GridRow& r : rows) {
    std::vector<std::string> v = {std::string(core::clip(r.CODIGO.str())), std::string(core::clip(r.EMPLEADO.str())),
                                  r.DIAS_ACUM.to_string(), r.NOMINA.to_string(), r.DIASFECHA.to_string(),
                                  std::string(core::clip(r.DIVISION.str())), r.PROGRAMADOS.str()};
    for (const grid::WeekCell& c : r.SEMANA) v.push_back(std::to_string(c.day));
    v.push_back(std::to_string(r.CONSECUTIVO));
    call.rows.push_back(std::move(v));
  }
  std::string fields = "1,2,3,4,5,6,7,";
  for (int f = 8; f <= 293; f += 5) fields += std::to_string(f) + ",";
  call.options = {fields, ";", "Spanish", "", "1", "", "1", "HTML|EXCEL|WORD|ASCII|XML|PRT|"};
  call.title = "Programación Gráfica de Vacaciones";
  call.file_name = "Renu_progvac";
  return call;
}

namespace {

std::vector<ui::Column> programme_columns() {
  const char* group = "Programa de Vacaciones";
  std::vector<ui::Column> cols = {
      ui::Column("Empleado", "@s9", 0, group),   ui::Column("Nombre", "@s39", 0, group),
      ui::Column("Dias_Prog", "@n-6.2", 0, group), ui::Column("Dias_Caus", "@n-6.2", 0, group),
      ui::Column("Dias_Fech", "@n-6.2", 0, group), ui::Column("División", "@s16", 0, group),
      ui::Column("Prog", "@s6", 0, group)};
  for (int w = 1; w <= grid::kWeeks; ++w) {
    const int heading = w <= 52 ? w : w - 52;
    cols.push_back(ui::Column(std::to_string(heading), "@n3b", 11, "").centred().on_its_own());
  }
  cols.push_back(ui::Column("", "@n2", 2).aligned(ui::Align::Right));
  for (auto& c : cols) c.editable = false;
  return cols;
}

std::vector<std::string> row_values(const grid::GridRow& r) {
  std::vector<std::string> v = {r.code_shown(),        r.EMPLEADO.str(),    r.DIAS_ACUM.to_string(),
                                r.NOMINA.to_string(),  r.DIASFECHA.to_string(), r.DIVISION.str(),
                                r.PROGRAMADOS.str()};
  for (const grid::WeekCell& c : r.SEMANA) v.push_back(std::to_string(c.day));
  v.push_back(std::to_string(r.CONSECUTIVO));
  return v;
}

int colour(std::int32_t bgr) { return ui::windows_color(bgr); }

void show_rows(ui::Control& list, const std::vector<grid::GridRow>& rows) {
  list.clear_rows();
  int n = 0;
  for (const grid::GridRow& r : rows) {
    list.add_row_values(row_values(r));
    ++n;
    for (int w = 1; w <= grid::kWeeks; ++w) {
      const grid::Colours& c = r.SEMANA[static_cast<std::size_t>(w - 1)].colours;
      if (c == grid::kFreeColours) continue;
      list.set_cell_colors(n, w + 7, colour(c.normal_fg), colour(c.normal_bg), colour(c.selected_fg),
                           colour(c.selected_bg));
    }
  }
}

}  // namespace
}  // namespace vacations::programme

namespace renu {

void PROGVAC(const vacations::grid::GridInputs& inputs) {
  namespace vp = vacations::programme;
  ui::ParameterWindow p("Programa de Vacaciones");
  ui::Window& w = p.window();
  vacations::grid::ProgrammeGrid grid(inputs);
  const int year = std::atoi(std::string(core::clip(inputs.year.str())).c_str());
  core::Long kind = 0;
  core::Text<255> find;
  core::Byte exact = 0, order = 0, first_month = 1;
  int pressed_week = 0;  // the week of the last left press, where "Borrar Registro" starts
  std::vector<vacations::grid::GridRow> rows;  // the rows in the order shown
  ui::Control* list = nullptr;

  auto apply_filter = [&] {
    const std::vector<int> widths = vp::week_widths(grid.calendar(), first_month, year);
    for (int wk = 1; wk <= vacations::grid::kWeeks; ++wk)
      list->set_column_width(wk + 7, widths[static_cast<std::size_t>(wk - 1)]);
  };
  // The export takes the list's widths as they stand: a week the month filter hides goes with
  // width 0; the fixed columns sized by the driver go with their picture's width.
  p.button("?EVOEXPORTAR", "E&xportar", [&] {
    std::vector<int> widths;
    const int fixed_widths[] = {9, 39, 6, 6, 6, 16, 6};
    for (int k = 1; k <= 65; ++k) {
      const int shown = list->column_width(k);
      widths.push_back(k <= 7 && shown == 0 ? fixed_widths[k - 1] : shown);
    }
    const pux28::ExportCall c = vp::export_call(rows, widths);
    WINEXPEXCEL(c.columns, c.rows, c.options, 0, c.title, 0, 0, c.file_name);
  }).control().set_icon("export.ico");
  w.prompt("?STRING5", "El año empieza el :");
  core::Date first_day = inputs.first_day;
  p.shown(&first_day, "?GLO:F_D", "@d6.");
  p.drop_list(&kind, "?LOC:REGISTRO", "Buscar por empleado o por nombre", {{"Empleado", "1"}, {"Nombre", "2"}});
  p.entry(&find, "?LOC:FIND", "Buscar por ?", "@s255").on_accepted([&] {
    const int at = vp::find_row(rows, list->selection() - 1, static_cast<int>(kind), find.str(), exact != 0);
    if (at >= 0) list->select_row(at + 1);
  });
  p.check(&exact, "?LOC:EXACT", "");
  p.drop_list(&order, "?LOC:ORGANIZAR", "Organizar Por ?",
              {{"Empleado", "1"}, {"Nombre", "2"}, {"Dias_Cum", "3"}, {"Dias_Caus", "4"}, {"Division", "5"}, {"Prog", "6"}})
      .on_accepted([&] {
        vp::sort_rows(rows, order);
        vp::show_rows(*list, rows);
      });
  std::vector<ui::Item> months;
  const char* names[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                         "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 0; m < 12; ++m) months.push_back({names[m], std::to_string(m + 1)});
  p.drop_list(&first_month, "?LOC:MESES", "A partir del mes ?", months).on_accepted(apply_filter);
  list = &w.list("?LIST1", vp::programme_columns());
  p.button("?BUTTON3", "Guardar Registros", [&] {
    if (!vp::grid_actions.save) return;
    vp::grid_actions.save(grid);
    rows = grid.rows();
    vp::sort_rows(rows, order);
    vp::show_rows(*list, rows);
  }).control().set_icon("Aceptar.ICO");
  p.button("?BUTTON7", "Borrar Registro", [&] {
    const int shown = list->selection();
    if (!vp::grid_actions.remove || shown < 1 || shown > static_cast<int>(rows.size()) || pressed_week < 1) return;
    const int at = grid.find(rows[static_cast<std::size_t>(shown - 1)].CODIGO.str());
    if (at < 0) return;
    vp::grid_actions.remove(grid, static_cast<std::size_t>(at), pressed_week);
    rows = grid.rows();
    vp::sort_rows(rows, order);
    vp::show_rows(*list, rows);
    list->select_row(shown);
  });
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  w.set_cancel_button("?CLOSE");
  // A left press on a week runs the period rules on the employee's row of the grid; a right press
  // tells what the cell holds.
  p.on_event([&](const ui::Event& e) {
    if (core::upper(e.control) != "?LIST1") return false;
    if (e.kind == ui::EventKind::MouseRight) {
      const int shown = e.row >= 1 ? e.row : list->selection();
      if (shown < 1 || shown > static_cast<int>(rows.size())) return true;
      for (const vp::CellInformation& i : vp::cell_information(rows[static_cast<std::size_t>(shown - 1)], e.column))
        ui::Dialogs::message(i.text, i.caption, ui::Icon::Information);
      return true;
    }
    if (e.kind != ui::EventKind::MouseLeft) return false;
    const int week = e.column - 7;
    pressed_week = week;
    if (!vp::grid_actions.press || e.row < 1 || e.row > static_cast<int>(rows.size()) || week < 1 ||
        week > vacations::grid::kWeeks)
      return true;
    const int at = grid.find(rows[static_cast<std::size_t>(e.row - 1)].CODIGO.str());
    if (at < 0) return true;
    vp::grid_actions.press(grid, static_cast<std::size_t>(at), week);
    rows = grid.rows();
    vp::sort_rows(rows, order);
    vp::show_rows(*list, rows);
    list->select_row(e.row);
    return true;
  });
  p.on_open([&] {
    for (int wk = 1; wk <= vacations::grid::kWeeks; ++wk) list->set_group_heading(wk + 7, grid.calendar().heading(wk));
    grid.load();
    rows = grid.rows();
    vp::show_rows(*list, rows);
    apply_filter();
  });
  p.run<frame::WindowFrame>("RENU:PROGVAC");
}

}  // namespace renu
