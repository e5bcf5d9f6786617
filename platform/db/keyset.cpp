#include "platform/db/keyset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <cctype>
#include <string_view>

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

namespace {

std::string upper_text(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names a condition could use of a joined table: its own name, or one of its fields' (as
// written bare, which a main table's field of the same name would otherwise answer for once the
// join is gone). A name qualified by the main table ("NAX.EMPLEADO") is the main table's. Quoted
// texts are skipped.
bool mentions(const std::string& condition, const TableDef& main, const TableDef& joined) {
  const std::string c = upper_text(condition), main_name = upper_text(main.name), joined_name = upper_text(joined.name);
  // Quoted names are not read apart here: a condition with one keeps every join.
  if (c.find_first_of("\"`[") != std::string::npos) return true;
  std::string qualifier;
  for (std::size_t i = 0; i < c.size();) {
    if (c[i] == '\'') {
      const std::size_t end = c.find('\'', i + 1);
      if (end == std::string::npos) return true;
      i = end + 1;
      qualifier.clear();
      continue;
    }
    if (!name_char(c[i])) {
      if (c[i] != '.') qualifier.clear();
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < c.size() && name_char(c[e])) ++e;
    const std::string word = c.substr(i, e - i);
    const bool qualified = qualifier == main_name && i > 0 && c[i - 1] == '.';
    if (word == joined_name) return true;
    if (!qualified)
      for (const FieldDef& f : joined.fields)
        if (upper_text(f.name) == word) return true;
    qualifier = word;
    i = e;
  }
  return false;
}

// Whether a left join gives each row of the main table at most one row: its ON pairs name every
// field of a unique key of the joined table.
bool at_most_one(const KeysetJoin& j) {
  for (const KeyDef& k : j.table->keys) {
    if (!k.unique) continue;
    const bool covered = std::all_of(k.columns.begin(), k.columns.end(), [&](int c) {
      return std::any_of(j.on.begin(), j.on.end(), [&](const std::pair<int, int>& p) { return p.first == c; });
    });
    if (covered) return true;
  }
  return false;
}

}  // namespace

bool Keyset::counts_without(const KeysetJoin& j) const {
  if (!at_most_one(j)) return false;
  return std::none_of(conditions.begin(), conditions.end(),
                      [&](const std::string& c) { return mentions(c, *table, *j.table); });
}

std::string Keyset::from_where(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive,
                               bool counting) const {
  const TableDef& d = *table;
  const std::string& t = d.name;
  std::vector<std::string> where;
  for (const std::string& c : conditions)
    if (!c.empty()) where.push_back("(" + c + ")");
  if (from) {
    const std::size_t n = std::min(from->size(), order.size());
    std::vector<std::string> lhs, marks(n, "?");
    for (std::size_t i = 0; i < n; ++i) lhs.push_back(t + "." + d.fields[order[i]].name);
    const char* op = dir == Dir::Forward ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
    where.push_back("(" + join_text(lhs, ", ") + ")" + op + "(" + join_text(marks, ", ") + ")");
  }
  return " FROM " + tables(counting) + (where.empty() ? "" : " WHERE " + join_text(where, " AND "));
}

std::string Keyset::tables(bool counting) const {
  const TableDef& d = *table;
  std::string text = d.name;
  for (const KeysetJoin& j : joins) {
    if (counting && counts_without(j)) continue;
    const std::string& jn = j.table->name;
    std::vector<std::string> on;
    for (auto [a, b] : j.on) on.push_back(jn + "." + j.table->fields[a].name + " = " + d.name + "." + d.fields[b].name);
    text += " LEFT JOIN " + jn + " ON " + join_text(on, " AND ");
  }
  return text;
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
  return "SELECT COUNT(*)" + from_where(Dir::Backward, before, false, true);
}

std::string Keyset::row(const std::vector<int>& columns) const {
  const TableDef& d = *table;
  std::vector<std::string> select{d.name + ".*"};
  for (const KeysetJoin& j : joins) select.push_back(j.table->name + ".*");
  std::vector<std::string> lhs, marks(columns.size(), "?");
  for (int c : columns) lhs.push_back(d.name + "." + d.fields[c].name);
  return "SELECT " + join_text(select, ", ") + " FROM " + tables(false) + " WHERE (" + join_text(lhs, ", ") + ") = (" +
         join_text(marks, ", ") + ")";
}

// ---- KeysetReader ---------------------------------------------------------------------------

QVariant KeysetRow::value(int column) const { return static_cast<const QSqlQuery*>(q_)->value(column); }

struct KeysetReader::Statements {
  std::map<std::string, std::unique_ptr<QSqlQuery>> by_text;

  // The statement of `sql` prepared and run with the key bound; nullptr (the error status set)
  // when refused.
  QSqlQuery* run(const std::string& sql, const std::optional<std::vector<QVariant>>& key) {
    if (by_text.size() >= 16 && !by_text.count(sql)) by_text.clear();
    std::unique_ptr<QSqlQuery>& q = by_text[sql];
    bool ok = true;
    if (!q) {
      q = std::make_unique<QSqlQuery>(session().qdb());
      q->setForwardOnly(true);
      ok = q->prepare(QString::fromStdString(sql));
    }
    if (ok && key)
      for (std::size_t i = 0; i < key->size(); ++i) q->bindValue(static_cast<int>(i), (*key)[i]);
    if (ok) ok = q->exec();
    if (!ok) {
      fail(*q);
      by_text.erase(sql);  // a text refused at its preparation is prepared anew next time
      return nullptr;
    }
    return q.get();
  }
  static void fail(QSqlQuery& q) {
    const QSqlError e = q.lastError();
    q.finish();
    session().error().set(kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
  }
};

KeysetReader::KeysetReader() : statements_(std::make_unique<Statements>()) {}
KeysetReader::~KeysetReader() = default;

bool KeysetReader::rows(const std::string& sql, const std::optional<std::vector<QVariant>>& key,
                        const std::function<void(const KeysetRow&)>& row) {
  QSqlQuery* q = statements_->run(sql, key);
  if (!q) return false;
  const KeysetRow r(q);
  while (q->next()) row(r);
  if (q->lastError().type() != QSqlError::NoError) {
    Statements::fail(*q);
    return false;
  }
  q->finish();  // the read ends here: none stays open while the window waits
  session().error().clear();
  return true;
}

long long KeysetReader::number(const std::string& sql, const std::optional<std::vector<QVariant>>& key) {
  QSqlQuery* q = statements_->run(sql, key);
  if (!q) return -1;
  if (!q->next()) {
    if (q->lastError().type() != QSqlError::NoError)
      Statements::fail(*q);
    else
      q->finish();
    return -1;
  }
  const long long n = q->value(0).toLongLong();
  q->finish();
  session().error().clear();
  return n;
}

}  // namespace db
