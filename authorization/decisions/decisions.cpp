#include "authorization/decisions/decisions.h"

#include <string>
#include <vector>

#include "authorization/decisions/orespta.h"
#include "data/globals.h"
#include "data/nax.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/db/session.h"
#include "platform/siblings/security/windows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace decisions {
namespace {

struct Button {
  const char* name;
  const char* text;
};

// What tells the approval window from the denial window.
struct DecisionKind {
  const char* procedure;
  const char* title;
  const char* tab;
  const char* date_prompt;
  const char* code;      // GLO:TIPORSP of both actions
  const char* calendar;  // the button beside the date
  const char* act;       // writes the decision on the date
  const char* undo;      // writes no decision
  const char* cancel;    // closes without writing
  std::vector<Button> buttons;  // in window order
  core::Date data::NAX::*earliest;  // the novelty's date the decision date may not precede
  const char* too_early;
  bool warn_denied;         // "Novedad Negada - Revise" when the window opens on a denied novelty
  bool show_picked_first;   // after the calendar, the date is shown before it is checked
};

const DecisionKind kApproval{
    "RENU:AUTORIZ", "Aprobación de Novedades", "&Aprobación", "Fecha de Aprobación :", "1", "?Button4",
    "?Aceptar", "?Button5", "?Cancel",
    {{"?Cancel", "Salir"}, {"?Button5", "Desaprobar"}, {"?Aceptar", "Aprobar"}},
    &data::NAX::F_NOVEDAD, "Fecha de Aprobación debe ser >= Fecha de Registro de la Novedad", true, false};

const DecisionKind kDenial{
    "RENU:NEGACION", "Negación de Novedades", "&Negación", "Fecha :", "2", "?Button5",
    "?Aceptar", "?Button6", "?Close",
    {{"?Aceptar", "Negar"}, {"?Button6", "Deshacer"}, {"?Ayuda", "Ayuda"}, {"?Close", "Salir"}},
    &data::NAX::F1, "Fecha de Negación debe ser >= Fecha de Registro de la Novedad", false, true};

constexpr const char* kDate = "?GLO:FCHRSP";

void run_decision(const DecisionKind& k) {
  ui::Window w(k.title);
  w.sheet("?Sheet1");
  w.tab("?Tab1", k.tab);
  const core::Text<8> user = glo.USUARIO;
  w.prompt("?Loc:Usuario:Prompt", "Usuario :").in("?Tab1");
  w.entry("?Loc:Usuario", "@s8", user.str()).in("?Tab1").set_read_only();
  w.prompt("?GLO:FCHRSP:Prompt", k.date_prompt).in("?Tab1");
  w.entry(kDate, "@D6.", std::to_string(glo.FCHRSP)).in("?Tab1");
  w.button(k.calendar, "...").in("?Tab1").set_tip("Calendario");
  for (const Button& b : k.buttons) w.button(b.name, b.text);

  frame::WindowFrame f(w, k.procedure);
  if (!f.init()) return;
  w.open();
  f.after_open();
  // The action follows the date only where the user's rights leave it.
  const bool act_allowed = w[k.act].enabled();

  const data::NAX& n = db::buf<data::NAX>();
  auto take_date = [&] {
    const std::string& v = w[kDate].value();
    glo.FCHRSP = v.empty() ? 0 : std::stoi(v);
  };
  auto show_date = [&] { w[kDate].set_value(std::to_string(glo.FCHRSP)); };
  // The action only for a date, and never for one before the novelty's own.
  auto check_date = [&] {
    w[k.act].disable();
    if (glo.FCHRSP <= 0) return;
    if (glo.FCHRSP >= n.*k.earliest) {
      if (act_allowed) w[k.act].enable();
    } else {
      ui::Dialogs::message(k.too_early);
    }
  };
  auto decide = [&](bool with_date) {
    take_date();
    if (!with_date) glo.FCHRSP = 0;
    glo.TIPORSP = k.code;
    ORESPTA();
    w.close();
  };

  glo.TIPORSP = k.code;
  if (k.warn_denied && n.ESTADO_APROB == "2") ui::Dialogs::message("Novedad Negada - Revise");
  check_date();
  while (auto ev = w.next_event()) {
    if (f.take_event(*ev) || ev->kind != ui::EventKind::Accepted) continue;
    const std::string& c = ev->control;
    if (c == kDate) {
      take_date();
      check_date();
      show_date();
    } else if (c == k.calendar) {
      take_date();
      glo.FCHRSP = O_CALENDAR(glo.FCHRSP);
      if (k.show_picked_first) show_date();
      check_date();
      show_date();
    } else if (c == k.act) {
      decide(true);
    } else if (c == k.undo) {
      decide(false);
    } else if (c == k.cancel) {
      w.close();
    }
  }
  f.kill();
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
  ui::Window w("Autorización de Novedades");
  w.button("?Button2", "Aprobación");
  w.button("?Button3", "Negación");
  w.button("?Close", "&Salir");
  frame::WindowFrame f(w, "RENU:MENUAUT");
  if (!f.init()) return;
  w.open();
  f.after_open();
  if (db::buf<data::NAX>().NUMERO.blank()) {  // the browse's list was empty
    w["?Button2"].disable();
    w["?Button3"].disable();
  }
  while (auto ev = w.next_event()) {
    if (f.take_event(*ev) || ev->kind != ui::EventKind::Accepted) continue;
    if (ev->control == "?Button2") AUTORIZ();
    else if (ev->control == "?Button3") NEGACION();
    else if (ev->control == "?Close") w.close();
  }
  f.kill();
}

}  // namespace renu
