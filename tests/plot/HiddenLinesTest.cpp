// Hidden lines checked against an independent ray cast: every pixel drawn
// must show a segment that no cell of the surface covers nearer the viewer
// (beyond the tolerance) at that pixel's centre, and the visible pixels left
// out must be few.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Drawings.h"
#include "plot/PlotDriver.h"
#include "view/DepthBuffer.h"

namespace zsurf {
namespace {

using Real = long double;

struct Case {
  const char* formula;
  double alfa, beta;
  int lines = GridIntervals + 1;
  bool gaps = false;
};

struct Vertex {
  Real x, y, depth;  // picture point and depth towards the viewer
  int index;         // the grid point
};
struct Triangle {
  std::array<Vertex, 3> corners;
};

// The surface's triangles binned by the 16 x 16 tiles of the picture their
// bounding boxes touch.
class RayCaster {
 public:
  static constexpr int Tile = 16;
  RayCaster(int width, int height)
      : columns_((width + Tile - 1) / Tile),
        rows_((height + Tile - 1) / Tile),
        bins_(columns_ * rows_) {}

  void Add(const Triangle& triangle) {
    Real left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const Vertex& v : triangle.corners) {
      left = std::min(left, v.x), right = std::max(right, v.x);
      top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    const int c0 = std::max(0, int(std::floor(left / Tile))),
              c1 = std::min(columns_ - 1, int(std::floor(right / Tile)));
    const int r0 = std::max(0, int(std::floor(top / Tile))),
              r1 = std::min(rows_ - 1, int(std::floor(bottom / Tile)));
    triangles_.push_back(triangle);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) bins_[r * columns_ + c].push_back(int(triangles_.size() - 1));
  }

  // Whether a triangle that has neither grid point as a corner covers the
  // pixel centre strictly inside and lies nearer than depth there.
  bool HiddenBehind(int column, int row, Real depth, int end1, int end2) const {
    for (int t : bins_[(row / Tile) * columns_ + column / Tile]) {
      const auto& [a, b, c] = triangles_[t].corners;
      if (a.index == end1 || a.index == end2 || b.index == end1 || b.index == end2 ||
          c.index == end1 || c.index == end2)
        continue;
      const Real area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (area == 0) continue;
      // Barycentric weights of the pixel centre.
      const Real wa = ((b.x - column) * (c.y - row) - (b.y - row) * (c.x - column)) / area;
      const Real wb = ((c.x - column) * (a.y - row) - (c.y - row) * (a.x - column)) / area;
      const Real wc = 1 - wa - wb;
      constexpr Real inside = 1e-9;
      if (wa <= inside || wb <= inside || wc <= inside) continue;
      if (wa * a.depth + wb * b.depth + wc * c.depth > depth) return true;
    }
    return false;
  }

 private:
  int columns_, rows_;
  std::vector<std::vector<int>> bins_;
  std::vector<Triangle> triangles_;
};

struct Verdict {
  long drawn = 0, drawnButHidden = 0, visible = 0, visibleButLeftOut = 0;
};

// The viewer's direction from the angles themselves (azimuth from +x towards
// +y, elevation above the x-y plane), not from the projection's rows.
Verdict CheckHiddenLines(const Case& c) {
  PlotFields fields = DefaultFields();
  fields.Formula = c.formula;
  fields.Alfa = c.alfa;
  fields.Beta = c.beta;
  PictureOptions options;
  options.HiddenLines = true;
  options.GridLines = c.lines;
  options.Gaps = c.gaps;
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  DrawSurface(view, fields, options, heights, nullptr);

  const Real a = std::numbers::pi_v<Real> * c.alfa / 180,
             b = std::numbers::pi_v<Real> * c.beta / 180;
  const auto vertex = [&](int i, int k) {
    const Real x = heights.X(i), y = heights.Y(k), z = heights.Z(i, k);
    const Real u = -x * std::sin(a) + y * std::cos(a);
    const Real v = -(x * std::cos(a) + y * std::sin(a)) * std::sin(b) + z * std::cos(b);
    return Vertex{view.MapKX * u + view.MapQX, view.MapQY - view.MapKY * v,
                  x * std::cos(a) * std::cos(b) + y * std::sin(a) * std::cos(b) + z * std::sin(b),
                  i * heights.Lines() + k};
  };
  const int n = heights.Lines();
  RayCaster caster(750, 500);
  for (int i = 0; i + 1 < n; ++i) {
    for (int k = 0; k + 1 < n; ++k) {
      if (!heights.Defined(i, k) || !heights.Defined(i + 1, k) || !heights.Defined(i, k + 1) ||
          !heights.Defined(i + 1, k + 1))
        continue;
      caster.Add({{vertex(i, k), vertex(i + 1, k), vertex(i + 1, k + 1)}});
      caster.Add({{vertex(i, k), vertex(i + 1, k + 1), vertex(i, k + 1)}});
    }
  }
  // A hair more than the tolerance for the rounding of the drawing's doubles.
  const Real tolerance = LineDepthTolerance(view) * (1 + 1e-9) + 1e-12;

  // Each segment drawn alone on a white copy of the view, then erased by
  // drawing it again in white; its pixels judged one by one.
  View3D alone = view;
  alone.ClearImage(255, 255, 255);
  std::map<std::pair<int, int>, bool> seen;  // pixel -> some segment visible there
  const auto judge = [&](int i1, int k1, int i2, int k2) {
    if (!heights.Defined(i1, k1) || !heights.Defined(i2, k2)) return;
    const SpacePoint from{heights.X(i1), heights.Y(k1), heights.Z(i1, k1)};
    const SpacePoint to{heights.X(i2), heights.Y(k2), heights.Z(i2, k2)};
    alone.DrawSegment(from, to, 0, 0, 0);
    const Vertex p = vertex(i1, k1), q = vertex(i2, k2);
    const int left = std::max(0, int(std::floor(std::min(p.x, q.x))) - 1);
    const int right = std::min(749, int(std::ceil(std::max(p.x, q.x))) + 1);
    const int top = std::max(0, int(std::floor(std::min(p.y, q.y))) - 1);
    const int bottom = std::min(499, int(std::ceil(std::max(p.y, q.y))) + 1);
    const Real dx = q.x - p.x, dy = q.y - p.y, length2 = dx * dx + dy * dy;
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        if (alone.Image().Pixel(column, row) != PixelColour{0, 0, 0}) continue;
        const Real t = length2 > 0 ? std::clamp(((column - p.x) * dx + (row - p.y) * dy) / length2,
                                                Real(0), Real(1))
                                   : 0;
        const Real depth = p.depth + t * (q.depth - p.depth);
        const bool visible = !caster.HiddenBehind(column, row, depth + tolerance, p.index, q.index);
        seen[{column, row}] |= visible;
      }
    }
    alone.DrawSegment(from, to, 255, 255, 255);
  };
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k + 1 < n; ++k) {
      judge(i, k, i, k + 1);
      judge(k, i, k + 1, i);
    }
  }
  Verdict verdict;
  for (const auto& [pixel, visible] : seen) {
    const bool drawn = view.Image().Pixel(pixel.first, pixel.second) != PixelColour{255, 255, 255};
    verdict.drawn += drawn;
    verdict.drawnButHidden += drawn && !visible;
    verdict.visible += visible;
    verdict.visibleButLeftOut += visible && !drawn;
  }
  return verdict;
}

// Visible pixels that the drawing may leave out: where a line's own cells,
// seen at a grazing angle, lie more than the tolerance nearer at the pixel's
// centre than the line does half a pixel away. About 1 % of the visible
// pixels in usual views, 2.5 % for a plane seen 5 degrees from edge-on.
constexpr double AllowedLeftOut = 0.03;

TEST(HiddenLines, DrawOnlyWhatTheViewerSeesAndLeaveOutLittleElse) {
  const Case cases[] = {
      {"exp(-x^2-y^2)", 30, 20},
      {"exp(-x^2-y^2)", 30, -20},  // from below
      {"3*exp(-10*x^2)", 0, 10},   // a ridge in front of its far side
      {"sin(2*x)*cos(2*y)", 45, 35},
      {"x^2-y^2", 120, 30},
      {"sin(3*x)*cos(3*y)", 210, 200, 81},  // from below, another grid
      {"sqrt(x*y)", 30, 20, 41, true},      // cells left out
      {"0.2*x", 75, 5},                     // nearly edge-on
      {"exp(-x^2-y^2)", 30, 20, 161},       // a finer grid
  };
  for (const Case& c : cases) {
    const Verdict v = CheckHiddenLines(c);
    const std::string name =
        std::string(c.formula) + " " + std::to_string(c.alfa) + "/" + std::to_string(c.beta);
    EXPECT_EQ(v.drawnButHidden, 0) << name;
    EXPECT_GT(v.drawn, 0) << name;
    EXPECT_LE(v.visibleButLeftOut, AllowedLeftOut * v.visible) << name;
    EXPECT_EQ(v.drawn + v.visibleButLeftOut, v.visible) << name;
  }
}

// Records how long the visible pieces of each grid line are, in pixels.
class PieceLengths : public PictureRecorder {
 public:
  void Line(const PictureLine& l) override { current += std::hypot(l.x2 - l.x1, l.y2 - l.y1); }
  void Label(const PictureLabel&) override {}
  void Fill(const PictureFill&) override {}
  void Polygon(const PicturePolygon&) override {}
  double current = 0;
  std::vector<double> perLine;
};

// A ridge along y seen from the +x side: its near side (x = 2) shows whole,
// its far side (x = -2) lies mostly behind the ridge. Seen from below, a
// trough is the same ridge.
TEST(HiddenLines, TheNearSideHidesTheFarSide) {
  const struct {
    const char* formula;
    double beta;
  } views[] = {{"3*exp(-10*x^2)", 20}, {"-3*exp(-10*x^2)", -20}};
  for (const auto& c : views) {
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    fields.Alfa = 30;
    fields.Beta = c.beta;
    PictureOptions options;
    options.HiddenLines = true;
    View3D view;
    view.SetImageSize(750, 500);
    PieceLengths lengths;
    view.SetRecorder(&lengths);
    SurfaceHeights heights;
    DrawSurface(view, fields, options, heights, [&] {
      lengths.perLine.push_back(std::exchange(lengths.current, 0));
      return HookAnswer::Continue;
    });
    ASSERT_EQ(lengths.perLine.size(), 2u * 41) << c.formula;
    View3D plain;
    plain.SetImageSize(750, 500);
    PieceLengths whole;
    plain.SetRecorder(&whole);
    DrawSurface(plain, fields, PictureOptions{}, heights, [&] {
      whole.perLine.push_back(std::exchange(whole.current, 0));
      return HookAnswer::Continue;
    });
    EXPECT_NEAR(lengths.perLine[40], whole.perLine[40], 1e-9) << c.formula;  // x = 2, near
    EXPECT_LT(lengths.perLine[0], 0.5 * whole.perLine[0]) << c.formula;      // x = -2, far
  }
}

}  // namespace
}  // namespace zsurf
