// The box of the sampled region: the function limits by the heights of every
// defined point of the grid, its edges, and its axes with their round ticks
// and names (laid out in BoxAxes). With hidden lines or the solid surface,
// the surface hides the box's edges behind it too.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "numeric/FloatingPointFault.h"
#include "plot/BoxAxes.h"
#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

constexpr PixelColour BoxColour{96, 96, 96};

class Box : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    if (context.drawnHeights) Draw(context);
    return LayerStep::Finished;
  }

 private:
  static void Draw(PictureContext& context) {
    View3D& view = context.canvas;
    const int lines = context.Lines();
    const BoxRanges ranges{{{context.Heights().X(0), context.Heights().X(lines - 1)},
                            {context.Heights().Y(0), context.Heights().Y(lines - 1)},
                            {context.drawnHeights->low, context.drawnHeights->high}}};
    const auto corner = [&](int ix, int iy, int iz) {
      return SpacePoint{ranges[0][ix], ranges[1][iy], ranges[2][iz]};
    };
    // The four edges along x, then those along y, then those along z.
    for (int e = 0; e < 4; ++e)
      DrawEdge(context, corner(0, e & 1, e >> 1), corner(1, e & 1, e >> 1));
    for (int e = 0; e < 4; ++e)
      DrawEdge(context, corner(e & 1, 0, e >> 1), corner(e & 1, 1, e >> 1));
    for (int e = 0; e < 4; ++e)
      DrawEdge(context, corner(e & 1, e >> 1, 0), corner(e & 1, e >> 1, 1));
    const std::array<BoxAxis, 3> axes = LayOutBoxAxes(view, ranges, context.placer);
    for (const BoxAxis& axis : axes) {
      for (const AxisTick& tick : axis.ticks) {
        view.DrawPictureLine({tick.x, tick.y, tick.x + axis.normalX * TickLength,
                              tick.y + axis.normalY * TickLength, BoxColour});
        view.DrawLabel(tick.label);
      }
    }
    for (const BoxAxis& axis : axes) {
      if (axis.name) view.DrawLabel(*axis.name);
    }
  }

  // An edge with an end off the raster is drawn as far as it lies on it:
  // the box's outline stays whole however little of it the window shows. An
  // edge with both ends on the raster is drawn between its ends as they
  // are. A corner whose projection leaves the double range is off the
  // picture: its edges are left out where the surface may hide them, and
  // an edge with a coordinate that is not finite is left out.
  static void DrawEdge(PictureContext& context, const SpacePoint& from, const SpacePoint& to) {
    View3D& view = context.canvas;
    if (context.hides) {
      const ViewingDirection& towards = context.depth.Direction();
      try {
        ProjectedPoint p = view.Project(from, towards.x, towards.y, towards.z);
        ProjectedPoint q = view.Project(to, towards.x, towards.y, towards.z);
        if (!view.OnImage(p.pixel) || !view.OnImage(q.pixel)) {
          const std::optional<Span> span = OnRaster(view, p.x, p.y, q.x, q.y);
          if (!span) return;
          const ProjectedPoint start = Along(p, q, span->start);
          q = Along(p, q, span->end);
          p = start;
        }
        view.DrawVisibleSegment(p, q, BoxColour, context.depth, context.tolerance);
      } catch (const FloatingPointFault&) {
      }
      return;
    }
    PicturePoint p = view.UnroundedPictureOf(from);
    PicturePoint q = view.UnroundedPictureOf(to);
    const PixelPoint first{View3D::RoundOntoRaster(p.x), View3D::RoundOntoRaster(p.y)};
    const PixelPoint second{View3D::RoundOntoRaster(q.x), View3D::RoundOntoRaster(q.y)};
    if (!view.OnImage(first) || !view.OnImage(second)) {
      const std::optional<Span> span = OnRaster(view, p.x, p.y, q.x, q.y);
      if (!span) return;
      const PicturePoint start{p.x + span->start * (q.x - p.x), p.y + span->start * (q.y - p.y)};
      q = {p.x + span->end * (q.x - p.x), p.y + span->end * (q.y - p.y)};
      p = start;
    }
    view.DrawPictureLine({p.x, p.y, q.x, q.y, BoxColour});
  }

  // The part of a segment, from its parameter start to end (0 at its first
  // end, 1 at its second), that lies between the raster's outermost pixel
  // centres, where every point rounds onto the raster.
  struct Span {
    double start, end;
  };
  static std::optional<Span> OnRaster(const View3D& view, double x1, double y1, double x2,
                                      double y2) {
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) {
      return std::nullopt;
    }
    const double right = view.Image().Width() - 1, bottom = view.Image().Height() - 1;
    if (right < 0 || bottom < 0) return std::nullopt;
    const double dx = x2 - x1, dy = y2 - y1;
    // Each side of the raster as (towards, room): the segment stays inside
    // while towards * t <= room.
    const std::array<std::pair<double, double>, 4> sides = {
        {{-dx, x1}, {dx, right - x1}, {-dy, y1}, {dy, bottom - y1}}};
    Span span{0, 1};
    for (const auto& [towards, room] : sides) {
      if (towards == 0) {
        if (room < 0) return std::nullopt;
        continue;
      }
      const double t = room / towards;
      if (towards < 0) {
        span.start = std::max(span.start, t);
      } else {
        span.end = std::min(span.end, t);
      }
    }
    if (!(span.start <= span.end)) return std::nullopt;
    return span;
  }

  // The projected point at parameter t of the segment from p to q.
  static ProjectedPoint Along(const ProjectedPoint& p, const ProjectedPoint& q, double t) {
    const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
    return {{View3D::RoundOntoRaster(x), View3D::RoundOntoRaster(y)},
            x,
            y,
            p.depth + t * (q.depth - p.depth)};
  }
};

}  // namespace

std::unique_ptr<PictureLayer> BoxLayer() {
  return std::make_unique<Box>();
}

}  // namespace zsurf
