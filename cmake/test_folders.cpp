// Linked into every test binary: the process keeps what a user's session keeps in the user's
// folders (the message file KOVIRRU.TXT and the other files of the data folder, the settings
// file, reports and exports) in folders of its own, made empty when the process starts and
// removed when it ends.
//
// ctest runs each test case in a process of its own, many at a time, and other runs of the suite
// may share the machine's account: with the user's own folders they would share one message
// file, which every process that starts a report deletes and writes again, and one settings file.
// A test that needs a particular file still names it (data::set_rru_file_name and the like); the
// defaults now lead here.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class OwnFolders {
 public:
  OwnFolders() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kovi-test.XXXXXX";
    // Without folders of its own the process would quietly share the user's: it stops instead.
    if (!::mkdtemp(pattern.data())) {
      std::perror(pattern.c_str());
      std::abort();
    }
    root_ = pattern;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const std::string dir = root_ + "/" + name;
      std::error_code ec;
      if (!std::filesystem::create_directory(dir, ec) || ::setenv(name, dir.c_str(), 1) != 0) {
        std::fprintf(stderr, "no folder %s for the test: %s\n", dir.c_str(), ec.message().c_str());
        std::abort();
      }
    }
  }
  ~OwnFolders() {
    if (root_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  OwnFolders(const OwnFolders&) = delete;
  OwnFolders& operator=(const OwnFolders&) = delete;

 private:
  std::string root_;
};

const OwnFolders own_folders;

}  // namespace
