// RENU:FRMNAXEST: the General tab (number, employee, type, class), the tab of the type below it
// ("Cambio de Estructura" for structure and salary changes, "Cesantias" for severance advances),
// the employee's current salary and current structure code, the lookups of each field, the
// default date and the save: a new number, the creation fields and the row rebuilt with only the
// fields its type keeps, so that every save leaves the novelty pending.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "data/support.h"
#include "frame/window_frame.h"
#include "novelties/classes.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/lookups.h"
#include "novelties/registration/novelty_type.h"
#include "novelties/registration/registration.h"
#include "novelties/registration/save.h"
#include "novelties/structure/structure.h"
#include "platform/core/clock.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/declare.h"

namespace novelties {
namespace {

using data::NAX;

using T = NoveltyType;

// The novelty's employee read again: the salary and the structure code are always the ones of the
// employee the novelty names (cleared when there is none).
const data::EMP& novelty_employee() {
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = db::buf<NAX>().EMPLEADO;
  if (emp.fetch("EMPLLAVE") != 0) emp.clear();
  return emp.buffer();
}

// The code lookups of a dimension: its codes shared by all companies, or those of the user's
// company when the dimension keeps them per company.
const ui::AnyLookup& shared_codes() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::DTS> x;
    x.key = "DTSLLAVE";
    x.prime = [](data::DTS& t, const std::string& v) {
      t.INDICE = glo.INDICE;
      t.CODIGO = v;
    };
    x.code = [](const data::DTS& t) { return t.CODIGO.str(); };
    x.browse = [] { lookups::BRWDTS(); };
    return ui::erase(std::move(x));
  }();
  return l;
}
const ui::AnyLookup& company_codes() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::DTX> x;
    x.key = "DTXLLAVE";
    x.prime = [](data::DTX& t, const std::string& v) {
      t.INDICE = glo.INDICE;
      t.CODIGO = v;
      t.CDGCIA = glo.CIAUSR;
    };
    x.code = [](const data::DTX& t) { return t.CODIGO.str(); };
    x.browse = [] { lookups::BRWDTX(); };
    return ui::erase(std::move(x));
  }();
  return l;
}
// The set-up of a code lookup: GLO:INDICE and the dimension's DTR row decide the table.
const ui::AnyLookup* code_lookup() {
  glo.INDICE = std::string(core::clip(db::buf<NAX>().INDICE.str()));
  auto& dtr = db::access<data::DTR>();
  dtr.clear();
  dtr.buffer().INDICE = glo.INDICE;
  if (dtr.fetch("DTRLLAVE") != 0) dtr.clear();
  return dtr.buffer().PORCIA != 0 ? &company_codes() : &shared_codes();
}

// The classes, from the novelty's type on; a typed class is taken as it is.
const ui::AnyLookup& class_lookup() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::CLX> c;
    c.key = "CLXLLAVE";
    c.prime = [](data::CLX& r, const std::string& v) {
      r.TIPO = core::upper(core::clip(db::buf<NAX>().TIPO.str()));
      r.CLASE = v;
    };
    c.code = [](const data::CLX& r) { return r.CLASE.str(); };
    c.browse = [] { renu::BRWCLX(); };
    return ui::erase(std::move(c), false);
  }();
  return l;
}

// The type letter among the classes. The letters are stored in capitals and the list is in key
// order, so a letter typed in lower case is sought in capitals: as typed it would fall after every
// type and the list would open on the last one.
const ui::AnyLookup& type_lookup() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::CLX> c;
    c.key = "CLXLLAVE";
    c.prime = [](data::CLX& r, const std::string& v) { r.TIPO = core::upper(core::clip(v)); };
    c.code = [](const data::CLX& r) { return r.TIPO.str(); };
    c.browse = [] { renu::BRWCLX(); };
    return ui::erase(std::move(c));
  }();
  return l;
}

const ui::AnyLookup& dimension_lookup() {
  static const ui::AnyLookup l = [] {
    ui::Lookup<data::TRC> t;
    t.key = "TRCLLAVE";
    t.prime = [](data::TRC& r, const std::string& v) {
      r.CDGCIA = glo.CIAUSR;
      r.INDICE = v;
    };
    t.code = [](const data::TRC& r) { return r.INDICE.str(); };
    t.browse = [] { lookups::BRWTRC(); };
    return ui::erase(std::move(t));
  }();
  return l;
}

// The form over the novelty engine: a new novelty whose number another save took is stored under
// the next one.
using StructureWindow = ui::FormWindow<NAX, NoveltyFormEngine>;

class StructureForm {
 public:
  explicit StructureForm(StructureWindow& f) : f_(f) {}

  NAX& nax() { return db::buf<NAX>(); }

  void display() { f_.refresh(); }

  // The type whose tab and fields show, and so which of them are required (declared with the
  // form): one of the three when both the type and the class are given.
  void show_controls_by_type() {
    shown_ = T::None;
    const NAX& n = nax();
    if (!core::clip(n.TIPO.str()).empty() && !core::clip(n.CLASE.str()).empty() && of_structure_form(type_of(n)))
      shown_ = type_of(n);
    display();
  }
  // The type whose controls are shown; None: none.
  T shown() const { return shown_; }

  void fetch_current_salary() {
    if (type_of(nax()) != T::SalaryChange) return;
    novelty_employee();
    auto& hsl = db::access<data::HSL>();
    hsl.clear();
    if (O_CNSHSL() != 0) hsl.clear();
    nax().SALARIO_A = hsl.buffer().SALARIO;
    display();
  }

  void fetch_current_structure_value() {
    data::FetchCurrentStructureValue(nax(), novelty_employee());
    display();
  }

  void default_change_date() {
    if (nax().F1 == 0) nax().F1 = core::today();
    display();
  }

  void employee_taken() {
    novelty_employee();
    employee_hand_over();
    display();
    WarnRetiredEmployee();
  }

  void take_class() {
    const data::CLX& c = db::buf<data::CLX>();
    nax().TIPO = c.TIPO;
    nax().CLASE = c.CLASE;
    glo.DSCNMN = std::string(core::clip(c.DESCRIPCION.str()));
  }

  void wrong_type() { ui::Dialogs::message(kWrongTypeMessage, kWrongTypeCaption, ui::Icon::Information); }

  // A typed type letter: its classes are offered from the type on.
  void type_accepted() {
    ui::FormBase& fb = *form();
    fb.update_record();
    if (type_lookup().validate(fb, f_.window(), f_.frame(), "?NAX:TIPO") == ui::LookupOutcome::Refused) return;
    take_class();
    display();
    if (of_structure_form(type_of(db::buf<data::CLX>().TIPO.str()))) {
      show_controls_by_type();
      fetch_current_salary();
    } else {
      wrong_type();
    }
  }

  // After the class's lookup button: a class chosen is taken, and the type's controls follow.
  void class_chosen(bool chosen) {
    if (chosen) take_class();
    show_controls_by_type();
    if (!chosen) return;
    if (of_structure_form(type_of(nax()))) {
      default_change_date();
      fetch_current_salary();
    } else {
      wrong_type();
    }
  }

  // The dimension's second button: for a structure change only.
  void second_dimension_button() {
    if (type_of(nax()) != T::StructureChange) return;
    form()->update_record();
    dimension_lookup().pick(*form(), f_.window(), f_.frame(), "?NAX:INDICE");
    form()->update_controls();
    fetch_current_structure_value();
  }

  // The opening: the employee's name and payroll, the class description, the type's tab.
  void open() {
    const NAX& n = nax();
    // The number is only shown: the clerk starts at the employee.
    f_.window().select("?NAX:EMPLEADO");
    db::access<data::TRC>().buffer().CDGCIA = glo.CIAUSR;
    if (!core::clip(n.EMPLEADO.str()).empty()) {
      novelty_employee();
      employee_hand_over();
    }
    class_hand_over(n);
    show_controls_by_type();
  }

  // "Aceptar", once the checks passed: the number and the default date of a new novelty, the
  // creation fields, and the row rebuilt with the fields of its type.
  std::string save() {
    const int request = f_.frame()->request();
    NAX& n = nax();
    if (request == runtime::kInsertRecord) {
      n.NUMERO = data::next_novelty_number();
      if (type_of(n) != T::SeveranceAdvance && n.F1 == 0) n.F1 = core::today();
      n.F_CTROL = 0;
      n.F_APROBACION = 0;
      n.F_NOVEDAD = 0;
      data::stamp_creation(n, core::today());
    }
    // A letter other than the three is stored as a salary change would be: motive and salaries.
    NAX probe = n;
    const T t = type_of(n);
    if (t != T::StructureChange && t != T::SeveranceAdvance) probe.TIPO = "S";
    NAX row = data::kept_fields(probe);
    row.TIPO = n.TIPO;
    n = row;
    display();
    return {};
  }

 private:
  ui::FormBase* form() { return f_.form(); }
  StructureWindow& f_;
  T shown_ = T::None;
};

}  // namespace
}  // namespace novelties

namespace renu {

void FRMNAXEST() {
  using data::NAX;
  using novelties::StructureForm;
  novelties::StructureWindow f(novelties::kFormTitle);
  StructureForm sf(f);

  f.tab("General");
  f.field(&NAX::NUMERO, "Número :").history().no_right().entry().set_read_only();
  f.field(&NAX::EMPLEADO, "Empleado :", {.picture = "@s12"})
      .history()
      .lookup(ui::lookup<data::EMP>(&data::EMP::EMPLEADO, "EMPLLAVE", [] { novelties::lookups::SLCEMP(); }),
              "?CallLookup")
      .then([&](bool) { sf.employee_taken(); })
      .entry()
      .set_tip("Documento de Identidad");
  f.display("?GLO:NMBEMP", "@s60", [] { return glo.NMBEMP.str(); });
  f.field(&NAX::TIPO, "Tipo :").history().entry().set_tip("tipo de Novedad");
  f.field(&NAX::CLASE, "Clase :")
      .history()
      .lookup(novelties::class_lookup(), "?CallLookup:2")
      .then([&](bool chosen) {
        // A typed class is taken as it is; only a class chosen with the button brings its type.
        if (ui::Window::is(f.window().event().control, "?CallLookup:2")) sf.class_chosen(chosen);
      })
      .entry()
      .set_tip("Clase de Novedad");
  f.display("?GLO:DSCNMN", "@s30", [] { return glo.DSCNMN.str(); });

  // The tab of the type, in a sheet of its own below the General tab.
  f.sheet("?Sheet1");
  f.tab("Cambio de Estructura");
  f.field(&NAX::F1, "Fecha Cambio :", {.picture = "@d6."}).history().calendar("?Calendar").entry().set_tip("Fecha Inicial");
  f.field(&NAX::COD_MOTIVO, "Motivo :")
      .history()
      .lookup(ui::lookup<data::TMT>(&data::TMT::COD_MOTIVO, "TMTLLAVE", [] { novelties::lookups::BRWTMT(); }),
              "?CallLookup:3")
      .then([&](bool) { sf.fetch_current_salary(); })
      .entry()
      .set_tip("Motivo de Aumento");
  f.field(&NAX::INDICE, "Estructura Administrativa :")
      .history()
      .lookup(novelties::dimension_lookup(), "?Button4:3")
      .then([&](bool) { sf.fetch_current_structure_value(); })
      .entry()
      .set_tip("Indice de Estructura Administrativa");
  f.window().button("?Button11", "...").in("?Tab:2");
  const char* const kCodeTip = "Codigo , puder ser un concepto o una estrucutra Administrativa";
  f.field(&NAX::CODIGO_D, "Actual :")
      .history()
      .lookup([&sf]() -> const ui::AnyLookup* {
        return novelties::type_of(sf.nax()) == novelties::NoveltyType::StructureChange ? novelties::code_lookup()
                                                                                         : nullptr;
      }, "?Button9")
      .entry()
      .set_tip(kCodeTip);
  f.field(&NAX::CODIGO_H, "Nuevo :").history().lookup(novelties::code_lookup, "?Button10").entry().set_tip(kCodeTip);
  f.field(&NAX::SALARIO_A, "Salario Anterior :", {.picture = "@n-15.2"}).history().entry().set_tip("Salario Mes");
  f.field(&NAX::SALARIO_N, "Salario Nuevo :", {.picture = "@n-15.2"}).history().entry().set_tip("Salario Mes");

  f.tab("Cesantias");
  f.field(&NAX::F1, "Fecha Inicial :", {.picture = "@d6.", .entry = "?NAX:F1:2", .prompt = "?NAX:F1:2:Prompt"})
      .history()
      .calendar("?Calendar:2")
      .entry()
      .set_tip("Fecha Inicial");
  f.field(&NAX::LEXPEDICION, "Causa del Anticipo :").history().entry().set_tip("Lugar de Expedicion");

  // The second pass of field rights, under the user's group again, for ten of the fields.
  f.rights_pass({{"?NAX:EMPLEADO"}, {"?NAX:TIPO"}, {"?NAX:CLASE"}, {"?NAX:F1"}, {"?NAX:SALARIO_A"},
                 {"?NAX:SALARIO_N"}, {"?NAX:COD_MOTIVO"}, {"?NAX:INDICE"}, {"?NAX:CODIGO_D"}, {"?NAX:CODIGO_H"}});

  // What the type shows: its tab, and on the structure tab the fields of a structure or a salary
  // change; the date and the motive are always there. The dimension's second button and the
  // current code's button act for a structure change only, so they go with its fields rather
  // than stand beside nothing on a salary change.
  using novelties::NoveltyType;
  auto when = [&sf](std::initializer_list<NoveltyType> types) {
    return [&sf, types = std::vector<NoveltyType>(types)] {
      return std::find(types.begin(), types.end(), sf.shown()) != types.end();
    };
  };
  f.shown_when("?Tab:2", when({NoveltyType::StructureChange, NoveltyType::SalaryChange}));
  f.shown_when("?Tab:3", when({NoveltyType::SeveranceAdvance}));
  for (const char* c : {"?NAX:INDICE", "?NAX:INDICE:Prompt", "?Button4:3", "?NAX:CODIGO_D", "?NAX:CODIGO_D:Prompt",
                        "?NAX:CODIGO_H", "?NAX:CODIGO_H:Prompt", "?Button10", "?Button9", "?Button11"})
    f.shown_when(c, when({NoveltyType::StructureChange}));
  for (const char* c : {"?NAX:SALARIO_A", "?NAX:SALARIO_A:Prompt", "?NAX:SALARIO_N", "?NAX:SALARIO_N:Prompt"})
    f.shown_when(c, when({NoveltyType::SalaryChange}));
  // What each type requires: the new code, the motive and the dimension of a structure change, the
  // motive of a salary change, the date of a severance advance.
  f.required_when("?NAX:CODIGO_H", when({NoveltyType::StructureChange}));
  f.required_when("?NAX:COD_MOTIVO", when({NoveltyType::StructureChange, NoveltyType::SalaryChange}));
  f.required_when("?NAX:INDICE", when({NoveltyType::StructureChange}));
  f.required_when("?NAX:F1:2", when({NoveltyType::SeveranceAdvance}));

  f.prime([](NAX& n) {
    if (core::clip(n.TIPO.str()).empty()) glo.DSCNMN = "";
    if (core::clip(n.EMPLEADO.str()).empty()) glo.NMBEMP = "";
  });
  f.on("?NAX:TIPO", [&] { sf.type_accepted(); });
  f.on("?Button11", [&] { sf.second_dimension_button(); });
  f.on_open([&] { sf.open(); });
  f.rule([&] { return sf.save(); });
  f.run<frame::WindowFrame>("RENU:FRMNAXEST");
}

}  // namespace renu
