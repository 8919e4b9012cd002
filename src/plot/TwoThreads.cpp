/*
 * Runs one part at a time on a single worker thread, started at the first request and joined at
 * destruction. TryStart publishes the part's address under the mutex and wakes Serve, which runs
 * the part unlocked and then clears the pointer that Join watches. Each successful TryStart needs
 * a Join, since nothing else resets held_.
 */
#include "plot/TwoThreads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace zsurf {

namespace {

// How long a side waits on the processor before it sleeps: longer than the
// usual gap between two splits of a frame, short beside a frame.
constexpr auto SpinFor = std::chrono::microseconds(200);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

KeptThread& KeptThread::Instance() {
  static KeptThread kept;
  return kept;
}

KeptThread::~KeptThread() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

template <typename Done>
void KeptThread::Await(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                       Done done) {
  const auto until = std::chrono::steady_clock::now() + SpinFor;
  lock.unlock();
  for (int spin = 1; !done(); ++spin) {
    Pause();
    if (spin % 64 == 0 && std::chrono::steady_clock::now() > until) break;
  }
  lock.lock();
  // Tests done() again under the lock before sleeping, so a change made during the spin is not
  // missed.
  condition.wait(lock, done);
}

bool KeptThread::TryStart(const std::function<void()>& part) {
  {
    const std::lock_guard lock(mutex_);
    if (held_ || failed_) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
        failed_ = true;
        return false;
      }
    }
    held_ = true;
    // Only the address is kept, so the caller's function must stay alive until Join returns.
    part_ = &part;
  }
  wake_.notify_one();
  return true;
}

void KeptThread::Join() {
  std::unique_lock lock(mutex_);
  Await(lock, ended_, [this] { return part_.load() == nullptr; });
  held_ = false;
}

void KeptThread::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Await(lock, wake_, [this] { return stop_.load() || part_.load() != nullptr; });
    if (stop_) return;
    const std::function<void()>* part = part_;
    lock.unlock();
    (*part)();
    lock.lock();
    // Cleared only after the run, because null tells Join that the part has ended.
    part_ = nullptr;
    ended_.notify_one();
  }
}

}  // namespace zsurf
