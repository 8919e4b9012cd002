// The point under the pointer: for every pointer position over the surface
// the point found projects back onto the pointer, its z is the evaluator's
// f(x, y), and where a known point of the surface projects, that point is
// found; off the surface there is none.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "Drawings.h"
#include "plot/PointLookup.h"

namespace zsurf {
namespace {

struct Seen {
  const char* formula;
  double alfa, beta;
};

class PointUnderThePointer : public ::testing::TestWithParam<Seen> {};

TEST_P(PointUnderThePointer, ReprojectsOntoThePointerWithZAsTheEvaluatorGivesIt) {
  const Seen& c = GetParam();
  PlotFields fields = DefaultFields();
  fields.Formula = c.formula;
  fields.Alfa = c.alfa;
  fields.Beta = c.beta;
  View3D view;
  view.SetImageSize(300, 200);
  SurfaceHeights heights;
  DrawSurface(view, fields, PictureOptions{}, heights, nullptr);
  double worst = 0;
  int found = 0, none = 0;
  for (int row = 0; row < 200; row += 7) {
    for (int column = 0; column < 300; column += 7) {
      const std::optional<SurfacePointUnder> point = SurfacePointAt(view, heights, column, row);
      if (!point) {
        ++none;
        continue;
      }
      ++found;
      EXPECT_EQ(heights.ValueAt(point->x, point->y), point->z);
      const PicturePoint back = view.UnroundedPictureOf({point->x, point->y, point->z});
      const double offset = std::hypot(back.x - column, back.y - row);
      EXPECT_LT(offset, 1) << column << ", " << row;
      EXPECT_DOUBLE_EQ(offset, point->offset);
      worst = std::max(worst, offset);
    }
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(none, 0);  // the picture's corners show no surface
  std::printf("%s from %g, %g: %d points, the farthest %.3g pixels from the pointer\n", c.formula,
              c.alfa, c.beta, found, worst);
}

INSTANTIATE_TEST_SUITE_P(Views, PointUnderThePointer,
                         ::testing::Values(Seen{"x+y", 30, 20}, Seen{"x+y", 120, 45},
                                           Seen{"x+y", -60, 10}, Seen{"x^2-y^2", 30, 20},
                                           Seen{"sin(x)*cos(y)", 200, 35},
                                           Seen{"exp(-x^2-y^2)", 30, 60}));

// Where a known point of the plane projects, it is the point found.
TEST(PointUnderThePointer, FindsTheKnownPointOfAPlane) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x+y";
  View3D view;
  view.SetImageSize(300, 200);
  SurfaceHeights heights;
  DrawSurface(view, fields, PictureOptions{}, heights, nullptr);
  for (const auto& [x, y] : {std::pair{0.3, -0.2}, {-1.7, 1.1}, {1.9, 1.9}, {0, 0}}) {
    const PicturePoint p = view.UnroundedPictureOf({x, y, x + y});
    const std::optional<SurfacePointUnder> point = SurfacePointAt(view, heights, p.x, p.y);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, x, 1e-9);
    EXPECT_NEAR(point->y, y, 1e-9);
    EXPECT_EQ(point->z, point->x + point->y);
  }
  EXPECT_EQ(SurfacePointText(SurfacePointAt(view, heights, 0, 0)), "\u2014");
  EXPECT_EQ(SurfacePointText(SurfacePointAt(view, heights, -50, 90)), "\u2014");
}

TEST(PointUnderThePointer, TextReadsBackExactly) {
  EXPECT_EQ(SurfacePointText(SurfacePointUnder{0.1, -2, 1.0 / 3}),
            "x = 0.1, y = -2, z = 0.3333333333333333");
  EXPECT_EQ(SurfacePointText(std::nullopt), "\u2014");
}

// The finder's index gives what trying every cell gives, bit for bit, at
// fine grids: turned, from below, zoomed in until cells span many tiles,
// with gaps, and on a fold where cells lie over one another.
TEST(PointUnderThePointer, TheFinderFindsWhatTryingEveryCellFinds) {
  const struct {
    const char* formula;
    int lines;
    double alfa, beta;
    double zoom;  // the scale window's half width
    bool gaps;
    int step;  // pixels between the points looked up
  } cases[] = {
      {"sin(x)*cos(y)", 801, 30, 20, 2, false, 150},   {"x^2-y^2", 401, 200, -35, 3, false, 120},
      {"exp(-x^2-y^2)", 161, 30, 60, 0.05, false, 53}, {"1/(x*x+y*y-1)", 161, 120, 25, 3, true, 41},
      {"sin(3*x)*3", 161, 0, 5, 3, false, 31},  // folds seen almost edge-on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    fields.Alfa = c.alfa;
    fields.Beta = c.beta;
    fields.ViewX1 = -c.zoom;
    fields.ViewX2 = c.zoom;
    fields.ViewY1 = -c.zoom * 2 / 3;
    fields.ViewY2 = c.zoom * 2 / 3;
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    PictureOptions options;
    options.GridLines = c.lines;
    options.Gaps = c.gaps;
    DrawSurface(view, fields, options, heights, nullptr);
    SurfacePointFinder finder;
    int found = 0;
    for (int row = 3; row < 500; row += c.step) {
      for (int column = 5; column < 750; column += c.step) {
        // Whole pixels as the pointer gives them, and points between them.
        for (const double shift : {0.0, 0.37}) {
          const double x = column + shift, y = row + shift;
          const std::optional<SurfacePointUnder> scanned = SurfacePointAt(view, heights, x, y);
          const std::optional<SurfacePointUnder> indexed = finder.At(view, heights, x, y);
          ASSERT_EQ(scanned.has_value(), indexed.has_value()) << x << ", " << y;
          if (!scanned) continue;
          ++found;
          EXPECT_EQ(scanned->x, indexed->x);
          EXPECT_EQ(scanned->y, indexed->y);
          EXPECT_EQ(scanned->z, indexed->z);
          EXPECT_EQ(scanned->i, indexed->i);
          EXPECT_EQ(scanned->k, indexed->k);
        }
      }
    }
    EXPECT_GT(found, 5);
  }
}

// A finder kept from one picture to the next looks up on the picture on
// show: another view, another grid or other heights are never answered
// from the index of the one before.
TEST(PointUnderThePointer, AKeptFinderFollowsThePicture) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x+y";
  View3D view;
  view.SetImageSize(300, 200);
  SurfaceHeights heights;
  SurfacePointFinder finder;
  for (const auto& [formula, alfa, lines] :
       {std::tuple{"x+y", 30.0, 41}, {"x+y", 75.0, 41}, {"x+y", 75.0, 81}, {"x-y", 75.0, 81}}) {
    fields.Formula = formula;
    fields.Alfa = alfa;
    PictureOptions options;
    options.GridLines = lines;
    DrawSurface(view, fields, options, heights, nullptr);
    for (const auto& [column, row] : {std::pair{150.0, 100.0}, {120.0, 90.0}, {200.0, 130.0}}) {
      const std::optional<SurfacePointUnder> scanned = SurfacePointAt(view, heights, column, row);
      const std::optional<SurfacePointUnder> indexed = finder.At(view, heights, column, row);
      ASSERT_EQ(scanned.has_value(), indexed.has_value());
      EXPECT_EQ(SurfacePointText(scanned), SurfacePointText(indexed));
    }
  }
}

}  // namespace
}  // namespace zsurf
