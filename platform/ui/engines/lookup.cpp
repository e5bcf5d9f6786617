#include "platform/ui/engines/lookup.h"

namespace ui {

int run_lookup(Frame* f, const std::function<void()>& procedure, int request) {
  const int r = f ? f->run_request(request) : request;
  // A window opened for viewing calls nothing.
  if (f && f->request() == runtime::kViewRecord) return runtime::kRequestCancelled;
  runtime::GlobalRequest() = r;
  runtime::GlobalResponse() = 0;
  procedure();
  return runtime::GlobalResponse();
}

}  // namespace ui
