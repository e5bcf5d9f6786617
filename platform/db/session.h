#pragma once
// One thread's view of the database: its own connection (connections belong to the thread that
// made them), its record buffer of every table, its file manager of every table, and its error
// status. A procedure thread makes one Session and makes it current; every call below works on the
// current thread's Session.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/record.h"
#include "platform/db/sqltext.h"
#include "platform/db/value.h"

namespace db {

// Type-erased access to one record buffer, field by field in declaration order.
class RecordIO {
 public:
  virtual ~RecordIO() = default;
  virtual const TableDef& def() const = 0;
  virtual QVariant get(int i) const = 0;
  virtual void set(int i, const QVariant& v) = 0;
  virtual void clear() = 0;
};

template <class R>
class RecordIOImpl final : public RecordIO {
 public:
  explicit RecordIOImpl(R& r) : r_(r) {}
  const TableDef& def() const override { return R::def(); }
  QVariant get(int i) const override {
    QVariant out;
    int k = 0;
    r_.visit([&](const char*, const auto& f) {
      if (k++ == i) out = to_db(f);
    });
    return out;
  }
  void set(int i, const QVariant& v) override {
    int k = 0;
    r_.visit([&](const char*, auto& f) {
      if (k++ == i) from_db(v, f);
    });
  }
  void clear() override { r_ = R{}; }

 private:
  R& r_;
};

class Session;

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
  int sql(const SqlText& statement);
  int sql(std::string_view statement) { return sql(SqlText(statement)); }
  // Number of rows the last data-changing statement touched.
  int rows_affected() const { return rows_affected_; }

 private:
  QSqlQuery& prepared(const std::string& key, const std::string& text);
  bool cursor_forward_only() const;
  void remember_identity();
  void fill_from(const QSqlQuery& q);
  int fail_from(const QSqlQuery& q);

  Session& s_;
  RecordIO& io_;
  std::map<std::string, std::unique_ptr<QSqlQuery>> cache_;
  std::unique_ptr<QSqlQuery> cursor_;  // result being read by next()
  bool positional_ = false;            // cursor came from a statement (fill by position)
  std::vector<QVariant> identity_;     // primary-key values of the current row
  int rows_affected_ = 0;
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
  int sql(const SqlText& s) { return acc_.sql(s); }
  int sql(std::string_view s) { return acc_.sql(s); }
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

  QSqlDatabase& qdb() { return db_; }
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

  // The one transaction of the module (the vacation programme's save).
  bool begin();
  bool commit();
  bool rollback();
  bool in_transaction() const { return in_tx_; }

  // Runs an administrative statement (schema creation); false with the error status set.
  bool exec(const std::string& sql);
  // Creates the tables and indexes that do not exist yet.
  bool create_tables(const std::vector<const TableDef*>& tables);
  // Column type of a field on this back end.
  std::string column_type(const FieldDef& f) const;

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class R>
  struct Holder final : HolderBase {
    explicit Holder(Session& s) : fm(s, rec) {}
    R rec{};
    FileManager<R> fm;
  };

  ConnectionSpec conn_;
  Profile profile_;
  QSqlDatabase db_;
  QString name_;
  ErrorState error_;
  void* error_manager_ = nullptr;
  bool in_tx_ = false;
  std::map<std::type_index, std::unique_ptr<HolderBase>> tables_;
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
