/*
 * Fills, shows and edits the global queue of classifications, and turns its used entries into SQL
 * texts. An entry is used when its priority CNS is above 0. fill_queue loads the offered entries,
 * edit_selected passes one to an editor and sorts and redraws afterwards, and
 * classification_filter and classification_order then walk the entries in their stored order, so
 * the queue must be sorted before they are called. Joined columns also need the concatenation
 * operator to be present in GLO:DRIVERPEGAR.
 */
#include "authorization/reports/classification.h"

#include <algorithm>

#include "data/emp.h"
#include "data/globals.h"
#include "data/tables.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

namespace reports {

// ---- Filling and sorting ----------------------------------------------------------------------

bool preset_company(data::QCL& e) {
  if (glo.TRCINDICECIA.blank() || glo.ACTIVAEMPRESTRUC == 0) return false;
  if (core::upper(glo.TRCINDICECIA.clip()) != core::upper(e.CLASIFICA.clip())) return false;
  e.CNS = 1;
  e.DESDE = glo.CIA_TRC_D;
  e.HASTA = glo.CIA_TRC_H;
  // The priority is set in both places, so that the entry counts as used and also sorts ahead of
  // those left at 0 in a descending queue.
  e.LLAVE_CNS = 1;
  e.INDICECIA = glo.TRCINDICECIA;
  return true;
}

void sort_queue(Order order) {
  if (order == Order::Ascending)
    glo.QCL.sort_ascending();
  else
    glo.QCL.sort_descending();
}

void fill_queue(const std::vector<Offered>& offered, const Filling& how) {
  auto& q = glo.QCL;
  q.free();
  for (const Offered& o : offered) {
    q.buffer = {};
    q.buffer.CLASIFICA = o.clasifica;
    q.buffer.CAMPO = o.campo;
    q.buffer.NOMBRE = o.nombre;
    q.buffer.LLAVE_CLASIFICA = q.buffer.CLASIFICA.str();
    if (how.dimensions) {
      // VERDTR gives an empty text when the classification is not a dimension; otherwise it has
      // loaded the DTR row that is read from the buffer just below, so no other DTR access may
      // come between.
      const std::string dimension = VERDTR(q.buffer.CLASIFICA.clip());
      if (q.buffer.NOMBRE.blank()) q.buffer.NOMBRE = q.buffer.CLASIFICA.str();
      if (!dimension.empty()) {
        const data::DTR& dtr = db::buf<data::DTR>();
        // The dimension's own label wins over the offered name, and a blank one changes nothing:
        // Depto with a blank label stays "Departamento".
        if (!dtr.DESCRIPCION.blank()) q.buffer.NOMBRE = dtr.DESCRIPCION;
        q.buffer.PORCIA = static_cast<core::Byte>(dtr.PORCIA != 0);
      }
    } else if (q.buffer.NOMBRE.blank()) {
      q.buffer.NOMBRE = q.buffer.CLASIFICA.str();
    }
    // Has to come after the name is set, which it compares, and before add_sorted, which stores
    // the buffer.
    if (how.company_entry) preset_company(q.buffer);
    q.add_sorted();
    q.buffer = {};
  }
  sort_queue(how.order);
}

// ---- The list ---------------------------------------------------------------------------------

using F = ListColumn;
// One layout gives both the headings and the cells, so a column's place here is its place in each
// row: the priority is index 0 and the classification index 5.
const ListLayout kReportList = {{F::Prioridad, "Prioridad", "@n3"}, {F::Nombre, "Nombre", "@s40"},
                                {F::Desde, "Desde", "@s20"},        {F::Hasta, "Hasta", "@s20"},
                                {F::Campo, "", "@s40"},             {F::Clasificacion, "Clasificacion", "@s60"}};
const ListLayout kProgrammeList = {{F::Prioridad, "Prioridad", "@n3"}, {F::Clasificacion, "Clasificacion", "@s20"},
                                   {F::Desde, "Desde", "@s20"},        {F::Hasta, "Hasta", "@s20"},
                                   {F::Campo, "", "@s40"}};
const ListLayout kVacationReportList = {{F::Prioridad, "Prioridad", "@n3"}, {F::Nombre, "Nombre", "@s40"},
                                        {F::Desde, "Desde", "@s20"},        {F::Hasta, "Hasta", "@s20"},
                                        {F::Campo, "", "@s40"},             {F::Clasificacion, "Clasificacion", "@s20"}};
const ListLayout kVacationNoveltyList = {{F::Prioridad, "Prioridad", "@n3"}, {F::Nombre, "Nombre", "@s40"},
                                         {F::Desde, "Desde", "@s20"},        {F::Hasta, "Hasta", "@s20"},
                                         {F::Clasificacion, "Clasificacion", "@s20"}, {F::Campo, "", "@s40"}};

std::vector<ui::Column> queue_columns(const ListLayout& layout) {
  std::vector<ui::Column> v;
  for (const ListColumn& c : layout) v.emplace_back(c.heading, c.picture);
  return v;
}

namespace {
std::string shown(const data::QCL& e, ListColumn::Field f) {
  switch (f) {
    case F::Prioridad: return std::to_string(e.CNS);
    case F::Nombre: return e.NOMBRE.str();
    case F::Desde: return e.DESDE.str();
    case F::Hasta: return e.HASTA.str();
    case F::Campo: return e.CAMPO.str();
    case F::Clasificacion: return e.CLASIFICA.str();
  }
  return {};
}
}  // namespace

void show_queue(ui::Control& list, const ListLayout& layout) {
  const int selected = list.selection();
  list.clear_rows();
  for (const data::QCL& e : glo.QCL.entries()) {
    std::vector<std::string> row;
    for (const ListColumn& c : layout) row.push_back(shown(e, c.field));
    list.add_row_values(row);
  }
  const int n = static_cast<int>(glo.QCL.records());
  // Rows count from 1. The empty list needs its own branch because std::clamp is undefined when
  // its upper limit, 0, is below its lower one, 1.
  list.select_row(n == 0 ? 0 : std::clamp(selected, 1, n));
}

bool edit_selected(ui::Control& list, void (*editor)(), Order order, const ListLayout& layout) {
  // With no row selected the first entry is taken. An empty queue ends here with false and the
  // editor is not called; otherwise the entry is now in the queue's buffer, which is how an editor
  // without parameters receives it.
  if (!glo.QCL.get(static_cast<std::size_t>(std::max(list.selection(), 1)))) return false;
  editor();
  sort_queue(order);
  show_queue(list, layout);
  return true;
}

// ---- The continue button ----------------------------------------------------------------------

bool any_selected() { return any_selected(glo.QCL.entries()); }

bool any_selected(const std::vector<data::QCL>& e) {
  return std::any_of(e.begin(), e.end(), [](const data::QCL& q) { return q.CNS > 0; });
}

bool announce_unselected(const std::string& caption) {
  if (any_selected()) return true;
  ui::Dialogs::message("No Indico Clasificacion", caption, ui::Icon::Information, ui::button::OK);
  return false;
}

// ---- The condition and the order --------------------------------------------------------------

bool is_date_classification(std::string_view clasifica) {
  const std::string n = core::upper(core::clip(clasifica));
  return n == "SALIDA REAL" || n == "REGRESO REAL" || n == "SALIDA PROGRAMADA";
}

std::string column_text(std::string_view campo) { return core::upper(core::clip(OCHGCAMPO(campo, ":", "."))); }

namespace {

// The declared width of a text column "TABLE.FIELD" (0 when it is no text column of a table).
int text_width(std::string_view column) {
  const std::size_t dot = column.find('.');
  if (dot == std::string_view::npos) return 0;
  // The text given must already be upper case, as column_text returns it: only the names from the
  // table definitions are converted before comparing.
  const std::string table(core::clip(column.substr(0, dot))), field(core::clip(column.substr(dot + 1)));
  for (const db::TableDef* t : data::all_tables()) {
    if (core::upper(t->name) != table) continue;
    for (const db::FieldDef& f : t->fields)
      if (core::upper(f.name) == field) return f.kind == db::Kind::Text ? f.capacity : 0;
  }
  return 0;
}

// A bound of a date classification: the day number the editor stored, as the stored date.
std::string date_bound(const core::VarText<21>& v) {
  return davu::sql_date(core::Date(static_cast<std::int32_t>(core::numeric_value(v.clip()).to_integer())));
}

}  // namespace

std::string range_column(std::string_view campo) {
  const std::string col = column_text(campo);
  if (col.find(',') == std::string::npos) return col;
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = col.find(',', start);
    parts.emplace_back(core::clip(std::string_view(col).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // With || as the operator, "EMP.tipo_nom,EMP.clase_nom" becomes RTRIM(SUBSTR(EMP.TIPO_NOM || '
  // ', 1, 4) || EMP.CLASE_NOM). Type 01 and class 02 then give "01  02"; joined without padding
  // they would give "0102" and not match the form in which the range is written.
  const std::string cat = " " + glo.DRIVERPEGAR.clip() + " ";
  std::string out = "RTRIM(";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last column needs no padding, since RTRIM drops trailing spaces in any case. A column
    // that is no text column also gets width 0 and is joined as it is.
    const int w = i + 1 < parts.size() ? text_width(parts[i]) : 0;
    if (i > 0) out += cat;
    // Every column but the last takes its whole width, as the stored codes are joined.
    if (w > 0)
      out += "SUBSTR(" + parts[i] + cat + "'" + std::string(static_cast<std::size_t>(w), ' ') + "', 1, " +
             std::to_string(w) + ")";
    else
      out += parts[i];
  }
  return out + ")";
}

std::string range_term(const data::QCL& e, std::string_view ge) {
  const std::string col = range_column(e.CAMPO.str());
  const bool dates = is_date_classification(e.CLASIFICA.str());
  // FNSQLFMT quotes the text and doubles inner quotes (O'NEIL gives 'O''NEIL'). A blank range is
  // not skipped: it becomes >= '' and <= ''.
  const std::string from = dates ? date_bound(e.DESDE) : FNSQLFMT(e.DESDE.clip());
  const std::string to = dates ? date_bound(e.HASTA) : FNSQLFMT(e.HASTA.clip());
  return col + std::string(ge) + from + " AND " + col + " <= " + to;
}

std::string classification_filter(const Grammar& g, std::string_view start) {
  return classification_filter(glo.QCL.entries(), g, start);
}

std::string classification_order(std::string_view start) { return classification_order(glo.QCL.entries(), start); }

std::string classification_filter(const std::vector<data::QCL>& entries, const Grammar& g, std::string_view start) {
  std::string f(start);
  for (const data::QCL& e : entries) {
    if (e.CNS <= 0) continue;
    // `start` counts as a first condition: when it is not blank, even the first used entry is
    // added with the joiner and the grammar's further_ge.
    if (core::clip(f).empty())
      f = range_term(e);
    else
      f = std::string(core::clip(f)) + g.joiner + range_term(e, g.further_ge);
  }
  return f;
}

std::string classification_order(const std::vector<data::QCL>& entries, std::string_view start) {
  std::string o(core::clip(start));
  for (const data::QCL& e : entries) {
    if (e.CNS <= 0) continue;
    // Uses column_text and not range_column: the order needs the plain columns, so a payroll entry
    // gives EMP.TIPO_NOM,EMP.CLASE_NOM and sorts by type, then class.
    const std::string col = column_text(e.CAMPO.str());
    o = o.empty() ? col : o + "," + col;
  }
  return o;
}

}  // namespace reports
