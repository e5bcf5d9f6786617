#pragma once
// The module lock: one process-wide lock that guards every piece of module state (globals, record
// buffers shared through them, window models). A procedure thread holds it while its code runs and
// lets it go only while it waits: for the next event of its window, for a dialog's answer, or at a
// long process's yield point. So procedure threads interleave only at those points, the way the
// module's threads are meant to, and no two threads ever touch module state at the same time.
//
// The lock is re-entrant (a thread may take it again while holding it) and fair: threads waiting
// for it get it in the order they asked.
//
//   runtime::ModuleLock lock;          // take it (or take it once more)
//   { runtime::Unlocked u; wait(); }   // let it go completely while waiting, retake to the same depth
//
// Drivers (the scripted one, the Qt one) never take it: they work on published snapshots and post
// events back.
namespace runtime {

class ModuleLock {
 public:
  ModuleLock();
  ~ModuleLock();
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
};

// Releases the module lock fully (whatever the depth the calling thread holds it at) and retakes it
// to the same depth when destroyed. Does nothing when the calling thread does not hold the lock.
class Unlocked {
 public:
  Unlocked();
  ~Unlocked();
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  int depth_ = 0;
};

// True when the calling thread holds the module lock.
bool holds_module_lock();
// The depth at which the calling thread holds it (0 when it does not).
int module_lock_depth();

}  // namespace runtime
