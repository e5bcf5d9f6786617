// RENU:PROGVAC: the programme window over the grid: the 65 columns with their colours, the month
// filter, the six orders, the search, the right press's texts, the export and the edit of a row's
// cells in place; a left press on a week, "Borrar Registro" and "Guardar Registros" run the period
// rules of vacations/programming and show what they answer.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "data/globals.h"
#include "frame/window_frame.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/core/clock.h"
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

// "Guardar Registros" between the message file's start and its showing: a save that could not be
// done leaves its reasons there, and the file is opened for the user after the save's messages.
void save_programme(grid::ProgrammeGrid& grid) {
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  tell(vg::save(grid, vg::SaveInputs::from_globals()).notices);
  log.ShowMessageFile();
}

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

std::string search_miss(int kind, const std::string& text) {
  return "'" + std::string(core::clip(text)) +
         (kind == 1 ? "' El empleado no se encuentra en los Registros Siguientes."
                    : "' El nombre no se encuentra en los Registros Siguientes.") +
         "\r\n\r\nDesea empezar la busqueda de nuevo?";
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

bool editable_cell(const grid::GridRow& row, int column, const std::vector<int>& week_widths) {
  if (column == 65) return true;
  if (column < 8 || column > 64) return false;
  const std::size_t w = static_cast<std::size_t>(column - 8);
  if (w < week_widths.size() && week_widths[w] == 0) return false;
  return row.ESTADO[w] == grid::kFree && row.SEMANA[w].colours == grid::kFreeColours;
}

int edit_start(const grid::GridRow& row, int column, const std::vector<int>& week_widths) {
  for (int k = std::clamp(column, 8, 65); k <= 65; ++k)
    if (editable_cell(row, k, week_widths)) return k;
  return 65;
}

int edit_next(const grid::GridRow& row, int column, int step, const std::vector<int>& week_widths) {
  for (int k = column + step; k >= 8 && k <= 65; k += step)
    if (editable_cell(row, k, week_widths)) return k;
  return step > 0 ? 0 : column;
}

std::optional<core::Long> typed_cell(int column, const std::string& typed) {
  const std::string t(core::clip(typed.substr(std::min(typed.find_first_not_of(' '), typed.size()))));
  if (t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const core::Long v = t.empty() ? 0 : std::atoi(t.c_str());
  if (column == 65) return v <= 99 ? std::optional<core::Long>(v) : std::nullopt;
  if (column < 8 || column > 64 || v > 31) return std::nullopt;
  return v;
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
    cols.push_back(ui::Column(std::to_string(heading), "@n3b", kWeekChars, "").centred().on_its_own());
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

namespace {
// How long a left press on a week waits for the second press of a double click before it runs
// the period rules (hundredths of a second): the first press of a double click, which edits the
// cell, never opens the period form.
constexpr int kDoublePressWait = 45;
}  // namespace

void PROGVAC(const vacations::grid::GridInputs& inputs) {
  namespace vp = vacations::programme;
  ui::ParameterWindow p("Programa de Vacaciones");
  ui::Window& w = p.window();
  vacations::grid::ProgrammeGrid grid(inputs);
  const int year = std::atoi(std::string(core::clip(inputs.year.str())).c_str());
  core::Long kind = 0;
  core::Text<255> find;
  core::Byte exact = 0, order = 0, first_month = 1, debug = 0;
  core::Long progress = 0;
  int pressed_week = 0;  // the week of the last left press, where "Borrar Registro" starts
  int pressed_column = 0;  // the list column of the last press, where an edit starts
  std::vector<vacations::grid::GridRow> rows;  // the rows in the order shown
  std::vector<int> widths(vacations::grid::kWeeks, 11);  // the week columns' widths
  ui::Control* list = nullptr;
  struct Cell {
    int row = 0, column = 0;  // shown row and list column; row 0: none
  };
  Cell waiting;  // a left press waiting to know whether it is the first of a double click
  Cell edited;   // the cell whose editor is open

  // The week columns take the filter's widths (11 units, or 0 for a hidden week), the list
  // shows a shown week in kWeekChars characters.
  auto apply_filter = [&] {
    widths = vp::week_widths(grid.calendar(), first_month, year);
    for (int wk = 1; wk <= vacations::grid::kWeeks; ++wk)
      list->set_column_width(wk + 7, widths[static_cast<std::size_t>(wk - 1)] ? vp::kWeekChars : 0);
  };
  auto show = [&](int select) {
    rows = grid.rows();
    vp::sort_rows(rows, order);
    vp::show_rows(*list, rows);
    if (select > 0) list->select_row(select);
  };
  auto shown_row = [&](int shown) -> vacations::grid::GridRow* {
    if (shown < 1 || shown > static_cast<int>(rows.size())) return nullptr;
    const int at = grid.find(rows[static_cast<std::size_t>(shown - 1)].CODIGO.str());
    return at < 0 ? nullptr : &grid.row(static_cast<std::size_t>(at));
  };
  // A left press on a week runs the period rules on the employee's row of the grid.
  auto run_press = [&](Cell c) {
    const int week = c.column - 7;
    if (!vp::grid_actions.press || week < 1 || week > vacations::grid::kWeeks || !shown_row(c.row)) return;
    vp::grid_actions.press(grid, static_cast<std::size_t>(grid.find(rows[static_cast<std::size_t>(c.row - 1)].CODIGO.str())),
                           week);
    show(c.row);
  };
  auto run_waiting = [&] {
    if (!waiting.row) return;
    const Cell c = waiting;
    waiting = {};
    w.set_timer(0);
    run_press(c);
  };
  // What a cell holds, as the list shows it.
  auto cell_value = [&](int shown, int column) {
    const vacations::grid::GridRow& r = rows[static_cast<std::size_t>(shown - 1)];
    return std::to_string(column == 65 ? r.CONSECUTIVO : r.SEMANA[static_cast<std::size_t>(column - 8)].day);
  };
  auto edit = [&](int shown, int column) {
    edited = {shown, column};
    list->edit_cell(shown, column);
  };
  auto end_edit = [&] {
    if (!edited.row) return;
    if (list->editing()) list->end_edit();
    list->set_cell(edited.row, edited.column, cell_value(edited.row, edited.column));
    edited = {};
  };
  // Enter, a double click or "Editar (F2)": the editor over the selected row's cell under the last
  // press (a fixed column starts on week 1).
  auto start_edit = [&] {
    end_edit();
    const int shown = list->selection();
    if (shown < 1 || shown > static_cast<int>(rows.size())) return;
    edit(shown, vp::edit_start(rows[static_cast<std::size_t>(shown - 1)], pressed_column, widths));
  };
  // The editor left with a key: the typed value is taken (memory only), then Tab and Shift+Tab
  // go on to the next or previous editable cell; Enter ends the edit, Esc ends it untaken.
  auto leave_edit = [&](const ui::Event& e) {
    const Cell c = edited;
    edited = {};
    vacations::grid::GridRow* r = shown_row(c.row);
    if (!r || e.number == ui::key::Esc || !e.value) {
      if (r) list->set_cell(c.row, c.column, cell_value(c.row, c.column));
      return;
    }
    const std::optional<core::Long> v = vp::typed_cell(c.column, *e.value);
    if (!v) {
      list->set_cell(c.row, c.column, cell_value(c.row, c.column));
      ui::Dialogs::message(vp::kDayRangeMessage, "Revise", ui::Icon::Exclamation);
      edit(c.row, c.column);
      return;
    }
    vacations::grid::GridRow& shown = rows[static_cast<std::size_t>(c.row - 1)];
    if (c.column == 65) r->CONSECUTIVO = shown.CONSECUTIVO = *v;
    else r->SEMANA[static_cast<std::size_t>(c.column - 8)].day =
             shown.SEMANA[static_cast<std::size_t>(c.column - 8)].day = static_cast<core::Byte>(*v);
    list->set_cell(c.row, c.column, cell_value(c.row, c.column));
    list->select_row(c.row);
    const int step = e.number == ui::key::Tab ? 1 : e.number == (ui::key::Shift | ui::key::Tab) ? -1 : 0;
    const int next = step ? vp::edit_next(shown, c.column, step, widths) : 0;
    if (next) edit(c.row, next);
  };

  // The export takes the widths as the filter left them: a week it hides goes with width 0, a
  // week shown with its 11 units; the fixed columns sized by the driver go with their picture's
  // width.
  p.button("?EVOEXPORTAR", "E&xportar", [&] {
    std::vector<int> export_widths;
    const int fixed_widths[] = {9, 39, 6, 6, 6, 16, 6};
    for (int k = 1; k <= 65; ++k) {
      const int shown = list->column_width(k);
      if (k >= 8 && k <= 64) export_widths.push_back(widths[static_cast<std::size_t>(k - 8)]);
      else export_widths.push_back(k <= 7 && shown == 0 ? fixed_widths[k - 1] : shown);
    }
    const pux28::ExportCall c = vp::export_call(rows, export_widths);
    WINEXPEXCEL(c.columns, c.rows, c.options, 0, c.title, 0, 0, c.file_name);
  }).control().set_icon("export.ico");
  w.prompt("?STRING5", "El año empieza el :");
  core::Date first_day = inputs.first_day;
  p.shown(&first_day, "?GLO:F_D", "@d6.");
  w.prompt("?STRING2", "Visualizar con ===> Renu:ProgVacDb");
  p.shown(&debug, "?LOC:DEBUG", "@N1");
  // The two date pickers only show a calendar; the day picked is not used.
  auto picker = [] { (void)ui::Dialogs::calendar(static_cast<int>(core::today()), "Select a Date"); };
  p.button("?CALENDAR", "...", picker);
  p.button("?CALENDAR:2", "...", picker);
  p.drop_list(&kind, "?LOC:REGISTRO", "Buscar por empleado o por nombre", {{"Empleado", "1"}, {"Nombre", "2"}});
  // The search from the row after the selected one; without a match the user may start again from
  // the first row (whose own match is then passed over: the search starts after it).
  p.entry(&find, "?LOC:FIND", "Buscar por ?", "@s255").on_accepted([&] {
    while (kind == 1 || kind == 2) {
      const int at = vp::find_row(rows, list->selection() - 1, static_cast<int>(kind), find.str(), exact != 0);
      if (at >= 0) {
        list->select_row(at + 1);
        return;
      }
      if (ui::Dialogs::message(vp::search_miss(static_cast<int>(kind), find.str()), "Buscando Resultados",
                               ui::Icon::Exclamation, ui::button::YesNo) != ui::button::Yes ||
          rows.empty())
        return;
      list->select_row(1);
    }
  });
  p.check(&exact, "?LOC:EXACT", "");
  p.drop_list(&order, "?LOC:ORGANIZAR", "Organizar Por ?",
              {{"Empleado", "1"}, {"Nombre", "2"}, {"Dias_Cum", "3"}, {"Dias_Caus", "4"}, {"Division", "5"}, {"Prog", "6"}})
      .on_accepted([&] {
        end_edit();
        show(0);
      });
  std::vector<ui::Item> months;
  const char* names[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                         "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 0; m < 12; ++m) months.push_back({names[m], std::to_string(m + 1)});
  p.drop_list(&first_month, "?LOC:MESES", "A partir del mes ?", months).on_accepted([&] {
    end_edit();
    apply_filter();
  });
  list = &w.list("?LIST1", vp::programme_columns());
  list->alert(ui::key::Enter);
  list->alert(ui::key::F2);
  p.button("?BUTTON4", "  Editar (F2)", start_edit).tip("Oprime este botón para hacer cambios en algún empleado");
  p.button("?BUTTON3", "Guardar Registros", [&] {
    end_edit();
    if (!vp::grid_actions.save) return;
    vp::grid_actions.save(grid);
    show(0);
  }).control().set_icon("Aceptar.ICO");
  p.button("?BUTTON7", "Borrar Registro", [&] {
    end_edit();
    const int shown = list->selection();
    if (!vp::grid_actions.remove || !shown_row(shown) || pressed_week < 1) return;
    vp::grid_actions.remove(grid, static_cast<std::size_t>(grid.find(rows[static_cast<std::size_t>(shown - 1)].CODIGO.str())),
                            pressed_week);
    show(shown);
  });
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  w.set_cancel_button("?CLOSE");
  p.progress(&progress, "?GLO:TREG");
  grid.on_row = [&] {
    progress = grid.progress();
    p.redisplay();
    if (w.is_open()) w.publish();
  };
  p.on_event([&](const ui::Event& e) {
    if (e.kind == ui::EventKind::Timer) {
      if (!waiting.row) return false;
      run_waiting();
      return true;
    }
    const bool on_list = core::upper(e.control) == "?LIST1";
    if (!on_list) {
      // What the user does elsewhere comes after a press still waiting.
      if (e.kind != ui::EventKind::Selected && e.kind != ui::EventKind::NewSelection) run_waiting();
      return false;
    }
    switch (e.kind) {
      case ui::EventKind::MouseRight: {
        run_waiting();
        end_edit();
        pressed_column = e.column;
        const int shown = e.row >= 1 ? e.row : list->selection();
        if (shown < 1 || shown > static_cast<int>(rows.size())) return true;
        for (const vp::CellInformation& i : vp::cell_information(rows[static_cast<std::size_t>(shown - 1)], e.column))
          ui::Dialogs::message(i.text, i.caption, ui::Icon::Information);
        return true;
      }
      case ui::EventKind::MouseLeft:
        run_waiting();
        end_edit();
        pressed_week = e.column - 7;
        pressed_column = e.column;
        if (e.row >= 1 && e.column >= 8 && e.column <= 64) {
          waiting = {e.row, e.column};
          w.set_timer(kDoublePressWait);
        }
        return true;
      case ui::EventKind::MouseDouble:
        // The second press of a double click: the first one does not run the period rules; the
        // list's accepted event that follows edits the cell.
        waiting = {};
        w.set_timer(0);
        pressed_column = e.column;
        return true;
      case ui::EventKind::Accepted:
        run_waiting();
        start_edit();
        return true;
      case ui::EventKind::AlertKey:
        run_waiting();
        if (e.number == ui::key::Enter || e.number == ui::key::F2) start_edit();
        return true;
      case ui::EventKind::Edited:
        if (edited.row && e.row == edited.row && e.column == edited.column) leave_edit(e);
        return true;
      case ui::EventKind::NewSelection:
        // A press on another row while a cell is edited leaves the edit, untaken.
        if (edited.row && e.row != edited.row) end_edit();
        return false;
      default: return false;
    }
  });
  p.on_open([&] {
    for (int wk = 1; wk <= vacations::grid::kWeeks; ++wk) list->set_group_heading(wk + 7, grid.calendar().heading(wk));
    grid.load();
    debug = grid.debug() ? 1 : 0;
    show(0);
    apply_filter();
  });
  p.run<frame::WindowFrame>("RENU:PROGVAC");
}

}  // namespace renu
