// The integer line rasteriser: it visits the pixels line_walk::WalkLine
// visits, in the same order, but moves a pen through both pictures by fixed
// steps (line_pixels::PutLine).

#include <utility>

#include "view/LinePixels.h"
#include "view/View3D.h"

namespace zsurf {

void View3D::DrawLine(PixelPoint first, PixelPoint second, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue) {
  if (!OnImage(first) || !OnImage(second)) return;
  image_.Materialise();
  MarkChanged(first, second);
  if (second.column < first.column) std::swap(first, second);
  const int dx = second.column - first.column;
  const int dy = second.row - first.row;
  Raster::Pen pen = image_.PenAt(first.column, first.row, {red, green, blue});
  line_pixels::PutLine(pen, dx, dy, Raster::ColumnStep(), image_.RowStep(dy < 0 ? -1 : 1));
}

}  // namespace zsurf
