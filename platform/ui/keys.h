#pragma once
// Key codes of alert keys, with the runtime's numbering: the key's own code plus Shift 0x100,
// Ctrl 0x200 and Alt 0x400 (Alt+F11 is 0x47A, Ctrl+' is 734).
#include <string>
#include <string_view>

namespace ui::key {

constexpr int Shift = 0x100, Ctrl = 0x200, Alt = 0x400;
constexpr int Tab = 9, Enter = 13, Esc = 27, Space = 32, Delete = 0x2E, Insert = 0x2D;
constexpr int PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78,
              F10 = 0x79, F11 = 0x7A, F12 = 0x7B;
constexpr int Apostrophe = 0xDE;
constexpr int AltF11 = Alt | F11, AltF12 = Alt | F12, CtrlApostrophe = Ctrl | Apostrophe;

// "Alt+F11", "Ctrl+'", "Shift+F2", "Enter", "Esc", "F5", "PageDown", "Ctrl+Home", a single letter or digit ("Ctrl+A"), or a
// number; 0 when the text names no key.
int parse(std::string_view text);
// The text of a code as parse() reads it ("Alt+F12").
std::string name(int code);

}  // namespace ui::key
