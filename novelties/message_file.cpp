#include "novelties/message_file.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "data/globals.h"
#include "data/messages.h"
#include "frame/open_document.h"
#include "platform/core/clock.h"
#include "platform/core/picture.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "platform/textfile/textfile.h"

namespace novelties {
namespace {

// The one open handle of RRU in the process, with the lock that keeps lines whole.
std::mutex g_mutex;
textfile::LineFile g_file;
std::atomic<Pointer> g_pointer{Pointer::Normal};

constexpr std::size_t kRecordCapacity = decltype(data::RRU::RECORD)::capacity;

// Opens the file of RRU for adding, unless it is already open on that name. Caller holds g_mutex.
bool ensure_open_locked() {
  const std::string name = data::rru_file_name();
  if (g_file.is_open() && g_file.path() == name) return true;
  return g_file.open(name, textfile::LineFile::Mode::Append);
}

bool add_locked(std::string_view line) {
  if (!ensure_open_locked()) return false;
  // Each line reaches the file at once: the file's size tells whether a process added lines, and
  // another program may open it while the process runs.
  return g_file.write_line(core::clip(core::cut(line, kRecordCapacity))) && g_file.flush();
}

std::int64_t size_of(const std::string& name) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(name, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

}  // namespace

Pointer mouse_pointer() { return g_pointer.load(); }

bool add_message_line(std::string_view line) {
  std::lock_guard lock(g_mutex);
  return add_locked(line);
}

bool add_message_record() { return add_message_line(db::buf<data::RRU>().RECORD.str()); }

void close_message_file() {
  std::lock_guard lock(g_mutex);
  g_file.close();
}

bool open_message_file() {
  std::lock_guard lock(g_mutex);
  g_file.close();
  return ensure_open_locked();
}

std::int64_t message_file_size() { return size_of(data::rru_file_name()); }

MessageFile::MessageFile(std::string heading, void* window) : heading_(std::move(heading)), window_(window) {}

void MessageFile::CreateMessageFile() {
  {
    std::lock_guard lock(g_mutex);
    const std::string name = data::rru_file_name();
    g_file.close();
    std::error_code ec;
    std::filesystem::remove(name, ec);
    // Created empty, closed, and opened again for adding.
    if (g_file.open(name, textfile::LineFile::Mode::Create)) g_file.close();
    if (ensure_open_locked()) {
      add_locked(heading_ + core::format(core::today(), "@d6."));
      // The user's name keeps its blanks up to the field's width; the company's are dropped.
      add_locked("        El Usuario " + glo.USUARIO.padded() + " De la Empresa " + glo.EMPRESA.clip());
      add_locked("");
      add_locked("");
    }
    size_ = size_of(name);
  }
  g_pointer = Pointer::CrossHair;
}

void MessageFile::ShowMessageFile() {
  g_pointer = Pointer::Normal;
  const std::string name = data::rru_file_name();
  if (size_of(name) == size_) {
    CreateMessageFile();
    return;
  }
  glo.ARCHIVOLOG = core::clip(name);
  std::error_code ec;
  if (!std::filesystem::exists(glo.ARCHIVOLOG.str(), ec)) return;
  close_message_file();
  frame::ABRIRDOCUMENTO(window_, glo.ARCHIVOLOG.str());
  open_message_file();
}

}  // namespace novelties
