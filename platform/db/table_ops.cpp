/*
 * Turns a table definition into the SQL text of its statements and into the cache slot of each
 * prepared read. Values appear only as "?" marks, bound by position, so the field and key order
 * used here is the order a back end must bind in: for an update, all fields first, then the
 * primary key.
 */
#include "platform/db/table_ops.h"

namespace db::table_text {

std::string join(const std::vector<std::string>& v, const std::string& sep, const std::string& suffix) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += sep;
    out += v[i] + suffix;
  }
  return out;
}

std::string insert(const TableDef& t) {
  std::vector<std::string> names, marks;
  for (const auto& f : t.fields) {
    names.push_back(f.name);
    marks.push_back("?");
  }
  return "INSERT INTO " + t.name + " (" + join(names, ", ") + ") VALUES (" + join(marks, ", ") + ")";
}

std::string update(const TableDef& t) {
  std::vector<std::string> sets;
  for (const auto& f : t.fields) sets.push_back(f.name + " = ?");
  return "UPDATE " + t.name + " SET " + join(sets, ", ") + " WHERE " + join(t.primary()->fields, " AND ", " = ?");
}

std::string remove(const TableDef& t) {
  return "DELETE FROM " + t.name + " WHERE " + join(t.primary()->fields, " AND ", " = ?");
}

std::string fetch(const TableDef& t, const KeyDef& k) {
  return "SELECT * FROM " + t.name + " WHERE " + join(k.fields, " AND ", " = ?") + " LIMIT 1";
}

// With key fields A, B the buffer read is WHERE (A, B) >= (?, ?) ORDER BY A, B. The row comparison
// goes left to right: from (1, 5), row (2, 0) is included and (1, 4) is not.
std::string set(const TableDef& t, const KeyDef& k, bool from_buffer) {
  const std::string cols = join(k.fields, ", ");
  std::string text = "SELECT * FROM " + t.name;
  if (from_buffer) {
    std::vector<std::string> marks(k.fields.size(), "?");
    text += " WHERE (" + cols + ") >= (" + join(marks, ", ") + ")";
  }
  return text + " ORDER BY " + cols;
}

// `k` must be an element of `t.keys` itself, since its address gives the index; a copy would give
// a meaningless slot.
int fetch_slot(const TableDef& t, const KeyDef& k) { return kFixedSlots + static_cast<int>(&k - t.keys.data()); }

// With two keys, slots 3 and 4 are the fetches, 5 and 6 the reads of key 0, 7 and 8 those of key
// 1.
int set_slot(const TableDef& t, const KeyDef& k, bool from_buffer) {
  const int nkeys = static_cast<int>(t.keys.size());
  return kFixedSlots + nkeys + 2 * static_cast<int>(&k - t.keys.data()) + (from_buffer ? 1 : 0);
}

}  // namespace db::table_text
