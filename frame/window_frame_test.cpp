/*
 * Drives frame::WindowFrame through a small browse window that runs on a runtime thread of its own
 * while the test thread plays the user. The tests built on the fixture follow one order: store
 * rights in the database, create the scripted driver, start the thread, look at the open window,
 * press "?Close", wait for the thread. What the screen shows is checked while the window is open,
 * and what the frame returned is read from Outcome once the thread has ended. The logged-in user
 * and application come from the shared pux record, which SetUp fills.
 */
#include "frame/window_frame.h"

#include <gtest/gtest.h>

#include "data/globals.h"
#include "data/tables.h"
#include "frame/lifecycle.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_driver.h"

namespace {

// A browse of the update kind, as small as the frame needs.
struct Outcome {
  bool opened = false;
  // -1 means the thread never wrote a value, which keeps that case apart from a refusal or a
  // finished run.
  int response = -1;
  int view_request = -1;
  frame::WindowFrame::BrowseOffers offers;
};

// Stands in for a real browse procedure and keeps its order of calls: request, frame, init, open,
// after_open, event loop, kill. The request travels through GlobalRequest because the frame takes
// no such argument, so it is stored before the frame is built.
void test_browse(Outcome* out, int request) {
  ui::Window w("Clase de Novedades");
  w.list("?Browse:1", {ui::Column("Tipo"), ui::Column("Clase")});
  w.button("?Select:2", "&Elegir");
  w.button("?Insert:3", "&Insertar");
  w.button("?Change:3", "&Cambiar");
  w.button("?Delete:3", "&Borrar");
  w.entry("?CLX:TIPO", "@s1");
  w.button("?Close", "&Salir");
  w.button("?Help", "&Ayuda");
  runtime::GlobalRequest() = request;
  frame::WindowFrame f(w, "RENU:BRWCLX");
  // A refused init leaves before w.open(), so opened stays false and the response is whatever the
  // thread's GlobalResponse holds then.
  if (!f.init()) {
    out->response = runtime::GlobalResponse();
    return;
  }
  w.open();
  out->opened = true;
  f.after_open();
  out->offers = f.browse_offers();
  // Asks what request a form would get when the browse wants 2. With the change right it stays 2;
  // with none of the update rights it becomes 6, the view request.
  out->view_request = f.run_request(2);
  // The frame sees each event first, and one it takes goes no further. "?Close" is the one control
  // handled here, and closing the window is what lets the loop end.
  while (auto ev = w.next_event()) {
    if (f.take_event(*ev)) continue;
    if (ev->kind == ui::EventKind::Accepted && ui::Window::is(ev->control, "?Close")) w.close();
  }
  f.kill();
  runtime::GlobalResponse() = 1;
  out->response = 1;
}

class WindowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The security tables sit in the same test database as the data tables, since the rights and
    // users below are stored there.
    std::vector<const db::TableDef*> t = data::all_tables();
    for (auto* d : pux28::tables()) t.push_back(d);
    ASSERT_TRUE(tdb.session().create_tables(t));
    runtime::set_database(tdb.connection());
    // Set before create_user is given passwords, so that hashing them costs little in each test.
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ASSERT_TRUE(pux28::create_group("CAP", "Captura", false));
    ASSERT_TRUE(pux28::create_group("ADM", "Administradores", true));
    ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "CAP", "CIA01"));
    ASSERT_TRUE(pux28::create_user("root", "Admin", "clave-root", "ADM", "CIA01"));
    // These three fields make "ana" of group CAP the current user of KOVI; the rights the tests
    // store must match them to apply.
    pux.APLICACION = "KOVI";
    pux.USUARIO = "ana";
    pux.GRUPO = "CAP";
  }
  // Runs before tdb is destroyed, so a window thread left behind by a failed assertion gets up to
  // ten seconds to end while its database still exists.
  void TearDown() override { runtime::wait_all_finished(std::chrono::seconds(10)); }
  void grant(pux28::Rights r) { ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", "Renu:BrwCLX", r)); }
  db::testing::TestDatabase tdb;
};

// No right is granted here, so the refusal comes from the absence of any entry for ana.
TEST_F(WindowFrameTest, RefusedAccessNeverOpensTheWindowAndShowsNothing) {
  ui::ScriptedDriver user;
  Outcome out;
  int n = runtime::start([&] { test_browse(&out, 0); });
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
  EXPECT_FALSE(out.opened);
  EXPECT_NE(out.response, 1);
  EXPECT_TRUE(user.messages().empty());
  EXPECT_FALSE(user.is_open("Clase de Novedades"));
  // The process name is set even on refusal, and in the mixed case the rights use, although the
  // frame was given "RENU:BRWCLX".
  EXPECT_EQ(pux.PROCESO, "Renu:BrwCLX");
}

TEST_F(WindowFrameTest, ButtonRightsFollowTheUsersRights) {
  const struct {
    // The flags start with open, insert, change and delete. {true, false, true, false, false}
    // therefore opens the window with "?Change:3" as its only update button.
    pux28::Rights rights;
    bool insert, change, remove, popup;
    int view_request;
  } cases[] = {
      // Allowed to open but none of the four rights: buttons stay, the pop-up goes, forms open in view.
      {{true, false, false, false, false}, true, true, true, false, 6},
      // Change alone: only the change button, no pop-up.
      {{true, false, true, false, false}, false, true, false, false, 2},
      {{true, true, true, true, false}, true, true, true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view_request);
    grant(c.rights);
    ui::ScriptedDriver user;
    Outcome out;
    int n = runtime::start([&] { test_browse(&out, 0); });
    auto w = user.wait("Clase de Novedades");
    EXPECT_EQ(!w.hidden("?Insert:3"), c.insert);
    EXPECT_EQ(!w.hidden("?Change:3"), c.change);
    EXPECT_EQ(!w.hidden("?Delete:3"), c.remove);
    w.press("?Close");
    ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
    // Outcome is filled on the window's thread, so it is read only after wait_finished.
    EXPECT_EQ(out.offers.popup, c.popup);
    EXPECT_EQ(out.offers.insert, c.insert);
    EXPECT_EQ(out.view_request, c.view_request);
  }
}

// The desktop keeps a window's size and column widths under its procedure and the user logged in:
// the frame names both to the window.
TEST_F(WindowFrameTest, TheWindowNamesItsProcedureAndUserToTheDesktop) {
  grant({true, true, true, true, false});
  ui::ScriptedDriver user;
  Outcome out;
  int n = runtime::start([&] { test_browse(&out, 0); });
  auto w = user.wait("Clase de Novedades");
  // The window keeps the name in capitals, as passed to the constructor.
  EXPECT_EQ(w.snapshot()->procedure, "RENU:BRWCLX");
  EXPECT_EQ(w.snapshot()->user, "ana");
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

TEST_F(WindowFrameTest, ControlRightsHideOrDisable) {
  grant({true, true, true, true, false});
  // The three flags are hide, disable, and disable on change: the entry stays visible but
  // disabled, "?Help" disappears, and "?Select:2" depends on the request. They are stored for
  // group CAP and reach ana through her group.
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:BrwCLX", "?CLX:TIPO", "CAP", {false, true, false}));
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:BrwCLX", "?Help", "CAP", {true, false, false}));
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:BrwCLX", "?Select:2", "CAP", {false, false, true}));
  for (int request : {0, 2}) {
    SCOPED_TRACE(request);
    ui::ScriptedDriver user;
    Outcome out;
    int n = runtime::start([&] { test_browse(&out, request); });
    auto w = user.wait("Clase de Novedades");
    EXPECT_FALSE(w.enabled("?CLX:TIPO"));
    EXPECT_FALSE(w.hidden("?CLX:TIPO"));
    EXPECT_TRUE(w.hidden("?Help"));
    // Disabled on change only when the window was opened to change.
    EXPECT_EQ(w.enabled("?Select:2"), request != 2);
    w.press("?Close");
    ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
  }
  // With the switch off, nothing changes.
  ASSERT_TRUE(pux28::set_control_rights_switch("KOVI", "Renu:BrwCLX", false));
  // The stored control rights are still there; only the switch differs from the passes above.
  ui::ScriptedDriver user;
  Outcome out;
  int n = runtime::start([&] { test_browse(&out, 0); });
  auto w = user.wait("Clase de Novedades");
  EXPECT_TRUE(w.enabled("?CLX:TIPO"));
  EXPECT_FALSE(w.hidden("?Help"));
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

TEST_F(WindowFrameTest, SecurityHotKeys) {
  grant({true, true, true, true, false});
  // The trailing blanks must not reach the caption, which ends in "2.1".
  pux.CNFOPCION = "2.1  ";
  ui::ScriptedDriver user;
  Outcome out;
  int n = runtime::start([&] { test_browse(&out, 0); });
  auto w = user.wait("Clase de Novedades");
  // Alt+F12 for a user not allowed the rights editor: the question, then nothing.
  user.answer(runtime::button::Yes);
  ASSERT_TRUE(w.key(ui::key::AltF12));
  // Exactly one message: answering Yes without the right brings no second one.
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "Define Seguridad en KOVI| para el Procedimiento :| ? Renu:BrwCLX");
  EXPECT_EQ(user.messages()[0].caption, "KOVI VERSION 2.1");
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
  EXPECT_EQ(user.messages()[0].default_button, runtime::button::Cancel);
  EXPECT_FALSE(user.find("Seguridad por Controles - Renu:BrwCLX").has_value());
  // Allowed: the rights editor of this procedure opens with its securable controls.
  ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", "PUX045", {true, false, false, false, false}));
  user.answer(runtime::button::Yes);
  ASSERT_TRUE(w.key(ui::key::AltF12));
  auto editor = user.wait("Seguridad por Controles - Renu:BrwCLX");
  // test_browse builds eight controls and seven are listed. "?CLX:TIPO" is the sixth in both,
  // hence index 5.
  ASSERT_EQ(editor.rows("?Controles").size(), 7u);
  EXPECT_EQ(editor.row_texts("?Controles", 5)[0], "?CLX:TIPO");
  editor.press("?Cancel");
  user.wait_closed(editor);
  // Alt+F11: the document of Renu_BrwCLX; without one, the framework says so.
  user.answer(runtime::button::OK);
  ASSERT_TRUE(w.key(ui::key::AltF11));
  EXPECT_NE(user.messages().back().text.find("Renu:BrwCLX"), std::string::npos);
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

// "Ayuda" and F1 open the window's help topic; a window without one says so.
TEST_F(WindowFrameTest, AyudaAndF1OpenTheWindowsHelpTopic) {
  ASSERT_TRUE(tdb.session().create_tables(biw::tables()));
  auto& topic = db::access<biw::BIWTHY>();
  topic.clear();
  topic.buffer().PROCEDIMIENTO = "RENU:BRWCLX";
  topic.buffer().TITULO = "Clase de Novedades";
  topic.buffer().TEXTO = "Catálogo de clases de novedad por tipo.";
  ASSERT_EQ(topic.insert(), 0);
  grant({true, true, true, true, false});
  ui::ScriptedDriver user;
  Outcome out;
  int n = runtime::start([&] { test_browse(&out, 0); });
  auto w = user.wait("Clase de Novedades");
  struct Case {
    const char* name;
    std::function<void()> ask;
  };
  const std::vector<Case> cases = {{"the Ayuda button", [&] { w.press("?Help"); }},
                                   {"F1", [&] { ASSERT_TRUE(w.key(ui::key::F1)); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.ask();
    auto help = user.wait("Ayuda");
    EXPECT_EQ(help.text("?Titulo"), "Clase de Novedades");
    EXPECT_EQ(help.value("?Texto"), "Catálogo de clases de novedad por tipo.");
    help.escape();
    // Without this wait, the next pass could find the old "Ayuda" window instead of a new one.
    user.wait_closed(help);
  }
  // The topic goes while the browse stays open, which shows that help is looked up at each request
  // and not kept from the earlier ones.
  ASSERT_EQ(topic.remove(), 0);
  user.answer(runtime::button::OK);
  w.press("?Help");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "No hay ayuda para esta ventana (RENU:BRWCLX).");
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

// The colon becomes an underscore and the case is kept.
TEST(WindowFrameTexts, DocumentName) {
  EXPECT_EQ(frame::document_name("Renu:FrmNAX"), "Renu_FrmNAX");
  EXPECT_EQ(frame::document_name("Renu:Autoriz"), "Renu_Autoriz");
}

}  // namespace
