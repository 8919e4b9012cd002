// The box of the sampled region: the function limits by the heights drawn.
// Its x and y axes run along the bottom edges nearest the viewer, its z axis
// up the vertical edge leftmost in the picture; labels lie outside it. With
// hidden lines or the solid surface, the surface hides the box's edges behind
// it too.

#include <algorithm>
#include <array>
#include <cmath>

#include "numeric/FloatingPointFault.h"
#include "numeric/Numeric.h"
#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

constexpr PixelColour BoxColour{96, 96, 96};
constexpr PixelColour TextColour{0, 0, 0};

struct Edge {
  SpacePoint from, to;
};

SpacePoint Middle(const SpacePoint& a, const SpacePoint& b) {
  return {double((Extended(a.x) + b.x) / 2), double((Extended(a.y) + b.y) / 2),
          double((Extended(a.z) + b.z) / 2)};
}

class Box : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    if (context.drawnHeights) Draw(context);
    return LayerStep::Finished;
  }

 private:
  static void Draw(PictureContext& context) {
    const View3D& view = context.canvas;
    const SurfaceHeights& heights = context.heights;
    const int lines = context.Lines();
    const std::array<double, 2> xs{heights.X(0), heights.X(lines - 1)};
    const std::array<double, 2> ys{heights.Y(0), heights.Y(lines - 1)};
    const std::array<double, 2> zs{context.drawnHeights->low, context.drawnHeights->high};
    const auto corner = [&](int ix, int iy, int iz) { return SpacePoint{xs[ix], ys[iy], zs[iz]}; };
    PicturePoint centre;
    for (int c = 0; c < 8; ++c) {
      const PicturePoint p = view.UnroundedPictureOf(corner(c & 1, c >> 1 & 1, c >> 2));
      centre.x += p.x / 8;
      centre.y += p.y / 8;
    }
    std::array<Edge, 12> edges;
    for (int e = 0; e < 4; ++e) {
      const int a = e & 1, b = e >> 1;
      edges[e] = {corner(0, a, b), corner(1, a, b)};
      edges[4 + e] = {corner(a, 0, b), corner(a, 1, b)};
      edges[8 + e] = {corner(a, b, 0), corner(a, b, 1)};
    }
    for (const Edge& edge : edges) DrawEdge(context, edge);
    const auto nearer = [&](const Edge& one, const Edge& other) {
      return ViewingDepth(view, Middle(one.from, one.to)) >=
             ViewingDepth(view, Middle(other.from, other.to));
    };
    const auto lefter = [&](const Edge& one, const Edge& other) {
      return view.UnroundedPictureOf(one.from).x <= view.UnroundedPictureOf(other.from).x;
    };
    // Bottom edges: 0 and 1 along x, 4 and 5 along y; vertical edges 8 to 11.
    const Edge& xAxis = nearer(edges[0], edges[1]) ? edges[0] : edges[1];
    const Edge& yAxis = nearer(edges[4], edges[5]) ? edges[4] : edges[5];
    const Edge* zAxis = &edges[8];
    for (int e = 9; e < 12; ++e) {
      if (lefter(edges[e], *zAxis) && !lefter(*zAxis, edges[e])) zAxis = &edges[e];
    }
    DrawAxis(context, xAxis, xs[0], xs[1], "x", centre);
    DrawAxis(context, yAxis, ys[0], ys[1], "y", centre);
    DrawAxis(context, *zAxis, zs[0], zs[1], "z", centre);
  }

  // A corner whose projection leaves the double range is off the picture:
  // its edges are left out where the surface may hide them.
  static void DrawEdge(PictureContext& context, const Edge& edge) {
    View3D& view = context.canvas;
    if (context.hides) {
      try {
        view.DrawVisibleSegment(edge.from, edge.to, BoxColour, context.depth, context.tolerance);
      } catch (const FloatingPointFault&) {
      }
      return;
    }
    const PicturePoint p = view.UnroundedPictureOf(edge.from);
    const PicturePoint q = view.UnroundedPictureOf(edge.to);
    view.DrawPictureLine({p.x, p.y, q.x, q.y, BoxColour});
  }

  static void DrawAxis(PictureContext& context, const Edge& edge, double low, double high,
                       const char* name, PicturePoint centre) {
    View3D& view = context.canvas;
    LabelPlacer& placer = context.placer;
    const PicturePoint p = view.UnroundedPictureOf(edge.from);
    const PicturePoint q = view.UnroundedPictureOf(edge.to);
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
    for (const AxisTick& tick : LayOutTicks(axis, TextColour, placer)) {
      view.DrawPictureLine({tick.x, tick.y, tick.x + normalX * TickLength,
                            tick.y + normalY * TickLength, BoxColour});
      view.DrawLabel(tick.label);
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
        if (!placer.Fits(box)) continue;
        placer.Place(box);
        view.DrawLabel(label);
        return;
      }
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> BoxLayer() {
  return std::make_unique<Box>();
}

}  // namespace zsurf
