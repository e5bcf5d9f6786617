#pragma once
// For tests of reports: a page's texts as a reader sees them, line by line.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/report/page.h"

namespace report::testing {

// The texts of a page, one line per height: the items at one height, left to right, trimmed,
// joined by "|"; blank texts are left out.
inline std::vector<std::string> lines(const Page& p) {
  std::map<int, std::vector<std::pair<int, std::string>>> rows;
  for (const auto& it : p.items)
    if (it.kind == Item::Kind::Text && !core::clip(it.text).empty()) {
      std::string t(core::clip(it.text));
      t.erase(0, t.find_first_not_of(' '));
      rows[it.y].push_back({it.x, t});
    }
  std::vector<std::string> out;
  for (auto& [y, items] : rows) {
    std::sort(items.begin(), items.end());
    std::string l;
    for (const auto& [x, t] : items) l += (l.empty() ? "" : "|") + t;
    out.push_back(l);
  }
  return out;
}

}  // namespace report::testing
