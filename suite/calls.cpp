/*
 * Keeps one log of entry calls, in the order they arrive, behind one mutex; readers get a copy, so
 * later notes never change it.
 */
#include <mutex>

#include "suite/libraries.h"

namespace siblings {

namespace {
std::mutex g_mu;
std::vector<Call> g_calls;
}  // namespace

void note_call(std::string entry, const void* em, const void* sm) {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.push_back(Call{std::move(entry), em, sm});
}

std::vector<Call> calls() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_calls;
}

void clear_calls() {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.clear();
}

}  // namespace siblings
