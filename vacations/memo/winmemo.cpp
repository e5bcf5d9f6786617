// RENU:WINMEMO: the memo's parameters, the rules between them and the run of the memo.
#include "data/emp.h"
#include "data/globals.h"
#include "frame/window_frame.h"
#include "platform/core/clock.h"
#include "suite/fi7/fi7.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/parameter.h"
#include "vacations/memo/memo.h"

namespace renu {

const char* const kMemoWindowTitle = "Memorando de Vacaciones";

void WINMEMO() {
  ui::ParameterWindow p(kMemoWindowTitle);
  ui::Window& w = p.window();
  auto raise_to = [] {
    if (glo.F_H < glo.F_D) glo.F_H = glo.F_D;
  };
  // The last employee is never below the first one chosen; both hold whole codes.
  auto raise_last = [] {
    if (glo.E_HASTA < glo.E_D) glo.E_HASTA = glo.E_D;
  };
  p.entry(&glo.ANO, "?GLO:ANO", "Año :", "@s4");
  // "Fecha :" heads the two dates, each on its row behind its own word: two headings over two
  // fields of one row would stand on rows of their own, away from the fields they name.
  w.prompt("?GLO:F_D:Prompt", "Fecha :");
  w.prompt("?STRING1", "Desde ");
  p.entry(&glo.F_D, "?GLO:F_D", "", "@d6.").on_accepted(raise_to);
  p.calendar("?BUTTON4", &glo.F_D, "?GLO:F_D").control().set_text("C");
  w.prompt("?STRING2", "Hasta");
  p.entry(&glo.F_H, "?GLO:F_H", "", "@D6.");
  p.calendar("?BUTTON5", &glo.F_H).control().set_text("C");

  ui::Lookup<data::EMP> first;
  first.control = "?GLO:E_D";
  first.key = "EMPLLAVE";
  first.prime = [](data::EMP& e, const std::string& v) { e.EMPLEADO = v; };
  first.code = [](const data::EMP& e) { return e.EMPLEADO.str(); };
  first.browse = [] { fi7::SLCEMP(); };
  ui::Lookup<data::EMP> last = first;
  last.control = "?GLO:E_HASTA";

  p.entry(&glo.E_D, "?GLO:E_D", "Empleado : ", "@s20").on_accepted([&] {
    if (ui::validate_lookup(w, p.frame(), first) == ui::LookupOutcome::Refused) return;
    glo.E_D = w["?GLO:E_D"].value();
    raise_last();
  });
  p.button("?CALLLOOKUP", "...", [&] {
    if (!ui::lookup_button(w, p.frame(), first)) return;
    glo.E_D = w["?GLO:E_D"].value();
    raise_last();
  });
  p.entry(&glo.E_HASTA, "?GLO:E_HASTA", "", "@s20").beside().on_accepted([&] {
    if (ui::validate_lookup(w, p.frame(), last) == ui::LookupOutcome::Refused) return;
    glo.E_HASTA = w["?GLO:E_HASTA"].value();
  });
  p.button("?CALLLOOKUP:2", "...", [&] {
    if (ui::lookup_button(w, p.frame(), last)) glo.E_HASTA = w["?GLO:E_HASTA"].value();
  });
  p.button("?CLOSE", "Informe", [&] {
    MEMOVAC();
    runtime::GlobalResponse() = runtime::kRequestCancelled;
    w.close();
  });
  w.set_cancel_button("?CLOSE");
  p.on_shown([] {
    glo.F_D = core::today();
    glo.F_H = core::today();
  });
  p.run<frame::WindowFrame>("RENU:WINMEMO");
}

}  // namespace renu
