#pragma once
// The registration form as data: its controls tab by tab (field, prompt, picture, tip, lookup and
// calendar buttons, entries of lists and options), and what each type letter does when its tab is
// shown (fields cleared, required controls, the default start date, the end date checked against
// the start). A type's rules are a row of all_type_rules(); the form reads both tables and holds
// no branch per type beyond the handlers of the tab rules.
//
//   for (const novelties::TabLayout& t : novelties::form_tabs()) ... declare t.fields ...
//   const novelties::TypeRules* r = novelties::type_rules(nax.TIPO.str());   // nullptr: no tab
//
// What a type shows, requires, computes and refuses is also written as functions of the novelty
// record alone (tab_type, required_on_tab, clear_for_tab, default_start_date, early_refusal,
// save_refusal), so that the rules are known without a window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/nax.h"
#include "novelties/registration/novelty_type.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

namespace novelties {

enum class FieldKind {
  Entry,     // an entry of the record's field
  Display,   // a value shown, not typed (a description, a global; with a field, the record's)
  DropList,  // a drop list storing each entry's value
  Option,    // an option group of radios storing each radio's value
};

struct FieldLayout {
  std::string control;  // "?nax:f1:3"
  std::string field;    // field of NAX; empty for a value that is not the record's
  std::string prompt;   // prompt text; empty: none
  std::string picture;
  std::string tip;
  FieldKind kind = FieldKind::Entry;
  std::string lookup;    // name of its "..." button; empty: none
  std::string calendar;  // name of its calendar button; empty: none
  std::vector<ui::Item> items;  // entries of a drop list or option
  std::string group;            // group box it sits in; empty: the tab itself
  std::function<std::string()> shows;  // a display's value; none: the rules set it
  bool beside = false;  // on the row of the control before it
};

struct TabLayout {
  std::string tab;   // control name of the tab ("?Tab:Incapacidades")
  std::string text;  // "Incapacidades"
  std::vector<FieldLayout> fields;
};

// Controls of the form: the first tab "General", then the seven tabs of the types.
const TabLayout& general_tab();
const std::vector<TabLayout>& form_tabs();
// Groups inside the tabs (control name, text, the tab holding it).
struct GroupLayout {
  std::string control, text, tab;
};
const std::vector<GroupLayout>& form_groups();

struct TypeRules {
  NoveltyType type;
  std::string tab;            // control name of the type's tab
  bool clear_tipo_vac;        // TIPO_VAC := blank when the tab shows
  bool clear_calendar;        // CALENDAR := blank when the tab shows
  bool default_start;         // DefaultStartDate gives F1 today
  std::vector<std::string> required;  // controls required while the tab shows
  std::string end_control;    // the end date that may not come before the start; empty: none
};

// The rules of a type letter (trailing blanks dropped, any letter case), or nullptr: no tab.
const TypeRules* type_rules(std::string_view letter);
const std::vector<TypeRules>& all_type_rules();

// ---- The type rules over the record ------------------------------------------------------------

// The type whose tab the form shows for the novelty (ShowTabsByType): one of the seven types of the
// form when both the type and the class are given; None for a blank type or class, a type of the
// salary and structure form or a letter that is no type.
NoveltyType tab_type(const data::NAX& n);
// The tab of a type ("?Tab:Ausencias"); empty for a type without one.
std::string tab_of(NoveltyType t);
// An allowance paid by the treasury (FORMAPAGO "T" in any letter case): it names its third party.
bool paid_by_treasury(const data::NAX& n);
// Whether `control` is required while the tab of `shown` is shown: the controls the type requires,
// and the third party of an allowance paid by the treasury.
bool required_on_tab(NoveltyType shown, const data::NAX& n, std::string_view control);
// What showing the tab of `shown` clears in the record: the vacation kind and the loan calendar of
// the types that do not keep them.
void clear_for_tab(NoveltyType shown, data::NAX& n);
// DefaultStartDate: a sick leave, absence, overtime or loan without a start date starts today;
// true when the date was set.
bool default_start_date(data::NAX& n, std::int32_t today);

// A refusal of "Aceptar": the control at fault and the message shown (none when `message` is
// empty).
struct Refusal {
  std::string control;
  std::string message, caption;
  ui::Icon icon = ui::Icon::None;
};
// The checks before the required fields: a vacation without its kind, a garnishment deducted from
// the earnings without the grouping of earnings.
std::optional<Refusal> early_refusal(const data::NAX& n);
// The checks of the save: a vacation of no days, a type of the salary and structure form, an end
// date before the start of the types that have one.
std::optional<Refusal> save_refusal(const data::NAX& n);

// Texts of the form.
extern const char* const kFormTitle;            // "Registro de Novedades de Nomina"
extern const char* const kWrongTypeMessage;     // "Tipo de Novedad incorrecto para esta Ventana"
extern const char* const kWrongTypeCaption;     // "Adevertencia"
extern const char* const kNoIncapacityMessage;  // "Empleado sin incapacidades"
extern const char* const kEndBeforeStartMessage;
extern const char* const kEndBeforeStartCaption;
extern const char* const kVacationDaysMessage;  // "Dias de Vacaciones debe ser mayor que Cero "
extern const char* const kNoVacationHandlingMessage;
extern const char* const kNoVacationHandlingCaption;
extern const char* const kPendingPeriodsMessage;   // "Existen periodos pendientes "
extern const char* const kPendingPeriodsCaption;   // "Periodos más antiguos"
extern const char* const kPeriodAssignedMessage;   // "Periodo ya se encuentra asignado "
extern const char* const kPeriodAssignedCaption;   // "Elija otro periodo"
extern const char* const kDaysAboveBalanceMessage;
extern const char* const kNoVacationKindMessage;   // "No ha elejido un tipo de vacación"
extern const char* const kNoPeriodMessage;     // "El periodo no es de la nómina del empleado - revise"
extern const char* const kPolicyErrorMessage;   // "Error al Ejecutar la Politica "
extern const char* const kCalculatorErrorMessage;  // "Error de Ejecución del DLL : "

// Controls the rules name.
namespace control {
inline const char* const Numero = "?NAX:NUMERO";
inline const char* const Empleado = "?NAX:EMPLEADO";
inline const char* const EmpleadoLookup = "?CallLookup";
inline const char* const Nombre = "?GLO:NMBEMP";
inline const char* const Tipo = "?NAX:TIPO";
inline const char* const Clase = "?NAX:CLASE";
inline const char* const ClaseLookup = "?CallLookup:2";
inline const char* const Descripcion = "?GLO:DSCNMN";
inline const char* const Sheet = "?Sheet1";
inline const char* const Ok = "?OK";
inline const char* const Cancel = "?Cancel";
inline const char* const Help = "?Help";
// Sick leave.
inline const char* const IncStart = "?nax:f1:3";
inline const char* const IncDays = "?NAX:D_INCAPC";
inline const char* const IncEnd = "?nax:f2:3";
inline const char* const IncEndCalendar = "?Calendar:IncEnd";
inline const char* const IncType = "?NAX:INCAPC";
inline const char* const IncTypeLookup = "?CallLookup:3";
inline const char* const Disease = "?NAX:COD_ENF";
inline const char* const DiseaseLookup = "?CallLookup:4";
inline const char* const Earlier = "?NAX:F3";
inline const char* const EarlierCalendar = "?Calendar:Earlier";
inline const char* const IncKind = "?NAX:TIPO_I";
// Absence.
inline const char* const AbsStart = "?NAX:F1";
inline const char* const AbsHours = "?nax:horas:2";
inline const char* const AbsEnd = "?nax:f2:5";
inline const char* const AbsEndCalendar = "?Calendar:AbsEnd";
inline const char* const Area = "?NAX:AREA";
inline const char* const AreaLookup = "?Button:Area";
inline const char* const AreaName = "?LOC:DSCAREA";
inline const char* const Dpto = "?NAX:DPTO";
inline const char* const DptoLookup = "?Button:Dpto";
inline const char* const DptoName = "?LOC:DSCDEPTO";
// Overtime.
inline const char* const OvtDate = "?nax:f1:5";
inline const char* const OvtHours = "?nax:horas:3";
inline const char* const OvtYear = "?NAX:ANO";
inline const char* const OvtMonth = "?NAX:MES";
inline const char* const OvtPeriod = "?NAX:PERIODO";
inline const char* const OvtPeriodLookup = "?Button:Periodo";
inline const char* const OvtValue = "?nax:valor:2";
// Vacation.
inline const char* const VacYear = "?NAX:ANOVAC";
inline const char* const VacKind = "?NAX:TIPO_VAC";
inline const char* const VacPayYear = "?nax:ano:2";
// Loan.
inline const char* const LoanDate = "?nax:f1:2";
inline const char* const LoanStart = "?NAX:F2";
inline const char* const LoanPayForm = "?NAX:FORMAPAGO";
inline const char* const LoanPayFormLookup = "?Button:FormaPago";
inline const char* const LoanAmortType = "?NAX:TP_AMORTIZA";
inline const char* const LoanAmortTypeLookup = "?Button:Amortiza";
inline const char* const LoanInstalment = "?NAX:CUOTA";
// Garnishment.
inline const char* const GarConcept = "?NAX:CONCEPTO";
inline const char* const GarDate = "?nax:f2:4";
inline const char* const GarStart = "?nax:f1:6";
inline const char* const GarValue = "?nax:valor:3";
// Allowance.
inline const char* const AllStart = "?NAX:F1:7";
inline const char* const AllEnd = "?NAX:F2:6";
inline const char* const AllInstalment = "?NAX:CUOTA:3";
inline const char* const AllValue = "?NAX:VALOR:4";
inline const char* const AllPayForm = "?NAX:FORMAPAGO:2";
inline const char* const AllThirdParty = "?NAX:IDTERCERO";
inline const char* const AllThirdPartyLookup = "?CallLookup:8";
inline const char* const AllBeneficiary = "?NAX:TIPOBENEF";
}  // namespace control

}  // namespace novelties
