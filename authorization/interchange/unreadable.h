#pragma once
// What the imports tell a clerk whose file cannot be opened: that it is missing, a folder, or not
// readable for the user, rather than "not found" for everything.
#include <string>

#include "platform/textfile/textfile.h"

namespace interchange {

// "archivo NAME No encontrado", "archivo NAME es una carpeta, no un archivo", "archivo NAME sin
// permiso de lectura", or the system's reason; `shown` is the name as the user gave it.
std::string unreadable_file_text(const std::string& shown, const textfile::LineFile& failed);

}  // namespace interchange
