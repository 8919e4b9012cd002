// The raster operations, the viewport mapping and the record of what changed.

#include "view/View3D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "numeric/Numeric.h"

namespace zsurf {

void View3D::SetImageSize(std::int32_t width, std::int32_t height) {
  image_.Resize(std::max(width, 0), std::max(height, 0));
  changes_ = {};
}

void View3D::ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  image_.Fill({red, green, blue});
  changes_ = {};
  changes_.cleared = image_.Width() > 0 && image_.Height() > 0;
  changes_.clearColour = {red, green, blue};
}

// Each step stores its field before the next one reads it, so a failing
// division leaves the earlier fields new and the later ones untouched.
void View3D::SetViewport(double left, double right, double bottom, double top) {
  MapKX = StoreDouble(Divide(image_.Width(), Extended(right) - left));
  MapKY = StoreDouble(Divide(image_.Height(), Extended(top) - bottom));
  MapQX = StoreDouble(-Extended(left) * MapKX);
  MapQY = StoreDouble(Extended(top) * MapKY);
  leftOutFrom_.reset();
}

// column' = s * column and row' = c + s * (row - c), with s the window's
// share of the columns and c the middle row.
void View3D::LeaveOutColumnsFrom(std::int32_t column) {
  const std::int32_t width = image_.Width();
  if (column <= 0 || column >= width) return;
  leftOutFrom_ = column;
  const Extended shrink = Extended(*leftOutFrom_) / width;
  const Extended middle = Extended(image_.Height()) / 2;
  MapKX = StoreDouble(shrink * MapKX);
  MapQX = StoreDouble(shrink * MapQX);
  MapKY = StoreDouble(shrink * MapKY);
  MapQY = StoreDouble(shrink * MapQY + middle * (1 - shrink));
}

double View3D::MappingShrink() const {
  if (!leftOutFrom_) return 1;
  return double(Extended(*leftOutFrom_) / image_.Width());
}

PicturePoint View3D::UnshrunkPoint(double x, double y) const {
  if (!leftOutFrom_) return {x, y};
  const Extended shrink = Extended(*leftOutFrom_) / image_.Width();
  const Extended middle = Extended(image_.Height()) / 2;
  return {double(x / shrink), double(middle + (y - middle) / shrink)};
}

std::optional<std::array<ProjectedPoint, 2>> View3D::PartOnRaster(const ProjectedPoint& from,
                                                                  const ProjectedPoint& to) const {
  if (OnImage(from.pixel) && OnImage(to.pixel)) return std::array{from, to};
  const double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) {
    return std::nullopt;
  }
  const double right = image_.Width() - 1, bottom = image_.Height() - 1;
  if (right < 0 || bottom < 0) return std::nullopt;
  const double dx = x2 - x1, dy = y2 - y1;
  // Each side of the raster as (towards, room): the segment stays inside
  // while towards * t <= room, t from 0 at its first end to 1 at its second.
  const std::array<std::pair<double, double>, 4> sides = {
      {{-dx, x1}, {dx, right - x1}, {-dy, y1}, {dy, bottom - y1}}};
  double start = 0, end = 1;
  for (const auto& [towards, room] : sides) {
    if (towards == 0) {
      if (room < 0) return std::nullopt;
      continue;
    }
    const double t = room / towards;
    if (towards < 0) {
      start = std::max(start, t);
    } else {
      end = std::min(end, t);
    }
  }
  if (!(start <= end)) return std::nullopt;
  const auto along = [&](double t) {
    const double x = x1 + t * dx, y = y1 + t * dy;
    return ProjectedPoint{
        {RoundOntoRaster(x), RoundOntoRaster(y)}, x, y, from.depth + t * (to.depth - from.depth)};
  };
  return std::array{along(start), along(end)};
}

std::int32_t View3D::MapToColumn(double u) const {
  return RoundOntoRaster(Extended(MapKX) * u + MapQX);
}

std::int32_t View3D::MapToRow(double v) const {
  return RoundOntoRaster(Extended(MapQY) - Extended(MapKY) * v);
}

namespace {

std::size_t StripOf(std::int32_t row) {
  return std::min<std::size_t>(std::size_t(row / RasterChanges::StripRows),
                               RasterChanges::Strips - 1);
}

}  // namespace

void RasterChanges::Add(const PixelRect& rect) {
  if (rect.Empty()) return;
  drawn = Joined(drawn, rect);
  for (std::size_t strip = StripOf(rect.top); strip <= StripOf(rect.bottom - 1); ++strip) {
    Columns& columns = strips[strip];
    columns = columns.left == columns.right
                  ? Columns{rect.left, rect.right}
                  : Columns{std::min(columns.left, rect.left), std::max(columns.right, rect.right)};
  }
}

std::size_t RasterChanges::StripRects(std::array<PixelRect, Strips>& rects) const {
  std::size_t count = 0;
  for (std::size_t strip = 0; strip < Strips; ++strip) {
    const Columns& columns = strips[strip];
    if (columns.left == columns.right) continue;
    const std::int32_t top = std::max(drawn.top, std::int32_t(strip) * StripRows);
    const std::int32_t bottom = strip + 1 == Strips
                                    ? drawn.bottom
                                    : std::min(drawn.bottom, std::int32_t(strip + 1) * StripRows);
    PixelRect* last = count > 0 ? &rects[count - 1] : nullptr;
    if (last && last->bottom == top && last->left == columns.left && last->right == columns.right) {
      last->bottom = bottom;
    } else {
      rects[count++] = {columns.left, top, columns.right, bottom};
    }
  }
  return count;
}

void View3D::MarkChanged(PixelPoint first, PixelPoint second) {
  changes_.Add({std::min(first.column, second.column), std::min(first.row, second.row),
                std::max(first.column, second.column) + 1, std::max(first.row, second.row) + 1});
}

double View3D::MapToX(double u) const {
  return double(Extended(MapKX) * u + MapQX);
}

double View3D::MapToY(double v) const {
  return double(Extended(MapQY) - Extended(MapKY) * v);
}

void View3D::DrawLabel(const PictureLabel& label) {
  if (recorder_) recorder_->Label(label);
  if (!labelPainter_) return;
  // The painter writes the 32-bit twin; the 24-bit picture takes it over.
  image_.Materialise();
  const PixelRect touched = labelPainter_->Paint(image_, label);
  image_.TakeFromScreen(touched.left, touched.top, touched.right, touched.bottom);
  changes_.Add(touched);
}

void View3D::FillRect(const PixelRect& rect, PixelColour colour) {
  const PixelRect clipped{std::max(rect.left, 0), std::max(rect.top, 0),
                          std::min(rect.right, image_.Width()),
                          std::min(rect.bottom, image_.Height())};
  if (clipped.Empty()) return;
  if (recorder_) recorder_->Fill({clipped, colour});
  image_.Materialise();
  for (std::int32_t y = clipped.top; y < clipped.bottom; ++y) {
    for (std::int32_t x = clipped.left; x < clipped.right; ++x) image_.SetPixel(x, y, colour);
  }
  changes_.Add(clipped);
}

namespace {

// Walks the rows that the masks' joined bounds cover, in order:
// paintRow(row, bounds, paint) calls paint(column, colour) for each pixel of
// the row it sets, left to right; each row's span of set pixels is noted as
// changed. Then the masks' bounds are cleared.
template <typename PaintRow>
void PaintMaskRows(Raster& image, RasterChanges& changes, std::span<PixelMask* const> masks,
                   PaintRow&& paintRow) {
  PixelRect bounds;
  for (const PixelMask* mask : masks) {
    bounds = Joined(bounds, mask->bounds);
  }
  if (bounds.Empty()) return;
  image.Materialise();
  for (std::int32_t row = bounds.top; row < bounds.bottom; ++row) {
    std::int32_t left = bounds.right, right = -1;
    paintRow(row, bounds, [&](std::int32_t column, PixelColour colour) {
      image.SetPixel(column, row, colour);
      left = std::min(left, column);
      right = column;
    });
    if (right >= 0) changes.Add({left, row, right + 1, row + 1});
  }
  for (PixelMask* mask : masks) mask->bounds = {};
}

}  // namespace

// The masks' bounds are read eight pixels at a time: most such words of a
// fine grid's picture hold no mark, and those that do are cleared whole.
void View3D::PaintMasks(std::span<PixelMask* const> masks, PixelColour colour) {
  const std::size_t width = std::size_t(image_.Width());
  PaintMaskRows(image_, changes_, masks, [&](std::int32_t row, const PixelRect& bounds, auto paint) {
    std::int32_t column = bounds.left;
    for (; column + 8 <= bounds.right; column += 8) {
      const std::size_t at = std::size_t(row) * width + column;
      std::uint64_t marked = 0;
      for (PixelMask* mask : masks) {
        std::uint64_t eight;
        std::memcpy(&eight, mask->marks.data() + at, sizeof eight);
        marked |= eight;
      }
      if (marked == 0) continue;
      for (PixelMask* mask : masks) std::memset(mask->marks.data() + at, 0, 8);
      // A marked byte holds 1, one bit a pixel; the bytes in memory order,
      // the lowest first on this machine.
      static_assert(std::endian::native == std::endian::little);
      for (; marked != 0; marked &= marked - 1) paint(column + std::countr_zero(marked) / 8, colour);
    }
    for (; column < bounds.right; ++column) {
      std::uint8_t marked = 0;
      for (PixelMask* mask : masks)
        marked |= std::exchange(mask->marks[std::size_t(row) * width + column], 0);
      if (marked) paint(column, colour);
    }
  });
}

void View3D::PaintOrderedMasks(std::span<PixelMask* const> masks) {
  const std::size_t width = std::size_t(image_.Width());
  PaintMaskRows(image_, changes_, masks, [&](std::int32_t row, const PixelRect& bounds, auto paint) {
    for (std::int32_t column = bounds.left; column < bounds.right; ++column) {
      const std::size_t at = std::size_t(row) * width + column;
      const PixelMask* latest = nullptr;
      for (PixelMask* mask : masks) {
        if (mask->orders[at] != 0 && (!latest || mask->orders[at] > latest->orders[at]))
          latest = mask;
      }
      if (!latest) continue;
      paint(column, latest->colours[at]);
      for (PixelMask* mask : masks) mask->orders[at] = 0;
    }
  });
}

RasterChanges View3D::TakeChanges() {
  return std::exchange(changes_, RasterChanges{});
}

}  // namespace zsurf
