#pragma once
// Services of the runtime that reach outside the module: the clipboard, running a program,
// calling a procedure of a library by name, and opening a file with its associated program.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// ---- Clipboard ---------------------------------------------------------------------------------
// The desktop front end provides the real clipboard (it must be touched on the GUI thread, so the
// backend marshals the call there itself; it is called from procedure threads holding the module
// lock and must not take that lock). Without a backend the text stays in a process-local buffer.
struct ClipboardBackend {
  virtual ~ClipboardBackend() = default;
  virtual void set_text(const std::string& text) = 0;
  virtual std::string text() = 0;
};
void set_clipboard_backend(ClipboardBackend* backend);  // nullptr: the process-local buffer
void set_clipboard(std::string_view text);
std::string clipboard();

// ---- Running a program without waiting -----------------------------------------------------------
struct RunResult {
  bool ok = false;
  std::string error;  // why the program could not be started
};
// Starts program with exactly these arguments (each reaches the program as one argument; no shell
// is involved, so blanks, quotes, ";", "|", "$" and the like are plain characters) and returns at
// once. working_dir empty: the current folder.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir = {});
// The same, and the program's standard input delivers `input` and then ends. The text travels
// through a pipe that only the child reads: it never reaches the command line (which every local
// user can read in the process list), a file or the environment. For secrets such as the caller's
// password of the administration program. At most 64 KiB.
RunResult run_program_with_input(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& input);
// Runs program with these arguments and `input` on its standard input (a pipe, as above), waits
// for it to end (at most `timeout_ms`) and returns what it wrote to its output and error streams
// (merged, at most 1 MiB) and its exit code. For a program whose answer the user is to read in a
// window of ours rather than on a console no one sees.
struct RunOutput {
  bool ok = false;     // started and ended on its own within the time
  int exit_code = -1;  // when ok
  std::string text;    // what it wrote
  std::string error;   // why it could not be started or did not end
};
RunOutput run_program_and_read(const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, int timeout_ms = 30000);
// The same from a command line ("QEBIT.exe user,pass,..."): split into the program and its
// arguments at blanks, double quotes grouping (QProcess::splitCommand); still no shell.
RunResult run_command_line(const std::string& command_line);

// ---- Calling a procedure of a library by name ----------------------------------------------------
struct CallResult {
  bool ok = false;
  std::string error;  // the library or the procedure could not be found
};
// Loads the shared library at path (a name without folder is searched the platform's way; the
// suffix may be left off) and calls its exported `extern "C" void NAME()`. The library stays
// loaded for later calls. Runs the procedure on the calling thread.
CallResult call_library(const std::string& path, const std::string& name);
// Whether the library exports the name (loading it when needed).
bool library_has(const std::string& path, const std::string& name);

// ---- The suite's library and procedure names on this platform -----------------------------------
// A library file named the suite's way ("<folder>/U_VEK.Dll", in any letter case, with "/" or "\\"
// between folders) is the shared object "<folder>/libu_vek.so": the name without its ".dll" (any
// case) in lower case, with "lib" before it and ".so" after it. The folder is looked up on disk
// whatever the letter case it was written in (the suite's names are written in capitals), each
// folder of the path taken as it is when it exists and otherwise by the first entry that differs
// from it only in letter case.
std::string shared_object_path(std::string_view dll_path);
// A procedure named the suite's way ("U_VEK@F") is the exported C procedure with every "@" written
// as "_" ("U_VEK_F").
std::string exported_symbol(std::string_view procedure);
// The runtime's call service of the suite: loads the library of dll_path (shared_object_path) and
// calls its procedure (exported_symbol) without parameters on the calling thread. Returns 0 when
// the procedure ran, 126 when the library could not be loaded, 127 when it has no such procedure.
constexpr int kCallLibraryNotFound = 126;
constexpr int kCallProcedureNotFound = 127;
int call_by_name(std::string_view dll_path, std::string_view procedure);
// The host interface handed to the libraries: a library that exports
// `extern "C" void KOVI_PLUGIN_BIND(const void* host)` receives it before each call of one of its
// procedures (plugins/kovi_plugin.h describes the interface the module hands over).
void set_plugin_host(const void* host);

// ---- Opening a file with its associated program -------------------------------------------------
// The result follows the platform's convention: above 32 is success; 32 or less is a failure code:
//   0 out of memory or corrupt file, 2 file not found, 3 path not found, 5 sharing violation,
//   8 not enough memory, 11 invalid program, 31 no program associated with the file, ...
constexpr int kOpenSucceeded = 42;
using DocumentOpener = std::function<int(const std::string& path)>;
// Replaces the opener (tests); an empty function restores the default: a missing file gives 2, a
// missing folder 3, otherwise the desktop's handler is asked (QDesktopServices when a GUI
// application runs, else xdg-open started detached) and a refusal gives 31.
void set_document_opener(DocumentOpener opener);
int open_document(const std::string& path);
// The English text for a failure code, or nullptr for a code that shows nothing (success and the
// codes without a text).
const char* open_error_text(int code);

}  // namespace runtime
