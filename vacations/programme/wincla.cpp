// KOVI:WINCLA: the staff chooser of the vacation programme. It fills the queue with the twelve
// employee classifications, lets the user edit them with the vacation entry editor (ascending
// priority) and leaves their range condition in GLO:FILTRADO; it runs no report of its own.
#include "authorization/reports/chooser.h"
#include "authorization/reports/classification.h"
#include "authorization/reports/entry_editor.h"
#include "data/globals.h"
#include "frame/window_frame.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "suite/sqlsupport/davu.h"
#include "vacations/programme/programme.h"

namespace kovi {

void WINCLA() {
  ui::ParameterWindow p(renu::kChooserTitle);
  p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
  ui::Control& list =
      p.window().list("?LIST1", reports::queue_columns(reports::kProgrammeList)).in("?Tab1");
  p.on_open([&] {
    // Closed any other way than by "Continuar ", the chooser answers cancelled.
    runtime::GlobalResponse() = runtime::kRequestCancelled;
    reports::fill_queue({{"Nomina", "EMP:tipo_nom,EMP:clase_nom"},
                         {"Empleado", "EMP:Empleado"},
                         {"Area", "EMP:Area"},
                         {"Depto", "EMP:Dpto"},
                         {"CCosto", "EMP:Ccosto"},
                         {"Oficio", "EMP:Oficio"},
                         {"Relacion Sindical", "EMP:Rel_Sindical"},
                         {"Relacion Laboral", "EMP:Rel_Laboral"},
                         {"Tipo Contrato", "EMP:tp_contr"},
                         {"Ubicacion", "EMP:Ubicacion"},
                         {"Grupo", "EMP:Grupo"},
                         {"Subgrupo", "EMP:SubGrupo"}},
                        reports::kProgrammeFilling);
    reports::show_queue(list, reports::kProgrammeList);
  });
  p.button("?BUTTON2", "Indicar Clasificacion", [&] {
    reports::edit_selected(list, renu::FRMQCLVAC, reports::Order::Ascending, reports::kProgrammeList);
  });
  p.button("?BUTTON3", "Continuar ", [&] {
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    reports::announce_unselected("Atencion");
    glo.FILTRADO = reports::classification_filter(reports::kProgrammeGrammar);
    ODRIVERPEGAR("");
    runtime::GlobalResponse() = runtime::kRequestCompleted;
    p.window().close();
  });
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.run<frame::WindowFrame>("KOVI:WINCLA");
}

}  // namespace kovi
