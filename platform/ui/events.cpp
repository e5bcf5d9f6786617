/*
 * Builds the Event values for a user's actions; it sends nothing and keeps no state. make() sets
 * the kind and control, and the builders add the fields their event carries, leaving the rest at
 * Event's defaults. press() and escape() also read a control or window snapshot to decide which
 * events the action gives, and escape() relies on usable() for that.
 */
#include "platform/ui/events.h"

#include "platform/ui/keys.h"

namespace ui::events {

namespace {
Event make(EventKind kind, std::string control = {}) {
  Event e;
  e.kind = kind;
  e.control = std::move(control);
  return e;
}
}  // namespace

Event accepted(std::string control, std::optional<std::string> value, int row) {
  Event e = make(EventKind::Accepted, std::move(control));
  e.value = std::move(value);
  e.row = row;
  return e;
}

Event new_selection(std::string control, int row, std::optional<std::string> value) {
  Event e = make(EventKind::NewSelection, std::move(control));
  e.row = row;
  e.value = std::move(value);
  return e;
}

Event selected(std::string control) { return make(EventKind::Selected, std::move(control)); }

Event mouse(EventKind button, std::string control, int row, int column) {
  Event e = make(button, std::move(control));
  e.row = row;
  e.column = column;
  return e;
}

std::vector<Event> press(EventKind button, const ControlState& c, int row, int column) {
  std::vector<Event> out;
  const bool rows = c.kind == ControlKind::List || c.kind == ControlKind::Tree;
  // Rows count from 1. With 5 rows and row 2 selected, a press on row 4 gives the new selection
  // and then the press; on row 2, 0 or 6 it gives the press alone.
  if (rows && row > 0 && row <= static_cast<int>(c.rows.size()) && row != c.selection)
    out.push_back(new_selection(c.name, row));
  out.push_back(mouse(button, c.name, row, column));
  return out;
}

Event edited(std::string control, int row, int column, int key, std::optional<std::string> value) {
  Event e = make(EventKind::Edited, std::move(control));
  e.row = row;
  e.column = column;
  e.number = key;
  e.value = std::move(value);
  return e;
}

Event expanded(std::string control, int row, bool open) {
  Event e = make(open ? EventKind::Expanded : EventKind::Contracted, std::move(control));
  e.row = row;
  return e;
}

Event scrolled(std::string control, int code, int n) {
  Event e = make(EventKind::Scrolled, std::move(control));
  e.number = code;
  // n travels in the row field because number already holds the code.
  e.row = n;
  return e;
}

Event alert_key(int code, std::string focus) {
  Event e = make(EventKind::AlertKey, std::move(focus));
  e.number = code;
  return e;
}

Event sized(int width, int height) {
  Event e = make(EventKind::Sized);
  e.width = width;
  e.height = height;
  return e;
}

Event close_window() { return make(EventKind::CloseWindow); }

Event user(int number) {
  Event e = make(EventKind::User);
  e.number = number;
  return e;
}

bool usable(const WindowSnapshot& s, const ControlState& c) {
  // Climbs through the containers by name; one hidden or disabled link makes the control
  // unreachable. The climb ends at an empty parent name or one the snapshot does not hold.
  for (const ControlState* p = &c; p; p = p->parent.empty() ? nullptr : s.find(p->parent))
    if (p->hidden || !p->enabled) return false;
  return true;
}

Event escape(const WindowSnapshot& s) {
  const ControlState* c = s.cancel_button.empty() ? nullptr : s.find(s.cancel_button);
  // A cancel button that is hidden, disabled or inside such a container falls through to the
  // closing event.
  if (c && c->kind == ControlKind::Button && usable(s, *c)) return accepted(c->name);
  Event e = close_window();
  e.number = key::Esc;  // closing by Esc, which a window may refuse (Window::set_escape_closes)
  return e;
}

}  // namespace ui::events
