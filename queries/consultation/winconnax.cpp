// RENU:WINCONNAX: the type list and the five state buttons of the consultations.
#include <functional>
#include <string>
#include <vector>

#include "data/globals.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/ui/engines/parameter.h"
#include "queries/consultation/consultation.h"
#include "queries/consultation/state.h"

namespace renu {

const char* const kQueryWindowTitle = "Consultas de Autorizaciones";

namespace {

// DispatchAuthorizationQuery: the state, the title of the type and state, the type's browse.
void dispatch_query(const char* state) {
  glo.ESTADO_NV = state;
  struct Browse {
    const char* letter;
    void (*run)();
  };
  static const Browse kBrowses[] = {
      {"A", SLCNAXAPE}, {"I", SLCNAXINE}, {"V", SLCNAXVAC}, {"H", SLCNAXNVN}, {"P", SLCNAXMSP}};
  const std::string t = glo.TIPO_NV.upper();
  for (const Browse& b : kBrowses)
    if (core::clip(t) == b.letter) {
      glo.TITULO_NV = queries::query_title(b.letter, state);
      b.run();
      return;
    }
}

}  // namespace
}  // namespace renu

namespace queries {

// The type list's entries: each stores the first letter of its text.
std::vector<ui::Item> type_items() {
  std::vector<ui::Item> items;
  std::string entries = queries::kTypeEntries;
  std::size_t from = 0;
  while (from <= entries.size()) {
    const std::size_t bar = entries.find('|', from);
    const std::string text = entries.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    items.push_back({text, text.substr(0, 1)});
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return items;
}

// The five state buttons of the query and report windows, in their order on the window.
void state_buttons(ui::ParameterWindow& p, const std::function<void(const char* state)>& pressed) {
  struct Button {
    const char* control;
    const char* text;
    const char* state;
  };
  static const Button kButtons[] = {{"?BUTTON5", "Novedades Generadas", "1"},
                                    {"?BUTTON7", "Novedades sin Generar", "2"},
                                    {"?BUTTON6", "Novedades Autorizadas", "3"},
                                    {"?BUTTON8", "Novedades sin Autorizar", "4"},
                                    {"?BUTTON8:2", "Novedades Negadas", "5"}};
  for (const Button& b : kButtons) p.button(b.control, b.text, [pressed, state = b.state] { pressed(state); });
}

}  // namespace queries

namespace renu {

void WINCONNAX() {
  ui::ParameterWindow p(kQueryWindowTitle);
  p.drop_list(&glo.TIPO_NV, "?GLO:TIPO_NV", "Tipo de Novedades :", queries::type_items());
  queries::state_buttons(p, dispatch_query);
  p.close_button("?CLOSE", "Salir").control().set_icon("Exits.ico");
  // Whatever type another window left, the window opens on absences.
  p.on_shown([] { glo.TIPO_NV = "A"; });
  p.run<frame::WindowFrame>("RENU:WINCONNAX");
}

}  // namespace renu

namespace queries {
void register_consultation() { frame::register_procedure("RENU:WINCONNAX", renu::WINCONNAX); }
}  // namespace queries
