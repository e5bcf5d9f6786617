// The host through the desktop front end, offscreen: the login window and the tree menu shown by
// the Qt driver, driven with real keys and mouse clicks, with screenshots for a person to look at.
#include <gtest/gtest.h>

#include "platform/gui/testing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/database.h"
#include "app/desktop.h"
#include "app/host.h"
#include "data/support.h"
#include "novelties/registration/registration.h"
#include "platform/runtime/services.h"
#include "data/globals.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "platform/db/testing.h"
#include "platform/gui/list_view.h"
#include "platform/gui/qt_driver.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"

namespace {

using namespace std::chrono_literals;

using gui::testing::until;

std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

// A module database with its demo data and the administrator "admin".
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    app::prepare_database(tdb.session(), error);
    ASSERT_TRUE(error.empty()) << error;
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ASSERT_TRUE(pux28::create_group("ADMIN", "Administradores", true));
    ASSERT_TRUE(pux28::create_user("admin", "Administrador", "clave-de-prueba", "ADMIN", "CIA01"));
    runtime::set_database(tdb.connection());
    frame::reset_for_tests();
    (void)runtime::Thread::current();
  }
  db::testing::TestDatabase tdb;
};

TEST_F(Desktop, LoginAndTreeMenu) {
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
    // the user's keys go to the active window
    login->activateWindow();
    QApplication::setActiveWindow(login);
    ASSERT_TRUE(until([&] { return QApplication::activeWindow() == login; }));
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

// A visible top-level window of that title, or nullptr.
QWidget* shown_window(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w) && w->windowTitle() == title) return w;
  return nullptr;
}

// The user's steps, played from inside the host's own event loop: each waits for its condition,
// then acts. Nothing here is nested in the loop, so the loop ends exactly when the host ends it.
struct Steps {
  struct Step {
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> steps;
  std::size_t done = 0;
  QTimer timer;

  void start() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (done < steps.size() && steps[done].ready()) steps[done++].act();
    });
    timer.start(20);
  }
  std::string reached() const { return done < steps.size() ? steps[done].name : "all"; }
};

// The host's loop, the one the program runs: after a good login the login window is the last one
// open, and its closing must not end the program before the tree is shown; closing the tree ends it.
TEST_F(Desktop, HostLoopOutlivesTheLoginWindowAndEndsWithTheTree) {

  QWidget* tree = nullptr;
  Steps user;
  user.steps = {
      {"login window",
       [] { return shown_window("Ingreso al Sistema de Autorizaciones") != nullptr; },
       [] {
         // the user's keys go to the active window
         QWidget* w = shown_window("Ingreso al Sistema de Autorizaciones");
         w->activateWindow();
         QApplication::setActiveWindow(w);
       }},
      {"active login window",
       [] {
         // active, with the focus where the window puts it
         QWidget* w = shown_window("Ingreso al Sistema de Autorizaciones");
         return w && QApplication::activeWindow() == w &&
                QApplication::focusWidget() == w->findChild<QLineEdit*>("?LOC:USUARIO");
       },
       [] {
         QWidget* w = shown_window("Ingreso al Sistema de Autorizaciones");
         auto* name = w->findChild<QLineEdit*>("?LOC:USUARIO");
         auto* pass = w->findChild<QLineEdit*>("?LOC:CLAVE");
         ASSERT_TRUE(name && pass);
         name->setFocus();
         QTest::keyClicks(name, "admin");
         QTest::keyClick(name, Qt::Key_Tab);
         QTest::keyClicks(pass, "clave-de-prueba");
         QTest::keyClick(pass, Qt::Key_Return);
       }},
      {"tree menu",
       [&] {
         tree = shown_window("");
         auto* list = tree ? tree->findChild<QTreeWidget*>("?LIST1") : nullptr;
         return list && list->topLevelItemCount() > 0 && !shown_window("Ingreso al Sistema de Autorizaciones");
       },
       [&] { tree->close(); }},
  };
  user.start();
  // Should the program not end by itself, the user closes whatever is open.
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, [&user] {
    std::string open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        open += " '" + w->windowTitle().toStdString() + "'";
        if (auto* box = qobject_cast<QMessageBox*>(w)) open += " (" + box->text().toStdString() + ")";
      }
    ADD_FAILURE() << "still waiting for the " << user.reached() << "; shown:" << open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->close();
  });
  give_up.start(60000);

  const int rc = app::run_desktop(tdb.session().profile());
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(user.reached(), "all");
  EXPECT_TRUE(runtime::started_threads().empty());
  runtime::wait_all_finished(10s);
  frame::reset_for_tests();
}

// A clerk registers an allowance from the novelty browse: the form typed with real keys, a
// screenshot of it filled in, "Aceptar", the policy library consulted, and the new novelty listed.
TEST_F(Desktop, RegisterANoveltyFromTheBrowse) {
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "NOMINA", "CIA01"));
  pux.APLICACION = "KOVI";
  pux.USUARIO = "ana";
  pux.GRUPO = "NOMINA";
  glo.PATHDLL = KOVI_PLUGIN_DIR;
  runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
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

// A double click opens the change form only on a data row: on the scroll bar (its arrows, its
// track) and on the column headings it scrolls or sorts, and no form opens.
TEST_F(Desktop, ADoubleClickOpensOnlyADataRow) {
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "NOMINA", "CIA01"));
  pux.APLICACION = "KOVI";
  pux.USUARIO = "ana";
  pux.GRUPO = "NOMINA";
  {
    gui::QtDriver driver;
    const int t = runtime::start([] { renu::BRWNAX(); });
    QWidget* browse = nullptr;
    ASSERT_TRUE(until([&] { return (browse = driver.window("Novedades de Nomina")) != nullptr && browse->isVisible(); }));
    browse->resize(900, 320);
    auto* list = dynamic_cast<gui::ListWidget*>(driver.control(browse, "?Browse:1"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(until([&] { return list->paged() && list->topLevelItemCount() == list->rows_that_fit(); }));
    QScrollBar* bar = list->bar();
    ASSERT_TRUE(until([&] { return bar->isVisible() && bar->isEnabled() && bar->maximum() > 0; }));
    auto form_open = [&] { return driver.window("Registro de Novedades de Nomina") != nullptr; };
    auto first = [&] { return list->topLevelItemCount() ? list->topLevelItem(0)->text(0) : QString(); };
    const struct {
      const char* what;
      QWidget* on;
      QPoint at;
    } places[] = {
        {"the scroll bar's lower arrow", bar, QPoint(bar->width() / 2, bar->height() - 4)},
        {"the scroll bar's track", bar, QPoint(bar->width() / 2, bar->height() * 3 / 4)},
        {"the scroll bar's upper arrow", bar, QPoint(bar->width() / 2, 4)},
        {"a column heading", list->header(), QPoint(list->header()->sectionViewportPosition(1) + 5,
                                                    list->header()->height() / 2)},
    };
    for (const auto& p : places) {
      SCOPED_TRACE(p.what);
      list->setFocus();
      QTest::mouseDClick(p.on, Qt::LeftButton, {}, p.at);
      QTest::qWait(400);
      EXPECT_FALSE(form_open());
      if (form_open()) {
        QTest::keyClick(driver.window("Registro de Novedades de Nomina"), Qt::Key_Escape);
        ASSERT_TRUE(until([&] { return !form_open(); }));
      }
    }
    // The arrows and the track moved the list as they would on any desktop list.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    const QString before = first();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    EXPECT_TRUE(until([&] { return first() != before; }, 3000)) << "still at " << before.toStdString();
    ASSERT_TRUE(browse->grab().save(QString::fromStdString(screenshots() + "/double_click_bar.png")));
    // A data row opens.
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, row.center().y()));
    ASSERT_TRUE(until(form_open));
    QWidget* form = driver.window("Registro de Novedades de Nomina");
    QWidget* cancel = driver.control(form, "?Cancel");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(until([&] { return form->isVisible() && cancel->isVisible() && cancel->isEnabled(); }));
    QTest::qWait(200);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return !form_open(); }));
    QTest::qWait(400);
    EXPECT_FALSE(form_open()) << "one double click opens the form once";
    QWidget* close = driver.control(browse, "?Close");
    ASSERT_TRUE(until([&] { return close->isEnabled() && browse->isEnabled(); }));
    QTest::qWait(200);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return runtime::wait_finished(t, 0ms); }));
  }
  runtime::wait_all_finished(10s);
  frame::reset_for_tests();
  pux.USUARIO.clear();
}

}  // namespace
