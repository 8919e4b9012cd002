#pragma once
// The integer line rasteriser's walk: one pixel per column along a shallow
// line and one per row along a steep one, chosen by the error rule. DrawLine
// sets the same pixels, stepping a pen through the raster with this file's
// ErrorRule; the hidden-line drawing tests each visited pixel first.

#include <array>
#include <cstdlib>
#include <utility>

#include "view/View3D.h"

namespace zsurf::line_walk {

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
inline constexpr std::array<LineCase, 9> LineCases = {{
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

inline int ChooseCase(int dx, int dy) {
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

// Visits the max(dx, |dy|) + 1 pixels of the line from its left end (the
// first of the two when they share a column) to the other; the ends are on
// the raster. Returns the left end.
template <typename Visit>
PixelPoint WalkLine(PixelPoint first, PixelPoint second, Visit&& visit) {
  if (second.column < first.column) std::swap(first, second);
  const int dx = second.column - first.column;
  const int dy = second.row - first.row;
  visit(first.column, first.row);
  const LineCase& line = LineCases[ChooseCase(dx, dy) - 1];
  if (line.major == Major::Column) {
    // Columns x1 + 1 .. x2, the row following by the error rule.
    ErrorRule rule(dx, std::abs(dy));
    int row = first.row;
    for (int column = first.column + 1; column <= first.column + dx; ++column) {
      if (rule.Step()) row += line.rowStep;
      visit(column, row);
    }
  } else {
    // Rows y1 +- 1 .. y2, the column following by the error rule.
    ErrorRule rule(std::abs(dy), dx);
    int column = first.column;
    for (int row = first.row; row != first.row + dy;) {
      row += line.rowStep;
      if (rule.Step()) ++column;
      visit(column, row);
    }
  }
  return first;
}

}  // namespace zsurf::line_walk
