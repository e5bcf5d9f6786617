#pragma once
// Keyset paging statements: a page of a table (and the tables left-joined to it) in the order of
// some of its columns, read from a key, bound as parameters:
//
//   SELECT T.*, J.* FROM T LEFT JOIN J ON J.a = T.b WHERE (cond) AND (T.k1, T.k2) > (?, ?)
//   ORDER BY T.k1, T.k2 LIMIT n [OFFSET m]
//   SELECT COUNT(*) FROM T LEFT JOIN J ... WHERE (cond) AND (T.k1, T.k2) < (?, ?)
//
// The conditions are SQL text the caller built safely (values through FNSQLFMT); the key values
// are never written into the text. This is the database side of the browse engine, which is the
// only user; procedures never include it.
#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/record.h"

namespace db {

struct KeysetJoin {
  const TableDef* table;
  std::vector<std::pair<int, int>> on;  // (field of the joined table, field of the main table)
};

struct Keyset {
  const TableDef* table = nullptr;
  std::vector<KeysetJoin> joins;
  std::vector<std::string> conditions;  // each in parentheses, joined by AND
  std::vector<int> order;               // the main table's field indexes, in order

  enum class Dir { Forward, Backward };
  // SELECT of up to `limit` rows from the key `from` (its first values; none: from the start or
  // the end), `inclusive` of it or not.
  std::string page(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive, int limit,
                   long long offset = 0) const;
  // COUNT(*) of the rows before the key (none: every row). A join that gives each row at most one
  // row (on a unique key of the joined table) and that no condition names is left out: it cannot
  // change the count, and the count then reads the main table alone.
  std::string count(const std::optional<std::vector<QVariant>>& before) const;
  // Prepares (unless `q` holds the same text prepared already) and runs a statement of this keyset
  // with the key's values bound; a refused statement leaves its error in the session's error state.
  bool exec(QSqlQuery& q, const std::string& sql, const std::optional<std::vector<QVariant>>& from) const;

 private:
  std::string from_where(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive,
                         bool counting = false) const;
  bool counts_without(const KeysetJoin& j) const;
};

// The same values, compared as text (as the database gives them back).
bool same_values(const std::vector<QVariant>& a, const std::vector<QVariant>& b);

}  // namespace db
