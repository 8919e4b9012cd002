#include "view/Viridis.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zsurf
