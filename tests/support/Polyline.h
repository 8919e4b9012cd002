#pragma once
// A polyline of space points drawn as the plain grid lines once were, one
// View3D::DrawSegment after another: for the tests of segments in a row and
// the rasteriser's benchmark.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "view/View3D.h"

namespace zsurf {

// Draws the n - 1 segments through points[0 .. n-1]; n above the buffer's
// size counts as the size, so nothing past the buffer is read.
inline void DrawPolyline(View3D& view, const PointBuffer& points, std::uint16_t n, std::uint8_t red,
                         std::uint8_t green, std::uint8_t blue) {
  const std::size_t count = std::min<std::size_t>(n, points.size());
  for (std::size_t k = 0; k + 1 < count; ++k) {
    view.DrawSegment(points[k], points[k + 1], red, green, blue);
  }
}

}  // namespace zsurf
