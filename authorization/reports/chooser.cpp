/*
 * Lets the user choose and order the classifications of the generated-novelty report and then runs
 * it. On opening, the entries that suit the novelty type are put into the global queue GLO:QCL,
 * which the list shows and the entry editor changes. The continue button turns the used entries
 * into a filter and an order in GLO:FILTRADO and GLO:ORDEN, runs the report, and blanks both texts
 * once it returns.
 */
#include "authorization/reports/chooser.h"

#include <initializer_list>

#include "authorization/reports/rptnax.h"
#include "data/globals.h"
#include "data/novelty_type.h"
#include "frame/window_frame.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/window.h"

namespace reports {

std::vector<Offered> novelty_classifications(std::string_view tipo_nv) {
  std::vector<Offered> v{{"Empleado", "NAX.empleado"}};
  const std::string t = core::upper(core::clip(tipo_nv));
  // The type was clipped and put in upper case first, so "v" is treated like "V". T and the
  // vacation type get 10 entries, the others 11.
  if (t != "T" && data::type_of(t) != data::NoveltyType::Vacation) v.push_back({"Clase", "NAX.clase"});
  for (const Offered& o : std::initializer_list<Offered>{{"Nomina", "EMP.tipo_nom,EMP.clase_nom"},
                                                         {"Area", "EMP.Area"},
                                                         {"Depto", "EMP.Dpto", "Departamento"},
                                                         {"Ccosto", "EMP.Ccosto", "Centro de Costo"},
                                                         {"Oficio", "EMP.Oficio"},
                                                         {"Relacion Sindical", "EMP.Rel_Sindical"},
                                                         {"Ubicacion", "EMP.Ubicacion"},
                                                         {"Grupo", "EMP.Grupo"},
                                                         {"Subgrupo", "EMP.SubGrupo"}})
    v.push_back(o);
  return v;
}

}  // namespace reports

namespace renu {

const char* const kChooserTitle = "Seleccion de Campos de Clasificacion";

void WINCLANAX() {
  ui::ParameterWindow p(kChooserTitle);
  p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
  ui::Control& list = p.window().list("?LIST1", reports::queue_columns(reports::kReportList)).in("?Tab1");
  p.button("?BUTTON2", "Indicar Clasificacion",
           [&] { reports::edit_selected(list, FRMQCL, reports::Order::Descending, reports::kReportList); });
  p.button("?BUTTON3", "Continuar con Informe", [] {
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    // The result is not used: with no entry chosen the user gets the message and the report still
    // runs, with both texts empty.
    reports::announce_unselected("");
    glo.FILTRADO = reports::classification_filter(reports::kReportGrammar);
    glo.ORDEN = reports::classification_order();
    ODRIVERPEGAR("");
    RPTNAX();
    // RPTNAX has returned by now, so the texts have served; the window stays open and the next
    // press builds them again.
    glo.ORDEN.clear();
    glo.FILTRADO.clear();
    runtime::GlobalResponse() = runtime::kRequestCompleted;
  });
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.on_open([&] {
    reports::fill_queue(reports::novelty_classifications(glo.TIPO_NV.str()));
    reports::show_queue(list, reports::kReportList);
  });
  p.run<frame::WindowFrame>("RENU:WINCLANAX");
}

}  // namespace renu
