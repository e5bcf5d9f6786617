/*
 * Opens and writes files, and makes folders, for the current user alone. Names are examined with
 * lstat, which describes a link itself and not its target, before anything is opened;
 * write_private_file goes through open_private in Create mode. Failures pass through fail(), which
 * sets both errno and the optional text.
 */
#include "platform/textfile/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace textfile {

namespace {

// errno is set last because building the text may change it. The -1 lets a caller return the
// failure in one statement.
int fail(int err, std::string* why, std::string text = {}) {
  if (why) *why = text.empty() ? std::error_code(err, std::generic_category()).message() : std::move(text);
  errno = err;
  return -1;
}

// Why an existing name is not a file of the user's own that may be written (0: it is one).
int refusal(const struct stat& st, std::string* why) {
  if (S_ISLNK(st.st_mode)) return fail(ELOOP, why, "el nombre es un enlace simbólico; no se escribe a través de él");
  if (S_ISDIR(st.st_mode)) return fail(EISDIR, why, "el nombre es una carpeta");
  if (!S_ISREG(st.st_mode)) return fail(EINVAL, why, "el nombre no es un archivo común");
  if (st.st_uid != ::geteuid()) return fail(EPERM, why, "el archivo pertenece a otro usuario");
  return 0;
}

int create_new(const std::string& path, std::string* why) {
  // O_EXCL makes the open fail if the name has appeared again since it was checked or unlinked.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    return fail(err, why, err == EEXIST ? "otro proceso creó el archivo entretanto" : std::string());
  }
  return fd;
}

bool refuse(int err, std::string* why, std::string text = {}) {
  fail(err, why, std::move(text));
  return false;
}

}  // namespace

int open_private(const std::string& path, PrivateMode mode, std::string* why) {
  if (path.empty()) return fail(ENOENT, why);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err != ENOENT) return fail(err, why);
    return create_new(path, why);
  }
  if (S_ISCHR(st.st_mode)) {
    // A device named as it is (a printer port, the null or the always-full device): only the
    // system makes device nodes, so none can have been planted; it is written as it stands.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (mode == PrivateMode::Append ? O_APPEND : 0));
    return fd < 0 ? fail(errno, why) : fd;
  }
  if (refusal(st, why) < 0) return -1;
  if (mode == PrivateMode::Create) {
    if (::unlink(path.c_str()) != 0) return fail(errno, why);
    return create_new(path, why);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(errno, why);
  struct stat opened {};
  // The name may point to another file by the time it is opened, so device and inode must match
  // those seen by lstat.
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    return fail(EAGAIN, why, "el archivo cambió mientras se abría");
  }
  if (refusal(opened, why) < 0 || ::fchmod(fd, 0600) != 0) {
    // Saved first because close() may change errno.
    const int err = errno;
    ::close(fd);
    return fail(err, why);
  }
  return fd;
}

bool write_private_file(const std::string& path, std::string_view bytes, std::string* why) {
  const int fd = open_private(path, PrivateMode::Create, why);
  if (fd < 0) return false;
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno and would repeat forever, so it counts as EIO.
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // close() can report a write error that came late; an earlier error takes precedence.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(path.c_str());
    return refuse(err, why);
  }
  return true;
}

bool make_private_folder(const std::string& path, bool tighten, std::string* why) {
  if (path.empty()) return refuse(ENOENT, why);
  std::filesystem::path sofar;
  for (const auto& part : std::filesystem::path(path)) {
    sofar /= part;
    if (part == "/" || part.empty()) continue;
    // An existing name is accepted for now; the checks after the loop judge the last one.
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return refuse(errno, why);
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return refuse(errno, why);
  if (S_ISLNK(st.st_mode)) return refuse(ELOOP, why, "la carpeta es un enlace simbólico");
  if (!S_ISDIR(st.st_mode)) return refuse(ENOTDIR, why, "el nombre no es una carpeta");
  if (st.st_uid != ::geteuid()) return refuse(EPERM, why, "la carpeta pertenece a otro usuario");
  // Mode 0755 & 077 leaves 055, so it is changed; 0700 leaves 0 and is not touched.
  if (tighten && (st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return refuse(errno, why);
  return true;
}

}  // namespace textfile
