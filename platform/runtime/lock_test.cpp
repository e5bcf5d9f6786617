#include "platform/runtime/lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A flag another thread raises, waited for with a timeout.
struct Signal {
  std::mutex m;
  std::condition_variable cv;
  bool up = false;
  void raise() {
    std::lock_guard lk(m);
    up = true;
    cv.notify_all();
  }
  bool wait(std::chrono::milliseconds t = 20s) {
    std::unique_lock lk(m);
    return cv.wait_for(lk, t, [&] { return up; });
  }
};

TEST(ModuleLock, ReentrantDepthAndUnlockedWithoutHoldingIsHarmless) {
  EXPECT_FALSE(runtime::holds_module_lock());
  {
    runtime::Unlocked u;  // not held: nothing to let go
    EXPECT_EQ(runtime::module_lock_depth(), 0);
  }
  {
    runtime::ModuleLock a;
    runtime::ModuleLock b;
    EXPECT_EQ(runtime::module_lock_depth(), 2);
  }
  EXPECT_EQ(runtime::module_lock_depth(), 0);
}

TEST(ModuleLock, UnlockedLetsAnotherThreadInAndRetakesToTheSameDepth) {
  Signal other_has_it, let_go;
  int shared = 0;  // guarded by the module lock
  runtime::ModuleLock outer;
  runtime::ModuleLock inner;  // held twice: Unlocked must let go of both
  std::thread other([&] {
    runtime::ModuleLock lock;
    shared = 42;
    EXPECT_EQ(runtime::module_lock_depth(), 1);
    other_has_it.raise();
    let_go.wait();
  });
  {
    runtime::Unlocked u;
    EXPECT_EQ(runtime::module_lock_depth(), 0);
    ASSERT_TRUE(other_has_it.wait()) << "the other thread never got the lock while it was let go";
    let_go.raise();
  }
  // Back with the lock, at the same depth, after the other thread let go of it.
  EXPECT_EQ(runtime::module_lock_depth(), 2);
  EXPECT_EQ(shared, 42);
  other.join();
}

TEST(ModuleLock, ThreadsThatYieldNeverRunTogether) {
  // Each thread increments a plain counter in two steps around nothing but its own code; threads
  // interleave only at the Unlocked yield points, so no increment is ever lost.
  long counter = 0;
  int inside = 0;
  bool overlap = false;
  auto work = [&] {
    runtime::ModuleLock lock;
    for (int i = 0; i < 2000; ++i) {
      if (++inside != 1) overlap = true;
      long v = counter;
      counter = v + 1;
      --inside;
      runtime::Unlocked yield;
    }
  };
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i) ts.emplace_back(work);
  for (auto& t : ts) t.join();
  EXPECT_EQ(counter, 8000);
  EXPECT_FALSE(overlap);
}

}  // namespace
