#include "novelties/classes.h"

#include <array>
#include <functional>

#include "data/catalogs.h"
#include "frame/field_rights.h"
#include "frame/window_frame.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/engines/browse.h"
#include "platform/engines/form.h"
#include "platform/engines/lookup.h"
#include "platform/runtime/thread.h"
#include "platform/siblings/sqlsupport/davu.h"
#include "platform/ui/window.h"

namespace novelties {

const char* const kClassBrowseTitle = "Clases de Novedades de Nómina";
const char* const kClassFormTitle = "Registro de Clases de Novedades de Nómina";

namespace {

struct TypeName {
  const char* letter;
  const char* name;
};
constexpr std::array<TypeName, 10> kTypeNames{{{"I", "Incapacidad"},
                                               {"A", "Ausentismo"},
                                               {"V", "Vacaciones"},
                                               {"H", "Horas Extras"},
                                               {"P", "Prestamos"},
                                               {"E", "Embargos"},
                                               {"C", "Cambio Estructura"},
                                               {"S", "Cambio Salario"},
                                               {"U", "Auxilios"},
                                               {"N", "Cesantias"}}};

// The payroll master table whose codes are the classes of a type. Its code field holds a few
// characters (2 for INC and APT, 4 for CPT, CMP and EMB, 10 for AXT): a class is compared cut
// to that width.
struct ClassMaster {
  char type;                     // "I", "A", "H", "P", "E", "U"
  bool typed_code_checked;       // a typed class must be a code of the table
  std::function<void()> browse;  // the table's select browse (selection-browse contract)
};

// ---- The master tables' select browses ---------------------------------------------------------
// The master tables belong to the payroll master-data libraries; their select browses are built
// here on the shared select-browse engine. Each lists the table's code and description in key
// order and follows the selection-browse contract: it opens where the code primed in the table's
// buffer falls and leaves the chosen row there.

template <class T>
void master_browse(const char* title, const char* code_field, const char* code_header, const char* code_picture,
                   const char* key) {
  ui::SelectOptions o;
  o.locator_prompt = std::string(code_header) + " :";
  ui::select_browse<T>(title,
                       {{code_field, ui::Column(code_header, code_picture)},
                        {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                       key, o);
}

const std::vector<ClassMaster>& masters() {
  static const std::vector<ClassMaster> m{
      {'I', true,
       [] { master_browse<data::INC>("Tipos de Incapacidad", "INCAPC", "Incapacidad", "@s2", "INCLLAVE"); }},
      {'A', true,
       [] { master_browse<data::APT>("Tipos de Ausentismo", "AUSENCIA", "Ausencia", "@s2", "APTLLAVE"); }},
      {'H', true,
       [] { master_browse<data::CPT>("Conceptos de Nómina", "CONCEPTO", "Concepto", "@s4", "CPTLLAVE"); }},
      {'P', true,
       [] { master_browse<data::CMP>("Clases de Préstamo", "CLASE", "Clase", "@s4", "CMPLLAVE"); }},
      {'E', true,
       [] { master_browse<data::EMB>("Clases de Embargo", "CLASE", "Clase", "@s4", "EMBLLAVE"); }},
      // Allowance types are offered by the lookup button only: a typed code is taken as it is.
      {'U', false,
       [] { master_browse<data::AXT>("Tipos de Auxilio", "TIPO_AUXILIO", "Auxilio", "@s10", "AXTLLAVE"); }},
  };
  return m;
}

char type_letter(std::string_view type) {
  const std::string u = core::upper(core::clip(type));
  return u.size() == 1 ? u[0] : '\0';
}

// The master of a type letter (compared in upper case), or nullptr: the class is free text.
const ClassMaster* class_master(std::string_view type) {
  const char c = type_letter(type);
  for (const ClassMaster& m : masters())
    if (m.type == c) return &m;
  return nullptr;
}

// The form shows its lookup button for every type but the free-text ones.
bool class_lookup_shown(std::string_view type) {
  const char c = type_letter(type);
  return c != 'V' && c != 'C' && c != 'S' && c != 'N';
}

}  // namespace

std::string class_type_name(std::string_view letter) {
  for (const TypeName& t : kTypeNames)
    if (letter == t.letter) return t.name;
  return {};
}

const std::vector<std::string>& class_type_entries() {
  static const std::vector<std::string> e{"I - Incapacidad", "A - Ausentismo",          "V - Vacaciones",
                                          "H - Horas Extras", "P - Prestamos",           "E - Embargos",
                                          "S - Salarios",     "C - Cambio de Estructura", "U - Auxilios",
                                          "N - Cesantias"};
  return e;
}

namespace {

// ---- The browses ---------------------------------------------------------------------------

std::vector<ui::Column> class_columns() {
  // The letter and the type's name share the heading "Tipo de Novedad".
  return {ui::Column("Tipo de Novedad", "@s1", 0, "Tipo de Novedad"),
          ui::Column("Descripcion", "@s20", 0, "Tipo de Novedad"), ui::Column("Clase de Novedad", "@s20"),
          ui::Column("Descripción", "@s20")};
}

std::vector<std::string> class_row() {
  const data::CLX& r = db::buf<data::CLX>();
  return {r.TIPO.str(), class_type_name(r.TIPO.str()), r.CLASE.str(), r.DESCRIPCION.str()};
}

// ---- The form ------------------------------------------------------------------------------

const char* const kClass = "?CLX:CLASE";
const char* const kLookupButton = "?Button4";

// The lookup of the class in a master table: the class goes into the table's code (cut to its
// width); a row chosen in the table's browse gives the class its code and description.
template <class T, class Code>
ui::Lookup<T> master_lookup(Code T::*code, const char* key, const ClassMaster& m, ui::Form<data::CLX>& form) {
  ui::Lookup<T> l;
  l.control = kClass;
  l.key = key;
  l.prime = [code](T& t, const std::string& v) { t.*code = v; };
  l.code = [code](const T& t) { return (t.*code).str(); };
  l.browse = m.browse;
  l.copy = [code, &form](const T& t, bool picked) {
    if (!picked) return;  // a typed code that exists keeps the description the user typed
    form.record().CLASE = (t.*code).str();
    form.record().DESCRIPCION = t.DESCRIPCION.str();
  };
  return l;
}

// Calls fn with the lookup of the type's master table; false when the type has none.
template <class Fn>
bool with_master(const ClassMaster& m, ui::Form<data::CLX>& form, Fn&& fn) {
  switch (m.type) {
    case 'I': fn(master_lookup(&data::INC::INCAPC, "INCLLAVE", m, form)); return true;
    case 'A': fn(master_lookup(&data::APT::AUSENCIA, "APTLLAVE", m, form)); return true;
    case 'H': fn(master_lookup(&data::CPT::CONCEPTO, "CPTLLAVE", m, form)); return true;
    case 'P': fn(master_lookup(&data::CMP::CLASE, "CMPLLAVE", m, form)); return true;
    case 'E': fn(master_lookup(&data::EMB::CLASE, "EMBLLAVE", m, form)); return true;
    case 'U': fn(master_lookup(&data::AXT::TIPO_AUXILIO, "AXTLLAVE", m, form)); return true;
    default: return false;
  }
}

}  // namespace
}  // namespace novelties

namespace renu {

void BRWCLX() {
  ui::Window w(novelties::kClassBrowseTitle);
  w.list("?Browse:1", novelties::class_columns());
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Tipo");
  w.prompt("?CLX:TIPO:Prompt", "Tipo :").in("?Tab:1");
  w.entry("?CLX:TIPO", "@s1").in("?Tab:1");
  ui::add_browse_buttons(w);
  frame::WindowFrame f(w, "RENU:BRWCLX");
  if (!f.init()) return;
  ui::Browse<data::CLX> b(w, &f, "?Browse:1");
  // Every class of every type in key order: as the lookup of a novelty form it lists them all,
  // starting where the primed type and class fall.
  b.add_order({"CLXLLAVE", "?CLX:TIPO", "TIPO"});
  b.set_row_values(novelties::class_row);
  b.set_update_form([] { FRMCLX(); });
  b.run();
}

void BRWCLXV() {
  ui::Window w(novelties::kClassBrowseTitle);
  w.list("?BROWSE:1", novelties::class_columns()).set_tip("Consultando ");
  w.button("?SELECT:2", "&Seleccionar").set_icon("select.ico");
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Tipo");
  w.prompt("?CLX:TIPO:Prompt", "Tipo :").in("?Tab:1");
  w.entry("?CLX:TIPO", "@s1").set_tip("TIPO DE NOVEDAD").in("?Tab:1");
  w.button("?CLOSE", "Salir").set_icon("Exits.ico");
  w.button("?HELP", "Ayuda");
  frame::WindowFrame f(w, "RENU:BRWCLXV");
  if (!f.init()) return;
  ui::Browse<data::CLX> b(w, &f, "?BROWSE:1");
  b.set_controls({"?SELECT:2", {}, {}, {}, "?CLOSE"});
  b.add_order({"CLXLLAVE", "?CLX:TIPO", "TIPO"});
  b.set_filter("CLX.TIPO = " + FNSQLFMT("V"));
  b.set_row_values(novelties::class_row);
  b.run();
}

void FRMCLX() {
  ui::Window w(novelties::kClassFormTitle);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "General");
  w.prompt("?CLX:TIPO:Prompt", "Tipo de Novedad :").in("?Tab:1");
  std::vector<ui::Item> items;
  for (const std::string& e : novelties::class_type_entries()) items.push_back({e, e.substr(0, 1)});
  w.drop_list("?CLX:TIPO", items).in("?Tab:1");
  w.prompt("?CLX:CLASE:Prompt", "Clase de Novedad :").in("?Tab:1");
  w.entry(novelties::kClass, "@s20").in("?Tab:1");
  w.button(novelties::kLookupButton, "...").in("?Tab:1");
  w.prompt("?CLX:DESCRIPCION:Prompt", "Descripción :").in("?Tab:1");
  w.entry("?CLX:DESCRIPCION", "@s20").in("?Tab:1");
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  w.button("?Help", "Ayuda");
  w.status_bar("?StatusBar", {"", ""});
  frame::WindowFrame f(w, "RENU:FRMCLX");
  if (!f.init()) return;

  ui::Form<data::CLX> form(w, f);
  form.bind("?CLX:TIPO", "TIPO", "?CLX:TIPO:Prompt");
  form.bind(novelties::kClass, "CLASE", "?CLX:CLASE:Prompt");
  form.bind("?CLX:DESCRIPCION", "DESCRIPCION", "?CLX:DESCRIPCION:Prompt");
  form.set_prime([](data::CLX& r) { r.TIPO = "I"; });
  form.set_status("?StatusBar", {"View Record", "Insertando Clases de novedades de Nomina",
                                 "Cambiando Clases de novedades de Nomina"});
  form.set_history({"?CLX:TIPO", novelties::kClass, "?CLX:DESCRIPCION"});
  // The class's field right governs its lookup button as well.
  form.set_field_rights(
      "CLX", {{{{"?CLX:CLASE", {novelties::kClass, "?CLX:CLASE:Prompt", novelties::kLookupButton}},
                {"?CLX:DESCRIPCION", {"?CLX:DESCRIPCION", "?CLX:DESCRIPCION:Prompt"}}}}});
  form.set_audit("CLX");

  // The type shows or hides the lookup button, except that a button the user's rights hid stays
  // hidden whatever the type.
  bool lookup_barred = false;
  auto show_lookup = [&] {
    if (!lookup_barred) w[novelties::kLookupButton].hide(!novelties::class_lookup_shown(form.record().TIPO.str()));
  };

  auto class_accepted = [&] {
    const novelties::ClassMaster* m = novelties::class_master(form.record().TIPO.str());
    if (m && m->typed_code_checked) {
      ui::LookupOutcome outcome = ui::LookupOutcome::Accepted;
      novelties::with_master(*m, form, [&](const auto& lookup) { outcome = ui::validate_lookup(form, w, &f, lookup); });
      if (outcome == ui::LookupOutcome::Refused) return;  // the cursor is back in the class
    } else {
      form.update_record();
    }
    form.update_controls();
  };

  auto lookup_pressed = [&] {
    form.update_record();
    if (const novelties::ClassMaster* m = novelties::class_master(form.record().TIPO.str()))
      novelties::with_master(*m, form, [&](const auto& lookup) { ui::lookup_button(form, w, &f, lookup); });
    form.update_controls();
  };

  form.run([&](const ui::Event& e) {
    if (e.kind == ui::EventKind::OpenWindow) {
      lookup_barred = w[novelties::kLookupButton].hidden();
      show_lookup();
      // The drop list shows the type's entry whatever the letter case; another letter leaves it
      // without a chosen entry.
      const std::string letter = core::upper(core::clip(form.record().TIPO.str()));
      const auto& entries = novelties::class_type_entries();
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].substr(0, 1) == letter) w["?CLX:TIPO"].choose(static_cast<int>(i) + 1);
      return false;
    }
    if (e.kind != ui::EventKind::Accepted) return false;
    if (ui::Window::is(e.control, "?CLX:TIPO")) {
      form.record().TIPO = w["?CLX:TIPO"].value();
      show_lookup();
      return true;
    }
    if (ui::Window::is(e.control, novelties::kClass)) {
      class_accepted();
      return true;
    }
    if (ui::Window::is(e.control, novelties::kLookupButton)) {
      lookup_pressed();
      return true;
    }
    return false;
  });
}

}  // namespace renu
