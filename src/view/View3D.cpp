// The raster operations, the viewport mapping and the record of what changed.

#include "view/View3D.h"

#include <algorithm>
#include <utility>

#include "numeric/Numeric.h"

namespace zsurf {

void View3D::SetImageSize(std::int32_t width, std::int32_t height) {
  image_.Resize(std::max(width, 0), std::max(height, 0));
  changes_ = {};
}

void View3D::ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::int32_t width = image_.Width();
  for (std::int32_t y = 0; y < image_.Height(); ++y) {
    std::uint8_t* row = image_.Row(y);
    for (std::int32_t x = 0; x < width; ++x) {
      row[3 * x] = blue;
      row[3 * x + 1] = green;
      row[3 * x + 2] = red;
    }
  }
  changes_ = {};
  changes_.cleared = width > 0 && image_.Height() > 0;
  changes_.clearRed = red;
  changes_.clearGreen = green;
  changes_.clearBlue = blue;
}

// Each step stores its field before the next one reads it, so a failing
// division leaves the earlier fields new and the later ones untouched.
void View3D::SetViewport(double left, double right, double bottom, double top) {
  MapKX = StoreDouble(Divide(image_.Width(), Extended(right) - left));
  MapKY = StoreDouble(Divide(image_.Height(), Extended(top) - bottom));
  MapQX = StoreDouble(-Extended(left) * MapKX);
  MapQY = StoreDouble(Extended(top) * MapKY);
}

namespace {

// A value that is not finite or rounds outside the 32-bit range is off the
// raster, with no fault.
std::int32_t RoundOntoRaster(Extended value) {
  return TryRoundToInteger(value).value_or(View3D::OffRaster);
}

}  // namespace

std::int32_t View3D::MapToColumn(double u) const {
  return RoundOntoRaster(Extended(MapKX) * u + MapQX);
}

std::int32_t View3D::MapToRow(double v) const {
  return RoundOntoRaster(Extended(MapQY) - Extended(MapKY) * v);
}

namespace {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

void RasterChanges::AddLine(const PixelRect& line) {
  if (count > 0) {
    PixelRect& last = rects[count - 1];
    const PixelRect both = Union(last, line);
    if (count == Capacity || both.Area() <= last.Area() + line.Area() + MergeSlack) {
      last = both;
      return;
    }
  }
  rects[count++] = line;
}

void View3D::MarkChanged(PixelPoint first, PixelPoint second) {
  changes_.AddLine({std::min(first.column, second.column), std::min(first.row, second.row),
                    std::max(first.column, second.column) + 1,
                    std::max(first.row, second.row) + 1});
}

RasterChanges View3D::TakeChanges() {
  return std::exchange(changes_, RasterChanges{});
}

}  // namespace zsurf
