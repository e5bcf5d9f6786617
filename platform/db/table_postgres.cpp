// A table's file manager on PostgreSQL: its statements go through the toolkit's driver, prepared
// once per connection and kept (one the driver refuses is prepared anew at its next use), with the
// values bound as parameters.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/db/session.h"
#include "platform/db/table_ops.h"

namespace db {

namespace {

constexpr const char* kUniqueViolation = "23505";

std::string qs(const QString& s) { return s.toStdString(); }

class PostgresTable final : public TableOps {
 public:
  PostgresTable(Session& s, RecordIO& io) : s_(s), io_(io) {}

  int fetch(const KeyDef& k) override {
    QSqlQuery& q = prepared(table_text::fetch_slot(def(), k), [&] { return table_text::fetch(def(), k); });
    for (std::size_t i = 0; i < k.columns.size(); ++i) q.bindValue(static_cast<int>(i), io_.get(k.columns[i]));
    if (!q.exec()) return fail(q);
    if (!q.next()) {
      q.finish();
      return kNotFound;
    }
    // SELECT * of this table: its own columns.
    fill_from(q, static_cast<int>(def().fields.size()));
    q.finish();
    return 0;
  }

  int insert(int& rows) override {
    QSqlQuery& q = prepared(table_text::kInsert, [&] { return table_text::insert(def()); });
    bind_fields(q);
    return run(q, rows);
  }

  int update(const std::vector<QVariant>& identity, int& rows) override {
    QSqlQuery& q = prepared(table_text::kUpdate, [&] { return table_text::update(def()); });
    int i = bind_fields(q);
    for (const QVariant& v : identity) q.bindValue(i++, v);
    return run(q, rows);
  }

  int remove(const std::vector<QVariant>& identity, int& rows) override {
    QSqlQuery& q = prepared(table_text::kDelete, [&] { return table_text::remove(def()); });
    for (std::size_t i = 0; i < identity.size(); ++i) q.bindValue(static_cast<int>(i), identity[i]);
    return run(q, rows);
  }

  // A read in key order runs while the loop reads other rows by key on the same connection (a
  // report's statement and its lookups); the driver reads a forward-only result one row at a
  // time and drops what is left of it when the connection runs another query, so the read takes
  // its whole result at once.
  int open_set(const KeyDef& k, bool from_buffer) override {
    auto q = std::make_unique<QSqlQuery>(s_.qdb());
    q->setForwardOnly(false);
    q->prepare(QString::fromStdString(table_text::set(def(), k, from_buffer)));
    if (from_buffer)
      for (std::size_t i = 0; i < k.fields.size(); ++i) q->bindValue(static_cast<int>(i), io_.get(k.columns[i]));
    if (!q->exec()) return fail(*q);
    cursor_ = std::move(q);
    columns_ = static_cast<int>(def().fields.size());
    return 0;
  }

  // The same for a statement's rows, unless the caller reads them row by row (Reading::RowByRow).
  int open_sql(const std::string& text, Reading reading, int& rows) override {
    auto q = std::make_unique<QSqlQuery>(s_.qdb());
    q->setForwardOnly(reading == Reading::RowByRow);
    if (!q->exec(QString::fromStdString(text))) return fail(*q);
    rows = q->isSelect() ? 0 : q->numRowsAffected();
    // The statement's own column count, read once: the record of a result is costly to build.
    columns_ = q->isSelect() ? q->record().count() : 0;
    cursor_ = std::move(q);
    return 0;
  }

  int columns() const override { return columns_; }

  Step next() override {
    if (cursor_ && cursor_->isActive() && cursor_->next()) {
      fill_from(*cursor_, columns_);
      return Step::Row;
    }
    // The rows may end because the statement failed on the way (interrupted, a connection lost):
    // the error status then says so instead of a plain end of rows.
    Step step = Step::End;
    if (cursor_ && cursor_->lastError().type() != QSqlError::NoError) {
      const QSqlError e = cursor_->lastError();
      s_.error().set(kFileSystem, qs(e.databaseText().isEmpty() ? e.text() : e.databaseText()), qs(e.nativeErrorCode()));
      step = Step::Failed;
    }
    close();
    return step;
  }

  void read_columns(RecordIO& into, int first, int n) override {
    into.clear();
    for (int i = 0; i < n; ++i) into.set(i, cursor_->value(first + i));
  }

  bool reading() const override { return cursor_ && cursor_->isActive(); }

  void close() override { cursor_.reset(); }

 private:
  const TableDef& def() const { return io_.def(); }

  // The statement of `slot`, prepared once on this thread's connection and reused; `text` makes
  // its text the first time.
  template <class MakeText>
  QSqlQuery& prepared(int slot, MakeText&& text) {
    if (cache_.size() <= static_cast<std::size_t>(slot)) cache_.resize(static_cast<std::size_t>(slot) + 1);
    auto& q = cache_[static_cast<std::size_t>(slot)];
    if (q) return *q;
    return s_.prepare_statement(q, text());
  }

  int bind_fields(QSqlQuery& q) {
    const int n = static_cast<int>(def().fields.size());
    for (int i = 0; i < n; ++i) q.bindValue(i, io_.get(i));
    return n;
  }

  int run(QSqlQuery& q, int& rows) {
    if (!q.exec()) return fail(q);
    rows = q.numRowsAffected();
    return 0;
  }

  int fail(const QSqlQuery& q) {
    const QSqlError e = s_.error_of(q);
    const int code = e.nativeErrorCode() == kUniqueViolation ? kDuplicateKey : kFileSystem;
    std::string msg = qs(e.databaseText());
    if (msg.empty()) msg = qs(e.text());
    s_.error().set(code, msg, qs(e.nativeErrorCode()));
    return code;
  }

  void fill_from(const QSqlQuery& q, int columns) {
    const int n = std::min<int>(columns, static_cast<int>(def().fields.size()));
    io_.clear();
    for (int i = 0; i < n; ++i) io_.set(i, q.value(i));
  }

  Session& s_;
  RecordIO& io_;
  // Prepared statements, by the slots of table_text.
  std::vector<std::unique_ptr<QSqlQuery>> cache_;
  std::unique_ptr<QSqlQuery> cursor_;  // the result being read by next()
  int columns_ = 0;                    // columns of the cursor's rows
};

}  // namespace

std::unique_ptr<TableOps> postgres_table(Session& s, RecordIO& io) { return std::make_unique<PostgresTable>(s, io); }

}  // namespace db
