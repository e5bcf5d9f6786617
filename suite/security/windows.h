#pragma once
// The security framework's windows that the module's hot-keys open: the procedure's document
// (Alt+F11) and the rights editor of the calling procedure (Alt+F12).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pux28 {
// Folder of the procedure documents: the setting "Documentos" of section "Seguridad" in the
// settings file, else "documentos" beside the database.
void set_document_folder(std::string folder);
std::string document_folder();
// The document file of a name (name.pdf, name.html, name.txt, name.rtf, first found), or empty.
std::string find_document(std::string_view name);
}  // namespace pux28

// Shows the procedure's document: opens its file with the associated program, or says there is none.
void O_TRAERTF(std::string_view document, std::string_view application, std::string_view module,
               std::string_view rights_name);

// The rights editor of the procedure in PUX:PROCESO: per group, which securable controls are
// hidden, disabled or disabled on change, and for forms with field rights the same per entry field.
void PUX045(const std::vector<std::string>& controls, const std::vector<std::pair<std::string, std::string>>& fields);

// The security framework's calendar: a date picker opened on `date` (0: on today). Answers the day
// chosen, or `date` itself when the user closes it without choosing.
std::int32_t O_CALENDAR(std::int32_t date = 0);
