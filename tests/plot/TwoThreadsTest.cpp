// Two parts of a piece of work at once, through the kept thread or a thread
// of their own.

#include "plot/TwoThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zsurf {
namespace {

// Both parts are done, each once, and their work is seen when the call
// returns: again and again, so that the kept thread serves part after part
// whether it waits on the processor or asleep.
TEST(OnTwoThreads, DoesBothPartsAndTheirWorkIsSeenAfterwards) {
  std::vector<int> first(1000), second(1000);
  for (int round = 0; round < 300; ++round) {
    OnTwoThreads([&] { std::iota(first.begin(), first.end(), round); },
                 [&] { std::iota(second.begin(), second.end(), -round); });
    ASSERT_EQ(first.back(), round + 999) << round;
    ASSERT_EQ(second.back(), 999 - round) << round;
    // Now and then long enough for the kept thread to fall asleep.
    if (round % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A part that splits again, and callers on two threads at once: whoever
// finds the kept thread held runs its second part on a thread of its own,
// and every part is done once.
TEST(OnTwoThreads, CallersThatFindTheKeptThreadHeldGoOnWithoutIt) {
  std::atomic<int> parts{0};
  const auto split = [&parts] {
    OnTwoThreads([&parts] { ++parts; }, [&parts] {
      OnTwoThreads([&parts] { ++parts; }, [&parts] { ++parts; });
    });
  };
  std::thread other([&] {
    for (int round = 0; round < 200; ++round) split();
  });
  for (int round = 0; round < 200; ++round) split();
  other.join();
  EXPECT_EQ(parts.load(), 2 * 200 * 3);
}

// A first part that throws still leaves the second done, and the kept
// thread free for the next caller.
TEST(OnTwoThreads, AFirstPartThatThrowsLeavesTheSecondDone) {
  for (int round = 0; round < 20; ++round) {
    bool secondDone = false;
    EXPECT_THROW(OnTwoThreads([] { throw std::runtime_error("first"); },
                              [&secondDone] {
                                std::this_thread::sleep_for(std::chrono::microseconds(300));
                                secondDone = true;
                              }),
                 std::runtime_error);
    EXPECT_TRUE(secondDone) << round;
  }
  int parts = 0;
  OnTwoThreads([&parts] { ++parts; }, [&parts] { ++parts; });
  EXPECT_EQ(parts, 2);
}

}  // namespace
}  // namespace zsurf
