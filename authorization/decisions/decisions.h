#pragma once
// The single decisions on one novelty. The novelty browses call the decision menu from their
// button "Autorizaciones" on their own thread, after loading the highlighted novelty into the
// thread's NAX buffer; the menu and the two decision windows act on that buffer and never look a
// novelty up themselves. The browse reloads its list when the menu closes.
//
//   db::buf<data::NAX>() = highlighted;   // the browse's row, read from NAX
//   renu::MENUAUT();                      // "Aprobación" / "Negación" / "&Salir", as often as wanted
//
// The approval and denial windows edit one shared date, GLO:FCHRSP, so each opens with the date
// used last in the process; "Desaprobar" and "Deshacer" set it back to 0. Each decision is written
// by ORESPTA.
namespace renu {
// "Autorización de Novedades": "Aprobación" calls AUTORIZ, "Negación" calls NEGACION; the menu
// stays open after each. With no novelty in the buffer both are disabled.
void MENUAUT();
// "Aprobación de Novedades": "Aprobar" with a date not earlier than the novelty's registration
// date, "Desaprobar" back to no decision, "Salir" without writing.
void AUTORIZ();
// "Negación de Novedades": "Negar" with a date not earlier than the novelty's first date,
// "Deshacer" back to no decision, "Salir" without writing.
void NEGACION();
}  // namespace renu

namespace decisions {
// Registers the decision windows by name for the launcher.
void register_procedures();
}  // namespace decisions
