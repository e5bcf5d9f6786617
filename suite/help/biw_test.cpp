#include "suite/help/biw.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/support.h"
#include "platform/db/session.h"
#include "platform/db/testing.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written; a file that cannot be opened reads as an empty string.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// "Generar Ayuda sobre..." writes a new file, in a folder of the user's own, each time: a name
// that another user prepared in the shared temporary folder (here a link to someone's file) is
// never written through.
TEST(GenAyuda, WritesANewFileInAFolderOfTheUsersOwn) {
  db::testing::TestDatabase tdb;
  ASSERT_TRUE(tdb.session().create_tables(biw::tables()));
  std::vector<std::string> opened;
  // The opener only records the paths and answers success, so no viewer starts and no error
  // message window appears.
  runtime::set_document_opener([&](const std::string& p) {
    opened.push_back(p);
    return runtime::kOpenSucceeded;
  });
  // The process id keeps test runs at the same time from sharing names.
  const std::string name = "Prueba:Ayuda" + std::to_string(::getpid());
  const fs::path tmp = fs::temp_directory_path();
  const fs::path victim = tmp / ("kovi_victima_" + std::to_string(::getpid()));
  const fs::path prepared = tmp / ("Prueba_Ayuda" + std::to_string(::getpid()) + ".html");
  { std::ofstream(victim) << "intacto"; }
  // create_symlink throws when the name exists, so a link left by an earlier run goes first.
  fs::remove(prepared);
  fs::create_symlink(victim, prepared);

  // An empty folder selects the process's own folder, which is the case under test.
  biw::set_output_folder("");
  const std::vector<biw::HelpRow> rows = {{"Autorización Novedades", 1, "AUTORIZNOVE"}};
  const std::string a = biw::GENAYUDA(name, "Sistema de Autorizaciones", rows);
  const std::string b = biw::GENAYUDA(name, "Sistema de Autorizaciones", rows);
  // The opener refers to the local vector opened, so it is taken out before the test can return.
  runtime::set_document_opener(nullptr);

  EXPECT_EQ(read(victim), "intacto");
  ASSERT_FALSE(a.empty());
  // The two calls have equal arguments, so only the random part of the name can tell the files
  // apart.
  EXPECT_NE(a, b) << "each page is a new file";
  EXPECT_NE(fs::path(a), prepared);
  EXPECT_NE(read(a).find("<h1>Sistema de Autorizaciones</h1>"), std::string::npos);
  EXPECT_EQ(opened, (std::vector<std::string>{a, b}));
  struct stat folder {}, file {};
  ASSERT_EQ(::stat(fs::path(a).parent_path().c_str(), &folder), 0);
  ASSERT_EQ(::stat(a.c_str(), &file), 0);
  EXPECT_NE(fs::path(a).parent_path(), tmp);
  // Together these pin the folder to this user with mode 0700 and the page to no access for group
  // or others.
  EXPECT_EQ(folder.st_uid, ::geteuid());
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0077, 0u);

  fs::remove(a);
  fs::remove(b);
  fs::remove(prepared);
  fs::remove(victim);
}

// The rows a list shows, each as its cells' texts joined by " | ".
std::vector<std::string> shown(const ui::ScriptedWindow& w, const std::string& list) {
  std::vector<std::string> out;
  for (std::size_t r = 1; r <= w.rows(list).size(); ++r) {
    std::string line;
    // The separator goes in only once the line has text, so an empty last cell still leaves a
    // trailing " | ", as the Nibor:Aviso row expects.
    for (const std::string& cell : w.row_texts(list, static_cast<int>(r))) line += (line.empty() ? "" : " | ") + cell;
    out.push_back(line);
  }
  return out;
}

class HelpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<const db::TableDef*> tables = biw::tables();
    // BRWBAT reads VSV, which is not among the help library's own tables.
    tables.push_back(&data::VSV::def());
    ASSERT_TRUE(tdb.session().create_tables(tables));
    runtime::set_database(tdb.connection());
  }
  // Gives window threads up to ten seconds to end before tdb, a member destroyed after TearDown,
  // goes away.
  void TearDown() override { runtime::wait_all_finished(std::chrono::seconds(10)); }
  db::testing::TestDatabase tdb;
};

// "Buscar Ayuda sobre..." lists the topics by title, then those whose title or text holds the
// words typed, in any letter case, with the text of the first one below.
TEST_F(HelpWindowsTest, TheSearchListsTheTopicsWhoseTitleOrTextHoldsTheWords) {
  // The rows go in as Novedades, Clase, Informe and are expected as Clase, Informe, Novedades, so
  // the order must come from the title.
  auto& topic = db::access<biw::BIWTHY>();
  const char* rows[][3] = {{"RENU:BRWNAX", "Novedades de Nomina", "Registro de ausencias y vacaciones."},
                           {"RENU:BRWCLX", "Clase de Novedades", "Catálogo de clases por tipo."},
                           {"RENU:RPTNAX", "Informe", "Listado de novedades por estado."}};
  for (const auto& r : rows) {
    topic.clear();
    topic.buffer().PROCEDIMIENTO = r[0];
    topic.buffer().TITULO = r[1];
    topic.buffer().TEXTO = r[2];
    ASSERT_EQ(topic.insert(), 0);
  }
  ui::ScriptedDriver user;
  const int n = runtime::start([] { biw::TREEAYUDA("KOVIM:TREEAPP"); });
  auto w = user.wait("Buscar Ayuda sobre...");
  const std::vector<std::string> all = {"Clase de Novedades | RENU:BRWCLX", "Informe | RENU:RPTNAX",
                                        "Novedades de Nomina | RENU:BRWNAX"};
  EXPECT_EQ(shown(w, "?Temas"), all);
  EXPECT_EQ(w.value("?Texto"), "Catálogo de clases por tipo.");
  // VACACIONES is found only in a text and informe only in a title. novedad matches two titles
  // and, for Informe, the text, so all three rows return. The last case matches nothing and must
  // also clear the text left by the case before.
  const struct {
    const char* words;
    std::vector<std::string> rows;
    const char* text;
  } cases[] = {
      {"VACACIONES", {"Novedades de Nomina | RENU:BRWNAX"}, "Registro de ausencias y vacaciones."},
      {"novedad", all, "Catálogo de clases por tipo."},
      {"informe", {"Informe | RENU:RPTNAX"}, "Listado de novedades por estado."},
      {"nada de esto", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    w.type("?LOC:BUSCAR", c.words);
    w.press("?Buscar");
    EXPECT_EQ(shown(w, "?Temas"), c.rows);
    EXPECT_EQ(w.value("?Texto"), c.text);
  }
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

// "Definidos Por Usuario" lists the user variables whose id starts with "Nibor:", by id.
TEST_F(HelpWindowsTest, TheUsersProcessesAreTheirVariablesWithTheirValues) {
  auto& vsv = db::access<data::VSV>();
  // Kovi:Otra lacks the prefix and must not be listed; Aviso goes in after Cierre but sorts before
  // it. Its empty value must still show as a cell.
  const char* rows[][3] = {{"Nibor:Cierre", "Cierre del mes", "S"},
                           {"Kovi:Otra", "No es un proceso", "1"},
                           {"Nibor:Aviso", "Aviso al jefe", ""}};
  for (const auto& r : rows) {
    vsv.clear();
    vsv.buffer().IDVARIABLE = r[0];
    vsv.buffer().DESCRIPCION = r[1];
    vsv.buffer().VALOR = r[2];
    ASSERT_EQ(vsv.insert(), 0);
  }
  ui::ScriptedDriver user;
  const int n = runtime::start([] { nibor::BRWBAT(); });
  auto w = user.wait("Procesos Definidos por Usuario");
  EXPECT_EQ(shown(w, "?Procesos"),
            (std::vector<std::string>{"Nibor:Aviso | Aviso al jefe | ", "Nibor:Cierre | Cierre del mes | S"}));
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(10)));
}

}  // namespace
