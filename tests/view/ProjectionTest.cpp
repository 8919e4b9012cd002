#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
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

}  // namespace
}  // namespace zsurf
