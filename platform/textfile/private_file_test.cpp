#include "platform/textfile/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/textfile/testing.h"
#include "platform/textfile/textfile.h"

namespace {

namespace fs = std::filesystem;
using textfile::PrivateMode;
using textfile::testing::file_text;
using textfile::testing::mode_of;

class PrivateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "private_file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& p, const std::string& text, fs::perms perms = fs::perms(0644)) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
  }
  std::string dir_;
};

// Every way a name can stand before a file is written under it.
TEST_F(PrivateFileTest, ANameIsWrittenOnlyWhenItIsTheUsersOwnPlainFile) {
  const std::string victim = path("victim.txt");
  put(victim, "secreto");
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> prepare;  // false: the case cannot be set up here
    bool written;
  };
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) { return true; }, true},
      {"own file, readable by others", [&](const std::string& p) { put(p, "viejo"); return true; }, true},
      {"link to the user's file", [&](const std::string& p) { return textfile::testing::plant_link(p, victim); }, false},
      {"dangling link", [&](const std::string& p) { return textfile::testing::plant_link(p, path("nuevo.txt")); }, false},
      {"another user's file", [](const std::string& p) { return textfile::testing::plant_strangers_file(p, "ajeno"); },
       false},
      {"folder", [](const std::string& p) { return fs::create_directory(p); }, false},
  };
  for (PrivateMode mode : {PrivateMode::Create, PrivateMode::Append}) {
    int n = 0;
    for (const Case& c : cases) {
      const std::string p = path("out" + std::to_string(static_cast<int>(mode)) + "-" + std::to_string(n++));
      SCOPED_TRACE(std::string(c.name) + (mode == PrivateMode::Create ? " (create)" : " (append)"));
      if (!c.prepare(p)) continue;  // another user's file needs root
      std::string why;
      const int fd = textfile::open_private(p, mode, &why);
      if (!c.written) {
        EXPECT_LT(fd, 0);
        EXPECT_FALSE(why.empty());
        if (fd >= 0) ::close(fd);
        continue;
      }
      ASSERT_GE(fd, 0) << why;
      EXPECT_EQ(::write(fd, "x", 1), 1);
      ::close(fd);
      EXPECT_EQ(mode_of(p), 0600);
      EXPECT_EQ(file_text(p), mode == PrivateMode::Append && c.name != std::string("missing") ? "viejox" : "x");
    }
  }
  EXPECT_EQ(file_text(victim), "secreto");
  EXPECT_FALSE(fs::exists(path("nuevo.txt"))) << "a dangling link was followed";
}

// A file of the user's own that another name links to (a hard link someone made beside it) is
// made anew: the other name keeps what it had.
TEST_F(PrivateFileTest, CreateMakesTheFileAnewAndLeavesOtherLinksToTheOldOneAlone) {
  const std::string victim = path("victim.txt"), out = path("informe.peq");
  put(victim, "secreto", fs::perms(0600));
  ASSERT_EQ(::link(victim.c_str(), out.c_str()), 0);
  ASSERT_TRUE(textfile::write_private_file(out, "informe"));
  EXPECT_EQ(file_text(out), "informe");
  EXPECT_EQ(file_text(victim), "secreto");
}

TEST_F(PrivateFileTest, LineFilesRefuseAPlantedLinkWithTheReason) {
  const std::string victim = path("victim.txt"), out = path("envio.txt");
  put(victim, "secreto");
  ASSERT_TRUE(textfile::testing::plant_link(out, victim));
  for (auto mode : {textfile::LineFile::Mode::Create, textfile::LineFile::Mode::Append}) {
    textfile::LineFile f;
    EXPECT_FALSE(f.open(out, mode));
    EXPECT_EQ(f.error_code(), textfile::kSystemBase + ELOOP);
    EXPECT_NE(f.error().find("enlace"), std::string::npos) << f.error();
  }
  EXPECT_EQ(file_text(victim), "secreto");
}

TEST_F(PrivateFileTest, FoldersAreMadeForTheUserAlone) {
  const std::string deep = path("a/b/c");
  ASSERT_TRUE(textfile::make_private_folder(deep));
  for (const std::string& p : {path("a"), path("a/b"), deep}) EXPECT_EQ(mode_of(p), 0700) << p;
  // A folder of the module's own that was left open to others is closed again; a folder the user
  // named is left as it is.
  const std::string open = path("abierta");
  ASSERT_TRUE(fs::create_directory(open));
  fs::permissions(open, fs::perms(0755));
  ASSERT_TRUE(textfile::make_private_folder(open, false));
  EXPECT_EQ(mode_of(open), 0755);
  ASSERT_TRUE(textfile::make_private_folder(open));
  EXPECT_EQ(mode_of(open), 0700);
  // A link where the folder should be is refused, whoever made it.
  const std::string elsewhere = path("otra");
  ASSERT_TRUE(fs::create_directory(elsewhere));
  ASSERT_TRUE(textfile::testing::plant_link(path("enlace"), elsewhere));
  std::string why;
  EXPECT_FALSE(textfile::make_private_folder(path("enlace"), true, &why));
  EXPECT_FALSE(why.empty());
  // A file where a folder should be.
  put(path("archivo"), "x");
  EXPECT_FALSE(textfile::make_private_folder(path("archivo")));
}

}  // namespace
