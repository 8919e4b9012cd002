// Segments of world points, drawn through the projection, the viewport
// mapping and the line rasteriser.

#include "numeric/Numeric.h"
#include "view/View3D.h"

namespace zsurf {

ProjectedPoint View3D::Project(const SpacePoint& point, double towardsX, double towardsY,
                               double towardsZ) const {
  return Project(point, XTerms(point.x), YTerms(point.y), towardsX, towardsY, towardsZ);
}

void View3D::DrawSegment(const SpacePoint& from, const SpacePoint& to, std::uint8_t red,
                         std::uint8_t green, std::uint8_t blue) {
  const ProjectedPoint a = Project(from, 0, 0, 0);
  const ProjectedPoint b = Project(to, 0, 0, 0);
  DrawProjectedSegment(a, b, {red, green, blue});
}

void View3D::DrawProjectedSegment(const ProjectedPoint& from, const ProjectedPoint& to,
                                  PixelColour colour) {
  DrawLine(from.pixel, to.pixel, colour.red, colour.green, colour.blue);
  // The vector writers get the segments the raster got.
  if (recorder_ && OnImage(from.pixel) && OnImage(to.pixel)) {
    recorder_->Line({from.x, from.y, to.x, to.y, colour});
  }
}

}  // namespace zsurf
