// The box of the sampled region: the function limits by the heights drawn.
// Each axis runs along an edge of the box's outline as seen: x and y along
// the lowest in the picture, z up the leftmost; labels lie outside it, away
// from the surface, from whichever side the box is seen. With
// hidden lines or the solid surface, the surface hides the box's edges
// behind it too.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    std::array<PicturePoint, 8> corners;
    for (int c = 0; c < 8; ++c)
      corners[c] = view.UnroundedPictureOf(corner(c & 1, c >> 1 & 1, c >> 2));
    // Of each direction's four edges, one on the box's outline as seen, so
    // that its labels lie outside the box and the surface inside it: the
    // lowest in the picture for x and y, the leftmost for z. From below as
    // from above, the labels never cross the box's inside.
    const auto outlined = [&](int first, auto better) {
      std::vector<const Edge*> chosen;
      for (int e = first; e < first + 4; ++e) {
        if (OnOutline(view.UnroundedPictureOf(edges[e].from), view.UnroundedPictureOf(edges[e].to),
                      corners))
          chosen.push_back(&edges[e]);
      }
      std::stable_sort(chosen.begin(), chosen.end(), [&](const Edge* one, const Edge* other) {
        return better(Flat(view, *one), Flat(view, *other));
      });
      return chosen;
    };
    const auto lower = [](PicturePoint a, PicturePoint b) { return a.y > b.y; };
    const auto lefter = [](PicturePoint a, PicturePoint b) { return a.x < b.x; };
    std::vector<const Edge*> xAxes = outlined(0, lower);
    std::vector<const Edge*> yAxes = outlined(4, lower);
    std::vector<const Edge*> zAxes = outlined(8, lefter);
    // An edge seen end on is on no outline: the bottom one nearest the
    // viewer, as any other would do, has ticks too close to show.
    const auto nearer = [&](const Edge& one, const Edge& other) {
      return ViewingDepth(view, Middle(one.from, one.to)) >=
             ViewingDepth(view, Middle(other.from, other.to));
    };
    if (xAxes.empty()) xAxes.push_back(nearer(edges[0], edges[1]) ? &edges[0] : &edges[1]);
    if (yAxes.empty()) yAxes.push_back(nearer(edges[4], edges[5]) ? &edges[4] : &edges[5]);
    if (zAxes.empty()) zAxes.push_back(&edges[8]);
    // The ticks of every axis first, then the names, which have more room to
    // move. Of an axis's outline edges, the one where most of its ticks find
    // room: the preferred one unless the picture's edge or the other axes'
    // labels crowd it.
    const std::array<AxisLabels, 3> axes{DrawTicks(context, xAxes, xs[0], xs[1], centre),
                                         DrawTicks(context, yAxes, ys[0], ys[1], centre),
                                         DrawTicks(context, zAxes, zs[0], zs[1], centre)};
    DrawName(context, axes[0], "x");
    DrawName(context, axes[1], "y");
    DrawName(context, axes[2], "z");
  }

  // The middle of an edge in the picture.
  static PicturePoint Flat(const View3D& view, const Edge& edge) {
    const PicturePoint p = view.UnroundedPictureOf(edge.from);
    const PicturePoint q = view.UnroundedPictureOf(edge.to);
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
  }

  // Whether the line through p and q has every corner on one side of it
  // (within a small allowance): an edge of the box's outline.
  static bool OnOutline(PicturePoint p, PicturePoint q,
                        const std::array<PicturePoint, 8>& corners) {
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
    if (!(length > 1e-9) || !std::isfinite(length)) return false;
    const double allowance = 1e-6 * length * (1 + std::abs(p.x) + std::abs(p.y));
    bool above = false, below = false;
    for (const PicturePoint& c : corners) {
      const double side = dx * (c.y - p.y) - dy * (c.x - p.x);
      above = above || side > allowance;
      below = below || side < -allowance;
    }
    return !(above && below);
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

  struct AxisLabels {
    PicturePoint from, to, middle;
    double normalX = 0, normalY = 1;
    double farthest = 0;  // how far the tick labels reach from the axis
  };

  static AxisLabels DrawTicks(PictureContext& context, const std::vector<const Edge*>& edges,
                              double low, double high, PicturePoint centre) {
    View3D& view = context.canvas;
    AxisLabels best;
    std::vector<AxisTick> bestTicks;
    LabelPlacer bestPlacer = context.placer;
    for (const Edge* edge : edges) {
      LabelPlacer placer = context.placer;
      AxisLabels labels = Beside(view, *edge, centre);
      const PictureAxis axis{low,         high,        labels.from.x,  labels.from.y,
                             labels.to.x, labels.to.y, labels.normalX, labels.normalY};
      std::vector<AxisTick> ticks = LayOutTicks(axis, TextColour, placer);
      if (edge == edges.front() || ticks.size() > bestTicks.size()) {
        best = labels;
        bestTicks = std::move(ticks);
        bestPlacer = std::move(placer);
      }
    }
    context.placer = std::move(bestPlacer);
    best.farthest = TickLength + 2;
    for (const AxisTick& tick : bestTicks) {
      view.DrawPictureLine({tick.x, tick.y, tick.x + best.normalX * TickLength,
                            tick.y + best.normalY * TickLength, BoxColour});
      view.DrawLabel(tick.label);
      const LabelBox box = EstimatedBox(tick.label);
      best.farthest = std::max(best.farthest, std::abs(best.normalX) * (box.right - box.left) +
                                                  std::abs(best.normalY) * (box.bottom - box.top) +
                                                  TickLength + 2);
    }
    return best;
  }

  // The edge in the picture, and the normal of its line that points away
  // from the box's middle; for an edge seen end-on, the way from the middle
  // to it.
  static AxisLabels Beside(const View3D& view, const Edge& edge, PicturePoint centre) {
    AxisLabels labels;
    const PicturePoint p = view.UnroundedPictureOf(edge.from);
    const PicturePoint q = view.UnroundedPictureOf(edge.to);
    labels.from = p;
    labels.to = q;
    labels.middle = {(p.x + q.x) / 2, (p.y + q.y) / 2};
    const PicturePoint& middle = labels.middle;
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
    labels.normalX = normalX;
    labels.normalY = normalY;
    return labels;
  }

  // The name beyond the tick labels at the axis's middle, a little farther
  // out where it would crowd another label, or moved along the axis; where
  // the picture's edge leaves no room there, past the axis's high end.
  static void DrawName(PictureContext& context, const AxisLabels& axis, const char* name) {
    const double alongX = axis.normalY, alongY = -axis.normalX;
    std::vector<PictureLabel> places;
    for (int attempt = 0; attempt < 8; ++attempt) {
      for (const double shift : {0.0, 20.0, -20.0, 40.0, -40.0}) {
        const PicturePoint at{axis.middle.x + alongX * shift, axis.middle.y + alongY * shift};
        places.push_back(LabelBeside(at.x, at.y, axis.normalX, axis.normalY,
                                     axis.farthest + 4 + 6 * attempt, name, TextColour));
      }
    }
    const double length = std::hypot(axis.to.x - axis.from.x, axis.to.y - axis.from.y);
    if (length > 0) {
      const double towardsX = (axis.to.x - axis.from.x) / length;
      const double towardsY = (axis.to.y - axis.from.y) / length;
      for (int attempt = 0; attempt < 6; ++attempt) {
        places.push_back(LabelBeside(axis.to.x, axis.to.y, towardsX, towardsY, 6 + 6 * attempt,
                                     name, TextColour));
      }
    }
    for (const PictureLabel& label : places) {
      const LabelBox box = EstimatedBox(label);
      if (!context.placer.Fits(box)) continue;
      context.placer.Place(box);
      context.canvas.DrawLabel(label);
      return;
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> BoxLayer() {
  return std::make_unique<Box>();
}

}  // namespace zsurf
