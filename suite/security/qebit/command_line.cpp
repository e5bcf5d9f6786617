#include "suite/security/qebit/command_line.h"

#include <vector>

#include "platform/core/utf8.h"

namespace qebit {

bool parse_parameters(std::string_view text, Parameters& out, std::string& error) {
  out = Parameters{};
  error.clear();
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 5) {
    error = "faltan parámetros: se esperan usuario,contraseña,paso,grupo,compañía (" + std::to_string(parts.size()) +
            " de 5)";
    return false;
  }
  const std::size_t n = parts.size();
  out.user = std::string(core::clip(core::strip_left(parts[0])));
  out.step = std::string(core::clip(parts[n - 3]));
  out.group = std::string(core::clip(parts[n - 2]));
  out.company = std::string(core::clip(parts[n - 1]));
  // The password lies between the user and the step flag, commas and all.
  const std::size_t pw_begin = parts[0].size() + 1;
  const std::size_t pw_end = text.size() - parts[n - 1].size() - parts[n - 2].size() - parts[n - 3].size() - 3;
  out.password = std::string(text.substr(pw_begin, pw_end - pw_begin));
  if (out.user.empty()) {
    error = "falta el usuario";
    return false;
  }
  return true;
}

}  // namespace qebit
