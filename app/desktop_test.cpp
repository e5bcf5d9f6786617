// The host through the desktop front end, offscreen: the login window and the tree menu shown by
// the Qt driver, driven with real keys and mouse clicks, with screenshots for a person to look at.
#include <gtest/gtest.h>

#include "platform/gui/testing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "app/database.h"
#include "app/host.h"
#include "data/support.h"
#include "novelties/registration/registration.h"
#include "platform/runtime/services.h"
#include "data/globals.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "platform/db/testing.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "platform/siblings/security/pux28.h"

namespace {

using namespace std::chrono_literals;

using gui::testing::until;


std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

TEST(Desktop, LoginAndTreeMenu) {
  db::testing::TestDatabase tdb;
  std::string error;
  app::prepare_database(tdb.session(), error);
  ASSERT_TRUE(error.empty()) << error;
  pux28::set_hash_cost(pux28::HashCost::Minimal);
  ASSERT_TRUE(pux28::create_group("ADMIN", "Administradores", true));
  ASSERT_TRUE(pux28::create_user("admin", "Administrador", "clave-de-prueba", "ADMIN", "CIA01"));
  runtime::set_database(tdb.connection());
  frame::reset_for_tests();
  (void)runtime::Thread::current();
  {
    gui::QtDriver driver;
    const db::Profile profile = tdb.session().profile();
    const int host = runtime::start([profile] { app::host_procedure(profile, nullptr); });

    QWidget* login = nullptr;
    ASSERT_TRUE(until([&] { return (login = driver.window("Ingreso al Sistema de Autorizaciones")) != nullptr; }));
    auto* user = qobject_cast<QLineEdit*>(driver.control(login, "?LOC:USUARIO"));
    auto* pass = qobject_cast<QLineEdit*>(driver.control(login, "?LOC:CLAVE"));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    user->setFocus();
    QTest::keyClicks(user, "admin");
    QTest::keyClick(user, Qt::Key_Tab);
    QTest::keyClicks(pass, "clave-de-prueba");
    ASSERT_TRUE(login->grab().save(QString::fromStdString(screenshots() + "/login.png")));
    QTest::keyClick(pass, Qt::Key_Return);

    QWidget* tree = nullptr;
    ASSERT_TRUE(until([&] { return (tree = driver.window("")) != nullptr && tree->isVisible(); }));
    auto* list = qobject_cast<QTreeWidget*>(driver.control(tree, "?LIST1"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() > 0; }));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Administracion");
    // "Expandir Todo" with a real click, then the screenshot of the whole menu.
    QWidget* expand = driver.control(tree, "?BUTTON7");
    ASSERT_NE(expand, nullptr);
    QTest::mouseClick(expand, Qt::LeftButton);
    ASSERT_TRUE(until([&] {
      QTreeWidgetItem* root = list->topLevelItemCount() > 1 ? list->topLevelItem(1) : nullptr;
      return root && root->isExpanded();
    }));
    tree->resize(420, 640);
    ASSERT_TRUE(tree->grab().save(QString::fromStdString(screenshots() + "/tree_menu.png")));
    EXPECT_EQ(pux.USUARIO, "admin");
    EXPECT_TRUE(frame::initialized());
    tree->close();
    ASSERT_TRUE(until([&] { return runtime::wait_finished(host, 0ms); }));
  }
  runtime::wait_all_finished(10s);
  frame::reset_for_tests();
}


// A clerk registers an allowance from the novelty browse: the form typed with real keys, a
// screenshot of it filled in, "Aceptar", the policy library consulted, and the new novelty listed.
TEST(Desktop, RegisterANoveltyFromTheBrowse) {
  db::testing::TestDatabase tdb;
  std::string error;
  app::prepare_database(tdb.session(), error);
  ASSERT_TRUE(error.empty()) << error;
  pux28::set_hash_cost(pux28::HashCost::Minimal);
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "NOMINA", "CIA01"));
  runtime::set_database(tdb.connection());
  frame::reset_for_tests();
  pux.APLICACION = "KOVI";
  pux.USUARIO = "ana";
  pux.GRUPO = "NOMINA";
  glo.PATHDLL = KOVI_PLUGIN_DIR;
  runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
  (void)runtime::Thread::current();
  auto count = [&] {
    auto& w = db::access<data::WDUM>();
    EXPECT_EQ(w.sql("SELECT COUNT(*) FROM NAX WHERE NAX.EMPLEADO = '1006' AND NAX.TIPO = 'U'"), 0);
    w.next();
    return static_cast<int>(w.buffer().CUENTA);
  };
  ASSERT_EQ(count(), 0);
  {
    gui::QtDriver driver;
    const int t = runtime::start([] { renu::BRWNAX(); });
    QWidget* browse = nullptr;
    ASSERT_TRUE(until([&] { return (browse = driver.window("Novedades de Nomina")) != nullptr && browse->isVisible(); }));
    QWidget* insert = driver.control(browse, "?Insert:3");
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    QWidget* form = nullptr;
    ASSERT_TRUE(until([&] { return (form = driver.window("Registro de Novedades de Nomina")) != nullptr && form->isVisible(); }));
    form->resize(760, 560);
    auto type = [&](const char* control, const char* text) {
      auto* e = qobject_cast<QLineEdit*>(driver.control(form, control));
      ASSERT_NE(e, nullptr) << control;
      ASSERT_TRUE(until([&] { return e->isVisible() && e->isEnabled(); })) << control;
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, text);
      QTest::keyClick(e, Qt::Key_Tab);
    };
    type("?NAX:EMPLEADO", "1006");
    auto* name = qobject_cast<QLineEdit*>(driver.control(form, "?GLO:NMBEMP"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(until([&] { return name->text().startsWith("SANCHEZ TORRES"); }));
    type("?NAX:CLASE", "TRANSP");
    type("?NAX:TIPO", "U");
    QWidget* tab = driver.control(form, "?NAX:F1:7");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(until([&] { return tab->isVisible(); }));
    type("?NAX:F1:7", "01.06.2026");
    type("?NAX:F2:6", "30.11.2026");
    type("?NAX:CUOTA:3", "162000");
    type("?NAX:VALOR:4", "972000");
    type("?NAX:NROCTROL", "MEM-0412");
    ASSERT_TRUE(until([&] {
      auto* v = qobject_cast<QLineEdit*>(driver.control(form, "?NAX:VALOR:4"));
      return v && v->text().contains("972");
    }));
    QTest::qWait(200);
    ASSERT_TRUE(form->grab().save(QString::fromStdString(screenshots() + "/novelty_form.png")));
    QTest::mouseClick(driver.control(form, "?OK"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return driver.window("Registro de Novedades de Nomina") == nullptr; }));
    ASSERT_TRUE(until([&] { return count() == 1; }));
    QTest::qWait(200);
    browse->resize(1100, 420);
    QTest::qWait(100);
    ASSERT_TRUE(browse->grab().save(QString::fromStdString(screenshots() + "/novelty_browse.png")));
    QTest::mouseClick(driver.control(browse, "?Close"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return runtime::wait_finished(t, 0ms); }));
  }
  runtime::set_document_opener(nullptr);
  runtime::wait_all_finished(10s);
  frame::reset_for_tests();
  pux.USUARIO.clear();
  glo.PATHDLL.clear();
}

}  // namespace
