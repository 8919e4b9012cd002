#pragma once
// Two parts of a piece of work at once: the second on a thread of its own,
// the first on the caller's. Where no thread is to be had, the second
// follows the first on the caller's thread; either way both are done when
// this returns. The parts must not touch the same memory.

#include <system_error>
#include <thread>

namespace zsurf {

template <typename First, typename Second>
void OnTwoThreads(First&& first, Second&& second) {
  std::jthread other;
  try {
    other = std::jthread(second);
  } catch (const std::system_error&) {
    // No thread to be had: the second part follows on this one.
  }
  first();
  if (other.joinable()) {
    other.join();
  } else {
    second();
  }
}

}  // namespace zsurf
