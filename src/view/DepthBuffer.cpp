// The depth buffer: triangles filled row by row at the pixel centres, each
// row's span found from the three edges, the depth following the
// triangle's plane along it.

#include "view/DepthBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/Numeric.h"

namespace zsurf {

double ViewingDepth(const View3D& view, const SpacePoint& point) {
  const Extended towardsX = Extended(view.Pyu) * view.Pzv - Extended(view.Pzu) * view.Pyv;
  const Extended towardsY = Extended(view.Pzu) * view.Pxv - Extended(view.Pxu) * view.Pzv;
  const Extended towardsZ = Extended(view.Pxu) * view.Pyv - Extended(view.Pyu) * view.Pxv;
  return double(towardsX * point.x + towardsY * point.y + towardsZ * point.z);
}

double LineDepthTolerance(const View3D& view) {
  return LineDepthTolerancePixels * std::max(1 / std::abs(view.MapKX), 1 / std::abs(view.MapKY));
}

void DepthBuffer::Reset(std::int32_t width, std::int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  depth_.assign(std::size_t(width_) * height_, -std::numeric_limits<double>::infinity());
}

namespace {

// The columns of one row that lie on the inner side of an edge: the edge
// function (q - p) x (point - p), times the triangle's orientation, is at
// least 0 there. It is linear in the column, so the side is a half-line.
void ClipToEdge(const DepthCorner& p, const DepthCorner& q, double orientation, double row,
                double& low, double& high) {
  const double slope = -(q.y - p.y) * orientation;  // per column
  const double atZero = ((q.x - p.x) * (row - p.y) + (q.y - p.y) * p.x) * orientation;
  if (slope > 0) {
    low = std::max(low, -atZero / slope);
  } else if (slope < 0) {
    high = std::min(high, -atZero / slope);
  } else if (atZero < 0) {
    high = -1, low = 1;  // the whole row lies outside
  }
}

}  // namespace

void DepthBuffer::AddTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c) {
  for (const DepthCorner* corner : {&a, &b, &c}) {
    if (!std::isfinite(corner->x) || !std::isfinite(corner->y) || !std::isfinite(corner->depth))
      return;
  }
  const double top = std::max(std::ceil(std::min({a.y, b.y, c.y})), 0.0);
  const double bottom = std::min(std::floor(std::max({a.y, b.y, c.y})), height_ - 1.0);
  const double left = std::max(std::ceil(std::min({a.x, b.x, c.x})), 0.0);
  const double right = std::min(std::floor(std::max({a.x, b.x, c.x})), width_ - 1.0);
  if (top > bottom || left > right) return;
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0 || !std::isfinite(area)) return;
  const double orientation = area > 0 ? 1 : -1;
  // The plane through the corners: depth = a.depth + perColumn (x - a.x) + perRow (y - a.y).
  const double perColumn =
      ((b.depth - a.depth) * (c.y - a.y) - (c.depth - a.depth) * (b.y - a.y)) / area;
  const double perRow =
      ((c.depth - a.depth) * (b.x - a.x) - (b.depth - a.depth) * (c.x - a.x)) / area;
  for (double row = top; row <= bottom; ++row) {
    double low = left, high = right;
    ClipToEdge(a, b, orientation, row, low, high);
    ClipToEdge(b, c, orientation, row, low, high);
    ClipToEdge(c, a, orientation, row, low, high);
    const double first = std::ceil(low), last = std::floor(high);
    if (first > last) continue;
    double* pixel = depth_.data() + std::size_t(row) * width_;
    const double rowDepth = a.depth + perRow * (row - a.y);
    for (auto column = std::int32_t(first); column <= std::int32_t(last); ++column) {
      pixel[column] = std::max(pixel[column], rowDepth + perColumn * (column - a.x));
    }
  }
}

}  // namespace zsurf
