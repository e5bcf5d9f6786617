#pragma once
// The select browse of a master table of a sibling library, on the generic select browse, with
// the selection-browse contract: the chosen row stays in the table's record buffer (response 1);
// otherwise the buffer is left as the caller primed it (the browse reads its rows through it).
//
//   siblings::master_browse<data::OFI>("Oficios", {{"OFICIO", ui::Column("Oficio", "@s20")}, ...},
//                                      "OFILLAVE", "Oficio :");
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/engines/lookup.h"
#include "platform/runtime/thread.h"

namespace siblings {

template <class T>
void master_browse(const char* title, std::vector<ui::SelectColumn> columns, const char* key, const char* prompt,
                   std::string filter = {}) {
  const T primed = db::buf<T>();
  ui::SelectOptions o;
  o.locator_prompt = prompt;
  o.filter = std::move(filter);
  if (ui::select_browse<T>(title, columns, key, o) != runtime::kRequestCompleted) db::buf<T>() = primed;
}

}  // namespace siblings
