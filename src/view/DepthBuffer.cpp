// The depth buffer: triangles filled row by row at the pixel centres, each
// row's span found from the three edges, the depth following the
// triangle's plane along it.

#include "view/DepthBuffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "numeric/Numeric.h"

namespace zsurf {

double ViewingDepth(const View3D& view, const SpacePoint& point) {
  return ViewingDirection(view).DepthOf(point);
}

double LineDepthTolerance(const View3D& view) {
  return LineDepthTolerancePixels * std::max(1 / std::abs(view.MapKX), 1 / std::abs(view.MapKY));
}

void DepthBuffer::Reset(std::int32_t width, std::int32_t height,
                        const ViewingDirection& direction) {
  direction_ = direction;
  constexpr double nothing = -std::numeric_limits<double>::infinity();
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    depth_.assign(std::size_t(width_) * height_, nothing);
    owner_.clear();
  } else if (!reached_.Empty()) {
    // Only what the triangles reached holds anything.
    const PixelRect& dirty = reached_;
    for (std::int32_t row = dirty.top; row < dirty.bottom; ++row) {
      const std::size_t start = std::size_t(row) * width_;
      std::fill(depth_.data() + start + dirty.left, depth_.data() + start + dirty.right, nothing);
      if (!owner_.empty()) {
        std::fill(owner_.data() + start + dirty.left, owner_.data() + start + dirty.right, NoOwner);
      }
    }
  }
  reached_ = {};
}

void DepthBuffer::Reach(PixelRect& reached, const PixelRect& rect) {
  reached = Joined(reached, rect);
}

ViewingDirection::ViewingDirection(const View3D& view)
    : x(StoreDouble(Extended(view.Pyu) * view.Pzv - Extended(view.Pzu) * view.Pyv)),
      y(StoreDouble(Extended(view.Pzu) * view.Pxv - Extended(view.Pxu) * view.Pzv)),
      z(StoreDouble(Extended(view.Pxu) * view.Pyv - Extended(view.Pyu) * view.Pxv)) {}

namespace {

// Where the edge from p to q crosses a row, in columns per row from p; a
// level edge crosses every row at p.
double ColumnsPerRow(const DepthCorner& p, const DepthCorner& q) {
  return q.y != p.y ? (q.x - p.x) / (q.y - p.y) : 0;
}

}  // namespace

// Scanlines: with the corners sorted top to bottom, each row's span runs
// between the long edge (top to bottom corner) and one of the two short
// ones, the upper one above the middle corner and the lower one from it on.
template <typename TakePixel>
void DepthBuffer::FillTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                               TakePixel take, const Window& window) {
  // A sum of values is finite only when each of them is (or, beyond the
  // double range, not: such a triangle lies far off the raster anyway).
  if (!std::isfinite(a.x + a.y + a.depth + b.x + b.y + b.depth + c.x + c.y + c.depth)) return;
  // A triangle smaller than a pixel mostly holds no pixel's centre: its
  // bounds tell at once.
  if (std::ceil(std::min({a.x, b.x, c.x})) > std::floor(std::max({a.x, b.x, c.x})) ||
      std::ceil(std::min({a.y, b.y, c.y})) > std::floor(std::max({a.y, b.y, c.y})))
    return;
  const DepthCorner *top = &a, *middle = &b, *bottom = &c;
  if (middle->y < top->y) std::swap(top, middle);
  if (bottom->y < middle->y) std::swap(middle, bottom);
  if (middle->y < top->y) std::swap(top, middle);
  const double firstRow = std::max(std::ceil(top->y), double(window.top));
  const double lastRow = std::min(std::floor(bottom->y), window.bottom - 1.0);
  if (firstRow > lastRow) return;
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0 || !std::isfinite(area)) return;
  // What a row needs is worked out when a row first needs it: most
  // triangles of a fine grid hold no pixel's centre, and then neither the
  // plane nor the edge they do not reach costs a division.
  // The plane through the corners: depth = a.depth + perColumn (x - a.x) + perRow (y - a.y).
  double perColumn = 0, perRow = 0;
  bool planeKnown = false;
  const double longEdge = ColumnsPerRow(*top, *bottom);
  double upperEdge = 0, lowerEdge = 0;
  bool upperKnown = false, lowerKnown = false;
  std::int32_t left = width_, right = -1, topRow = -1, bottomRow = -1;
  for (double row = firstRow; row <= lastRow; ++row) {
    const double onLong = top->x + (row - top->y) * longEdge;
    double onShort;
    if (row < middle->y) {
      if (!upperKnown) {
        upperEdge = ColumnsPerRow(*top, *middle);
        upperKnown = true;
      }
      onShort = top->x + (row - top->y) * upperEdge;
    } else {
      if (!lowerKnown) {
        lowerEdge = ColumnsPerRow(*middle, *bottom);
        lowerKnown = true;
      }
      onShort = middle->x + (row - middle->y) * lowerEdge;
    }
    // Clamped to the raster first, so that truncation rounds: the columns
    // from the first centre at or right of the span's left end to the last
    // at or left of its right end. A span off the raster has none.
    const double spanLeft = std::max(std::min(onLong, onShort), 0.0);
    const double spanRight = std::min(std::max(onLong, onShort), width_ - 1.0);
    if (!(spanLeft <= spanRight)) continue;
    const auto from = std::int32_t(spanLeft) + (std::int32_t(spanLeft) < spanLeft);
    const auto to = std::int32_t(spanRight);
    if (from > to) continue;
    if (!planeKnown) {
      const double perArea = 1 / area;
      perColumn = ((b.depth - a.depth) * (c.y - a.y) - (c.depth - a.depth) * (b.y - a.y)) * perArea;
      perRow = ((c.depth - a.depth) * (b.x - a.x) - (b.depth - a.depth) * (c.x - a.x)) * perArea;
      planeKnown = true;
    }
    const std::size_t start = std::size_t(row) * width_;
    // Each pixel's depth from the span's first, so that no rounding builds up.
    const double rowDepth = a.depth + perRow * (row - a.y) + perColumn * (from - a.x);
    for (std::int32_t column = from; column <= to; ++column) {
      take(start + column, rowDepth + perColumn * (column - from));
    }
    left = std::min(left, from);
    right = std::max(right, to);
    if (topRow < 0) topRow = std::int32_t(row);
    bottomRow = std::int32_t(row);
  }
  if (right >= left) Reach(window.reached, {left, topRow, right + 1, bottomRow + 1});
}

namespace {

// The centre's depth on the plane through the triangle's corners, as
// FillTriangle works out a pixel's, where the centre lies in the triangle
// (its edges and a hair around them included); NaN where it does not and
// where the triangle has no area.
inline double DepthInTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                              double column, double row) {
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0 || !std::isfinite(area)) return NAN;
  const double side = area > 0 ? 1 : -1;
  // Each edge's signed area with the centre, on the side of the triangle's
  // inside, against the slack of a hair's breadth times the edge's length.
  const auto within = [&](const DepthCorner& p, const DepthCorner& q) {
    const double ex = q.x - p.x, ey = q.y - p.y;
    const double cross = side * (ex * (row - p.y) - ey * (column - p.x));
    return cross >= -DepthBuffer::HairPixels * (std::fabs(ex) + std::fabs(ey));
  };
  if (!within(a, b) || !within(b, c) || !within(c, a)) return NAN;
  const double perArea = 1 / area;
  const double perColumn =
      ((b.depth - a.depth) * (c.y - a.y) - (c.depth - a.depth) * (b.y - a.y)) * perArea;
  const double perRow =
      ((c.depth - a.depth) * (b.x - a.x) - (b.depth - a.depth) * (c.x - a.x)) * perArea;
  return a.depth + perRow * (row - a.y) + perColumn * (column - a.x);
}

}  // namespace

template <typename TakePixel>
void DepthBuffer::FillCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                           const DepthCorner& d, TakePixel take, const Window& window) {
  const double leastX = std::min(std::min(a.x, b.x), std::min(c.x, d.x));
  const double mostX = std::max(std::max(a.x, b.x), std::max(c.x, d.x));
  const double leastY = std::min(std::min(a.y, b.y), std::min(c.y, d.y));
  const double mostY = std::max(std::max(a.y, b.y), std::max(c.y, d.y));
  // The one whole number in each range, if one only: the floor of the
  // greatest, at least the least and less than one above it. Bounds that
  // are not finite fail the test and go the general way.
  const double column = std::floor(mostX), row = std::floor(mostY);
  if (!(column >= leastX && column - 1 < leastX && row >= leastY && row - 1 < leastY)) {
    FillTriangle(a, b, c, take, window);
    FillTriangle(a, c, d, take, window);
    return;
  }
  if (column < 0 || column >= width_ || row < window.top || row >= window.bottom) return;
  // The centre's side of the diagonal, against b's and d's: the first
  // triangle may hold it on b's side, the second on d's (both where the
  // cell is folded over its diagonal, or the centre lies on it).
  const double dx = c.x - a.x, dy = c.y - a.y;
  const double centre = dx * (row - a.y) - dy * (column - a.x);
  const bool onDiagonal = std::fabs(centre) <= HairPixels * (std::fabs(dx) + std::fabs(dy));
  const bool bSide = (centre > 0) == (dx * (b.y - a.y) - dy * (b.x - a.x) > 0);
  const bool dSide = (centre > 0) == (dx * (d.y - a.y) - dy * (d.x - a.x) > 0);
  const double first = onDiagonal || bSide ? DepthInTriangle(a, b, c, column, row) : NAN;
  const double second = onDiagonal || dSide ? DepthInTriangle(a, c, d, column, row) : NAN;
  if (std::isnan(first) && std::isnan(second)) return;
  const std::size_t pixel = std::size_t(row) * width_ + std::size_t(column);
  if (!std::isnan(first)) take(pixel, first);
  if (!std::isnan(second)) take(pixel, second);
  const auto x = std::int32_t(column), y = std::int32_t(row);
  Reach(window.reached, {x, y, x + 1, y + 1});
}

void DepthBuffer::WholeBounds::Fill(const double* x, const double* y, int count) {
  for (std::vector<std::int16_t>* bounds : {&floorX, &ceilingX, &floorY, &ceilingY}) {
    bounds->resize(std::size_t(count));
  }
  // Truncated within +-40000, one less where that lies above, one more
  // where below, then saturated to 16 bits.
  const auto fill = [count](const double* values, std::int16_t* floors, std::int16_t* ceilings) {
    for (int n = 0; n < count; ++n) {
      const double value = values[n];
      const bool finite = std::fabs(value) < INFINITY;
      const double clamped = std::min(std::max(finite ? value : 0.0, -40000.0), 40000.0);
      const int truncated = int(clamped);
      const int floor = truncated - (double(truncated) > clamped);
      const int ceiling = truncated + (double(truncated) < clamped);
      floors[n] = std::int16_t(finite ? std::clamp(floor, INT16_MIN, INT16_MAX) : INT16_MAX);
      ceilings[n] = std::int16_t(finite ? std::clamp(ceiling, INT16_MIN, INT16_MAX) : INT16_MIN);
    }
  };
  fill(x, floorX.data(), ceilingX.data());
  fill(y, floorY.data(), ceilingY.data());
}

namespace {

// Of eight cells starting at `from`, which hold no whole number along one
// axis: the least ceiling of their corners above the greatest floor, as the
// cells' 16-bit lanes.
inline __m128i HoldNoneAlong(const std::int16_t* nearFloor, const std::int16_t* nearCeiling,
                             const std::int16_t* farFloor, const std::int16_t* farCeiling,
                             int from) {
  const auto load = [from](const std::int16_t* values, int shift) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + from + shift));
  };
  const __m128i floor = _mm_max_epi16(_mm_max_epi16(load(nearFloor, 0), load(nearFloor, 1)),
                                      _mm_max_epi16(load(farFloor, 0), load(farFloor, 1)));
  const __m128i ceiling =
      _mm_min_epi16(_mm_min_epi16(load(nearCeiling, 0), load(nearCeiling, 1)),
                    _mm_min_epi16(load(farCeiling, 0), load(farCeiling, 1)));
  return _mm_cmpgt_epi16(ceiling, floor);
}

}  // namespace

int DepthBuffer::CellsThatMayHoldACentre(const WholeBounds& near, const WholeBounds& far,
                                         const std::uint8_t* defined, int cells, int* may) {
  int count = 0, k = 0;
  // Eight cells read nine points of each line.
  const int points = int(std::min({near.floorX.size(), near.floorY.size(), far.floorX.size(),
                                   far.floorY.size()}));
  for (; k + 9 <= points && k + 8 <= cells; k += 8) {
    const __m128i noneX = HoldNoneAlong(near.floorX.data(), near.ceilingX.data(),
                                        far.floorX.data(), far.ceilingX.data(), k);
    const __m128i noneY = HoldNoneAlong(near.floorY.data(), near.ceilingY.data(),
                                        far.floorY.data(), far.ceilingY.data(), k);
    const __m128i definedBytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(defined + k));
    const __m128i undefined =
        _mm_cmpeq_epi16(_mm_unpacklo_epi8(definedBytes, _mm_setzero_si128()), _mm_setzero_si128());
    const __m128i refused = _mm_or_si128(_mm_or_si128(noneX, noneY), undefined);
    const unsigned kept = ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(refused, refused))) & 0xFFu;
    for (int lane = 0; lane < 8; ++lane) {
      may[count] = k + lane;
      count += int(kept >> lane) & 1;
    }
  }
  const auto holds = [&k](const std::vector<std::int16_t>& nearFloor,
                          const std::vector<std::int16_t>& nearCeiling,
                          const std::vector<std::int16_t>& farFloor,
                          const std::vector<std::int16_t>& farCeiling) {
    const int floor = std::max({nearFloor[k], nearFloor[k + 1], farFloor[k], farFloor[k + 1]});
    const int ceiling =
        std::min({nearCeiling[k], nearCeiling[k + 1], farCeiling[k], farCeiling[k + 1]});
    return ceiling <= floor;
  };
  for (; k < cells; ++k) {
    may[count] = k;
    count += defined[k] && holds(near.floorX, near.ceilingX, far.floorX, far.ceilingX) &&
             holds(near.floorY, near.ceilingY, far.floorY, far.ceilingY);
  }
  return count;
}

void DepthBuffer::AddCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                          const DepthCorner& d) {
  FillCell(a, b, c, d, KeepNearer(), Whole());
}

void DepthBuffer::AddOwnedCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                               const DepthCorner& d, std::int32_t owner) {
  PrepareOwners();
  FillCell(a, b, c, d, TakeIfNearer(owner), Whole());
}

void DepthBuffer::AddTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c) {
  FillTriangle(a, b, c, KeepNearer(), Whole());
}

void DepthBuffer::AddOwnedTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                                   std::int32_t owner) {
  PrepareOwners();
  FillTriangle(a, b, c, TakeIfNearer(owner), Whole());
}

DepthBuffer::Rows::Rows(DepthBuffer& buffer, std::int32_t top, std::int32_t bottom, bool owned)
    : buffer_(buffer),
      top_(std::clamp(top, 0, buffer.height_)),
      bottom_(std::clamp(bottom, top_, buffer.height_)) {
  if (owned) buffer_.PrepareOwners();
}

void DepthBuffer::Rows::AddCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                                const DepthCorner& d) {
  buffer_.FillCell(a, b, c, d, buffer_.KeepNearer(), {top_, bottom_, reached_});
}

void DepthBuffer::Rows::AddOwnedCell(const DepthCorner& a, const DepthCorner& b,
                                     const DepthCorner& c, const DepthCorner& d,
                                     std::int32_t owner) {
  buffer_.FillCell(a, b, c, d, buffer_.TakeIfNearer(owner), {top_, bottom_, reached_});
}

// A pixel's depth is the greatest of its triangles', and its owner the first
// triangle with that depth (a later one takes the pixel only when strictly
// nearer): the greater of the two parts' depths, the earlier part's owner
// where they are equal.
void DepthBuffer::TakeNearer(const DepthBuffer& later) {
  const PixelRect& reached = later.reached_;
  if (reached.Empty() || later.width_ != width_ || later.height_ != height_) return;
  const bool owned = !later.owner_.empty();
  if (owned && owner_.empty()) owner_.assign(depth_.size(), NoOwner);
  for (std::int32_t row = reached.top; row < reached.bottom; ++row) {
    const std::size_t start = std::size_t(row) * width_;
    for (std::size_t pixel = start + reached.left; pixel < start + reached.right; ++pixel) {
      if (later.depth_[pixel] > depth_[pixel]) {
        depth_[pixel] = later.depth_[pixel];
        if (owned) owner_[pixel] = later.owner_[pixel];
      }
    }
  }
  Reach(reached);
}

}  // namespace zsurf
