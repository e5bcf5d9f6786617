/*
 * Turns the error left by a failed open into the Spanish sentence the clerk sees, with the
 * system's own text as the last resort.
 */
#include "authorization/interchange/unreadable.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace interchange {

std::string unreadable_file_text(const std::string& shown, const textfile::LineFile& f) {
  const int code = f.error_code();
  if (code == textfile::kNotFound) return "archivo " + shown + " No encontrado";
  if (code == textfile::kAccessDenied || code == textfile::kSystemBase + EISDIR) {
    std::error_code ec;
    // Either code can mean a folder, so the path itself is asked; a failed check does not throw
    // and ends in the permission text.
    if (std::filesystem::is_directory(f.path(), ec)) return "archivo " + shown + " es una carpeta, no un archivo";
    return "archivo " + shown + " sin permiso de lectura";
  }
  return "archivo " + shown + " no se pudo abrir: " + f.error();
}

}  // namespace interchange
