// Segments and polylines of world points, drawn through the projection, the
// viewport mapping and the line rasteriser.

#include <algorithm>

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

void View3D::DrawPolyline(const PointBuffer& points, std::uint16_t n, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue) {
  const std::size_t count = std::min<std::size_t>(n, points.size());
  for (std::size_t k = 0; k + 1 < count; ++k)
    DrawSegment(points[k], points[k + 1], red, green, blue);
}

}  // namespace zsurf
