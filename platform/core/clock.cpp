/*
 * Serves the date and the time of day from a source that is replaceable process-wide, or from the
 * system's local time when none is set. A reading yields both values and each caller keeps one, so
 * two calls are two separate readings.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/core/date.h"

namespace core {

namespace {
std::mutex g_mu;
ClockSource g_src;

void system_now(std::int32_t& d, std::int32_t& t) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t tt = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&tt, &lt);
  auto cs = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  d = date_mdy(lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900);
  t = time_hms(lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(cs));
}

void now(std::int32_t& d, std::int32_t& t) {
  ClockSource src;
  {
    std::lock_guard<std::mutex> l(g_mu);
    // Copied under the lock but called after its release, so a source may itself replace the
    // source without deadlock.
    src = g_src;
  }
  if (src)
    src(d, t);
  else
    system_now(d, t);
}
}  // namespace

std::int32_t today() {
  std::int32_t d, t;
  now(d, t);
  return d;
}

std::int32_t clock() {
  std::int32_t d, t;
  now(d, t);
  return t;
}

void set_clock_source(ClockSource src) {
  std::lock_guard<std::mutex> l(g_mu);
  g_src = std::move(src);
}

struct FixedClock::State {
  std::mutex mu;
  std::int32_t day, time;
};

FixedClock::FixedClock(std::int32_t day, std::int32_t time) : s_(new State{{}, day, time}) {
  State* s = s_;
  set_clock_source([s](std::int32_t& d, std::int32_t& t) {
    std::lock_guard<std::mutex> l(s->mu);
    d = s->day;
    t = s->time;
  });
}

FixedClock::~FixedClock() {
  // The installed function holds a bare pointer to the state, so it is removed before the state is
  // freed.
  set_clock_source(nullptr);
  delete s_;
}

void FixedClock::set(std::int32_t day, std::int32_t time) {
  std::lock_guard<std::mutex> l(s_->mu);
  s_->day = day;
  s_->time = time;
}

void FixedClock::advance(std::int32_t hs) {
  std::lock_guard<std::mutex> l(s_->mu);
  // The plus-one comes off first: 8640000 advanced by 1 gives t = 8640000, which is the next day
  // at time 1.
  std::int32_t t = s_->time - 1 + hs;
  s_->day += t / 8640000;
  s_->time = t % 8640000 + 1;
}

}  // namespace core
