#pragma once
// The one seam through which the module reads today's date and the clock. Tests set it.
#include <cstdint>
#include <functional>

namespace core {

// Today as a day number (TODAY()).
std::int32_t today();
// The time of day in hundredths after midnight plus one (CLOCK()).
std::int32_t clock();

// Replaces the source of today and the clock for the whole process; pass nullptr to return to
// the system clock. The function returns {day number, time}.
using ClockSource = std::function<void(std::int32_t& day, std::int32_t& time)>;
void set_clock_source(ClockSource src);

// A fixed instant for tests; restores the system clock when it goes out of scope.
class FixedClock {
 public:
  FixedClock(std::int32_t day, std::int32_t time);
  ~FixedClock();
  void set(std::int32_t day, std::int32_t time);
  // Moves the time on by the given hundredths (rolling into the next day).
  void advance(std::int32_t hundredths);

 private:
  struct State;
  State* s_;
};

}  // namespace core
