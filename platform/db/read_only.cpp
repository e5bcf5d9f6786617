/*
 * Runs one SELECT or WITH statement for a caller and hands back its rows as text, behind several
 * barriers against writes. The text is first reduced to a skeleton without comments and quoted
 * contents, on which refusal() judges the first word and any semicolon. The text that passes is
 * executed in its original form on the object's own session, which the constructor has already
 * told to refuse writes. run() brackets the execution with the backend's begin_read_only and
 * end_read_only, and reports failures by throwing.
 */
#include "platform/db/read_only.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cctype>

#include "platform/db/backend.h"
#include "platform/db/session.h"
#include "platform/db/value.h"

namespace db {

namespace {

bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The statement without its comments and its quoted texts' contents (the quotes kept), so that
// its words and semicolons can be read; `error` says why it could not be read.
std::string skeleton(std::string_view sql, std::string& error) {
  std::string out;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      out += ' ';
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) {
        error = "unterminated comment";
        return {};
      }
      i = end + 2;
      out += ' ';
    } else if (c == '\'' || c == '"') {
      // A doubled quote inside is part of the text.
      std::size_t j = i + 1;
      for (;;) {
        j = sql.find(c, j);
        if (j == std::string_view::npos) {
          error = "unterminated quote";
          return {};
        }
        // In 'it''s' the search stops at the first inner quote, sees its twin, jumps past both and
        // ends at the last one.
        if (j + 1 < sql.size() && sql[j + 1] == c) {
          j += 2;
          continue;
        }
        break;
      }
      out += c;
      out += c;
      i = j + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Opening parentheses are skipped like blanks, so "(select 1)" gives SELECT. A text that starts
// with anything else but a letter gives an empty word.
std::string first_word(const std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && (space(s[b]) || s[b] == '(')) ++b;
  std::string w;
  while (b < s.size() && std::isalpha(static_cast<unsigned char>(s[b])))
    w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[b++])));
  return w;
}

}  // namespace

std::string ReadOnlyQuery::refusal(std::string_view sql) {
  std::string error;
  std::string s = skeleton(sql, error);
  if (!error.empty()) return error;
  while (!s.empty() && space(s.back())) s.pop_back();
  // Only one trailing semicolon is dropped: "SELECT 1;" passes, while "SELECT 1;;" keeps one and
  // is refused below.
  if (!s.empty() && s.back() == ';') s.pop_back();
  if (s.find(';') != std::string::npos) return "only one statement is allowed";
  const std::string w = first_word(s);
  if (w.empty()) return "no statement";
  if (w != "SELECT" && w != "WITH") return "only a SELECT or WITH query is allowed, not " + w;
  return {};
}

ReadOnlyQuery::ReadOnlyQuery(const ConnectionSpec& conn) : session_(std::make_unique<Session>(conn)) {
  if (const std::string why = backend_ops(conn.backend).refuse_writes(session_->qdb()); !why.empty())
    throw std::runtime_error("cannot make the connection read-only: " + why);
}

ReadOnlyQuery::~ReadOnlyQuery() = default;

std::vector<std::vector<std::string>> ReadOnlyQuery::run(std::string_view sql) {
  if (const std::string why = refusal(sql); !why.empty()) throw std::runtime_error(why);
  QSqlDatabase& qdb = session_->qdb();
  const BackendOps& ops = backend_ops(session_->connection().backend);
  if (const std::string why = ops.begin_read_only(qdb); !why.empty())
    throw std::runtime_error("cannot start a read-only transaction: " + why);
  QSqlQuery q(qdb);
  std::vector<std::vector<std::string>> rows;
  std::string error;
  q.setForwardOnly(true);
  if (!q.exec(QString::fromStdString(std::string(sql)))) {
    error = q.lastError().text().toStdString();
  } else {
    const int n = q.record().count();
    while (q.next()) {
      std::vector<std::string> row;
      for (int i = 0; i < n; ++i) row.push_back(variant_text(q.value(i)));
      rows.push_back(std::move(row));
    }
  }
  // The statement is finished before its transaction ends, and the throw waits for both, so a
  // failed query does not leave the transaction open.
  q.finish();
  ops.end_read_only(qdb);
  if (!error.empty()) throw std::runtime_error(error);
  return rows;
}

}  // namespace db
