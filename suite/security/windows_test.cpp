#include "suite/security/windows.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/globals.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "platform/ui/scripted_driver.h"

namespace {

// The per-control rights editor opens on the user's own group and stores the restrictions for the
// group chosen in its list, whichever way the list tells of the choice.
TEST(RightsEditor, StoresTheRestrictionsOfTheGroupChosenAndOpensOnTheUsersOwn) {
  db::testing::TestDatabase tdb;
  ASSERT_TRUE(tdb.session().create_tables(pux28::tables()));
  runtime::set_database(tdb.connection());
  ASSERT_TRUE(pux28::create_group("ADM", "Administradores", true));
  ASSERT_TRUE(pux28::create_group("CAP", "Captura", false));
  ASSERT_TRUE(pux28::create_group("NOM", "Nómina", false));
  pux.APLICACION = "KOVI";
  pux.PROCESO = "Renu:BrwCLX";
  pux.GRUPO = "NOM";
  const struct {
    const char* what;
    bool choose;  // choose a group (accepted event); otherwise keep the one it opens on
    const char* group;
  } cases[] = {
      {"a group chosen in the list", true, "CAP"},
      {"the user's own group", false, "NOM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedDriver user;
    const int n = runtime::start([] { PUX045({"?Insert", "?Change"}, {}); });
    auto w = user.wait("Seguridad por Controles - Renu:BrwCLX");
    EXPECT_EQ(w.value("?Grupo"), "NOM");
    if (c.choose) w.choose("?Grupo", std::string(c.group) + " - Captura");
    w.pick("?Controles", 1);
    w.press("?Ocultar");
    w.press("?Grabar");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
    EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Insert", c.group), "1 ");
    EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Change", c.group), "  ");
  }
  EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Insert", "ADM"), "  ") << "stored for another group";
  pux = data::Pux{};
  runtime::wait_all_finished(std::chrono::seconds(10));
}

}  // namespace
