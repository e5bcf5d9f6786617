/*
 * Passes events from any thread to the one that owns the queue and tells drivers when that owner
 * has nothing left to do. One mutex guards all state; cv_ wakes the owner on a push or close, and
 * idle_cv_ wakes drivers when the owner blocks, yields or leaves take(). Idleness rests on two
 * counters: pushed_ numbers the arrivals, and seen_ is the number reached when the owner last
 * searched in vain.
 */
#include "platform/runtime/event.h"

#include <algorithm>

namespace runtime {

const char* event_name(EventKind k) {
  switch (k) {
    case EventKind::Accepted: return "Accepted";
    case EventKind::NewSelection: return "NewSelection";
    case EventKind::Selected: return "Selected";
    case EventKind::OpenWindow: return "OpenWindow";
    case EventKind::CloseWindow: return "CloseWindow";
    case EventKind::Timer: return "Timer";
    case EventKind::AlertKey: return "AlertKey";
    case EventKind::MouseLeft: return "MouseLeft";
    case EventKind::MouseRight: return "MouseRight";
    case EventKind::MouseDouble: return "MouseDouble";
    case EventKind::Expanded: return "Expanded";
    case EventKind::Contracted: return "Contracted";
    case EventKind::Scrolled: return "Scrolled";
    case EventKind::Edited: return "Edited";
    case EventKind::Sized: return "Sized";
    case EventKind::User: return "User";
    case EventKind::Notify: return "Notify";
    case EventKind::Answer: return "Answer";
  }
  return "?";
}

bool EventQueue::push(Event e) {
  std::lock_guard lk(m_);
  if (closed_) return false;
  e.seq = ++pushed_;
  q_.push_back(std::move(e));
  cv_.notify_all();
  return true;
}

std::optional<Event> EventQueue::take(const Match& match, std::optional<Clock::time_point> deadline) {
  std::unique_lock lk(m_);
  for (;;) {
    // The predicate runs with m_ held, so it must not call back into this queue. Searching before
    // waiting means that a queued match is returned even when the deadline has passed.
    auto it = std::find_if(q_.begin(), q_.end(), match);
    if (it != q_.end()) {
      Event e = std::move(*it);
      q_.erase(it);
      if (waiting_) {
        waiting_ = false;
        idle_cv_.notify_all();
      }
      return e;
    }
    if (closed_) break;
    seen_ = pushed_;
    if (!waiting_) waiting_ = true;
    idle_cv_.notify_all();
    // Any push ends the wait, matching or not, and the loop searches again.
    const std::uint64_t before = pushed_;
    if (deadline) {
      if (!cv_.wait_until(lk, *deadline, [&] { return pushed_ != before || closed_; })) break;
    } else {
      cv_.wait(lk, [&] { return pushed_ != before || closed_; });
    }
  }
  if (waiting_) {
    waiting_ = false;
    idle_cv_.notify_all();
  }
  return std::nullopt;
}

std::optional<Event> EventQueue::try_take(const Match& match) {
  std::lock_guard lk(m_);
  auto it = std::find_if(q_.begin(), q_.end(), match);
  if (it == q_.end()) {
    seen_ = pushed_;
    // Counts the yield point for drivers that compare it with an earlier yields().
    ++yields_;
    idle_cv_.notify_all();
    return std::nullopt;
  }
  Event e = std::move(*it);
  q_.erase(it);
  return e;
}

void EventQueue::purge(const Match& match) {
  std::lock_guard lk(m_);
  q_.erase(std::remove_if(q_.begin(), q_.end(), match), q_.end());
}

std::size_t EventQueue::size() const {
  std::lock_guard lk(m_);
  return q_.size();
}

void EventQueue::close() {
  std::lock_guard lk(m_);
  closed_ = true;
  // Events still queued are dropped, so a blocked take() wakes and returns nothing.
  q_.clear();
  cv_.notify_all();
  idle_cv_.notify_all();
}

bool EventQueue::closed() const {
  std::lock_guard lk(m_);
  return closed_;
}

std::uint64_t EventQueue::yields() const {
  std::lock_guard lk(m_);
  return yields_;
}

bool EventQueue::wait_idle(Clock::time_point deadline, std::uint64_t since) const {
  std::unique_lock lk(m_);
  // Fixed at the call, so later pushes do not prolong the wait.
  const std::uint64_t target = pushed_;
  return idle_cv_.wait_until(lk, deadline,
                             [&] { return closed_ || ((waiting_ || yields_ > since) && seen_ >= target); });
}

bool EventQueue::idle(std::uint64_t since) const {
  std::lock_guard lk(m_);
  return closed_ || ((waiting_ || yields_ > since) && seen_ >= pushed_);
}

}  // namespace runtime
