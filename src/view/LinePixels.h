#pragma once
// The integer line rasteriser's pixels, set by any pen that moves by fixed
// steps: one pixel per column along a shallow line and one per row along a
// steep one, chosen by the error rule; horizontal, vertical and diagonal
// lines, where the error rule decides nothing, take no rule at all. DrawLine
// moves a pen through both of the raster's pictures; a frame's lines of one
// colour move a pen through a mask of the pixels to be set.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "view/LineWalk.h"

namespace zsurf::line_pixels {

// `count` pixels after the pen's, each one step further.
template <typename Pen, typename Step>
void PutRun(Pen& pen, int count, Step step) {
  for (int n = 0; n < count; ++n) {
    pen.Move(step);
    pen.Put();
  }
}

// a pixels after the pen's along the major step, the minor step taken as
// well where the error rule says so. The pen moves by one of two precomputed
// steps, chosen without a branch: the rule's choices are irregular.
template <typename Pen, typename Step>
void PutRuled(Pen& pen, int a, int b, Step major, Step minor) {
  line_walk::ErrorRule rule(a, b);
  const Step both = major + minor;
  for (int n = 0; n < a; ++n) {
    pen.Move(rule.Step() ? both : major);
    pen.Put();
  }
}

// The pixels of a line from the pen's pixel, its left end (the first of the
// two when they share a column), dx columns to the right and dy rows down
// (up where negative): the pen's own pixel first, then one pixel a step.
// `across` moves the pen one column right, `along` one row down or up, as dy
// goes.
template <typename Pen, typename Step>
void PutLine(Pen& pen, int dx, int dy, Step across, Step along) {
  const int ady = dy < 0 ? -dy : dy;
  pen.Put();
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

// A pen through a mask of one byte a pixel, row after row, that marks the
// pixels it puts.
class MaskPen {
 public:
  explicit MaskPen(std::uint8_t* at) : at_(at) {}
  void Put() const { *at_ = 1; }
  void Move(std::ptrdiff_t step) { at_ += step; }

 private:
  std::uint8_t* at_;
};

// Marks in the mask the pixels DrawLine sets between two pixels of the
// raster, in either order; the caller has made the mask's bounds cover them.
// Ends in the same or in neighbouring pixels, the commonest segments of a
// fine grid, are the line's only pixels and take no walk.
inline void MaskLine(PixelMask& mask, PixelPoint first, PixelPoint second) {
  const std::ptrdiff_t width = mask.width;
  std::uint8_t* marks = mask.marks.data();
  const int dx = second.column - first.column, dy = second.row - first.row;
  if (unsigned(dx + 1) <= 2u && unsigned(dy + 1) <= 2u) {
    marks[first.row * width + first.column] = 1;
    marks[second.row * width + second.column] = 1;
    return;
  }
  if (dx < 0) std::swap(first, second);
  MaskPen pen(marks + first.row * width + first.column);
  const int down = second.row - first.row;
  PutLine(pen, second.column - first.column, down, std::ptrdiff_t(1), down < 0 ? -width : width);
}

// A pen through a mask that keeps each pixel's latest segment.
class OrderPen {
 public:
  OrderPen(PixelMask& mask, std::size_t at, std::uint32_t order, PixelColour colour)
      : order_(mask.orders.data() + at), colour_(mask.colours.data() + at), n_(order), c_(colour) {}
  void Put() const {
    if (*order_ < n_) {
      *order_ = n_;
      *colour_ = c_;
    }
  }
  void Move(std::ptrdiff_t step) {
    order_ += step;
    colour_ += step;
  }

 private:
  std::uint32_t* order_;
  PixelColour* colour_;
  std::uint32_t n_;
  PixelColour c_;
};

// MaskLine for a mask that keeps each pixel's latest segment.
inline void KeepLine(PixelMask& mask, PixelPoint first, PixelPoint second, std::uint32_t order,
                     PixelColour colour) {
  if (second.column < first.column) std::swap(first, second);
  const int dy = second.row - first.row;
  const std::ptrdiff_t width = mask.width;
  OrderPen pen(mask, std::size_t(first.row * width + first.column), order, colour);
  PutLine(pen, second.column - first.column, dy, std::ptrdiff_t(1), dy < 0 ? -width : width);
}

}  // namespace zsurf::line_pixels
