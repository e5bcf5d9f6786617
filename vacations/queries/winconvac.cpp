/*
 * Puts a parameter window over two global dates and runs one of five browses on them. The controls
 * are all declared first; the button actions fire later, while `p.run` at the end drives the
 * window.
 */
#include "vacations/queries/winconvac.h"

#include <functional>

#include "data/globals.h"
#include "frame/window_frame.h"
#include "suite/vacation/queries.h"
#include "platform/ui/engines/parameter.h"

namespace renu {

const char* const kVacationQueryTitle = "Consulta de vacaciones entre Fechas";

void WINCONVAC() {
  ui::ParameterWindow p(kVacationQueryTitle);
  // "Fecha :" heads the two dates below it.
  p.window().prompt("?STRING1", "Fecha :");
  p.entry(&glo.F_D, "?GLO:F_D", "Desde", "@d6.");
  p.calendar("?BUTTON9", &glo.F_D).control().set_text("C");
  p.entry(&glo.F_H, "?GLO:F_H", "Hasta", "@D6.");
  p.calendar("?BUTTON10", &glo.F_H).control().set_text("C");
  // `browse` is copied because this parameter is gone by the time a button is pressed; `p` can be
  // held by reference, as it lives until `run` returns. The refusal comes before the action, so a
  // zero date leaves GLO:F_I and GLO:F_F untouched.
  auto query = [&p](const char* control, const char* text, void (*browse)()) {
    p.button(control, text, [&p, browse] {
       glo.F_I = glo.F_D;
       glo.F_F = glo.F_H;
       p.redisplay();
       browse();
     }).refuse_when([] { return glo.F_D <= 0 || glo.F_H <= 0; },
                    {"Faltan Parametros por llenar", "Advertencia", ui::Icon::Information}, "?GLO:F_D");
  };
  query("?BUTTON5", "Personal a Salir", guw::SLCVACASL);
  query("?BUTTON7", "Personal que Salió", guw::SLCVACSL);
  query("?BUTTON11", "Personal en Vacaciones", guw::SLCENVAC);
  query("?BUTTON6", "Historia Vacaciones", guw::SLCHVA);
  query("?BUTTON8", "Vacaciones Adelantadas", guw::SLCVACADEL);
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  p.run<frame::WindowFrame>("RENU:WINCONVAC");
}

}  // namespace renu
