/*
 * Resolves the names used in browse and form declarations, throwing std::invalid_argument for an
 * unknown one, and tells whether the user can reach a control.
 */
#include "platform/ui/engines/declare.h"

namespace ui::declare {

std::string picture_of(const db::TableDef& t, const std::string& field) {
  const int i = t.field_index(field);
  // drop_list() and option() call this function for this throw alone and discard the picture.
  if (i < 0) throw std::invalid_argument("no field " + field + " in table " + t.name);
  const db::FieldDef& f = t.fields[static_cast<std::size_t>(i)];
  return f.kind == db::Kind::Text ? "@s" + std::to_string(f.capacity) : std::string();
}

const db::KeyDef& key_of(const db::TableDef& t, const std::string& key) {
  const db::KeyDef* k = t.key(key);
  if (!k) throw std::invalid_argument("no key " + key + " in table " + t.name);
  return *k;
}

Control& control_of(Window& w, const std::string& name) {
  Control* c = w.find(name);
  if (!c) throw std::invalid_argument("no control " + name + " in window " + w.title());
  return *c;
}

bool reachable(Window& w, const std::string& name) {
  const Control& c = control_of(w, name);
  if (c.read_only()) return false;
  for (const Control* at = &c; at;) {
    if (at->hidden() || !at->enabled()) return false;
    // The walk ends at an empty parent name or one the window lacks; read-only was tested on the
    // control itself, not on its holders.
    at = at->state().parent.empty() ? nullptr : w.find(at->state().parent);
  }
  return true;
}

}  // namespace ui::declare
