#pragma once
// Two parts of a piece of work at once: the second on a thread of its own,
// the first on the caller's. Where no thread is to be had, the second
// follows the first on the caller's thread; either way both are done when
// this returns. The parts must not touch the same memory.

#include <algorithm>
#include <chrono>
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

// Where to split a piece of work that is done again and again (a frame
// after a frame) so that both threads take about as long: the share of the
// first part, moved after each run half way towards the share at which the
// run's two parts, at the rates they showed, would have taken equally long.
// The split decides only which thread does what, never what comes out.
class TwoThreadBalance {
 public:
  double FirstShare() const { return share_; }

  // The two parts on two threads, each timed, for the next split.
  template <typename First, typename Second>
  void Run(First&& first, Second&& second) {
    double firstTime = 0, secondTime = 0;
    OnTwoThreads([&] { firstTime = Timed(first); }, [&] { secondTime = Timed(second); });
    if (!(firstTime > 0 && secondTime > 0)) return;
    const double firstRate = firstTime / share_, secondRate = secondTime / (1 - share_);
    const double even = secondRate / (firstRate + secondRate);
    share_ = std::clamp((share_ + even) / 2, LeastShare, 1 - LeastShare);
  }

 private:
  static constexpr double LeastShare = 0.2;
  template <typename Part>
  static double Timed(Part& part) {
    const auto start = std::chrono::steady_clock::now();
    part();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double share_ = 0.5;
};

}  // namespace zsurf
