#pragma once
// What every classification chooser ("Seleccion de Campos de Clasificacion") shares: filling the
// queue GLO:QCL with its entries (and the preselected company entry), sorting it, showing it in
// the list, editing the highlighted entry, and turning the queue into the SQL condition
// GLO:FILTRADO and the ORDER BY list GLO:ORDEN. The entry editors ("Asignar Clasificacion") are
// in entry_editor.h.
//
// A chooser, from its opening to its continue button (the vacation report chooser here):
//
//   ui::ParameterWindow p(renu::kChooserTitle);
//   p.sheet("?Sheet1", "?Tab1", "Indicar Forma de Clasificacion");
//   ui::Control& list = p.window().list("?LIST1", reports::queue_columns(reports::kVacationReportList)).in("?Tab1");
//   p.on_open([&] {
//     reports::fill_queue({{"Nomina", "Emp:tipo_nom,Emp:clase_nom"}, {"Depto", "Emp:Dpto", "Departamento"},
//                          {"Salida Real", "VAC:F_SAL_R"}, ...});          // kReportFilling: descending
//     reports::show_queue(list, reports::kVacationReportList);
//   });
//   p.button("?BUTTON2", "Indicar Clasificacion", [&] {
//     reports::edit_selected(list, renu::FRMQCLVAC, reports::Order::Descending, reports::kVacationReportList);
//   });
//   p.button("?BUTTON3", "Continuar con Informe", [&] {
//     glo.FILTRADO.clear();
//     glo.ORDEN.clear();
//     reports::announce_unselected("Atencion");                          // "No Indico Clasificacion"
//     glo.FILTRADO = reports::classification_filter(reports::kVacationReportGrammar, kind_condition);
//     glo.ORDEN = reports::classification_order();
//     ODRIVERPEGAR("");
//     ...                                                                 // the member's report
//   });
//
// The programme's chooser fills with kProgrammeFilling (no dimension labels, no company entry,
// ascending) and sorts with Order::Ascending; the vacation-novelty chooser starts its order with
// classification_order("NAX.tipo,NAX.clase").
//
// The condition has one range term per selected entry (QCL:CNS > 0), in queue order:
//   COL >= 'from' AND COL <= 'to'                         the first, when `start` is blank
//   <start><joiner>COL<further_ge>'from' AND COL <= 'to'  each further one (and the first after a start)
// COL is the column text with ":" turned into ".", clipped and in upper case; the range goes
// through FNSQLFMT. Two kinds of entries are written so that the back end compares what the
// entry editor stored:
// - a column list ("EMP.tipo_nom,EMP.clase_nom", "NAX.ANO,NAX.MES,NAX.PERIODO") is compared as
//   its columns joined by GLO:DRIVERPEGAR, each but the last blank-filled to its declared width,
//   the whole without trailing blanks, against the range that holds the codes joined the same
//   way (payroll type and class, four characters each; year, month and period):
//     RTRIM(SUBSTR(EMP.TIPO_NOM || '    ', 1, 4) || EMP.CLASE_NOM) >= 'MEN ADM' AND ...
// - a date classification ("Salida Real", "Regreso Real", "Salida Programada") holds day numbers
//   as text; each bound is written by davu::sql_date, a blank one as no date:
//     VAC.F_SAL_R >= '20260105' AND VAC.F_SAL_R <= '20260131'
// The order lists the column texts as they stand (dotted, upper case), joined by ",".
#include <string>
#include <string_view>
#include <vector>

#include "data/classification.h"
#include "platform/ui/control.h"

namespace reports {

// ---- Filling and sorting the queue ------------------------------------------------------------

struct Offered {
  const char* clasifica;
  const char* campo;
  const char* nombre = "";  // shown name before the dimension's label; blank: the classification
};

enum class Order { Descending, Ascending };

struct Filling {
  bool dimensions = true;     // the dimension's label becomes the shown name, its per-company flag QCL:PORCIA
  bool company_entry = true;  // the company classification comes preselected (preset_company)
  Order order = Order::Descending;
};
inline constexpr Filling kReportFilling{};                           // the report choosers
inline constexpr Filling kProgrammeFilling{false, false, Order::Ascending};  // KOVI:WINCLA

// Empties GLO:QCL and adds one entry per offered classification (priority 0, blank range, key
// (0, first 20 characters of the name, 0)) by a sorted insert, then sorts the queue.
void fill_queue(const std::vector<Offered>& offered, const Filling& how = kReportFilling);
// The company entry: when GLO:TRCINDICECIA is not blank and names the entry's classification
// (both clipped, upper case) and GLO:ACTIVAEMPRESTRUC is set, the entry gets priority 1, the range
// GLO:CIA_TRC_D to GLO:CIA_TRC_H, key priority 1 and QCL:INDICECIA. False otherwise (untouched).
bool preset_company(data::QCL& e);
// Sorts GLO:QCL on QCL:LLAVE (a stable sort).
void sort_queue(Order order);

// ---- The list ---------------------------------------------------------------------------------

struct ListColumn {
  enum Field { Prioridad, Nombre, Desde, Hasta, Campo, Clasificacion } field;
  const char* heading;
  const char* picture;
};
using ListLayout = std::vector<ListColumn>;
extern const ListLayout kReportList;           // RENU:WINCLANAX
extern const ListLayout kProgrammeList;        // KOVI:WINCLA
extern const ListLayout kVacationReportList;   // RENU:WINCLAINF
extern const ListLayout kVacationNoveltyList;  // RENU:WINCLANAXVAC

std::vector<ui::Column> queue_columns(const ListLayout& layout);
// One row per queue entry; the highlighted row stays where it was (within the rows).
void show_queue(ui::Control& list, const ListLayout& layout = kReportList);
// "Indicar Clasificacion": the entry at the highlighted row (the first when none) goes into the
// queue buffer, the editor runs, the queue is sorted and shown again. False when the queue is empty.
bool edit_selected(ui::Control& list, void (*editor)(), Order order, const ListLayout& layout);

// ---- The continue button ----------------------------------------------------------------------

// True when an entry (of GLO:QCL, or of `entries`) has a priority above 0.
bool any_selected();
bool any_selected(const std::vector<data::QCL>& entries);
// When no entry is selected: the message "No Indico Clasificacion" with the member's caption, the
// information icon and an OK button. Answers any_selected().
bool announce_unselected(const std::string& caption);

// ---- The condition and the order --------------------------------------------------------------

struct Grammar {
  const char* joiner = " And ";
  const char* further_ge = "  >= ";
};
inline constexpr Grammar kReportGrammar{};                        // RENU:WINCLANAX
inline constexpr Grammar kProgrammeGrammar{" AND ", " >= "};       // KOVI:WINCLA
inline constexpr Grammar kVacationReportGrammar{" AND ", " >= "};  // RENU:WINCLAINF
inline constexpr Grammar kVacationNoveltyGrammar{" And ", " >= "}; // RENU:WINCLANAXVAC

// The classifications whose range holds day numbers (the editor's date mode); any letter case.
bool is_date_classification(std::string_view clasifica);
// The column text as the condition and the order name it: ":" turned into ".", clipped, upper case.
std::string column_text(std::string_view campo);
// The column expression of a range term (a column list joined, see above).
std::string range_column(std::string_view campo);
// The range term of one entry: COL, `ge`, from, " AND ", COL, " <= ", to.
std::string range_term(const data::QCL& e, std::string_view ge = " >= ");
// The condition: `start` (a member's own condition, may be blank), then the range term of every
// selected entry in queue order.
std::string classification_filter(const std::vector<data::QCL>& entries, const Grammar& g = kReportGrammar,
                                  std::string_view start = {});
// The order: `start`, then the column text of every selected entry in queue order, joined by ",".
std::string classification_order(const std::vector<data::QCL>& entries, std::string_view start = {});
// The same of GLO:QCL, for the choosers' continue buttons.
std::string classification_filter(const Grammar& g = kReportGrammar, std::string_view start = {});
std::string classification_order(std::string_view start = {});

}  // namespace reports
