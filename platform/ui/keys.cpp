/*
 * Translates between key text and key codes. parse() strips modifier prefixes, collects their bits
 * and leaves the last part to base(); name() goes the other way, and both directions use the
 * kNames table.
 */
#include "platform/ui/keys.h"

#include <cctype>
#include <cstdlib>

namespace ui::key {

namespace {
struct Named {
  int code;
  const char* name;
};
constexpr Named kNames[] = {{Tab, "Tab"},       {Enter, "Enter"},   {Esc, "Esc"},     {Space, "Space"},
                            {Delete, "Delete"}, {Insert, "Insert"}, {Apostrophe, "'"}, {PageUp, "PageUp"},
                            {PageDown, "PageDown"}, {End, "End"}, {Home, "Home"}};

bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int base(std::string_view t) {
  if (t.empty()) return 0;
  for (const auto& n : kNames)
    if (same(t, n.name)) return n.code;
  if ((t[0] == 'F' || t[0] == 'f') && t.size() <= 3 && t.size() >= 2) {
    int n = std::atoi(std::string(t.substr(1)).c_str());
    if (n >= 1 && n <= 12) return F1 + n - 1;
  }
  // Upper case matters: lower-case p is 0x70, the code of F1.
  if (t.size() == 1 && std::isalnum(static_cast<unsigned char>(t[0])))
    return std::toupper(static_cast<unsigned char>(t[0]));
  return 0;
}
}  // namespace

int parse(std::string_view text) {
  // Two characters or more starting with a digit are a code, so "734" gives 734; a lone "5" is the
  // key 5 and goes on to base().
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && text.size() > 1)
    return std::atoi(std::string(text).c_str());
  int mods = 0;
  for (;;) {
    std::size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    std::string_view m = text.substr(0, plus);
    if (same(m, "Alt")) mods |= Alt;
    else if (same(m, "Ctrl")) mods |= Ctrl;
    else if (same(m, "Shift")) mods |= Shift;
    else return 0;
    text = text.substr(plus + 1);
  }
  int b = base(text);
  // Modifiers without a known key give 0, not their bits.
  return b ? (mods | b) : 0;
}

std::string name(int code) {
  std::string out;
  if (code & Ctrl) out += "Ctrl+";
  if (code & Alt) out += "Alt+";
  if (code & Shift) out += "Shift+";
  // The low byte is the key: 0x47A splits into Alt and 0x7A, hence "Alt+F11".
  const int b = code & 0xFF;
  for (const auto& n : kNames)
    if (n.code == b) return out + n.name;
  // Tested before isalnum(), which would take 0x70 to 0x7A for the letters p to z.
  if (b >= F1 && b <= F12) return out + "F" + std::to_string(b - F1 + 1);
  if (std::isalnum(b)) return out + static_cast<char>(b);
  return std::to_string(code);
}

}  // namespace ui::key
