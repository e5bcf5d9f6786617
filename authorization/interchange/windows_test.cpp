// The interchange windows as the clerk drives them: the tree leaves, the refusals of "Aceptar",
// the date and file buttons, recreate then append, the import's result, and the short-line window
// with its options.
#include "authorization/interchange/windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/short_line.h"
#include "data/catalogs.h"
#include "data/messages.h"
#include "data/support.h"
#include "authorization/interchange/testing.h"
#include "frame/testing.h"
#include "frame/tree_menu.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/runtime/services.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using interchange::kExportTitle;
using interchange::kImportTitle;
using interchange::kShortImportTitle;

// Adds a message folder to the clerk's database and rights. The global values outlive a test, so
// SetUp puts back those that the windows read and no test depends on the one before.
class InterchangeWindowsTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    for (const char* n : {"Koiv:WinExpNAX", "Koiv:WinImpNAX", "Renu:impNAX", "Kovim:TreeApp"}) grant_all(n);
    files_.emplace();
    glo.ARCHIVO.clear();
    glo.BORRA.clear();
    glo.VALIDA = 0;
    glo.TREG = 0;
    pux.PROCESO = "";
    pux.OCULTAARBOL = "";
    glo.BOTON = "";
  }
  void TearDown() override {
    // Threads must end first: they may still use the message folder, its document opener and the
    // database, which the next two lines take away.
    runtime::wait_all_finished(20s);
    files_.reset();
    ClerkTest::TearDown();
  }
  std::string path(const std::string& name) const { return files_->path(name); }
  static std::string bytes(const std::string& p) { return interchange::testing::file_bytes(p); }
  static void put(const data::NAX& n) {
    auto& f = db::access<data::NAX>();
    f.buffer() = n;
    ASSERT_EQ(f.insert(), 0);
  }
  // A novelty generated on 10 February 2024, with the day repeated in its text parts. The date
  // lies inside the range 1 to 29 February that the export test picks, so moving it changes what
  // is exported there.
  static data::NAX created(const std::string& numero) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "A";
    n.CLASE = "01";
    n.NUMERO = numero;
    n.F_GENERA = core::date_mdy(2, 10, 2024);
    n.ANO_GENERA = "2024";
    n.MES_GENERA = "02";
    n.DIA_GENERA = "10";
    return n;
  }
  // Counts through the general-purpose WDUM buffer; -1 when no row comes back, which no expected
  // count equals.
  static int count_novelties() {
    auto& f = db::access<data::WDUM>();
    EXPECT_EQ(f.sql("SELECT COUNT(*) FROM NAX"), 0);
    return f.next() == 0 ? static_cast<int>(f.buffer().CUENTA) : -1;
  }
  // The newest message as "text|caption|icon", or an empty string when none was shown, so a
  // missing message fails the comparison instead of reading past the list.
  static std::string last_message(const ui::ScriptedDriver& user) {
    const auto m = user.messages();
    if (m.empty()) return {};
    return m.back().text + "|" + m.back().caption + "|" + runtime::icon_name(m.back().icon);
  }
  std::optional<interchange::testing::MessageFolder> files_;
};

TEST_F(InterchangeWindowsTest, AceptarRefusesMissingOrCrossedDatesAndTheFirstDateFillsTheLast) {
  ui::ScriptedDriver user;
  const int n = runtime::start(koiv::WINEXPNAX);
  auto w = user.wait(kExportTitle);
  // Blank when the window opens, whatever the process-wide dates held.
  EXPECT_EQ(w.value("?GLO:F_D"), "0");
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), "");
  EXPECT_EQ(w.value("?LOC:BORRAR"), "0");
  EXPECT_EQ(w.control("?GLO:ARCHIVO").tip, "Importar desde :");

  // The cases build on each other in one window: an empty string types nothing and leaves the
  // earlier value. In the second, 01.02.2024 also becomes the last date, so just the file name is
  // lacking; in the fourth everything is filled in and only the order of the dates is wrong.
  const struct {
    const char* from;
    const char* to;
    const char* file;
    const char* message;
  } cases[] = {
      {"", "", "", "Diligencie los Campos en Pantalla"},
      {"01.02.2024", "", "", "Diligencie los Campos en Pantalla"},  // the last date came from the first
      {"01.02.2024", "29.02.2024", "", "Diligencie los Campos en Pantalla"},
      {"01.03.2024", "29.02.2024", "x.txt", "La Fecha Inicial No Puede Ser Mayor a la Fecha Final"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (*c.from) w.type("?GLO:F_D", c.from);
    if (*c.to) w.type("?GLO:F_H", c.to);
    if (*c.file) w.type("?GLO:ARCHIVO", c.file);
    // Queued before the press, because the refusal's message box needs its answer while the press
    // is being handled.
    user.answer(ui::button::OK);
    w.press("?OK");
    EXPECT_EQ(last_message(user), std::string(c.message) + "|Revise|winlogo");
    EXPECT_EQ(w.snapshot()->focus, "?OK");
  }
  // "Desde :" fills an empty "Hasta :" only.
  EXPECT_EQ(w.value("?GLO:F_H"), std::to_string(core::date_mdy(2, 29, 2024)));
  // Emptied so that the rule applies again: the last case typed 01.03.2024 as first date and the
  // filled 29.02.2024 stayed, while now 05.02.2024 is copied over.
  w.type("?GLO:F_H", "");
  w.type("?GLO:F_D", "05.02.2024");
  EXPECT_EQ(w.value("?GLO:F_H"), std::to_string(core::date_mdy(2, 5, 2024)));
  w.press("?CLOSE");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, 20s));
  // The message file would be made in this folder as well, so an empty folder rules out both
  // files.
  EXPECT_TRUE(std::filesystem::is_empty(files_->folder())) << "nothing was written";
}

TEST_F(InterchangeWindowsTest, ExportRecreatesThenAppendsAndLeavesTheProcessDatesAlone) {
  put(created("X-1"));
  put(created("X-2"));
  glo.F_D = core::date_mdy(1, 1, 2020);  // the operations menu's dates on another thread
  glo.F_H = core::date_mdy(1, 31, 2020);
  // The whole path must fit the field's 50 characters. Under /tmp it takes at most 33: 13 up to
  // the random number, ten digits, and 10 for the name. A temporary folder with a path over 21
  // characters could make the chooser refuse it.
  const std::string file = path("envio.txt");
  {
    // Ten bytes of old content, which would show in the size check if the file were not recreated.
    // The block closes the stream before the export opens the file.
    std::ofstream old(file, std::ios::binary);
    old << "ANTERIOR\r\n";
  }
  ui::ScriptedDriver user;
  const int n = runtime::start(koiv::WINEXPNAX);
  auto w = user.wait(kExportTitle);
  // The calendar buttons and the file button.
  user.answer_day(core::date_mdy(2, 1, 2024));
  w.press("?BUTTON3");
  EXPECT_EQ(w.value("?GLO:F_D"), std::to_string(core::date_mdy(2, 1, 2024)));
  EXPECT_EQ(w.value("?GLO:F_H"), w.value("?GLO:F_D")) << "the first date's rule runs after the calendar";
  user.answer_day(core::date_mdy(2, 29, 2024));
  w.press("?BUTTON4");
  EXPECT_EQ(w.value("?GLO:F_H"), std::to_string(core::date_mdy(2, 29, 2024)));
  // A name longer than the field holds is refused, not cut to another file's name.
  const std::string long_name = path(std::string(60, 'n') + ".txt");
  // The name alone has 64 characters, too many wherever the temporary folder is. The press uses
  // two answers, the chooser's file and the OK of the refusal.
  user.answer_file(long_name);
  user.answer(ui::button::OK);
  w.press("?LOOKUPFILE");
  // Finding the text at position 0 makes this a prefix test; the rest of the message is left open.
  EXPECT_EQ(last_message(user).rfind("El nombre del archivo " + long_name + " tiene más de 50 caracteres", 0), 0u)
      << last_message(user);
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), "");
  user.answer_file(file);
  w.press("?LOOKUPFILE");
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), file);
  EXPECT_TRUE(user.dialogs().back().save) << "the export may name a new file";

  w.choose("?LOC:BORRAR", "Si");
  user.answer(ui::button::OK);
  w.press("?OK");
  EXPECT_EQ(last_message(user), "Proceso Realizado|Exportación de Novedades|information");
  // Two novelties, each a fixed-width line plus CR and LF.
  EXPECT_EQ(bytes(file).size(), 2 * (interchange::kNaxLineWidth + 2)) << "recreated";
  EXPECT_EQ(w.value("?LOC:BORRAR"), "0") << "the option goes back to No";
  EXPECT_EQ(w.value("?LOC:TREG"), "0");
  user.answer(ui::button::OK);
  w.press("?OK");
  // The option is back at "0", so the same two lines are added to the two already there; a second
  // recreation would leave just two.
  EXPECT_EQ(bytes(file).size(), 4 * (interchange::kNaxLineWidth + 2)) << "appended";
  w.close();
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, 20s));
  EXPECT_EQ(glo.F_D, core::Date(core::date_mdy(1, 1, 2020)));
  EXPECT_EQ(glo.F_H, core::Date(core::date_mdy(1, 31, 2020)));
}

TEST_F(InterchangeWindowsTest, ImportWindowAddsTheFileAndShowsTheMessageFile) {
  std::string line;
  // The line comes from the module's own writer, so the test follows the format when it changes.
  ASSERT_TRUE(interchange::write_nax_line(created("I-1"), line));
  const std::string file = path("entrada.txt");
  {
    std::ofstream out(file, std::ios::binary);
    // Converted to code page 1252 on the way to disk; the line is built in the program's own
    // encoding.
    out << textfile::to_cp1252(line) << "\r\n";
  }
  ui::ScriptedDriver user;
  const int n = runtime::start(koiv::WINIMPNAX);
  auto w = user.wait(kImportTitle);
  // Typing the first date fills the last one too, and "Aceptar" refuses to run without both.
  w.type("?GLO:F_D", "01.01.2024");
  w.type("?GLO:ARCHIVO", file);
  user.answer_file("");  // cancelled: the name stays
  w.press("?LOOKUPFILE");
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), file);
  EXPECT_FALSE(user.dialogs().back().save);
  user.answer(ui::button::OK);
  w.press("?OK");
  EXPECT_EQ(last_message(user), "Proceso Realizado|Importación de Novedades|information");
  EXPECT_EQ(count_novelties(), 1);
  // Exactly one file was handed to the opener, so the message file is shown once and the imported
  // file is not opened for the clerk.
  EXPECT_EQ(files_->opened(), std::vector<std::string>{data::rru_file_name()});
  w.press("?CLOSE");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, 20s));
}

TEST_F(InterchangeWindowsTest, ShortLineWindowShowsAndSetsTheProcessOptions) {
  auto& emp = db::access<data::EMP>();
  emp.clear();
  // The only employee this test adds; the second line's 2002 stays unknown on purpose.
  emp.buffer().EMPLEADO = "1001";
  ASSERT_EQ(emp.insert(), 0);
  put(created("VIEJA"));
  auto& clx = db::access<data::CLX>();
  clx.buffer() = data::CLX{"A", "02", "Permiso"};
  ASSERT_EQ(clx.insert(), 0);
  auto& apt = db::access<data::APT>();
  apt.buffer() = data::APT{"02", "Permiso", "N"};
  ASSERT_EQ(apt.insert(), 0);
  // Starts as blanks of the full width and is overwritten in place with pieces of equal length, so
  // the columns hold: the employee fills 12 characters, "A" follows at 12, "02" at 13 and the
  // number at 17.
  std::string l1(interchange::kShortLineWidth, ' '), l2 = l1;
  l1.replace(0, 17, "1001        A02  ");
  l1.replace(17, 3, "S-1");
  l2.replace(0, 17, "2002        A02  ");
  l2.replace(17, 3, "S-2");
  const std::string file = path("reloj.txt");
  {
    std::ofstream out(file, std::ios::binary);
    out << l1 << "\r\n" << l2 << "\r\n";
  }
  glo.ARCHIVO = file;  // as the process last left it
  // On before the window opens, since pressing a check box toggles it: the first press below turns
  // validation off.
  glo.VALIDA = 1;
  ui::ScriptedDriver user;
  const int n = runtime::start(renu::IMPNAX);
  auto w = user.wait(kShortImportTitle);
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), file);
  EXPECT_TRUE(w.control("?GLO:VALIDA").value == "1");
  EXPECT_FALSE(w.control("?GLO:BORRA").value == "1");
  w.press("?GLO:VALIDA");  // off: the unknown employee goes in too
  w.press("?GLO:BORRA");   // on: the old novelty goes first
  w.press("?Button3");
  EXPECT_EQ(glo.VALIDA, 0);
  EXPECT_EQ(glo.BORRA, "1");
  // S-1 and S-2 are in and VIEJA is gone; without the clearing there would be three.
  EXPECT_EQ(count_novelties(), 2);
  EXPECT_EQ(w.value("?GLO:TREG"), "0");
  EXPECT_TRUE(user.messages().empty());
  // Again with validation: both lines exist now, and the second employee is unknown.
  w.press("?GLO:VALIDA");
  w.press("?GLO:BORRA");
  user.answer(ui::button::OK);
  user.answer(ui::button::OK);
  w.press("?Button3");
  // S-2 exists from the first run as well, but only its unknown employee is told, so two lines
  // give two messages and not three.
  ASSERT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(user.messages()[0].text, "La novedad existe");
  EXPECT_EQ(user.messages()[1].text, "Empleado 2002");
  EXPECT_EQ(user.messages()[1].caption, " no existe");
  // The file chooser of this window.
  user.answer_file(path("otro.txt"));
  w.press("?LookupFile");
  EXPECT_EQ(user.dialogs().back().caption, "Buscar Archivo");
  EXPECT_EQ(user.dialogs().back().filter, "Archivos Texto|*.txt|Todos|*.*");
  EXPECT_EQ(w.value("?GLO:ARCHIVO"), path("otro.txt"));
  w.press("?Close");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, 20s));
  // The name outlives the window because the control writes straight into the global value.
  EXPECT_EQ(glo.ARCHIVO, path("otro.txt"));
}

TEST_F(InterchangeWindowsTest, TreeLeavesStartTheInterchangeWindowsOnThreadsOfTheirOwn) {
  // The tree starts its leaves by name, so the names must be registered before one is activated.
  interchange::register_procedures();
  ui::ScriptedDriver user;
  const int tree = runtime::start(kovim::TREEAPP);
  auto t = user.wait("");
  t.press("?BUTTON7");  // expand all
  const struct {
    const char* leaf;
    const char* title;
  } leaves[] = {{"Exportación", kExportTitle}, {"Importación", kImportTitle}};
  for (const auto& l : leaves) {
    SCOPED_TRACE(l.leaf);
    // Rows count from 1, so 0 can stand for "not found"; it also ends the search at the first
    // match.
    int row = 0;
    for (std::size_t r = 1; r <= t.rows("?LIST1").size() && !row; ++r)
      if (t.row_texts("?LIST1", static_cast<int>(r))[0] == l.leaf) row = static_cast<int>(r);
    ASSERT_GT(row, 0);
    t.activate("?LIST1", row);
    auto w = user.wait(l.title);
    // Different threads show that the leaf did not run inside the tree's own procedure.
    EXPECT_NE(w.snapshot()->thread, t.snapshot()->thread);
    w.press("?CLOSE");
    user.wait_closed(w);
  }
  t.close();
  user.wait_closed(t);
  ASSERT_TRUE(runtime::wait_finished(tree, 20s));
}

}  // namespace
