#include "suite/help/biw.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/testing.h"
#include "platform/runtime/services.h"

namespace {

namespace fs = std::filesystem;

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
  runtime::set_document_opener([&](const std::string& p) {
    opened.push_back(p);
    return runtime::kOpenSucceeded;
  });
  const std::string name = "Prueba:Ayuda" + std::to_string(::getpid());
  const fs::path tmp = fs::temp_directory_path();
  const fs::path victim = tmp / ("kovi_victima_" + std::to_string(::getpid()));
  const fs::path prepared = tmp / ("Prueba_Ayuda" + std::to_string(::getpid()) + ".html");
  { std::ofstream(victim) << "intacto"; }
  fs::remove(prepared);
  fs::create_symlink(victim, prepared);

  biw::set_output_folder("");
  const std::vector<biw::HelpRow> rows = {{"Autorización Novedades", 1, "AUTORIZNOVE"}};
  const std::string a = biw::GENAYUDA(name, "Sistema de Autorizaciones", rows);
  const std::string b = biw::GENAYUDA(name, "Sistema de Autorizaciones", rows);
  runtime::set_document_opener(nullptr);

  EXPECT_EQ(read(victim), "intacto");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b) << "each page is a new file";
  EXPECT_NE(fs::path(a), prepared);
  EXPECT_NE(read(a).find("<h1>Sistema de Autorizaciones</h1>"), std::string::npos);
  EXPECT_EQ(opened, (std::vector<std::string>{a, b}));
  struct stat folder {}, file {};
  ASSERT_EQ(::stat(fs::path(a).parent_path().c_str(), &folder), 0);
  ASSERT_EQ(::stat(a.c_str(), &file), 0);
  EXPECT_NE(fs::path(a).parent_path(), tmp);
  EXPECT_EQ(folder.st_uid, ::geteuid());
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0077, 0u);

  fs::remove(a);
  fs::remove(b);
  fs::remove(prepared);
  fs::remove(victim);
}

}  // namespace
