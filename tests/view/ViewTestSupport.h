#pragma once
// Small probes shared by the view's tests.

#include <gmock/gmock.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <utility>

#include "numeric/FloatingPointFault.h"
#include "view/View3D.h"

namespace zsurf {

using PixelSet = std::set<std::pair<std::int32_t, std::int32_t>>;  // (column, row)

// The pixels that are not white, after the raster was cleared to white.
inline PixelSet DrawnPixels(const Raster& raster) {
  PixelSet pixels;
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    const std::uint8_t* row = raster.Row(y);
    for (std::int32_t x = 0; x < raster.Width(); ++x) {
      if (row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255) {
        pixels.insert({x, y});
      }
    }
  }
  return pixels;
}

inline void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "[" << rect.left << ", " << rect.right << ") x [" << rect.top << ", " << rect.bottom
       << ")";
}

// Matches a callable that raises the floating-point fault with this report.
inline auto RaisesFault(const char* report) {
  return testing::ThrowsMessage<FloatingPointFault>(testing::StrEq(report));
}

// A view with a white raster of the given size.
inline void MakeWhite(View3D& view, std::int32_t width, std::int32_t height) {
  view.SetImageSize(width, height);
  view.ClearImage(255, 255, 255);
  view.TakeChanges();
}

}  // namespace zsurf
