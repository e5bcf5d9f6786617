#pragma once
// Keyset paging statements: a page of a table (and the tables left-joined to it) in the order of
// some of its columns, read from a key, bound as parameters:
//
//   SELECT T.*, J.* FROM T LEFT JOIN J ON J.a = T.b WHERE (cond) AND (T.k1, T.k2) > (?, ?)
//   ORDER BY T.k1, T.k2 LIMIT n [OFFSET m]
//   SELECT COUNT(*) FROM T LEFT JOIN J ... WHERE (cond) AND (T.k1, T.k2) < (?, ?)
//   SELECT T.*, J.* FROM T LEFT JOIN J ON J.a = T.b WHERE (T.k1) = (?)       (one row by its key)
//
// The conditions are SQL text the caller built safely (values through FNSQLFMT); the key values
// are never written into the text. A KeysetReader runs them on the thread's connection. This is
// the database side of the browse engine, which is the only user; procedures never include it.
#include <QVariant>
#include <functional>
#include <memory>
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
  // SELECT of the row whose `columns` (the main table's field indexes, a unique key's) equal the
  // values bound in their order, with its joined rows; the conditions do not apply: the row as it
  // is stored now, whether or not it would still be listed.
  std::string row(const std::vector<int>& columns) const;

 private:
  std::string from_where(Dir dir, const std::optional<std::vector<QVariant>>& from, bool inclusive,
                         bool counting = false) const;
  bool counts_without(const KeysetJoin& j) const;
  // The table and its joins (for a count, those it can leave out left out).
  std::string tables(bool counting) const;
};

// One row of a keyset statement: its columns in the statement's order.
class KeysetRow {
 public:
  QVariant value(int column) const;

 private:
  friend class KeysetReader;
  explicit KeysetRow(const void* query) : q_(query) {}
  const void* q_;
};

// Runs keyset statements on the calling thread's connection, each text prepared the first time
// and kept (a few texts occur in one browse: each direction, page size, filter; a reader whose
// texts keep changing starts over rather than keep every text it ever ran), the key's values
// bound. A statement the database refuses, or one that stops between rows (interrupted, a
// connection lost), leaves the driver's reason in the thread's error status.
class KeysetReader {
 public:
  KeysetReader();
  ~KeysetReader();
  KeysetReader(const KeysetReader&) = delete;
  KeysetReader& operator=(const KeysetReader&) = delete;

  // Hands every row of the statement to `row`, in order, and ends the read before it returns;
  // false when it was refused or stopped (the rows handed over before are then not the result).
  bool rows(const std::string& sql, const std::optional<std::vector<QVariant>>& key,
            const std::function<void(const KeysetRow&)>& row);
  // The first column of the statement's first row as a whole number; -1 when it was refused or
  // gave no row.
  long long number(const std::string& sql, const std::optional<std::vector<QVariant>>& key);

 private:
  struct Statements;
  std::unique_ptr<Statements> statements_;
};

// The same values, compared as text (as the database gives them back).
bool same_values(const std::vector<QVariant>& a, const std::vector<QVariant>& b);

}  // namespace db
