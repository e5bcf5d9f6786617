#include "frame/open_document.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "frame/lifecycle.h"
#include "platform/core/text.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "platform/ui/window.h"

namespace frame {

namespace {
// A file of lines (a message file) that no program of the desktop would show: the program shows
// it in a window of its own, so that the user still reads which lines were refused. False when
// the file cannot be read or is not text.
bool show_text_file(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 kShown = 4 * 1024 * 1024;  // a window shows the first megabytes, not a whole disk
  const QByteArray bytes = f.read(kShown);
  if (bytes.contains('\0')) return false;
  // The module's text files are Windows-1252; one written in UTF-8 reads as it is.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = QStringDecoder("windows-1252")(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui::Window w(QFileInfo(f).fileName().toStdString());
  w.prompt("?Archivo", QFileInfo(f).absoluteFilePath().toStdString());
  w.text_box("?Texto").set_read_only().set_value(text.toStdString());
  w.button("?Close", "&Cerrar");
  w.set_default_button("?Close");
  w.set_cancel_button("?Close");
  while (auto e = w.next_event())
    if (e->kind == ui::EventKind::Accepted && ui::Window::is(e->control, "?Close")) w.close();
  return true;
}
}  // namespace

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
  if (result == 31) show_text_file(path);
}

}  // namespace frame
