// The integer line rasteriser: one pixel per column along a shallow line and
// one per row along a steep one, chosen by the error rule.

#include <array>
#include <cstdlib>
#include <utility>

#include "view/View3D.h"

namespace zsurf {

namespace {

// The coordinate that advances by one pixel at every step; the other one, the
// minor coordinate, follows by the error rule.
enum class Major { Column, Row };

// The rows run one way per case: +1 downwards, -1 upwards. The columns only
// ever run to the right, since the left end comes first.
struct LineCase {
  Major major;
  int rowStep;
};

// Case n at index n - 1. Vertical and diagonal lines are the error rule's
// limits (no minor motion, minor motion at every step), so one rule serves all.
constexpr std::array<LineCase, 9> LineCases = {{
    {Major::Row, +1},     // 1: vertical, downwards
    {Major::Row, -1},     // 2: vertical upwards, or a single point
    {Major::Column, +1},  // 3: diagonal, down and right
    {Major::Column, -1},  // 4: diagonal, up and right
    {Major::Row, +1},     // 5: steep, downwards
    {Major::Column, +1},  // 6: shallow, downwards
    {Major::Row, -1},     // 7: steep, upwards
    {Major::Column, -1},  // 8: shallow, upwards
    {Major::Column, 0},   // 9: horizontal
}};

int ChooseCase(int dx, int dy) {
  if (dx == 0) return dy > 0 ? 1 : 2;
  if (dy == 0) return 9;
  if (dy == dx) return 3;
  if (dy == -dx) return 4;
  if (dy > 0) return dy > dx ? 5 : 6;
  return -dy > dx ? 7 : 8;
}

// The error rule with major length a and minor length b: at every step the
// major coordinate moves; the minor one moves too when e > 0 (so a tie stays
// on the side of the first point).
struct ErrorRule {
  int a, b, e;
  ErrorRule(int major, int minor) : a(major), b(minor), e(2 * minor - major) {}
  bool Step() {
    const bool minorMoves = e > 0;
    e += minorMoves ? 2 * (b - a) : 2 * b;
    return minorMoves;
  }
};

// Columns x1 + 1 .. x2, the row following by the error rule.
void DrawAlongColumns(Raster& raster, PixelPoint from, int dx, int dy, int rowStep,
                      PixelColour colour) {
  ErrorRule rule(dx, std::abs(dy));
  int row = from.row;
  for (int column = from.column + 1; column <= from.column + dx; ++column) {
    if (rule.Step()) row += rowStep;
    raster.SetPixel(column, row, colour);
  }
}

// Rows y1 +- 1 .. y2, the column following by the error rule.
void DrawAlongRows(Raster& raster, PixelPoint from, int dx, int dy, int rowStep,
                   PixelColour colour) {
  ErrorRule rule(std::abs(dy), dx);
  int column = from.column;
  for (int row = from.row; row != from.row + dy;) {
    row += rowStep;
    if (rule.Step()) ++column;
    raster.SetPixel(column, row, colour);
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
  if (second.column < first.column) std::swap(first, second);
  const int dx = second.column - first.column;
  const int dy = second.row - first.row;
  const PixelColour colour{red, green, blue};
  image_.SetPixel(first.column, first.row, colour);
  const LineCase& line = LineCases[ChooseCase(dx, dy) - 1];
  if (line.major == Major::Column) {
    DrawAlongColumns(image_, first, dx, dy, line.rowStep, colour);
  } else {
    DrawAlongRows(image_, first, dx, dy, line.rowStep, colour);
  }
  MarkChanged(first, second);
}

}  // namespace zsurf
