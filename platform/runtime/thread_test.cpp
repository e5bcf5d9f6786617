/*
 * Checks the runtime from the host's side: thread numbers, event queues, idle detection, the error
 * manager, the exit handler and the ini settings. Started procedures mostly capture the test's
 * locals by reference, so a test waits for its threads before those locals go out of scope. The
 * tests share one process and so one thread registry, one presenter, one exit handler and the host
 * thread's queue; a test that installs a presenter or handler takes it out again. The settings
 * tests that write files work in a temporary folder named with the process id.
 */
#include "platform/runtime/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <unistd.h>

#include "platform/runtime/lock.h"
#include "platform/runtime/managers.h"

namespace {

using namespace std::chrono_literals;
using runtime::Event;
using runtime::EventKind;
using runtime::Thread;

// A ceiling for waits that should succeed. Waits that are meant to time out use short limits of
// their own, such as 200ms, because a passing run sits through them in full.
constexpr auto kTimeout = 20s;

TEST(Threads, HostThreadIsOneAndStartsGiveIncreasingNumbers) {
  EXPECT_EQ(Thread::current().number(), 1);
  EXPECT_FALSE(Thread::current().started());
  std::vector<int> inside_numbers;  // guarded by the module lock the procedures hold
  std::vector<int> returned;
  for (int i = 0; i < 3; ++i)
    returned.push_back(runtime::start([&] { inside_numbers.push_back(Thread::current().number()); }));
  ASSERT_TRUE(runtime::wait_all_finished(kTimeout));
  ASSERT_EQ(returned.size(), 3u);
  EXPECT_GT(returned[0], 1);
  EXPECT_LT(returned[0], returned[1]);
  EXPECT_LT(returned[1], returned[2]);
  // Compared as sets because the threads may get the module lock in another order than they were
  // started: 2, 3, 4 returned and 3, 2, 4 recorded inside still match.
  std::set<int> inside(inside_numbers.begin(), inside_numbers.end());
  EXPECT_EQ(inside, std::set<int>(returned.begin(), returned.end()));
  EXPECT_EQ(Thread::find(returned[0]), nullptr) << "an ended thread leaves the registry";
}

TEST(Threads, CodesAreThreadOwnAndSharedWithNestedCalls) {
  // Set to a known value so that the last check shows the 4 written in the started thread did not
  // land here.
  Thread::current().request = 0;
  // -1 is neither of the expected values (4 and 0), so a procedure that never ran cannot pass.
  int seen_in_callee = -1, other_thread_request = -1;
  auto callee = [&] { seen_in_callee = runtime::GlobalRequest(); runtime::GlobalResponse() = 1; };
  int n = runtime::start([&] {
    runtime::GlobalRequest() = 4;
    callee();  // a called procedure runs on the caller's thread and sees its codes
    EXPECT_EQ(runtime::GlobalResponse(), 1);
  });
  ASSERT_TRUE(runtime::wait_finished(n, kTimeout));
  // Started after the first thread ended with its request code at 4; reading 0 shows that a new
  // thread does not inherit the codes of an earlier one.
  n = runtime::start([&] { other_thread_request = runtime::GlobalRequest(); });
  ASSERT_TRUE(runtime::wait_finished(n, kTimeout));
  EXPECT_EQ(seen_in_callee, 4);
  EXPECT_EQ(other_thread_request, 0);
  EXPECT_EQ(Thread::current().request, 0);
}

TEST(Threads, ProcedureRunsHoldingTheModuleLock) {
  bool held = false;
  int n = runtime::start([&] { held = runtime::holds_module_lock(); });
  ASSERT_TRUE(runtime::wait_finished(n, kTimeout));
  EXPECT_TRUE(held);
}

TEST(Threads, AnExceptionEndsOnlyItsThread) {
  // An exception that leaves the function of a plain std::thread terminates the process, so
  // getting as far as the wait already shows that the runtime catches it.
  int n = runtime::start([] { throw std::runtime_error("boom"); });
  EXPECT_TRUE(runtime::wait_finished(n, kTimeout));
}

TEST(Threads, NotifyAndPostReachTheirThreadInOrder) {
  std::vector<Event> got;
  // The predicate accepts any event, so `got` records the order in which the queue hands them out.
  int n = runtime::start([&] {
    for (int i = 0; i < 2; ++i)
      if (auto e = Thread::current().wait_event([](const Event&) { return true; },
                                                std::chrono::steady_clock::now() + kTimeout))
        got.push_back(*e);
    // And the tree's way of telling the host: code 1 to the first thread.
    runtime::notify(1, 1, 0);
  });
  // The arguments are the code, the receiving thread and the parameter; the sender is filled in
  // from the calling thread, here 1. The receiver may not be waiting yet, in which case the event
  // stays queued until it is.
  EXPECT_TRUE(runtime::notify(2, n, 7));
  EXPECT_TRUE(runtime::post(99999, n));
  std::optional<Event> back;
  for (;;) {  // the host's thread may have older messages of its own; take until the notification
    back = runtime::next_message(kTimeout);
    // An empty result means the time ran out; the loop ends there and the has_value check below
    // reports it.
    if (!back || back->kind == EventKind::Notify) break;
  }
  ASSERT_TRUE(runtime::wait_finished(n, kTimeout));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, EventKind::Notify);
  EXPECT_EQ(got[0].notify_code, 2);
  EXPECT_EQ(got[0].sender, 1);
  EXPECT_EQ(got[0].parameter, 7);
  EXPECT_EQ(got[1].kind, EventKind::User);
  EXPECT_EQ(got[1].number, 99999);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->notify_code, 1);
  EXPECT_EQ(back->sender, n);
  EXPECT_EQ(back->parameter, 0);
  EXPECT_FALSE(runtime::post(99999, n)) << "a thread that ended takes no more events";
  // No thread has this number, and that gives the same false as a thread that has ended.
  EXPECT_FALSE(runtime::notify(2, 987654, 0));
}

TEST(Threads, WaitEventLeavesOtherEventsQueuedInOrder) {
  Thread& t = Thread::current();
  // Earlier tests may have left events for the host's thread; they would be taken by the polls
  // below in place of 1 and 3.
  t.queue().purge([](const Event&) { return true; });
  runtime::post(1);
  runtime::post(2);
  runtime::post(3);
  // Takes the middle event out of 1, 2, 3. The events are posted beforehand because this wait has
  // no deadline.
  auto two = t.wait_event([](const Event& e) { return e.number == 2; });
  ASSERT_TRUE(two);
  EXPECT_EQ(two->number, 2);
  auto first = t.poll_event([](const Event&) { return true; });
  auto second = t.poll_event([](const Event&) { return true; });
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(second->number, 3);
  // The queue is empty by now, so even a predicate that accepts anything must come back without an
  // event at the deadline.
  EXPECT_FALSE(t.wait_event([](const Event&) { return true; }, std::chrono::steady_clock::now() + 1ms));
}

TEST(Threads, AllIdleOnceEveryThreadWaitsHavingSeenItsEvents) {
  std::mutex m;
  int handled = 0;
  int n = runtime::start([&] {
    // Waits without a deadline; the event numbered 0 is this test's signal to leave the loop.
    while (auto e = Thread::current().wait_event([](const Event&) { return true; })) {
      if (e->number == 0) break;
      // The host reads `handled` while this thread is still alive, so the end of the thread cannot
      // order the two accesses and the mutex must.
      std::lock_guard lk(m);
      handled += e->number;
    }
  });
  runtime::post(5, n);
  runtime::post(6, n);
  // Idle has to mean that both events were taken and handled, 5 + 6 = 11. If a thread with events
  // still queued counted as idle, the sum could be read as 0 or 5.
  ASSERT_TRUE(runtime::wait_all_idle(kTimeout));
  {
    std::lock_guard lk(m);
    EXPECT_EQ(handled, 11);
  }
  runtime::post(0, n);
  EXPECT_TRUE(runtime::wait_finished(n, kTimeout));
}

// Steps of a long process that the test lets through one at a time.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // `reached` is the last step the process announced, `opened` the last one the test let through,
  // and `done` the last one the process left. All three are guarded by `m`.
  int opened = 0, reached = 0, done = 0;
  // Called by the process: announces the step, then blocks until the test opens it. The wait
  // releases `m`, which lets open() and finished() in, and holds it again when `done` is set. One
  // condition variable serves both directions, hence notify_all.
  void pass(int step) {
    std::unique_lock lk(m);
    reached = step;
    cv.notify_all();
    cv.wait(lk, [&] { return opened >= step; });
    done = step;
  }
  void open(int step) {
    std::lock_guard lk(m);
    opened = step;
    cv.notify_all();
  }
  // Called by the test. Comparing with >= lets it return at once when the process got there first.
  void wait_reached(int step) {
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return reached >= step; });
  }
  int finished() {
    std::lock_guard lk(m);
    return done;
  }
};

TEST(Threads, AYieldPointPassedBeforeTheWaitLeavesTheThreadBusy) {
  Gate gate;
  int n = runtime::start([&] {
    Thread& t = Thread::current();
    for (int step = 1; step <= 2; ++step) {
      (void)t.poll_event([](const Event&) { return true; });  // the process's yield point: nothing waiting
      gate.pass(step);                                         // then its work, up to the next one
    }
    (void)t.wait_event([](const Event&) { return true; });
  });
  gate.wait_reached(1);
  // The process polled before it reached the gate, so that yield point is older than this wait and
  // does not count.
  EXPECT_FALSE(runtime::wait_all_idle(200ms)) << "it yielded, then went on working";
  // The wait needs a thread of its own so that the test can open the gate while it is under way.
  // With a deferred launch nothing would run until get(), and wait_for would not report a timeout.
  auto settled = std::async(std::launch::async, [] { return runtime::wait_all_idle(kTimeout); });
  EXPECT_EQ(settled.wait_for(100ms), std::future_status::timeout) << "no yield point since the wait began";
  gate.open(1);
  // Opening step 1 lets the process go round its loop and poll again; that poll falls within the
  // wait and satisfies it, although the process then stops at gate 2.
  EXPECT_TRUE(settled.get()) << "its next yield point";
  // Step 2 may have been announced by now but cannot be done, since its gate is still shut.
  EXPECT_EQ(gate.finished(), 1);
  gate.wait_reached(2);
  EXPECT_FALSE(runtime::wait_all_idle(200ms)) << "the last yield point is behind it";
  gate.open(2);
  EXPECT_TRUE(runtime::wait_all_idle(kTimeout));
  EXPECT_EQ(gate.finished(), 2) << "idle once it waits for the user again";
  // The process's last wait takes any event, so this one lets it end.
  runtime::post(0, n);
  EXPECT_TRUE(runtime::wait_finished(n, kTimeout));
}

TEST(ErrorManager, ProcedureNamesNestPerThread) {
  runtime::DefaultErrorManager em;
  em.set_procedure_name("Renu:BrwNAX");
  em.set_procedure_name("Renu:FrmNAX");
  std::string other_before, other_after;
  // Both threads use the same manager object; the empty name read first shows that the host's two
  // names are not visible here.
  int n = runtime::start([&] {
    other_before = em.procedure_name();
    em.set_procedure_name("Kovim:TreeApp");
    other_after = em.procedure_name();
  });
  ASSERT_TRUE(runtime::wait_finished(n, kTimeout));
  EXPECT_EQ(other_before, "");
  EXPECT_EQ(other_after, "Kovim:TreeApp");
  EXPECT_EQ(em.procedure_name(), "Renu:FrmNAX");
  // Without an argument the call drops the innermost name, so the one set before it shows again.
  em.set_procedure_name();
  EXPECT_EQ(em.procedure_name(), "Renu:BrwNAX");
  em.set_procedure_name();
  em.set_procedure_name();  // one too many: stays empty
  EXPECT_EQ(em.procedure_name(), "");
}

struct RecordingPresenter : runtime::Presenter {
  std::vector<std::string> shown;
  int answer = runtime::button::No;
  bool end = false;
  int message(const std::string& text, const std::string& caption, runtime::Icon, int, int) override {
    // Kept as "caption:text", which the expected list below relies on.
    shown.push_back(caption + ":" + text);
    return answer;
  }
  bool stop(const std::string& text) override {
    shown.push_back("stop:" + text);
    return end;
  }
};

TEST(ErrorManager, MessagesGoThroughThePresenterOrAnswerTheirDefault) {
  runtime::DefaultErrorManager em;
  runtime::set_presenter(nullptr);
  // With no presenter the answer is the default button: the No given here, and Yes in the next
  // call, which names none.
  EXPECT_EQ(em.message("x", "c", runtime::Icon::Question, runtime::button::YesNo, runtime::button::No),
            runtime::button::No);
  EXPECT_EQ(em.message("x", "c", runtime::Icon::Question, runtime::button::YesNo), runtime::button::Yes);
  EXPECT_TRUE(em.stop("sin presentador"));
  RecordingPresenter p;
  runtime::set_presenter(&p);
  EXPECT_EQ(em.message("Revise el dato", "Revise"), runtime::button::No);
  // The presenter's true means end, and the manager's stop() then returns false, the opposite of
  // what it gave without a presenter.
  p.end = true;
  EXPECT_FALSE(em.stop("falló"));
  // The runtime holds a pointer to the local `p`, so it is taken out before `p` goes away.
  runtime::set_presenter(nullptr);
  EXPECT_EQ(p.shown, (std::vector<std::string>{"Revise:Revise el dato", "stop:falló"}));
  EXPECT_EQ(Thread::current().status.last_message, "falló");
}

TEST(Halt, CallsTheExitHandler) {
  int code = -1;
  // The handler only records the code, so halt() comes back to the test. It refers to a local and
  // is removed right after.
  runtime::set_exit_handler([&](int c) { code = c; });
  runtime::halt(3);
  runtime::set_exit_handler(nullptr);
  EXPECT_EQ(code, 3);
}

TEST(Settings, RoundTripThroughTheIniFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("kovi_ini_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "KOVI.INI").string();
  {
    // This object lives in a scope of its own, so the values checked afterwards come from the file
    // and not from its memory.
    runtime::IniSettings ini(file);
    EXPECT_EQ(ini.file(), file);
    EXPECT_EQ(ini.fetch("Preview", "Zoom", "100"), "100");
    // The default handed to fetch above was returned but not stored.
    EXPECT_FALSE(ini.try_fetch("Preview", "Zoom"));
    ini.update("Preview", "Zoom", "75");
    ini.update("Preview", "Título", "Configuración ñandú");
    ini.update("Otra", "Zoom", "1");
    ini.update("Otra", "Borrar", "x");
    ini.remove("Otra", "Borrar");
    ini.flush();
  }
  runtime::IniSettings again(file);
  EXPECT_EQ(again.fetch("Preview", "Zoom"), "75");
  EXPECT_EQ(again.fetch("Preview", "Título"), "Configuración ñandú");
  EXPECT_EQ(again.fetch("Otra", "Zoom"), "1");
  EXPECT_FALSE(again.try_fetch("Otra", "Borrar"));
  std::filesystem::remove_all(dir);
}

// Removing a secret from the settings file takes out its line and nothing else; a file that cannot
// be rewritten says so instead of keeping the secret in silence.
TEST(Settings, EraseTakesOutOneLineAndReportsAFileItCannotRewrite) {
  const auto dir = std::filesystem::temp_directory_path() / ("kovi_ini_erase_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "KOVI.INI").string();
  // Mixes CRLF line ends, comments, blanks around an equals sign, a line that is no entry and a
  // second Clave in another section, so that damage to any of them shows in the comparison.
  const std::string before =
      "; instalación desatendida\r\n[Instalacion]\r\nUsuario=instalador\r\nClave = secreto de instalacion\r\n"
      "linea que el lector no entiende\r\n[Kovi]\r\nBoton=S   ; nota\r\nClave=otra seccion\r\n";
  auto write = [&](const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // when write() returns. Binary mode keeps the line ends as given.
    std::ofstream(file, std::ios::binary) << text;
  };
  auto read = [&] {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  write(before);
  {
    runtime::IniSettings ini(file);
    ASSERT_EQ(ini.fetch("Instalacion", "Clave"), "secreto de instalacion");
    std::string error;
    ASSERT_TRUE(ini.erase("Instalacion", "Clave", error)) << error;
    EXPECT_FALSE(ini.try_fetch("Instalacion", "Clave"));
    EXPECT_EQ(ini.fetch("Kovi", "Clave"), "otra seccion");
    EXPECT_TRUE(ini.erase("Instalacion", "Clave", error)) << "nothing left to remove";
  }
  EXPECT_EQ(read(),
            "; instalación desatendida\r\n[Instalacion]\r\nUsuario=instalador\r\n"
            "linea que el lector no entiende\r\n[Kovi]\r\nBoton=S   ; nota\r\nClave=otra seccion\r\n");

  // The file gone and a folder in its place: it cannot be rewritten.
  write(before);
  {
    runtime::IniSettings ini(file);
    ASSERT_EQ(ini.fetch("Instalacion", "Clave"), "secreto de instalacion");
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    std::string error;
    EXPECT_FALSE(ini.erase("Instalacion", "Clave", error));
    EXPECT_FALSE(error.empty());
    // Takes away the empty folder so that the next write() can create a file under the name.
    std::filesystem::remove(file);
  }
  if (::geteuid() != 0) {  // the superuser writes read-only files all the same
    write(before);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    runtime::IniSettings ini(file);
    std::string error;
    EXPECT_FALSE(ini.erase("Instalacion", "Clave", error));
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(read(), before);
  }
  std::filesystem::remove_all(dir);
}

// Writing one entry changes its line (or adds one at the end of its section, or the section at
// the end of the file) and leaves every other line as it was, comments and line ends included.
TEST(Settings, WriteChangesOneLineAndLeavesTheRestOfTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("kovi_ini_write_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "KOVI.INI").string();
  auto read = [&] {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // An empty `before` makes an empty file and nullopt makes none; the two are separate cases.
  const struct {
    const char* name;
    std::optional<std::string> before;  // none: no file
    std::string after;
  } cases[] = {
      {"its own line replaced, line ends kept", "; nota\r\n[Ventanas]\r\nP.ana=1x1\r\n[Kovi]\r\nBoton=S ; x\r\n",
       "; nota\r\n[Ventanas]\r\nP.ana=900x600\r\n[Kovi]\r\nBoton=S ; x\r\n"},
      {"a new entry at the end of its section", "[Ventanas]\nA.b=1x1\n; fin\n\n[Kovi]\nBoton=S\n",
       "[Ventanas]\nA.b=1x1\n; fin\nP.ana=900x600\n\n[Kovi]\nBoton=S\n"},
      {"the section last, without a line end", "[Ventanas]\nA.b=1x1", "[Ventanas]\nA.b=1x1\nP.ana=900x600\n"},
      {"a new section at the end", "[Kovi]\nBoton=S", "[Kovi]\nBoton=S\n[Ventanas]\nP.ana=900x600\n"},
      {"the same name in another section stays", "[Kovi]\nP.ana=propia\n",
       "[Kovi]\nP.ana=propia\n[Ventanas]\nP.ana=900x600\n"},
      {"an entry written twice becomes one", "[Ventanas]\nP.ana=1\nP.ana = 2\n", "[Ventanas]\nP.ana=900x600\n"},
      {"an empty file", "", "[Ventanas]\nP.ana=900x600\n"},
      {"no file", std::nullopt, "[Ventanas]\nP.ana=900x600\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file, which the "no file" case depends on. A name that is not
    // there is no error.
    std::filesystem::remove(file);
    if (c.before) std::ofstream(file, std::ios::binary) << *c.before;
    runtime::IniSettings ini(file);
    std::string error;
    ASSERT_TRUE(ini.write("Ventanas", "P.ana", "900x600", error)) << error;
    EXPECT_EQ(ini.fetch("Ventanas", "P.ana"), "900x600");
    EXPECT_EQ(read(), c.after);
  }
  // What the reader would split, cut or take for a type is quoted; a name it would take for a
  // group goes through the settings object. Each reads back as it was written.
  for (const auto& [entry, value] : std::vector<std::pair<std::string, std::string>>{
           {"P.ana", "900x600|?Browse:1=120,-,80"}, {"P.ana", "a;b#c=\"d\"\\e"}, {"P.ana", "@ByteArray(x)"},
           {"P.ana", " con blancos "}, {"P.ana", ""}, {"a/b", "x,y"}, {"P.ana", "José"}}) {
    SCOPED_TRACE(entry + " = " + value);
    std::ofstream(file, std::ios::binary) << "; nota\n[Kovi]\nBoton=S\n";
    {
      runtime::IniSettings ini(file);
      std::string error;
      ASSERT_TRUE(ini.write("Ventanas", entry, value, error)) << error;
    }
    runtime::IniSettings again(file);
    // try_fetch tells an entry with an empty value from a missing one, which the empty value in
    // the list needs.
    EXPECT_EQ(again.try_fetch("Ventanas", entry), value);
    EXPECT_EQ(again.fetch("Kovi", "Boton"), "S");
  }
  if (::geteuid() != 0) {  // the superuser writes read-only files all the same
    const std::string before = "[Ventanas]\nP.ana=1x1\n";
    std::ofstream(file, std::ios::binary) << before;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    runtime::IniSettings ini(file);
    std::string error;
    EXPECT_FALSE(ini.write("Ventanas", "P.ana", "900x600", error));
    EXPECT_FALSE(error.empty());
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(read(), before);
  }
  std::filesystem::remove_all(dir);
}

TEST(Settings, RelativeNameGoesToTheUserConfigFolder) {
  const std::string p = runtime::settings_path("KOVI.INI");
  EXPECT_TRUE(std::filesystem::path(p).is_absolute());
  EXPECT_EQ(std::filesystem::path(p).filename(), "KOVI.INI");
  // An absolute name comes back unchanged.
  EXPECT_EQ(runtime::settings_path("/tmp/x/OTRO.INI"), "/tmp/x/OTRO.INI");
}

}  // namespace
