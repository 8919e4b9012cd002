// Segments and polylines of world points, drawn through the projection, the
// viewport mapping and the line rasteriser.

#include <algorithm>

#include "view/View3D.h"

namespace zsurf {

void View3D::DrawSegment(const SpacePoint& from, const SpacePoint& to, std::uint8_t red,
                         std::uint8_t green, std::uint8_t blue) {
  const PlanePoint a = ProjectPoint(from);
  const PlanePoint b = ProjectPoint(to);
  const PixelPoint first{MapToColumn(a.u), MapToRow(a.v)};
  const PixelPoint second{MapToColumn(b.u), MapToRow(b.v)};
  DrawLine(first, second, red, green, blue);
  // The vector writers get the segments the raster got.
  if (recorder_ && OnImage(first) && OnImage(second)) {
    recorder_->Line({MapToX(a.u), MapToY(a.v), MapToX(b.u), MapToY(b.v), {red, green, blue}});
  }
}

void View3D::DrawPolyline(const PointBuffer& points, std::uint16_t n, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue) {
  const std::size_t count = std::min<std::size_t>(n, points.size());
  for (std::size_t k = 0; k + 1 < count; ++k)
    DrawSegment(points[k], points[k + 1], red, green, blue);
}

}  // namespace zsurf
