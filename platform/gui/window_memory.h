#pragma once
// What the desktop keeps of a window from one opening to the next, per procedure and user, in the
// settings file: the size the user gave the window and the widths of its lists' columns.
//
//   [Ventanas]
//   RENU_3ABRWCLX.ana=900x600|?Browse:1=120,80,-
//
// The entry's name is the procedure's name and the user's, joined by a dot, each with every
// character other than a letter, a digit or '-' written as '_' and its two hexadecimal digits
// (byte by byte), so that no name reaches another entry or section of the file, nor turns into a
// group of its own. The value is the client size (width x height), then for each list its name and
// its column widths in pixels ("-": the width the window gives that column). A value that does not
// read exactly so, or with a size or a width out of reason, is ignored as a whole.
//
//   gui::recall_window(settings, "RENU:BRWCLX", "ana")   // std::nullopt: nothing (usable) kept
//   gui::keep_window(settings, "RENU:BRWCLX", "ana", m);  // written at once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {
class SettingsManager;
}

namespace gui {

struct WindowMemory {
  int width = 0, height = 0;                         // 0: no size kept
  std::map<std::string, std::vector<int>> columns;  // list name -> widths (-1: not kept)
  bool operator==(const WindowMemory&) const = default;
};

inline constexpr const char* kWindowMemorySection = "Ventanas";
// Sizes and widths outside these are not a window's (a damaged entry).
inline constexpr int kMaxWindowSide = 20000;
inline constexpr int kMaxColumnWidth = 10000;

// The entry's name for a procedure and a user; empty when either is empty.
std::string window_memory_entry(std::string_view procedure, std::string_view user);
// The value read back; std::nullopt when it is damaged. An empty value is an empty memory.
std::optional<WindowMemory> parse_window_memory(std::string_view value);
// The value written. A list whose name could not be read back (it holds '|', '=' or ',', or is
// empty) is left out.
std::string format_window_memory(const WindowMemory& m);

// The memory of a procedure's window for a user: std::nullopt when none is kept, it is damaged, or
// the procedure or the user is empty.
std::optional<WindowMemory> recall_window(const runtime::SettingsManager& s, std::string_view procedure,
                                          std::string_view user);
// Writes it to the file at once, every other line of the file left as it was; false when the
// procedure or the user is empty or the file cannot be written.
bool keep_window(runtime::SettingsManager& s, std::string_view procedure, std::string_view user,
                 const WindowMemory& m);

}  // namespace gui
