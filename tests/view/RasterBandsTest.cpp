/*
 * Checks that BandRects turns the rectangles of a RasterChanges record into disjoint bands that
 * cover the same pixels. Hand-written cases compare its output exactly, while random records are
 * judged by three independent measures: the form of the list, the set of pixels covered and the
 * summed area. Rectangles are half-open, so right and bottom lie just outside, and two that share
 * an edge value touch without overlapping.
 */
#include "view/RasterBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zsurf {
namespace {

using Pixels = std::set<std::pair<std::int32_t, std::int32_t>>;

// Overlapping rectangles merge here, since a set keeps a pixel once; comparing two results
// therefore shows coverage but not double covering.
Pixels PixelsOf(const std::vector<PixelRect>& rects) {
  Pixels pixels;
  for (const PixelRect& rect : rects) {
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
      for (std::int32_t x = rect.left; x < rect.right; ++x) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Empty when the bands are in the form described in RasterBands.h.
std::string BandFault(const std::vector<PixelRect>& bands) {
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const PixelRect& rect = bands[i];
    if (rect.Empty()) return "empty rectangle " + std::to_string(i);
    if (i == 0) continue;
    const PixelRect& before = bands[i - 1];
    // An equal top means the same band, whose rectangles must share a bottom and leave a gap:
    // right 3 followed by left 3 is a fault, left 4 is not.
    if (before.top == rect.top) {
      if (before.bottom != rect.bottom) return "band of two heights at " + std::to_string(i);
      if (before.right >= rect.left)
        return "touching or unsorted in a band at " + std::to_string(i);
    } else if (before.bottom > rect.top) {
      return "bands overlap or unsorted at " + std::to_string(i);
    }
  }
  // A band that touches the one above with the same columns should have joined it.
  for (std::size_t i = 0; i < bands.size();) {
    std::size_t end = i;
    while (end < bands.size() && bands[end].top == bands[i].top) ++end;
    std::size_t next = end;
    while (next < bands.size() && bands[next].top == bands[end].top) ++next;
    // The bands compared are [i, end) and [end, next). The size test must come first, as end may
    // be past the last element, and the equal counts keep std::equal within the second band.
    if (end < bands.size() && bands[end].top == bands[i].bottom && next - end == end - i &&
        std::equal(bands.begin() + i, bands.begin() + end, bands.begin() + end,
                   [](const PixelRect& a, const PixelRect& b) {
                     return a.left == b.left && a.right == b.right;
                   })) {
      return "band at row " + std::to_string(bands[end].top) + " not joined to the one above";
    }
    i = end;
  }
  return "";
}

// A record holding these rectangles as they are, none joined.
RasterChanges ChangesOf(const std::vector<PixelRect>& rects) {
  // Only the count and the rectangles are filled in, and the copy is unchecked, so callers must
  // pass at most Capacity rectangles.
  RasterChanges changes;
  changes.count = rects.size();
  std::copy(rects.begin(), rects.end(), changes.rects.begin());
  return changes;
}

std::vector<PixelRect> Bands(const RasterChanges& changes) {
  std::vector<PixelRect> bands;
  BandRects(changes, bands);
  return bands;
}

TEST(BandRects, NothingDrawnGivesNoBands) {
  EXPECT_TRUE(Bands(RasterChanges{}).empty());
  RasterChanges cleared;
  cleared.cleared = true;
  EXPECT_TRUE(Bands(cleared).empty());
}

TEST(BandRects, SplitsOverlapsIntoBandsAndJoinsWhatTouches) {
  struct Case {
    const char* name;
    std::vector<PixelRect> rects, bands;
  };
  // In the shared-ends case, row 2 is covered by columns 0 to 4 and 3 to 8, which gives the middle
  // band {0, 2, 8, 3}. In the last case the flat rectangle at row 2 must not split the band from 1
  // to 3.
  const Case cases[] = {
      {"one rectangle", {{2, 3, 5, 9}}, {{2, 3, 5, 9}}},
      {"crossing", {{0, 2, 10, 4}, {4, 0, 6, 6}}, {{4, 0, 6, 2}, {0, 2, 10, 4}, {4, 4, 6, 6}}},
      {"side by side, touching", {{0, 0, 3, 2}, {3, 0, 5, 2}}, {{0, 0, 5, 2}}},
      {"side by side, apart", {{0, 0, 3, 2}, {4, 0, 5, 2}}, {{0, 0, 3, 2}, {4, 0, 5, 2}}},
      {"one above the other", {{1, 0, 4, 2}, {1, 2, 4, 5}}, {{1, 0, 4, 5}}},
      {"a line's ends shared",
       {{0, 0, 4, 3}, {3, 2, 8, 5}},
       {{0, 0, 4, 2}, {0, 2, 8, 3}, {3, 3, 8, 5}}},
      {"one inside another", {{0, 0, 9, 9}, {2, 2, 4, 4}}, {{0, 0, 9, 9}}},
      {"empty ones ignored", {{3, 0, 3, 5}, {0, 1, 2, 3}, {1, 2, 6, 2}}, {{0, 1, 2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bands(ChangesOf(c.rects)), c.bands) << c.name;
}

// Random records of every size, up to a full one: the bands cover exactly the
// pixels of the rectangles, in the banded form.
TEST(BandRects, CoverExactlyTheRectanglesInBandedForm) {
  std::mt19937 random(20261215);
  // Kept across rounds, so rectangles left over from an earlier call would show up as a failure.
  std::vector<PixelRect> bands;
  for (int round = 0; round < 500; ++round) {
    const std::size_t count = 1 + random() % RasterChanges::Capacity;
    std::vector<PixelRect> rects;
    for (std::size_t i = 0; i < count; ++i) {
      // The small field, columns 0 to 50 and rows 0 to 37, makes overlaps and shared edges
      // frequent.
      const std::int32_t left = random() % 40, top = random() % 30;
      rects.push_back({left, top, left + 1 + std::int32_t(random() % 12),
                       top + 1 + std::int32_t(random() % 9)});
    }
    BandRects(ChangesOf(rects), bands);
    ASSERT_EQ(BandFault(bands), "") << "round " << round;
    ASSERT_EQ(PixelsOf(bands), PixelsOf(rects)) << "round " << round;
    // A pixel covered by two bands counts twice in this sum but once in the set.
    std::int64_t area = 0;
    for (const PixelRect& band : bands) area += band.Area();
    ASSERT_EQ(area, std::int64_t(PixelsOf(rects).size())) << "bands overlap, round " << round;
  }
}

}  // namespace
}  // namespace zsurf
