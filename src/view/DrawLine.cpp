// The integer line rasteriser: one pixel per column along a shallow line and
// one per row along a steep one, chosen by the error rule.

#include "view/LineWalk.h"
#include "view/View3D.h"

namespace zsurf {

bool View3D::OnImage(PixelPoint point) const {
  return point.column >= 0 && point.column < image_.Width() && point.row >= 0 &&
         point.row < image_.Height();
}

void View3D::DrawLine(PixelPoint first, PixelPoint second, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue) {
  if (!OnImage(first) || !OnImage(second)) return;
  image_.Materialise();
  const PixelColour colour{red, green, blue};
  line_walk::WalkLine(first, second,
                      [&](int column, int row) { image_.SetPixel(column, row, colour); });
  MarkChanged(first, second);
}

}  // namespace zsurf
