#include "app/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/database.h"
#include "data/globals.h"
#include "frame/lifecycle.h"
#include "frame/procedures.h"
#include "platform/db/testing.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "suite/libraries.h"
#include "suite/security/groups.h"
#include "suite/security/pux28.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

class HostTest : public ::testing::Test {
 protected:
  // The database is prepared before the runtime receives it, since the code under test takes its
  // database from there. Administrator variables inherited from the shell are removed: they come
  // before the settings file and the window, and would decide which administrator is made.
  void SetUp() override {
    std::string error;
    app::prepare_database(tdb.session(), error);
    ASSERT_TRUE(error.empty()) << error;
    runtime::set_database(tdb.connection());
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ::unsetenv("KOVI_ADMIN_USER");
    ::unsetenv("KOVI_ADMIN_PASSWORD");
    // The process id in the name keeps test processes running at the same time off each other's
    // settings file.
    ini = std::make_unique<runtime::IniSettings>(
        (std::filesystem::temp_directory_path() / ("kovi_host_" + std::to_string(::getpid()) + ".ini")).string());
    frame::reset_for_tests();
    siblings::clear_calls();
  }
  void TearDown() override {
    // Procedure threads hold a bare pointer to ini and use the database, so they are waited for
    // before the file goes and the frame is reset.
    runtime::wait_all_finished(10s);
    std::filesystem::remove(ini->file());
    frame::reset_for_tests();
  }
  db::testing::TestDatabase tdb;
  std::unique_ptr<runtime::IniSettings> ini;
};

TEST_F(HostTest, FirstAdministratorLoginAndTree) {
  ui::ScriptedDriver user;
  const db::Profile profile = tdb.session().profile();
  runtime::SettingsManager* s = ini.get();
  // The profile is copied into the thread; the settings go as a pointer that the fixture keeps
  // valid until after TearDown.
  runtime::start([profile, s] { app::host_procedure(profile, s); });

  auto first = user.wait("Primer Administrador");
  first.type("?LOC:USUARIO", "admin");
  // Five characters, under the minimum of eight: the window refuses them and stays open, still
  // holding them as the five asterisks checked below.
  first.type("?LOC:CLAVE", "corta");
  // The answer is queued before the press that raises the message, so the message finds it waiting
  // and the press can return.
  user.answer(runtime::button::OK);
  first.press("?OK");
  EXPECT_EQ(user.messages().back().text, "La clave debe tener al menos 8 caracteres");
  EXPECT_EQ(first.text("?LOC:CLAVE"), "*****");  // the password is never shown
  first.type("?LOC:CLAVE", "una clave larga");
  first.type("?LOC:CONFIRMAR", "una clave larga");
  first.press("?OK");
  user.wait_closed(first);

  auto login = user.wait("Ingreso al Sistema de Autorizaciones");
  login.type("?LOC:USUARIO", "admin");
  login.type("?LOC:CLAVE", "equivocada");
  user.answer(runtime::button::OK);
  login.press("?OK");
  EXPECT_EQ(user.messages().back().text, "Usuario o clave no válidos");
  // A refused login empties the clave but keeps the user's name, which is why the clave alone is
  // typed again.
  EXPECT_EQ(login.value("?LOC:CLAVE"), "");
  login.type("?LOC:CLAVE", "una clave larga");
  login.press("?OK");
  user.wait_closed(login);

  // The globals are set on the procedure thread before the tree runs; waiting for the tree's
  // window first is what makes the checks below read finished values.
  auto tree = user.wait("");
  EXPECT_EQ(pux.USUARIO, "admin");
  EXPECT_EQ(pux.APLICACION, "KOVI");
  EXPECT_EQ(glo.FORMATFECHA, "@D12");
  EXPECT_EQ(glo.DRIVERPEGAR, "||");
  EXPECT_TRUE(frame::initialized());
  EXPECT_FALSE(siblings::calls().empty());
  // An administrator sees the administration branch.
  EXPECT_EQ(tree.row_texts("?LIST1", 1)[0], "Administracion");
  tree.close();
  user.wait_closed(tree);
}

// The session's globals of a signed-in clerk fill PUX:QPUXSGA with the restrictions of the clerk's
// group (the demo's clerks: the active staff); an administrator's group has none.
TEST_F(HostTest, TheSignedInUsersGroupFillsTheStaffRestrictions) {
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-de-ana", "NOMINA", "CIA01"));
  ASSERT_TRUE(pux28::create_group("ADMIN", "Administradores", true));
  ASSERT_TRUE(pux28::create_user("admin", "Admin", "clave-de-admin", "ADMIN", ""));
  const app::HostSettings hs = app::read_settings(*ini);
  struct Case {
    const char* user;
    std::size_t restrictions;
  };
  for (const Case& c : {Case{"ana", 1}, Case{"admin", 0}}) {
    glo.USUARIO = c.user;
    app::set_session_globals(tdb.session().profile(), hs);
    EXPECT_EQ(pux28::staff_restriction_count(), c.restrictions) << c.user;
  }
  ASSERT_EQ(pux28::staff_restrictions().size(), 0u);
  glo.USUARIO = "ana";
  app::set_session_globals(tdb.session().profile(), hs);
  ASSERT_EQ(pux28::staff_restrictions().size(), 1u);
  EXPECT_EQ(pux28::staff_restrictions()[0].condicion, "EMP.ESTADO <> 'R'");
  pux28::set_staff_restrictions({});
  glo.USUARIO.clear();
}

// No scripted user exists here, so both calls must end without a window: the first finds name and
// clave in the settings, the second finds a user already in the database.
TEST_F(HostTest, UnattendedFirstAdministratorFromTheSettingsLeavesNoPasswordThere) {
  ini->update("Instalacion", "Usuario", "instalador");
  ini->update("Instalacion", "Clave", "clave de instalacion");
  ini->flush();
  ASSERT_TRUE(app::ensure_first_administrator(*ini));
  EXPECT_FALSE(ini->try_fetch("Instalacion", "Clave").has_value());
  EXPECT_EQ(ini->fetch("Instalacion", "Usuario"), "instalador");
  std::string error;
  EXPECT_TRUE(pux28::login("instalador", "clave de instalacion", error)) << error;
  EXPECT_TRUE(pux28::is_administrator("instalador"));
  // A database that has users asks for nothing.
  EXPECT_TRUE(app::ensure_first_administrator(*ini));
}

// A password that the login window could not give back is never set: the unattended one is refused
// with the reason and the window asks instead; what the window accepts logs in.
TEST_F(HostTest, AnUnattendedPasswordTheLoginCannotTakeIsRefused) {
  ::setenv("KOVI_ADMIN_USER", "admin", 1);
  ::setenv("KOVI_ADMIN_PASSWORD", std::string(65, 'x').c_str(), 1);
  ui::ScriptedDriver user;
  // The refusal of the 65-character password is told before the window opens, so its answer must
  // be queued before the procedure starts.
  user.answer(runtime::button::OK);
  const db::Profile profile = tdb.session().profile();
  runtime::SettingsManager* s = ini.get();
  runtime::start([profile, s] { app::host_procedure(profile, s); });
  auto first = user.wait("Primer Administrador");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text,
            "No se pudo crear el administrador admin: La clave puede tener a lo sumo 64 caracteres");
  // Exactly the limit: 65 characters were refused above, while 64 must pass both the
  // administrator's window and the login.
  const std::string longest(64, 'y');
  first.type("?LOC:USUARIO", "admin");
  first.type("?LOC:CLAVE", longest);
  first.type("?LOC:CONFIRMAR", longest);
  first.press("?OK");
  user.wait_closed(first);
  auto login = user.wait("Ingreso al Sistema de Autorizaciones");
  login.type("?LOC:USUARIO", "admin");
  login.type("?LOC:CLAVE", longest);
  login.press("?OK");
  user.wait_closed(login);
  auto tree = user.wait("");
  EXPECT_EQ(pux.USUARIO, "admin");
  tree.close();
  user.wait_closed(tree);
  ::unsetenv("KOVI_ADMIN_USER");
  ::unsetenv("KOVI_ADMIN_PASSWORD");
}

// The unattended installation's password leaves the settings file without touching its other
// lines; when it cannot, the user is told that it is still there and where.
TEST_F(HostTest, TheInstallationPasswordLeavesTheFileOrTheUserIsTold) {
  // The comment, the line without "=" and the second section would be lost if the file were
  // written anew from its parsed entries; the expected text differs by the Clave line alone.
  const std::string text =
      "; preparado por el instalador\n[Instalacion]\nUsuario=instalador\nClave=clave de instalacion\n"
      "entrada sin valor\n[Kovi]\nPaso=S\n";
  { std::ofstream(ini->file()) << text; }
  // Made again after the text is written, so the settings start from this file and not from what
  // the fixture's object held.
  ini = std::make_unique<runtime::IniSettings>(ini->file());
  ASSERT_TRUE(app::ensure_first_administrator(*ini));
  std::ifstream f(ini->file());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}),
            "; preparado por el instalador\n[Instalacion]\nUsuario=instalador\nentrada sin valor\n[Kovi]\nPaso=S\n");

  // A file that cannot be rewritten.
  struct Stuck : runtime::IniSettings {
    using runtime::IniSettings::IniSettings;
    // Fails with a reason and leaves the file as it is, while reading still goes through the base
    // class.
    bool erase(std::string_view, std::string_view, std::string& error) override {
      error = "Permiso denegado";
      return false;
    }
  };
  // The first database now has the user instalador, and with a user present the installation's
  // clave would not be looked at.
  db::testing::TestDatabase other;
  runtime::set_database(other.connection());
  std::string error;
  app::prepare_database(other.session(), error);
  { std::ofstream(ini->file()) << text; }
  Stuck stuck(ini->file());
  ui::ScriptedDriver user;
  user.answer(runtime::button::OK);
  bool made = false;
  // The thread writes to the test's locals by reference, so made is read after the wait. It must
  // be true although the erase failed: the administrator exists by then.
  runtime::start([&] { made = app::ensure_first_administrator(stuck); });
  runtime::wait_all_finished(30s);
  EXPECT_TRUE(made);
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_NE(user.messages()[0].text.find("La clave del administrador sigue en el archivo " + ini->file()),
            std::string::npos)
      << user.messages()[0].text;
  EXPECT_NE(user.messages()[0].text.find("Permiso denegado"), std::string::npos);
  EXPECT_EQ(user.messages()[0].text.find("clave de instalacion"), std::string::npos) << "the password is not shown";
}

// The suite's preselection PUX:PROCESO: from the setting [Kovi] Proceso, or from the host's option,
// which wins; the tree opens with that procedure's row selected.
TEST_F(HostTest, PreselectionFromTheSettingOrTheOption) {
  // With a user already there the host goes straight to the login; the group comes first because
  // the user is created in it.
  ASSERT_TRUE(pux28::create_group("ADMIN", "Administradores", true));
  ASSERT_TRUE(pux28::create_user("admin", "Administrador", "clave-de-prueba", "ADMIN", ""));
  ini->update("Kovi", "Proceso", "Renu:WinMemo");
  ini->flush();
  // The empty option leaves the choice to the setting, Renu:WinMemo; the second case keeps that
  // setting in the file and must still open on the option's Renu:BrwCLX.
  const struct {
    const char* option;
    const char* selected;
  } cases[] = {{"", "Memorando"}, {"Renu:BrwCLX", "Clase de Novedades"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    frame::reset_for_tests();
    ui::ScriptedDriver user;
    const db::Profile profile = tdb.session().profile();
    runtime::SettingsManager* s = ini.get();
    const std::string option = c.option;
    runtime::start([profile, s, option] { app::host_procedure(profile, s, option); });
    auto login = user.wait("Ingreso al Sistema de Autorizaciones");
    login.type("?LOC:USUARIO", "admin");
    login.type("?LOC:CLAVE", "clave-de-prueba");
    login.press("?OK");
    auto tree = user.wait("");
    const int row = tree.selection("?LIST1");
    // Rows count from 1, so 0 names no row and must not reach row_texts.
    ASSERT_GT(row, 0);
    EXPECT_EQ(tree.row_texts("?LIST1", row)[0], c.selected);
    for (const auto& r : tree.rows("?LIST1")) EXPECT_GT(r.level, 0) << "every node expanded";
    tree.close();
    user.wait_closed(tree);
    // The next pass resets the frame and makes another scripted user, so this pass's procedure
    // must have ended.
    ASSERT_TRUE(runtime::wait_all_finished(10s));
  }
}

// `start NAME` of the scripted user: the tree and the registered procedures, letter case ignored.
TEST_F(HostTest, TheScriptedUserStartsTheTreeAndRegisteredProcedures) {
  EXPECT_TRUE(app::find_procedure("KOVIM:TREEAPP"));
  EXPECT_TRUE(app::find_procedure("kovim:treeapp"));
  EXPECT_FALSE(app::find_procedure("RENU:NOEXISTE"));
  static std::string seen;
  frame::register_procedure("RENU:PRUEBA", [] { seen = "prueba " + glo.MODULO.str(); });
  // Another value beforehand, so that the KOVI seen by the procedure can come only from the
  // function find_procedure returned.
  glo.MODULO = "OTRO";
  auto p = app::find_procedure("Renu:Prueba");
  ASSERT_TRUE(p);
  runtime::start(p);
  ASSERT_TRUE(runtime::wait_all_finished(10s));
  EXPECT_EQ(seen, "prueba KOVI");  // started as the tree starts a leaf
}

}  // namespace

namespace {

// The secrets a host is given never reach the programs it starts: the installation password leaves
// the environment once read (used or not), and the connection handed on has no password.
TEST_F(HostTest, SecretsStayOutOfTheChildrensEnvironment) {
  ::setenv("KOVI_ADMIN_USER", "admin", 1);
  ::setenv("KOVI_ADMIN_PASSWORD", "Clave-Instalacion-9", 1);
  EXPECT_TRUE(pux28::any_user() || app::ensure_first_administrator(*ini));
  EXPECT_EQ(std::getenv("KOVI_ADMIN_PASSWORD"), nullptr);
  ::setenv("KOVI_ADMIN_PASSWORD", "Clave-Instalacion-9", 1);
  EXPECT_TRUE(app::ensure_first_administrator(*ini));  // a database with users: the password is not needed
  EXPECT_EQ(std::getenv("KOVI_ADMIN_PASSWORD"), nullptr);
  ::unsetenv("KOVI_ADMIN_USER");

  const std::string out = (std::filesystem::temp_directory_path() / ("kovi_env_" + std::to_string(::getpid()))).string();
  for (const char* given : {"postgresql://kovi:S3cr3t-Pg@db.local:5433/nomina?schema=s1",
                            "postgresql://kovi@db.local/nomina?pass%77ord=S3cr3t-Pg"}) {
    SCOPED_TRACE(given);
    app::hand_connection_to_children(db::ConnectionSpec::parse(given));
    std::filesystem::remove(out);
    // The child writes a file of its own and renames it when it is whole, so the file's name
    // appearing means its content is complete, however slowly a loaded machine runs the child.
    const runtime::RunResult r =
        runtime::run_program("/bin/sh", {"-c", "env > \"$0.part\" && mv \"$0.part\" \"$0\"", out});
    ASSERT_TRUE(r.ok) << r.error;
    for (int i = 0; i < 1500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream in(out);
    const std::string env((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(env.find("KOVI_DB=postgresql://kovi@db.local"), std::string::npos) << env;
    EXPECT_EQ(env.find("S3cr3t-Pg"), std::string::npos) << env;
    EXPECT_EQ(env.find("Clave-Instalacion-9"), std::string::npos);
  }
  std::filesystem::remove(out);
  ::unsetenv("KOVI_DB");
}

}  // namespace
