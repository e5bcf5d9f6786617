#include "frame/open_document.h"

#include "frame/lifecycle.h"
#include "platform/core/text.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"

namespace frame {

void ABRIRDOCUMENTO(void* /*window*/, const std::string& file) {
  const std::string path(core::clip(file));
  const int result = runtime::open_document(path);
  if (result > 32) return;
  // The codes without a text of their own stay silent.
  const char* reason = runtime::open_error_text(result);
  if (!reason) return;
  runtime::ErrorManager* em = current_error_manager();
  if (!em) return;
  // The runtime's plain message box: no caption, no icon, one OK button.
  em->message(std::string(reason) + "\r\n" + path, std::string(), runtime::Icon::None, runtime::button::OK);
}

}  // namespace frame
