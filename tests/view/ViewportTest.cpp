/*
 * Checks how a view turns a scale window and a raster size into a factor and an offset per axis,
 * and how points then map to pixel columns and rows. The fixture sets up one raster and window,
 * and the tests compare the four mapping fields with expected values, also after a fault has
 * stopped SetViewport partway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ViewTestSupport.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

// The default scale window on the default raster.
class Viewport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size comes first because SetViewport divides it by the window's extent: 750 / 6 = 125
    // and 500 / 4 = 125 pixels per unit.
    view.SetImageSize(750, 500);
    view.SetViewport(-3, 3, -2, 2);
  }
  void ExpectMapping(double kx, double ky, double qx, double qy) const {
    EXPECT_EQ(view.MapKX, kx);
    EXPECT_EQ(view.MapKY, ky);
    EXPECT_EQ(view.MapQX, qx);
    EXPECT_EQ(view.MapQY, qy);
  }
  View3D view;
};

TEST_F(Viewport, MapsTheScaleWindowOntoTheRaster) {
  ExpectMapping(125, 125, 375, 250);
  EXPECT_EQ(view.MapToColumn(0), 375);
  EXPECT_EQ(view.MapToRow(0), 250);
  EXPECT_EQ(view.MapToColumn(-3), 0);
  EXPECT_EQ(view.MapToRow(2), 0);
  // The right and bottom edges lie just off the raster.
  EXPECT_EQ(view.MapToColumn(3), 750);
  EXPECT_EQ(view.MapToRow(-2), 500);
}

TEST_F(Viewport, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double at;
    std::int32_t column, row;
  };
  // 0.5 lands on column 375 + 62.5 = 437.5, which goes up to 438, while 1.5 lands on 562.5, which
  // goes down to 562.
  for (const Case& c : {Case{0.5, 438, 188}, {1.5, 562, 62}, {-0.5, 312, 312}}) {
    EXPECT_EQ(view.MapToColumn(c.at), c.column) << c.at;
    EXPECT_EQ(view.MapToRow(c.at), c.row) << c.at;
  }
}

TEST_F(Viewport, EqualLeftAndRightFailBeforeAnyFieldChanges) {
  EXPECT_THAT([&] { view.SetViewport(1, 1, 0, 2); },
              RaisesFault("Floating point division by zero"));
  ExpectMapping(125, 125, 375, 250);
}

TEST_F(Viewport, EqualBottomAndTopFailAfterTheFirstField) {
  EXPECT_THAT([&] { view.SetViewport(0, 2, 1, 1); },
              RaisesFault("Floating point division by zero"));
  // 750 / 2 = 375 is stored in MapKX before the vertical division fails; the other three fields
  // keep their old values.
  ExpectMapping(375, 125, 375, 250);
}

TEST_F(Viewport, AnEmptyRasterMakesZeroOverZeroInvalid) {
  view.SetImageSize(0, 500);
  EXPECT_THAT([&] { view.SetViewport(1, 1, 0, 2); },
              RaisesFault("Invalid floating point operation"));
  ExpectMapping(125, 125, 375, 250);
  // The width is put back so that the horizontal division succeeds and the fault comes from 0 / 0
  // in the vertical one.
  view.SetImageSize(750, 0);
  EXPECT_THAT([&] { view.SetViewport(0, 2, 1, 1); },
              RaisesFault("Invalid floating point operation"));
  ExpectMapping(375, 125, 375, 250);
}

TEST_F(Viewport, AScaleBeyondTheDoubleRangeOverflows) {
  // 750 / 1e-320 is about 7.5e322, past the largest double of about 1.8e308.
  EXPECT_THAT([&] { view.SetViewport(0, 1e-320, 0, 1); }, RaisesFault("Floating point overflow"));
  ExpectMapping(125, 125, 375, 250);
}

TEST_F(Viewport, AReversedWindowMirrorsThePicture) {
  view.SetViewport(3, -3, 2, -2);
  ExpectMapping(-125, -125, 375, 250);
  EXPECT_EQ(view.MapToColumn(-3), 750);
  EXPECT_EQ(view.MapToRow(2), 500);
  EXPECT_EQ(view.MapToColumn(3), 0);
  EXPECT_EQ(view.MapToRow(-2), 0);
}

// A point too far out for a 32-bit pixel coordinate is off the raster like
// any other, not a fault.
TEST_F(Viewport, PointsBeyondThe32BitRangeAreOffTheRaster) {
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  for (double far : {1e12, -1e12, Infinity, -Infinity, std::nan("")}) {
    EXPECT_EQ(view.MapToColumn(far), View3D::OffRaster) << far;
    EXPECT_EQ(view.MapToRow(far), View3D::OffRaster) << far;
  }
}

TEST_F(Viewport, TheWhole32BitRangeStillMaps) {
  // With factor 1 and offset 0 the argument itself is rounded, so the limits can be met exactly.
  view.MapKX = 1;
  view.MapQX = 0;
  EXPECT_EQ(view.MapToColumn(2147483647.0), 2147483647);
  EXPECT_EQ(view.MapToColumn(2147483646.5), 2147483646);
  EXPECT_EQ(view.MapToColumn(2147483647.5), View3D::OffRaster);  // rounds to 2^31
  EXPECT_EQ(view.MapToColumn(-2147483648.5), -2147483648);       // to even
  EXPECT_EQ(view.MapToColumn(-2147483649.0), View3D::OffRaster);
}

}  // namespace
}  // namespace zsurf
