#pragma once
// How one table's file manager runs its statements on a back end, one implementation per back
// end: table_sqlite.cpp on the SQLite connection's native handle, table_postgres.cpp through the
// toolkit. TableAccess keeps what is the same on both (the row that update() and remove() work
// on, the numbering of reads, the outcomes it decides itself: no current row, not found, no more
// rows); a TableOps runs the statements, fills the buffer and, when the database refuses one,
// leaves the driver's reason in the thread's error status. Inside platform/db only.
//
//   std::unique_ptr<TableOps> ops = backend_ops(s.connection().backend).table(s, io);
//   int rows = 0;
//   if (const int rc = ops->insert(rows)) return rc;  // kDuplicateKey, kFileSystem
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/record.h"

namespace db {

class RecordIO;
class Session;
enum class Reading;

class TableOps {
 public:
  virtual ~TableOps() = default;

  // Reads the row of key `k` whose components equal the buffer's values into the buffer: 0 when
  // found, kNotFound (error status untouched, buffer as it was) or the refusal's code.
  virtual int fetch(const KeyDef& k) = 0;
  // Writes the buffer as a new row, over the row of `identity` (its primary-key values), or
  // deletes that row: 0 with `rows` the rows touched, else the refusal's code.
  virtual int insert(int& rows) = 0;
  virtual int update(const std::vector<QVariant>& identity, int& rows) = 0;
  virtual int remove(const std::vector<QVariant>& identity, int& rows) = 0;

  // Opens a read in the order of key `k`, from the buffer's key values on or from the start.
  virtual int open_set(const KeyDef& k, bool from_buffer) = 0;
  // Runs a statement; its rows (if any) are the open read, with columns() columns each, and
  // `rows` the rows a data-changing one touched.
  virtual int open_sql(const std::string& text, Reading reading, int& rows) = 0;
  // The columns of the open read's rows.
  virtual int columns() const = 0;
  enum class Step { Row, End, Failed };
  // The open read's next row into the buffer (its first columns, in declared order). End: no
  // more rows; Failed: the read broke off, the error status says why.
  virtual Step next() = 0;
  // Columns first .. first + n of the row next() last read, into `into`'s fields 0 .. n.
  virtual void read_columns(RecordIO& into, int first, int n) = 0;
  // Whether a read is open whose statement still holds rows (or its snapshot).
  virtual bool reading() const = 0;
  // Ends the open read.
  virtual void close() = 0;
};

std::unique_ptr<TableOps> sqlite_table(Session& s, RecordIO& io);
std::unique_ptr<TableOps> postgres_table(Session& s, RecordIO& io);

// The file managers' statements of a table, the same text on every back end, with the slot each
// keeps in a table's cache of prepared statements: insert, update and delete first, then a fetch
// per key, then two reads in key order per key (from the start, from the buffer).
namespace table_text {
std::string join(const std::vector<std::string>& v, const std::string& sep, const std::string& suffix = {});
std::string insert(const TableDef& t);
std::string update(const TableDef& t);
std::string remove(const TableDef& t);
std::string fetch(const TableDef& t, const KeyDef& k);
std::string set(const TableDef& t, const KeyDef& k, bool from_buffer);

enum Slot { kInsert, kUpdate, kDelete, kFixedSlots };
int fetch_slot(const TableDef& t, const KeyDef& k);
int set_slot(const TableDef& t, const KeyDef& k, bool from_buffer);
}  // namespace table_text

}  // namespace db
