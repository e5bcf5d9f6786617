#pragma once
// Private to the browse engine's files: a row's values as the database gave them.
#include <QVariant>
#include <vector>

#include "platform/db/keyset.h"
#include "platform/ui/engines/browse.h"

namespace ui {

struct BrowseBase::Values : std::vector<QVariant> {
  using std::vector<QVariant>::vector;
  Values() = default;
  Values(const std::vector<QVariant>& v) : std::vector<QVariant>(v) {}
};

}  // namespace ui
