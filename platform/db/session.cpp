#include "platform/db/session.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <cctype>
#include <stdexcept>

namespace db {

namespace {
thread_local Session* t_current = nullptr;
std::atomic<int> g_counter{0};

std::string qs(const QString& s) { return s.toStdString(); }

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

Session::Session(const ConnectionSpec& conn) : conn_(conn), profile_(Profile::for_backend(conn.backend)) {
  name_ = QString("kovi-%1").arg(++g_counter);
  if (conn.backend == Backend::Sqlite) {
    db_ = QSqlDatabase::addDatabase("QSQLITE", name_);
    db_.setDatabaseName(QString::fromStdString(conn.path));
    db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
  } else {
    db_ = QSqlDatabase::addDatabase("QPSQL", name_);
    db_.setDatabaseName(QString::fromStdString(conn.dbname));
    if (!conn.host.empty()) db_.setHostName(QString::fromStdString(conn.host));
    if (conn.port) db_.setPort(conn.port);
    if (!conn.user.empty()) db_.setUserName(QString::fromStdString(conn.user));
    if (!conn.password.empty()) db_.setPassword(QString::fromStdString(conn.password));
  }
  if (!db_.open()) {
    std::string msg = qs(db_.lastError().text());
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw std::runtime_error("cannot open " + conn.describe() + ": " + msg);
  }
  if (conn.backend == Backend::Sqlite) {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
  } else {
    exec("SET client_encoding TO 'UTF8'");
    exec("SET standard_conforming_strings TO on");
    exec("SET client_min_messages TO warning");
    if (!conn.schema.empty()) {
      exec("CREATE SCHEMA IF NOT EXISTS " + conn.schema);
      exec("SET search_path TO " + conn.schema);
    }
  }
  error_.clear();
}

Session::~Session() {
  if (t_current == this) t_current = nullptr;
  tables_.clear();  // queries go before their connection
  if (in_tx_) db_.rollback();
  db_.close();
  db_ = QSqlDatabase();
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

bool Session::begin() {
  if (in_tx_) return false;
  if (!db_.transaction()) {
    error_.set(kFileSystem, qs(db_.lastError().text()));
    return false;
  }
  in_tx_ = true;
  error_.clear();
  return true;
}

bool Session::commit() {
  if (!in_tx_) return false;
  bool ok = db_.commit();
  if (!ok) {
    error_.set(kFileSystem, qs(db_.lastError().text()));
    db_.rollback();
  } else {
    error_.clear();
  }
  in_tx_ = false;
  return ok;
}

bool Session::rollback() {
  if (!in_tx_) return false;
  bool ok = db_.rollback();
  in_tx_ = false;
  return ok;
}

bool Session::exec(const std::string& sql) {
  QSqlQuery q(db_);
  if (!q.exec(QString::fromStdString(sql))) {
    error_.set(kFileSystem, qs(q.lastError().text()), qs(q.lastError().nativeErrorCode()));
    return false;
  }
  error_.clear();
  return true;
}

std::string Session::column_type(const FieldDef& f) const {
  const bool pg = conn_.backend == Backend::Postgres;
  switch (f.kind) {
    case Kind::Text:
      return (pg ? "VARCHAR(" + std::to_string(f.capacity) + ") COLLATE \"C\"" : "VARCHAR(" + std::to_string(f.capacity) + ")") +
             " NOT NULL DEFAULT ''";
    case Kind::Date:
    case Kind::Time:
    case Kind::Long:
      return "INTEGER NOT NULL DEFAULT 0";
    case Kind::Short:
    case Kind::Byte:
      return "SMALLINT NOT NULL DEFAULT 0";
    case Kind::Real:
      return pg ? "DOUBLE PRECISION NOT NULL DEFAULT 0" : "REAL NOT NULL DEFAULT 0";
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

// ---------------------------------------------------------------------------------------------
// TableAccess

TableAccess::TableAccess(Session& s, RecordIO& io) : s_(s), io_(io) {}

// A cursor read row by row while the loop reads other rows by key on the same connection (a
// report's statement and its lookups): the PostgreSQL driver reads a forward-only result one row
// at a time and drops what is left of it when the connection runs another query, so there the
// cursor takes its whole result at once.
bool TableAccess::cursor_forward_only() const { return s_.connection().backend != Backend::Postgres; }
TableAccess::~TableAccess() = default;

QSqlQuery& TableAccess::prepared(const std::string& key, const std::string& text) {
  auto& q = cache_[key];
  if (!q) {
    q = std::make_unique<QSqlQuery>(s_.qdb());
    q->setForwardOnly(true);
    if (!q->prepare(QString::fromStdString(text))) {
      // Leave it unprepared; exec() reports the error.
    }
  }
  return *q;
}

int TableAccess::fail_from(const QSqlQuery& q) {
  const QSqlError e = q.lastError();
  int code = is_unique_violation(e) ? kDuplicateKey : kFileSystem;
  std::string msg = qs(e.databaseText());
  if (msg.empty()) msg = qs(e.text());
  s_.error().set(code, msg, qs(e.nativeErrorCode()));
  return code;
}

void TableAccess::fill_from(const QSqlQuery& q) {
  const QSqlRecord rec = q.record();
  const int n = std::min<int>(rec.count(), static_cast<int>(def().fields.size()));
  io_.clear();
  for (int i = 0; i < n; ++i) io_.set(i, q.value(i));
}

void TableAccess::remember_identity() {
  identity_.clear();
  const KeyDef* pk = def().primary();
  if (!pk) return;
  for (const auto& f : pk->fields) identity_.push_back(io_.get(def().field_index(f)));
}

int TableAccess::fetch(std::string_view key) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  QSqlQuery& q = prepared("fetch:" + k->name,
                          "SELECT * FROM " + def().name + " WHERE " + join(k->fields, " AND ", " = ?") + " LIMIT 1");
  for (std::size_t i = 0; i < k->fields.size(); ++i)
    q.bindValue(static_cast<int>(i), io_.get(def().field_index(k->fields[i])));
  if (!q.exec()) return fail_from(q);
  if (!q.next()) {
    q.finish();
    s_.error().set(kNotFound);
    return kNotFound;
  }
  fill_from(q);
  q.finish();
  remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::insert() {
  const auto& fs = def().fields;
  std::vector<std::string> names, marks;
  for (const auto& f : fs) {
    names.push_back(f.name);
    marks.push_back("?");
  }
  QSqlQuery& q = prepared("insert", "INSERT INTO " + def().name + " (" + join(names, ", ") + ") VALUES (" +
                                        join(marks, ", ") + ")");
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
  std::vector<std::string> sets;
  for (const auto& f : fs) sets.push_back(f.name + " = ?");
  const KeyDef& pk = *def().primary();
  QSqlQuery& q = prepared("update", "UPDATE " + def().name + " SET " + join(sets, ", ") + " WHERE " +
                                        join(pk.fields, " AND ", " = ?"));
  int i = 0;
  for (; i < static_cast<int>(fs.size()); ++i) q.bindValue(i, io_.get(i));
  for (const QVariant& v : identity_) q.bindValue(i++, v);
  if (!q.exec()) return fail_from(q);
  rows_affected_ = q.numRowsAffected();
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
  const KeyDef& pk = *def().primary();
  QSqlQuery& q = prepared("delete", "DELETE FROM " + def().name + " WHERE " + join(pk.fields, " AND ", " = ?"));
  for (std::size_t i = 0; i < identity_.size(); ++i) q.bindValue(static_cast<int>(i), identity_[i]);
  if (!q.exec()) return fail_from(q);
  rows_affected_ = q.numRowsAffected();
  identity_.clear();
  s_.error().clear();
  return 0;
}

int TableAccess::set(std::string_view key, bool from_buffer) {
  const KeyDef* k = def().key(key);
  if (!k) throw std::logic_error("table " + def().name + " has no key " + std::string(key));
  const std::string cols = join(k->fields, ", ");
  std::string text = "SELECT * FROM " + def().name;
  if (from_buffer) {
    std::vector<std::string> marks(k->fields.size(), "?");
    text += " WHERE (" + cols + ") >= (" + join(marks, ", ") + ")";
  }
  text += " ORDER BY " + cols;
  auto q = std::make_unique<QSqlQuery>(s_.qdb());
  q->setForwardOnly(cursor_forward_only());
  q->prepare(QString::fromStdString(text));
  if (from_buffer)
    for (std::size_t i = 0; i < k->fields.size(); ++i)
      q->bindValue(static_cast<int>(i), io_.get(def().field_index(k->fields[i])));
  cursor_.reset();
  if (!q->exec()) return fail_from(*q);
  cursor_ = std::move(q);
  positional_ = false;
  s_.error().clear();
  return 0;
}

int TableAccess::next() {
  if (!cursor_ || !cursor_->isActive() || !cursor_->next()) {
    if (cursor_) cursor_->finish();
    s_.error().set(kNoRecords);
    return 1;
  }
  fill_from(*cursor_);
  if (!positional_ || cursor_->record().count() >= static_cast<int>(def().fields.size())) remember_identity();
  s_.error().clear();
  return 0;
}

int TableAccess::sql(const SqlText& statement) {
  cursor_.reset();
  rows_affected_ = 0;
  if (statement.overflow()) {
    s_.error().set(kStatementTooLong, "statement of " + std::to_string(statement.length()) +
                                          " characters passes the capacity of " +
                                          std::to_string(SqlText::capacity) + "; it was not sent");
    return kStatementTooLong;
  }
  auto q = std::make_unique<QSqlQuery>(s_.qdb());
  q->setForwardOnly(cursor_forward_only());
  const std::string text = normalize_statement(statement.clipped());
  if (!q->exec(QString::fromStdString(text))) return fail_from(*q);
  rows_affected_ = q->isSelect() ? 0 : q->numRowsAffected();
  cursor_ = std::move(q);
  positional_ = true;
  s_.error().clear();
  return 0;
}

}  // namespace db
