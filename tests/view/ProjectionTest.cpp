#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "ViewTestSupport.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

constexpr double Tolerance = 1e-15;

double Sin(double degrees) {
  return double(std::sin(degrees * 3.14159265358979323846L / 180));
}
double Cos(double degrees) {
  return double(std::cos(degrees * 3.14159265358979323846L / 180));
}

using Coefficients = std::array<double, 6>;  // Pxu, Pxv, Pyu, Pyv, Pzu, Pzv

Coefficients Project(double alfa, double beta) {
  View3D view;
  view.SetProjection(alfa, beta);
  return {view.Pxu, view.Pxv, view.Pyu, view.Pyv, view.Pzu, view.Pzv};
}

struct ProjectionCase {
  double alfa, beta;
  Coefficients expected;
};

void ExpectCoefficients(const ProjectionCase& c) {
  const Coefficients actual = Project(c.alfa, c.beta);
  for (std::size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k], c.expected[k], Tolerance)
        << "h = " << c.alfa << ", beta = " << c.beta << ", coefficient " << k;
  }
}

// For 0 < h <= 360 and 0 < beta <= 180 the view is the written construction's.
TEST(SetProjection, GivesTheViewFromTheTwoAngles) {
  const std::vector<ProjectionCase> cases = {
      {30, 20, {-Sin(30), -Cos(30) * Sin(20), Cos(30), -Sin(30) * Sin(20), 0, Cos(20)}},
      {45, 45, {-Sin(45), -0.5, Cos(45), -0.5, 0, Cos(45)}},
      {100, 20, {-Cos(10), Sin(10) * Sin(20), -Sin(10), -Cos(10) * Sin(20), 0, Cos(20)}},
      {200, 20, {Sin(20), Cos(20) * Sin(20), -Cos(20), Sin(20) * Sin(20), 0, Cos(20)}},
      {300, 20, {Sin(60), -Cos(60) * Sin(20), Cos(60), Sin(60) * Sin(20), 0, Cos(20)}},
      {90, 20, {-1, 0, 0, -Sin(20), 0, Cos(20)}},
      {180, 20, {0, Sin(20), -1, 0, 0, Cos(20)}},
      {270, 20, {1, 0, 0, Sin(20), 0, Cos(20)}},
      {360, 20, {0, -Sin(20), 1, 0, 0, Cos(20)}},
      {30, 90, {-Sin(30), -Cos(30), Cos(30), -Sin(30), 0, 0}},
      {30, 180, {-Sin(30), 0, Cos(30), 0, 0, -1}},
  };
  for (const ProjectionCase& c : cases) ExpectCoefficients(c);
}

// Quarter turns and a zero elevation are ordinary views, not faults.
TEST(SetProjection, NoAngleFails) {
  const std::vector<ProjectionCase> cases = {
      {0, 30, {0, -0.5, 1, 0, 0, Cos(30)}},
      {90, 30, {-1, 0, 0, -0.5, 0, Cos(30)}},
      {180, 30, {0, 0.5, -1, 0, 0, Cos(30)}},
      {270, 30, {1, 0, 0, 0.5, 0, Cos(30)}},
      {360, 30, {0, -0.5, 1, 0, 0, Cos(30)}},
      {30, 0, {-Sin(30), 0, Cos(30), 0, 0, 1}},
      {0, 0, {0, 0, 1, 0, 0, 1}},
      {-90, 0, {1, 0, 0, 0, 0, 1}},
  };
  for (const ProjectionCase& c : cases) ExpectCoefficients(c);
  for (double huge : {1e300, -DBL_MAX, DBL_MAX}) {
    EXPECT_NO_THROW(Project(huge, huge)) << huge;
  }
}

// A negative azimuth is the view from 360 less, an elevation below zero a view
// from below; a full turn of either angle gives the same view. Not to the last
// bit: the turned angle in radians is rounded to double at a larger magnitude
// (half an ulp of up to 16 is 8.9e-16), so the two agree within 2e-15.
TEST(SetProjection, AFullTurnGivesTheSameView) {
  constexpr double FullTurnTolerance = 2e-15;
  for (double alfa : {-100.0, -30.0, 0.0, 30.0, 100.0, 200.0, 300.0}) {
    for (double beta : {-20.0, 0.0, 20.0, 200.0}) {
      const Coefficients view = Project(alfa, beta);
      for (const Coefficients& turned : {Project(alfa + 360, beta), Project(alfa, beta + 360)}) {
        for (std::size_t k = 0; k < view.size(); ++k) {
          EXPECT_NEAR(turned[k], view[k], FullTurnTolerance) << alfa << ", " << beta << ", " << k;
        }
      }
    }
  }
  ExpectCoefficients(
      {-30, 20, {Sin(30), -Cos(30) * Sin(20), Cos(30), Sin(30) * Sin(20), 0, Cos(20)}});
  ExpectCoefficients(
      {30, -20, {-Sin(30), Cos(30) * Sin(20), Cos(30), Sin(30) * Sin(20), 0, Cos(20)}});
}

TEST(SetProjection, ZAlwaysStaysVertical) {
  for (double alfa : {-45.0, 0.0, 30.0, 123.0}) {
    for (double beta : {-80.0, 0.0, 20.0, 270.0}) EXPECT_EQ(Project(alfa, beta)[4], 0.0);
  }
}

class ProjectPoint : public ::testing::Test {
 protected:
  void SetUp() override { view.SetProjection(30, 20); }
  View3D view;
};

TEST_F(ProjectPoint, UnitVectorsLandOnTheirCoefficients) {
  struct Case {
    SpacePoint point;
    double u, v;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0}, view.Pxu, view.Pxv},
      {{0, 1, 0}, view.Pyu, view.Pyv},
      {{0, 0, 1}, view.Pzu, view.Pzv},
  };
  for (const Case& c : cases) {
    const PlanePoint projected = view.ProjectPoint(c.point);
    EXPECT_EQ(projected.u, c.u);
    EXPECT_EQ(projected.v, c.v);
  }
  const PlanePoint all = view.ProjectPoint({1, 1, 1});
  EXPECT_NEAR(all.u, Cos(30) - Sin(30), Tolerance);
  EXPECT_NEAR(all.v, Cos(20) - (Cos(30) + Sin(30)) * Sin(20), Tolerance);
}

TEST_F(ProjectPoint, SumsInExtendedPrecision) {
  view.Pxu = 1;
  view.Pyu = 1;
  view.Pzu = -1;
  // In doubles, DBL_MAX + DBL_MAX would already be infinite.
  EXPECT_EQ(view.ProjectPoint({DBL_MAX, DBL_MAX, DBL_MAX}).u, DBL_MAX);
  EXPECT_THAT(
      [&] {
        view.ProjectPoint({DBL_MAX, DBL_MAX, 0});
      },
      RaisesFault("Floating point overflow"));
}

// The pixels found in doubles are ProjectPixel's wherever they are given,
// and they are given for all but a few points of an ordinary grid.
class QuickPixels : public ::testing::Test {
 protected:
  struct View {
    double alfa, beta;
    double left, right, bottom, top;
    double heightFactor = 1;
  };
  struct Counts {
    int sure = 0, points = 0;
  };

  // ProjectPixel's pixel for the point, or none where it raises a fault.
  std::optional<PixelPoint> Extended(const View3D& view, double x, double y, double z) {
    try {
      return view.ProjectPixel(z, view.XTerms(x), view.YTerms(y));
    } catch (const FloatingPointFault&) {
      return std::nullopt;
    }
  }

  // The line of constant x through the columns ys with these heights.
  Counts ExpectLine(const View3D& view, double x, const std::vector<double>& ys,
                    const std::vector<double>& zs) {
    std::vector<View3D::AxisTerms> yTerms;
    for (const double y : ys) yTerms.push_back(view.YTerms(y));
    const View3D::QuickColumns columns = View3D::QuickColumnsOf(yTerms);
    std::vector<PixelPoint> pixels(ys.size());
    view.QuickPixels(view.XTerms(x), columns, zs.data(), zs.size(), pixels.data());
    Counts counts;
    for (std::size_t k = 0; k < ys.size(); ++k) {
      ++counts.points;
      if (pixels[k].column == View3D::OffRaster) continue;
      ++counts.sure;
      const std::optional<PixelPoint> expected = Extended(view, x, ys[k], zs[k]);
      if (!expected) {
        ADD_FAILURE() << "a pixel for a point whose projection fails: x " << x << ", y "
                      << ys[k] << ", z " << zs[k];
        continue;
      }
      EXPECT_TRUE(pixels[k].column == expected->column && pixels[k].row == expected->row)
          << std::hexfloat << "x " << x << ", y " << ys[k] << ", z " << zs[k] << ": ("
          << pixels[k].column << ", " << pixels[k].row << ") instead of (" << expected->column
          << ", " << expected->row << ")";
    }
    return counts;
  }

  static View3D ViewOf(const View& v) {
    View3D view;
    view.SetImageSize(750, 500);
    view.SetProjection(v.alfa, v.beta, v.heightFactor);
    view.SetViewport(v.left, v.right, v.bottom, v.top);
    return view;
  }
};

TEST_F(QuickPixels, GiveTheExtendedPixelsOfOrdinaryGrids) {
  // The last window lies so far from the origin that doubles cannot place
  // its points within a pixel: none is sure there, and the others all but
  // all, heights drawn taller or lower too.
  const std::vector<View> views = {
      {30, 20, -4, 4, -3, 3},         {135, 70, -1e-3, 1e-3, -1e-3, 1e-3},
      {250, 160, -1e6, 2e6, -3e5, 1e5}, {90, 90, -2.5, 2.5, -2, 2},
      {30, 20, -4, 4, -3, 3, 25},     {200, -40, -4, 4, -3, 3, 1e-3},
      {0.5, 179.5, 1e12, 1e12 + 3, -1, 1},
  };
  const View& farOff = views.back();
  std::mt19937_64 random(7);
  for (const View& v : views) {
    const View3D view = ViewOf(v);
    std::uniform_real_distribution<double> across(v.left, v.right), height(-v.top, v.top);
    std::vector<double> ys(201), zs(201);
    Counts all;
    for (int line = 0; line < 40; ++line) {
      for (std::size_t k = 0; k < ys.size(); ++k) {
        ys[k] = across(random);
        zs[k] = height(random);
      }
      const Counts counts = ExpectLine(view, across(random), ys, zs);
      all.sure += counts.sure;
      all.points += counts.points;
    }
    if (&v == &farOff) {
      EXPECT_EQ(all.sure, 0);
    } else {
      EXPECT_GE(all.sure, all.points * 99 / 100) << "view " << v.alfa << ", " << v.beta;
    }
  }
}

// Points placed on and next to the half-way points between pixels, where
// the double arithmetic alone could round the other way, and points whose
// projection leaves the double range or is not finite.
TEST_F(QuickPixels, LeaveWhatTheyCannotBeSureOfToTheExtendedArithmetic) {
  // Seen from straight above with no turn, u is x and v is y exactly, and
  // with a window of 750 units over 750 columns a column is x + 375.
  const View3D view = ViewOf({90, 90, -375, 375, -250, 250});
  std::vector<double> ys, zs;
  const double halves[] = {0.5, -0.5, 2.5, 3.5, 100.5, -374.5, 249.5};
  for (const double half : halves) {
    double below = half, above = half;
    for (int step = 0; step < 40; ++step) {
      ys.insert(ys.end(), {half, below, above});
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
    }
  }
  zs.assign(ys.size(), 0.25);
  for (const double x : halves) ExpectLine(view, x, ys, zs);
  // A turned view: along a line of constant x and z the column is a linear
  // function of y; the ys next to where it reaches each half-way point put
  // the extended and the double columns a few of their last places apart on
  // either side of it.
  const View3D turned = ViewOf({30, 20, -4, 4, -3, 3});
  const double x = 0.7071, z = -1.3;
  const auto column = [&](long double y) {
    const long double u = turned.Pxu * (long double)x + turned.Pyu * y + turned.Pzu * (long double)z;
    return turned.MapKX * (long double)(double)u + turned.MapQX;
  };
  const long double at0 = column(0), perY = column(1) - at0;
  ys.clear();
  for (int whole = 10; whole < 740; whole += 7) {
    double y = double((whole + 0.5L - at0) / perY);
    for (int step = 0; step < 60; ++step) y = std::nextafter(y, -INFINITY);
    for (int step = 0; step < 120; ++step) {
      ys.push_back(y);
      y = std::nextafter(y, INFINITY);
    }
  }
  zs.assign(ys.size(), z);
  ExpectLine(turned, x, ys, zs);
  // Heights with every magnitude, and ones no projection survives.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> wild = {1e-310, -1e-320, 1e300, -1e308, DBL_MAX, -DBL_MAX, inf, -inf,
                                    std::numeric_limits<double>::quiet_NaN(), 0x1p31, -0x1p31,
                                    1e9, 3.0e9};
  for (const View& v : std::vector<View>{{30, 20, -4, 4, -3, 3}, {45, 45, -1e-300, 1e-300, -1, 1},
                                         {200, 30, -1e300, 1e300, -1e300, 1e300}}) {
    const View3D turned = ViewOf(v);
    ExpectLine(turned, 1.5, std::vector<double>(wild.size(), -2.25), wild);
    ExpectLine(turned, DBL_MAX, std::vector<double>(wild.size(), DBL_MAX), wild);
  }
}

}  // namespace
}  // namespace zsurf
