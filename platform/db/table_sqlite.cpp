// A table's file manager on SQLite: its statements run on the connection's own handle, prepared
// once and kept, with the values bound and read field by field into the buffer, without the
// toolkit's per-value and per-row objects.
#include <sqlite3.h>

#include <algorithm>

#include "platform/db/session.h"
#include "platform/db/sqlite_native.h"
#include "platform/db/table_ops.h"

namespace db {

namespace {

class SqliteTable final : public TableOps {
 public:
  SqliteTable(Session& s, RecordIO& io) : s_(s), io_(io), db_(sqlite_native::handle(s.qdb())) {}
  ~SqliteTable() override {
    for (sqlite3_stmt* st : cache_) sqlite3_finalize(st);
    sqlite3_finalize(sql_);
  }

  int fetch(const KeyDef& k) override {
    sqlite3_stmt* st = prepared(table_text::fetch_slot(def(), k), [&] { return table_text::fetch(def(), k); });
    if (!st) return kFileSystem;
    for (std::size_t i = 0; i < k.columns.size(); ++i) io_.bind_native(st, static_cast<int>(i) + 1, k.columns[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
      const int result = rc == SQLITE_DONE ? kNotFound : fail();
      sqlite3_reset(st);
      return result;
    }
    read_row(st);
    sqlite3_reset(st);
    return 0;
  }

  int insert(int& rows) override {
    sqlite3_stmt* st = prepared(table_text::kInsert, [&] { return table_text::insert(def()); });
    if (!st) return kFileSystem;
    bind_fields(st);
    return write(st, rows);
  }

  int update(const std::vector<QVariant>& identity, int& rows) override {
    sqlite3_stmt* st = prepared(table_text::kUpdate, [&] { return table_text::update(def()); });
    if (!st) return kFileSystem;
    bind_fields(st);
    bind_identity(st, static_cast<int>(def().fields.size()) + 1, identity);
    return write(st, rows);
  }

  int remove(const std::vector<QVariant>& identity, int& rows) override {
    sqlite3_stmt* st = prepared(table_text::kDelete, [&] { return table_text::remove(def()); });
    if (!st) return kFileSystem;
    bind_identity(st, 1, identity);
    return write(st, rows);
  }

  int open_set(const KeyDef& k, bool from_buffer) override {
    sqlite3_stmt* st =
        prepared(table_text::set_slot(def(), k, from_buffer), [&] { return table_text::set(def(), k, from_buffer); });
    if (!st) return kFileSystem;
    if (from_buffer)
      for (std::size_t i = 0; i < k.columns.size(); ++i) io_.bind_native(st, static_cast<int>(i) + 1, k.columns[i]);
    cursor_ = st;
    return 0;
  }

  // The first step is taken here, so that a statement the database refuses fails at once, as
  // through the toolkit; a result's first row waits for next().
  int open_sql(const std::string& text, Reading, int& rows) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      return fail();
    }
    if (!st) {  // blanks or a comment only
      s_.error().set(kFileSystem, "no statement to run", "");
      return kFileSystem;
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && s_.retry_after_stale_snapshot()) {
      sqlite3_reset(st);
      rc = sqlite3_step(st);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      const int code = fail();
      sqlite3_finalize(st);
      return code;
    }
    columns_ = sqlite3_column_count(st);
    rows = columns_ > 0 ? 0 : sqlite3_changes(db_);
    sql_ = st;
    cursor_ = st;
    row_pending_ = rc == SQLITE_ROW;
    if (rc == SQLITE_DONE) sqlite3_reset(st);
    return 0;
  }

  int columns() const override { return cursor_ == sql_ ? columns_ : static_cast<int>(def().fields.size()); }

  Step next() override {
    if (!cursor_) return Step::End;
    const int rc = row_pending_ ? SQLITE_ROW : sqlite3_step(cursor_);
    row_pending_ = false;
    if (rc == SQLITE_ROW) {
      read_row(cursor_);
      return Step::Row;
    }
    // A read that fails half-way ends the read: the caller sees no more rows and the status says why.
    if (rc != SQLITE_DONE) fail();
    close();
    return rc == SQLITE_DONE ? Step::End : Step::Failed;
  }

  void read_columns(RecordIO& into, int first, int n) override {
    into.clear();
    for (int i = 0; i < n; ++i) into.read_native(cursor_, first + i, i);
  }

  bool reading() const override { return cursor_ != nullptr; }

  void close() override {
    if (cursor_) sqlite3_reset(cursor_);
    cursor_ = nullptr;
    row_pending_ = false;
    // The statement of a sql() goes: its text is rarely run twice.
    sqlite3_finalize(sql_);
    sql_ = nullptr;
  }

 private:
  const TableDef& def() const { return io_.def(); }

  // The statement of `slot`, prepared once and reused; `text` makes its text the first time.
  // nullptr, with the error status set, when the database refuses it.
  template <class MakeText>
  sqlite3_stmt* prepared(int slot, MakeText&& text) {
    if (cache_.size() <= static_cast<std::size_t>(slot)) cache_.resize(static_cast<std::size_t>(slot) + 1);
    sqlite3_stmt*& st = cache_[static_cast<std::size_t>(slot)];
    if (st) return st;
    const std::string t = text();
    if (sqlite3_prepare_v3(db_, t.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
      fail();
      sqlite3_finalize(st);
      st = nullptr;
    }
    return st;
  }

  int fail() {
    const int ext = sqlite3_extended_errcode(db_);
    const int code = (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) ? kDuplicateKey : kFileSystem;
    s_.error().set(code, sqlite3_errmsg(db_), std::to_string(ext));
    return code;
  }

  void bind_fields(sqlite3_stmt* st) {
    const int n = static_cast<int>(def().fields.size());
    for (int i = 0; i < n; ++i) io_.bind_native(st, i + 1, i);
  }

  static void bind_identity(sqlite3_stmt* st, int first_param, const std::vector<QVariant>& identity) {
    int p = first_param;
    for (const QVariant& v : identity) {
      if (v.typeId() == QMetaType::QString) {
        const QByteArray u = v.toString().toUtf8();
        sqlite_native::bind_text(st, p++, std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
      } else if (v.typeId() == QMetaType::Double) {
        sqlite_native::bind_real(st, p++, v.toDouble());
      } else {
        sqlite_native::bind_integer(st, p++, v.toLongLong());
      }
    }
  }

  // Runs a data-changing statement, once more after a stale snapshot; 0 when done.
  int write(sqlite3_stmt* st, int& rows) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && s_.retry_after_stale_snapshot()) {
      sqlite3_reset(st);
      rc = sqlite3_step(st);
    }
    const int result = rc == SQLITE_DONE ? 0 : fail();
    rows = result == 0 ? sqlite3_changes(db_) : 0;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return result;
  }

  void read_row(sqlite3_stmt* st) {
    io_.clear();
    const int n = std::min<int>(sqlite3_column_count(st), static_cast<int>(def().fields.size()));
    for (int i = 0; i < n; ++i) io_.read_native(st, i, i);
  }

  Session& s_;
  RecordIO& io_;
  sqlite3* db_;
  std::vector<sqlite3_stmt*> cache_;
  sqlite3_stmt* cursor_ = nullptr;  // the statement being read by next()
  sqlite3_stmt* sql_ = nullptr;     // the statement of sql(), owned here
  int columns_ = 0;                 // columns of sql_'s rows
  bool row_pending_ = false;        // sql_'s first row already stepped to
};

}  // namespace

std::unique_ptr<TableOps> sqlite_table(Session& s, RecordIO& io) { return std::make_unique<SqliteTable>(s, io); }

}  // namespace db
