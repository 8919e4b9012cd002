#pragma once
// Two parts of a piece of work at once: the second on the kept thread (or,
// where another caller holds it, on a thread of its own), the first on the
// caller's. Where no thread is to be had, the second follows the first on
// the caller's thread; either way both are done when this returns, even
// where the first throws. The parts must not touch the same memory.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace zsurf {

// A thread kept for second parts: starting a thread costs about 50
// microseconds on the machines here, and a frame splits its work several
// times. One caller at a time holds it; another (a part that splits again,
// a picture drawn aside while a frame is drawn) starts a thread of its own.
class KeptThread {
 public:
  static KeptThread& Instance();
  ~KeptThread();
  // Starts part on the kept thread and returns true, unless another caller
  // holds it or it cannot be had; then false, with nothing started.
  bool TryStart(const std::function<void()>& part);
  // Waits for the part started to end, and lets the thread go.
  void Join();

 private:
  KeptThread() = default;
  void Serve();

  // Waits until done() holds: a short while on the processor, where a part
  // of a frame's split usually ends or the next one comes, then asleep on
  // the condition.
  template <typename Done>
  void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Done done);

  std::mutex mutex_;
  std::condition_variable wake_, ended_;
  // The part while it waits or runs; read without the lock while spinning.
  std::atomic<const std::function<void()>*> part_{nullptr};
  std::atomic<bool> stop_{false};
  bool held_ = false, failed_ = false;
  std::thread thread_;
};

template <typename First, typename Second>
void OnTwoThreads(First&& first, Second&& second) {
  KeptThread& kept = KeptThread::Instance();
  const std::function<void()> part = [&second] { second(); };
  if (kept.TryStart(part)) {
    struct Joining {
      KeptThread& kept;
      ~Joining() { kept.Join(); }
    } joining{kept};
    first();
    return;
  }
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
  // Neither part's share goes below this.
  static constexpr double LeastShare = 0.2;

  double FirstShare() const { return share_; }

  // The two parts on two threads, each timed, for the next split.
  template <typename First, typename Second>
  void Run(First&& first, Second&& second) {
    double firstTime = 0, secondTime = 0;
    OnTwoThreads([&] { firstTime = Timed(first); }, [&] { secondTime = Timed(second); });
    Update(firstTime, secondTime);
  }

  // Moves the split after a run at the present split whose parts took these
  // times. A part timed at nothing (or less) tells nothing: the split stays.
  void Update(double firstTime, double secondTime) {
    if (!(firstTime > 0 && secondTime > 0)) return;
    const double firstRate = firstTime / share_, secondRate = secondTime / (1 - share_);
    const double even = secondRate / (firstRate + secondRate);
    share_ = std::clamp((share_ + even) / 2, LeastShare, 1 - LeastShare);
  }

 private:
  template <typename Part>
  static double Timed(Part& part) {
    const auto start = std::chrono::steady_clock::now();
    part();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double share_ = 0.5;
};

// Less work than this stays on one thread: starting the second part costs
// more than it saves. Each counts its own unit of work, so each has its own.
// Heights to evaluate: the 41-line grid's 1681 stay on one thread (one point
// of the default formula takes some 75 ns).
inline constexpr std::int64_t EvaluationsForTwoThreads = 4000;
// Grid points to project.
inline constexpr std::size_t ProjectionsForTwoThreads = 20000;
// Cells to fill into the depth buffer from which the two threads split the
// rows of cells; fewer each go to both threads, one filling the upper half
// of the raster's rows and the other the lower.
inline constexpr std::size_t CellsForSplittingCellRows = 20000;
// Segments in a family of grid lines; fewer are drawn line by line, as two
// threads and the masks' painting cost more than they save.
inline constexpr std::size_t SegmentsForTwoThreads = 4000;
// Pixels that the solid surface's cells reach, to paint.
inline constexpr std::int64_t PixelsForTwoThreads = 20000;

}  // namespace zsurf
