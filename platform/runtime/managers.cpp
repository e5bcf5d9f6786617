/*
 * Keeps each thread's procedure names and last message, shows messages through an installed
 * presenter, ends the process, and stores settings in an INI file. DefaultErrorManager holds no
 * data of its own: it works on the current thread's status and the shared presenter pointer.
 * IniSettings reaches its file in two ways: fetch, update and remove go through QSettings, whose
 * changes may wait for a sync, while erase and plain writes edit the text in rewrite. rewrite
 * syncs QSettings before and after its edit so that both views agree, and one mutex per object
 * serialises the two ways.
 */
#include "platform/runtime/managers.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/thread.h"

namespace runtime {

const char* icon_name(Icon icon) {
  switch (icon) {
    case Icon::None: return "none";
    case Icon::Information: return "information";
    case Icon::Exclamation: return "exclamation";
    case Icon::Question: return "question";
    case Icon::Hand: return "hand";
    case Icon::Asterisk: return "asterisk";
    case Icon::WinLogo: return "winlogo";
  }
  return "none";
}

namespace {
struct ButtonName {
  int b;
  const char* name;
};
// The order matters beyond lookup: message() walks this table to pick an answer when there is
// neither a presenter nor a default button, so moving a row can change that answer.
constexpr ButtonName kButtons[] = {{button::OK, "OK"},         {button::Yes, "Yes"},       {button::No, "No"},
                                   {button::Abort, "Abort"},   {button::Retry, "Retry"},   {button::Ignore, "Ignore"},
                                   {button::Cancel, "Cancel"}, {button::Help, "Help"}};

// Compares without regard to letter case, byte by byte. The casts keep bytes above 127 from
// reaching std::tolower as negative numbers, which is undefined.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Not owned. The atomic protects the pointer alone, so whoever installs a presenter must keep it
// alive while another thread may still be inside one of its calls.
std::atomic<Presenter*> g_presenter{nullptr};

std::mutex& exit_mutex() {
  static std::mutex m;
  return m;
}
std::function<void(int)>& exit_handler() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace

// Matches a single button exactly; a combination such as YesNo (2 | 4 = 6) equals no row and gives
// an empty string.
const char* button_name(int b) {
  for (const auto& x : kButtons)
    if (x.b == b) return x.name;
  return "";
}

int button_from_name(std::string_view name) {
  for (const auto& x : kButtons)
    if (same_word(name, x.name)) return x.b;
  return 0;
}

void set_presenter(Presenter* p) { g_presenter.store(p); }
Presenter* presenter() { return g_presenter.load(); }

void set_exit_handler(std::function<void(int)> handler) {
  std::lock_guard lk(exit_mutex());
  exit_handler() = std::move(handler);
}

// The handler is copied under the lock and called after it is released, so a handler may itself
// call set_exit_handler() or halt() without deadlocking.
void halt(int code) {
  std::function<void(int)> h;
  {
    std::lock_guard lk(exit_mutex());
    h = exit_handler();
  }
  if (h) {
    h(code);
    return;
  }
  // std::_Exit runs no destructors or atexit functions and need not flush stdio, so buffered
  // output would be lost without this call.
  std::fflush(nullptr);
  std::_Exit(code);
}

// ---------------------------------------------------------------------------------------------

void DefaultErrorManager::set_procedure_name(std::string_view name) {
  // The names form a stack, so registrations and removals must pair up in nesting order. A removal
  // on an empty stack does nothing.
  auto& names = Thread::current().status.procedures;
  if (!name.empty()) names.emplace_back(name);
  else if (!names.empty()) names.pop_back();
}

std::string DefaultErrorManager::procedure_name() const {
  const auto& names = Thread::current().status.procedures;
  return names.empty() ? std::string() : names.back();
}

int DefaultErrorManager::message(const std::string& text, const std::string& caption, Icon icon, int buttons,
                                 int default_button) {
  // Recorded before the presenter is looked up, so the text is kept even when nobody can show it.
  Thread::current().status.last_message = text;
  if (Presenter* p = presenter()) return p->message(text, caption, icon, buttons, default_button);
  if (default_button) return default_button;
  // With no presenter and no default, the first table row among the offered buttons answers:
  // YesNoCancel (2 | 4 | 64 = 70) gives Yes, AbortRetryIgnore gives Abort. A mask with no known
  // button gives OK.
  for (const auto& x : kButtons)
    if (buttons & x.b) return x.b;
  return button::OK;
}

bool DefaultErrorManager::stop(const std::string& text) {
  Thread::current().status.last_message = text;
  Presenter* p = presenter();
  if (!p) return true;
  // The two results have opposite senses: the presenter's true means end the program, this
  // method's true means go on. Without a presenter the answer is to go on.
  return !p->stop(text);
}

// ---------------------------------------------------------------------------------------------

std::string settings_path(std::string_view file) {
  const QString name = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
  if (QFileInfo(name).isAbsolute()) return name.toStdString();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  return QDir(dir).filePath(name).toStdString();
}

namespace {
QString key_of(std::string_view section, std::string_view entry) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + "/" +
         QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}
}  // namespace

// path_ is declared before s_ in the class and so is initialised first; s_ reads it here, so that
// declaration order must stay.
IniSettings::IniSettings(std::string file)
    : path_(settings_path(file)),
      s_(std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat)) {}

IniSettings::~IniSettings() {
  std::lock_guard lk(m_);
  s_->sync();
}

std::string IniSettings::fetch(std::string_view section, std::string_view entry, std::string_view default_value) const {
  // try_fetch takes m_, which is not recursive, so this method must not lock it too. The default
  // stands in for a missing entry only: one stored with an empty value gives an empty string.
  std::optional<std::string> v = try_fetch(section, entry);
  return v ? *v : std::string(default_value);
}

std::optional<std::string> IniSettings::try_fetch(std::string_view section, std::string_view entry) const {
  std::lock_guard lk(m_);
  const QVariant v = s_->value(key_of(section, entry));
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void IniSettings::update(std::string_view section, std::string_view entry, std::string_view value) {
  std::lock_guard lk(m_);
  s_->setValue(key_of(section, entry), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void IniSettings::remove(std::string_view section, std::string_view entry) {
  std::lock_guard lk(m_);
  s_->remove(key_of(section, entry));
}

void IniSettings::flush() {
  std::lock_guard lk(m_);
  s_->sync();
}

bool IniSettings::erase(std::string_view section, std::string_view entry, std::string& error) {
  std::lock_guard lk(m_);
  return rewrite(section, entry, nullptr, error);
}

namespace {
// The entry's line as the settings object reads it back; empty when it cannot be written plainly.
QByteArray plain_line(std::string_view entry, std::string_view value) {
  // An empty result means "not plain" and can't be mistaken for a line, since a real one holds at
  // least the name and '='.
  if (entry.empty()) return {};
  for (unsigned char c : entry)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-'))
      return {};
  // Unquoted, spaces at either end would be lost when the value is read back.
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (unsigned char c : value) {
    if (c < 0x20 || c > 0x7E) return {};
    quote = quote || c == ',' || c == ';' || c == '=' || c == '#' || c == '"' || c == '\\';
  }
  QByteArray v(value.data(), static_cast<qsizetype>(value.size()));
  if (v.startsWith('@')) v.prepend('@');  // a leading '@' marks a typed value to the reader
  // Backslashes are doubled before quotes are escaped; the other way round, the backslashes added
  // for the quotes would be doubled as well. The value a;b becomes "a;b" in quotes, and C:\tmp
  // becomes "C:\\tmp".
  if (quote) v = '"' + v.replace("\\", "\\\\").replace("\"", "\\\"") + '"';
  return QByteArray(entry.data(), static_cast<qsizetype>(entry.size())) + '=' + v;
}
}  // namespace

bool IniSettings::write(std::string_view section, std::string_view entry, std::string_view value, std::string& error) {
  std::lock_guard lk(m_);
  const QByteArray line = plain_line(entry, value);
  // Without a section there is no header to search for, and a line that isn't plain needs the
  // encoding QSettings does, so both cases go through it.
  if (line.isEmpty() || section.empty()) {
    s_->setValue(key_of(section, entry), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    s_->sync();
    if (s_->status() == QSettings::NoError) return true;
    error = "no se pudo escribir el archivo";
    return false;
  }
  return rewrite(section, entry, &line, error);
}

bool IniSettings::rewrite(std::string_view section, std::string_view entry, const QByteArray* line, std::string& error) {
  s_->sync();  // pending changes reach the file first
  QFile in(QString::fromStdString(path_));
  QByteArray data;
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) {
      error = in.errorString().toStdString();
      return false;
    }
    data = in.readAll();
    in.close();
  } else if (!line) {
    return true;
  }
  const QByteArray want_section = QByteArray(section.data(), static_cast<qsizetype>(section.size()));
  const QByteArray want_entry = QByteArray(entry.data(), static_cast<qsizetype>(entry.size()));
  // One CRLF anywhere in the file is enough for added lines to use CRLF.
  const QByteArray eol = data.contains("\r\n") ? "\r\n" : "\n";
  // Line by line, each kept with its own line end, so that only the entry's lines change.
  QByteArray out, current;
  bool found = false, written = false, seen = false;
  qsizetype after_section = -1;  // where a new entry of the section goes: after its last line
  qsizetype pos = 0;
  while (pos < data.size()) {
    qsizetype end = data.indexOf('\n', pos);
    end = end < 0 ? data.size() : end + 1;
    const QByteArray text = data.mid(pos, end - pos);
    pos = end;
    const QByteArray t = text.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) {
      current = t.mid(1, t.size() - 2).trimmed();
    } else if (current == want_section && t.contains('=') && t.left(t.indexOf('=')).trimmed() == want_entry) {
      // Lets a removal that matched nothing return before the file is touched.
      found = true;
      if (line && !written) {  // the first of the entry's lines is replaced, any others go
        const qsizetype ends = text.endsWith("\r\n") ? 2 : text.endsWith('\n') ? 1 : 0;
        out += *line + text.right(ends);
        written = true;
      }
      continue;
    }
    out += text;
    if (current == want_section) {
      seen = true;
      // Measured in out, not data, so dropped or replaced lines don't shift it. Blank lines don't
      // move it: with "[A]", "x=1" and a blank line before "[B]", it stays at 8 (two lines of 4
      // bytes), and a new entry lands above the blank line. The header itself counts, so it is at
      // least 1 once seen is true.
      if (!t.isEmpty()) after_section = out.size();
    }
  }
  if (!line && !found) return true;
  if (line && !written) {
    QByteArray add = *line + eol;
    if (seen) {
      if (out[after_section - 1] != '\n') add.prepend(eol);  // the file's last line, without its end
      out.insert(after_section, add);
    } else {
      if (!out.isEmpty() && !out.endsWith('\n')) out += eol;
      out += '[' + want_section + ']' + eol + add;
    }
  }
  // A read-only file is not replaced behind its owner's back; the new text is written beside it
  // and renamed over it, so that a failure leaves the file whole.
  if (in.exists() && !QFileInfo(in).isWritable()) {
    error = "el archivo es de solo lectura";
    return false;
  }
  QDir().mkpath(QFileInfo(in).absolutePath());
  QSaveFile f(QString::fromStdString(path_));
  // With the fallback on, QSaveFile could write straight into the file when it can't create its
  // temporary one, and a failure halfway would leave it cut short.
  f.setDirectWriteFallback(false);
  // A short write counts as a failure, and commit(), which does the rename, is reached only after
  // the whole text was accepted.
  if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
    error = f.errorString().toStdString();
    f.cancelWriting();
    return false;
  }
  s_->sync();  // read the file as it now is
  return true;
}

}  // namespace runtime
