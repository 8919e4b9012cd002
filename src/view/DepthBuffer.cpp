// The depth buffer: triangles filled row by row at the pixel centres, each
// row's span found from the three edges, the depth following the
// triangle's plane along it.

#include "view/DepthBuffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The unit vector of the projection's own rows, the height factor taken out
// of the z coefficients, with its z times the factor: the depth of a point
// is that of the point as drawn, k z high. Dividing and multiplying by a
// factor of 1 changes nothing.
ViewingDirection::ViewingDirection(const View3D& view) {
  const Extended factor = view.HeightFactor;
  const Extended zu = view.Pzu / factor, zv = view.Pzv / factor;
  x = StoreDouble(Extended(view.Pyu) * zv - zu * view.Pyv);
  y = StoreDouble(zu * view.Pxv - Extended(view.Pxu) * zv);
  z = StoreDouble((Extended(view.Pxu) * view.Pyv - Extended(view.Pyu) * view.Pxv) * factor);
}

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

// A few doubles side by side on the vector units, and the masks their
// comparisons give (every bit of a lane set where true).
constexpr int LaneCount = 2;
using Lanes = double __attribute__((vector_size(LaneCount * sizeof(double))));
using LaneMasks = std::int64_t __attribute__((vector_size(LaneCount * sizeof(double))));

inline Lanes LoadLanes(const double* values) {
  Lanes lanes;
  std::memcpy(&lanes, values, sizeof lanes);
  return lanes;
}
inline void StoreLanes(double* values, Lanes lanes) {
  std::memcpy(values, &lanes, sizeof lanes);
}
inline Lanes Abs(Lanes value) {
  return Lanes(LaneMasks(value) & ~LaneMasks(-Lanes{}));  // all but the sign
}
inline double Abs(double value) {
  return std::fabs(value);
}
inline Lanes Select(LaneMasks where, Lanes then, Lanes otherwise) {
  return Lanes((where & LaneMasks(then)) | (~where & LaneMasks(otherwise)));
}
inline double Select(bool where, double then, double otherwise) {
  return where ? then : otherwise;
}

// Corners of a few cells, a lane each.
struct LaneCorner {
  Lanes x, y, depth;
};

// Along one axis, the whole numbers that a cell's bounds hold run from the
// least ceiling of its corners to their greatest floor (none where that is
// less); one where the two are equal. Clamped to 16 bits, which keeps their
// order against the raster's. Cell k has the points k and k + 1 of each line.
struct Wholes {
  int least, most;
};
inline Wholes WholesOf(const std::vector<std::int16_t>& nearFloor,
                       const std::vector<std::int16_t>& nearCeiling,
                       const std::vector<std::int16_t>& farFloor,
                       const std::vector<std::int16_t>& farCeiling, int k) {
  return {std::min({nearCeiling[k], nearCeiling[k + 1], farCeiling[k], farCeiling[k + 1]}),
          std::max({nearFloor[k], nearFloor[k + 1], farFloor[k], farFloor[k + 1]})};
}

// The centre's depth on the plane through the triangle's corners, as
// FillTriangle works out a pixel's, where the centre lies in the triangle
// (its edges and a hair around them included); not a number where it does
// not and where the triangle has no area. Of one triangle in doubles, or of
// a few in lanes, by the same arithmetic in the same order: each lane's
// depth is the very double that one triangle gives.
template <typename Corner, typename Value>
[[gnu::always_inline]] inline Value DepthInTriangle(const Corner& a, const Corner& b,
                                                    const Corner& c, Value column, Value row) {
  const Value area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  const Value one = Value{} + 1.0;
  const auto placed = (area != 0) & (Abs(area) < INFINITY);
  const Value side = Select(area > 0, one, -one);
  // Each edge's signed area with the centre, on the side of the triangle's
  // inside, against the slack of a hair's breadth times the edge's length.
  const auto within = [&](const Corner& p, const Corner& q) {
    const Value ex = q.x - p.x, ey = q.y - p.y;
    const Value cross = side * (ex * (row - p.y) - ey * (column - p.x));
    return cross >= -DepthBuffer::HairPixels * (Abs(ex) + Abs(ey));
  };
  const auto inside = placed & within(a, b) & within(b, c) & within(c, a);
  const Value perArea = one / area;
  const Value perColumn =
      ((b.depth - a.depth) * (c.y - a.y) - (c.depth - a.depth) * (b.y - a.y)) * perArea;
  const Value perRow =
      ((c.depth - a.depth) * (b.x - a.x) - (b.depth - a.depth) * (c.x - a.x)) * perArea;
  const Value depth = a.depth + perRow * (row - a.y) + perColumn * (column - a.x);
  return Select(inside, depth, Value{} + NAN);
}

// The depths of a cell's two triangles, (a, b, c) and (a, c, d), at a pixel
// centre that the cell's bounds alone hold: the centre's side of the
// diagonal against b's and d's, then the triangle on its side (both where
// the cell is folded over its diagonal, or the centre lies on it). Not a
// number for a triangle that does not hold it.
template <typename Corner, typename Value>
[[gnu::always_inline]] inline void SingleCentreDepths(const Corner& a, const Corner& b,
                                                      const Corner& c, const Corner& d,
                                                      Value column, Value row, Value& first,
                                                      Value& second) {
  const Value dx = c.x - a.x, dy = c.y - a.y;
  const Value centre = dx * (row - a.y) - dy * (column - a.x);
  const auto onDiagonal = Abs(centre) <= DepthBuffer::HairPixels * (Abs(dx) + Abs(dy));
  const auto bSide = (centre > 0) == (dx * (b.y - a.y) - dy * (b.x - a.x) > 0);
  const auto dSide = (centre > 0) == (dx * (d.y - a.y) - dy * (d.x - a.x) > 0);
  const Value nothing = Value{} + NAN;
  first = Select(onDiagonal | bSide, DepthInTriangle(a, b, c, column, row), nothing);
  second = Select(onDiagonal | dSide, DepthInTriangle(a, c, d, column, row), nothing);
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
  double first = NAN, second = NAN;
  SingleCentreDepths(a, b, c, d, column, row, first, second);
  if (std::isnan(first) && std::isnan(second)) return;
  const std::size_t pixel = std::size_t(row) * width_ + std::size_t(column);
  if (!std::isnan(first)) take(pixel, first);
  if (!std::isnan(second)) take(pixel, second);
  const auto x = std::int32_t(column), y = std::int32_t(row);
  Reach(window.reached, {x, y, x + 1, y + 1});
}

// The listed cells a chunk at a time: first their corners side by side,
// each cell marked as one whose bounds hold a single centre (and where) or
// one for FillCell; then the single centres' two triangles tested on the
// vector units as FillCell tests them (where any lies on the raster); then
// every cell's pixels taken in order, a depth that is not a number taking
// nothing.
template <typename TakeOf>
void DepthBuffer::FillListedCells(const GridLine& near, const GridLine& far, const int* cells,
                                  int count, TakeOf takeOf, const Window& window) {
  if (window.top >= window.bottom || width_ <= 0) return;
  constexpr int Chunk = 64;
  // Corners a, b, c and d of each cell in the chunk, and its single centre:
  // not a number where it has none on the raster (or in the band), which
  // makes both its depths not a number.
  struct Corners {
    double x[4][Chunk], y[4][Chunk], depth[4][Chunk];
    double column[Chunk], row[Chunk];
  } corners;
  double first[Chunk], second[Chunk];
  // Per cell: the pixel of its single centre; or that it adds nothing to
  // the raster (or the band), or that FillCell takes it.
  constexpr std::int64_t NoPixel = -1, ForFillCell = -2;
  std::int64_t pixel[Chunk];
  std::int32_t centreColumn[Chunk], centreRow[Chunk];
  const WholeBounds &nearBounds = *near.bounds, &farBounds = *far.bounds;
  const GridLine* const lineOf[4] = {&near, &far, &far, &near};
  std::int32_t left = width_, right = -1, top = window.bottom, bottom = window.top - 1;
  for (int from = 0; from < count; from += Chunk) {
    const int size = std::min(Chunk, count - from);
    // The lanes past the chunk's cells repeat its last, without a centre.
    const int lanes = (size + LaneCount - 1) / LaneCount * LaneCount;
    bool anyPlaced = false;  // on a coarse grid no cell has a single centre
    for (int n = 0; n < lanes; ++n) {
      const int k = cells[from + std::min(n, size - 1)];
      for (int corner = 0; corner < 4; ++corner) {
        const int point = k + (corner >= 2);
        corners.x[corner][n] = lineOf[corner]->x[point];
        corners.y[corner][n] = lineOf[corner]->y[point];
        corners.depth[corner][n] = lineOf[corner]->depth[point];
      }
      const Wholes columns = WholesOf(nearBounds.floorX, nearBounds.ceilingX, farBounds.floorX,
                                      farBounds.ceilingX, k);
      const Wholes rows = WholesOf(nearBounds.floorY, nearBounds.ceilingY, farBounds.floorY,
                                   farBounds.ceilingY, k);
      const bool one = (columns.least == columns.most) & (rows.least == rows.most);
      const int column = columns.most, row = rows.most;
      // A cell whose bounds lie beside the raster, or the band, adds nothing.
      const bool beside = columns.most < 0 || columns.least >= width_ ||
                          rows.most < window.top || rows.least >= window.bottom;
      const bool placed = n < size && !beside;
      corners.column[n] = placed ? column : NAN;
      corners.row[n] = placed ? row : NAN;
      centreColumn[n] = column;
      centreRow[n] = row;
      pixel[n] = beside ? NoPixel : !one ? ForFillCell : std::int64_t(row) * width_ + column;
      anyPlaced = anyPlaced || (one && placed);
    }
    for (int n = 0; anyPlaced && n < lanes; n += LaneCount) {
      LaneCorner corner[4];
      for (int c = 0; c < 4; ++c) {
        corner[c] = {LoadLanes(corners.x[c] + n), LoadLanes(corners.y[c] + n),
                     LoadLanes(corners.depth[c] + n)};
      }
      const LaneCorner &a = corner[0], &b = corner[1], &c = corner[2], &d = corner[3];
      const Lanes column = LoadLanes(corners.column + n), row = LoadLanes(corners.row + n);
      Lanes inFirst, inSecond;
      SingleCentreDepths(a, b, c, d, column, row, inFirst, inSecond);
      StoreLanes(first + n, inFirst);
      StoreLanes(second + n, inSecond);
    }
    for (int n = 0; n < size; ++n) {
      const int k = cells[from + n];
      if (pixel[n] == ForFillCell) {
        const auto corner = [&](int c) {
          return DepthCorner{corners.x[c][n], corners.y[c][n], corners.depth[c][n]};
        };
        FillCell(corner(0), corner(1), corner(2), corner(3), takeOf(k), window);
        continue;
      }
      if (pixel[n] == NoPixel) continue;
      const auto take = takeOf(k);
      take(std::size_t(pixel[n]), first[n]);
      take(std::size_t(pixel[n]), second[n]);
      const bool held = !(std::isnan(first[n]) && std::isnan(second[n]));
      const std::int32_t column = centreColumn[n], row = centreRow[n];
      left = held ? std::min(left, column) : left;
      right = held ? std::max(right, column) : right;
      top = held ? std::min(top, row) : top;
      bottom = held ? std::max(bottom, row) : bottom;
    }
  }
  if (right >= left) Reach(window.reached, {left, top, right + 1, bottom + 1});
}

void DepthBuffer::WholeBounds::Fill(const double* x, const double* y, int count) {
  for (std::vector<std::int16_t>* bounds : {&floorX, &ceilingX, &floorY, &ceilingY}) {
    bounds->resize(std::size_t(count));
  }
  // Truncated within +-40000, one less where that lies above, one more
  // where below, then saturated to 16 bits; four values at a time on the
  // vector units, exactly as one at a time.
  const auto fill = [count](const double* values, std::int16_t* floors, std::int16_t* ceilings) {
    const __m128d limit = _mm_set1_pd(40000), infinity = _mm_set1_pd(INFINITY),
                  one = _mm_set1_pd(1), magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    // Two values' floors and ceilings, as whole 32-bit numbers in the low half.
    const auto two = [&](const double* at, __m128i& twoFloors, __m128i& twoCeilings) {
      const __m128d value = _mm_loadu_pd(at);
      const __m128d finite = _mm_cmplt_pd(_mm_and_pd(value, magnitude), infinity);
      const __m128d clamped =
          _mm_min_pd(_mm_max_pd(_mm_and_pd(value, finite), _mm_sub_pd(_mm_setzero_pd(), limit)),
                     limit);
      const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(clamped));
      const __m128d floor =
          _mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, clamped), one));
      const __m128d ceiling =
          _mm_add_pd(truncated, _mm_and_pd(_mm_cmplt_pd(truncated, clamped), one));
      // Not finite: the floor beyond the top, the ceiling beyond the bottom.
      twoFloors =
          _mm_cvttpd_epi32(_mm_or_pd(_mm_and_pd(finite, floor), _mm_andnot_pd(finite, limit)));
      twoCeilings = _mm_cvttpd_epi32(_mm_or_pd(
          _mm_and_pd(finite, ceiling), _mm_andnot_pd(finite, _mm_sub_pd(_mm_setzero_pd(), limit))));
    };
    int n = 0;
    for (; n + 4 <= count; n += 4) {
      __m128i lowFloors, lowCeilings, highFloors, highCeilings;
      two(values + n, lowFloors, lowCeilings);
      two(values + n + 2, highFloors, highCeilings);
      const __m128i fourFloors = _mm_unpacklo_epi64(lowFloors, highFloors);
      const __m128i fourCeilings = _mm_unpacklo_epi64(lowCeilings, highCeilings);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(floors + n),
                       _mm_packs_epi32(fourFloors, fourFloors));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ceilings + n),
                       _mm_packs_epi32(fourCeilings, fourCeilings));
    }
    for (; n < count; ++n) {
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
  for (; k < cells; ++k) {
    may[count] = k;
    const Wholes columns = WholesOf(near.floorX, near.ceilingX, far.floorX, far.ceilingX, k);
    const Wholes rows = WholesOf(near.floorY, near.ceilingY, far.floorY, far.ceilingY, k);
    count += defined[k] && columns.least <= columns.most && rows.least <= rows.most;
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

void DepthBuffer::AddCells(const GridLine& near, const GridLine& far, const int* cells,
                           int count) {
  FillListedCells(near, far, cells, count, [this](int) { return KeepNearer(); }, Whole());
}

void DepthBuffer::AddOwnedCells(const GridLine& near, const GridLine& far, const int* cells,
                                int count, std::int32_t firstOwner) {
  PrepareOwners();
  FillListedCells(
      near, far, cells, count, [this, firstOwner](int k) { return TakeIfNearer(firstOwner + k); },
      Whole());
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

void DepthBuffer::Rows::AddCells(const GridLine& near, const GridLine& far, const int* cells,
                                 int count) {
  buffer_.FillListedCells(near, far, cells, count, [this](int) { return buffer_.KeepNearer(); },
                          {top_, bottom_, reached_});
}

void DepthBuffer::Rows::AddOwnedCells(const GridLine& near, const GridLine& far, const int* cells,
                                      int count, std::int32_t firstOwner) {
  buffer_.FillListedCells(
      near, far, cells, count,
      [this, firstOwner](int k) { return buffer_.TakeIfNearer(firstOwner + k); },
      {top_, bottom_, reached_});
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
