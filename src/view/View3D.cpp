// The raster operations, the viewport mapping and the record of what changed.

#include "view/View3D.h"

#include <algorithm>
#include <utility>

#include "formula/Numeric.h"

namespace zsurf {

void View3D::SetImageSize(std::int32_t width, std::int32_t height) {
  image_.Resize(std::max(width, 0), std::max(height, 0));
  changed_ = {};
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
  changed_ = {0, 0, image_.Width(), image_.Height()};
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

// Only values that round into the 32-bit range (halves to even at both ends)
// are rounded; any other value, NaN included, is off the raster.
std::int32_t RoundOntoRaster(Extended value) {
  constexpr Extended Lowest = -2147483648.5L, AboveHighest = 2147483647.5L;
  return value >= Lowest && value < AboveHighest ? RoundToInteger(value) : View3D::OffRaster;
}

}  // namespace

std::int32_t View3D::MapToColumn(double u) const {
  return RoundOntoRaster(Extended(MapKX) * u + MapQX);
}

std::int32_t View3D::MapToRow(double v) const {
  return RoundOntoRaster(Extended(MapQY) - Extended(MapKY) * v);
}

void View3D::MarkChanged(PixelPoint first, PixelPoint second) {
  const PixelRect line{std::min(first.column, second.column), std::min(first.row, second.row),
                       std::max(first.column, second.column) + 1,
                       std::max(first.row, second.row) + 1};
  if (changed_.Empty()) {
    changed_ = line;
    return;
  }
  changed_ = {std::min(changed_.left, line.left), std::min(changed_.top, line.top),
              std::max(changed_.right, line.right), std::max(changed_.bottom, line.bottom)};
}

PixelRect View3D::TakeChangedRect() {
  return std::exchange(changed_, PixelRect{});
}

}  // namespace zsurf
