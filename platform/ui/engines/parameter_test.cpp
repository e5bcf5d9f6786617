// What every parameter window does, under no frame: bound values both ways, refusal rules in order
// with their message and focus, and a user's close while a process runs.
#include "platform/ui/engines/parameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/types.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

// Shared by the window's thread and the test thread. yields and ended are atomic, and yields is
// read while the process still runs; the plain members are read once a press has returned or the
// thread has finished.
struct Values {
  core::Date from;
  core::Text<10> name;
  core::Byte choice = 0;
  int runs = 0;
  std::atomic<int> yields{0};
  std::atomic<bool> ended{false};
};

// Blocks in run() until the window closes, so ended turns true only after that. With slow, the
// process lasts at least 200 steps of 2 ms, 400 ms in all, leaving time to close the window in the
// middle.
void window(Values& v, bool slow) {
  ui::ParameterWindow p("Parámetros");
  p.entry(&v.from, "?GLO:F_D", "Desde :", "@d6.");
  p.entry(&v.name, "?NAME", "Nombre :", "@s10").on_accepted([&v] { v.name = core::upper(v.name.str()); });
  p.option(&v.choice, "?OPT", "Opción", {{"Si", "1"}, {"No", "0"}});
  auto process = [&v, &p, slow] {
    ++v.runs;
    // Overwrites the typed name so that the test can see the window show a value the process set.
    v.name = "HECHO";
    if (!slow) return;
    for (int i = 0; i < 200; ++i) {
      p.yield();
      ++v.yields;
      std::this_thread::sleep_for(2ms);
    }
  };
  // The rules are tested in the order chained: with date and name both blank only the date's
  // message appears, and the process starts once no rule refuses.
  p.button("?OK", "Aceptar", process)
      .refuse_when([&v] { return v.from <= 0; }, {"Falta la fecha", "Revise", ui::Icon::WinLogo}, "?GLO:F_D")
      .refuse_when([&v] { return v.name.blank(); }, {"Falta el nombre", "Revise", ui::Icon::Question}, "?NAME");
  p.close_button("?Close", "Salir");
  p.run(nullptr);
  v.ended = true;
}

TEST(ParameterWindow, RulesInOrderThenTheProcessAndValuesBothWays) {
  ui::ScriptedDriver user;
  Values v;
  const int n = runtime::start([&v] { window(v, false); });
  auto w = user.wait("Parámetros");
  EXPECT_EQ(w.value("?OPT"), "0");
  user.answer(ui::button::OK);
  w.press("?OK");
  EXPECT_EQ(user.messages().back().text, "Falta la fecha");
  EXPECT_EQ(w.snapshot()->focus, "?GLO:F_D");
  w.type("?GLO:F_D", "05.03.2024");
  user.answer(ui::button::OK);
  w.press("?OK");
  EXPECT_EQ(user.messages().back().text, "Falta el nombre");
  EXPECT_EQ(w.snapshot()->focus, "?NAME");
  EXPECT_EQ(v.runs, 0);
  w.type("?NAME", "ana");
  EXPECT_EQ(w.value("?NAME"), "ANA") << "the entry's rule ran and the window shows its result";
  w.choose("?OPT", "Si");
  w.press("?OK");
  EXPECT_EQ(v.runs, 1);
  // date_mdy takes the month first, while the entry was typed day first: 05.03.2024 is 5 March.
  EXPECT_EQ(v.from, core::Date(core::date_mdy(3, 5, 2024)));
  EXPECT_EQ(v.choice, 1);
  EXPECT_EQ(w.value("?NAME"), "HECHO") << "shown again after the process";
  EXPECT_EQ(user.messages().size(), 2u);
  w.press("?Close");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, 20s));
}

TEST(ParameterWindow, ClosingWhileAProcessRunsWaitsForItsEnd) {
  for (const bool by_button : {false, true}) {
    SCOPED_TRACE(by_button ? "Salir" : "the window closed");
    ui::ScriptedDriver user;
    Values v;
    // Filled in beforehand so that neither rule refuses and "?OK" starts the process without a
    // dialog.
    v.from = 1;
    v.name = "x";
    const int n = runtime::start([&v] { window(v, true); });
    auto w = user.wait("Parámetros");
    w.press("?OK");  // returns at the process's first yield point
    if (by_button)
      w.press("?Close");
    else
      w.close();
    EXPECT_LT(v.yields, 200) << "closed while the process ran";
    ASSERT_TRUE(runtime::wait_finished(n, 20s)) << "the close taken at a yield point ends the window afterwards";
    EXPECT_EQ(v.runs, 1);
    EXPECT_EQ(v.yields, 200) << "the process was not cut short";
    EXPECT_TRUE(v.ended);
  }
}

// Needs neither a driver nor a thread: the names are checked while the controls are declared,
// before any run().
TEST(ParameterWindow, RuleFocusOnAControlNotDeclaredFailsAtOnce) {
  ui::ParameterWindow p("x");
  core::Date d;
  p.entry(&d, "?D", "D :", "@d6.");
  EXPECT_THROW(p.button("?OK", "Aceptar").refuse_when([] { return true; }, {"m"}, "?NOPE"), std::out_of_range);
  EXPECT_THROW(p.entry(&d, "?D", "", "@d6."), std::invalid_argument) << "a name used twice";
}

}  // namespace
