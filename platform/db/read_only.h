#pragma once
// A look at the database that cannot change it: the scripted user's `query` and `expect-query`.
//
//   db::ReadOnlyQuery q(conn);                   // a connection of its own
//   auto rows = q.run("SELECT CLASE, DESCRIPCION FROM CLX WHERE TIPO = 'A'");
//   // rows[0] == {"AUS1", "Ausencia justificada"}
//
// Only one statement is taken, and it must be a query: it begins with SELECT or WITH (after blanks
// and comments) and holds no second statement (a ";" outside quotes and comments other than a
// trailing one). The connection itself refuses writes as well, so a statement that slips past that
// reading (a data-modifying WITH, a function with side effects) still changes nothing: on SQLite
// the connection runs with query_only on; on PostgreSQL each statement runs in a READ ONLY
// transaction that is rolled back. Values come back as text: NULL as the empty text, whole reals
// without ".0".
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace db {

class Session;

class ReadOnlyQuery {
 public:
  // Opens the connection; throws std::runtime_error when it cannot be opened or made read-only.
  explicit ReadOnlyQuery(const ConnectionSpec& conn);
  ~ReadOnlyQuery();
  ReadOnlyQuery(const ReadOnlyQuery&) = delete;
  ReadOnlyQuery& operator=(const ReadOnlyQuery&) = delete;

  // The rows of the statement; throws std::runtime_error with the reason (not a single query, or
  // the database's message).
  std::vector<std::vector<std::string>> run(std::string_view sql);

  // Empty when the text is one SELECT or WITH statement; else why it is not.
  static std::string refusal(std::string_view sql);

 private:
  std::unique_ptr<Session> session_;
};

}  // namespace db
