#include "view/Viridis.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "numeric/Numeric.h"

namespace zsurf {
namespace {

// The map's published ends, #440154 and #fde725, and its middle.
TEST(Viridis, RunsFromDarkVioletToYellow) {
  EXPECT_EQ(ViridisEntry(0), (PixelColour{68, 1, 84}));
  EXPECT_EQ(ViridisEntry(255), (PixelColour{253, 231, 37}));
  EXPECT_EQ(ViridisEntry(128), (PixelColour{33, 145, 140}));
  EXPECT_EQ(ViridisColour(0), ViridisEntry(0));
  EXPECT_EQ(ViridisColour(1), ViridisEntry(255));
  EXPECT_EQ(ViridisColour(0.5), ViridisEntry(128));
  EXPECT_EQ(ViridisColour(-3), ViridisEntry(0));
  EXPECT_EQ(ViridisColour(7), ViridisEntry(255));
}

// Perceptually ordered: each entry is at least as light as the one before,
// up to the rounding of one channel to a byte; a mistyped entry breaks it.
TEST(Viridis, GrowsLighterAlongTheTable) {
  const auto luma = [](PixelColour c) { return 299 * c.red + 587 * c.green + 114 * c.blue; };
  for (int i = 1; i < ViridisEntries; ++i) {
    EXPECT_GE(luma(ViridisEntry(i)) + 300, luma(ViridisEntry(i - 1))) << i;
  }
  EXPECT_GT(luma(ViridisEntry(255)), luma(ViridisEntry(0)) * 3);
}

// A value's colour on a scale is the entry of the extended quotient, to the
// entry: on scales short and long, reversed, far from zero, of no length or
// of a subnormal one, at every entry's edge and a double or two either side
// of it, at and beyond the ends, not a number and infinite.
TEST(Viridis, AValueOnAScaleTakesTheEntryOfTheExtendedQuotient) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Scale {
    double low, high;
  };
  const std::vector<Scale> scales = {{0, 1},       {-1, 1},        {3, -2},    {1e6, 1e6 + 3},
                                     {-7e-3, 5e-3}, {1e-300, 2e-300}, {2, 2},  {0, 4e-310},
                                     {-1e308, 1e308}, {0.1, 0.7}};
  unsigned seed = 5;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 65536) / 65536;
  };
  for (const Scale scale : scales) {
    SCOPED_TRACE(scale.low);
    const auto expected = [&](double value) {
      if (scale.high == scale.low) return ViridisColour(0.5);
      return ViridisColour(
          double((Extended(value) - scale.low) / (Extended(scale.high) - scale.low)));
    };
    std::vector<double> values = {scale.low, scale.high, std::nan(""), inf, -inf, 0.0};
    for (int entry = 0; entry <= ViridisEntries; ++entry) {
      // Where the entry's position has its edge, and the doubles about it.
      double edge = scale.low + (entry - 0.5) / (ViridisEntries - 1) * (scale.high - scale.low);
      for (int step = 0; step < 3; ++step) {
        values.push_back(edge);
        values.push_back(-edge);
        edge = std::nextafter(edge, inf);
      }
      edge = std::nextafter(edge, -inf);
      for (int step = 0; step < 3; ++step) values.push_back(edge = std::nextafter(edge, -inf));
    }
    for (int n = 0; n < 2000; ++n) {
      values.push_back(scale.low + (random() * 1.2 - 0.1) * (scale.high - scale.low));
    }
    for (const double value : values) {
      EXPECT_EQ(ViridisColourOnScale(value, scale.low, scale.high), expected(value)) << value;
    }
  }
}

}  // namespace
}  // namespace zsurf
