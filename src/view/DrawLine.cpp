// The integer line rasteriser: one pixel per column along a shallow line and
// one per row along a steep one, chosen by the error rule. It visits the
// pixels line_walk::WalkLine visits, in the same order, but moves a pen
// through both pictures by fixed steps; horizontal, vertical and diagonal
// lines, where the error rule decides nothing, take no rule at all.

#include <cstdlib>
#include <utility>

#include "view/LineWalk.h"
#include "view/View3D.h"

namespace zsurf {

namespace {

// `count` pixels after the pen's, each one step further.
void PutRun(Raster::Pen& pen, int count, Raster::Step step) {
  for (int n = 0; n < count; ++n) {
    pen.Move(step);
    pen.Put();
  }
}

// a pixels after the pen's along the major step, the minor step taken as
// well where the error rule says so. The pen moves by one of two precomputed
// steps, chosen without a branch: the rule's choices are irregular.
void PutRuled(Raster::Pen& pen, int a, int b, Raster::Step major, Raster::Step minor) {
  line_walk::ErrorRule rule(a, b);
  const Raster::Step both = major + minor;
  for (int n = 0; n < a; ++n) {
    pen.Move(rule.Step() ? both : major);
    pen.Put();
  }
}

}  // namespace

bool View3D::OnImage(PixelPoint point) const {
  return point.column >= 0 && point.column < image_.Width() && point.row >= 0 &&
         point.row < image_.Height();
}

void View3D::DrawLine(PixelPoint first, PixelPoint second, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue) {
  if (!OnImage(first) || !OnImage(second)) return;
  image_.Materialise();
  MarkChanged(first, second);
  if (second.column < first.column) std::swap(first, second);
  const int dx = second.column - first.column;
  const int dy = second.row - first.row, ady = std::abs(dy);
  Raster::Pen pen = image_.PenAt(first.column, first.row, {red, green, blue});
  pen.Put();
  const Raster::Step across = Raster::ColumnStep(), along = image_.RowStep(dy < 0 ? -1 : 1);
  if (dy == 0) {
    PutRun(pen, dx, across);
  } else if (dx == 0) {
    PutRun(pen, ady, along);
  } else if (dx == ady) {
    PutRun(pen, dx, across + along);
  } else if (dx > ady) {
    PutRuled(pen, dx, ady, across, along);
  } else {
    PutRuled(pen, ady, dx, along, across);
  }
}

}  // namespace zsurf
