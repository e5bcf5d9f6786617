#pragma once
// One thread's view of the database: its own connection (connections belong to the thread that
// made them), its record buffer of every table, its file manager of every table, and its error
// status. A procedure thread makes one Session and makes it current; every call below works on the
// current thread's Session.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/record.h"
#include "platform/db/record_io.h"
#include "platform/db/sqltext.h"
#include "platform/db/value.h"

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace db {

class Session;
class StatementLimit;
class TableOps;

// How sql() hands over a result's rows on a server connection. Whole: the driver reads the whole
// result when the statement runs, so other statements may run on the connection while the rows
// are read (a loop that fetches rows by key). RowByRow: the rows come from the server as next()
// asks for them, in constant memory; only for a loop that runs no other statement on the
// connection until its read ends (the driver drops what is left of the result when another
// statement runs). SQLite always reads row by row.
enum class Reading { Whole, RowByRow };

// The file manager of one table on one thread: the class library's Fetch, Insert, Update,
// Delete and Next over the thread's record buffer, plus the SQL pass-through property. Every call
// leaves the thread's error status set. Values are always bound as parameters.
class TableAccess {
 public:
  TableAccess(Session& s, RecordIO& io);
  ~TableAccess();
  TableAccess(const TableAccess&) = delete;
  TableAccess& operator=(const TableAccess&) = delete;

  const TableDef& def() const { return io_.def(); }
  void clear() { io_.clear(); }
  // Reads the row whose key components equal the buffer's values. 0 = found; else kNotFound
  // (the buffer keeps the key values it was primed with).
  int fetch(std::string_view key);
  // Writes the buffer as a new row. 0 = done; kDuplicateKey or kFileSystem.
  int insert();
  // Writes the buffer over the row last read or written (identified by the primary key).
  int update();
  // Deletes the row last read or written.
  int remove();
  // Orders sequential reading by a key, from the buffer's key values on (set) or from the start.
  int set(std::string_view key, bool from_buffer = true);
  // Reads the next row of the current read (a set() order or a statement) into the buffer:
  // 0 = a row was read; 1 = no more rows.
  int next();
  // SqlStatementProperty: runs a statement on this table's connection. The rows come back through
  // next(), filling the buffer's fields by position. Returns 0 when the driver took it.
  int sql(const SqlText& statement, Reading reading = Reading::Whole);
  int sql(std::string_view statement) { return sql(SqlText(statement)); }
  // The row a statement's next() last read holds, after this table's own columns, the columns of
  // `joined`'s table in their declared order ("SELECT * FROM NAX,EMP ..."): they go into joined's
  // buffer. 0 when they did; 1 (joined's buffer untouched) when there is no such row or the
  // statement's columns are not exactly the two tables' columns, so that the caller reads the
  // joined row by its key instead.
  int read_joined(TableAccess& joined);
  // Number of rows the last data-changing statement touched.
  int rows_affected() const { return rows_affected_; }
  // The row that update() and remove() work on (its primary-key values), to put back after a
  // transaction that moved it was rolled back.
  const std::vector<QVariant>& identity() const { return identity_; }
  void set_identity(std::vector<QVariant> id) { identity_ = std::move(id); }
  // The read of next() (a set() order or a statement), numbered by Session::begin_read() when it
  // began; 0 when none is open. end_read() ends it (its statement reset): next() then reads no more
  // rows and says so in the error status.
  std::uint64_t read_number() const { return read_number_; }
  void end_read();

 private:
  // Numbers the read that has just begun; 0.
  int began_read();
  void close_read();
  void remember_identity();

  Session& s_;
  RecordIO& io_;
  std::unique_ptr<TableOps> ops_;  // the back end's statements of this table
  bool positional_ = false;        // the read came from a statement (fills by position)
  int cursor_columns_ = 0;         // columns of the read's rows
  bool row_read_ = false;          // next() read a row of the current read
  std::vector<QVariant> identity_; // primary-key values of the current row
  int rows_affected_ = 0;
  std::uint64_t read_number_ = 0;
  bool read_ended_ = false;  // end_read() ended a read that next() had not finished
};

template <class R>
class FileManager {
 public:
  FileManager(Session& s, R& buf) : io_(buf), acc_(s, io_), buf_(buf) {}
  R& buffer() { return buf_; }
  void clear() { acc_.clear(); }
  int fetch(std::string_view key) { return acc_.fetch(key); }
  int insert() { return acc_.insert(); }
  int update() { return acc_.update(); }
  int remove() { return acc_.remove(); }
  int set(std::string_view key, bool from_buffer = true) { return acc_.set(key, from_buffer); }
  int next() { return acc_.next(); }
  int sql(const SqlText& s, Reading r = Reading::Whole) { return acc_.sql(s, r); }
  int sql(std::string_view s) { return acc_.sql(s); }
  int read_joined(TableAccess& joined) { return acc_.read_joined(joined); }
  int rows_affected() const { return acc_.rows_affected(); }
  TableAccess& access() { return acc_; }

 private:
  RecordIOImpl<R> io_;
  TableAccess acc_;
  R& buf_;
};

class Session {
 public:
  // Opens a connection of its own; throws std::runtime_error when the database cannot be opened.
  explicit Session(const ConnectionSpec& conn);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The current thread's session (nullptr when none).
  static Session* current();
  // Makes this session the current one of the calling thread (the previous one is restored
  // by the returned guard's destructor).
  class Use {
   public:
    explicit Use(Session& s);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    Session* prev_;
  };

  // The toolkit connection, for the platform code that runs statements of its own (include
  // <QSqlDatabase> / <QSqlQuery> there); procedures use the file managers and sql().
  QSqlDatabase& qdb() { return *db_; }
  const ConnectionSpec& connection() const { return conn_; }
  const Profile& profile() const { return profile_; }
  ErrorState& error() { return error_; }
  // The error manager this thread's file managers report through (set by the module's start on
  // the thread that starts it; other threads keep the data library's own, none).
  void* error_manager() const { return error_manager_; }
  void set_error_manager(void* em) { error_manager_ = em; }

  template <class R>
  R& buffer() {
    return file<R>().buffer();
  }
  template <class R>
  FileManager<R>& file() {
    auto& slot = tables_[std::type_index(typeid(R))];
    if (!slot) slot = std::make_unique<Holder<R>>(*this);
    return static_cast<Holder<R>*>(slot.get())->fm;
  }

  // A statement of the module's own (not one of a table's file manager), prepared on this
  // connection the first time its key is asked for and reused afterwards. Only the sibling
  // libraries and the platform use it; procedures go through the file managers.
  QSqlQuery& prepared(const std::string& key, const std::string& text);
  // Why a statement of prepared() (or of a file manager of this session) failed: the driver's
  // refusal of its preparation when it was refused there (its exec() then fails with an error of
  // the driver's own making, an empty statement name on PostgreSQL), else its last error. A
  // statement refused at its preparation is not kept: the next call prepares it anew.
  QSqlError error_of(const QSqlQuery& q) const;
  // For the file managers: prepares a statement of theirs; one the driver refuses is handed back
  // without being kept (nullptr in `kept`), as prepared() does.
  QSqlQuery& prepare_statement(std::unique_ptr<QSqlQuery>& kept, const std::string& text);

  // A transaction (db::Transaction is the way to hold one). On SQLite it takes the write lock at
  // once (waiting up to the busy timeout for another writer), so that a transaction that first
  // reads and then writes never fails on a snapshot another connection has moved past.
  bool begin();
  bool commit();
  bool rollback();
  bool in_transaction() const { return in_tx_; }

  // Reads. A statement whose rows are being read holds, on SQLite, a snapshot of the database, and
  // a connection whose snapshot is older than another connection's last commit cannot write ("database
  // is locked" at once, whatever the busy timeout). So no read stays open while the thread waits:
  // a window ends every read of its thread's session before it waits for the next event
  // (end_reads()), and a write that meets a snapshot left open across a wait of the thread (a
  // dialog's, a window's) ends the reads begun before that wait and is tried once more
  // (retry_after_stale_snapshot()). Reads are numbered in the order they begin.
  std::uint64_t begin_read() { return ++reads_; }
  // The thread is about to wait (for an event or a dialog's answer): the reads begun so far are
  // the ones a stale snapshot may come from.
  void note_wait() { waited_at_ = reads_; }
  // Ends the open reads numbered up to `through` (every one by default): the file managers' reads
  // and the statements of prepared(). Returns how many were open.
  int end_reads(std::uint64_t through = UINT64_MAX);
  // After a write the database refused: true when the refusal was a stale snapshot of this
  // connection (SQLite) and reads begun before the thread's last wait were ended, so that the write
  // may be tried once more.
  bool retry_after_stale_snapshot();
  // Runs a data-changing statement of prepared() (values bound), tried once more after a stale
  // snapshot as above; false with the driver's refusal in error_of(q).
  bool exec_write(QSqlQuery& q);

  // Runs an administrative statement (schema creation); false with the error status set.
  bool exec(const std::string& sql);
  // Creates the tables and indexes that do not exist yet.
  bool create_tables(const std::vector<const TableDef*>& tables);
  // The names of the tables of the database (on PostgreSQL, of the session's schema), as stored.
  std::vector<std::string> table_names();
  // Whether a table of that name exists (letter case aside).
  bool has_table(std::string_view name);
  // Whether every one of these tables that exists has the declared columns, by name, in the
  // declared order; columns after the declared ones are allowed. Rows are read by position, so a
  // table that differs would show every field shifted. False with error naming the table and the
  // first column that differs.
  bool check_columns(const std::vector<const TableDef*>& tables, std::string& error);
  // Column type of a field on this back end.
  std::string column_type(const FieldDef& f) const;

 private:

  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual TableAccess& access() = 0;
  };
  template <class R>
  struct Holder final : HolderBase {
    explicit Holder(Session& s) : fm(s, rec) {}
    TableAccess& access() override { return fm.access(); }
    R rec{};
    FileManager<R> fm;
  };

  ConnectionSpec conn_;
  Profile profile_;
  std::unique_ptr<QSqlDatabase> db_;
  QString name_;
  ErrorState error_;
  void* error_manager_ = nullptr;
  bool in_tx_ = false;
  std::map<std::type_index, std::unique_ptr<HolderBase>> tables_;
  std::map<std::string, std::unique_ptr<QSqlQuery>> statements_;
  std::map<std::string, std::uint64_t> statement_reads_;  // the read each statement last began
  std::uint64_t reads_ = 0;
  std::uint64_t waited_at_ = 0;
  // Statements the driver refused to prepare, with its refusal, kept only for the calls that asked
  // for them (the session's own and its file managers').
  struct Unprepared;
  std::vector<std::unique_ptr<Unprepared>> unprepared_;
};

// While it lives, every statement of the session stops when it runs longer than the limit: on
// PostgreSQL through the server's statement timeout, on SQLite through a progress handler. A
// statement stopped that way fails like one the database refused, and expired() tells so. For
// conditions written by others (the self-service rules), so that one of them cannot hold a window
// or the database for good.
class TimeLimit {
 public:
  TimeLimit(Session& s, std::chrono::milliseconds limit);
  ~TimeLimit();
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;
  // Whether a statement was stopped by the limit.
  bool expired() const;

 private:
  Session& s_;
  std::unique_ptr<StatementLimit> limit_;
};

// Shortcuts on the current thread's session. A thread without one asks the session provider (the
// procedure runtime opens the thread's own connection on first use); with no provider they throw
// std::logic_error.
Session& session();
using SessionProvider = Session* (*)();
void set_session_provider(SessionProvider p);
template <class R>
R& buf() {
  return session().buffer<R>();
}
template <class R>
FileManager<R>& access() {
  return session().file<R>();
}
inline ErrorState& last_error() { return session().error(); }

// Statement rewrites applied before a text is sent, so that statements written for another back
// end keep their meaning on SQLite and PostgreSQL: "DELETE T" becomes "DELETE FROM T".
std::string normalize_statement(std::string_view sql);

}  // namespace db
