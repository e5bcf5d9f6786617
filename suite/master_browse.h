#pragma once
// The select browse of a master table of a sibling library, on the generic select browse, with
// the selection-browse contract: the chosen row stays in the table's record buffer (response 1);
// otherwise the buffer is left as the caller primed it (the browse reads its rows through it).
//
//   siblings::master_browse<data::OFI>("Oficios", {ui::col(&data::OFI::OFICIO, "Oficio", "@s20"), ...},
//                                      "OFILLAVE", "Oficio :");
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/ui/engines/select.h"
#include "platform/runtime/thread.h"

namespace siblings {

template <class T>
void master_browse(const char* title, std::vector<ui::BrowseColumn> columns, const char* key, const char* prompt,
                   std::string filter = {}) {
  const T primed = db::buf<T>();
  ui::SelectOptions o;
  o.locator_prompt = prompt;
  o.filter = std::move(filter);
  if (ui::select_browse<T>(title, std::move(columns), key, o) != runtime::kRequestCompleted) db::buf<T>() = primed;
}

}  // namespace siblings
