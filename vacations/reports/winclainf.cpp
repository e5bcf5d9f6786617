// RENU:WINCLAINF: the vacation reports' chooser, its kinds' conditions and the filter and order
// texts of the chosen classifications.
#include <algorithm>

#include "authorization/reports/chooser.h"
#include "authorization/reports/entry_editor.h"
#include "data/globals.h"
#include "frame/window_frame.h"
#include "platform/core/picture.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/window.h"
#include "vacations/reports/vacation_reports.h"

namespace vacations {

// Lets the user pick a vacation report, a date range and classifications, then turns those choices
// into SQL text and runs the report. The window works on the global queue glo.QCL; vacation_filter
// and vacation_order walk its entries with a positive CNS. Their results stand in glo.FILTRADO and
// glo.ORDEN while the report runs and are cleared afterwards. The kind texts serve as list values
// and, in upper case, as the keys kind_condition compares, so a changed text must be changed in
// both places.
const char* const kReportKinds[5] = {"Personal a Vacaciones", "Personal en Vacaciones", "Personal que Salio",
                                     "Programacion", "Vacaciones Adelantadas"};

namespace {

std::string upper_clip(const std::string& s) { return core::upper(core::clip(s)); }

// The range of a date classification: the editor keeps a date as its day number, a typed one may
// stand in the displayed picture ("01.03.2026").
core::Date range_date(const std::string& text) {
  const std::string t(core::clip(text));
  // A dot marks the displayed picture, so "01.03.2026" goes through "@d6."; text without a dot is
  // read as a number and loses any fraction.
  if (t.find('.') != std::string::npos) return core::Date(static_cast<std::int32_t>(core::deformat_integer(t, "@d6.")));
  return core::Date(static_cast<std::int32_t>(core::numeric_value(t).truncated(0).to_integer()));
}

// The argument must already be dotted and in upper case; "VAC:F_SAL_R" would not match.
bool is_date_column(const std::string& dotted) {
  return dotted == "VAC.F_SAL_R" || dotted == "VAC.F_REG_R" || dotted == "VAC.F_SAL_P";
}

// " AND  VAC.F_SAL_R >= from" and " AND  VAC.F_SAL_R <= to", each only for a given date.
std::string real_exit_range(core::Date from, core::Date to) {
  std::string s;
  // A zero date means not given: from 0 with a later date set leaves only the upper bound, and two
  // zeros give an empty text. Each part starts with AND, so it can only follow another condition.
  if (from > 0) s += " AND  VAC.F_SAL_R >= " + davu::sql_date(from);
  if (to > 0) s += " AND  VAC.F_SAL_R <= " + davu::sql_date(to);
  return s;
}

}  // namespace

// Columns are written with a colon, the form that vacation_filter and vacation_order change to a
// dot.
std::vector<reports::Offered> vacation_classifications() {
  return {{"Nomina", "Emp:tipo_nom,Emp:clase_nom"},
          {"Empleado", "Emp:Empleado"},
          {"Area", "Emp:Area"},
          {"Depto", "Emp:Dpto", "Departamento"},
          {"Ccosto", "Emp:Ccosto", "Centro Costo"},
          {"Oficio", "Emp:Oficio"},
          {"Relacion Sindical", "Emp:Rel_Sindical"},
          {"Relacion Laboral", "Emp:Rel_Laboral"},
          {"Tipo Contrato", "Emp:tp_contr"},
          {"Ubicacion", "Emp:Ubicacion"},
          {"Grupo", "Emp:Grupo"},
          {"Subgrupo", "Emp:SubGrupo"},
          {"Salida Real", "VAC:F_SAL_R"},
          {"Regreso Real", "VAC:F_REG_R"},
          {"Salida Programada", "VAC:F_SAL_P"}};
}

// Case and trailing blanks of the kind don't matter. The date range counts only for the kinds that
// add real_exit_range; "Programacion" matches no branch and gets an empty condition.
std::string kind_condition(const std::string& kind, core::Date from, core::Date to) {
  const std::string k = upper_clip(kind);
  // The parentheses hold the OR together: AND binds tighter, so without them a classification
  // added later would restrict only the second half.
  if (k == "PERSONAL A VACACIONES")
    return "(VAC.ESTADO = " + FNSQLFMT("1") + " OR " + " VAC.IND_DINERO = " + FNSQLFMT("1") + ")";
  if (k == "PERSONAL EN VACACIONES") return " VAC.ESTADO = " + FNSQLFMT("2");
  if (k == "PERSONAL QUE SALIO") return " VAC.ESTADO = " + FNSQLFMT("3") + real_exit_range(from, to);
  // A period without a real exit (stored as 0) would be "earlier" than every programmed exit.
  if (k == "VACACIONES ADELANTADAS")
    return " VAC.F_SAL_R > " + FNSQLFMT("0") + " AND VAC.F_SAL_R < VAC.F_SAL_P" + real_exit_range(from, to);
  return {};
}

std::string vacation_filter(const std::string& kind, core::Date from, core::Date to) {
  std::string f = kind_condition(kind, from, to);
  for (const data::QCL& e : glo.QCL.entries()) {
    // Entries without a positive CNS are not chosen and must stay out of the filter;
    // vacation_order skips the same ones.
    if (e.CNS <= 0) continue;
    const std::string dotted = upper_clip(OCHGCAMPO(e.CAMPO.str(), ":", "."));
    std::string term;
    if (is_date_column(dotted)) {
      term = dotted + " >= " + davu::sql_date(range_date(e.DESDE.str())) + " AND " + dotted +
             " <= " + davu::sql_date(range_date(e.HASTA.str()));
    } else {
      // A column list (payroll type and class) is compared joined, against its range joined.
      const std::string col = reports::range_column(dotted);
      term = col + " >= " + FNSQLFMT(e.DESDE.clip()) + " AND " + col + " <= " + FNSQLFMT(e.HASTA.clip());
    }
    // When the kind gives no condition, the first term starts the filter, so it never begins with
    // a stray AND.
    f = core::clip(f).empty() ? term : std::string(core::clip(f)) + " AND " + term;
  }
  return f;
}

// The columns follow the queue's present order, so the first chosen entry is the main sort key.
// With nothing chosen the result is empty.
std::string vacation_order() {
  std::string o;
  for (const data::QCL& e : glo.QCL.entries()) {
    if (e.CNS <= 0) continue;
    const std::string dotted = upper_clip(OCHGCAMPO(e.CAMPO.str(), ":", "."));
    o = o.empty() ? dotted : o + "," + dotted;
  }
  return o;
}

}  // namespace vacations

namespace renu {

void WINCLAINF() {
  ui::ParameterWindow p(kChooserTitle);
  std::vector<ui::Item> kinds;
  for (const char* k : vacations::kReportKinds) kinds.push_back({k, k});
  p.entry(&glo.ANO, "?GLO:ANO", "Año :", "@s4");
  p.check(&glo.SALTO, "?GLO:SALTO", "Salto de Pagina Por Clasificacion ?");
  p.drop_list(&glo.INF, "?GLO:INF", "Informe de :", kinds);
  p.entry(&glo.F_D, "?GLO:F_D", "Del :", "@d6.");
  p.calendar("?BUTTON4", &glo.F_D);
  p.entry(&glo.F_H, "?GLO:F_H", "Al :", "@D6.");
  p.calendar("?BUTTON5", &glo.F_H);
  p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
  ui::Control& list = p.window()
                          .list("?LIST1", {ui::Column("Prioridad", "@n3"), ui::Column("Nombre", "@s40"),
                                           ui::Column("Desde", "@s20"), ui::Column("Hasta", "@s20"),
                                           ui::Column("", "@s40"), ui::Column("Clasificacion", "@s20")})
                          .in("?Tab1");
  p.button("?BUTTON2", "Indicar Clasificacion", [&] {
    // With no row selected the first one is taken; if the queue has no such row, the form is not
    // opened.
    if (!glo.QCL.get(static_cast<std::size_t>(std::max(list.selection(), 1)))) return;
    FRMQCLVAC();
    // The queue is sorted before it is shown because the order text later follows this sequence.
    glo.QCL.sort_descending();
    reports::show_queue(list);
  });
  p.button("?BUTTON3", "Continuar con Informe", [] {
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    const auto& e = glo.QCL.entries();
    // The message only informs: the report still runs, with the kind's condition alone and an
    // empty order.
    if (std::none_of(e.begin(), e.end(), [](const data::QCL& q) { return q.CNS > 0; }))
      ui::Dialogs::message("No Indico Clasificacion", "Atencion", ui::Icon::Information, ui::button::OK);
    glo.FILTRADO = vacations::vacation_filter(glo.INF.str(), glo.F_D, glo.F_H);
    glo.ORDEN = vacations::vacation_order();
    ODRIVERPEGAR("");
    const std::string kind = core::upper(glo.INF.clip());
    // "PROGRAMACION" has its own report; another kind runs RPTVACV only if state_title knows it,
    // otherwise nothing is printed.
    if (kind == "PROGRAMACION")
      RPTVACPRO();
    else if (!vacations::state_title(kind).empty())
      RPTVACV();
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
  });
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.on_open([&] {
    glo.INF = vacations::kReportKinds[0];
    // The queue must be filled before show_queue puts it in the list.
    reports::fill_queue(vacations::vacation_classifications());
    reports::show_queue(list);
  });
  p.run<frame::WindowFrame>("RENU:WINCLAINF");
}

}  // namespace renu
