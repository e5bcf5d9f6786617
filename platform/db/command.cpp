#include "platform/db/command.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/session.h"

namespace db {

namespace {

// The statement prepared under `key` with the values bound, run; the driver's reason (also left
// in the thread's error status) when it was refused.
Result<QSqlQuery*> run(const std::string& key, const std::string& text, const std::vector<QVariant>& values) {
  Session& s = session();
  QSqlQuery& q = s.prepared(key, text);
  for (std::size_t i = 0; i < values.size(); ++i) q.bindValue(static_cast<int>(i), values[i]);
  // A write that meets a read snapshot older than another connection's commit ends the thread's
  // earlier reads and runs once more.
  if (!s.exec_write(q)) {
    const QSqlError e = s.error_of(q);
    s.error().set(kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
    q.finish();
    return Error::from(s.error());
  }
  s.error().clear();
  return &q;
}

}  // namespace

Result<int> change_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values) {
  Result<QSqlQuery*> q = run(key, text, values);
  if (!q) return q.error();
  const int rows = q.value()->numRowsAffected();
  q.value()->finish();
  return rows;
}

Result<bool> any_row_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values) {
  Result<QSqlQuery*> q = run(key, text, values);
  if (!q) return q.error();
  const bool found = q.value()->next();
  q.value()->finish();
  return found;
}

Result<long long> integer_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values) {
  Result<QSqlQuery*> q = run(key, text, values);
  if (!q) return q.error();
  const long long n = q.value()->next() ? variant_integer(q.value()->value(0)) : 0;
  q.value()->finish();
  return n;
}

QVariant Row::value(int column) const { return static_cast<const QSqlQuery*>(q_)->value(column); }

Result<int> each_row_bound(const std::string& key, const std::string& text, const std::vector<QVariant>& values,
                           const std::function<void(const Row&)>& row) {
  Result<QSqlQuery*> q = run(key, text, values);
  if (!q) return q.error();
  int n = 0;
  const Row r(q.value());
  while (q.value()->next()) {
    ++n;
    row(r);
  }
  q.value()->finish();
  return n;
}

}  // namespace db
