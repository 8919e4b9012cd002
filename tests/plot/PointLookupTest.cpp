// The point under the pointer: for every pointer position over the surface
// the point found projects back onto the pointer, its z is the evaluator's
// f(x, y), and where a known point of the surface projects, that point is
// found; off the surface there is none.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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
      view.VarX = point->x;
      view.VarY = point->y;
      EXPECT_EQ(point->z, view.EvaluateFormula(heights.Program()).Value);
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

}  // namespace
}  // namespace zsurf
