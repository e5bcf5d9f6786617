#pragma once
// Names another local user prepares in a folder the tests share with them: a link to one of the
// user's files, or a file of the other user's own. The tests run as root in CI, where the planted
// names are handed to another uid (`kStranger`) as that user would have made them; as an ordinary
// user the link stays the test's own, which is refused all the same.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace textfile::testing {

inline constexpr uid_t kStranger = 65534;  // nobody

// Whether the test can give a name to another user (it runs as root).
inline bool can_hand_over() { return ::geteuid() == 0; }

// A symbolic link at `link` to `target`, owned by the stranger where that can be done.
inline bool plant_link(const std::string& link, const std::string& target) {
  if (::symlink(target.c_str(), link.c_str()) != 0) return false;
  if (can_hand_over() && ::lchown(link.c_str(), kStranger, kStranger) != 0) return false;
  return true;
}

// A plain file holding `text`, owned by the stranger and writable by everyone (only as root;
// false otherwise).
inline bool plant_strangers_file(const std::string& path, const std::string& text) {
  if (!can_hand_over()) return false;
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) return false;
  }
  return ::chown(path.c_str(), kStranger, kStranger) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permission bits of a name (not following a link), or -1 when it does not exist.
inline int mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace textfile::testing
