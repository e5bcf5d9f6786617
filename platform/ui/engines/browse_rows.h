#pragma once
// Private to the browse engine's files: a row's values as the database gave them, and a row of
// the list.
#include <QVariant>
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

// A row of the list. A page keeps the row as it was read (the primary table's values, then each
// join's), so that a highlighted row is in the buffers without a read. A whole list over a table
// with a unique key keeps only the key: its rows may be a whole table's, and the list's own cells
// hold what it shows.
struct BrowseBase::Line {
  Values key;                       // the current order's fields, completed by the unique key
  std::vector<Values> images;       // as read; empty where only the key is kept
  std::vector<std::string> values;  // the list's values, until shown
  int mark = 0;
};

}  // namespace ui
