#include "view/AxisTicks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace zsurf {
namespace {

// A value is round when it is a whole multiple of a step 1, 2 or 5 x 10^k.
::testing::AssertionResult IsRound(const AxisTick& tick) {
  const double exponent = std::floor(std::log10(tick.step) + 1e-12);
  const double mantissa = tick.step / std::pow(10.0, exponent);
  if (std::abs(mantissa - 1) > 1e-9 && std::abs(mantissa - 2) > 1e-9 &&
      std::abs(mantissa - 5) > 1e-9) {
    return ::testing::AssertionFailure() << "step " << tick.step;
  }
  // Within a few units in the last place of n times the step.
  const long double multiple = std::round((long double)tick.value / tick.step);
  if (std::abs(tick.value - multiple * tick.step) > 4e-16L * std::abs(tick.value)) {
    return ::testing::AssertionFailure() << tick.value << " is no multiple of " << tick.step;
  }
  return ::testing::AssertionSuccess();
}

// The ranges an axis may show, on axes along the picture's three directions
// and a short one.
TEST(AxisTicks, AreRoundInsideTheRangeAndTheirLabelsKeepApart) {
  const struct {
    double low, high;
  } ranges[] = {
      {-2, 2},
      {0, 1},
      {1, 1 + 1e-12},
      {1e-300, 3e-300},
      {-1e300, 1e300},
      {-7.3, -7.2},
      {-1e6, -2e5},
      {1.01, 1.011},
      {123456789, 123456790},
      {2, -2},  // reversed
      {0.3, 0.3},
      {0, 0},
      {-5e-7, -5e-7},
      {1e300, 1e300},  // no width
      {-1.7976931348623157e308, 1.7976931348623157e308},
  };
  const PictureAxis directions[] = {
      {0, 0, 100, 450, 600, 450, 0, 1},        // across the picture, labels below
      {0, 0, 200, 450, 200, 40, -1, 0},        // upwards, labels to the left
      {0, 0, 120, 400, 400, 300, 0.34, 0.94},  // slanting
      {0, 0, 300, 250, 330, 250, 0, 1},        // 30 pixels
  };
  for (const auto& range : ranges) {
    for (PictureAxis axis : directions) {
      axis.low = range.low;
      axis.high = range.high;
      LabelPlacer placer(750, 500);
      const std::vector<AxisTick> ticks = LayOutTicks(axis, {}, placer);
      const std::string name = std::to_string(range.low) + ".." + std::to_string(range.high) +
                               " towards " + std::to_string(axis.x2) + "," +
                               std::to_string(axis.y2);
      ASSERT_FALSE(ticks.empty()) << name;
      if (range.low == range.high) {
        ASSERT_EQ(ticks.size(), 1u) << name;
        EXPECT_EQ(ticks[0].value, range.low) << name;
      }
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (range.low != range.high) {
          EXPECT_TRUE(IsRound(ticks[i])) << name;
        }
        EXPECT_GE(ticks[i].value, std::min(range.low, range.high)) << name;
        EXPECT_LE(ticks[i].value, std::max(range.low, range.high)) << name;
        EXPECT_FALSE(ticks[i].label.text.empty()) << name;
        const LabelBox box = EstimatedBox(ticks[i].label);
        EXPECT_TRUE(box.left >= 0 && box.right <= 750 && box.top >= 0 && box.bottom <= 500) << name;
        for (std::size_t j = 0; j < i; ++j) {
          EXPECT_FALSE(box.Crowds(EstimatedBox(ticks[j].label)))
              << name << ": " << ticks[i].label.text << " and " << ticks[j].label.text;
        }
      }
    }
  }
}

TEST(AxisTicks, TheFinestStepThatFitsOnALongAxis) {
  LabelPlacer placer(750, 500);
  const std::vector<AxisTick> ticks = LayOutTicks({-2, 2, 100, 450, 600, 450, 0, 1}, {}, placer);
  std::vector<std::string> texts;
  for (const AxisTick& tick : ticks) texts.push_back(tick.label.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"-2.0", "-1.5", "-1.0", "-0.5", "0", "0.5", "1.0",
                                             "1.5", "2.0"}));
}

TEST(AxisTicks, LabelsThatWouldCrowdOnesPlacedBeforeAreLeftOut) {
  LabelPlacer placer(750, 500);
  const PictureAxis axis{0, 10, 100, 450, 600, 450, 0, 1};
  const std::vector<AxisTick> first = LayOutTicks(axis, {}, placer);
  EXPECT_TRUE(LayOutTicks(axis, {}, placer).empty());
  EXPECT_EQ(placer.Placed().size(), first.size());
}

// A label that cannot be placed makes the whole axis take a coarser round
// step: the ticks left are evenly spaced, never a step with a gap in it; a
// colour bar's axis has no more than its limit.
TEST(AxisTicks, ALabelThatCannotBePlacedGivesACoarserStepNotAGap) {
  const PictureAxis axis{-2, 2, 100, 450, 600, 450, 0, 1};
  const struct {
    LabelBox blocker;
    std::vector<std::string> texts;
  } cases[] = {
      {{1000, 1000, 1001, 1001}, {"-2.0", "-1.5", "-1.0", "-0.5", "0", "0.5", "1.0", "1.5", "2.0"}},
      {{150, 455, 170, 470}, {"-2", "-1", "0", "1", "2"}},  // over -1.5 only
      {{90, 455, 110, 470}, {"0"}},  // over -2, a multiple of 1 and 2: only 0 is left
  };
  for (const auto& c : cases) {
    LabelPlacer placer(750, 500);
    placer.Place(c.blocker);
    std::vector<std::string> texts;
    for (const AxisTick& tick : LayOutTicks(axis, {}, placer)) texts.push_back(tick.label.text);
    EXPECT_EQ(texts, c.texts) << c.blocker.left;
  }
  PictureAxis bar{-1, 1, 700, 470, 700, 30, -1, 0};
  bar.ticksAtMost = 11;
  LabelPlacer placer(750, 500);
  EXPECT_LE(LayOutTicks(bar, {}, placer).size(), 11u);
}

// Ticks are written with the decimal point whatever the C locale.
TEST(AxisTicks, TextIsTheSameInEveryLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const std::string half = TickText(0.5, 0.1), small = TickText(2.5e-8, 5e-9);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(half, "0.5");
  EXPECT_EQ(small, "2.5e-8");
}

TEST(AxisTicks, TextHasTheDigitsItsStepNeeds) {
  const struct {
    double value, step;
    const char* text;
  } cases[] = {
      {0, 0.5, "0"},
      {-0.0, 1, "0"},
      {1.5, 0.5, "1.5"},
      {2, 0.5, "2.0"},
      {0.30000000000000004, 0.1, "0.3"},
      {-1200, 200, "-1200"},
      {2.5e-8, 5e-9, "2.5e-8"},
      {1e300, 1e299, "1.0e300"},
      {3e300, 1e300, "3e300"},
      {12000000, 2000000, "1.2e7"},
      {1.000000000001, 1e-12, "1.000000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(TickText(c.value, c.step), c.text) << c.value;
}

}  // namespace
}  // namespace zsurf
