#include "novelties/classes.h"

#include <array>

#include "data/catalogs.h"
#include "frame/window_frame.h"
#include "platform/core/text.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/select.h"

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
// to that width. The master tables belong to the payroll master-data libraries; their select
// browses list the table's code and description in key order and follow the selection-browse
// contract. A row chosen there gives the class its code and description; a typed code that
// exists keeps the description the user typed.
struct ClassMaster {
  char type;
  ui::AnyLookup lookup;
};

template <class T, class F>
ClassMaster master(char type, F T::*code, const char* key, const char* title, const char* header,
                   const char* picture, bool typed_code_checked = true) {
  auto browse = [=] {
    ui::SelectOptions o;
    o.locator_prompt = std::string(header) + " :";
    ui::select_browse<T>(title, {ui::col(code, header, picture), ui::col(&T::DESCRIPCION, "Descripción", "@s40")}, key, o);
  };
  auto copy = [code](const T& t, bool picked) {
    if (!picked) return;
    data::CLX& r = db::buf<data::CLX>();
    r.CLASE = (t.*code).str();
    r.DESCRIPCION = t.DESCRIPCION.str();
  };
  return {type, ui::lookup<T>(code, key, browse, copy, typed_code_checked)};
}

const std::vector<ClassMaster>& masters() {
  static const std::vector<ClassMaster> m{
      master('I', &data::INC::INCAPC, "INCLLAVE", "Tipos de Incapacidad", "Incapacidad", "@s2"),
      master('A', &data::APT::AUSENCIA, "APTLLAVE", "Tipos de Ausentismo", "Ausencia", "@s2"),
      master('H', &data::CPT::CONCEPTO, "CPTLLAVE", "Conceptos de Nómina", "Concepto", "@s4"),
      master('P', &data::CMP::CLASE, "CMPLLAVE", "Clases de Préstamo", "Clase", "@s4"),
      master('E', &data::EMB::CLASE, "EMBLLAVE", "Clases de Embargo", "Clase", "@s4"),
      // Allowance types are offered by the lookup button only: a typed code is taken as it is.
      master('U', &data::AXT::TIPO_AUXILIO, "AXTLLAVE", "Tipos de Auxilio", "Auxilio", "@s10", false),
  };
  return m;
}

char type_letter(std::string_view type) {
  const std::string u = core::upper(core::clip(type));
  return u.size() == 1 ? u[0] : '\0';
}

// The master of a type letter (compared in upper case), or nullptr: the class is free text.
const ui::AnyLookup* class_master(std::string_view type) {
  const char c = type_letter(type);
  for (const ClassMaster& m : masters())
    if (m.type == c) return &m.lookup;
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

std::vector<ui::BrowseColumn> class_columns() {
  using data::CLX;
  // The letter and the type's name share the heading "Tipo de Novedad".
  return {ui::col(&CLX::TIPO, "Tipo de Novedad", "@s1", "Tipo de Novedad"),
          ui::col([] { return class_type_name(db::buf<CLX>().TIPO.str()); },
                  ui::Column("Descripcion", "@s20", 0, "Tipo de Novedad")),
          ui::col(&CLX::CLASE, "Clase de Novedad", "@s20"), ui::col(&CLX::DESCRIPCION, "Descripción", "@s20")};
}

}  // namespace
}  // namespace novelties

namespace renu {

using data::CLX;

void BRWCLX() {
  ui::BrowseWindow<CLX> b(novelties::kClassBrowseTitle);
  b.list(novelties::class_columns());
  // Every class of every type in key order: as the lookup of a novelty form it lists them all,
  // starting where the primed type and class fall.
  b.tab("Por Tipo", "CLXLLAVE", &CLX::TIPO, "Tipo :");
  b.buttons();
  b.form([] { FRMCLX(); });
  b.run<frame::WindowFrame>("RENU:BRWCLX");
}

void BRWCLXV() {
  ui::BrowseWindow<CLX> b(novelties::kClassBrowseTitle);
  b.list(novelties::class_columns(), "?BROWSE:1");
  b["?BROWSE:1"].set_tip("Consultando ");
  b.window().button("?SELECT:2", "&Seleccionar").set_icon("select.ico");
  b.tab("Por Tipo", "CLXLLAVE", &CLX::TIPO, "Tipo :");
  b["?CLX:TIPO"].set_tip("TIPO DE NOVEDAD");
  b.window().button("?CLOSE", "Salir").set_icon("Exits.ico");
  b.window().button("?HELP", "Ayuda");
  b.controls({"?SELECT:2", {}, {}, {}, "?CLOSE"});
  b.filter("CLX.TIPO = " + FNSQLFMT("V"));
  b.run<frame::WindowFrame>("RENU:BRWCLXV");
}

void FRMCLX() {
  ui::FormWindow<CLX> f(novelties::kClassFormTitle);
  f.tab("General");
  std::vector<ui::Item> items;
  for (const std::string& e : novelties::class_type_entries()) items.push_back({e, e.substr(0, 1)});
  f.drop_list(&CLX::TIPO, "Tipo de Novedad :", items).history().no_right();
  // The class is checked against and offered from the type's master table; its field right
  // governs its lookup button as well.
  f.field(&CLX::CLASE, "Clase de Novedad :")
      .history()
      .lookup([&f] { return novelties::class_master(f.record().TIPO.str()); }, "?Button4");
  f.field(&CLX::DESCRIPCION, "Descripción :").history();
  f.prime([](CLX& r) { r.TIPO = "I"; });
  f.status({"View Record", "Insertando Clases de novedades de Nomina", "Cambiando Clases de novedades de Nomina"});
  f.shown_when("?Button4", [&f] { return novelties::class_lookup_shown(f.record().TIPO.str()); });
  // The drop list shows the type's entry whatever the letter case; another letter leaves it
  // without a chosen entry.
  f.on_open([&f] {
    const std::string letter = core::upper(core::clip(f.record().TIPO.str()));
    const auto& entries = novelties::class_type_entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].substr(0, 1) == letter) f["?CLX:TIPO"].choose(static_cast<int>(i) + 1);
  });
  f.run<frame::WindowFrame>("RENU:FRMCLX");
}

}  // namespace renu
