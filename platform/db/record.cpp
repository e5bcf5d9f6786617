/*
 * Looks up fields and keys in a table's description and builds that description from the lists a
 * record declares. Names are matched exactly, case included.
 */
#include "platform/db/record.h"

#include <stdexcept>

namespace db {

int TableDef::field_index(std::string_view n) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == n) return static_cast<int>(i);
  return -1;
}

const KeyDef* TableDef::key(std::string_view n) const {
  for (const auto& k : keys)
    if (k.name == n) return &k;
  return nullptr;
}

const KeyDef* TableDef::primary() const {
  for (const auto& k : keys)
    if (k.unique) return &k;
  return nullptr;
}

TableDef make_table_def(const char* name, std::vector<FieldDef> fields, std::initializer_list<KeySpec> keys) {
  TableDef d;
  d.name = name;
  d.fields = std::move(fields);
  // The fields are already in place here, since each key component is looked up among them. "A, B"
  // is cut at the comma and trimmed into "A" and "B", each stored with its column index.
  for (const KeySpec& ks : keys) {
    KeyDef k;
    k.name = ks.name;
    k.unique = ks.unique;
    std::string_view f = ks.fields;
    while (!f.empty()) {
      auto comma = f.find(',');
      std::string part(f.substr(0, comma));
      while (!part.empty() && part.front() == ' ') part.erase(part.begin());
      while (!part.empty() && part.back() == ' ') part.pop_back();
      const int column = d.field_index(part);
      // A misspelt component stops the program's setup here instead of giving a faulty index
      // later.
      if (column < 0) throw std::logic_error("key " + k.name + " of " + d.name + ": no field " + part);
      k.fields.push_back(part);
      k.columns.push_back(column);
      if (comma == std::string_view::npos) break;
      f.remove_prefix(comma + 1);
    }
    d.keys.push_back(std::move(k));
  }
  return d;
}

}  // namespace db
