#pragma once
// The classification chooser RENU:WINCLANAX ("Seleccion de Campos de Clasificacion") and the entry
// editor RENU:FRMQCL ("Asignar Clasificacion") over GLO:QCL, with the pieces the other choosers of
// the family share: filling the queue, its list, and the filter and order texts.
//
//   // a chooser's opening:
//   reports::fill_queue({{"Empleado", "NAX.empleado"}, {"Depto", "EMP.Dpto", "Departamento"}, ...});
//   reports::show_queue(w["?LIST1"]);
//   // its continue button:
//   glo.FILTRADO = reports::classification_filter(reports::kReportGrammar);
//   glo.ORDEN = reports::classification_order();
//
// The filter has one range test per used entry (QCL:CNS > 0), in queue order:
//   COL >= 'from' AND COL <= 'to'                                  the first
//   <joiner>COL<further_ge>'from' AND COL <= 'to'                  each further one
// with COL the upper-cased column text, and the range through FNSQLFMT. A column text naming
// several columns ("EMP.tipo_nom,EMP.clase_nom", the payroll type and class) is compared joined
// with the back end's concatenation operator GLO:DRIVERPEGAR, "(EMP.TIPO_NOM || EMP.CLASE_NOM)",
// against the range that holds type and class joined; the order lists the columns unchanged.
#include <string>
#include <string_view>
#include <vector>

namespace reports {

struct Offered {
  const char* clasifica;
  const char* campo;
  const char* nombre = "";  // shown name before the dimension's label; blank: the classification
};

// Empties GLO:QCL and adds the entries (priority 0, blank range, the dimension's label and
// per-company flag, the company preset), then sorts it descending.
void fill_queue(const std::vector<Offered>& offered);
// The entries RENU:WINCLANAX offers for the type letter (no "Clase" for "T" and "V").
std::vector<Offered> novelty_classifications(std::string_view tipo_nv);

struct Grammar {
  const char* joiner = " And ";
  const char* further_ge = "  >= ";
};
inline constexpr Grammar kReportGrammar{};
std::string classification_filter(const Grammar& g = kReportGrammar);
std::string classification_order();
// The column expression of a column text: upper case, several columns joined by GLO:DRIVERPEGAR.
std::string range_column(std::string_view campo);

}  // namespace reports

namespace ui {
class Control;
}
namespace reports {
// The list of a chooser: one row per queue entry (Prioridad, Nombre, Desde, Hasta, the column,
// Clasificacion).
void show_queue(ui::Control& list);
}  // namespace reports

namespace renu {
extern const char* const kChooserTitle;  // "Seleccion de Campos de Clasificacion"
extern const char* const kEditorTitle;   // "Asignar Clasificacion"
void WINCLANAX();
void FRMQCL();
}  // namespace renu
