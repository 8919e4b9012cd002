// The curves where the shown surfaces meet, in black two pixels wide over
// both surfaces: found once with the heights (IntersectionCache), never in
// a frame. A curve lies on both surfaces, so where the depth buffer holds
// them it is hidden only where some part of a surface lies in front of it
// by more than a line may lie behind and still show (a tie is seen).

#include <cstdlib>

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

constexpr PixelColour CurveColour{0, 0, 0};

class Intersections : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    std::vector<NumberedHeights> surfaces;
    for (const PictureContext::Surface& surface : context.surfaces) {
      surface.heights->EvaluateLinesBefore(surface.heights->Lines());
      surfaces.push_back({surface.heights, surface.number});
    }
    const IntersectionSet& set = context.intersections.For(surfaces);
    context.meetings = MeetingTexts(set);
    for (const IntersectionCurve& curve : set.curves) Draw(context, curve);
    return LayerStep::Finished;
  }

 private:
  static void Draw(PictureContext& context, const IntersectionCurve& curve) {
    View3D& view = context.canvas;
    const ViewingDirection towards(view);
    const std::size_t n = curve.points.size();
    for (std::size_t j = 0; j + 1 < n + (curve.closed ? 1 : 0); ++j) {
      ProjectedPoint from = view.Project(curve.points[j], towards.x, towards.y, towards.z);
      ProjectedPoint to = view.Project(curve.points[(j + 1) % n], towards.x, towards.y, towards.z);
      DrawWide(context, from, to);
    }
  }

  // The segment, and beside it the same one pixel lower (where it runs more
  // across than down) or to the right (where it runs more down).
  static void DrawWide(PictureContext& context, ProjectedPoint from, ProjectedPoint to) {
    const bool across =
        std::abs(to.pixel.column - from.pixel.column) >= std::abs(to.pixel.row - from.pixel.row);
    for (int copy = 0; copy < 2; ++copy) {
      if (copy == 1) {
        for (ProjectedPoint* end : {&from, &to}) {
          if (end->pixel.column == View3D::OffRaster || end->pixel.row == View3D::OffRaster) return;
          if (across) {
            ++end->pixel.row;
            end->y += 1;
          } else {
            ++end->pixel.column;
            end->x += 1;
          }
        }
      }
      if (context.hides) {
        context.canvas.DrawVisibleSegment(from, to, CurveColour, context.depth, context.tolerance);
      } else {
        context.canvas.DrawProjectedSegment(from, to, CurveColour);
      }
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> IntersectionLayer() {
  return std::make_unique<Intersections>();
}

}  // namespace zsurf
