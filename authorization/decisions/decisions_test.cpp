// The decision menu and the approval and denial windows as the user drives them, on a novelty
// loaded into the NAX buffer the way the novelty browse loads it.
#include "authorization/decisions/decisions.h"

#include <gtest/gtest.h>

#include "frame/testing.h"

#include <chrono>
#include <memory>
#include <string>

#include "data/globals.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

namespace {

using core::date_mdy;

// The titles double as keys: user.wait() finds a window by its title, open() picks the menu button
// by it, and the refused-write test compares the message caption with it.
const char* const kMenu = "Autorización de Novedades";
const char* const kApproval = "Aprobación de Novedades";
const char* const kDenial = "Negación de Novedades";
const char* const kTooEarlyApproval = "Fecha de Aprobación debe ser >= Fecha de Registro de la Novedad";
const char* const kTooEarlyDenial = "Fecha de Negación debe ser >= Fecha de Registro de la Novedad";

// The windows run on threads of their own while the test thread drives them through `user`, reads
// rows back with stored() and shares the process-wide `glo` with them.
class DecisionsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is tested here
    // before the rights are granted.
    if (HasFatalFailure()) return;
    for (const char* n : {"Renu:MenuAut", "Renu:Autoriz", "Renu:Negacion"}) grant_all(n);
    glo.USUARIO = "analista.nomina";
    // The decision date outlives every window, so a value left by an earlier test would appear in
    // the first window opened here and could enable its action.
    glo.FCHRSP = 0;
    glo.TIPORSP.clear();
  }
  void TearDown() override {
    ClerkTest::TearDown();
    glo.FCHRSP = 0;
  }
  // An absence registered on 10.03.2026 that starts on 15.03.2026, with the given decision.
  static void put(const char* number, const char* state = "", std::int32_t approved_on = 0,
                  const char* control = "", std::int32_t registered = date_mdy(3, 10, 2026)) {
    auto& f = db::access<data::NAX>();
    f.clear();
    data::NAX& n = f.buffer();
    n.EMPLEADO = "1001";
    n.TIPO = "A";
    n.CLASE = "02";
    n.NUMERO = number;
    // The first date lies five days after the default registration date of 10.03.2026. A decision
    // on 12.03.2026 therefore passes the approval check and fails the denial check, which lets the
    // tests tell the two limits apart.
    n.F1 = date_mdy(3, 15, 2026);
    n.F2 = date_mdy(3, 15, 2026);
    n.HORAS = 8;
    n.F_NOVEDAD = registered;
    n.ESTADO_APROB = state;
    n.F_APROBACION = approved_on;
    n.NROCTROL = control;
    // The generation date is set only together with a control number; without one the novelty
    // counts as not yet generated.
    if (*control) n.F_CTROL = date_mdy(3, 18, 2026);
    // A failed ASSERT leaves put() only; the calling test goes on and fails later, when it looks
    // for the row.
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }
  // Reads the row back through the test thread's own buffer, so the result shows what the database
  // holds and not what a window has in memory. A missing row is a non-fatal failure, and the
  // buffer is still returned.
  static data::NAX stored(const char* number) {
    auto& f = db::access<data::NAX>();
    f.clear();
    f.buffer().NUMERO = number;
    EXPECT_EQ(f.fetch("NAXLLAVE0"), 0) << number;
    return f.buffer();
  }
  // The browse's "Autorizaciones": the highlighted novelty into the thread's NAX buffer, then the
  // menu, on the browse's own thread. An empty number stands for an empty list.
  static int start_menu(std::string number) {
    // The number is captured by value because the lambda runs on another thread after start_menu()
    // may have returned. The row has to be fetched inside the lambda, since each thread has its
    // own NAX buffer.
    return runtime::start([number] {
      auto& f = db::access<data::NAX>();
      f.clear();
      f.buffer().NUMERO = number;
      // For an empty number the cleared buffer is left as it is, which is how the menu sees a
      // browse without rows.
      if (!number.empty()) f.fetch("NAXLLAVE0");
      renu::MENUAUT();
    });
  }
  static void finished(int thread) { ASSERT_TRUE(runtime::wait_finished(thread, std::chrono::seconds(20))); }
  // Opens a decision window from the menu.
  ui::ScriptedWindow open(ui::ScriptedWindow& menu, const char* title) {
    // The title is compared as text, not as a pointer; a title other than kApproval presses the
    // denial button.
    menu.press(title == std::string(kApproval) ? "?Button2" : "?Button3");
    return user.wait(title);
  }
  // Waits for the window and then for its thread, so that nothing of the menu is still running
  // when the test reads the row, starts another thread or ends.
  void close_menu(ui::ScriptedWindow& menu, int thread) {
    menu.press("?Close");
    user.wait_closed(menu);
    finished(thread);
  }
  // Another connection's write on the novelty, not yet committed: the clerk's windows, opened from
  // now on, wait for it a short while only. Null when it could not be made.
  std::unique_ptr<db::Session> busy_with_another_write(const char* number) {
    db::ConnectionSpec quick = tdb.connection();
    quick.busy_timeout_ms = 300;
    // This must come before start_menu(): the thread started afterwards connects with the 300 ms
    // wait, so a busy write is reported quickly.
    runtime::set_database(quick);
    auto other = std::make_unique<db::Session>(quick);
    // The transaction stays open on return and keeps the database busy until the caller commits
    // it. On failure the session is destroyed with the pointer.
    if (!other->begin() ||
        !other->exec(std::string("UPDATE NAX SET HORAS = 9 WHERE NUMERO = '") + number + "'"))
      return nullptr;
    return other;
  }
  // Reading also empties the record, so each call returns just the messages shown since the call
  // before.
  std::vector<ui::MessageRecord> messages() {
    auto m = user.messages();
    user.clear_messages();
    return m;
  }
  ui::ScriptedDriver user;
};

TEST_F(DecisionsTest, ApprovingAPendingNoveltyFromTheMenu) {
  put("20260310001");
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  EXPECT_TRUE(menu.enabled("?Button2"));
  EXPECT_TRUE(menu.enabled("?Button3"));
  auto w = open(menu, kApproval);
  EXPECT_EQ(w.text("?Loc:Usuario"), "analista");
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "");
  // Without a date "Aprobar" is disabled, while "Desaprobar" stays available because going back to
  // no decision needs no date.
  EXPECT_FALSE(w.enabled("?Aceptar"));
  EXPECT_TRUE(w.enabled("?Button5"));
  EXPECT_TRUE(w.enabled("?Cancel"));
  w.type("?GLO:FCHRSP", "20.03.2026");
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "20.03.2026");
  EXPECT_TRUE(w.enabled("?Aceptar"));
  w.press("?Aceptar");
  user.wait_closed(w);
  EXPECT_TRUE(menu.is_open()) << "the menu stays for the next decision";
  close_menu(menu, t);
  EXPECT_TRUE(messages().empty());
  const data::NAX n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "1");
  EXPECT_EQ(n.F_APROBACION, date_mdy(3, 20, 2026));
  // Both hand-over globals keep their values after the window closes. The date is what the next
  // decision window will open with; the code "1" is what ORESPTA took as an approval.
  EXPECT_EQ(glo.FCHRSP, date_mdy(3, 20, 2026));
  EXPECT_EQ(glo.TIPORSP, "1");
}

// Covers both sides of each limit: 09.03 fails and 10.03 passes for an approval, 12.03 fails and
// 15.03 passes for a denial. A registration date of 0 lets even 02.01.2001 through, and an empty
// date disables the action without a message.
TEST_F(DecisionsTest, DecisionDatesAreCheckedAgainstTheNoveltysOwnDate) {
  const struct {
    const char* what;
    const char* window;
    std::int32_t registered;
    const char* typed;
    const char* message;  // nullptr: none
    bool action;
  } cases[] = {
      {"approval before the registration date", kApproval, date_mdy(3, 10, 2026), "09.03.2026", kTooEarlyApproval, false},
      {"approval on the registration date", kApproval, date_mdy(3, 10, 2026), "10.03.2026", nullptr, true},
      {"approval of a novelty saved by the form (no registration date)", kApproval, 0, "02.01.2001", nullptr, true},
      {"approval without a date", kApproval, date_mdy(3, 10, 2026), "", nullptr, false},
      {"denial after registration but before the first date", kDenial, date_mdy(3, 10, 2026), "12.03.2026",
       kTooEarlyDenial, false},
      {"denial on the first date", kDenial, date_mdy(3, 10, 2026), "15.03.2026", nullptr, true},
      {"denial without a date", kDenial, date_mdy(3, 10, 2026), "", nullptr, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    // The counter gives each case its own key, 20260310001 for the first, because the rows of
    // earlier cases remain in the table.
    const std::string number = "2026031000" + std::to_string(++i);
    put(number.c_str(), "", 0, "", c.registered);
    // Clears the date typed in the case before; otherwise the next window would open with it and
    // might report it before anything is typed.
    glo.FCHRSP = 0;
    const int t = start_menu(number);
    auto menu = user.wait(kMenu);
    auto w = open(menu, c.window);
    // The answer is queued before the typing, because the message comes up while the typed date is
    // being checked.
    if (c.message) user.answer(ui::button::OK);
    w.type("?GLO:FCHRSP", c.typed);
    EXPECT_EQ(w.enabled("?Aceptar"), c.action) << c.what;
    auto shown = messages();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_EQ(shown[0].caption, "");
      EXPECT_EQ(shown[0].icon, ui::Icon::None);
    } else {
      EXPECT_TRUE(shown.empty()) << c.what;
    }
    // "Salir" writes nothing.
    w.press(c.window == std::string(kApproval) ? "?Cancel" : "?Close");
    user.wait_closed(w);
    close_menu(menu, t);
    const data::NAX n = stored(number.c_str());
    EXPECT_EQ(n.ESTADO_APROB, "") << c.what;
    EXPECT_EQ(n.F_APROBACION, 0) << c.what;
  }
}

TEST_F(DecisionsTest, TheDecisionDateIsSharedByEveryDecisionWindow) {
  put("20260310001");
  put("20260310002");
  // The first decision is made on one thread and the second on another, so the date can only pass
  // between them through the process-wide `glo`, not through a thread's buffer.
  int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "20.03.2026");
  w.press("?Aceptar");
  user.wait_closed(w);
  close_menu(menu, t);
  // Another novelty, another thread: the denial window opens with the date used last.
  t = start_menu("20260310002");
  menu = user.wait(kMenu);
  w = open(menu, kDenial);
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "20.03.2026");
  EXPECT_TRUE(w.enabled("?Aceptar"));
  w.press("?Button6");  // "Deshacer" leaves no date
  user.wait_closed(w);
  EXPECT_EQ(glo.FCHRSP, 0);
  // The same menu is still open, so this shows that the cleared date also reaches the other kind
  // of window.
  w = open(menu, kApproval);
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "");
  EXPECT_FALSE(w.enabled("?Aceptar"));
  w.press("?Cancel");
  user.wait_closed(w);
  close_menu(menu, t);
  EXPECT_TRUE(messages().empty());
  // Undoing on the second novelty cleared the shared date but not the approval already stored for
  // the first.
  EXPECT_EQ(stored("20260310001").ESTADO_APROB, "1");
  EXPECT_EQ(stored("20260310002").ESTADO_APROB, "");
}

TEST_F(DecisionsTest, ApproveThenDenyFromOneMenuLeavesTheNoveltyDenied) {
  put("20260310001");
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "16.03.2026");
  w.press("?Aceptar");
  user.wait_closed(w);
  // Read while the menu is still open: the approval is stored as soon as its window closes, not
  // when the menu ends.
  EXPECT_EQ(stored("20260310001").ESTADO_APROB, "1");
  w = open(menu, kDenial);
  // The remembered 16.03.2026 is not earlier than the first date, 15.03.2026, so "Negar" can be
  // pressed without typing a date.
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "16.03.2026");
  w.press("?Aceptar");
  user.wait_closed(w);
  close_menu(menu, t);
  const data::NAX n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "2");
  EXPECT_EQ(n.F_APROBACION, 0) << "a denial clears the approval date";
}

TEST_F(DecisionsTest, OnlyADeniedNoveltyWarnsWhenTheApprovalWindowOpens) {
  const struct {
    const char* what;
    const char* state;
    std::int32_t approved_on;
    bool warned;
  } cases[] = {{"denied", "2", 0, true}, {"pending", "", 0, false}, {"approved", "1", date_mdy(3, 16, 2026), false}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string number = "2026031000" + std::to_string(++i);
    put(number.c_str(), c.state, c.approved_on);
    const int t = start_menu(number);
    auto menu = user.wait(kMenu);
    // The warning appears while the window opens, so its answer must be queued before open(). The
    // other two cases queue none because they expect no message.
    if (c.warned) user.answer(ui::button::OK);
    auto w = open(menu, kApproval);
    auto shown = messages();
    if (c.warned) {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0].text, "Novedad Negada - Revise");
      EXPECT_EQ(shown[0].caption, "");
      EXPECT_EQ(shown[0].icon, ui::Icon::None);
    } else {
      EXPECT_TRUE(shown.empty()) << c.what;
    }
    // The window then works as usual.
    w.type("?GLO:FCHRSP", "17.03.2026");
    w.press("?Aceptar");
    user.wait_closed(w);
    close_menu(menu, t);
    // The warning does not block the approval: the denied novelty ends as "1" like the pending
    // one, and the approved one has its date moved from 16.03 to 17.03.
    EXPECT_EQ(stored(number.c_str()).ESTADO_APROB, "1") << c.what;
    EXPECT_EQ(stored(number.c_str()).F_APROBACION, date_mdy(3, 17, 2026)) << c.what;
  }
}

TEST_F(DecisionsTest, UndoingADecisionReturnsTheNoveltyToPending) {
  const struct {
    const char* what;
    const char* window;
    const char* undo;
    const char* state;
    std::int32_t approved_on;
  } cases[] = {
      {"Desaprobar on a denied novelty", kApproval, "?Button5", "2", 0},
      {"Desaprobar on an approved novelty", kApproval, "?Button5", "1", date_mdy(3, 16, 2026)},
      {"Deshacer on an approved novelty", kDenial, "?Button6", "1", date_mdy(3, 16, 2026)},
      {"Deshacer on a denied novelty", kDenial, "?Button6", "2", 0},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string number = "2026031000" + std::to_string(++i);
    put(number.c_str(), c.state, c.approved_on);
    // A valid date is in place before each undo, so the final check for 0 shows that the button
    // itself cleared it. Left in place, the date would make ORESPTA store a decision instead of a
    // blank.
    glo.FCHRSP = date_mdy(3, 16, 2026);
    const int t = start_menu(number);
    auto menu = user.wait(kMenu);
    // Only the approval window warns about a denied novelty, so just the first case needs an
    // answer.
    if (c.window == std::string(kApproval) && *c.state == '2') user.answer(ui::button::OK);
    auto w = open(menu, c.window);
    w.press(c.undo);
    user.wait_closed(w);
    close_menu(menu, t);
    const data::NAX n = stored(number.c_str());
    EXPECT_EQ(n.ESTADO_APROB, "") << c.what;
    EXPECT_EQ(n.F_APROBACION, 0) << c.what;
    EXPECT_EQ(glo.FCHRSP, 0) << c.what;
  }
  // Discards the warning of the first case, which another test checks.
  messages();
}

// A decision the database refuses is told with its reason and leaves the novelty as it was.
TEST_F(DecisionsTest, ARefusedDecisionIsToldAndNothingChanges) {
  const struct {
    const char* window;
    const char* button;
    const char* date;
  } cases[] = {
      {kApproval, "?Aceptar", "20.03.2026"},
      {kApproval, "?Button5", nullptr},
      {kDenial, "?Aceptar", "20.03.2026"},
      {kDenial, "?Button6", nullptr},
  };
  // One row serves all four cases, since each refused write must leave it approved on 16.03.2026
  // for the next.
  put("20260310001", "1", date_mdy(3, 16, 2026));
  ASSERT_TRUE(db::testing::refuse(tdb.session(), "NAX", "UPDATE")) << tdb.session().error().file_error;
  for (const auto& c : cases) {
    const std::string what = std::string(c.window) + " " + c.button;
    const int t = start_menu("20260310001");
    auto menu = user.wait(kMenu);
    auto w = open(menu, c.window);
    // The undo cases type no date because those buttons set it to 0 themselves.
    if (c.date) w.type("?GLO:FCHRSP", c.date);
    // Queued before the press: the window reports the refusal before it closes.
    user.answer(ui::button::OK);
    w.press(c.button);
    user.wait_closed(w);
    close_menu(menu, t);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u) << what;
    // rfind() with position 0 matches only at the start, so this checks the prefix; the database's
    // own reason follows it.
    EXPECT_EQ(shown[0].text.rfind("No se pudo grabar la decisión: ", 0), 0u) << what << ": " << shown[0].text;
    EXPECT_NE(shown[0].text.find("refused"), std::string::npos) << what << ": " << shown[0].text;
    EXPECT_EQ(shown[0].caption, c.window) << what;
    EXPECT_EQ(shown[0].icon, ui::Icon::Exclamation) << what;
    // The attempted date was 20.03.2026, so finding 16.03.2026 shows that neither field was
    // changed.
    const data::NAX n = stored("20260310001");
    EXPECT_EQ(n.ESTADO_APROB, "1") << what;
    EXPECT_EQ(n.F_APROBACION, date_mdy(3, 16, 2026)) << what;
  }
}

// A database that another user's write keeps busy past the wait: the clerk is told so in Spanish,
// with the table, and may try again; the decision is stored once the other write has ended, and
// what that write changed stays.
TEST_F(DecisionsTest, ABusyDatabaseIsToldWithTheTableAndTriedAgain) {
  put("20260310001");
  // The other write must already be open when the menu's thread starts, both to hold the database
  // and to have the short wait in force.
  auto other = busy_with_another_write("20260310001");
  ASSERT_TRUE(other);
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "20.03.2026");
  w.press("?Aceptar");
  // No answer is queued here, so the dialog stays open and its text, buttons and default can be
  // examined before the test replies.
  const ui::DialogRequest busy = user.wait_dialog();
  EXPECT_EQ(busy.text, "La tabla NAX está ocupada por otro usuario o proceso y no se grabó nada.|¿Desea intentar de nuevo?");
  EXPECT_EQ(busy.caption, ui::kBusyCaption);
  EXPECT_EQ(busy.buttons, ui::button::RetryCancel);
  EXPECT_EQ(busy.default_button, ui::button::Cancel);
  // Still busy: told again.
  user.answer(ui::button::Retry);
  EXPECT_EQ(user.wait_dialog().text, busy.text);
  // The commit comes before the second "Retry", so that attempt finds the database free and stores
  // the decision.
  ASSERT_TRUE(other->commit());
  user.answer(ui::button::Retry);
  user.wait_closed(w);
  close_menu(menu, t);
  // One dialog for the first attempt and one for the first retry; the second retry succeeds
  // without another.
  EXPECT_EQ(messages().size(), 2u);
  const data::NAX n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "1");
  EXPECT_EQ(n.F_APROBACION, date_mdy(3, 20, 2026));
  // The window's buffer was loaded before the commit and still held 8 hours. The 9 survives
  // because ORESPTA updates the two decision fields alone.
  EXPECT_EQ(n.HORAS, 9);
}

// Cancelled, the busy decision is not stored and the novelty stays as the other write left it.
TEST_F(DecisionsTest, ABusyDecisionCancelledIsNotStored) {
  put("20260310001");
  auto other = busy_with_another_write("20260310001");
  ASSERT_TRUE(other);
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "20.03.2026");
  // Queued ahead of the press, so the dialog is cancelled at once and the window closes while the
  // other write is still open.
  user.answer(ui::button::Cancel);
  w.press("?Aceptar");
  user.wait_closed(w);
  ASSERT_TRUE(other->commit());
  close_menu(menu, t);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, ui::kBusyCaption);
  // The 9 hours show that the other write went through, so the blank decision comes from the
  // cancelling and not from an unchanged row.
  const data::NAX n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "");
  EXPECT_EQ(n.HORAS, 9);
}

TEST_F(DecisionsTest, ADecisionOnAGeneratedNoveltyLeavesItGenerated) {
  // Starts approved and with a control number, which also makes put() set the generation date to
  // 18.03.2026.
  put("20260310001", "1", date_mdy(3, 16, 2026), "202600000007");
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "19.03.2026");
  w.press("?Aceptar");
  user.wait_closed(w);
  data::NAX n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "1");
  EXPECT_EQ(n.F_APROBACION, date_mdy(3, 19, 2026));
  EXPECT_EQ(n.NROCTROL, "202600000007");
  EXPECT_EQ(n.F_CTROL, date_mdy(3, 18, 2026));
  // No date is typed: the denial takes over 19.03.2026 from the approval, which is after the first
  // date of 15.03.2026.
  w = open(menu, kDenial);
  w.press("?Aceptar");
  user.wait_closed(w);
  close_menu(menu, t);
  n = stored("20260310001");
  EXPECT_EQ(n.ESTADO_APROB, "2");
  EXPECT_EQ(n.F_APROBACION, 0);
  EXPECT_EQ(n.NROCTROL, "202600000007");
  EXPECT_EQ(n.F_CTROL, date_mdy(3, 18, 2026));
}

TEST_F(DecisionsTest, ARememberedDateBeforeTheRegistrationDateIsReportedAtOnce) {
  put("20260310001");
  // Nine days before the registration date. The check runs on the remembered date as the window
  // opens, so the message comes without any typing and its answer is queued before open().
  glo.FCHRSP = date_mdy(3, 1, 2026);
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  user.answer(ui::button::OK);
  auto w = open(menu, kApproval);
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "01.03.2026");
  EXPECT_FALSE(w.enabled("?Aceptar"));
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kTooEarlyApproval);
  w.press("?Cancel");
  user.wait_closed(w);
  close_menu(menu, t);
}

TEST_F(DecisionsTest, TheCalendarSetsTheDateAndItIsChecked) {
  put("20260310001");
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kDenial);
  // Two replies are queued for one press: the day for the calendar, then OK for the message that
  // 14.03.2026 raises.
  user.answer_day(date_mdy(3, 14, 2026));  // before the first date
  user.answer(ui::button::OK);
  // In the denial window ?Button5 opens the calendar; in the approval window the same name is
  // "Desaprobar" and the calendar is ?Button4.
  w.press("?Button5");
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "14.03.2026");
  EXPECT_FALSE(w.enabled("?Aceptar"));
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kTooEarlyDenial);
  user.answer_day(date_mdy(3, 15, 2026));
  w.press("?Button5");
  EXPECT_TRUE(w.enabled("?Aceptar"));
  w.press("?Aceptar");
  user.wait_closed(w);
  user.answer(ui::button::OK);  // the novelty is denied now
  w = open(menu, kApproval);
  // Takes the warning about the denied novelty out of the record, so the check at the end sees
  // later messages only.
  EXPECT_EQ(messages().size(), 1u);
  // The approval accepts 12.03.2026, which the denial would refuse, because it is measured against
  // the registration date of 10.03.2026.
  user.answer_day(date_mdy(3, 12, 2026));
  w.press("?Button4");
  EXPECT_EQ(w.text("?GLO:FCHRSP"), "12.03.2026");
  EXPECT_TRUE(w.enabled("?Aceptar"));
  w.press("?Cancel");
  user.wait_closed(w);
  close_menu(menu, t);
  EXPECT_EQ(stored("20260310001").ESTADO_APROB, "2");
  EXPECT_TRUE(messages().empty());
}

TEST_F(DecisionsTest, ADateNeverEnablesAnActionTheUsersRightsDisabled) {
  // Set before the window opens. The date typed below is after the registration date, so only this
  // right can keep "Aprobar" disabled.
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:Autoriz", "?Aceptar", "CAP", {false, true, false}));
  put("20260310001");
  const int t = start_menu("20260310001");
  auto menu = user.wait(kMenu);
  auto w = open(menu, kApproval);
  w.type("?GLO:FCHRSP", "20.03.2026");
  EXPECT_FALSE(w.enabled("?Aceptar"));
  // The right is held for one control, so "Desaprobar" in the same window is unaffected.
  EXPECT_TRUE(w.enabled("?Button5"));
  w.press("?Cancel");
  user.wait_closed(w);
  close_menu(menu, t);
}

TEST_F(DecisionsTest, WithNoNoveltyNothingIsOfferedOrWritten) {
  put("20260310001");
  const int t = start_menu("");
  auto menu = user.wait(kMenu);
  EXPECT_FALSE(menu.enabled("?Button2"));
  EXPECT_FALSE(menu.enabled("?Button3"));
  close_menu(menu, t);
  // The approval window started by name on a thread of its own has no novelty either.
  const int a = runtime::start([] { renu::AUTORIZ(); });
  auto w = user.wait(kApproval);
  w.type("?GLO:FCHRSP", "20.03.2026");
  // A date alone does not enable the action; the buffer must also hold a novelty.
  EXPECT_FALSE(w.enabled("?Aceptar"));
  // With a blank number ORESPTA returns before its UPDATE, so the window closes without a message.
  w.press("?Button5");  // "Desaprobar" writes no row
  user.wait_closed(w);
  finished(a);
  EXPECT_EQ(stored("20260310001").ESTADO_APROB, "");
  EXPECT_TRUE(messages().empty());
}

}  // namespace
