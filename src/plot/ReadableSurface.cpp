// The readable drawing. Before the first grid line: the depth buffer of the
// surface's cells, the colour bar, and the box with its axes and ticks. Then
// the grid lines in the plain drawing's order, each segment in its height's
// colour or red, whole or in its visible pieces, the hook after each line.

#include "plot/ReadableSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/FloatingPointFault.h"
#include "numeric/Numeric.h"
#include "view/AxisTicks.h"
#include "view/DepthBuffer.h"
#include "view/Viridis.h"

namespace zsurf {

namespace {

enum class Family { ConstantX, ConstantY };

constexpr PixelColour BoxColour{96, 96, 96};
constexpr PixelColour TextColour{0, 0, 0};

// The colour bar: BarWidth pixels wide, BarMargin from the picture's right
// edge, BarMargin * 3 from its top and bottom; left out of a picture too
// small to hold it.
constexpr std::int32_t BarWidth = 12;
constexpr std::int32_t BarMargin = 10;
constexpr std::int32_t BarShortest = 20;

struct Range {
  double low = 0, high = 0;
  void Take(double value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
};

void Widen(std::optional<Range>& range, double value) {
  if (range) {
    range->Take(value);
  } else {
    range = Range{value, value};
  }
}

RunOutcome Ended(RunEnd end) {
  RunOutcome outcome;
  outcome.End = end;
  return outcome;
}

struct PicturePoint {
  double x = 0, y = 0;
};

// The unrounded picture point of a space point, in extended precision
// throughout and without any fault: a coordinate beyond the double range
// comes out infinite. For the box and the depth buffer, whose corners the
// plain drawing never projects.
PicturePoint PictureOf(const View3D& view, const SpacePoint& point) {
  const Extended u =
      Extended(view.Pxu) * point.x + Extended(view.Pyu) * point.y + Extended(view.Pzu) * point.z;
  const Extended v =
      Extended(view.Pxv) * point.x + Extended(view.Pyv) * point.y + Extended(view.Pzv) * point.z;
  return {double(Extended(view.MapKX) * u + view.MapQX),
          double(Extended(view.MapQY) - Extended(view.MapKY) * v)};
}

// Buffers kept from one drawing to the next, so that frames after the first
// allocate nothing.
struct Scratch {
  DepthBuffer depth;
  std::vector<DepthCorner> corners;
  std::vector<std::uint8_t> shown;  // grid points on the raster
};

Scratch& KeptScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

class ReadableDrawing {
 public:
  ReadableDrawing(View3D& view, const PictureOptions& options, const SurfaceHeights& heights)
      : view_(view),
        options_(options),
        heights_(heights),
        lines_(heights.Lines()),
        evaluated_(heights.EvaluatedLines()),
        failed_(heights.FailedLine().has_value()),
        placer_(view.Image().Width(), view.Image().Height()),
        scratch_(KeptScratch()),
        tolerance_(LineDepthTolerance(view)) {}

  RunOutcome Draw(const PolylineHook& afterPolyline) {
    if (options_.Colour || options_.Box) FindRanges();
    if (options_.HiddenLines) FillDepth();
    if (options_.Colour) DrawColourBar();
    if (options_.Box) DrawBox();
    for (const Family family : {Family::ConstantX, Family::ConstantY}) {
      // Where the evaluation failed, only the lines of constant x before it.
      const int count = family == Family::ConstantX ? evaluated_ : lines_;
      for (int line = 0; line < count; ++line) {
        DrawGridLine(family, line);
        if (afterPolyline && afterPolyline() == HookAnswer::Stop) return Ended(RunEnd::Stopped);
      }
      if (failed_) return FailedRun(heights_);
    }
    return Ended(RunEnd::Done);
  }

 private:
  bool Defined(int i, int k) const { return i < evaluated_ && heights_.Defined(i, k); }
  SpacePoint Point(int i, int k) const { return {heights_.X(i), heights_.Y(k), heights_.Z(i, k)}; }
  static double Mean(double z1, double z2) { return double((Extended(z1) + z2) / 2); }

  // The heights of the points drawn, and the means of the segments the
  // picture shows (both ends on the raster).
  void FindRanges() {
    for (int i = 0; i < evaluated_; ++i) {
      for (int k = 0; k < lines_; ++k) {
        if (Defined(i, k)) Widen(heightRange_, heights_.Z(i, k));
      }
    }
    if (!options_.Colour) return;
    std::vector<std::uint8_t>& shown = scratch_.shown;
    shown.assign(std::size_t(evaluated_) * lines_, 0);
    for (int i = 0; i < evaluated_; ++i) {
      for (int k = 0; k < lines_; ++k) {
        if (Defined(i, k)) shown[std::size_t(i) * lines_ + k] = OnRaster(Point(i, k));
      }
    }
    const auto take = [&](int i1, int k1, int i2, int k2) {
      if (shown[std::size_t(i1) * lines_ + k1] && shown[std::size_t(i2) * lines_ + k2])
        Widen(means_, Mean(heights_.Z(i1, k1), heights_.Z(i2, k2)));
    };
    for (int i = 0; i < evaluated_; ++i) {
      for (int k = 0; k < lines_; ++k) {
        if (k + 1 < lines_) take(i, k, i, k + 1);
        if (!failed_ && i + 1 < evaluated_) take(i, k, i + 1, k);
      }
    }
  }

  // Where DrawSegment puts a point: a projection beyond the double range,
  // which raises its fault when the segment is drawn, is off the raster here.
  bool OnRaster(const SpacePoint& point) const {
    try {
      const PlanePoint p = view_.ProjectPoint(point);
      return view_.OnImage({view_.MapToColumn(p.u), view_.MapToRow(p.v)});
    } catch (const FloatingPointFault&) {
      return false;
    }
  }

  // The colour of a mean height: its place between the lowest and the
  // highest mean on the map; all of them the middle when they are equal.
  PixelColour ColourOf(double mean) const {
    if (means_->high == means_->low) return ViridisColour(0.5);
    return ViridisColour(
        double((Extended(mean) - means_->low) / (Extended(means_->high) - means_->low)));
  }

  void DrawColourBar() {
    const std::int32_t width = view_.Image().Width(), height = view_.Image().Height();
    const std::int32_t right = width - BarMargin, left = right - BarWidth;
    const std::int32_t top = 3 * BarMargin, bottom = height - 3 * BarMargin;
    if (!means_ || left < 0 || bottom - top < BarShortest) return;
    const bool flat = means_->high == means_->low;
    for (std::int32_t row = top; row < bottom; ++row) {
      const double fraction = flat ? 0.5 : double(bottom - 1 - row) / (bottom - 1 - top);
      view_.FillRect({left, row, right, row + 1}, ViridisColour(fraction));
    }
    const PictureAxis scale{means_->low,  means_->high, double(left), double(bottom - 1),
                            double(left), double(top),  -1,           0};
    for (const AxisTick& tick : LayOutTicks(scale, TextColour, placer_)) {
      view_.DrawPictureLine({tick.x - TickLength, tick.y, tick.x - 1, tick.y, BoxColour});
      view_.DrawLabel(tick.label);
    }
  }

  // The box of the sampled region: the function limits by the heights drawn.
  // Its x and y axes run along the bottom edges nearest the viewer, its z axis
  // up the vertical edge leftmost in the picture; labels lie outside it.
  void DrawBox() {
    if (!heightRange_) return;
    const std::array<double, 2> xs{heights_.X(0), heights_.X(lines_ - 1)};
    const std::array<double, 2> ys{heights_.Y(0), heights_.Y(lines_ - 1)};
    const std::array<double, 2> zs{heightRange_->low, heightRange_->high};
    const auto corner = [&](int ix, int iy, int iz) { return SpacePoint{xs[ix], ys[iy], zs[iz]}; };
    PicturePoint centre;
    for (int c = 0; c < 8; ++c) {
      const PicturePoint p = PictureOf(view_, corner(c & 1, c >> 1 & 1, c >> 2));
      centre.x += p.x / 8;
      centre.y += p.y / 8;
    }
    struct Edge {
      SpacePoint from, to;
    };
    std::array<Edge, 12> edges;
    for (int e = 0; e < 4; ++e) {
      const int a = e & 1, b = e >> 1;
      edges[e] = {corner(0, a, b), corner(1, a, b)};
      edges[4 + e] = {corner(a, 0, b), corner(a, 1, b)};
      edges[8 + e] = {corner(a, b, 0), corner(a, b, 1)};
    }
    for (const Edge& edge : edges) DrawBoxEdge(edge.from, edge.to);
    const auto nearer = [&](const Edge& one, const Edge& other) {
      return ViewingDepth(view_, Middle(one.from, one.to)) >=
             ViewingDepth(view_, Middle(other.from, other.to));
    };
    const auto lefter = [&](const Edge& one, const Edge& other) {
      return PictureOf(view_, one.from).x <= PictureOf(view_, other.from).x;
    };
    // Bottom edges: 0 and 1 along x, 4 and 5 along y; vertical edges 8 to 11.
    const Edge& xAxis = nearer(edges[0], edges[1]) ? edges[0] : edges[1];
    const Edge& yAxis = nearer(edges[4], edges[5]) ? edges[4] : edges[5];
    const Edge* zAxis = &edges[8];
    for (int e = 9; e < 12; ++e) {
      if (lefter(edges[e], *zAxis) && !lefter(*zAxis, edges[e])) zAxis = &edges[e];
    }
    DrawAxis(xAxis, xs[0], xs[1], "x", centre);
    DrawAxis(yAxis, ys[0], ys[1], "y", centre);
    DrawAxis(*zAxis, zs[0], zs[1], "z", centre);
  }

  // With hidden lines, the surface hides the box's edges behind it too. A
  // corner whose projection leaves the double range is off the picture: its
  // edges are left out.
  void DrawBoxEdge(const SpacePoint& from, const SpacePoint& to) {
    if (options_.HiddenLines) {
      try {
        view_.DrawVisibleSegment(from, to, BoxColour, scratch_.depth, tolerance_);
      } catch (const FloatingPointFault&) {
      }
      return;
    }
    const PicturePoint p = PictureOf(view_, from), q = PictureOf(view_, to);
    view_.DrawPictureLine({p.x, p.y, q.x, q.y, BoxColour});
  }

  static SpacePoint Middle(const SpacePoint& a, const SpacePoint& b) {
    return {double((Extended(a.x) + b.x) / 2), double((Extended(a.y) + b.y) / 2),
            double((Extended(a.z) + b.z) / 2)};
  }

  template <typename Edge>
  void DrawAxis(const Edge& edge, double low, double high, const char* name, PicturePoint centre) {
    const PicturePoint p = PictureOf(view_, edge.from), q = PictureOf(view_, edge.to);
    const PicturePoint middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
    // The normal of the edge's line that points away from the box's middle;
    // for an edge seen end-on, the way from the middle to it.
    double normalX = -(q.y - p.y), normalY = q.x - p.x;
    if (std::hypot(normalX, normalY) < 1e-9) {
      normalX = middle.x - centre.x;
      normalY = middle.y - centre.y;
    }
    if (normalX * (middle.x - centre.x) + normalY * (middle.y - centre.y) < 0) {
      normalX = -normalX;
      normalY = -normalY;
    }
    const double length = std::hypot(normalX, normalY);
    if (!(length > 0) || !std::isfinite(length)) {
      normalX = 0, normalY = 1;
    } else {
      normalX /= length, normalY /= length;
    }
    const PictureAxis axis{low, high, p.x, p.y, q.x, q.y, normalX, normalY};
    double farthest = TickLength + 2;
    for (const AxisTick& tick : LayOutTicks(axis, TextColour, placer_)) {
      view_.DrawPictureLine({tick.x, tick.y, tick.x + normalX * TickLength,
                             tick.y + normalY * TickLength, BoxColour});
      view_.DrawLabel(tick.label);
      const LabelBox box = EstimatedBox(tick.label);
      farthest =
          std::max(farthest, std::abs(normalX) * (box.right - box.left) +
                                 std::abs(normalY) * (box.bottom - box.top) + TickLength + 2);
    }
    // The name past the axis's high end, or beyond the tick labels at its
    // middle; a little farther out where it would crowd another label.
    const double along = std::hypot(q.x - p.x, q.y - p.y);
    const double towardsX = along > 0 ? (q.x - p.x) / along : normalX;
    const double towardsY = along > 0 ? (q.y - p.y) / along : normalY;
    for (int attempt = 0; attempt < 6; ++attempt) {
      const double distance = 4 + 8 * attempt;
      for (const PictureLabel& label :
           {LabelBeside(q.x, q.y, towardsX, towardsY, distance, name, TextColour),
            LabelBeside(middle.x, middle.y, normalX, normalY, farthest + distance, name,
                        TextColour)}) {
        const LabelBox box = EstimatedBox(label);
        if (!placer_.Fits(box)) continue;
        placer_.Place(box);
        view_.DrawLabel(label);
        return;
      }
    }
  }

  // Each cell whose four corners are defined, as two triangles split along
  // its diagonal from (i, k) to (i + 1, k + 1).
  void FillDepth() {
    DepthBuffer& depth = scratch_.depth;
    depth.Reset(view_.Image().Width(), view_.Image().Height(), ViewingDirection(view_));
    std::vector<DepthCorner>& corners = scratch_.corners;
    corners.resize(std::size_t(evaluated_) * lines_);
    for (int i = 0; i < evaluated_; ++i) {
      for (int k = 0; k < lines_; ++k) {
        if (!Defined(i, k)) continue;
        const SpacePoint point = Point(i, k);
        const PicturePoint p = PictureOf(view_, point);
        corners[std::size_t(i) * lines_ + k] = {p.x, p.y, depth.Direction().DepthOf(point)};
      }
    }
    const auto at = [&](int i, int k) -> const DepthCorner& {
      return corners[std::size_t(i) * lines_ + k];
    };
    for (int i = 0; i + 1 < evaluated_; ++i) {
      for (int k = 0; k + 1 < lines_; ++k) {
        if (!Defined(i, k) || !Defined(i + 1, k) || !Defined(i, k + 1) || !Defined(i + 1, k + 1))
          continue;
        depth.AddTriangle(at(i, k), at(i + 1, k), at(i + 1, k + 1));
        depth.AddTriangle(at(i, k), at(i + 1, k + 1), at(i, k + 1));
      }
    }
  }

  // One grid line as the plain drawing walks it, its points in the view's
  // buffer: only the runs of defined points, each segment drawn as the
  // options say.
  void DrawGridLine(Family family, int line) {
    const bool constantX = family == Family::ConstantX;
    int runStart = 0;
    for (int k = 0; k <= lines_; ++k) {
      const int i = constantX ? line : k, j = constantX ? k : line;
      if (k < lines_ && Defined(i, j)) {
        view_.Points[k - runStart] = Point(i, j);
        continue;
      }
      for (int n = 0; n + 1 < k - runStart; ++n) DrawSegment(view_.Points[n], view_.Points[n + 1]);
      runStart = k + 1;
    }
  }

  void DrawSegment(const SpacePoint& from, const SpacePoint& to) {
    const PixelColour colour = options_.Colour
                                   ? ColourOf(Mean(from.z, to.z))
                                   : PixelColour{view_.ColorR, view_.ColorG, view_.ColorB};
    if (options_.HiddenLines) {
      view_.DrawVisibleSegment(from, to, colour, scratch_.depth, tolerance_);
    } else {
      view_.DrawSegment(from, to, colour.red, colour.green, colour.blue);
    }
  }

  View3D& view_;
  const PictureOptions& options_;
  const SurfaceHeights& heights_;
  const int lines_, evaluated_;
  const bool failed_;
  std::optional<Range> heightRange_, means_;
  LabelPlacer placer_;
  Scratch& scratch_;
  const double tolerance_;
};

}  // namespace

RunOutcome DrawReadableSurface(View3D& view, const PictureOptions& options, SurfaceHeights& heights,
                               const PolylineHook& afterPolyline) {
  return ReadableDrawing(view, options, heights).Draw(afterPolyline);
}

}  // namespace zsurf
