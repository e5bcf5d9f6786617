#pragma once
// The events a user's action sends to a window, made in one place for every driver (the scripted
// user and the desktop), so that both send the same event for the same action.
//
//   ui::send(snapshot, ui::events::accepted("?OK"));
//   ui::send(snapshot, ui::events::escape(snapshot));   // Esc: the cancel button, or closing
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/driver.h"

namespace ui::events {

// A control's accepted event (a button pressed, an entry left, a row activated), with the input
// it carries.
Event accepted(std::string control, std::optional<std::string> value = std::nullopt, int row = 0);
// A new selection of a list, tree, drop list or sheet (the tab's number as the value).
Event new_selection(std::string control, int row = 0, std::optional<std::string> value = std::nullopt);
// The focus moved to a control.
Event selected(std::string control);
Event mouse(EventKind button, std::string control, int row = 0, int column = 0);
// A mouse press as the user makes it: on a row of a list or tree that is not highlighted, the
// new selection of that row first, then the press.
std::vector<Event> press(EventKind button, const ControlState& c, int row = 0, int column = 0);
// The editor over a list cell left with a key (Tab, Shift+Tab, Enter: value = the text typed; Esc:
// no value).
Event edited(std::string control, int row, int column, int key, std::optional<std::string> value);
Event expanded(std::string control, int row, bool open);
Event scrolled(std::string control, int code, int n);
Event alert_key(int code, std::string focus);
Event sized(int width, int height);
Event close_window();
Event user(int number);

// Whether the user can reach a control: shown and enabled, and so are the containers it is in.
bool usable(const WindowSnapshot& s, const ControlState& c);

// Esc: presses the window's cancel button when it is a button the user can reach; closes the
// window otherwise.
Event escape(const WindowSnapshot& s);

}  // namespace ui::events
