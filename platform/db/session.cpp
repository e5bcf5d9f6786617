/*
 * Holds a database connection with its transaction, its cached statements and its error status,
 * and the table cursors that read and write records through it. Code finds the thread's session
 * through session(), which Session::Use sets for a scope. Each read gets a number from the session
 * when it begins, so that end_reads() can close the older ones when a stale snapshot blocks a
 * write, after which the write is tried once more. A TableAccess leaves the SQL to its backend's
 * TableOps and keeps the identity of the last row read or written, which update() and remove()
 * need.
 */
#include "platform/db/session.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

#include "platform/db/backend.h"
#include "platform/db/table_ops.h"

namespace db {

namespace {
thread_local Session* t_current = nullptr;
// Qt keeps its connections in one registry for the whole process, so the names must differ between
// threads as well; hence an atomic counter.
std::atomic<int> g_counter{0};

std::string qs(const QString& s) { return s.toStdString(); }

using table_text::join;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

long long variant_integer(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return 0;
  bool ok = false;
  long long n = v.toLongLong(&ok);
  if (ok) return n;
  // Text that is no whole number gets a second chance as a real and is cut toward zero: " 12.7 "
  // gives 12. Text that is no number gives 0, as NULL does.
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
    // 3.0 reads as "3"; 2.5 differs from its whole part and goes on to the general conversion.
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
  // Compares a whole word without regard to case; `w` must be in capitals. The word has to end at
  // a blank or at the end of the text, so DELETED does not match DELETE.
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
    // "DELETE EMP WHERE ..." becomes "DELETE FROM EMP WHERE ..."; a statement that already has
    // FROM is left alone.
    if (!word_at(p, "FROM")) s.insert(p, "FROM ");
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Session

Session::Session(const ConnectionSpec& conn)
    : conn_(conn), profile_(Profile::for_backend(conn.backend)), db_(std::make_unique<QSqlDatabase>()) {
  // Checked before a connection is registered, so there is nothing to undo here. The later
  // failures must remove the name themselves, because the destructor does not run for an object
  // whose constructor throws.
  if (!conn.error.empty()) throw std::runtime_error(conn.error);
  name_ = QString("kovi-%1").arg(++g_counter);
  const BackendOps& ops = backend_ops(conn.backend);
  *db_ = QSqlDatabase::addDatabase(ops.driver(), name_);
  ops.configure(*db_, conn);
  if (!db_->open()) {
    // The message is copied while the handle still refers to the connection. The handle is then
    // emptied before removeDatabase(), since Qt expects no QSqlDatabase to be using a connection
    // that is removed.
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
  // Without this, session() on this thread would hand out a destroyed object.
  if (t_current == this) t_current = nullptr;
  tables_.clear();  // queries go before their connection
  statements_.clear();
  unprepared_.clear();
  // Work that was not committed by now is undone.
  if (in_tx_) db_->rollback();
  db_->close();
  *db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

Session* Session::current() { return t_current; }

// Uses nest: each one remembers the session it replaced and puts it back, so they must end in the
// reverse order of their start, as scopes do.
Session::Use::Use(Session& s) : prev_(t_current) { t_current = &s; }
Session::Use::~Use() { t_current = prev_; }

namespace {
std::atomic<SessionProvider> g_provider{nullptr};
}

void set_session_provider(SessionProvider p) { g_provider = p; }

Session& session() {
  if (!t_current) {
    // The provider is asked only when no Use is in force, and on every such call: its answer is
    // not stored as the thread's current session.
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

// Fills `kept` when the driver accepts the text and leaves it empty otherwise, which is what makes
// prepared() try again on the next call. Either way the caller gets a query it can execute.
QSqlQuery& Session::prepare_statement(std::unique_ptr<QSqlQuery>& kept, const std::string& text) {
  auto fresh = std::make_unique<QSqlQuery>(*db_);
  fresh->setForwardOnly(true);
  if (fresh->prepare(QString::fromStdString(text))) {
    kept = std::move(fresh);
    return *kept;
  }
  kept.reset();
  constexpr std::size_t kKept = 8;
  // The oldest refusal goes first, so a reference handed out for a refused statement lasts through
  // seven further refusals and ends with the eighth.
  if (unprepared_.size() >= kKept) unprepared_.erase(unprepared_.begin());
  // Read before `fresh` is moved away, and stored apart because a later exec() on the query can
  // replace its last error.
  const QSqlError refusal = fresh->lastError();
  unprepared_.push_back(std::make_unique<Unprepared>(Unprepared{std::move(fresh), refusal}));
  return *unprepared_.back()->query;
}

// Refused queries are recognized by address, so the caller must pass the very reference it got
// from prepared(), not a copy.
QSqlError Session::error_of(const QSqlQuery& q) const {
  for (const auto& u : unprepared_)
    if (u->query.get() == &q) return u->refusal;
  return q.lastError();
}

QSqlQuery& Session::prepared(const std::string& key, const std::string& text) {
  // Numbered on every call, cached or not, because the caller is about to start a new read with
  // the statement. An old number would let end_reads() close it as if it were an earlier read.
  statement_reads_[key] = begin_read();
  auto& q = statements_[key];
  if (q) return *q;
  return prepare_statement(q, text);
}

// Ends the table reads and cached SELECTs numbered up to `through` and returns how many there
// were. With through = 5, reads 3 and 5 are closed and read 6 goes on. A table's number 0 means
// that it has no read open.
int Session::end_reads(std::uint64_t through) {
  int ended = 0;
  for (auto& [type, holder] : tables_) {
    TableAccess& a = holder->access();
    if (a.read_number() == 0 || a.read_number() > through) continue;
    // The table remembers that it was cut short, so its next next() reports that instead of a
    // normal end.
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

// True means that a second attempt makes sense: the backend reports a stale snapshot and at least
// one read was closed. Within a transaction it declines, and with no read closed nothing would
// have changed for the retry.
bool Session::retry_after_stale_snapshot() {
  if (in_tx_ || !backend_ops(conn_.backend).stale_snapshot(*db_)) return false;
  return end_reads(waited_at_) > 0;
}

// The statement runs at most twice. When no retry is made, the query keeps the error of its first
// execution for the caller.
bool Session::exec_write(QSqlQuery& q) {
  if (q.exec()) return true;
  return retry_after_stale_snapshot() && q.exec();
}

// Transactions do not nest: a begin() inside one returns false and leaves both the transaction and
// the error status as they were.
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
    // The reason is copied before the rollback, which could replace the driver's last error. The
    // transaction counts as over even when the commit fails, so the caller must not roll back
    // again.
    error_.set(kFileSystem, qs(db_->lastError().text()));
    db_->rollback();
  } else {
    error_.clear();
  }
  in_tx_ = false;
  return ok;
}

// Leaves the error status untouched, so the failure that led to the rollback can still be shown
// after it.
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
    // Dates and times share the integer column: record_io.h binds a date as yyyymmdd, so 5 March
    // 2024 is 20240305, and a time as its hundredths.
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

// Can be run again, since tables and indexes that exist are skipped. An existing table is not
// altered to match its declaration; check_columns() finds such differences. The first refused
// statement ends the work.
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
      // The table's name is put before the key's, as in KSM_KSMLLAVE.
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
    // An empty list can thus also mean a failure, told apart only by the error status; has_table()
    // then answers false.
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

// Compares by position and not just by name, because SELECT * fills the records by position: two
// swapped columns would load each other's values. Tables that do not exist are passed over, and
// columns after the declared ones are not looked at.
bool Session::check_columns(const std::vector<const TableDef*>& tables, std::string& error) {
  std::vector<std::string> present;
  for (const std::string& t : table_names()) present.push_back(lower(t));
  for (const TableDef* t : tables) {
    if (std::find(present.begin(), present.end(), lower(t->name)) == present.end()) continue;
    QSqlQuery q(*db_);
    // The condition is never true, so no rows are read, yet the result still describes the
    // columns.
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

TimeLimit::TimeLimit(Session& s, std::chrono::milliseconds limit)
    : s_(s), limit_(backend_ops(s.connection().backend).limit_statements(s, limit)) {}

TimeLimit::~TimeLimit() = default;

bool TimeLimit::expired() const { return limit_->fired(s_); }

// ---------------------------------------------------------------------------------------------
// TableAccess

TableAccess::TableAccess(Session& s, RecordIO& io)
    : s_(s), io_(io), ops_(backend_ops(s.connection().backend).table(s, io)) {}

TableAccess::~TableAccess() = default;

// Keeps the primary key's values as they are in the buffer now. If a row is read with key A1 and
// the buffer is then changed to A2, update() still addresses A1, and A2 becomes the identity once
// it succeeds. A table without a unique key has an empty identity, which update() and remove()
// refuse.
void TableAccess::remember_identity() {
  identity_.clear();
  const KeyDef* pk = def().primary();
  if (!pk) return;
  for (int c : pk->columns) identity_.push_back(io_.get(c));
}

int TableAccess::fetch(std::string_view key) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  if (const int rc = ops_->fetch(*k)) {
    // Only "not found" is recorded here; for other codes the status is not touched.
    if (rc == kNotFound) s_.error().set(kNotFound);
    return rc;
  }
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::insert() {
  if (const int rc = ops_->insert(rows_affected_)) return rc;
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::update() {
  if (identity_.empty()) {
    s_.error().set(kNoRecords);
    return kNoRecords;
  }
  if (const int rc = ops_->update(identity_, rows_affected_)) return rc;
  // The statement ran but matched no row, for instance because the row was deleted after it was
  // read.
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
  if (const int rc = ops_->remove(identity_, rows_affected_)) return rc;
  // The row is gone, so another update() or remove() is refused until a row is read or inserted.
  identity_.clear();
  s_.error().clear();
  return 0;
}

void TableAccess::close_read() {
  ops_->close();
  row_read_ = false;
  read_number_ = 0;
}

int TableAccess::set(std::string_view key, bool from_buffer) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  // Opening a new read drops the notice that the previous one was cut short.
  read_ended_ = false;
  close_read();
  if (const int rc = ops_->open_set(*k, from_buffer)) return rc;
  cursor_columns_ = ops_->columns();
  positional_ = false;
  s_.error().clear();
  return began_read();
}

int TableAccess::next() {
  // Reported once, for a read that end_read() closed early. The text lets the caller tell it from
  // a normal end, which returns the same 1 and sets the same code.
  if (read_ended_) {
    read_ended_ = false;
    s_.error().set(kNoRecords, "la lectura se cerró antes de dar todas sus filas");
    return 1;
  }
  row_read_ = false;
  switch (ops_->next()) {
    case TableOps::Step::Row:
      break;
    case TableOps::Step::End:
      close_read();
      s_.error().set(kNoRecords);
      return 1;
    case TableOps::Step::Failed:
      // The read ended with the statement; the error status says why.
      close_read();
      return 1;
  }
  // A statement's rows that lack some of the record's columns leave the identity as it was.
  if (!positional_ || cursor_columns_ >= static_cast<int>(def().fields.size())) remember_identity();
  row_read_ = true;
  s_.error().clear();
  return 0;
}

// Splits the current row of a joined SELECT: this table's columns come first, the other's follow.
// With 3 own fields and 2 joined ones the statement must give exactly 5 columns, and the joined
// record is read from column 3, counting from 0. It works only after next() gave a row of a read
// opened by sql().
int TableAccess::read_joined(TableAccess& joined) {
  const int own = static_cast<int>(def().fields.size());
  const int theirs = static_cast<int>(joined.def().fields.size());
  if (!row_read_ || !positional_ || cursor_columns_ != own + theirs) return 1;
  ops_->read_columns(joined.io_, own, theirs);
  joined.remember_identity();
  return 0;
}

int TableAccess::sql(const SqlText& statement, Reading reading) {
  read_ended_ = false;
  close_read();
  rows_affected_ = 0;
  // The text that fits could be a valid but different statement, such as a DELETE that lost its
  // condition, so nothing is sent. The previous read is already closed by then.
  if (statement.overflow()) {
    s_.error().set(kStatementTooLong, "statement of " + std::to_string(statement.length()) +
                                          " characters passes the capacity of " +
                                          std::to_string(SqlText::capacity) + "; it was not sent");
    return kStatementTooLong;
  }
  if (const int rc = ops_->open_sql(normalize_statement(statement.clipped()), reading, rows_affected_)) return rc;
  cursor_columns_ = ops_->columns();
  positional_ = true;
  s_.error().clear();
  return began_read();
}

// Called only after a successful open, so a failed one leaves the number at the 0 that
// close_read() set.
int TableAccess::began_read() {
  read_number_ = s_.begin_read();
  return 0;
}

void TableAccess::end_read() {
  // Asked before close_read(), which closes the very read in question.
  read_ended_ = ops_->reading();
  close_read();
}

}  // namespace db
