#include "authorization/decisions/decisions.h"

#include <string>
#include <vector>

#include "authorization/decisions/orespta.h"
#include "data/globals.h"
#include "data/nax.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/db/session.h"
#include "suite/security/windows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/window.h"

namespace decisions {
namespace {

// What a button of a decision window does.
enum class Role { Decide, Undo, Close, None };
struct Button {
  const char* name;
  const char* text;
  Role role;
};

// What tells the approval window from the denial window.
struct DecisionKind {
  const char* procedure;
  const char* title;
  const char* tab;
  const char* date_prompt;
  const char* code;      // GLO:TIPORSP of both actions
  const char* calendar;  // the button beside the date
  const char* decide;    // the button that writes the decision on the date
  std::vector<Button> buttons;      // in window order
  core::Date data::NAX::*earliest;  // the novelty's date the decision date may not precede
  const char* too_early;
  bool warn_denied;        // "Novedad Negada - Revise" when the window opens on a denied novelty
  bool show_picked_first;  // a date is shown before it is found too early
};

const DecisionKind kApproval{
    "RENU:AUTORIZ", "Aprobación de Novedades", "&Aprobación", "Fecha de Aprobación :", "1", "?Button4", "?Aceptar",
    {{"?Cancel", "Salir", Role::Close}, {"?Button5", "Desaprobar", Role::Undo}, {"?Aceptar", "Aprobar", Role::Decide}},
    &data::NAX::F_NOVEDAD, "Fecha de Aprobación debe ser >= Fecha de Registro de la Novedad", true, false};

const DecisionKind kDenial{
    "RENU:NEGACION", "Negación de Novedades", "&Negación", "Fecha :", "2", "?Button5", "?Aceptar",
    {{"?Aceptar", "Negar", Role::Decide}, {"?Button6", "Deshacer", Role::Undo}, {"?Ayuda", "Ayuda", Role::None},
     {"?Close", "Salir", Role::Close}},
    &data::NAX::F1, "Fecha de Negación debe ser >= Fecha de Registro de la Novedad", false, true};

constexpr const char* kDate = "?GLO:FCHRSP";
const std::string kNotStored = "No se pudo grabar la decisión: ";

void run_decision(const DecisionKind& k) {
  const data::NAX& n = db::buf<data::NAX>();
  core::Text<8> user = glo.USUARIO;
  ui::ParameterWindow p(k.title);
  p.sheet("?Sheet1", "?Tab1", k.tab);
  p.entry(&user, "?Loc:Usuario", "Usuario :", "@s8").control().set_read_only();
  // A date before the novelty's own is told at once; the action waits for a good one.
  p.entry(&glo.FCHRSP, kDate, k.date_prompt, "@D6.").on_accepted([&] {
    if (glo.FCHRSP <= 0 || glo.FCHRSP >= n.*k.earliest) return;
    if (k.show_picked_first) p.redisplay();
    ui::Dialogs::message(k.too_early);
  });
  p.calendar(k.calendar, &glo.FCHRSP, kDate).tip("Calendario");
  auto decide = [&](bool with_date) {
    if (!with_date) glo.FCHRSP = 0;
    glo.TIPORSP = k.code;
    // ORESPTA itself says nothing of its write; the clerk is told when the database refused it,
    // so a decision that was not stored never looks taken.
    // A database busy with another user's write is told as such, and the clerk may try again.
    for (;;) {
      db::last_error().clear();
      ORESPTA();
      if (!db::last_error().failed()) break;
      if (db::is_busy(db::last_error())) {
        if (ui::ask_retry_busy(data::NAX::def().name)) continue;
      } else {
        ui::Dialogs::message(kNotStored + db::last_error().file_error, k.title, ui::Icon::Exclamation);
      }
      break;
    }
    p.window().close();
  };
  for (const Button& b : k.buttons) {
    switch (b.role) {
      case Role::Decide: p.button(b.name, b.text, [&] { decide(true); }); break;
      case Role::Undo: p.button(b.name, b.text, [&] { decide(false); }); break;
      case Role::Close: p.close_button(b.name, b.text); break;
      case Role::None: p.button(b.name, b.text); break;
    }
  }
  // Only for a novelty (the window may also be started on its own, with none), and only with a
  // date not before the novelty's own.
  p.enabled_when(k.decide, [&] { return !n.NUMERO.blank() && glo.FCHRSP > 0 && glo.FCHRSP >= n.*k.earliest; });
  p.on_shown([&] {
    glo.TIPORSP = k.code;
    if (k.warn_denied && n.ESTADO_APROB == "2") ui::Dialogs::message("Novedad Negada - Revise");
    if (glo.FCHRSP > 0 && glo.FCHRSP < n.*k.earliest) ui::Dialogs::message(k.too_early);
  });
  p.run<frame::WindowFrame>(k.procedure);
}

}  // namespace

void register_procedures() {
  frame::register_procedure("RENU:MENUAUT", renu::MENUAUT);
  frame::register_procedure("RENU:AUTORIZ", renu::AUTORIZ);
  frame::register_procedure("RENU:NEGACION", renu::NEGACION);
}

}  // namespace decisions

namespace renu {

void AUTORIZ() { decisions::run_decision(decisions::kApproval); }
void NEGACION() { decisions::run_decision(decisions::kDenial); }

void MENUAUT() {
  ui::ParameterWindow p("Autorización de Novedades");
  p.button("?Button2", "Aprobación", AUTORIZ);
  p.button("?Button3", "Negación", NEGACION);
  p.close_button("?Close", "&Salir");
  // An empty list in the browse leaves no novelty to decide on.
  auto has_novelty = [] { return !db::buf<data::NAX>().NUMERO.blank(); };
  p.enabled_when("?Button2", has_novelty);
  p.enabled_when("?Button3", has_novelty);
  p.run<frame::WindowFrame>("RENU:MENUAUT");
}

}  // namespace renu
