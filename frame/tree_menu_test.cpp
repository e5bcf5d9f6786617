#include "frame/tree_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/globals.h"
#include "data/tables.h"
#include "frame/procedures.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;

// Written on the leaf's thread and read on the test's, hence atomic.
std::atomic<int> g_started_on{0};

// A leaf's procedure: a window that says on which thread it runs.
void leaf_window() {
  // Stored before the window is created, so the number is there once user.wait() has found the
  // window.
  g_started_on = runtime::Thread::current().number();
  ui::Window w("Clase de Novedades");
  w.button("?Close", "&Salir");
  while (auto ev = w.next_event())
    if (ev->kind == ui::EventKind::Accepted) w.close();
}

// Fixture shared by the tests below. Its database is a member and so outlives TearDown(), which
// waits for the started threads.
class TreeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu's access checks and the help module need their own tables beside the module's data,
    // so the three sets are created together.
    std::vector<const db::TableDef*> t = data::all_tables();
    for (auto* d : pux28::tables()) t.push_back(d);
    for (auto* d : biw::tables()) t.push_back(d);
    ASSERT_TRUE(tdb.session().create_tables(t));
    runtime::set_database(tdb.connection());
    // Keeps the password hashing of create_user() cheap, as the fixture repeats it for each test.
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ASSERT_TRUE(pux28::create_group("CAP", "Captura", false));
    ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "CAP", "CIA01"));
    // The right to open the menu itself. Without it init() refuses, which the first test provokes
    // by revoking it.
    grant("Kovim:TreeApp");
    // pux and glo are globals that outlive a test. They are set again here so that a hide flag, a
    // preselection or a BOTON text from an earlier test does not leak into the next.
    pux.APLICACION = "KOVI";
    pux.USUARIO = "ana";
    pux.GRUPO = "CAP";
    pux.PROCESO = "";
    pux.OCULTAARBOL = "";
    glo.BOTON = "";
    // The one leaf that the fixture makes startable; "Memorando" is left without a procedure,
    // which a later test relies on.
    frame::register_procedure("RENU:BRWCLX", leaf_window);
    // Drains messages left by earlier tests, so that notification() cannot return an old one.
    while (runtime::next_message(0ms)) {
    }
  }
  // Lets the menu and leaf threads end while the database they use still exists.
  void TearDown() override { runtime::wait_all_finished(10s); }
  void grant(const char* name) {
    ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", name, {true, true, true, true, false}));
  }
  // Turns on the switch that run() reads through LEERSPR. Its name starts with "Kovi:", while the
  // right to open the menu starts with "Kovim:".
  void filter_on() { ASSERT_TRUE(pux28::set_control_rights_switch("KOVI", "Kovi:TreeApp", true)); }
  // The driver counts rows from 1. The rows come in list order, those in collapsed branches
  // included.
  static std::vector<std::string> texts(const ui::ScriptedWindow& w) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= w.rows("?LIST1").size(); ++i) out.push_back(w.row_texts("?LIST1", i)[0]);
    return out;
  }
  // Returns the next notification within t, dropping messages of other kinds, or nullopt when time
  // runs out. It waits in slices of 100 ms, so it may overrun t by about one slice. Tests that
  // expect silence pass a short t, since they pay the whole wait.
  std::optional<runtime::Event> notification(std::chrono::milliseconds t = 5s) {
    auto deadline = std::chrono::steady_clock::now() + t;
    while (std::chrono::steady_clock::now() < deadline) {
      auto e = runtime::next_message(100ms);
      if (e && e->kind == runtime::EventKind::Notify) return e;
    }
    return std::nullopt;
  }
  db::testing::TestDatabase tdb;
};

TEST_F(TreeMenuTest, RefusedAccessOpensNothingAndNotifiesNothing) {
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Kovim:TreeApp"));
  ui::ScriptedDriver user;
  const int n = runtime::start(kovim::TREEAPP);
  ASSERT_TRUE(runtime::wait_finished(n, 10s));
  EXPECT_TRUE(user.open_titles().empty());
  EXPECT_FALSE(notification(300ms).has_value());
}

TEST_F(TreeMenuTest, RowsByRightsAndFilter) {
  {
    // Filter off: every row, administration only for a user allowed QEBIT.
    ui::ScriptedDriver user;
    runtime::start(kovim::TREEAPP);
    auto w = user.wait("");
    // The 19 rows of the module and the 4 of help; the 2 administration rows are missing because
    // "ana" has no QEBIT right yet.
    EXPECT_EQ(texts(w).size(), 23u);
    EXPECT_EQ(texts(w)[0], "Autorización Novedades");
    auto n = notification();
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->notify_code, frame::kNotifyTreeActive);
    EXPECT_EQ(n->parameter, 0);
    w.close();
    user.wait_closed(w);
  }
  runtime::wait_all_finished(10s);
  // The menu reads the switch and the rights while it opens, so they are changed between two
  // starts.
  filter_on();
  grant("RENU:WINMEMO");
  grant("QEBIT");
  {
    ui::ScriptedDriver user;
    runtime::start(kovim::TREEAPP);
    auto w = user.wait("");
    // Two administration rows, the five that ignore the filter, and "Memorando" by its right. The
    // help root is filtered like a leaf and drops out.
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Administracion", "Modulo de Administracion", "Autorización Novedades",
                                                "Transacciones", "Consultas", "Informes", "Memorando", "Registro"}));
    w.close();
    user.wait_closed(w);
  }
  runtime::wait_all_finished(10s);
  // "S" or "s" as character 90 of GLO:BOTON: no administration rows even for a user allowed QEBIT;
  // "S" as character 1 gives the caption.
  for (char c : {'S', 's'}) {
    // One character, then 88 times "N", puts c at position 90.
    glo.BOTON = std::string(c == 'S' ? "S" : "N") + std::string(88, 'N') + c;
    ui::ScriptedDriver user;
    runtime::start(kovim::TREEAPP);
    auto w = user.wait(c == 'S' ? "Autorización de Novedades" : "");
    EXPECT_EQ(texts(w)[0], "Autorización Novedades");
    w.close();
    user.wait_closed(w);
    runtime::wait_all_finished(10s);
  }
}

TEST_F(TreeMenuTest, ALeafStartsItsProcedureOnANewThreadAndTheTreeHides) {
  pux.OCULTAARBOL = "1";
  pux.PROCESO = "Renu:BrwCLX";  // preselection: expanded, "Clase de Novedades" selected
  ui::ScriptedDriver user;
  const int tree = runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  ASSERT_EQ(notification()->notify_code, frame::kNotifyTreeActive);
  const int row = w.selection("?LIST1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(w.row_texts("?LIST1", row)[0], "Clase de Novedades");
  for (const auto& r : w.rows("?LIST1")) EXPECT_GT(r.level, 0);

  glo.MODULO = "OTRO";
  w.activate("?LIST1", row);
  (void)user.wait("Clase de Novedades");
  auto hidden = notification();
  ASSERT_TRUE(hidden.has_value());
  EXPECT_EQ(hidden->notify_code, frame::kNotifyTreeHidden);
  EXPECT_EQ(hidden->parameter, g_started_on.load());
  EXPECT_NE(g_started_on.load(), tree);
  EXPECT_EQ(glo.MODULO, "KOVI");
  EXPECT_TRUE(w.snapshot()->hidden);
  // The host shows it again with user event 99999.
  ASSERT_TRUE(runtime::post(frame::kEventShowTree, tree));
  user.settle();
  EXPECT_FALSE(w.snapshot()->hidden);
  // A second start of the same leaf is another thread.
  const int first = g_started_on;
  w.activate("?LIST1", row);
  user.settle();
  EXPECT_NE(g_started_on.load(), first);
  // A folder starts nothing and does not hide the tree.
  while (notification(200ms)) {
  }
  ASSERT_TRUE(runtime::post(frame::kEventShowTree, tree));
  user.settle();
  w.activate("?LIST1", 2);  // "Transacciones"
  EXPECT_FALSE(notification(300ms).has_value());
  // The hide button notifies with the last thread started (0 after the folder).
  w.press("?BUTTON3");
  auto h = notification();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->notify_code, frame::kNotifyTreeHidden);
  EXPECT_EQ(h->parameter, 0);
  for (const auto& title : user.open_titles())
    if (title == "Clase de Novedades") user.wait("Clase de Novedades").press("?Close");
  // A hidden window takes no action of the user: the host shows it first.
  EXPECT_THROW(w.close(), ui::ScriptError);
  ASSERT_TRUE(runtime::post(frame::kEventShowTree, tree));
  user.settle();
  w.close();
}

TEST_F(TreeMenuTest, SearchFindsTheNextRowAndOffersToStartAgain) {
  ui::ScriptedDriver user;
  runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  // Expanding also selects row 1, so the search starts at row 2. It stops at row 10 and, when
  // repeated from there, at row 13.
  w.press("?BUTTON7");  // expand all
  w.type("?LOC:FIND", "vacaciones");
  int row = w.selection("?LIST1");
  EXPECT_EQ(w.row_texts("?LIST1", row)[0], "Programación Gráfica Vacaciones");
  EXPECT_EQ(w.value("?LOC:FIND"), "Programación Gráfica Vacaciones");  // the new selection copies the text
  w.type("?LOC:FIND", "vacaciones");
  row = w.selection("?LIST1");
  EXPECT_EQ(w.row_texts("?LIST1", row)[0], "Vacaciones");
  // Nothing after the last row: the English question, answered No.
  user.answer(runtime::button::No);
  w.type("?LOC:FIND", "no existe");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "'no existe' not found.\n\nContinue search from beginning?");
  EXPECT_EQ(user.messages().back().caption, "Search results");
  EXPECT_EQ(user.messages().back().icon, ui::Icon::Exclamation);
  w.close();
}

// The search opens the folders of the row it finds, which the user would otherwise not see.
TEST_F(TreeMenuTest, TheSearchShowsTheRowItFinds) {
  ui::ScriptedDriver user;
  runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  w.press("?BUTTON8");  // collapse all
  w.type("?LOC:FIND", "vacaciones");
  const int row = w.selection("?LIST1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(w.row_texts("?LIST1", row)[0], "Programación Gráfica Vacaciones");
  EXPECT_TRUE(ui::row_on_screen(w.control("?LIST1"), row));
  w.close();
  user.wait_closed(w);
}

// Esc on the menu leaves it open while a window it opened is still there (that window would stay
// with no menu to go back to); with none, Esc ends the menu.
TEST_F(TreeMenuTest, EscEndsTheMenuOnlyWhenNoWindowItOpenedIsLeft) {
  pux.PROCESO = "Renu:BrwCLX";  // preselection: "Clase de Novedades" selected
  ui::ScriptedDriver user;
  runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  w.activate("?LIST1", w.selection("?LIST1"));
  auto leaf = user.wait("Clase de Novedades");
  w.escape();
  // Handled after the Esc, by a menu still open (an action on a closed window throws).
  w.press("?BUTTON7");
  w.type("?LOC:FIND", "vacaciones");
  EXPECT_EQ(w.value("?LOC:FIND"), "Programación Gráfica Vacaciones");
  EXPECT_TRUE(w.is_open());
  leaf.press("?Close");
  user.wait_closed(leaf);
  ASSERT_TRUE(runtime::wait_finished(g_started_on.load(), 10s));
  w.escape();
  user.wait_closed(w);
}

// A leaf whose procedure this installation does not have starts nothing, keeps the tree and says
// so; a leaf it has still starts.
TEST_F(TreeMenuTest, ALeafWithoutItsProcedureSaysSoAndStartsNothing) {
  pux.OCULTAARBOL = "1";
  ui::ScriptedDriver user;
  const int tree = runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  ASSERT_EQ(notification()->notify_code, frame::kNotifyTreeActive);
  w.press("?BUTTON7");  // expand all
  // Turns a text into its 1-based row number. A missing text gives size + 1, which the ASSERT_LE
  // below catches. A text that occurs twice, such as "Vacaciones", gives its first row.
  const auto row_of = [&](const std::string& text) {
    const std::vector<std::string> t = texts(w);
    return static_cast<int>(std::find(t.begin(), t.end(), text) - t.begin()) + 1;
  };
  const int memo = row_of("Memorando");
  ASSERT_LE(memo, static_cast<int>(texts(w).size()));
  user.answer(ui::button::OK);
  w.activate("?LIST1", memo);
  user.settle();
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, "\"Memorando\" no está disponible en esta instalación");
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Exclamation);
  EXPECT_FALSE(notification(300ms).has_value()) << "no thread started, the tree not hidden";
  EXPECT_FALSE(w.snapshot()->hidden);
  w.activate("?LIST1", row_of("Clase de Novedades"));
  user.wait("Clase de Novedades").press("?Close");
  // Still one message: the available leaf started without adding another.
  EXPECT_EQ(user.messages().size(), 1u);
  ASSERT_EQ(notification()->notify_code, frame::kNotifyTreeHidden);
  ASSERT_TRUE(runtime::post(frame::kEventShowTree, tree));
  user.settle();
  w.close();
}

// One argument, whatever the texts hold; the password goes on the program's standard input and
// never on its command line.
TEST_F(TreeMenuTest, TheAdministrationProgramGetsOneArgumentAndThePasswordOnItsInput) {
  grant("QEBIT");
  const std::string out = (std::filesystem::temp_directory_path() / ("kovi_admin_" + std::to_string(::getpid()))).string();
  std::filesystem::remove(out);
  ::setenv("KOVI_ADMIN_OUT", out.c_str(), 1);
  frame::set_admin_program(KOVI_TEST_ADMIN_PROGRAM);
  glo.USUARIO = "ana";
  glo.PASSWORD = "x y;$(rm -rf /)";
  pux.PASO = "S";
  glo.GRUPO = "CAP";
  glo.COMPANIA = "CIA 01";
  ui::ScriptedDriver user;
  runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  w.press("?BUTTON7");
  w.activate("?LIST1", 2);  // "Modulo de Administracion"
  for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(50ms);
  std::ifstream f(out);
  std::vector<std::string> args;
  for (std::string line; std::getline(f, line);) args.push_back(line);
  EXPECT_EQ(args, (std::vector<std::string>{"ana,,S,CAP,CIA 01", "stdin:", "x y;$(rm -rf /)"}));
  std::filesystem::remove(out);
  // Its answer is read in a window of the program, with how to run it and its commands.
  auto admin = user.wait("Modulo de Administracion");
  EXPECT_EQ(admin.value("?Respuesta"), "usuario ana\n");
  EXPECT_NE(admin.text("?Uso:Prompt").find(KOVI_TEST_ADMIN_PROGRAM), std::string::npos);
  for (const char* command : {"uso: qebit", "list-users", "grant SUJETO DERECHO", "set-field TABLA"})
    EXPECT_NE(admin.value("?Uso").find(command), std::string::npos) << command;
  admin.press("?Close");
  user.wait_closed(admin);
  w.close();
}

// A program that cannot be started: the window says so, and still says how to run it.
TEST_F(TreeMenuTest, AnAdministrationProgramThatCannotStartIsToldInTheWindow) {
  grant("QEBIT");
  const std::string missing = (std::filesystem::temp_directory_path() / "kovi_no_such_admin_program").string();
  frame::set_admin_program(missing);
  glo.USUARIO = "ana";
  glo.PASSWORD = "x";
  ui::ScriptedDriver user;
  runtime::start(kovim::TREEAPP);
  auto w = user.wait("");
  w.press("?BUTTON7");
  w.activate("?LIST1", 2);  // "Modulo de Administracion"
  auto admin = user.wait("Modulo de Administracion");
  EXPECT_EQ(admin.value("?Respuesta").rfind("No se pudo ejecutar " + missing, 0), 0u) << admin.value("?Respuesta");
  EXPECT_NE(admin.value("?Uso").find("list-users"), std::string::npos);
  admin.press("?Close");
  user.wait_closed(admin);
  frame::set_admin_program(KOVI_TEST_ADMIN_PROGRAM);
  w.close();
}

}  // namespace
