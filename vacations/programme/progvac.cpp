// RENU:PROGVAC: the programme window over the grid: the 65 columns with their colours, the month
// filter, the six orders and the search; a left press on a week, "Borrar Registro" and "Guardar
// Registros" run the period rules of vacations/programming and show what they answer.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "data/globals.h"
#include "frame/window_frame.h"
#include "platform/core/date.h"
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
  p.button("?EVOEXPORTAR", "E&xportar").control().set_icon("export.ico");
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
  // A left press on a week runs the period rules on the employee's row of the grid.
  p.on_event([&](const ui::Event& e) {
    if (e.kind != ui::EventKind::MouseLeft || core::upper(e.control) != "?LIST1") return false;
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
