#include <gtest/gtest.h>

#include <memory>

#include "ViewTestSupport.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

TEST(View3D, StartsZeroFilled) {
  const auto view = std::make_unique<View3D>();
  EXPECT_EQ(view->ColorR + view->ColorG + view->ColorB, 0);
  for (double field :
       {view->MapKX, view->MapKY, view->MapQX, view->MapQY, view->Pxu, view->Pxv, view->Pyu,
        view->Pyv, view->Pzu, view->Pzv, view->ViewX1, view->ViewX2, view->ViewY1, view->ViewY2}) {
    EXPECT_EQ(field, 0.0);
  }
  for (const SpacePoint& point : view->Points) {
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.z, 0.0);
  }
  EXPECT_EQ(view->Image().Width(), 0);
  EXPECT_EQ(view->Image().Height(), 0);
}

TEST(SetImageSize, RowsArePaddedToFourBytesForTheScreen) {
  View3D view;
  for (auto [width, expected] : {std::pair{750, 2252}, {1, 4}, {4, 12}, {5, 16}, {0, 0}}) {
    view.SetImageSize(width, 3);
    EXPECT_EQ(view.Image().Width(), width);
    EXPECT_EQ(view.Image().Height(), 3);
    EXPECT_EQ(view.Image().BytesPerLine(), expected) << width;
  }
}

TEST(SetImageSize, NegativeSizesCountAsZero) {
  View3D view;
  view.SetImageSize(-5, -1);
  EXPECT_EQ(view.Image().Width(), 0);
  EXPECT_EQ(view.Image().Height(), 0);
  view.ClearImage(1, 2, 3);
  EXPECT_TRUE(view.TakeChanges().Empty());
}

// Each pixel holds blue, green, red in this order; the padding at the end of a
// row is no pixel and stays as it was.
TEST(ClearImage, WritesBlueGreenRedIntoEveryPixel) {
  View3D view;
  for (auto [width, height] : {std::pair{750, 500}, {5, 3}, {1, 1}}) {
    view.SetImageSize(width, height);
    view.ClearImage(1, 2, 3);
    const Raster& raster = view.Image();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = raster.Row(y) + 3 * x;
        ASSERT_EQ(pixel[0], 3) << x << "," << y;
        ASSERT_EQ(pixel[1], 2) << x << "," << y;
        ASSERT_EQ(pixel[2], 1) << x << "," << y;
      }
      for (int padding = 3 * width; padding < raster.BytesPerLine(); ++padding) {
        ASSERT_EQ(raster.Row(y)[padding], 0);
      }
    }
    view.ClearImage(255, 255, 255);
    EXPECT_EQ(DrawnPixels(raster), PixelSet{});
  }
}

TEST(ClearImage, AnEmptyRasterIsNoError) {
  View3D view;
  for (auto [width, height] : {std::pair{0, 500}, {750, 0}, {0, 0}}) {
    view.SetImageSize(width, height);
    view.ClearImage(1, 2, 3);
    EXPECT_EQ(view.Image().BytesPerLine() * view.Image().Height(), 0);
    EXPECT_TRUE(view.TakeChanges().Empty());
  }
}

// After a clear the whole raster changed, and is the clear colour outside
// the lines drawn since.
TEST(ClearImage, ChangesTheWholeRasterToItsColour) {
  View3D view;
  view.SetImageSize(750, 500);
  view.ClearImage(1, 2, 3);
  view.DrawLine({5, 6}, {7, 6}, 255, 0, 0);
  const RasterChanges changes = view.TakeChanges();
  EXPECT_TRUE(changes.cleared);
  EXPECT_EQ(changes.clearColour, (PixelColour{1, 2, 3}));
  EXPECT_EQ(changes.drawn, (PixelRect{5, 6, 8, 7}));
  EXPECT_TRUE(view.TakeChanges().Empty());
}

// A clear forgets the lines drawn before it: they are gone from the raster.
TEST(ClearImage, ForgetsTheLinesDrawnBefore) {
  View3D view;
  view.SetImageSize(750, 500);
  view.DrawLine({5, 6}, {7, 6}, 255, 0, 0);
  view.ClearImage(255, 255, 255);
  const RasterChanges changes = view.TakeChanges();
  EXPECT_TRUE(changes.cleared);
  EXPECT_TRUE(changes.drawn.Empty());
}

// The screen's 32-bit twin holds the same picture as the 24-bit raster after
// every kind of writing: clears to a grey and to a colour, lines, fills.
TEST(Raster, TheScreenTwinHoldsTheSamePicture) {
  View3D view;
  view.SetImageSize(751, 37);  // rows with padding
  std::uint32_t seed = 3;
  auto next = [&seed](int limit) {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 8) % limit;
  };
  for (int round = 0; round < 6; ++round) {
    if (round % 2 == 0) {
      view.ClearImage(255, 255, 255);
    } else {
      view.ClearImage(std::uint8_t(next(256)), std::uint8_t(next(256)), std::uint8_t(next(256)));
    }
    for (int k = 0; k < 50; ++k) {
      view.DrawLine({next(760) - 5, next(40) - 2}, {next(760) - 5, next(40) - 2},
                    std::uint8_t(next(256)), std::uint8_t(next(256)), std::uint8_t(next(256)));
    }
    view.FillRect({next(800) - 20, next(40) - 2, next(800), next(45)},
                  {std::uint8_t(next(256)), 7, 9});
    const Raster& raster = view.Image();
    for (int y = 0; y < raster.Height(); ++y) {
      for (int x = 0; x < raster.Width(); ++x) {
        ASSERT_EQ(raster.ScreenRow(y)[x], Raster::ScreenWord(raster.Pixel(x, y)))
            << x << "," << y << " round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace zsurf
