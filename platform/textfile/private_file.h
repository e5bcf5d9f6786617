#pragma once
// Files and folders that the module writes for the user: readable by the user alone, and never
// written through a name that someone else prepared.
//
//   std::string why;
//   const int fd = textfile::open_private(path, textfile::PrivateMode::Create, &why);
//   if (fd < 0) show("No se pudo crear " + path + ": " + why);
//
// Create makes the file anew (O_EXCL, mode 0600): an earlier file of the user's own under the name
// is removed first, so that nothing of it (its mode, other links to it) carries over. Append opens
// an existing file of the user's own (its mode set to 0600) or creates it. Either way the name is
// refused when it is a symbolic link, not a plain file, or a file of another owner: another local
// user who plants a link in a shared folder cannot have the user's files overwritten or read. A
// character device named as it is (only the system makes those) is written as it stands.
#include <string>
#include <string_view>

namespace textfile {

enum class PrivateMode { Create, Append };

// The descriptor, open for writing (close-on-exec), or -1 with errno and `why` (when given) set.
int open_private(const std::string& path, PrivateMode mode, std::string* why = nullptr);

// The whole file written anew with these bytes. False, with `why`, when it could not be; a file
// left half written is removed.
bool write_private_file(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// The folder and those above it that are missing, made with mode 0700. The folder itself must end
// up a folder of the user's own and not a link; a folder the user owns is set to 0700 when
// `tighten` is given (a folder of the module's own), and left as it is otherwise.
bool make_private_folder(const std::string& path, bool tighten = true, std::string* why = nullptr);

}  // namespace textfile
