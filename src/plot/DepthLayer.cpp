// The depth of the surface's cells at every pixel, for what hides the lines:
// each cell whose four corners are defined, as two triangles split along its
// diagonal from (i, k) to (i + 1, k + 1). It draws nothing.

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

class Depth : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    View3D& view = context.canvas;
    DepthBuffer& depth = context.depth;
    depth.Reset(view.Image().Width(), view.Image().Height(), ViewingDirection(view));
    context.hides = true;
    const int lines = context.Lines(), evaluated = context.heights.EvaluatedLines();
    std::vector<DepthCorner>& corners = context.corners;
    corners.resize(std::size_t(evaluated) * lines);
    for (int i = 0; i < evaluated; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (!context.Defined(i, k)) continue;
        const SpacePoint point = context.Point(i, k);
        const PicturePoint p = view.UnroundedPictureOf(point);
        corners[std::size_t(i) * lines + k] = {p.x, p.y, depth.Direction().DepthOf(point)};
      }
    }
    const auto at = [&](int i, int k) -> const DepthCorner& {
      return corners[std::size_t(i) * lines + k];
    };
    for (int i = 0; i + 1 < evaluated; ++i) {
      for (int k = 0; k + 1 < lines; ++k) {
        if (!context.Defined(i, k) || !context.Defined(i + 1, k) || !context.Defined(i, k + 1) ||
            !context.Defined(i + 1, k + 1))
          continue;
        depth.AddTriangle(at(i, k), at(i + 1, k), at(i + 1, k + 1));
        depth.AddTriangle(at(i, k), at(i + 1, k + 1), at(i, k + 1));
      }
    }
    return LayerStep::Finished;
  }
};

}  // namespace

std::unique_ptr<PictureLayer> DepthLayer() {
  return std::make_unique<Depth>();
}

}  // namespace zsurf
