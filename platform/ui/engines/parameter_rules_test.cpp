// The parameter window's enabled rules and its step once shown, under a stand-in frame that
// disables one control the way the user's rights do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/thread.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/scripted_driver.h"

namespace {

// Disables "?Vetado" and hides "?Oculto" once the window opens, as the user's rights would.
class RightsFrame : public ui::Frame {
 public:
  // ParameterWindow::run<F> builds the frame as F(window, procedure), so the second parameter has
  // to be accepted even though nothing here uses it.
  RightsFrame(ui::Window& w, std::string_view) : w_(w) {}
  bool init() { return true; }
  int request() const override { return opened_with; }
  // Static because run<F> creates the frame inside the window's thread, where a test cannot reach
  // the instance. It is a plain int, so set it before that thread starts and leave it alone until
  // the thread has finished.
  static inline int opened_with = 0;  // the request the window is opened with
  int run_request(int r) const override { return r; }
  void after_open() override {
    // The has() checks let windows without these controls share the frame. A control disabled or
    // hidden here must stay so even while its rule's test holds.
    if (w_.has("?Vetado")) w_["?Vetado"].disable();
    if (w_.has("?Oculto")) w_["?Oculto"].hide();
  }
  bool take_event(const ui::Event&) override { return false; }
  void kill() override {}
  const std::string& rights_name() const override { return name_; }
  ui::UpdateButtons update_buttons() const override { return {}; }
  ui::BrowseOffers browse_offers() const override { return {}; }
  bool apply_field_rights(ui::Window&, std::string_view, const std::vector<ui::FieldRightsPass>&) override { return true; }
  std::unique_ptr<ui::AuditTrail> open_audit(std::string_view, std::string) override { return nullptr; }
  ui::SelfServiceView self_service_view(std::string_view, bool) override { return {}; }

 private:
  ui::Window& w_;
  std::string name_ = "Prueba";
};

TEST(ParameterWindowRules, EnabledByARuleWithinTheRightsAndAStepOnceShown) {
  ui::ScriptedDriver user;
  // Atomic because the window's thread writes it and the test's thread reads it.
  std::atomic<bool> shown_open{false};
  // run() occupies its thread until the window closes, so the window gets its own and the test's
  // thread plays the user.
  const int t = runtime::start([&] {
    core::Date day;
    ui::ParameterWindow p("Reglas");
    p.entry(&day, "?Fecha", "Fecha :", "@d6.");
    p.button("?Accion", "Acción");
    p.button("?Vetado", "Vetado");
    p.close_button("?Salir", "Salir");
    p.enabled_when("?Accion", [&] { return day > 0; });
    // Same test as for ?Accion, so any difference between the two buttons comes from the frame's
    // rights alone.
    p.enabled_when("?Vetado", [&] { return day > 0; });
    p.on_shown([&] {
      shown_open = p.window().is_open();
      ui::Dialogs::message("abierta");
    });
    p.run<RightsFrame>("PRUEBA");
  });
  // The message raised in on_shown holds up the window's thread until it is answered, so the
  // answer comes before the wait for the window.
  user.answer(ui::button::OK);
  auto w = user.wait("Reglas");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "abierta");
  EXPECT_TRUE(shown_open);
  EXPECT_FALSE(w.enabled("?Accion"));
  EXPECT_FALSE(w.enabled("?Vetado"));
  // The accepted entry writes day before the rules are checked again, so day > 0 now holds for
  // both buttons and only the rights keep ?Vetado disabled.
  w.type("?Fecha", "20.03.2026");
  EXPECT_TRUE(w.enabled("?Accion"));
  EXPECT_FALSE(w.enabled("?Vetado")) << "a rule never enables what the rights disabled";
  // Emptying the entry brings day back to a value that is not above 0, which shows that the rule
  // also disables again.
  w.type("?Fecha", "");
  EXPECT_FALSE(w.enabled("?Accion"));
  w.press("?Salir");
  user.wait_closed(w);
  // The thread's lambda holds references to this function's locals, so it has to end before they
  // go out of scope.
  ASSERT_TRUE(runtime::wait_finished(t, std::chrono::seconds(10)));
}

// The status bar tells the request the frame opened the window with, in its second zone.
TEST(ParameterWindowRules, TheStatusBarTellsTheRequest) {
  // Insert, change and view have a text; request 0 and delete leave the second zone empty.
  const struct {
    int request;
    const char* shown;
  } cases[] = {{0, ""}, {runtime::kInsertRecord, "Alta"}, {runtime::kChangeRecord, "Cambio"},
               {runtime::kViewRecord, "Consulta"}, {runtime::kDeleteRecord, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    ui::ScriptedDriver user;
    RightsFrame::opened_with = c.request;
    const int t = runtime::start([] {
      ui::ParameterWindow p("Estado");
      p.status("?StatusBar", {"Consulta", "Alta", "Cambio"});
      p.close_button("?Salir", "Salir");
      p.run<RightsFrame>("PRUEBA");
    });
    auto w = user.wait("Estado");
    const auto zones = w.control("?StatusBar").zones;
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0], "");
    EXPECT_EQ(zones[1], c.shown);
    w.press("?Salir");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, std::chrono::seconds(10)));
  }
  // The static outlives this test, so it goes back to 0 for windows opened later in the same
  // process.
  RightsFrame::opened_with = 0;
}

// One rule over several controls asks its test once an event; a visibility rule hides and shows
// its controls with the test, never showing what the rights hid, and a step once shown sees its
// variables shown.
TEST(ParameterWindowRules, OneTestForSeveralControlsAndVisibilityWithinTheRights) {
  ui::ScriptedDriver user;
  std::atomic<int> asked{0};
  std::atomic<int> events{0};
  const int t = runtime::start([&] {
    // One character is enough: the variable receives the item's value, "A" or "H", and not its
    // text "Uno" or "Dos".
    core::Text<1> kind;
    core::Text<2> batch;
    ui::ParameterWindow p("Visibilidad");
    p.drop_list(&kind, "?Tipo", "Tipo :", {{"Uno", "A"}, {"Dos", "H"}}).on_accepted([&] { ++events; });
    p.entry(&batch, "?Lote", "Lote :", "@s2");
    p.button("?Oculto", "Oculto");
    p.button("?Uno", "Uno");
    p.button("?Dos", "Dos");
    p.close_button("?Salir", "Salir");
    p.enabled_when({"?Uno", "?Dos"}, [&] {
      ++asked;
      return kind == "H";
    });
    p.shown_when({"?Lote:Prompt", "?Lote", "?Oculto"}, [&] { return kind == "H"; });
    // kind is still empty when the window opens. The expectations below therefore hold only if
    // both the displayed values and the rules are brought up to date after this step.
    p.on_shown([&] { kind = "H"; });
    p.run<RightsFrame>("PRUEBA");
  });
  auto w = user.wait("Visibilidad");
  EXPECT_EQ(w.value("?Tipo"), "H") << "the step once shown is shown";
  EXPECT_TRUE(w.enabled("?Uno"));
  EXPECT_TRUE(w.enabled("?Dos"));
  EXPECT_FALSE(w.hidden("?Lote"));
  EXPECT_FALSE(w.hidden("?Lote:Prompt"));
  EXPECT_TRUE(w.hidden("?Oculto")) << "a rule never shows what the rights hid";
  // Opening the window has already run the test, so the count is compared with this starting point
  // rather than with a fixed number.
  const int before = asked;
  // Choosing "Uno" stores "A", so kind == "H" fails: one run of the shared test disables both
  // buttons, and the visibility rule hides the entry and its prompt.
  w.choose("?Tipo", "Uno");
  EXPECT_EQ(events, 1);
  EXPECT_EQ(asked, before + 1) << "one test for the two buttons";
  EXPECT_FALSE(w.enabled("?Uno"));
  EXPECT_FALSE(w.enabled("?Dos"));
  EXPECT_TRUE(w.hidden("?Lote"));
  EXPECT_TRUE(w.hidden("?Lote:Prompt"));
  // "Dos" stores "H" again and the entry returns, while ?Oculto, under the same rule, stays hidden
  // by the rights.
  w.choose("?Tipo", "Dos");
  EXPECT_FALSE(w.hidden("?Lote"));
  EXPECT_TRUE(w.hidden("?Oculto"));
  w.press("?Salir");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, std::chrono::seconds(10)));
}

}  // namespace
