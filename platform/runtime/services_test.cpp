/*
 * Checks the runtime services against real processes, a real shared library and real folders. The
 * process tests start a helper that writes down what it received, then compare that file line by
 * line, so quoting or splitting errors show up as different lines. The library tests call a small
 * plugin and judge by its call counter or by the returned code. The document opener and the
 * clipboard backend are process-wide settings, so the tests that replace them put the default back
 * before they return.
 */
#include "platform/runtime/services.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <unistd.h>

#include <QLibrary>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The process id and a per-process counter make the name unique, so parallel test runs and several
// objects in one run do not share a folder. The destructor also runs when an ASSERT leaves the
// test early.
struct TempDir {
  fs::path path;
  TempDir() {
    static int seq = 0;
    path = fs::temp_directory_path() / ("kovi_rt_" + std::to_string(::getpid()) + "_" + std::to_string(++seq));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Waits until the helper program has written its file (it renames it into place when done).
std::vector<std::string> read_when_written(const fs::path& file) {
  // run_program returns before the child has done its work, so the file may appear later. If it
  // never does, the stream fails to open and the result is an empty vector: the caller's
  // comparison then fails instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);  // polling a file another process writes, up to a deadline
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(RunProgram, EachArgumentArrivesWholeWithoutShellParsing) {
  TempDir dir;
  const fs::path out = dir.path / "args.txt";
  const std::vector<std::string> args = {
      out.string(),
      "dos  palabras",
      "a;b | c && d > e $HOME `id` $(id) 'q' \"d\" *",
      "",
      "Año ñandú",
  };
  runtime::RunResult r = runtime::run_program(KOVI_TEST_ARGS_PROGRAM, args);
  ASSERT_TRUE(r.ok) << r.error;
  const auto lines = read_when_written(out);
  // The helper writes a count line and then one line per argument after the file name, so four
  // arguments give five lines. The empty argument must still take up a line of its own.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "4");
  EXPECT_EQ(lines[1], args[1]);
  EXPECT_EQ(lines[2], args[2]);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], args[4]);
  EXPECT_FALSE(fs::exists(dir.path / "e")) << "a shell would have redirected into it";
}

TEST(RunProgram, CommandLineSplitsAtBlanksWithQuotesGrouping) {
  TempDir dir;
  const fs::path out = dir.path / "line.txt";
  // Only the program path is quoted, so the temporary path must hold no blanks. The commas and the
  // semicolon do not split, which leaves three arguments after the output file; the quotes around
  // "con blanco" group it and are not passed on.
  const std::string line = std::string("\"") + KOVI_TEST_ARGS_PROGRAM + "\" " + out.string() +
                           " usuario,clave,1,GRUPO,01 \"con blanco\" x;y";
  runtime::RunResult r = runtime::run_command_line(line);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(read_when_written(out),
            (std::vector<std::string>{"3", "usuario,clave,1,GRUPO,01", "con blanco", "x;y"}));
}

// A secret given as input reaches the child's standard input and nowhere else: not its arguments.
TEST(RunProgram, InputReachesOnlyTheChildsStandardInput) {
  TempDir dir;
  const fs::path out = dir.path / "input.txt";
  const std::string secret = "Clave con blancos, comas; y $(id)";
  runtime::RunResult r =
      runtime::run_program_with_input(KOVI_TEST_ARGS_PROGRAM, {"--stdin", out.string(), "ana,,S,NOM,01"}, secret + "\n");
  ASSERT_TRUE(r.ok) << r.error;
  // The helper drops "--stdin" and the file name, so the count is 1. The secret may appear only
  // after the "stdin:" line; comparing the whole vector would also expose a copy among the
  // arguments. getline removes the newline that was sent after it.
  EXPECT_EQ(read_when_written(out), (std::vector<std::string>{"1", "ana,,S,NOM,01", "stdin:", secret}));
  EXPECT_FALSE(runtime::run_program_with_input("/nonexistent/QEBIT.exe", {}, "x\n").ok);
}

// Waiting for the program: what it wrote on either stream, its exit code, and a program that does
// not end in time is stopped and said so.
TEST(RunProgram, AnAnswerReadAfterTheProgramEnds) {
  // The first script needs the input line "clave" and writes to both streams, which must come back
  // merged. The second shows that ok means the program ended by itself, even with exit code 3. The
  // third sleeps 30 s against a limit of 300 ms, and what it wrote before being stopped is still
  // returned.
  struct Case {
    const char* script;
    int timeout_ms;
    bool ok;
    int exit_code;
    const char* text;
    const char* error_part;
  } cases[] = {
      {"read l; echo \"leido $l\"; echo aviso >&2", 10000, true, 0, "leido clave\naviso\n", ""},
      {"echo malo; exit 3", 10000, true, 3, "malo\n", ""},
      {"echo antes; sleep 30", 300, false, -1, "antes\n", "no terminó"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    const runtime::RunOutput r = runtime::run_program_and_read("/bin/sh", {"-c", k.script}, "clave\n", k.timeout_ms);
    EXPECT_EQ(r.ok, k.ok);
    if (k.ok) {
      EXPECT_EQ(r.exit_code, k.exit_code);
    }
    EXPECT_EQ(r.text, k.text);
    // An empty error_part is found in any string, so the rows that succeed put no condition on the
    // error text.
    EXPECT_NE(r.error.find(k.error_part), std::string::npos) << r.error;
  }
  const runtime::RunOutput missing = runtime::run_program_and_read("/nonexistent/QEBIT.exe", {}, "x\n");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("No se pudo ejecutar /nonexistent/QEBIT.exe"), std::string::npos) << missing.error;
}

TEST(RunProgram, MissingProgramIsReported) {
  runtime::RunResult r = runtime::run_program("/nonexistent/QEBIT.exe", {"x"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("QEBIT.exe"), std::string::npos);
  // A line of blanks holds no program name, so it must be reported as a failure too.
  EXPECT_FALSE(runtime::run_command_line("   ").ok);
}

TEST(CallLibrary, CallsTheNamedProcedureAndReportsWhatIsMissing) {
  // The test opens the plugin itself to read its counter, and relies on call_library reaching the
  // same loaded copy. Comparing with the value read beforehand keeps the result independent of
  // earlier calls in this process.
  QLibrary lib(KOVI_TEST_PLUGIN);
  auto calls = reinterpret_cast<int (*)()>(lib.resolve("kovi_test_calls"));
  ASSERT_NE(calls, nullptr) << lib.errorString().toStdString();
  const int before = calls();
  runtime::CallResult r = runtime::call_library(KOVI_TEST_PLUGIN, "KOVI_TEST_PROC");
  ASSERT_TRUE(r.ok) << r.error;
  r = runtime::call_library(KOVI_TEST_PLUGIN, "KOVI_TEST_PROC");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(calls(), before + 2);
  EXPECT_TRUE(runtime::library_has(KOVI_TEST_PLUGIN, "KOVI_TEST_PROC"));

  r = runtime::call_library(KOVI_TEST_PLUGIN, "U_VEK");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("U_VEK"), std::string::npos);
  EXPECT_FALSE(runtime::library_has(KOVI_TEST_PLUGIN, "U_VEK"));

  r = runtime::call_library("/nonexistent/libU_VEK.so", "U_VEK");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("libU_VEK"), std::string::npos);
  // The failed lookups must not have run anything: the counter still stands at the two successful
  // calls.
  EXPECT_EQ(calls(), before + 2);
}

TEST(CallByName, SuiteNamesMapToSharedObjects) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "Build" / "plugins");
  const std::string base = dir.path.string();
  std::string upper_base = base;
  // Writes the whole temporary path in capitals, so that the lookup has to match every folder by
  // letter case alone. The cast is needed because toupper is undefined for negative char values.
  for (char& c : upper_base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string dll, so;
  } cases[] = {
      {base + "/Build/plugins/U_VEK.Dll", base + "/Build/plugins/libu_vek.so"},
      // The suite writes the whole path in capitals: the folders are found whatever their case.
      {upper_base + "/BUILD/PLUGINS/U_VEK.DLL", base + "/Build/plugins/libu_vek.so"},
      {base + "\\Build\\plugins\\CuotaFija.dll", base + "/Build/plugins/libcuotafija.so"},
      {base + "/Build/plugins/.Dll", base + "/Build/plugins/lib.so"},  // a policy without a name
      {"U_VEK.DLL", "libu_vek.so"},
      // A folder that is not there stays as written, and the load reports it.
      {"/NO/SUCH/FOLDER/X.DLL", "/NO/SUCH/FOLDER/libx.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dll);
    // For ".Dll" nothing is left before the suffix, so "lib" + "" + ".so" gives "lib.so".
    EXPECT_EQ(runtime::shared_object_path(c.dll), c.so);
  }
  EXPECT_EQ(runtime::exported_symbol("U_VEK@F"), "U_VEK_F");
  EXPECT_EQ(runtime::exported_symbol("CUOTAFIJA@F"), "CUOTAFIJA_F");

  // The folders exist by now but no libu_vek.so is in them, so the library itself is what is
  // missing.
  EXPECT_EQ(runtime::call_by_name(upper_base + "/BUILD/PLUGINS/U_VEK.DLL", "U_VEK@F"), runtime::kCallLibraryNotFound);
  // The test library under its suite name: the procedure it has runs, another one is missing.
  const std::filesystem::path lib(KOVI_TEST_PLUGIN);
  // The copy carries the name that RUNTIME_TEST_PLUGIN.DLL maps to: lower case, "lib" in front,
  // ".so" behind. The next two calls therefore load it, and only the procedure name decides
  // between 0 and 127.
  std::filesystem::copy_file(lib, dir.path / "Build" / "plugins" / "libruntime_test_plugin.so");
  const std::string dll = upper_base + "/BUILD/PLUGINS/RUNTIME_TEST_PLUGIN.DLL";
  EXPECT_EQ(runtime::call_by_name(dll, "KOVI_TEST_PROC"), 0);
  EXPECT_EQ(runtime::call_by_name(dll, "U_VEK@F"), runtime::kCallProcedureNotFound);
}

TEST(OpenDocument, DefaultOpenerReportsMissingFileAndFolder) {
  TempDir dir;
  runtime::set_document_opener(nullptr);
  // The folder exists and only the file is missing, which gives 2; below, "nada" was never
  // created, which gives 3.
  EXPECT_EQ(runtime::open_document((dir.path / "no.txt").string()), 2);
  EXPECT_EQ(runtime::open_document((dir.path / "nada" / "no.txt").string()), 3);
}

TEST(OpenDocument, ReplaceableOpener) {
  std::string asked;
  // The lambda holds a reference to the local string, so it must be uninstalled before the test
  // returns. The checks in between are EXPECTs, which do not leave the function early.
  runtime::set_document_opener([&](const std::string& p) {
    asked = p;
    return 31;
  });
  EXPECT_EQ(runtime::open_document("/tmp/x.kvz"), 31);
  EXPECT_EQ(asked, "/tmp/x.kvz");
  runtime::set_document_opener(nullptr);
}

TEST(OpenDocument, ErrorTexts) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {3, "Path not found"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {16, "This program is already running and can only have one instance running"},
      {21, "This program requires 32bit extension for Windows"},
      {31, "No program associated with this file"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(runtime::open_error_text(c.code), nullptr) << c.code;
    EXPECT_STREQ(runtime::open_error_text(c.code), c.text) << c.code;
  }
  // Having no text is not the same as success: codes up to 32 are failures, yet those listed here
  // show nothing.
  for (int silent : {1, 4, 7, 9, 17, 18, 22, 30, 32, runtime::kOpenSucceeded})
    EXPECT_EQ(runtime::open_error_text(silent), nullptr) << silent;
}

// The brackets mark text that went through the backend, so "[texto]" cannot be confused with text
// kept in the local buffer.
struct FakeClipboard : runtime::ClipboardBackend {
  std::string held;
  void set_text(const std::string& t) override { held = "[" + t + "]"; }
  std::string text() override { return held; }
};

TEST(Clipboard, LocalBufferAndBackendSeam) {
  runtime::set_clipboard_backend(nullptr);
  runtime::set_clipboard("SELECT * FROM NAX");
  EXPECT_EQ(runtime::clipboard(), "SELECT * FROM NAX");
  FakeClipboard fake;
  runtime::set_clipboard_backend(&fake);
  runtime::set_clipboard("texto");
  EXPECT_EQ(fake.held, "[texto]");
  EXPECT_EQ(runtime::clipboard(), "[texto]");
  // The fake lives on this function's stack and must be detached before it goes. The old text then
  // reappears, which shows that writing through a backend leaves the local buffer untouched.
  runtime::set_clipboard_backend(nullptr);
  EXPECT_EQ(runtime::clipboard(), "SELECT * FROM NAX");
}

}  // namespace
