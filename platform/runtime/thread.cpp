/*
 * Gives each thread that uses the runtime a numbered context with its event queue and database
 * session, and keeps the living ones in a process-wide registry. start() registers a context
 * before launching its thread, while a host thread is adopted when it first asks for its own.
 * Posting looks a context up by number and pushes into its queue. At the end of a thread its
 * session closes first, then its queue, and only then does it leave the registry, which wakes the
 * waiting functions. The registry's mutex is separate from the module lock and is held only
 * briefly or inside a condition wait.
 */
#include "platform/runtime/thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/db/session.h"
#include "platform/runtime/lock.h"

namespace runtime {

// Keeps an opened session together with the Use that makes it current on the thread.
struct Thread::SessionHolder {
  std::unique_ptr<db::Session> session;
  std::unique_ptr<db::Session::Use> use;
  ~SessionHolder() {
    use.reset();  // the previous current session comes back before this one closes
    session.reset();
  }
};

namespace {

// The mutex guards the map and the connection; the counter is atomic because numbers are drawn
// before the mutex is taken. Shared pointers let a context that was looked up outlive its entry.
struct Registry {
  std::mutex m;
  std::condition_variable ended;
  std::map<int, std::shared_ptr<Thread>> threads;
  std::atomic<int> next{1};
  std::optional<db::ConnectionSpec> conn;
};

// Never destroyed: threads may still ask for it while the process ends.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

void unregister(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  r.threads.erase(number);
  // Wakes all waiters, since each may be waiting for a different thread or for all of them.
  r.ended.notify_all();
}

thread_local std::shared_ptr<Thread> t_current;

// A host thread's context lives as long as the thread; when it ends, its session closes (on the
// thread itself) and the context leaves the registry.
struct AdoptedGuard {
  ~AdoptedGuard() {
    // A started thread has already cleared its context in start(), so nothing is cleaned up twice.
    if (!t_current) return;
    t_current->close_session();
    t_current->queue().close();
    unregister(t_current->number());
    t_current.reset();
  }
};
thread_local AdoptedGuard t_adopted_guard;

}  // namespace

struct ThreadAccess {
  static std::shared_ptr<Thread> make(bool started, int stack_size) {
    Registry& r = registry();
    // The constructor is private and open to this friend, which is why make_shared is not used.
    std::shared_ptr<Thread> t(new Thread(r.next.fetch_add(1), started, stack_size));
    std::lock_guard lk(r.m);
    r.threads[t->number()] = t;
    return t;
  }
};

Thread::Thread(int number, bool started, int stack_size)
    : number_(number), started_(started), stack_size_(stack_size) {}

Thread::~Thread() = default;

Thread& Thread::current() {
  if (!t_current) {
    (void)&t_adopted_guard;  // make sure the guard exists on this thread before the context
    t_current = ThreadAccess::make(false, 0);
  }
  return *t_current;
}

std::shared_ptr<Thread> Thread::find(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  auto it = r.threads.find(number);
  return it == r.threads.end() ? nullptr : it->second;
}

db::Session& Thread::session() {
  if (session_) return *session_->session;
  // A session the host opened is used but not stored in session_, so close_session() leaves it
  // open.
  if (db::Session* s = db::Session::current()) return *s;
  std::optional<db::ConnectionSpec> conn = database();
  if (!conn) throw std::logic_error("runtime: no database connection was set for the procedure threads");
  // The holder is stored only once complete. If opening the database throws, session_ stays empty
  // and a later call tries again.
  auto h = std::make_unique<SessionHolder>();
  h->session = std::make_unique<db::Session>(*conn);
  h->use = std::make_unique<db::Session::Use>(*h->session);
  session_ = std::move(h);
  return *session_->session;
}

bool Thread::has_session() const { return session_ != nullptr || db::Session::current() != nullptr; }

void Thread::close_session() { session_.reset(); }

std::optional<Event> Thread::wait_event(const EventQueue::Match& match,
                                        std::optional<std::chrono::steady_clock::time_point> deadline) {
  // Other threads may commit while this one waits: a read still open now may be stale after it.
  if (db::Session* s = db::Session::current()) s->note_wait();
  // Destroyed after the result has been built, so the module lock is held again when the caller
  // gets the event. The match function runs without that lock.
  Unlocked u;
  return queue_.take(match, deadline);
}

std::optional<Event> Thread::poll_event(const EventQueue::Match& match) {
  Unlocked u;
  return queue_.try_take(match);
}

int start(std::function<void()> proc, int stack_size) {
  (void)Thread::current();  // the starting thread gets its number first
  // Registered before the thread exists, so the returned number can be posted to or waited for at
  // once, even if the procedure has not begun.
  std::shared_ptr<Thread> t = ThreadAccess::make(true, stack_size);
  const int number = t->number();
  std::thread([t, proc = std::move(proc)]() mutable {
    t_current = t;
    {
      ModuleLock lock;
      // An exception leaving a thread function would end the whole process. Here it is reported
      // and the cleanup below still runs.
      try {
        proc();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "kovi: thread %d ended by an exception: %s\n", t->number(), e.what());
      } catch (...) {
        std::fprintf(stderr, "kovi: thread %d ended by an exception\n", t->number());
      }
      proc = nullptr;  // what the procedure captured goes while the lock is held
      t->close_session();
    }
    t->queue().close();
    t_current.reset();
    // Comes last, so wait_finished() returns true only after the session and the queue are closed.
    unregister(t->number());
  }).detach();
  return number;
}

void set_database(const db::ConnectionSpec& conn) {
  // The provider runs on the thread that asks, so each thread gets its own session. A later change
  // of connection affects only sessions opened after it.
  db::set_session_provider([]() -> db::Session* { return &Thread::current().session(); });
  Registry& r = registry();
  std::lock_guard lk(r.m);
  r.conn = conn;
}

std::optional<db::ConnectionSpec> database() {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  return r.conn;
}

bool post_event(int thread_number, Event e) {
  // Number 0 means the caller, which is given a context here if it has none. The shared pointer
  // keeps the queue alive should the thread end before the push.
  std::shared_ptr<Thread> t = thread_number == 0 ? Thread::find(Thread::current().number()) : Thread::find(thread_number);
  return t && t->queue().push(std::move(e));
}

bool notify(int code, int thread_number, int parameter) {
  Event e;
  e.kind = EventKind::Notify;
  e.notify_code = code;
  e.sender = Thread::current().number();
  e.parameter = parameter;
  return post_event(thread_number, std::move(e));
}

bool post(int event, int thread_number, int window) {
  Event e;
  e.kind = EventKind::User;
  e.number = event;
  e.window = window;
  return post_event(thread_number, std::move(e));
}

std::optional<Event> next_message(std::chrono::milliseconds timeout) {
  return Thread::current().wait_event([](const Event&) { return true; },
                                      std::chrono::steady_clock::now() + timeout);
}

namespace {
// A snapshot in ascending number order, which wait_all_idle() relies on to compare two of them
// position by position.
std::vector<std::shared_ptr<Thread>> started_contexts() {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  std::vector<std::shared_ptr<Thread>> out;
  for (auto& [n, t] : r.threads)
    if (t->started()) out.push_back(t);
  return out;
}
}  // namespace

std::vector<int> started_threads() {
  std::vector<int> out;
  for (auto& t : started_contexts()) out.push_back(t->number());
  return out;
}

bool wait_finished(int thread_number, std::chrono::milliseconds timeout) {
  Registry& r = registry();
  std::unique_lock lk(r.m);
  // Also true at once for a number that was never given out, as only absence from the registry is
  // tested.
  return r.ended.wait_for(lk, timeout, [&] { return r.threads.count(thread_number) == 0; });
}

bool wait_all_finished(std::chrono::milliseconds timeout) {
  Registry& r = registry();
  std::unique_lock lk(r.m);
  return r.ended.wait_for(lk, timeout, [&] {
    for (auto& [n, t] : r.threads)
      if (t->started()) return false;
    return true;
  });
}

bool wait_all_idle(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto before = started_contexts();
    std::vector<std::uint64_t> since;
    // All counters are read before the first wait, so a yield made while waiting for another
    // thread still counts.
    for (auto& t : before) since.push_back(t->queue().yields());
    for (std::size_t i = 0; i < before.size(); ++i)
      if (!before[i]->queue().wait_idle(deadline, since[i])) return false;
    // Settled only when nothing moved meanwhile: no thread started, none woken again.
    auto after = started_contexts();
    // With threads 2 and 3 at first, a thread 4 started by 2 during the wait makes the sizes 2 and
    // 3, and the round is repeated.
    bool still = after.size() == before.size();
    for (std::size_t i = 0; still && i < after.size(); ++i)
      still = after[i] == before[i] && after[i]->queue().idle(since[i]);
    if (still) return true;
    // Ends the loop when threads keep starting or waking although each single wait succeeds.
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

}  // namespace runtime
