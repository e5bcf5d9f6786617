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

}  // namespace
