/*
 * Builds the SQL text of keyset pages and counts, and runs it with the key's values bound. page()
 * and count() both take their FROM and WHERE from from_where(), which writes one mark for each key
 * value it compares. exec() then binds those values by position, so it must be given the same key
 * the text was built with. The statement stays prepared in the caller's query object, not here.
 */
#include "platform/db/keyset.h"

#include <QSqlError>
#include <algorithm>

#include "platform/db/session.h"

namespace db {

namespace {
std::string join_text(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += sep;
    out += v[i];
  }
  return out;
}
}  // namespace

// A whole real 3.0 and an integer 3 both read as "3" and so match, and a null matches an empty
// text.
bool same_values(const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (variant_text(a[i]) != variant_text(b[i])) return false;
  return true;
}

std::string Keyset::from_where(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive) const {
  const TableDef& d = *table;
  const std::string& t = d.name;
  std::string from_text = t;
  for (const KeysetJoin& j : joins) {
    const std::string& jn = j.table->name;
    std::vector<std::string> on;
    for (auto [a, b] : j.on) on.push_back(jn + "." + j.table->fields[a].name + " = " + t + "." + d.fields[b].name);
    from_text += " LEFT JOIN " + jn + " ON " + join_text(on, " AND ");
  }
  std::vector<std::string> where;
  // An empty condition is left out, since "()" is not valid SQL.
  for (const std::string& c : conditions)
    if (!c.empty()) where.push_back("(" + c + ")");
  // A key shorter than the order compares only its leading columns: two values against three order
  // columns give "(T.a, T.b) > (?, ?)".
  if (from) {
    const std::size_t n = std::min(from->size(), order.size());
    std::vector<std::string> lhs, marks(n, "?");
    for (std::size_t i = 0; i < n; ++i) lhs.push_back(t + "." + d.fields[order[i]].name);
    const char* op = dir == Dir::Forward ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
    where.push_back("(" + join_text(lhs, ", ") + ")" + op + "(" + join_text(marks, ", ") + ")");
  }
  return " FROM " + from_text + (where.empty() ? "" : " WHERE " + join_text(where, " AND "));
}

std::string Keyset::page(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive, int limit,
                         long long offset) const {
  const TableDef& d = *table;
  std::vector<std::string> select{d.name + ".*"};
  for (const KeysetJoin& j : joins) select.push_back(j.table->name + ".*");
  std::vector<std::string> by;
  // DESC binds to a single column, so each one carries its own. A backward page therefore comes
  // nearest row first, the reverse of the forward order.
  for (int c : order) by.push_back(d.name + "." + d.fields[c].name + (dir == Dir::Forward ? "" : " DESC"));
  std::string sql = "SELECT " + join_text(select, ", ") + from_where(dir, from, inclusive) + " ORDER BY " +
                    join_text(by, ", ") + " LIMIT " + std::to_string(limit);
  if (offset > 0) sql += " OFFSET " + std::to_string(offset);
  return sql;
}

std::string Keyset::count(const std::optional<std::vector<QVariant>>& before) const {
  // Backward and not inclusive gives "<", so the row at the key itself is not counted.
  return "SELECT COUNT(*)" + from_where(Dir::Backward, before, false);
}

bool Keyset::exec(QSqlQuery& q, const std::string& sql, const std::optional<std::vector<QVariant>>& from) const {
  // A statement prepared before with the same text runs again as it is.
  const QString text = QString::fromStdString(sql);
  bool ok = true;
  if (q.lastQuery() != text) {
    // Qt wants the forward-only mode set before the statement is prepared.
    q.setForwardOnly(true);
    ok = q.prepare(text);
  }
  if (ok && from)
    for (std::size_t i = 0; i < std::min(from->size(), order.size()); ++i) q.bindValue(static_cast<int>(i), (*from)[i]);
  if (ok) ok = q.exec();
  if (!ok) {
    const QSqlError e = q.lastError();
    session().error().set(kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
  }
  return ok;
}

}  // namespace db
