#include "authorization/reports/entry_editor.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "authorization/reports/break_key.h"
#include "authorization/reports/classification.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "frame/window_frame.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"
#include "platform/runtime/thread.h"
#include "suite/fi7/fi7.h"
#include "suite/hosu0/hosu0.h"
#include "suite/murv/murv.h"
#include "suite/payroll/nom.h"
#include "suite/security/windows.h"
#include "suite/sqlsupport/davu.h"
#include "suite/tirba/tirba.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/window.h"

namespace reports {

namespace {

// What a typed value is checked against, the browse offered instead, and the code it gives back.
struct Check {
  std::function<bool(const std::string& value)> exists;  // reads the row with the value
  std::function<void(const std::string& value)> prime;   // primes the browse ("..." buttons)
  std::function<void()> browse;
  std::function<std::string()> chosen;                   // the value taken from the chosen row
};

// What a check may read besides the entry: the payroll given in the vacation editor's own
// entries (the payroll whose periods "Semana" offers).
struct Context {
  const data::QCL& entry;
  std::string tipo_nom, clase_nom;
};

template <class R, class Prime>
bool found(const char* key, Prime prime) {
  auto& f = db::access<R>();
  f.clear();
  prime(f.buffer());
  return f.fetch(key) == 0;
}

// A table whose rows are known by one code: the code field, its key and its select browse. The
// typed value primes the code field, cut to its width.
template <class R, class Code>
Check code_check(Code R::*code, const char* key, void (*browse)()) {
  return Check{[code, key](const std::string& v) { return found<R>(key, [&](R& r) { r.*code = v; }); },
               [](const std::string&) { db::access<R>().clear(); }, browse,
               [code] { return (db::buf<R>().*code).clip(); }};
}

// The codes of a structure dimension: shared (DTS) or of the user's company (DTX).
template <class R>
Check structure_check(const char* key, const std::string& clasifica, void (*browse)()) {
  auto prime = [clasifica](R& r, const std::string& v) {
    glo.INDICE = clasifica;
    if constexpr (std::is_same_v<R, data::DTX>) r.CDGCIA = glo.CIAUSR;
    r.INDICE = clasifica;
    r.CODIGO = v;
  };
  return Check{[prime, key](const std::string& v) { return found<R>(key, [&](R& r) { prime(r, v); }); },
               [prime](const std::string& v) {
                 db::access<R>().clear();
                 prime(db::buf<R>(), v);
               },
               browse, [] { return db::buf<R>().CODIGO.clip(); }};
}

// A payroll as a range holds it: the type as stored (four characters) followed by the class.
std::string payroll_value(const data::NOM& n) { return n.TIPO_NOM.padded() + n.CLASE_NOM.str(); }

// The payroll of "Semana" from the editor's payroll entries into the NOM buffer (cleared when
// there is no such payroll), and from there into the CPR buffer.
void prime_period_payroll(const Context& c) {
  auto& nom = db::access<data::NOM>();
  nom.clear();
  nom.buffer().TIPO_NOM = c.tipo_nom;
  nom.buffer().CLASE_NOM = c.clase_nom;
  if (nom.fetch("NOMLLAVE") != 0) nom.clear();
  auto& cpr = db::access<data::CPR>();
  cpr.clear();
  cpr.buffer().TIPO_NOM = nom.buffer().TIPO_NOM;
  cpr.buffer().CLASE_NOM = nom.buffer().CLASE_NOM;
}

Check payroll_check(const Context&) {
  return Check{[](const std::string& v) {
                 return found<data::NOM>("NOMLLAVE", [&](data::NOM& r) {
                   r.TIPO_NOM = core::sub(v, 1, data::NOM::def().fields[0].capacity);
                   r.CLASE_NOM = core::sub(v, 5, data::NOM::def().fields[1].capacity);
                 });
               },
               [](const std::string&) { db::access<data::NOM>().clear(); }, nom::SLCNOM,
               [] { return payroll_value(db::buf<data::NOM>()); }};
}

Check period_check(const Context& c) {
  return Check{[c](const std::string& v) {
                 prime_period_payroll(c);
                 auto& cpr = db::access<data::CPR>();
                 cpr.buffer().ANO = core::sub(v, 1, 4);
                 cpr.buffer().MES = core::sub(v, 5, 2);
                 cpr.buffer().PERIODO = core::sub(v, 7, 2);
                 return cpr.fetch("CPRLLAVE") == 0;
               },
               [c](const std::string&) { prime_period_payroll(c); }, nom::SLCCPR,
               [] {
                 const data::CPR& p = db::buf<data::CPR>();
                 return p.ANO.padded() + p.MES.padded() + p.PERIODO.str();
               }};
}

// The novelty classes of the type in GLO:TIPO_NV: incapacities, absences or overtime concepts (a
// longer value is checked cut to the code's width, as the record's field takes it).
std::optional<Check> class_check(const Context&) {
  switch (data::type_of(glo.TIPO_NV.str())) {
    case data::NoveltyType::SickLeave: return code_check(&data::INC::INCAPC, "INCLLAVE", fi7::BRWINC);
    case data::NoveltyType::Absence: return code_check(&data::APT::AUSENCIA, "APTLLAVE", fi7::BRWAPT);
    case data::NoveltyType::Overtime: return code_check(&data::CPT::CONCEPTO, "CPTLLAVE", fi7::SLCCPT);
    default: return std::nullopt;
  }
}

// Which editor knows a classification.
enum Editors : unsigned { kNovelty = 1, kVacation = 2, kBoth = 3 };

// The classifications and their checks, for both editors; names in upper case.
struct Classification {
  const char* name;  // nullptr: the structure dimensions
  unsigned editors;
  std::function<std::optional<Check>(const Context&)> make;
};

const std::vector<Classification>& classifications() {
  static const std::vector<Classification> k = {
      {"NOMINA", kBoth, [](const Context& c) { return std::optional(payroll_check(c)); }},
      {"RELACION SINDICAL", kBoth,
       [](const Context&) { return std::optional(code_check(&data::RSI::REL_SINDICAL, "RSILLAVE", tirba::BRWRSI)); }},
      {"RELACION LABORAL", kVacation,
       [](const Context&) { return std::optional(code_check(&data::REL::REL_LABORAL, "RELLLAVE", tirba::BRWREL)); }},
      // The contract type's code has four characters: a longer value is checked cut.
      {"TIPO CONTRATO", kVacation,
       [](const Context&) { return std::optional(code_check(&data::CTB::TP_CONTR, "CTBLLAVE", murv::BRWCTB)); }},
      {"OFICIO", kBoth, [](const Context&) { return std::optional(code_check(&data::OFI::OFICIO, "OFILLAVE", tirba::BRWOFI)); }},
      {nullptr, kBoth,
       [](const Context& c) {
         const std::string clasifica = c.entry.CLASIFICA.clip();
         if (c.entry.PORCIA != 0) return std::optional(structure_check<data::DTX>("DTXLLAVE", clasifica, hosu0::BRWDTX));
         return std::optional(structure_check<data::DTS>("DTSLLAVE", clasifica, hosu0::BRWDTS));
       }},
      {"EMPLEADO", kBoth, [](const Context&) { return std::optional(code_check(&data::EMP::EMPLEADO, "EMPLLAVE", fi7::SLCEMP)); }},
      {"CLASE", kNovelty, class_check},
      {"SEMANA", kVacation, [](const Context& c) { return std::optional(period_check(c)); }},
  };
  return k;
}

std::optional<Check> check_for(const Context& c, unsigned editor) {
  const std::string name = core::upper(c.entry.CLASIFICA.clip());
  for (const Classification& k : classifications()) {
    if (!(k.editors & editor)) continue;
    if (k.name ? name == k.name : is_structure_name(name, true)) return k.make(c);
  }
  return std::nullopt;
}

// Runs a select browse with the request select (view when the user has no rights); its
// response becomes the window's.
int select(const ui::Frame* f, const std::function<void()>& browse) {
  runtime::GlobalRequest() = f ? f->run_request(runtime::kSelectRecord) : runtime::kSelectRecord;
  browse();
  const int r = runtime::GlobalResponse();
  runtime::GlobalRequest() = 0;
  return r;
}

// One editor of the family.
struct Editor {
  const char* procedure;
  unsigned editor;
  // The vacation editor: the payroll entries of "Semana" and the date entries; structure names in
  // any letter case, and a name the structure does not know keeps its name.
  bool vacation;
};

void run_editor(const Editor& m) {
  auto& q = glo.QCL;
  ui::ParameterWindow p(renu::kEditorTitle);
  // The window's own values, empty at every opening.
  core::Text<4> tipo_nom, clase_nom;
  core::Date f_desde, f_hasta;
  bool dates = false;

  p.entry(&q.buffer.CLASIFICA, "?QCL:CLASIFICA", "Clasificacion :", "@s20").control().set_read_only();
  // The priority: an entry in the report's editor, a spin box with its tip in the vacation one.
  if (m.vacation)
    p.spin(&q.buffer.CNS, "?QCL:CNS", "Prioridad", 0, 999, "@n3").tip("Prioridad");
  else
    p.entry(&q.buffer.CNS, "?QCL:CNS", "Prioridad", "@n3");
  p.entry(&q.buffer.CAMPO, "?QCL:CAMPO", "", "@s40").control().set_read_only();
  std::optional<Check> check;
  auto context = [&] { return Context{q.buffer, tipo_nom.str(), clase_nom.str()}; };
  auto refresh_check = [&] { check = check_for(context(), m.editor); };

  // The payroll of "Semana": its type looked up in NOM, its class taken from the row found.
  auto payroll_taken = [&] { clase_nom = db::buf<data::NOM>().CLASE_NOM; };
  if (m.vacation) {
    p.entry(&tipo_nom, "?LOC:TIPO_NOM", "Nómina :", "@s4").tip("Tipo de Nómina Quincenal \\ Mes").on_accepted([&] {
      if (!tipo_nom.blank() || p["?LOC:TIPO_NOM"].required()) {
        auto& nom = db::access<data::NOM>();
        nom.buffer().TIPO_NOM = tipo_nom;
        if (nom.fetch("NOMLLAVE") != 0) {
          if (select(p.frame(), nom::SLCNOM) != runtime::kRequestCompleted) {
            p.window().select("?LOC:TIPO_NOM");
            return;
          }
          tipo_nom = nom.buffer().TIPO_NOM;
        }
      }
      payroll_taken();
    });
    p.entry(&clase_nom, "?LOC:CLASE_NOM", "", "@s4").tip("Clase de Nómina - Empleados - OB").beside();
    p.button("?CALLLOOKUP", "...", [&] {
      db::buf<data::NOM>().TIPO_NOM = tipo_nom;
      if (select(p.frame(), nom::SLCNOM) == runtime::kRequestCompleted) tipo_nom = db::buf<data::NOM>().TIPO_NOM;
      payroll_taken();
    });
  }

  // A typed value is accepted (true), or the field keeps it and gets the focus again.
  auto accept_value = [&](const char* control, core::VarText<21>& field) {
    const std::string value = field.clip();
    if (value.empty() && !p[control].required()) return true;
    refresh_check();
    if (!check || check->exists(value)) return true;
    const int r = select(p.frame(), check->browse);
    runtime::GlobalResponse() = r;
    if (r != runtime::kRequestCompleted) {
      p.window().select(control);
      return false;
    }
    field = check->chosen();
    return true;
  };
  // A date of the date classifications into its entry and, as the day number, into the range.
  auto set_date = [&](bool desde, core::Date d) {
    (desde ? f_desde : f_hasta) = d;
    (desde ? q.buffer.DESDE : q.buffer.HASTA) = d > 0 ? std::to_string(d.days) : std::string();
    if (desde && q.buffer.HASTA.blank()) {
      f_hasta = d;
      q.buffer.HASTA = q.buffer.DESDE;
    }
  };
  // The "..." buttons: the browse opens without a read first; in date mode, the calendar.
  auto lookup = [&](bool desde) {
    if (dates) {
      p["?BUTTON3"].set_text("C");
      p["?BUTTON4"].set_text("C");
      set_date(desde, core::Date(O_CALENDAR((desde ? f_desde : f_hasta).days)));
      return;
    }
    refresh_check();
    if (check) {
      check->prime(desde ? q.buffer.DESDE.clip() : q.buffer.HASTA.clip());
      if (select(p.frame(), check->browse) == runtime::kRequestCompleted)
        (desde ? q.buffer.DESDE : q.buffer.HASTA) = check->chosen();
    }
    // Chosen or not, the from button gives a blank to value the from value.
    if (desde && q.buffer.HASTA.blank()) q.buffer.HASTA = q.buffer.DESDE;
  };

  p.entry(&q.buffer.DESDE, "?QCL:DESDE", "Desde", "@s20").on_accepted([&] {
    if (!accept_value("?QCL:DESDE", q.buffer.DESDE)) return;
    if (m.vacation) {
      if (q.buffer.HASTA.blank()) q.buffer.HASTA = q.buffer.DESDE;
    } else if (q.buffer.HASTA < q.buffer.DESDE) {
      q.buffer.HASTA = q.buffer.DESDE;
    }
  });
  if (m.vacation) p.entry(&f_desde, "?LOC:F_DESDE", "", "@d6.").beside().on_accepted([&] { set_date(true, f_desde); });
  p.button("?BUTTON3", "...", [&] { lookup(true); });
  p.entry(&q.buffer.HASTA, "?QCL:HASTA", "Hasta", "@s20").on_accepted([&] { accept_value("?QCL:HASTA", q.buffer.HASTA); });
  if (m.vacation) p.entry(&f_hasta, "?LOC:F_HASTA", "", "@d6.").beside().on_accepted([&] { set_date(false, f_hasta); });
  p.button("?BUTTON4", "...", [&] { lookup(false); });
  p.button("?BUTTON2", "Aceptar", [&] {
     q.buffer.LLAVE_CNS = q.buffer.CNS;
     q.buffer.LLAVE_CLASIFICA = std::string(core::cut(q.buffer.CLASIFICA.str(), 20));
     q.put();
     runtime::GlobalResponse() = runtime::kRequestCompleted;
     p.window().close();
   }).control().set_icon("Aceptar.ICO");
  p.button("?CANCEL", "Cancelar", [&] {
     runtime::GlobalResponse() = runtime::kRequestCancelled;
     p.window().close();
   }).control().set_icon("cancelar.ico");
  p.window().set_default_button("?BUTTON2");

  p.on_open([&] {
    const std::string name = core::upper(q.buffer.CLASIFICA.clip());
    if (m.vacation) {
      for (const char* c : {"?LOC:F_DESDE", "?LOC:F_HASTA", "?LOC:TIPO_NOM:Prompt", "?LOC:TIPO_NOM", "?LOC:CLASE_NOM",
                            "?CALLLOOKUP"})
        p[c].hide();
    }
    // A structure name keeps its lookup buttons only when it is a dimension of this installation.
    const bool structure = is_structure_name(q.buffer.CLASIFICA.str(), m.vacation);
    if (structure) {
      p["?BUTTON3"].hide();
      p["?BUTTON4"].hide();
      const std::string dimension(core::clip(VERDTR(q.buffer.CLASIFICA.clip())));
      if (!m.vacation || !dimension.empty()) q.buffer.CLASIFICA = dimension;
      if (!dimension.empty()) {
        q.buffer.PORCIA = static_cast<core::Byte>(db::buf<data::DTR>().PORCIA != 0);
        p["?BUTTON3"].unhide();
        p["?BUTTON4"].unhide();
      }
    } else if (m.vacation && is_date_classification(name)) {
      dates = true;
      p["?QCL:DESDE"].hide();
      p["?QCL:HASTA"].hide();
      p["?LOC:F_DESDE"].unhide();
      p["?LOC:F_HASTA"].unhide();
      f_desde = core::Date(static_cast<std::int32_t>(core::numeric_value(q.buffer.DESDE.clip()).to_integer()));
      f_hasta = core::Date(static_cast<std::int32_t>(core::numeric_value(q.buffer.HASTA.clip()).to_integer()));
    } else if (m.vacation && name == "SEMANA") {
      for (const char* c : {"?LOC:TIPO_NOM:Prompt", "?LOC:TIPO_NOM", "?LOC:CLASE_NOM", "?CALLLOOKUP"}) p[c].unhide();
    }
    refresh_check();
  });
  p.run<frame::WindowFrame>(m.procedure);
}

}  // namespace

}  // namespace reports

namespace renu {

const char* const kEditorTitle = "Asignar Clasificacion";

void FRMQCL() { reports::run_editor({"RENU:FRMQCL", reports::kNovelty, false}); }

void FRMQCLVAC() { reports::run_editor({"RENU:FRMQCLVAC", reports::kVacation, true}); }

}  // namespace renu
