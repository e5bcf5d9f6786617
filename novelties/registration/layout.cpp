/*
 * Builds the constant tables that describe the form's tabs, fields, groups and per-type rules, and
 * answers questions about a novelty record from them. Small builder functions take a FieldLayout
 * by value, change one aspect and return it, so calls nest into a table row. For the record
 * checks, the type letter becomes a NoveltyType, which selects a row of the rules table; a type
 * without a row has no tab, no required controls and no default date. Only clear_for_tab and
 * default_start_date change the record they are given. The refusal functions stop at the first
 * problem and return the control to blame, or nothing.
 */
#include "novelties/registration/layout.h"

#include "data/globals.h"
#include "data/payroll.h"
#include "novelties/registration/day_hours.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/ui/window.h"

namespace novelties {

// These pointers are visible to other files only because layout.h, included above, declares them
// extern. A const at namespace scope is otherwise local to its file, so a text added here needs
// its extern line in the header too.
const char* const kFormTitle = "Registro de Novedades de Nomina";
const char* const kWrongTypeMessage = "Tipo de Novedad incorrecto para esta Ventana";
// Also the caption of the refusal for a vacation of no days in save_refusal, so changing it
// affects more than the wrong-type message.
const char* const kWrongTypeCaption = "Adevertencia";
const char* const kNoIncapacityMessage = "Empleado sin incapacidades";
const char* const kEndBeforeStartMessage = "La Fecha Final no puede ser anterior a la Fecha Inicial";
const char* const kEndBeforeStartCaption = "Revise";
const char* const kVacationDaysMessage = "Dias de Vacaciones debe ser mayor que Cero ";
const char* const kNoVacationHandlingMessage = "Debe Indicar manejo de Vacaciones en Parametros";
const char* const kNoVacationHandlingCaption = "Revise Parametros";
const char* const kNoPeriodMessage = "El periodo no es de la nómina del empleado - revise";
const char* const kPolicyErrorMessage = "Error al Ejecutar la Politica ";
const char* const kCalculatorErrorMessage = "Error de Ejecución del DLL : ";

namespace {

using K = FieldKind;
namespace c = control;
// The picture of each field built by date(); a change here reaches the dates of all tabs at once.
const char* const kDate = "@d6.";

// The base of the other builders. The kind stays Entry, and lookup, calendar, items, group and
// beside keep their empty defaults until a wrapper sets them.
FieldLayout entry(std::string control, std::string field, std::string prompt, std::string picture,
                  std::string tip = {}) {
  FieldLayout f;
  f.control = std::move(control);
  f.field = std::move(field);
  f.prompt = std::move(prompt);
  f.picture = std::move(picture);
  f.tip = std::move(tip);
  return f;
}
FieldLayout with_lookup(FieldLayout f, std::string button) {
  f.lookup = std::move(button);
  return f;
}
// The field defaults to F1, the start date on most tabs, so a call that leaves it out binds the
// control to F1. End dates and other dates must name F2, F3 or F4 explicitly.
FieldLayout date(std::string control, std::string prompt, std::string calendar, std::string field = "F1") {
  FieldLayout f = entry(std::move(control), std::move(field), std::move(prompt), kDate);
  f.calendar = std::move(calendar);
  return f;
}
// The field name is left empty, so the value comes from `shows` and not from the record. Note that
// the prompt is the last parameter here but the third in entry(). An empty `shows`, as for the
// area and department names, leaves the text to be set from elsewhere.
FieldLayout display(std::string control, std::string picture, std::function<std::string()> shows,
                    std::string prompt = {}) {
  FieldLayout f = entry(std::move(control), {}, std::move(prompt), std::move(picture));
  f.kind = K::Display;
  f.shows = std::move(shows);
  return f;
}
// Values the displays show.
std::string employee_name() { return glo.NMBEMP.str(); }
// The tables keep these functions, not their results. The tables are built once, so a string
// stored in them would stay frozen at its first value, while a function reads the global again at
// each call.
std::string class_description() { return glo.DSCNMN.str(); }
// Reads the NOM buffer when called, so the display shows whichever payroll row is loaded at that
// moment.
std::string payroll_type() { return db::buf<data::NOM>().TIPO_NOM.str(); }
std::string payroll_class() { return db::buf<data::NOM>().CLASE_NOM.str(); }
// For DropList and Option only. Each item pairs the text shown with the value stored: choosing
// "Tesoreria" stores "T", which is what paid_by_treasury looks for. No picture is given.
FieldLayout choice(K kind, std::string control, std::string field, std::string prompt, std::vector<ui::Item> items) {
  FieldLayout f = entry(std::move(control), std::move(field), std::move(prompt), {});
  f.kind = kind;
  f.items = std::move(items);
  return f;
}
// Unlike display(), this keeps the field name, so the value shown is still the record's own; only
// typing is ruled out.
FieldLayout read_only(FieldLayout f) {
  f.kind = K::Display;
  return f;
}
// The flag refers to the preceding element of the tab's field list, so moving a row in the table
// also changes which control it sits next to. Year, month and period share one row this way, with
// a prompt on the year alone.
FieldLayout beside(FieldLayout f) {
  f.beside = true;
  return f;
}
// The group name must be spelled as in form_groups(), and that group's row must name the tab this
// field is on.
FieldLayout in_group(FieldLayout f, std::string group) {
  f.group = std::move(group);
  return f;
}

}  // namespace

const TabLayout& general_tab() {
  static const TabLayout t{"?Tab:General", "General", {
      // Given by the save, and shown whole: today and the clock's hundredths are 15 characters.
      read_only(entry(c::Numero, "NUMERO", {}, "@s20")),
      with_lookup(entry(c::Empleado, "EMPLEADO", "Empleado :", "@s12", "Documento de Identidad"), c::EmpleadoLookup),
      display(c::Nombre, "@s30", employee_name),
      entry(c::Tipo, "TIPO", "Tipo de Novedad :", "@s1", "tipo de Novedad"),
      // The whole class: allowance types have codes of up to 10 characters.
      with_lookup(entry(c::Clase, "CLASE", "Clase", "@s20", "Clase de Novedad"), c::ClaseLookup),
      display(c::Descripcion, "@s30", class_description),
  }};
  return t;
}

// Several tabs bind the same record field under different control names: VALOR is "?nax:valor:2"
// for overtime, "?NAX:VALOR" for a loan and "?nax:valor:3" for a garnishment. Each control name
// must therefore stay distinct, and a value entered on one tab is the same value on another.
const std::vector<TabLayout>& form_tabs() {
  // Built on the first call and kept afterwards, so the reference returned stays valid for callers
  // that hold on to it.
  static const std::vector<TabLayout> tabs{
      {"?Tab:Incapacidades", "Incapacidades", {
           date(c::IncStart, "Fecha Inicial :", "?Calendar:IncStart"),
           entry(c::IncDays, "D_INCAPC", "Dias :", "@n3", "Dias de Incapacidad"),
           date(c::IncEnd, "Fecha Final :", c::IncEndCalendar, "F2"),
           with_lookup(entry(c::IncType, "INCAPC", "Incapacidad :", "@s2"), c::IncTypeLookup),
           with_lookup(entry(c::Disease, "COD_ENF", "Enfermedad :", "@s8", "Código de la Enfermedad"), c::DiseaseLookup),
           date(c::Earlier, "Fecha de Incapacidad Anterior :", c::EarlierCalendar, "F3"),
           entry("?NAX:LEXPEDICION", "LEXPEDICION", "Lugar de Expedicion :", "@s20"),
           entry("?NAX:N_INCAPC", "N_INCAPC", "Numero :", "@s12", "Número de la Incapacidad"),
           choice(K::DropList, c::IncKind, "TIPO_I", "Tipo de Incapacidad :",
                  {{"Normal", "N"}, {"Prorroga", "P"}, {"Hospitalaria", "H"}}),
       }},
      {"?Tab:Ausencias", "Ausencias", {
           date(c::AbsStart, "Fecha Inicial :", "?Calendar:AbsStart"),
           entry(c::AbsHours, "HORAS", "Horas :", "@n12.2"),
           date(c::AbsEnd, "Fecha Final :", c::AbsEndCalendar, "F2"),
           with_lookup(entry(c::Area, "AREA", "Area :", "@s20", "Codigo del Area"), c::AreaLookup),
           display(c::AreaName, "@s31", {}),
           with_lookup(entry(c::Dpto, "DPTO", "Departamento :", "@s20", "Codigo del Departamento"), c::DptoLookup),
           display(c::DptoName, "@s31", {}),
       }},
      {"?Tab:HorasExtras", "Horas Extras", {
           date(c::OvtDate, "Fecha de la Novedad :", "?Calendar:OvtDate"),
           entry(c::OvtHours, "HORAS", "Horas :", "@n12.2"),
           display("?NOM:TIPO_NOM", "@s4", payroll_type, "Nómina:"),
           beside(display("?NOM:CLASE_NOM", "@s4", payroll_class)),
           entry(c::OvtYear, "ANO", "Periodo :", "@s4", "Año de la Novedad"),
           beside(entry(c::OvtMonth, "MES", {}, "@s2")),
           beside(with_lookup(entry(c::OvtPeriod, "PERIODO", {}, "@s2"), c::OvtPeriodLookup)),
           entry(c::OvtValue, "VALOR", "Valor :", "@n-13.2"),
       }},
      {"?Tab:Vacaciones", "Vacaciones", {
           with_lookup(entry(c::VacYear, "ANOVAC", "Año :", "@n4", "Año de Programación"), "?Button:Vacacion"),
           entry("?NAX:CNS", "CNS", "Consecutivo :", "@n2", "Consecutivo"),
           choice(K::DropList, c::VacKind, "TIPO_VAC", "Tomados en :", {{"Dias", "Dias"}, {"Dinero", "Dinero"}}),
           in_group(date("?nax:f1:4", "Salida :", "?Calendar:VacExit"), "?Group:Programadas"),
           in_group(entry("?NAX:DIASPROG", "DIASPROG", "Días Programados :", "@n3", "Días de Vacaciones"),
                    "?Group:Programadas"),
           in_group(date("?nax:f2:2", "Regreso :", "?Calendar:VacReturn", "F2"), "?Group:Programadas"),
           in_group(date("?nax:f3:2", "Salida :", "?Calendar:VacRealExit", "F3"), "?Group:Reales"),
           in_group(entry("?NAX:DIASVAC", "DIASVAC", "Días de Vacaciones :", "@n3", "Días de Vacaciones"),
                    "?Group:Reales"),
           in_group(date("?NAX:F4", "Regreso :", "?Calendar:VacRealReturn", "F4"), "?Group:Reales"),
           entry(c::VacPayYear, "ANO", "Periodo para Liquidar :", "@s4", "Año de la Novedad"),
           beside(entry("?nax:mes:2", "MES", {}, "@s2", "Mes de la Novedad")),
           beside(with_lookup(entry("?nax:periodo:2", "PERIODO", {}, "@s2", "Periodo de la Novedad"),
                              "?Button:VacPeriodo")),
           display("?NOM:TIPO_NOM:2", "@s4", payroll_type, "Nómina :"),
           beside(display("?NOM:CLASE_NOM:2", "@s4", payroll_class)),
       }},
      {"?Tab:Prestamos", "Prestamos", {
           date(c::LoanDate, "Fecha de Solicitud :", "?Calendar:LoanDate"),
           date(c::LoanStart, "Fecha de Iniciación :", "?Calendar:LoanStart", "F2"),
           entry("?NAX:VALOR", "VALOR", "Valor :", "@n-13.2"),
           with_lookup(entry(c::LoanPayForm, "FORMAPAGO", "Forma de Pago :", "@s1"), c::LoanPayFormLookup),
           entry("?NAX:REMISION", "REMISION", "Remisión :", "@s6", "Número de Remisión"),
           // The whole code: amortization types are named with words ("FIJA", "DIGITADA").
           with_lookup(entry(c::LoanAmortType, "TP_AMORTIZA", "Tipo de Amortización :", "@s12"), c::LoanAmortTypeLookup),
           entry("?NAX:PLAZO", "PLAZO", "Plazo :", "@n5", "Plazo de Pago"),
           entry("?NAX:AMORTIZACION", "AMORTIZACION", "Amortización :", "@n5", "Días de Amortizacón"),
           entry(c::LoanInstalment, "CUOTA", "Cuota :", "@n12", "Cuota Periódica"),
           choice(K::Option, "?NAX:CALENDAR", "CALENDAR", "Calendario", {{"Comercial", "C"}, {"Juliano", "J"}}),
           choice(K::Option, "?NAX:PAG_INTERES", "PAG_INTERES", "Pago de Intereses",
                  {{"No", "N"}, {"Anticipados", "A"}, {"Vencidos", "V"}, {"Otro", "O"}}),
       }},
      {"?Tab:Embargos", "Embargos", {
           with_lookup(entry(c::GarConcept, "CONCEPTO", "Concepto :", "@s4"), "?CallLookup:5"),
           in_group(entry("?NAX:RESOLUCION", "RESOLUCION", "Nro :", "@s16"), "?Group:Resolucion"),
           in_group(date(c::GarDate, "Fecha :", "?Calendar:GarDate", "F2"), "?Group:Resolucion"),
           with_lookup(entry("?NAX:JUZGADO", "JUZGADO", "Juzgado :", "@s20"), "?CallLookup:6"),
           date(c::GarStart, "Fecha Inicio :", "?Calendar:GarStart"),
           entry(c::GarValue, "VALOR", "Valor o Porcentaje :", "@n-13.2"),
           with_lookup(entry("?NAX:AGR_DVG", "AGR_DVG", "Agrupación de Devengados :", "@s4", "Agrupación para % Devengada"),
                       "?CallLookup:7"),
           entry("?NAX:SLD_MXM", "SLD_MXM", "Tope Máximo a Descontar :", "@n10.2", "Saldo Máximo a Descontar"),
           choice(K::Option, "?NAX:FORMA_D", "FORMA_D", "Forma de Descuento",
                  {{"Valor Fijo", "V"}, {"% Basico", "%"}, {"Devengado %", "D"}}),
           choice(K::Option, "?NAX:ESTADO", "ESTADO", "Estado", {{"Activo", "A"}, {"Suspendido", "S"}}),
       }},
      {"?Tab:Auxilios", "Auxilios", {
           date(c::AllStart, "Fecha Inicio :", "?Calendar:AllStart"),
           date(c::AllEnd, "Fecha Finalización :", "?Calendar:AllEnd", "F2"),
           entry(c::AllInstalment, "CUOTA", "Cuota :", "@n13.2"),
           entry(c::AllValue, "VALOR", "Monto Total :", "@n13.2"),
           in_group(choice(K::DropList, c::AllPayForm, "FORMAPAGO", "Forma de Pago :", {{"Nomina", "N"}, {"Tesoreria", "T"}}),
                    "?Group:FormaPago"),
           in_group(with_lookup(entry(c::AllThirdParty, "IDTERCERO", "Tercero :", "@s20", "Código del Proveedor"),
                                c::AllThirdPartyLookup),
                    "?Group:FormaPago"),
           entry("?NAX:NROCTROL", "NROCTROL", "Documento :", "@s12", "Número"),
           choice(K::DropList, c::AllBeneficiary, "TIPOBENEF", "Tipo de Beneficiario :",
                  {{"Empleado", "E"}, {"Beneficiario", "B"}}),
       }},
  };
  return tabs;
}

// Each name here is the one given to in_group() in form_tabs(), and the last column is the tab
// whose fields use it. Renaming a group means changing both tables.
const std::vector<GroupLayout>& form_groups() {
  static const std::vector<GroupLayout> g{
      {"?Group:Programadas", "Fechas Programadas", "?Tab:Vacaciones"},
      {"?Group:Reales", "Fechas Reales", "?Tab:Vacaciones"},
      {"?Group:Resolucion", "Resolución", "?Tab:Embargos"},
      {"?Group:FormaPago", "Forma de Pago", "?Tab:Auxilios"},
  };
  return g;
}

// One row per type that has a tab; lookups by type_rules and tab_of take the first match. The
// three flags are positional, in the order clear_tipo_vac, clear_calendar, default_start, and
// swapping two of them still compiles. Tab and control names must agree with those in form_tabs().
const std::vector<TypeRules>& all_type_rules() {
  static const std::vector<TypeRules> r{
      // Sick leave: the disease and the days are required (IncapacityFieldRules).
      {NoveltyType::SickLeave, "?Tab:Incapacidades", true, true, true, {c::Disease, c::IncDays}, c::IncEnd},
      {NoveltyType::Absence, "?Tab:Ausencias", true, true, true, {c::AbsStart, c::AbsHours, c::AbsEnd, c::Area, c::Dpto}, c::AbsEnd},
      {NoveltyType::Overtime, "?Tab:HorasExtras", true, true, true, {c::OvtYear, c::OvtMonth, c::OvtPeriod, c::OvtDate, c::OvtHours, c::OvtValue},
       {}},
      {NoveltyType::Vacation, "?Tab:Vacaciones", false, true, false, {c::VacPayYear, c::VacKind}, "?nax:f2:2"},
      {NoveltyType::Loan, "?Tab:Prestamos", true, false, true, {}, {}},
      {NoveltyType::Garnishment, "?Tab:Embargos", false, false, false, {c::GarConcept, c::GarStart, c::GarDate, c::GarValue}, {}},
      {NoveltyType::Allowance, "?Tab:Auxilios", false, false, false, {c::AllStart, c::AllEnd, c::AllInstalment}, c::AllEnd},
  };
  return r;
}

// The letter goes through type_of first, so "a" finds the absence row. "S" is a known type and "X"
// is not, but neither has a row, and both give nullptr; callers must test for it.
const TypeRules* type_rules(std::string_view letter) {
  const NoveltyType t = type_of(letter);
  // The loop variable has to be a reference: the address returned points into the static table,
  // and that of a copy would dangle.
  for (const TypeRules& r : all_type_rules())
    if (r.type == t) return &r;
  return nullptr;
}

NoveltyType tab_type(const data::NAX& n) {
  // A type alone shows no tab: TIPO "A" with a CLASE of blanks gives None.
  if (core::clip(n.CLASE.str()).empty()) return NoveltyType::None;
  // A salary change "S" has no row, so the result is None and not SalaryChange. Code that needs
  // the real type must call type_of instead.
  const TypeRules* r = type_rules(n.TIPO.str());
  return r ? r->type : NoveltyType::None;
}

std::string tab_of(NoveltyType t) {
  for (const TypeRules& r : all_type_rules())
    if (r.type == t) return r.tab;
  return {};
}

// A FORMAPAGO of "t " is clipped and upper-cased to "T" and counts; blank or "N" does not. The
// novelty type is not looked at, and loans use the same field, so the caller has to check the type
// first.
bool paid_by_treasury(const data::NAX& n) { return core::upper(core::clip(n.FORMAPAGO.str())) == "T"; }

bool required_on_tab(NoveltyType shown, const data::NAX& n, std::string_view control) {
  // The one requirement that depends on the record's contents, so it is decided before the table.
  // It returns either way: with FORMAPAGO "N" the third party is not required. For other types the
  // control falls through to the table, where no row lists it.
  if (shown == NoveltyType::Allowance && ui::Window::is(control, c::AllThirdParty)) return paid_by_treasury(n);
  for (const TypeRules& r : all_type_rules())
    if (r.type == shown)
      for (const std::string& req : r.required)
        if (ui::Window::is(control, req)) return true;
  return false;
}

// Works from the tab shown, not from the record's TIPO. Vacation keeps TIPO_VAC and a loan keeps
// CALENDAR, each clearing the other field; garnishments and allowances clear neither, and None
// matches no row, so the record stays as it is.
void clear_for_tab(NoveltyType shown, data::NAX& n) {
  for (const TypeRules& r : all_type_rules())
    if (r.type == shown) {
      if (r.clear_tipo_vac) n.TIPO_VAC = "";
      if (r.clear_calendar) n.CALENDAR = "";
    }
}

bool default_start_date(data::NAX& n, std::int32_t today) {
  const TypeRules* r = type_rules(n.TIPO.str());
  // A date of 0 means none was given. A start date already present is kept, so calling this again
  // changes nothing.
  if (!r || !r->default_start || n.F1 != 0) return false;
  n.F1 = today;
  return true;
}

std::optional<Refusal> early_refusal(const data::NAX& n) {
  const NoveltyType t = type_of(n);
  // Clipping makes a kind made only of blanks count as missing.
  if (t == NoveltyType::Vacation && core::clip(n.TIPO_VAC.str()).empty())
    return Refusal{c::VacKind, kNoVacationKindMessage, {}, ui::Icon::Information};
  // Only "D", the value of the "Devengado %" option, needs the grouping; "V" and "%" pass without
  // it. The refusal carries no message, just the control.
  if (t == NoveltyType::Garnishment && core::clip(n.FORMA_D.str()) == "D" && core::clip(n.AGR_DVG.str()).empty())
    return Refusal{"?NAX:AGR_DVG", {}, {}, ui::Icon::None};
  return std::nullopt;
}

// The order of the checks decides what is reported: a vacation with no days and reversed dates is
// refused for the days, and the dates are reported only once the days are positive.
std::optional<Refusal> save_refusal(const data::NAX& n) {
  const NoveltyType t = type_of(n);
  // The control returned is the vacation year, not the field holding the days.
  if (t == NoveltyType::Vacation && n.DIASVAC <= 0)
    return Refusal{c::VacYear, kVacationDaysMessage, kWrongTypeCaption, ui::Icon::Information};
  // The novelty's own type decides, not whatever class row the thread's buffer holds.
  if (of_structure_form(t)) return Refusal{c::Tipo, {}, {}, ui::Icon::None};
  const TypeRules* r = type_rules(n.TIPO.str());
  // Types with an empty end_control are skipped because F2 is not an end date for them: a loan
  // keeps its "Fecha de Iniciación" there and a garnishment the date of its resolution. For a
  // vacation the pair compared is the programmed dates; the real ones in F3 and F4 are not
  // checked.
  if (r && !r->end_control.empty() && end_before_start(n.F1, n.F2))
    return Refusal{r->end_control, kEndBeforeStartMessage, kEndBeforeStartCaption, ui::Icon::Exclamation};
  return std::nullopt;
}

}  // namespace novelties
