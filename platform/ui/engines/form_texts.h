#pragma once
// The texts a window's status bar shows for the request it was opened with: forms and the
// parameter windows that stand for a record's form.
#include <string>

#include "platform/runtime/thread.h"

namespace ui {

// The status texts by request; an empty text writes nothing.
struct FormTexts {
  std::string view = "View Record";
  std::string insert = "Record Will Be Added";
  std::string change = "Record Will Be Changed";
  // The text of a request: view, insert or change; nullptr for any other request.
  const std::string* of(int request) const {
    if (request == runtime::kViewRecord) return &view;
    if (request == runtime::kInsertRecord) return &insert;
    if (request == runtime::kChangeRecord) return &change;
    return nullptr;
  }
};

}  // namespace ui
