// What the desktop keeps of a window from one opening to the next: the entry's name and value,
// and, through the Qt driver on the offscreen platform, a window's size and its list's column
// widths given back to the same user of the same procedure only, within the screen, while a damaged
// or missing entry leaves the window as it is made.
#include "platform/gui/window_memory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "platform/gui/testing.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/thread.h"
#include "platform/ui/window.h"

namespace {

using gui::WindowMemory;
using gui::testing::until;

TEST(WindowMemoryEntry, EachNameStaysInsideItsOwnEntry) {
  const struct {
    const char* procedure;
    const char* user;
    const char* entry;
  } cases[] = {
      {"RENU:BRWCLX", "ana", "RENU_3ABRWCLX.ana"},
      {"RENU:BRWCLX", "../../x", "RENU_3ABRWCLX._2E_2E_2F_2E_2E_2Fx"},  // no path, no group
      {"P", "a/b\\c", "P.a_2Fb_5Cc"},
      {"P", "[Kovi]", "P._5BKovi_5D"},           // no section
      {"P", "a=b;c#d", "P.a_3Db_3Bc_23d"},       // no value, no comment
      {"P", "a b\r\nc", "P.a_20b_0D_0Ac"},      // no second line
      {"P", "José", "P.Jos_C3_A9"},
      {"P", "x_3A", "P.x_5F3A"},                 // the escape itself is escaped: "x:" differs
      {"P", "x:", "P.x_3A"},
      {"A.B", "C", "A_2EB.C"},                   // the dot between the two is the only one
      {"A", "B.C", "A.B_2EC"},
      {"", "ana", ""},
      {"RENU:BRWCLX", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.procedure) + " / " + c.user);
    const std::string e = gui::window_memory_entry(c.procedure, c.user);
    EXPECT_EQ(e, c.entry);
    EXPECT_EQ(e.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."), std::string::npos);
  }
}

TEST(WindowMemoryValue, ReadsBackWhatItWrites) {
  const struct {
    const char* value;
    WindowMemory memory;
  } cases[] = {
      {"", {}},
      {"900x600", {900, 600, {}}},
      {"900x600|?Browse:1=120,-,80", {900, 600, {{"?Browse:1", {120, -1, 80}}}}},
      {"|?List=50", {0, 0, {{"?List", {50}}}}},  // widths without a size
      {"1366x768|?A=1|?B=10000", {1366, 768, {{"?A", {1}}, {"?B", {10000}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<WindowMemory> m = gui::parse_window_memory(c.value);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, c.memory);
    EXPECT_EQ(gui::format_window_memory(c.memory), c.value);
  }
}

TEST(WindowMemoryValue, ADamagedValueIsIgnoredWhole) {
  for (const char* value :
       {"900", "900x", "x600", "0x600", "900x0", "-5x600", "+900x600", "900x600x2", "900 x600", " 900x600",
        "900x600 ", "1e3x600", "99999x600", "900x600|?List", "900x600|=50", "900x600|?List=", "900x600|?List=a",
        "900x600|?List=0", "900x600|?List=10001", "900x600|?List=50,", "900x600|?List=1|?List=2", "900x600|",
        "ochocientos"}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(gui::parse_window_memory(value));
  }
}

TEST(WindowMemoryValue, AListWhoseNameCouldNotBeReadBackIsLeftOut) {
  const WindowMemory m{800, 500, {{"?A|B", {10}}, {"?C=D", {10}}, {"?E,F", {10}}, {"", {10}}, {"?G", {}}, {"?H", {30}}}};
  EXPECT_EQ(gui::format_window_memory(m), "800x500|?H=30");
}

std::string read_file(const QString& path) {
  std::ifstream f(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(WindowMemorySettings, KeptPerProcedureAndUserWithTheRestOfTheFileAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("KOVI.INI");
  const std::string before = "; hecho por el instalador\n[Kovi]\nBoton=S   ; nota\nlinea suelta\n\n[Correo]\nPara=a@x.com\n";
  std::ofstream(path.toStdString(), std::ios::binary) << before;
  runtime::IniSettings ini(path.toStdString());
  const WindowMemory ana{900, 600, {{"?Browse:1", {120, -1}}}};
  ASSERT_TRUE(gui::keep_window(ini, "RENU:BRWCLX", "ana", ana));
  EXPECT_EQ(read_file(path), before + "[Ventanas]\nRENU_3ABRWCLX.ana=\"900x600|?Browse:1=120,-\"\n");
  EXPECT_EQ(gui::recall_window(ini, "RENU:BRWCLX", "ana"), ana);
  EXPECT_FALSE(gui::recall_window(ini, "RENU:BRWCLX", "luis"));
  EXPECT_FALSE(gui::recall_window(ini, "RENU:BRWNAX", "ana"));
  EXPECT_FALSE(gui::keep_window(ini, "RENU:BRWCLX", "", ana)) << "no user, nothing kept";
  // Written again, the entry's line changes and nothing else.
  const WindowMemory again{700, 500, {}};
  ASSERT_TRUE(gui::keep_window(ini, "RENU:BRWCLX", "ana", again));
  EXPECT_EQ(read_file(path), before + "[Ventanas]\nRENU_3ABRWCLX.ana=700x500\n");
  EXPECT_EQ(runtime::IniSettings(path.toStdString()).fetch("Kovi", "Boton"), "S");
  EXPECT_EQ(gui::recall_window(runtime::IniSettings(path.toStdString()), "RENU:BRWCLX", "ana"), again);
}

// ---- Through the Qt driver ------------------------------------------------------------------

// A browse of classes, as the frame marks it for a user.
void classes_browse(std::string user) {
  ui::Window w("Clases");
  w.list("?Browse:1", {ui::Column("Tipo", "@s4"), ui::Column("Clase", "@s8"), ui::Column("Descripción", "@s30")});
  for (int r = 1; r <= 12; ++r) w["?Browse:1"].add_row_values({"A", "C" + std::to_string(r), "Clase número " + std::to_string(r)});
  w.button("?Close", "&Cerrar");
  w.remember_as("RENU:BRWCLX", std::move(user));
  while (auto e = w.next_event())
    if (e->kind == ui::EventKind::Accepted && e->control == "?Close") w.close();
}

// A form taller than any screen.
void tall_form(std::string user) {
  ui::Window w("Formulario largo");
  for (int i = 1; i <= 60; ++i) {
    w.prompt("?Prompt" + std::to_string(i), "Campo " + std::to_string(i) + " :");
    w.entry("?Campo" + std::to_string(i), "@s20");
  }
  w.button("?OK", "&Aceptar");
  w.button("?Close", "&Cerrar");
  w.remember_as("RENU:FRMLARGO", std::move(user));
  while (auto e = w.next_event())
    if (e->kind == ui::EventKind::Accepted && e->control == "?Close") w.close();
}

class WindowMemoryDesktop : public gui::testing::DriverTest {
 protected:
  void SetUp() override {
    gui::testing::DriverTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    ini_ = std::make_unique<runtime::IniSettings>(dir_.filePath("KOVI.INI").toStdString());
    driver_->remember_windows(ini_.get());
  }
  void TearDown() override {
    gui::testing::DriverTest::TearDown();
    ini_.reset();
  }
  // Opens a window of a procedure, hands it to `look`, and closes it with its "Cerrar".
  void open(std::function<void()> procedure, const std::string& title, const std::function<void(QWidget*)>& look) {
    runtime::start(std::move(procedure));
    QWidget* top = wait_window(title);
    ASSERT_TRUE(top);
    QTest::qWait(30);  // the window is the user's now
    look(top);
    QTest::mouseClick(control<QPushButton>(top, "?Close"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
  }
  QTreeWidget* browse(QWidget* top) { return control<QTreeWidget>(top, "?Browse:1"); }
  std::optional<std::string> kept(const char* entry) { return ini_->try_fetch("Ventanas", entry); }

  QTemporaryDir dir_;
  std::unique_ptr<runtime::IniSettings> ini_;
};

TEST_F(WindowMemoryDesktop, SizeAndWidthsComeBackForTheSameUserOnly) {
  QSize made, resized;
  int clase = 0;
  // Opened and closed untouched: nothing is written.
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    made = top->size();
    clase = browse(top)->columnWidth(1);
  });
  EXPECT_FALSE(kept("RENU_3ABRWCLX.ana"));
  // Resized, the second column widened by the user.
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    resized = made + QSize(90, 60);
    top->resize(resized);
    ASSERT_TRUE(until([&] { return top->size() == resized; }));
    browse(top)->header()->resizeSection(1, clase + 70);
  });
  ASSERT_TRUE(kept("RENU_3ABRWCLX.ana"));
  EXPECT_FALSE(kept("RENU_3ABRWCLX.luis"));
  // Ana gets them back; Luis's window is as it is made.
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    EXPECT_EQ(top->size(), resized);
    EXPECT_EQ(browse(top)->columnWidth(1), clase + 70);
    QDir().mkpath(KOVI_SCREENSHOTS);
    ASSERT_TRUE(top->grab().save(QString(KOVI_SCREENSHOTS) + "/window_memory_restored.png"));
  });
  open([] { classes_browse("luis"); }, "Clases", [&](QWidget* top) {
    EXPECT_EQ(top->size(), made);
    EXPECT_EQ(browse(top)->columnWidth(1), clase);
  });
  // Opened again and left as it was given back: what was kept stays.
  const std::optional<std::string> before = kept("RENU_3ABRWCLX.ana");
  open([] { classes_browse("ana"); }, "Clases", [](QWidget*) {});
  EXPECT_EQ(kept("RENU_3ABRWCLX.ana"), before);
}

TEST_F(WindowMemoryDesktop, AKeptSizeNeverGoesBeyondTheScreenNorCutsTheWindow) {
  QSize made;
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) { made = top->size(); });
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A size kept on a bigger screen: as big as this screen allows, and whole on it.
  ini_->update("Ventanas", "RENU_3ABRWCLX.ana", "5000x4000");
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    EXPECT_GT(top->width(), made.width());
    EXPECT_LE(top->width(), screen.width());
    EXPECT_LE(top->height(), screen.height() - 40);
    EXPECT_TRUE(screen.contains(top->frameGeometry()))
        << "the window is whole on the screen: " << top->frameGeometry().x() << "," << top->frameGeometry().y() << " "
        << top->frameGeometry().width() << "x" << top->frameGeometry().height() << " on " << screen.width() << "x"
        << screen.height();
  });
  // A size too small for what the window holds: the window keeps what its content needs.
  ini_->update("Ventanas", "RENU_3ABRWCLX.ana", "40x30");
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    auto* close = control<QPushButton>(top, "?Close");
    ASSERT_TRUE(close);
    EXPECT_TRUE(top->rect().contains(QRect(close->mapTo(top, QPoint(0, 0)), close->size())));
    EXPECT_GE(top->width(), top->minimumSizeHint().width());
  });
  // A form that needs more than the screen still scrolls, its buttons in sight.
  ini_->update("Ventanas", "RENU_3AFRMLARGO.ana", "700x3000");
  open([] { tall_form("ana"); }, "Formulario largo", [&](QWidget* top) {
    EXPECT_TRUE(top->findChild<QScrollArea*>("scroll"));
    EXPECT_LE(top->frameGeometry().height(), screen.height());
    auto* ok = control<QPushButton>(top, "?OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(top->rect().contains(QRect(ok->mapTo(top, QPoint(0, 0)), ok->size())));
  });
}

TEST_F(WindowMemoryDesktop, ADamagedOrForeignEntryLeavesTheWindowAsItIsMade) {
  QSize made;
  int clase = 0;
  open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
    made = top->size();
    clase = browse(top)->columnWidth(1);
  });
  const struct {
    const char* value;
    bool size_kept;  // the size is good; only the widths are not for this list
  } cases[] = {
      {"abc", false},
      {"900x600|?Browse:1=x", false},
      {"0x0", false},
      {"\"", false},
      {"900x600|?Browse:1=100,300", true},  // two widths for a list of three columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ini_->update("Ventanas", "RENU_3ABRWCLX.ana", c.value);
    open([] { classes_browse("ana"); }, "Clases", [&](QWidget* top) {
      EXPECT_EQ(top->size() == made, !c.size_kept);
      EXPECT_EQ(browse(top)->columnWidth(1), clase);
    });
  }
  // A user who has no entry of that procedure.
  open([] { classes_browse("luis"); }, "Clases", [&](QWidget* top) { EXPECT_EQ(top->size(), made); });
}

}  // namespace
