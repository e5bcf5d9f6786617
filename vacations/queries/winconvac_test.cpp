// The vacation query window as the clerk drives it from the tree: the range it shows, the message
// for a missing date, and the range each query browse receives.
#include "vacations/queries/winconvac.h"

#include <gtest/gtest.h>

#include <string>

#include "data/globals.h"
#include "frame/procedures.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/core/picture.h"
#include "suite/vacation/queries.h"
#include "platform/ui/scripted_driver.h"
#include "vacations/register.h"

namespace {

using namespace std::chrono_literals;
using core::date_mdy;
using Q = guw::VacationQuery;

// The window and the tests share the `glo` dates, so each test starts from zeros and sets the
// range it needs before opening the window.
class VacationQueryWindowTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    grant_all("Renu:WinConVAC");
    vacations::register_procedures();
    glo.F_D = 0;
    glo.F_H = 0;
    // Zeros here let a test tell a refused query from one that handed a range over.
    glo.F_I = 0;
    glo.F_F = 0;
  }
  void TearDown() override {
    // The window's thread reads and writes the same globals, so it must end before they are
    // cleared.
    runtime::wait_all_finished(20s);
    glo.F_D = 0;
    glo.F_H = 0;
    ClerkTest::TearDown();
  }
  // Starts the procedure found in the registry rather than calling WINCONVAC directly, so the
  // registration is tested too. It runs on its own thread, and the wait for its title returns the
  // window to drive.
  ui::ScriptedWindow open() {
    const frame::Procedure p = frame::find_procedure_by_name("RENU:WINCONVAC");
    EXPECT_TRUE(p) << "the leaf's procedure is registered";
    runtime::start(p);
    return user.wait(renu::kVacationQueryTitle);
  }
  // Presses a query button and returns the range its browse received (then closes the browse).
  std::pair<std::int32_t, std::int32_t> query(ui::ScriptedWindow& w, const char* button, Q q) {
    w.press(button);
    auto b = user.wait(guw::query_title(q));
    // Read while the browse is open: the button's action fills both globals before it calls the
    // browse, so they are set once its title appears.
    const std::pair<std::int32_t, std::int32_t> got{glo.F_I.days, glo.F_F.days};
    b.press("?Close");
    user.wait_closed(b);
    return got;
  }
  ui::ScriptedDriver user{20s};
};

TEST_F(VacationQueryWindowTest, ShowsTheRangeTheGlobalsHoldAndHandsItToEachBrowse) {
  glo.F_D = date_mdy(3, 1, 2026);  // left by another parameter window
  glo.F_H = date_mdy(3, 31, 2026);
  auto w = open();
  EXPECT_EQ(w.text("?GLO:F_D"), "01.03.2026");
  EXPECT_EQ(w.text("?GLO:F_H"), "31.03.2026");
  EXPECT_EQ(w.text("?BUTTON9"), "C");
  // No date recurs in its column, so a range left over from the previous button cannot pass for
  // the new one.
  const struct {
    const char* button;
    Q q;
    const char* from;
    const char* to;
  } cases[] = {
      {"?BUTTON5", Q::ToLeave, "01.03.2026", "31.03.2026"},
      {"?BUTTON7", Q::Left, "02.03.2026", "30.03.2026"},
      {"?BUTTON11", Q::OnVacation, "10.04.2026", "20.04.2026"},
      {"?BUTTON6", Q::History, "01.01.2025", "31.12.2025"},
      {"?BUTTON8", Q::Advanced, "31.12.2026", "01.01.2026"},  // inverted: handed over as it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    w.type("?GLO:F_D", c.from);
    w.type("?GLO:F_H", c.to);
    const auto got = query(w, c.button, c.q);
    // Turns the typed text back into the day number the globals hold, so that both sides compare
    // as integers.
    EXPECT_EQ(got.first, core::deformat_integer(c.from, "@d6."));
    EXPECT_EQ(got.second, core::deformat_integer(c.to, "@d6."));
    EXPECT_TRUE(w.is_open()) << "the window stays open for another query";
  }
  EXPECT_TRUE(user.messages().empty());
  w.press("?CLOSE");
  user.wait_closed(w);
}

TEST_F(VacationQueryWindowTest, AMissingDateIsToldAndNoBrowseOpens) {
  // From-date missing, to-date missing, then both: either one alone is enough to refuse.
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"", "31.03.2026"}, {"01.03.2026", ""}, {"", ""}};
  auto w = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    w.type("?GLO:F_D", c.from);
    w.type("?GLO:F_H", c.to);
    // Focus starts on the to-date, so finding it on the from-date afterwards shows that the
    // refusal moved it, even when the to-date is the one missing.
    w.focus("?GLO:F_H");
    // Messages pile up over the cases, so the check is for one more than before: 0 to 1, 1 to 2, 2
    // to 3.
    const std::size_t before = user.messages().size();
    user.answer(ui::button::OK);
    w.press("?BUTTON6");
    ASSERT_EQ(user.messages().size(), before + 1);
    const ui::MessageRecord m = user.messages().back();
    EXPECT_EQ(m.text, "Faltan Parametros por llenar");
    EXPECT_EQ(m.caption, "Advertencia");
    EXPECT_EQ(m.icon, ui::Icon::Information);
    EXPECT_EQ(m.buttons, ui::button::OK);
    EXPECT_EQ(w.snapshot()->focus, "?GLO:F_D");
    EXPECT_FALSE(user.is_open(guw::query_title(Q::History)));
  }
  EXPECT_EQ(glo.F_I.days, 0) << "nothing handed over";
  w.press("?CLOSE");
  user.wait_closed(w);
}

// Each calendar must write its own date. The second pick, 10 January, falls before the first, 15
// February, which leaves the range inverted.
TEST_F(VacationQueryWindowTest, TheCalendarReplacesTheDate) {
  glo.F_D = date_mdy(3, 1, 2026);
  glo.F_H = date_mdy(3, 31, 2026);
  auto w = open();
  user.answer_day(date_mdy(2, 15, 2026));
  w.press("?BUTTON9");
  EXPECT_EQ(w.text("?GLO:F_D"), "15.02.2026");
  user.answer_day(date_mdy(1, 10, 2026));
  w.press("?BUTTON10");
  EXPECT_EQ(w.text("?GLO:F_H"), "10.01.2026") << "no order check between the two dates";
  // Running a query shows that the picked days reached the globals and not just the text on
  // screen.
  EXPECT_EQ(query(w, "?BUTTON7", Q::Left), std::make_pair(date_mdy(2, 15, 2026), date_mdy(1, 10, 2026)));
  w.press("?CLOSE");
  user.wait_closed(w);
}

}  // namespace
