#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ViewTestSupport.h"
#include "view/LineWalk.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

class DrawLine : public ::testing::Test {
 protected:
  PixelSet Draw(PixelPoint first, PixelPoint second) {
    view.ClearImage(255, 255, 255);
    view.DrawLine(first, second, 1, 2, 3);
    return DrawnPixels(view.Image());
  }
  View3D view;
};

TEST_F(DrawLine, SetsThePixelsOfTheExamples) {
  struct Example {
    PixelPoint first, second;
    PixelSet pixels;
  };
  const std::vector<Example> examples = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{0, 4}, {4, 2}, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}}},
      {{0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {{0, 4}, {2, 0}, {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {2, 0}}},
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{3, 7}, {3, 7}, {{3, 7}}},
  };
  view.SetImageSize(10, 10);
  for (const Example& example : examples) {
    EXPECT_EQ(Draw(example.first, example.second), example.pixels);
    EXPECT_EQ(Draw(example.second, example.first), example.pixels);
  }
}

TEST_F(DrawLine, WritesBlueGreenRedAtThreeTimesTheColumn) {
  view.SetImageSize(4, 2);
  view.ClearImage(0, 0, 0);
  view.DrawLine({2, 1}, {2, 1}, 10, 20, 30);
  const std::uint8_t* row = view.Image().Row(1);
  EXPECT_EQ(row[6], 30);
  EXPECT_EQ(row[7], 20);
  EXPECT_EQ(row[8], 10);
  EXPECT_EQ(row[5], 0);
  EXPECT_EQ(row[9], 0);
}

// The minor coordinate is at most half a pixel off the ideal line (exactly
// half at a tie): |2 (across dx - along dy)| <= max(|dx|, |dy|).
bool WithinHalfAPixel(PixelPoint from, PixelPoint to, std::pair<int, int> pixel) {
  const int dx = to.column - from.column, dy = to.row - from.row;
  const int along = pixel.first - from.column, across = pixel.second - from.row;
  return std::abs(2 * (across * dx - along * dy)) <= std::max(std::abs(dx), std::abs(dy));
}

// Sorted along the major axis, consecutive pixels are 8-neighbours and each
// major coordinate has exactly one pixel.
bool Connected(const PixelSet& pixels, bool steep) {
  std::vector<std::pair<int, int>> ordered(pixels.begin(), pixels.end());
  if (steep) {
    std::sort(ordered.begin(), ordered.end(), [](auto a, auto b) { return a.second < b.second; });
  }
  for (std::size_t k = 1; k < ordered.size(); ++k) {
    const int major =
        steep ? ordered[k].second - ordered[k - 1].second : ordered[k].first - ordered[k - 1].first;
    const int minor =
        steep ? ordered[k].first - ordered[k - 1].first : ordered[k].second - ordered[k - 1].second;
    if (major != 1 || std::abs(minor) > 1) return false;
  }
  return true;
}

// Every ordered pair of ends in a 9 x 9 grid: all nine cases, every slope.
TEST_F(DrawLine, EveryLineOfASmallGridIsExactAndSymmetric) {
  constexpr int Size = 9;
  view.SetImageSize(Size, Size);
  for (int k = 0; k < Size * Size * Size * Size; ++k) {
    const PixelPoint from{k % Size, k / Size % Size};
    const PixelPoint to{k / (Size * Size) % Size, k / (Size * Size * Size)};
    const int dx = std::abs(to.column - from.column), dy = std::abs(to.row - from.row);
    const PixelSet pixels = Draw(from, to);
    SCOPED_TRACE(testing::Message() << "(" << from.column << "," << from.row << ") to ("
                                    << to.column << "," << to.row << ")");
    ASSERT_EQ(pixels.size(), std::size_t(std::max(dx, dy) + 1));
    ASSERT_TRUE(pixels.count({from.column, from.row}));
    ASSERT_TRUE(pixels.count({to.column, to.row}));
    ASSERT_EQ(Draw(to, from), pixels);
    ASSERT_TRUE(Connected(pixels, dy > dx));
    for (const auto& pixel : pixels) ASSERT_TRUE(WithinHalfAPixel(from, to, pixel));
  }
}

// The rasteriser steps through both pictures by precomputed strides: on a
// raster whose rows are padded and not square, every line from each corner
// and edge midpoint to every pixel of the border sets exactly the pixels the
// walk visits, in the 24-bit picture and its twin alike, and nothing else,
// padding included.
TEST_F(DrawLine, BothPicturesTakeExactlyTheWalksPixels) {
  constexpr int Width = 37, Height = 23;
  view.SetImageSize(Width, Height);
  std::vector<PixelPoint> border;
  for (int x = 0; x < Width; ++x) border.insert(border.end(), {{x, 0}, {x, Height - 1}});
  for (int y = 1; y + 1 < Height; ++y) border.insert(border.end(), {{0, y}, {Width - 1, y}});
  const std::vector<PixelPoint> starts = {{0, 0},
                                          {Width - 1, 0},
                                          {0, Height - 1},
                                          {Width - 1, Height - 1},
                                          {Width / 2, Height / 2},
                                          {Width / 2, 0},
                                          {0, Height / 2}};
  constexpr std::uint32_t White = Raster::ScreenWord({255, 255, 255});
  const std::uint32_t drawn = Raster::ScreenWord({1, 2, 3});
  for (const PixelPoint from : starts) {
    for (const PixelPoint to : border) {
      SCOPED_TRACE(testing::Message() << "(" << from.column << "," << from.row << ") to ("
                                      << to.column << "," << to.row << ")");
      PixelSet walked;
      line_walk::WalkLine(from, to, [&](int column, int row) { walked.insert({column, row}); });
      ASSERT_EQ(Draw(from, to), walked);
      const Raster& image = view.Image();
      for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
          const bool set = walked.count({x, y}) != 0;
          ASSERT_EQ(image.ScreenRow(y)[x], set ? drawn : White) << x << "," << y;
          if (set) {
            ASSERT_EQ(image.Pixel(x, y), (PixelColour{1, 2, 3}));
          }
        }
        for (int b = 3 * Width; b < image.BytesPerLine(); ++b) ASSERT_EQ(image.Row(y)[b], 0);
      }
    }
  }
}

// No clipping: a line with an end off the raster is dropped whole.
TEST_F(DrawLine, AnEndOffTheRasterDropsTheWholeLine) {
  view.SetImageSize(750, 500);
  const std::vector<std::pair<PixelPoint, PixelPoint>> lines = {
      {{0, 0}, {750, 10}},
      {{-1, 5}, {5, 5}},
      {{5, 5}, {5, 500}},
      {{5, -1}, {5, 5}},
      {{749, 499}, {750, 499}},
      {{View3D::OffRaster, 5}, {5, 5}},
      {{5, 5}, {5, View3D::OffRaster}},
  };
  view.ClearImage(255, 255, 255);
  view.TakeChanges();
  for (const auto& [first, second] : lines) {
    view.DrawLine(first, second, 1, 2, 3);
    view.DrawLine(second, first, 1, 2, 3);
  }
  EXPECT_EQ(DrawnPixels(view.Image()), PixelSet{});
  EXPECT_TRUE(view.TakeChanges().Empty());
}

TEST_F(DrawLine, ReachesTheLastColumnAndRow) {
  view.SetImageSize(750, 500);
  EXPECT_EQ(Draw({0, 0}, {749, 499}).size(), 750u);
  EXPECT_EQ(Draw({749, 0}, {749, 499}).size(), 500u);
  EXPECT_EQ(Draw({0, 499}, {749, 499}).size(), 750u);
}

}  // namespace
}  // namespace zsurf
