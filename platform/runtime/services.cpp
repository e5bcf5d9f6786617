/*
 * Connects the runtime to the desktop: clipboard text, starting other programs, calling procedures
 * in shared libraries, and opening documents. The clipboard and the document opener each have a
 * replaceable implementation behind a mutex; callers take a copy of it under the lock and call it
 * after release, with a built-in behaviour when none is set. Libraries are loaded once per path
 * string into a shared table and stay there, so the pointers load() hands out remain valid.
 * Failures come back as result objects or numeric codes, with messages in Spanish for the user.
 */
#include "platform/runtime/services.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QProcess>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace runtime {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

std::mutex& clip_mutex() {
  static std::mutex m;
  return m;
}
// Guarded by clip_mutex() and not owned; the backend must outlive the calls made on it.
ClipboardBackend* g_clip_backend = nullptr;
std::string& clip_buffer() {
  static std::string s;
  return s;
}
}  // namespace

void set_clipboard_backend(ClipboardBackend* backend) {
  std::lock_guard lk(clip_mutex());
  g_clip_backend = backend;
}

// The backend is called with the lock released, so a slow one doesn't hold up other threads and it
// may call back into these functions. Text kept in the buffer is not handed over when a backend is
// installed later.
void set_clipboard(std::string_view text) {
  ClipboardBackend* b;
  {
    std::lock_guard lk(clip_mutex());
    b = g_clip_backend;
    if (!b) {
      clip_buffer() = std::string(text);
      return;
    }
  }
  b->set_text(std::string(text));
}

std::string clipboard() {
  ClipboardBackend* b;
  {
    std::lock_guard lk(clip_mutex());
    b = g_clip_backend;
    if (!b) return clip_buffer();
  }
  return b->text();
}

// ---------------------------------------------------------------------------------------------

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir) {
  QStringList list;
  for (const auto& a : args) list << q(a);
  QProcess p;
  p.setProgram(q(program));
  p.setArguments(list);
  if (!working_dir.empty()) p.setWorkingDirectory(q(working_dir));
  RunResult r;
  // The program runs on after p is gone. ok says only that it started; its exit code is never
  // known here.
  r.ok = p.startDetached();
  if (!r.ok) r.error = "No se pudo ejecutar " + program + ": " + p.errorString().toStdString();
  return r;
}

RunResult run_program_with_input(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& input) {
  constexpr std::size_t kMaxInput = 64 * 1024;  // what a pipe holds without a reader
  // The text is written before any reader exists, so one larger than the pipe holds would block
  // the write below for good.
  if (input.size() > kMaxInput) return {false, "No se pudo ejecutar " + program + ": entrada demasiado larga"};
  int fds[2];
  // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile. A stray copy of
  // the write end would keep the child from ever seeing the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return {false, "No se pudo ejecutar " + program + ": " + std::strerror(errno)};
  // The whole text waits in the pipe; the write end is closed, so the child reads it, then the end.
  std::size_t done = 0;
  // write() may take only part of the text or be interrupted by a signal; the loop resumes at
  // done. Any other failure leaves done short, which is tested after the write end is closed.
  while (done < input.size()) {
    const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fds[1]);
  if (done < input.size()) {
    ::close(fds[0]);
    return {false, "No se pudo ejecutar " + program + ": no se pudo preparar su entrada"};
  }
  QStringList list;
  for (const auto& a : args) list << q(a);
  QProcess p;
  p.setProgram(q(program));
  p.setArguments(list);
  // Opened again by the process start as the child's standard input: the same pipe, not a file.
  p.setStandardInputFile(QString("/proc/self/fd/%1").arg(fds[0]));
  RunResult r;
  // The read end must stay open until this returns: the /proc path refers to it, and the waiting
  // text would vanish with the pipe's last descriptor.
  r.ok = p.startDetached();
  if (!r.ok) r.error = "No se pudo ejecutar " + program + ": " + p.errorString().toStdString();
  ::close(fds[0]);
  return r;
}

RunOutput run_program_and_read(const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, int timeout_ms) {
  constexpr qint64 kMaxOutput = 1024 * 1024;
  QStringList list;
  for (const auto& a : args) list << q(a);
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(q(program), list);
  RunOutput r;
  // Starting has its own timeout. The clock for the run begins afterwards, so the whole call can
  // take about twice timeout_ms, plus the second allowed after a kill.
  if (!p.waitForStarted(timeout_ms)) {
    r.error = "No se pudo ejecutar " + program + ": " + p.errorString().toStdString();
    return r;
  }
  p.write(input.data(), static_cast<qint64>(input.size()));
  // Closes once the queued input has been written, so a program that reads to the end of its input
  // can finish.
  p.closeWriteChannel();
  QByteArray out;
  QElapsedTimer clock;
  clock.start();
  // Read as it comes, so a long answer does not stall the program on a full pipe.
  while (p.state() != QProcess::NotRunning && clock.elapsed() < timeout_ms) {
    // Waits in slices of at most 100 ms, so that the state and the clock are checked again even
    // when the program stays silent.
    p.waitForReadyRead(100);
    out += p.readAll();
    // Output past 1 MiB is dropped but still read, since a program whose output nobody reads would
    // block on it.
    if (out.size() > kMaxOutput) out.truncate(kMaxOutput);
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
    r.text = out.toStdString();
    // Whole seconds, rounded down: 2500 ms is reported as 2.
    r.error = program + " no terminó en " + std::to_string(timeout_ms / 1000) + " segundos";
    return r;
  }
  // Picks up what arrived between the last read and the program's end.
  out += p.readAll();
  if (out.size() > kMaxOutput) out.truncate(kMaxOutput);
  r.text = out.toStdString();
  if (p.exitStatus() != QProcess::NormalExit) {
    r.error = program + " terminó de forma anormal";
    return r;
  }
  // ok means the program ended normally, whatever its exit code; callers must look at exit_code to
  // learn whether it succeeded.
  r.ok = true;
  r.exit_code = p.exitCode();
  return r;
}

RunResult run_command_line(const std::string& command_line) {
  // Splits on spaces, keeping double-quoted parts together: "/opt/my app/run" a b gives that
  // program and two arguments. No shell is involved, so pipes and wildcards are passed on as plain
  // text.
  QStringList parts = QProcess::splitCommand(q(command_line));
  if (parts.isEmpty()) return {false, "No se indicó el programa a ejecutar"};
  const std::string program = parts.takeFirst().toStdString();
  std::vector<std::string> args;
  for (const auto& a : parts) args.push_back(a.toStdString());
  return run_program(program, args);
}

// ---------------------------------------------------------------------------------------------

namespace {
std::mutex& lib_mutex() {
  static std::mutex m;
  return m;
}
// Libraries stay loaded: a procedure of theirs may have left callbacks or data behind.
std::map<std::string, std::unique_ptr<QLibrary>>& libraries() {
  // Never deleted, so the table still exists for code that runs during static destruction.
  static auto* m = new std::map<std::string, std::unique_ptr<QLibrary>>;
  return *m;
}

std::atomic<const void*>& plugin_host() {
  static std::atomic<const void*> h{nullptr};
  return h;
}

QLibrary* load(const std::string& path, std::string& error) {
  std::lock_guard lk(lib_mutex());
  // The key is the path as spelled, so two spellings of one file make two entries. A failed load
  // leaves its entry in place, and the next call tries again.
  auto& lib = libraries()[path];
  if (!lib) lib = std::make_unique<QLibrary>(q(path));
  if (!lib->isLoaded() && !lib->load()) {
    error = "No se encontró la librería " + path + ": " + lib->errorString().toStdString();
    return nullptr;
  }
  return lib.get();
}
}  // namespace

CallResult call_library(const std::string& path, const std::string& name) {
  CallResult r;
  QLibrary* lib = load(path, r.error);
  if (!lib) return r;
  using Proc = void (*)();
  // The cast checks nothing: the procedure must take no arguments and return nothing.
  auto fn = reinterpret_cast<Proc>(lib->resolve(name.c_str()));
  if (!fn) {
    r.error = "No se encontró el procedimiento " + name + " en la librería " + path;
    return r;
  }
  // The bind step is optional and comes before the procedure, which may rely on the host. It is
  // repeated on every call, so a host set after the library was loaded still reaches it.
  if (const void* host = plugin_host().load())
    if (auto bind = reinterpret_cast<void (*)(const void*)>(lib->resolve("KOVI_PLUGIN_BIND"))) bind(host);
  fn();
  r.ok = true;
  return r;
}

void set_plugin_host(const void* host) { plugin_host().store(host); }

namespace {
std::string lower(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// The folder as it is on disk: each part taken as written when it exists, else the first entry of
// its parent that differs from it only in letter case.
std::string resolve_folder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return folder;
  // Rebuilt from the root one part at a time, because each listing needs the real name of the
  // parent. For /srv/Plugins/X where the disk has /srv/plugins/x, out goes from / to /srv,
  // /srv/plugins and /srv/plugins/x.
  fs::path in(folder), out = in.root_path();
  for (const fs::path& part : in.relative_path()) {
    if (part.empty()) continue;
    fs::path exact = out / part;
    if (fs::exists(exact, ec)) {
      out = exact;
      continue;
    }
    fs::path found;
    const std::string want = lower(part.string());
    for (const auto& e : fs::directory_iterator(out.empty() ? fs::path(".") : out, ec))
      if (lower(e.path().filename().string()) == want) {
        // The bare name, since it is appended to out below. If several entries differ only in
        // case, directory order decides.
        found = e.path().filename();
        break;
      }
    if (found.empty()) return folder;  // nothing matches: the load reports the path as written
    out /= found;
  }
  return out.string();
}
}  // namespace

// Turns a Windows library path into its shared object: Bin\Foo.DLL becomes Bin/libfoo.so, or
// bin/libfoo.so when the folder on disk is bin. The file name is always lowered, so the built
// library must have a lower-case name.
std::string shared_object_path(std::string_view dll_path) {
  std::string p(dll_path);
  for (char& c : p)
    if (c == '\\') c = '/';
  const std::size_t slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash);
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  if (file.size() >= 4 && lower(file.substr(file.size() - 4)) == ".dll") file.resize(file.size() - 4);
  const std::string so = "lib" + lower(file) + ".so";
  // A bare name stays without a folder, which leaves the search to the loader. This differs from a
  // path that begins with a slash, whose folder is also empty but which must keep the slash.
  if (slash == std::string::npos) return so;
  return (folder.empty() ? std::string() : resolve_folder(folder)) + "/" + so;
}

// '@' can't appear in a C identifier, so Proc@4 is looked up as Proc_4.
std::string exported_symbol(std::string_view procedure) {
  std::string s(procedure);
  for (char& c : s)
    if (c == '@') c = '_';
  return s;
}

int call_by_name(std::string_view dll_path, std::string_view procedure) {
  const std::string path = shared_object_path(dll_path);
  std::string error;
  // Loaded here first so that a missing library and a missing procedure give different codes;
  // call_library then finds it already loaded.
  if (!load(path, error)) return kCallLibraryNotFound;
  const CallResult r = call_library(path, exported_symbol(procedure));
  return r.ok ? 0 : kCallProcedureNotFound;
}

// Asking loads the library, and it stays loaded afterwards.
bool library_has(const std::string& path, const std::string& name) {
  std::string error;
  QLibrary* lib = load(path, error);
  return lib && lib->resolve(name.c_str()) != nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {
std::mutex& opener_mutex() {
  static std::mutex m;
  return m;
}
DocumentOpener& opener() {
  static DocumentOpener o;
  return o;
}

int default_open(const std::string& path) {
  const QFileInfo fi(q(path));
  // The codes match open_error_text: 2 when only the file is missing, 3 when its folder is missing
  // too.
  if (!fi.exists()) return QFileInfo(fi.absolutePath()).isDir() ? 2 : 3;
  const QString abs = fi.absoluteFilePath();
  // QDesktopServices needs a GUI application object. Without one xdg-open is started instead, and
  // success then means only that it started, not that the document opened.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QDesktopServices::openUrl(QUrl::fromLocalFile(abs)) ? kOpenSucceeded : 31;
  return QProcess::startDetached("xdg-open", {abs}) ? kOpenSucceeded : 31;
}
}  // namespace

void set_document_opener(DocumentOpener o) {
  std::lock_guard lk(opener_mutex());
  opener() = std::move(o);
}

int open_document(const std::string& path) {
  DocumentOpener o;
  {
    std::lock_guard lk(opener_mutex());
    o = opener();
  }
  // An empty opener, the initial state, selects default_open, so setting an empty one restores it.
  return o ? o(path) : default_open(path);
}

// Codes without a text, such as 1 or 4, give nullptr, so test the result before using it as a
// string.
const char* open_error_text(int code) {
  switch (code) {
    case 0: return "Out of memory or file is corrupt when running program";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Sharing violation";
    case 6: return "Data segment error";
    case 8: return "Not enough memory to run program";
    case 10: return "Incorrect Windows version";
    case 11: return "Invalid program file.  Non Windows or corrupt .exe file";
    case 12: return "Not a Windows program";
    case 13: return "MS-DOS 4.0 program";
    case 14: return "Unknown program type";
    case 15: return "Can not run a real mode program";
    case 16: return "This program is already running and can only have one instance running";
    case 19: return "This is a compressed program file";
    case 20: return "One or more run time libraries are missing or corrupt";
    case 21: return "This program requires 32bit extension for Windows";
    case 31: return "No program associated with this file";
    default: return nullptr;
  }
}

}  // namespace runtime
