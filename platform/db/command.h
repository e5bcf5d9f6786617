#pragma once
// A statement of the module's own over the rows of a table, with its values bound in order
// (never pasted into the text), prepared once per session under its key and reused. For the
// named operations that a file manager's Fetch/Update cannot say in one statement: a write guarded
// by a condition on the row as it is stored now (stamp only while unstamped, approve only while
// undecided), or a question of one row.
//
//   db::Result<int> rows = db::change("decisions:approve",
//       "UPDATE NAX SET ESTADO_APROB = '1', F_APROBACION = ? WHERE NUMERO = ? AND ESTADO_APROB = ''",
//       date, n.NUMERO);
//   if (!rows) ...rows.error().driver...;           // also in the thread's error status
//   if (rows.value() == 0) ...;                     // decided elsewhere
//
// Module code reaches the database through these, the file managers and their sql(); the toolkit's
// SQL classes stay inside platform/db.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/result.h"
#include "platform/db/value.h"

namespace db {

inline QVariant bound(const std::string& s) { return QVariant(QString::fromStdString(s)); }
template <class T>
QVariant bound(const T& v) {
  return to_db(v);
}

// Runs a data-changing statement: the rows it touched.
Result<int> change_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values);
// Runs a query: whether it gave a row (only the first is read).
Result<bool> any_row_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values);
// Runs a query: the first column of its first row as a whole number (0 when it gave no row).
Result<long long> integer_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values);

// One row of a query of each_row(): its columns read into fields by position.
class Row {
 public:
  explicit Row(const void* query) : q_(query) {}
  template <class F>
  void read(int column, F& field) const {
    from_db(value(column), field);
  }

 private:
  QVariant value(int column) const;
  const void* q_;
};
// Runs a query and hands each of its rows to `row`, in order: how many rows it gave.
Result<int> each_row_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values,
                           const std::function<void(const Row&)>& row);

template <class... V>
Result<int> change(const std::string& key, const std::string& text, const V&... values) {
  return change_bound(key, text, {bound(values)...});
}
template <class... V>
Result<bool> any_row(const std::string& key, const std::string& text, const V&... values) {
  return any_row_bound(key, text, {bound(values)...});
}
template <class... V>
Result<long long> integer(const std::string& key, const std::string& text, const V&... values) {
  return integer_bound(key, text, {bound(values)...});
}
template <class... V>
Result<int> each_row(const std::string& key, const std::string& text, const std::function<void(const Row&)>& row,
                     const V&... values) {
  return each_row_bound(key, text, {bound(values)...}, row);
}

}  // namespace db
