#pragma once
// Private to the browse engine's files: a row's values as the database gave them.
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/keyset.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"

namespace ui {

struct BrowseBase::Values : std::vector<QVariant> {
  using std::vector<QVariant>::vector;
  Values() = default;
  Values(const std::vector<QVariant>& v) : std::vector<QVariant>(v) {}
};

struct BrowseBase::PageStatements {
  std::map<std::string, std::unique_ptr<QSqlQuery>> by_text;
  // The statement of a text, kept for the browse's life and prepared on first use. Only a few
  // texts occur in one browse (each direction, page size, filter); a browse whose filter keeps
  // changing starts over rather than keep every text it ever ran.
  QSqlQuery& of(const std::string& sql) {
    if (by_text.size() >= 16 && !by_text.count(sql)) by_text.clear();
    std::unique_ptr<QSqlQuery>& cached = by_text[sql];
    if (!cached) cached = std::make_unique<QSqlQuery>(db::session().qdb());
    return *cached;
  }
};

}  // namespace ui
