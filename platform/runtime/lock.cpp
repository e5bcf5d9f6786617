#include "platform/runtime/lock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace runtime {

namespace {

// A ticket lock with an owner and a depth: re-entrant for the owner, first come first served for
// the others (a thread that lets the lock go at a yield point and asks again queues behind the
// threads already waiting).
struct LockState {
  std::mutex m;
  std::condition_variable cv;
  std::thread::id owner{};
  int depth = 0;
  std::uint64_t next_ticket = 0;
  std::uint64_t serving = 0;
};

LockState& state() {
  static LockState s;
  return s;
}

void acquire(int depth) {
  LockState& s = state();
  std::unique_lock lk(s.m);
  const auto me = std::this_thread::get_id();
  if (s.depth > 0 && s.owner == me) {
    s.depth += depth;
    return;
  }
  const std::uint64_t ticket = s.next_ticket++;
  s.cv.wait(lk, [&] { return s.depth == 0 && s.serving == ticket; });
  ++s.serving;
  s.owner = me;
  s.depth = depth;
}

// Lets go of the lock completely; returns the depth it was held at (0 when not held).
int release_all() {
  LockState& s = state();
  std::lock_guard lk(s.m);
  if (s.depth == 0 || s.owner != std::this_thread::get_id()) return 0;
  const int d = s.depth;
  s.depth = 0;
  s.owner = {};
  s.cv.notify_all();
  return d;
}

}  // namespace

ModuleLock::ModuleLock() { acquire(1); }

ModuleLock::~ModuleLock() {
  LockState& s = state();
  std::lock_guard lk(s.m);
  if (s.depth > 0 && s.owner == std::this_thread::get_id() && --s.depth == 0) {
    s.owner = {};
    s.cv.notify_all();
  }
}

Unlocked::Unlocked() : depth_(release_all()) {}

Unlocked::~Unlocked() {
  if (depth_ > 0) acquire(depth_);
}

bool holds_module_lock() { return module_lock_depth() > 0; }

int module_lock_depth() {
  LockState& s = state();
  std::lock_guard lk(s.m);
  return s.owner == std::this_thread::get_id() ? s.depth : 0;
}

}  // namespace runtime
