#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Polyline.h"
#include "ViewTestSupport.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

// The default raster and scale window, and a projection that puts world
// (x, y, z) at u = x, v = y: a world point (c - 375, 250 - r) / 125 lands on
// column c and row r.
class Polyline : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(view); }
  static void Prepare(View3D& target) {
    MakeWhite(target, 750, 500);
    target.SetViewport(-3, 3, -2, 2);
    target.Pxu = 1;
    target.Pyv = 1;
  }
  static SpacePoint AtPixel(int column, int row) {
    return {(column - 375) / 125.0, (250 - row) / 125.0, 0};
  }
  // The same polyline drawn segment by segment with DrawLine on pixel ends.
  static PixelSet Reference(const std::vector<PixelPoint>& ends) {
    View3D reference;
    MakeWhite(reference, 750, 500);
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
      reference.DrawLine(ends[k], ends[k + 1], 255, 0, 0);
    }
    return DrawnPixels(reference.Image());
  }
  View3D view;
};

TEST_F(Polyline, ASegmentIsTheLineBetweenItsMappedEnds) {
  view.DrawSegment(AtPixel(10, 20), AtPixel(300, 123), 255, 0, 0);
  EXPECT_EQ(DrawnPixels(view.Image()), Reference({{10, 20}, {300, 123}}));
}

TEST_F(Polyline, FewerThanTwoPointsDrawNothing) {
  for (std::uint16_t n : {0, 1}) {
    view.Points[0] = AtPixel(5, 5);
    view.Points[1] = AtPixel(50, 50);
    DrawPolyline(view, view.Points, n, 255, 0, 0);
    EXPECT_EQ(DrawnPixels(view.Image()), PixelSet{}) << n;
    EXPECT_TRUE(view.TakeChanges().Empty());
  }
}

// A zigzag through the whole buffer; entries from n on hold NaN, which would
// fault if anything read them.
TEST_F(Polyline, DrawsTheFirstNMinusOneSegmentsAndReadsNothingBeyond) {
  std::vector<PixelPoint> ends;
  for (int k = 0; k < int(PointCount); ++k) ends.push_back({k * 749 / 800, k % 2 ? 10 : 490});
  for (std::uint16_t n : {2, 3, 400, 800, 801}) {
    Prepare(view);
    for (std::size_t k = 0; k < PointCount; ++k) {
      view.Points[k] = k < n ? AtPixel(ends[k].column, ends[k].row)
                             : SpacePoint{std::nan(""), std::nan(""), std::nan("")};
    }
    DrawPolyline(view, view.Points, n, 255, 0, 0);
    EXPECT_EQ(DrawnPixels(view.Image()), Reference({ends.begin(), ends.begin() + n})) << n;
  }
}

// The buffer holds 801 points; a larger count cannot reach past it.
TEST_F(Polyline, ACountBeyondTheBufferDrawsTheWholeBuffer) {
  for (std::size_t k = 0; k < PointCount; ++k) view.Points[k] = AtPixel(int(k % 700), 250);
  DrawPolyline(view, view.Points, 801, 255, 0, 0);
  const PixelSet whole = DrawnPixels(view.Image());
  for (std::uint16_t n : {802, 65535}) {
    Prepare(view);
    DrawPolyline(view, view.Points, n, 255, 0, 0);
    EXPECT_EQ(DrawnPixels(view.Image()), whole) << n;
  }
}

TEST_F(Polyline, APointFarOffTheRasterDropsOnlyItsSegments) {
  view.Points[0] = AtPixel(100, 100);
  view.Points[1] = AtPixel(200, 100);
  view.Points[2] = {0, 1e12, 0};
  view.Points[3] = AtPixel(300, 300);
  view.Points[4] = AtPixel(400, 300);
  EXPECT_NO_THROW(DrawPolyline(view, view.Points, 5, 255, 0, 0));
  PixelSet expected = Reference({{100, 100}, {200, 100}});
  expected.merge(Reference({{300, 300}, {400, 300}}));
  EXPECT_EQ(DrawnPixels(view.Image()), expected);
}

TEST_F(Polyline, PointsOnOnePixelSetOnlyThatPixel) {
  for (int k = 0; k < 10; ++k) view.Points[k] = {(k - 375) / 125.0 * 1e-9, 0, 0};
  DrawPolyline(view, view.Points, 10, 255, 0, 0);
  EXPECT_EQ(DrawnPixels(view.Image()), PixelSet({{375, 250}}));
}

TEST_F(Polyline, ColourBytesArriveAsBlueGreenRed) {
  view.DrawSegment(AtPixel(7, 9), AtPixel(7, 9), 10, 20, 30);
  const std::uint8_t* pixel = view.Image().Row(9) + 3 * 7;
  EXPECT_EQ(pixel[0], 30);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 10);
}

bool Inside(const PixelRect& rect, std::int32_t column, std::int32_t row) {
  return column >= rect.left && column < rect.right && row >= rect.top && row < rect.bottom;
}

bool Covers(const RasterChanges& changes, std::int32_t column, std::int32_t row) {
  std::array<PixelRect, RasterChanges::Strips> strips;
  const std::size_t count = changes.StripRects(strips);
  return Inside(changes.drawn, column, row) &&
         std::any_of(strips.begin(), strips.begin() + count,
                     [&](const PixelRect& rect) { return Inside(rect, column, row); });
}

// Whatever was drawn since the last call lies inside the changed bounds and
// inside the drawn part of its strip of rows.
TEST_F(Polyline, TheChangedRectanglesCoverEveryPixelWritten) {
  std::uint32_t seed = 1;
  auto next = [&seed](int limit) {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 8) % limit;
  };
  for (int round = 0; round < 20; ++round) {
    MakeWhite(view, 750, 500);
    const int lines = 1 + next(200);
    for (int k = 0; k < lines; ++k) {
      const PixelPoint first{next(760) - 5, next(510) - 5};
      const PixelPoint second{first.column + next(61) - 30, first.row + next(61) - 30};
      view.DrawLine(first, second, 255, 0, 0);
    }
    const RasterChanges changes = view.TakeChanges();
    EXPECT_FALSE(changes.cleared);
    for (const auto& [column, row] : DrawnPixels(view.Image())) {
      ASSERT_TRUE(Covers(changes, column, row)) << column << "," << row << " round " << round;
    }
    EXPECT_TRUE(view.TakeChanges().Empty());
  }
}

// The bounds are those of the lines on the raster; a line off it adds nothing.
TEST_F(Polyline, TheChangedBoundsAreThoseOfTheLinesDrawn) {
  view.DrawLine({2, 3}, {7, 5}, 255, 0, 0);
  view.DrawLine({9, 1}, {9, 1}, 255, 0, 0);
  view.DrawLine({500, 400}, {510, 420}, 255, 0, 0);
  view.DrawLine({-1, 400}, {749, 499}, 255, 0, 0);
  const RasterChanges changes = view.TakeChanges();
  EXPECT_EQ(changes.drawn, (PixelRect{2, 1, 511, 421}));
  std::array<PixelRect, RasterChanges::Strips> strips;
  ASSERT_EQ(changes.StripRects(strips), 2u);
  // Whole strips of rows, within the bounds.
  EXPECT_EQ(strips[0], (PixelRect{2, 1, 10, RasterChanges::StripRows}));
  EXPECT_EQ(strips[1], (PixelRect{500, 12 * RasterChanges::StripRows, 511, 421}));
}

// A rectangle on the raster's last rows, below the last strip, counts to it;
// strips with the same columns come out as one rectangle.
TEST(RasterChanges, StripsJoinAndTheLastOneTakesTheRowsBelow) {
  RasterChanges changes;
  const std::int32_t rows = RasterChanges::StripRows;
  const std::int32_t last = rows * std::int32_t(RasterChanges::Strips - 1);
  changes.Add({3, 0, 9, 3 * rows});
  changes.Add({40, last - 2, 50, last + 5 * rows});
  std::array<PixelRect, RasterChanges::Strips> strips;
  ASSERT_EQ(changes.StripRects(strips), 2u);
  EXPECT_EQ(strips[0], (PixelRect{3, 0, 9, 3 * rows}));
  EXPECT_EQ(strips[1], (PixelRect{40, last - rows, 50, last + 5 * rows}));
}

}  // namespace
}  // namespace zsurf
