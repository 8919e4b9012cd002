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
        const auto part = view.PartOnRaster(view.Project(from, towards.x, towards.y, towards.z),
                                            view.Project(to, towards.x, towards.y, towards.z));
        if (!part) return;
        view.DrawVisibleSegment((*part)[0], (*part)[1], BoxColour, context.depth,
                                context.tolerance);
      } catch (const FloatingPointFault&) {
      }
      return;
    }
    const auto unrounded = [&view](const SpacePoint& point) {
      const PicturePoint p = view.UnroundedPictureOf(point);
      return ProjectedPoint{{View3D::RoundOntoRaster(p.x), View3D::RoundOntoRaster(p.y)}, p.x, p.y};
    };
    const auto part = view.PartOnRaster(unrounded(from), unrounded(to));
    if (!part) return;
    const auto& [p, q] = *part;
    view.DrawPictureLine({p.x, p.y, q.x, q.y, BoxColour});
  }
};

}  // namespace

std::unique_ptr<PictureLayer> BoxLayer() {
  return std::make_unique<Box>();
}

}  // namespace zsurf
