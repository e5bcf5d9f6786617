// RENU:WININFNAX and the vacation-novelty report chooser RENU:WINCLANAXVAC.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "authorization/reports/entry_editor.h"
#include "authorization/reports/chooser.h"
#include "data/globals.h"
#include "data/novelty_type.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "queries/consultation/consultation.h"
#include "queries/reports/authorization_reports.h"

namespace queries {

// The vacation report's condition and order: the state, type and date terms, then one range term
// per chosen classification in queue order, joined by " And ". A column list ("Nomina", "Semana")
// is compared joined (reports::range_column); the real exit date's range holds day numbers and is
// compared as the stored dates are written.
Filter vacation_classified_filter(std::string_view estado, std::string_view tipo, core::Date from, core::Date to) {
  Filter f = vacation_filter(estado, tipo, from, to);
  for (const data::QCL& e : glo.QCL.entries()) {
    // A priority of 0 or less means the entry was not chosen, so it adds neither a condition nor
    // an order column.
    if (e.CNS <= 0) continue;
    const std::string k = reports::range_column(e.CAMPO.clip());
    const std::string campo = core::upper(core::clip(e.CAMPO.str()));
    // The order takes the column text itself, where a comma list already fits: "Nomina" adds
    // EMP.TIPO_NOM,EMP.CLASE_NOM. The joined form in `k` serves the comparison only.
    f.orden = f.orden.empty() ? campo : f.orden + "," + campo;
    std::string low = FNSQLFMT(e.DESDE.clip()), high = FNSQLFMT(e.HASTA.clip());
    // The bounds of this entry are day numbers held as text. They are turned into dates and then
    // into the stored form, replacing the plain formatting above, which would compare a number
    // with a date string.
    if (k == "NAX.F3") {
      low = davu::sql_date(core::Date(std::atoi(std::string(e.DESDE.clip()).c_str())));
      high = davu::sql_date(core::Date(std::atoi(std::string(e.HASTA.clip()).c_str())));
    }
    const std::string term = k + " >= " + low + " AND " + k + " <= " + high;
    // Both bounds are included. Employee 1002 to 1002 adds " And EMP.EMPLEADO >= '1002' AND
    // EMP.EMPLEADO <= '1002'" to the condition; trailing blanks are cut first so that the join
    // stays at one space.
    f.filtrado = f.filtrado.empty() ? term : std::string(core::clip(f.filtrado)) + " And " + term;
  }
  return f;
}

// FillVacationNoveltyClassifications.
std::vector<reports::Offered> vacation_classifications() {
  // The second text goes into the SQL condition and order, so it must name columns the vacation
  // report's query knows. "NAX.F3" is also the key for the date conversion in
  // vacation_classified_filter.
  return {{"Nomina", "EMP.tipo_nom,EMP.clase_nom"}, {"Empleado", "EMP.Empleado"},
          {"Area", "EMP.Area"},                     {"Departamento", "EMP.Dpto"},
          {"Centro Costo", "EMP.Ccosto"},           {"Oficio", "EMP.Oficio"},
          {"Relacion Sindical", "EMP.Rel_Sindical"}, {"Relacion Laboral", "EMP.Rel_Laboral"},
          {"Tipo Contrato", "EMP.tp_contr"},        {"Ubicacion", "EMP.Ubicacion"},
          {"Grupo", "EMP.Grupo"},                   {"Subgrupo", "EMP.SubGrupo"},
          {"Salida Real", "NAX.F3"},                {"Semana", "NAX.ANO,NAX.MES,NAX.PERIODO"}};
}

// The chooser's list: Prioridad, Nombre, Desde, Hasta, Clasificacion and the column text; the
// highlighted row stays where it was.
void show_vacation_queue(ui::Control& list) {
  // Read before the rows are cleared, since the position is needed again once the list is rebuilt.
  const int selected = list.selection();
  list.clear_rows();
  for (const data::QCL& e : glo.QCL.entries())
    list.add_row_values({std::to_string(e.CNS), e.NOMBRE.str(), e.DESDE.str(), e.HASTA.str(), e.CLASIFICA.str(),
                         e.CAMPO.str()});
  const int n = static_cast<int>(glo.QCL.records());
  // An empty queue is handled apart because a clamp between 1 and 0 is undefined. Otherwise a
  // selection of 0 becomes row 1. The position is kept, not the entry, so after a sort another
  // entry may be highlighted.
  list.select_row(n == 0 ? 0 : std::clamp(selected, 1, n));
}

// The report window can be started by name; the chooser is reached by a direct call from
// dispatch_report.
void register_reports() { frame::register_procedure("RENU:WININFNAX", renu::WININFNAX); }

}  // namespace queries

namespace renu {

const char* const kReportWindowTitle = "Informe  de Autorizaciones";

namespace {

// DispatchAuthorizationReport.
void dispatch_report(const char* state) {
  // State, condition and order must be in the globals before the switch, because the report
  // procedures take no arguments and read their choice from there.
  glo.ESTADO_NV = state;
  const queries::Filter f = queries::authorization_filter(state, glo.TIPO_NV.str(), glo.F_D, glo.F_H);
  glo.FILTRADO = f.filtrado;
  glo.ORDEN = f.orden;
  switch (data::type_of(glo.TIPO_NV.str())) {
    case data::NoveltyType::Absence: RPTNAXAPE(); break;
    case data::NoveltyType::SickLeave: RPTNAXINE(); break;
    // Vacations pass through the chooser, which rebuilds condition and order itself from the
    // state, type and dates still in the globals.
    case data::NoveltyType::Vacation: WINCLANAXVAC(); break;
    case data::NoveltyType::Overtime: RPTNAXHEXT(); break;
    case data::NoveltyType::Loan: RPTNAXMSP(); break;
    default: break;
  }
}

}  // namespace

void WININFNAX() {
  ui::ParameterWindow p(kReportWindowTitle);
  p.drop_list(&glo.TIPO_NV, "?GLO:TIPO_NV", "Informe de  :", queries::type_items());
  // The fields are bound to the globals directly, so a state button dispatches with whatever type
  // and dates stand in the window at that moment.
  p.entry(&glo.F_D, "?GLO:F_D", "Del :", "@d6.");
  p.calendar("?BUTTON9", &glo.F_D);
  p.entry(&glo.F_H, "?GLO:F_H", "Al  :", "@D6.");
  p.calendar("?BUTTON10", &glo.F_H);
  queries::state_buttons(p, dispatch_report);
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  // Each showing starts from vacations whatever type was left in the global, while the date range
  // is kept as another window set it.
  p.on_shown([&p] {
    glo.TIPO_NV = "V";
    p.window().select("?GLO:TIPO_NV");
  });
  p.run<frame::WindowFrame>("RENU:WININFNAX");
}

void WINCLANAXVAC() {
  ui::ParameterWindow p(kChooserTitle);
  p.check(&glo.SALTO, "?GLO:SALTO", "Salto de Pagina Por Clasificacion ?");
  p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
  ui::Control& list = p.window()
                          .list("?LIST1", {ui::Column("Prioridad", "@n3"), ui::Column("Nombre", "@s40"),
                                           ui::Column("Desde", "@s20"), ui::Column("Hasta", "@s20"),
                                           ui::Column("Clasificacion", "@s20"), ui::Column("", "@s40")})
                          .in("?Tab1");
  p.button("?BUTTON2", "Indicar Clasificacion", [&] {
    // Queue positions start at 1, so a list without a selection falls back to the first entry. The
    // fetch fails on an empty queue, and then the editor does not open.
    if (!glo.QCL.get(static_cast<std::size_t>(std::max(list.selection(), 1)))) return;
    FRMQCLVAC();
    // Sorting brings the entries with a priority to the front, and the list must be rebuilt after
    // it so that its rows match the queue positions used by the fetch above.
    glo.QCL.sort_descending();
    queries::show_vacation_queue(list);
  });
  p.button("?BUTTON3", "Continuar con Informe", [] {
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    const auto& e = glo.QCL.entries();
    // The message informs and does not stop anything: without a chosen entry the report runs on
    // state, type and dates alone.
    if (std::none_of(e.begin(), e.end(), [](const data::QCL& q) { return q.CNS > 0; }))
      ui::Dialogs::message("No Indico Clasificacion", "", ui::Icon::Information, ui::button::OK);
    const queries::Filter f = queries::vacation_classified_filter(glo.ESTADO_NV.str(), glo.TIPO_NV.str(), glo.F_D, glo.F_H);
    glo.FILTRADO = f.filtrado;
    glo.ORDEN = f.orden;
    ODRIVERPEGAR("");
    RPTNAXVAC();
    // The report has returned by now, so the condition can go; the chooser stays open, and the
    // next press builds a new one.
    glo.ORDEN.clear();
    glo.FILTRADO.clear();
  });
  p.button("?CANCEL", "Cancelar", [&] {
     // Set before the window closes, so that the caller finds the cancelled response once the
     // chooser returns.
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.on_open([&] {
    // The queue has to be filled before the list is drawn, because the rows are copied from it.
    reports::fill_queue(queries::vacation_classifications());
    queries::show_vacation_queue(list);
  });
  p.run<frame::WindowFrame>("RENU:WINCLANAXVAC");
}

}  // namespace renu
