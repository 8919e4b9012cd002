// The surface closed into a solid: checked from outside for closure, outward
// faces, triangles with area, its pieces, its size, and its volume against
// the prisms under the surface's cells worked out here on their own.

#include "plot/SolidMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "SolidCheck.h"

namespace zsurf {
namespace {

SurfaceHeights HeightsOf(const std::string& formula, FunctionLimits limits, int lines, bool gaps) {
  SurfaceHeights heights;
  heights.Prepare({formula, limits, {}, lines, gaps});
  heights.EvaluateLinesBefore(lines);
  return heights;
}

constexpr FunctionLimits Square{-2, 2, -2, 2};

// The solid's volume in the function's units, and the longest side of its
// box, from the heights alone: each used cell is two triangles split along
// the diagonal from (i, k) to (i + 1, k + 1), each standing on the base as
// a prism whose volume is its area times its corners' mean height.
struct Expected {
  double volume = 0, longest = 0;
};
Expected ExpectedOf(const SurfaceHeights& h, double base) {
  Expected expected;
  double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY, zHigh = -INFINITY;
  for (int i = 0; i + 1 < h.Lines(); ++i) {
    for (int k = 0; k + 1 < h.Lines(); ++k) {
      if (!(h.Defined(i, k) && h.Defined(i + 1, k) && h.Defined(i, k + 1) &&
            h.Defined(i + 1, k + 1)))
        continue;
      const double area = std::abs((h.X(i + 1) - h.X(i)) * (h.Y(k + 1) - h.Y(k))) / 2;
      const double z00 = h.Z(i, k) - base, z11 = h.Z(i + 1, k + 1) - base;
      expected.volume += area * (z00 + h.Z(i + 1, k) - base + z11) / 3;
      expected.volume += area * (z00 + z11 + h.Z(i, k + 1) - base) / 3;
      for (const int a : {i, i + 1}) {
        xLow = std::min(xLow, h.X(a));
        xHigh = std::max(xHigh, h.X(a));
        for (const int b : {k, k + 1}) zHigh = std::max(zHigh, h.Z(a, b));
      }
      for (const int b : {k, k + 1}) {
        yLow = std::min(yLow, h.Y(b));
        yHigh = std::max(yHigh, h.Y(b));
      }
    }
  }
  expected.longest = std::max({xHigh - xLow, yHigh - yLow, zHigh - base});
  return expected;
}

TEST(Solid, IsClosedFacesOutwardsAndHasTheSizeAsked) {
  const struct {
    const char* formula;
    FunctionLimits limits;
    int lines;
    bool gaps;
    std::optional<double> base;
    double size;
    std::size_t pieces;
    std::optional<double> defaultBase;  // where the base lies when none is asked for
  } cases[] = {
      {"x+y", Square, 41, false, {}, 100, 1, -4.8},
      {"x^2+y^2", Square, 81, false, {}, 100, 1, -0.8},
      {"1", Square, 41, false, {}, 100, 1, 0.6},  // flat: a tenth of the longer side
      {"x*y", {-1, 3, 0, 1}, 41, false, -10, 50, 1, {}},
      {"exp(-x^2-y^2)", {2, -2, -2, 2}, 41, false, {}, 100, 1, {}},  // x runs backwards
      {"sin(3*x)*cos(2*y)", {-2, 2, 1, -1}, 161, false, {}, 20, 1, {}},
      {"sqrt(x^2+y^2-1)", Square, 41, true, {}, 100, 1, {}},        // a hole
      {"1/sqrt(1-x^2-y^2)", Square, 41, true, {}, 100, 1, {}},      // a disc
      {"sqrt(1-(x^2+y^2-2)^2)", Square, 81, true, {}, 100, 1, {}},  // a ring
      {"sqrt(x^2-1)", Square, 41, true, {}, 100, 2, {}},
      {"sqrt(x*y)", Square, 41, true, {}, 100, 2, {}},  // two pieces touching at a corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " at " + std::to_string(c.lines));
    const SurfaceHeights heights = HeightsOf(c.formula, c.limits, c.lines, c.gaps);
    ASSERT_FALSE(heights.FailedLine());
    const SolidBuild build = BuildSolid(heights, {c.base, c.size});
    ASSERT_TRUE(build.Mesh) << build.Error;
    const SolidMesh& mesh = *build.Mesh;
    if (c.base) {
      EXPECT_EQ(mesh.Base, *c.base);
    }
    if (c.defaultBase) {
      EXPECT_NEAR(mesh.Base, *c.defaultBase, 1e-12);
    }

    const SolidFacts whole = CheckSolid(mesh.Points, mesh.Triangles);
    EXPECT_EQ(whole.edgesNotTwice, 0u);
    EXPECT_EQ(whole.edgesSameWay, 0u);
    EXPECT_EQ(whole.zeroArea, 0u);
    EXPECT_EQ(whole.parts, c.pieces);
    ASSERT_EQ(mesh.PieceEnds.size(), c.pieces);
    std::size_t first = 0;
    for (const std::size_t end : mesh.PieceEnds) {
      const SolidFacts piece = CheckSolid(mesh.Points, mesh.Triangles, first, end);
      EXPECT_EQ(piece.edgesNotTwice + piece.edgesSameWay, 0u) << "piece from " << first;
      EXPECT_EQ(piece.parts, 1u);
      EXPECT_GT(piece.volume, 0);
      first = end;
    }

    const Expected expected = ExpectedOf(heights, mesh.Base);
    const double scale = c.size / expected.longest;
    EXPECT_NEAR(whole.volume, expected.volume * scale * scale * scale, 1e-5 * whole.volume);
    float longest = 0;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(whole.low[d], 0) << "axis " << d;
      longest = std::max(longest, whole.high[d] - whole.low[d]);
    }
    EXPECT_NEAR(longest, c.size, c.size * 1e-6);
    // Only the base lies at z = 0, and no point below it.
    const std::size_t onBase = std::count_if(mesh.Points.begin(), mesh.Points.end(),
                                             [](const SolidMesh::Point& p) { return p[2] == 0; });
    EXPECT_GT(onBase, 0u);
    EXPECT_LT(onBase, mesh.Points.size() / 2 + 1);
  }
}

// A plane at 41 lines: the top is two triangles a cell, the base only as
// many as the rim asks for.
TEST(Solid, TheBaseCostsLittle) {
  const SurfaceHeights heights = HeightsOf("x+y", Square, 41, false);
  const SolidBuild build = BuildSolid(heights, {});
  ASSERT_TRUE(build.Mesh);
  const std::size_t top = 2 * 40 * 40, walls = 2 * 4 * 40;
  EXPECT_LE(build.Mesh->Triangles.size(), top + walls + 4 * 40);
  EXPECT_EQ(build.Mesh->Points.size(), 41u * 41 + 4 * 40);
}

TEST(Solid, IsRefusedWithItsReason) {
  const struct {
    const char* formula;
    FunctionLimits limits;
    std::optional<double> base;
    const char* reason;
  } cases[] = {
      {"sqrt(0-1)", Square, {}, "the surface has no cell with four defined corners"},
      {"sqrt(0-x^2-y^2)", Square, {}, "the surface has no cell with four defined corners"},
      {"x+y", Square, 0, "the base 0 does not lie below the surface's lowest height -4"},
      {"x+y", Square, -4, "the base -4 does not lie below the surface's lowest height -4"},
      {"x+y", {1, 1, -2, 2}, {}, "the function limits enclose no area"},
      {"10^307*x*8", Square, {}, "the base would lie beyond the range of numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const SurfaceHeights heights = HeightsOf(c.formula, c.limits, 41, true);
    const SolidBuild build = BuildSolid(heights, {c.base, 100});
    EXPECT_FALSE(build.Mesh);
    EXPECT_EQ(build.Error, c.reason);
  }
}

}  // namespace
}  // namespace zsurf
