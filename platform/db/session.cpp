#include "platform/db/session.h"

#include "platform/db/backend.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

namespace db {

namespace {
thread_local Session* t_current = nullptr;
std::atomic<int> g_counter{0};

std::string qs(const QString& s) { return s.toStdString(); }

// The SQLite handle under a Qt connection, when the connection is one.
sqlite3* native_handle(QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.data());
}


bool is_unique_violation(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  if (code == "23505") return true;                       // PostgreSQL unique_violation
  if (code == "2067" || code == "1555") return true;      // SQLite constraint unique / primary key
  return e.databaseText().contains("UNIQUE constraint failed");
}

std::string join(const std::vector<std::string>& v, const std::string& sep, const std::string& suffix = {}) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += sep;
    out += v[i] + suffix;
  }
  return out;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

long long variant_integer(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return 0;
  bool ok = false;
  long long n = v.toLongLong(&ok);
  if (ok) return n;
  double d = v.toString().trimmed().toDouble(&ok);
  return ok ? static_cast<long long>(d) : 0;
}

double variant_real(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return 0;
  bool ok = false;
  double d = v.toDouble(&ok);
  return ok ? d : 0;
}

std::string variant_text(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::Double) {
    // Whole doubles read into texts without a trailing ".0".
    double d = v.toDouble();
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
  }
  return qs(v.toString());
}

// ---------------------------------------------------------------------------------------------
// Statement rewrites

std::string normalize_statement(std::string_view sql) {
  std::string s(sql);
  // Leading blanks are kept out of the comparison only.
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  auto word_at = [&](std::size_t pos, const char* w) {
    std::size_t n = std::char_traits<char>::length(w);
    if (s.size() < pos + n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::toupper(static_cast<unsigned char>(s[pos + i])) != w[i]) return false;
    return pos + n == s.size() || std::isspace(static_cast<unsigned char>(s[pos + n]));
  };
  if (word_at(b, "DELETE")) {
    std::size_t p = b + 6;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (!word_at(p, "FROM")) s.insert(p, "FROM ");
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Session

Session::Session(const ConnectionSpec& conn)
    : conn_(conn), profile_(Profile::for_backend(conn.backend)), db_(std::make_unique<QSqlDatabase>()) {
  if (!conn.error.empty()) throw std::runtime_error(conn.error);
  name_ = QString("kovi-%1").arg(++g_counter);
  const BackendOps& ops = backend_ops(conn.backend);
  *db_ = QSqlDatabase::addDatabase(ops.driver(), name_);
  ops.configure(*db_, conn);
  if (!db_->open()) {
    std::string msg = qs(db_->lastError().text());
    *db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw std::runtime_error("cannot open " + conn.describe() + ": " + msg);
  }
  const std::string unusable = ops.after_open(*this, conn);
  if (!unusable.empty()) {
    db_->close();
    *db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw std::runtime_error(unusable);
  }
  error_.clear();
}

Session::~Session() {
  if (t_current == this) t_current = nullptr;
  tables_.clear();  // queries go before their connection
  statements_.clear();
  unprepared_.clear();
  if (in_tx_) db_->rollback();
  db_->close();
  *db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

Session* Session::current() { return t_current; }

Session::Use::Use(Session& s) : prev_(t_current) { t_current = &s; }
Session::Use::~Use() { t_current = prev_; }

namespace {
std::atomic<SessionProvider> g_provider{nullptr};
}

void set_session_provider(SessionProvider p) { g_provider = p; }

Session& session() {
  if (!t_current) {
    if (SessionProvider p = g_provider.load()) {
      if (Session* s = p()) return *s;
    }
    throw std::logic_error("no database session on this thread");
  }
  return *t_current;
}

// A statement the driver refused to prepare (a lock waited on too long, a transaction already
// aborted, a connection that dropped for a moment) is not kept in a cache: it would stay broken for
// the connection's life, every later execution failing whatever the cause was. It is handed to the
// call that asked for it, whose exec() then fails, and the next call prepares it anew. The last few
// are kept alive, with the refusal, so that the caller's reference stays valid and error_of() can
// tell the real reason.
struct Session::Unprepared {
  std::unique_ptr<QSqlQuery> query;
  QSqlError refusal;
};

QSqlQuery& Session::prepare_statement(std::unique_ptr<QSqlQuery>& kept, const std::string& text) {
  auto fresh = std::make_unique<QSqlQuery>(*db_);
  fresh->setForwardOnly(true);
  if (fresh->prepare(QString::fromStdString(text))) {
    kept = std::move(fresh);
    return *kept;
  }
  kept.reset();
  constexpr std::size_t kKept = 8;
  if (unprepared_.size() >= kKept) unprepared_.erase(unprepared_.begin());
  const QSqlError refusal = fresh->lastError();
  unprepared_.push_back(std::make_unique<Unprepared>(Unprepared{std::move(fresh), refusal}));
  return *unprepared_.back()->query;
}

QSqlError Session::error_of(const QSqlQuery& q) const {
  for (const auto& u : unprepared_)
    if (u->query.get() == &q) return u->refusal;
  return q.lastError();
}

QSqlQuery& Session::prepared(const std::string& key, const std::string& text) {
  statement_reads_[key] = begin_read();
  auto& q = statements_[key];
  if (q) return *q;
  return prepare_statement(q, text);
}

int Session::end_reads(std::uint64_t through) {
  int ended = 0;
  for (auto& [type, holder] : tables_) {
    TableAccess& a = holder->access();
    if (a.read_number() == 0 || a.read_number() > through) continue;
    a.end_read();
    ++ended;
  }
  for (auto& [key, q] : statements_) {
    if (!q || !q->isActive() || !q->isSelect() || statement_reads_[key] > through) continue;
    q->finish();
    ++ended;
  }
  return ended;
}

bool Session::retry_after_stale_snapshot() {
  if (in_tx_ || conn_.backend != Backend::Sqlite) return false;
  sqlite3* h = native_handle(*db_);
  if (!h || sqlite3_extended_errcode(h) != SQLITE_BUSY_SNAPSHOT) return false;
  return end_reads(waited_at_) > 0;
}

bool Session::exec_write(QSqlQuery& q) {
  if (q.exec()) return true;
  return retry_after_stale_snapshot() && q.exec();
}

bool Session::begin() {
  if (in_tx_) return false;
  if (!backend_ops(conn_.backend).begin(*db_, error_) &&
      !(retry_after_stale_snapshot() && backend_ops(conn_.backend).begin(*db_, error_)))
    return false;
  in_tx_ = true;
  error_.clear();
  return true;
}

bool Session::commit() {
  if (!in_tx_) return false;
  bool ok = db_->commit();
  if (!ok) {
    error_.set(kFileSystem, qs(db_->lastError().text()));
    db_->rollback();
  } else {
    error_.clear();
  }
  in_tx_ = false;
  return ok;
}

bool Session::rollback() {
  if (!in_tx_) return false;
  bool ok = db_->rollback();
  in_tx_ = false;
  return ok;
}

bool Session::exec(const std::string& sql) {
  QSqlQuery q(*db_);
  if (!q.exec(QString::fromStdString(sql))) {
    error_.set(kFileSystem, qs(q.lastError().text()), qs(q.lastError().nativeErrorCode()));
    return false;
  }
  error_.clear();
  return true;
}

std::string Session::column_type(const FieldDef& f) const {
  const BackendOps& ops = backend_ops(conn_.backend);
  switch (f.kind) {
    case Kind::Text:
      return ops.text_column(f.capacity) + " NOT NULL DEFAULT ''";
    case Kind::Date:
    case Kind::Time:
    case Kind::Long:
      return "INTEGER NOT NULL DEFAULT 0";
    case Kind::Short:
    case Kind::Byte:
      return "SMALLINT NOT NULL DEFAULT 0";
    case Kind::Real:
      return std::string(ops.real_column()) + " NOT NULL DEFAULT 0";
  }
  return "TEXT";
}

bool Session::create_tables(const std::vector<const TableDef*>& tables) {
  for (const TableDef* t : tables) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + t->name + " (";
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
      if (i) sql += ", ";
      sql += t->fields[i].name + " " + column_type(t->fields[i]);
    }
    sql += ")";
    if (!exec(sql)) return false;
    for (const KeyDef& k : t->keys) {
      std::string idx = std::string(k.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") + " IF NOT EXISTS " + t->name +
                        "_" + k.name + " ON " + t->name + " (" + join(k.fields, ", ") + ")";
      if (!exec(idx)) return false;
    }
  }
  return true;
}

namespace {
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}
}  // namespace

std::vector<std::string> Session::table_names() {
  std::vector<std::string> out;
  QSqlQuery q(*db_);
  if (!q.exec(backend_ops(conn_.backend).table_names_statement())) {
    error_.set(kFileSystem, qs(q.lastError().text()));
    return out;
  }
  while (q.next()) out.push_back(qs(q.value(0).toString()));
  return out;
}

bool Session::has_table(std::string_view name) {
  const std::string want = lower(std::string(name));
  for (const std::string& t : table_names())
    if (lower(t) == want) return true;
  return false;
}

bool Session::check_columns(const std::vector<const TableDef*>& tables, std::string& error) {
  std::vector<std::string> present;
  for (const std::string& t : table_names()) present.push_back(lower(t));
  for (const TableDef* t : tables) {
    if (std::find(present.begin(), present.end(), lower(t->name)) == present.end()) continue;
    QSqlQuery q(*db_);
    if (!q.exec(QString::fromStdString("SELECT * FROM " + t->name + " WHERE 1 = 0"))) {
      error = "no se pudo leer la tabla " + t->name + ": " + qs(q.lastError().text());
      return false;
    }
    const QSqlRecord rec = q.record();
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
      const std::string& want = t->fields[i].name;
      const std::string pos = std::to_string(i + 1);
      if (static_cast<int>(i) >= rec.count()) {
        error = "la tabla " + t->name + " no tiene la columna " + want + " (columna " + pos + ")";
        return false;
      }
      // Unquoted names are folded by the server (PostgreSQL: to lower case); they are shown as the
      // module writes them.
      std::string have = qs(rec.fieldName(static_cast<int>(i)));
      for (char& ch : have) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (lower(have) != lower(want)) {
        error = "la columna " + pos + " de la tabla " + t->name + " es " + have + " y debe ser " + want;
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TimeLimit

namespace {
constexpr const char* kPgQueryCanceled = "57014";
}

TimeLimit::TimeLimit(Session& s, std::chrono::milliseconds limit)
    : s_(s), deadline_(std::chrono::steady_clock::now() + limit) {
  if (s.connection().backend == Backend::Postgres) {
    QSqlQuery q(s.qdb());
    q.exec(QString("SET statement_timeout = %1").arg(std::max<long long>(1, limit.count())));
    return;
  }
  const QVariant h = s.qdb().driver()->handle();
  if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
    sqlite_ = *static_cast<sqlite3* const*>(h.data());
    // Asked every thousand virtual-machine steps whether the statement may go on.
    sqlite3_progress_handler(static_cast<sqlite3*>(sqlite_), 1000, &TimeLimit::progress, this);
  }
}

TimeLimit::~TimeLimit() {
  if (sqlite_) {
    sqlite3_progress_handler(static_cast<sqlite3*>(sqlite_), 0, nullptr, nullptr);
  } else if (s_.connection().backend == Backend::Postgres) {
    QSqlQuery q(s_.qdb());
    q.exec("RESET statement_timeout");
  }
}

int TimeLimit::progress(void* self) {
  auto* t = static_cast<TimeLimit*>(self);
  if (std::chrono::steady_clock::now() < t->deadline_) return 0;
  t->fired_ = true;
  return 1;  // interrupts the statement
}

bool TimeLimit::expired() const { return fired_ || s_.error().file_error_code == kPgQueryCanceled; }

// ---------------------------------------------------------------------------------------------
// TableAccess

namespace {

std::string insert_text(const TableDef& t) {
  std::vector<std::string> names, marks;
  for (const auto& f : t.fields) {
    names.push_back(f.name);
    marks.push_back("?");
  }
  return "INSERT INTO " + t.name + " (" + join(names, ", ") + ") VALUES (" + join(marks, ", ") + ")";
}

std::string update_text(const TableDef& t) {
  std::vector<std::string> sets;
  for (const auto& f : t.fields) sets.push_back(f.name + " = ?");
  return "UPDATE " + t.name + " SET " + join(sets, ", ") + " WHERE " + join(t.primary()->fields, " AND ", " = ?");
}

std::string delete_text(const TableDef& t) {
  return "DELETE FROM " + t.name + " WHERE " + join(t.primary()->fields, " AND ", " = ?");
}

std::string fetch_text(const TableDef& t, const KeyDef& k) {
  return "SELECT * FROM " + t.name + " WHERE " + join(k.fields, " AND ", " = ?") + " LIMIT 1";
}

std::string set_text(const TableDef& t, const KeyDef& k, bool from_buffer) {
  const std::string cols = join(k.fields, ", ");
  std::string text = "SELECT * FROM " + t.name;
  if (from_buffer) {
    std::vector<std::string> marks(k.fields.size(), "?");
    text += " WHERE (" + cols + ") >= (" + join(marks, ", ") + ")";
  }
  return text + " ORDER BY " + cols;
}

}  // namespace

TableAccess::TableAccess(Session& s, RecordIO& io) : s_(s), io_(io) {
  if (s.connection().backend == Backend::Sqlite) native_ = native_handle(s.qdb());
}

TableAccess::~TableAccess() {
  for (sqlite3_stmt* st : native_cache_) sqlite3_finalize(st);
  sqlite3_finalize(native_sql_);
}

template <class MakeText>
sqlite3_stmt* TableAccess::native_prepared(int slot, MakeText&& text) {
  if (native_cache_.size() <= static_cast<std::size_t>(slot)) native_cache_.resize(static_cast<std::size_t>(slot) + 1);
  sqlite3_stmt*& st = native_cache_[static_cast<std::size_t>(slot)];
  if (st) return st;
  const std::string t = text();
  if (sqlite3_prepare_v3(native_, t.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    native_fail();
    sqlite3_finalize(st);
    st = nullptr;
  }
  return st;
}

int TableAccess::native_fail() {
  const int ext = sqlite3_extended_errcode(native_);
  const int code = (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) ? kDuplicateKey : kFileSystem;
  s_.error().set(code, sqlite3_errmsg(native_), std::to_string(ext));
  return code;
}

void TableAccess::bind_identity(sqlite3_stmt* st, int first_param) {
  int p = first_param;
  for (const QVariant& v : identity_) {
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

// Runs a data-changing native statement; 0 when done.
int TableAccess::native_write(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE && s_.retry_after_stale_snapshot()) {
    sqlite3_reset(st);
    rc = sqlite3_step(st);
  }
  const int result = rc == SQLITE_DONE ? 0 : native_fail();
  rows_affected_ = result == 0 ? sqlite3_changes(native_) : 0;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return result;
}

int TableAccess::native_fetch(const KeyDef& k) {
  const int slot = kFixedSlots + static_cast<int>(&k - def().keys.data());
  sqlite3_stmt* st = native_prepared(slot, [&] { return fetch_text(def(), k); });
  if (!st) return kFileSystem;
  for (std::size_t i = 0; i < k.columns.size(); ++i) io_.bind_native(st, static_cast<int>(i) + 1, k.columns[i]);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    const int result = rc == SQLITE_DONE ? kNotFound : native_fail();
    sqlite3_reset(st);
    if (result == kNotFound) s_.error().set(kNotFound);
    return result;
  }
  io_.clear();
  const int n = std::min<int>(sqlite3_column_count(st), static_cast<int>(def().fields.size()));
  for (int i = 0; i < n; ++i) io_.read_native(st, i, i);
  sqlite3_reset(st);
  remember_identity();
  s_.error().clear();
  return 0;
}

void TableAccess::native_close_cursor() {
  row_read_ = false;
  if (native_cursor_) sqlite3_reset(native_cursor_);
  native_cursor_ = nullptr;
  native_row_pending_ = false;
  read_number_ = 0;
  // The statement of sql() goes: its text is rarely run twice.
  sqlite3_finalize(native_sql_);
  native_sql_ = nullptr;
}

// sql() on SQLite: the statement runs on the connection's own handle, and a result's rows are read
// straight into the buffer. The first step is taken here, so that a statement the database
// refuses fails at once, as through the toolkit.
int TableAccess::native_sql(const std::string& text) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(native_, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return native_fail();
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
    const int code = native_fail();
    sqlite3_finalize(st);
    return code;
  }
  const int columns = sqlite3_column_count(st);
  rows_affected_ = columns > 0 ? 0 : sqlite3_changes(native_);
  cursor_columns_ = columns;
  positional_ = true;
  native_sql_ = st;
  native_cursor_ = st;
  native_row_pending_ = rc == SQLITE_ROW;
  if (rc == SQLITE_DONE) sqlite3_reset(st);
  s_.error().clear();
  return 0;
}

int TableAccess::native_set(const KeyDef& k, bool from_buffer) {
  const int nkeys = static_cast<int>(def().keys.size());
  const int slot = kFixedSlots + nkeys + 2 * static_cast<int>(&k - def().keys.data()) + (from_buffer ? 1 : 0);
  sqlite3_stmt* st = native_prepared(slot, [&] { return set_text(def(), k, from_buffer); });
  if (!st) return kFileSystem;
  if (from_buffer)
    for (std::size_t i = 0; i < k.columns.size(); ++i) io_.bind_native(st, static_cast<int>(i) + 1, k.columns[i]);
  native_cursor_ = st;
  s_.error().clear();
  return 0;
}

int TableAccess::native_next() {
  const int rc = native_row_pending_ ? SQLITE_ROW : sqlite3_step(native_cursor_);
  native_row_pending_ = false;
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) {
      // A read that fails half-way ends the read: the caller sees no more rows and the status says why.
      native_fail();
      native_close_cursor();
      return 1;
    }
    native_close_cursor();
    s_.error().set(kNoRecords);
    return 1;
  }
  io_.clear();
  const int columns = sqlite3_column_count(native_cursor_);
  const int n = std::min<int>(columns, static_cast<int>(def().fields.size()));
  for (int i = 0; i < n; ++i) io_.read_native(native_cursor_, i, i);
  // A statement's rows that lack some of the record's columns leave the identity as it was.
  if (native_cursor_ != native_sql_ || columns >= static_cast<int>(def().fields.size())) remember_identity();
  row_read_ = true;
  s_.error().clear();
  return 0;
}

QSqlQuery& TableAccess::prepare_new(std::unique_ptr<QSqlQuery>& q, const std::string& text) {
  return s_.prepare_statement(q, text);
}

template <class MakeText>
QSqlQuery& TableAccess::prepared(int slot, MakeText&& text) {
  if (cache_.size() <= static_cast<std::size_t>(slot)) cache_.resize(static_cast<std::size_t>(slot) + 1);
  auto& q = cache_[static_cast<std::size_t>(slot)];
  if (q) return *q;
  return prepare_new(q, text());
}

int TableAccess::fail_from(const QSqlQuery& q) {
  const QSqlError e = s_.error_of(q);
  int code = is_unique_violation(e) ? kDuplicateKey : kFileSystem;
  std::string msg = qs(e.databaseText());
  if (msg.empty()) msg = qs(e.text());
  s_.error().set(code, msg, qs(e.nativeErrorCode()));
  return code;
}

void TableAccess::fill_from(const QSqlQuery& q, int columns) {
  const int n = std::min<int>(columns, static_cast<int>(def().fields.size()));
  io_.clear();
  for (int i = 0; i < n; ++i) io_.set(i, q.value(i));
}

void TableAccess::remember_identity() {
  identity_.clear();
  const KeyDef* pk = def().primary();
  if (!pk) return;
  for (int c : pk->columns) identity_.push_back(io_.get(c));
}

int TableAccess::fetch(std::string_view key) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  if (native_) return native_fetch(*k);
  const int slot = kFixedSlots + static_cast<int>(k - def().keys.data());
  QSqlQuery& q = prepared(slot, [&] { return fetch_text(def(), *k); });
  for (std::size_t i = 0; i < k->columns.size(); ++i) q.bindValue(static_cast<int>(i), io_.get(k->columns[i]));
  if (!q.exec()) return fail_from(q);
  if (!q.next()) {
    q.finish();
    s_.error().set(kNotFound);
    return kNotFound;
  }
  // SELECT * of this table: its own columns.
  fill_from(q, static_cast<int>(def().fields.size()));
  q.finish();
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::insert() {
  const auto& fs = def().fields;
  if (native_) {
    sqlite3_stmt* st = native_prepared(kInsert, [&] { return insert_text(def()); });
    if (!st) return kFileSystem;
    for (int i = 0; i < static_cast<int>(fs.size()); ++i) io_.bind_native(st, i + 1, i);
    if (const int rc = native_write(st)) return rc;
    remember_identity();
    s_.error().clear();
    return 0;
  }
  QSqlQuery& q = prepared(kInsert, [&] { return insert_text(def()); });
  for (std::size_t i = 0; i < fs.size(); ++i) q.bindValue(static_cast<int>(i), io_.get(static_cast<int>(i)));
  if (!q.exec()) return fail_from(q);
  rows_affected_ = q.numRowsAffected();
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::update() {
  if (identity_.empty()) {
    s_.error().set(kNoRecords);
    return kNoRecords;
  }
  const auto& fs = def().fields;
  if (native_) {
    sqlite3_stmt* st = native_prepared(kUpdate, [&] { return update_text(def()); });
    if (!st) return kFileSystem;
    for (int i = 0; i < static_cast<int>(fs.size()); ++i) io_.bind_native(st, i + 1, i);
    bind_identity(st, static_cast<int>(fs.size()) + 1);
    if (const int rc = native_write(st)) return rc;
  } else {
    QSqlQuery& q = prepared(kUpdate, [&] { return update_text(def()); });
    int i = 0;
    for (; i < static_cast<int>(fs.size()); ++i) q.bindValue(i, io_.get(i));
    for (const QVariant& v : identity_) q.bindValue(i++, v);
    if (!q.exec()) return fail_from(q);
    rows_affected_ = q.numRowsAffected();
  }
  if (rows_affected_ == 0) {
    s_.error().set(kNoRecords);
    return kNoRecords;
  }
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::remove() {
  if (identity_.empty()) {
    s_.error().set(kNoRecords);
    return kNoRecords;
  }
  if (native_) {
    sqlite3_stmt* st = native_prepared(kDelete, [&] { return delete_text(def()); });
    if (!st) return kFileSystem;
    bind_identity(st, 1);
    if (const int rc = native_write(st)) return rc;
  } else {
    QSqlQuery& q = prepared(kDelete, [&] { return delete_text(def()); });
    for (std::size_t i = 0; i < identity_.size(); ++i) q.bindValue(static_cast<int>(i), identity_[i]);
    if (!q.exec()) return fail_from(q);
    rows_affected_ = q.numRowsAffected();
  }
  identity_.clear();
  s_.error().clear();
  return 0;
}

// A cursor read row by row while the loop reads other rows by key on the same connection (a
// report's statement and its lookups): the PostgreSQL driver reads a forward-only result one row
// at a time and drops what is left of it when the connection runs another query, so there the
// cursor takes its whole result at once.
bool TableAccess::cursor_forward_only() const { return s_.connection().backend != Backend::Postgres; }

int TableAccess::set(std::string_view key, bool from_buffer) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  read_ended_ = false;
  cursor_.reset();
  native_close_cursor();
  if (native_) return began_read(native_set(*k, from_buffer));
  auto q = std::make_unique<QSqlQuery>(s_.qdb());
  q->setForwardOnly(cursor_forward_only());
  q->prepare(QString::fromStdString(set_text(def(), *k, from_buffer)));
  if (from_buffer)
    for (std::size_t i = 0; i < k->fields.size(); ++i)
      q->bindValue(static_cast<int>(i), io_.get(k->columns[i]));
  cursor_.reset();
  if (!q->exec()) return fail_from(*q);
  cursor_ = std::move(q);
  cursor_columns_ = static_cast<int>(def().fields.size());
  positional_ = false;
  s_.error().clear();
  return began_read(0);
}

int TableAccess::next() {
  if (read_ended_) {
    read_ended_ = false;
    s_.error().set(kNoRecords, "la lectura se cerró antes de dar todas sus filas");
    return 1;
  }
  if (native_cursor_) return native_next();
  row_read_ = false;
  if (!cursor_ || !cursor_->isActive() || !cursor_->next()) {
    // The rows may end because the statement failed on the way (interrupted, a connection lost):
    // the error status then says so instead of a plain end of rows.
    if (cursor_ && cursor_->lastError().type() != QSqlError::NoError) {
      const QSqlError e = cursor_->lastError();
      s_.error().set(kFileSystem, qs(e.databaseText().isEmpty() ? e.text() : e.databaseText()), qs(e.nativeErrorCode()));
      cursor_->finish();
      return 1;
    }
    if (cursor_) cursor_->finish();
    read_number_ = 0;
    s_.error().set(kNoRecords);
    return 1;
  }
  fill_from(*cursor_, cursor_columns_);
  if (!positional_ || cursor_columns_ >= static_cast<int>(def().fields.size())) remember_identity();
  row_read_ = true;
  s_.error().clear();
  return 0;
}

int TableAccess::read_joined(TableAccess& joined) {
  const int own = static_cast<int>(def().fields.size());
  const int theirs = static_cast<int>(joined.def().fields.size());
  if (!row_read_ || !positional_ || cursor_columns_ != own + theirs) return 1;
  joined.io_.clear();
  if (native_cursor_) {
    for (int i = 0; i < theirs; ++i) joined.io_.read_native(native_cursor_, own + i, i);
  } else {
    for (int i = 0; i < theirs; ++i) joined.io_.set(i, cursor_->value(own + i));
  }
  joined.remember_identity();
  return 0;
}

int TableAccess::sql(const SqlText& statement, Reading reading) {
  read_ended_ = false;
  cursor_.reset();
  native_close_cursor();
  rows_affected_ = 0;
  if (statement.overflow()) {
    s_.error().set(kStatementTooLong, "statement of " + std::to_string(statement.length()) +
                                          " characters passes the capacity of " +
                                          std::to_string(SqlText::capacity) + "; it was not sent");
    return kStatementTooLong;
  }
  const std::string text = normalize_statement(statement.clipped());
  if (native_) return began_read(native_sql(text));
  auto q = std::make_unique<QSqlQuery>(s_.qdb());
  q->setForwardOnly(reading == Reading::RowByRow || cursor_forward_only());
  if (!q->exec(QString::fromStdString(text))) return fail_from(*q);
  rows_affected_ = q->isSelect() ? 0 : q->numRowsAffected();
  // The statement's own column count, read once: the record of a result is costly to build.
  cursor_columns_ = q->isSelect() ? q->record().count() : 0;
  cursor_ = std::move(q);
  positional_ = true;
  s_.error().clear();
  return began_read(0);
}

int TableAccess::began_read(int rc) {
  read_number_ = rc == 0 ? s_.begin_read() : 0;
  return rc;
}

void TableAccess::end_read() {
  read_ended_ = native_cursor_ != nullptr || (cursor_ && cursor_->isActive());
  cursor_.reset();
  native_close_cursor();
}

}  // namespace db
