#pragma once
// Tick values and their labels along an axis drawn as a line in the picture:
// round values (1, 2 or 5 x 10^k apart) whose labels do not overlap one
// another nor any label placed before.
//
// The core has no fonts, so a label's size is estimated: LabelCharWidth
// pixels per character (the widest character of the painter's face, digits,
// signs and the decimal point included) and LabelHeight pixels high.

#include <string>
#include <vector>

#include "view/View3D.h"

namespace zsurf {

inline constexpr double LabelCharWidth = 7;
inline constexpr double LabelHeight = 14;
// Labels keep at least this many pixels apart.
inline constexpr double LabelGap = 3;
// A tick mark's length, away from the axis.
inline constexpr double TickLength = 4;

// The estimated rectangle of a label, in picture coordinates.
struct LabelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  // Closer than LabelGap in both directions.
  bool Crowds(const LabelBox& other) const;
};
LabelBox EstimatedBox(const PictureLabel& label);

// The text of a tick value, with as many digits as its step needs: fixed
// decimals for steps from 1e-5 up and values below 1e7, the exponent form
// ("2.5e-8", "1e300") otherwise.
std::string TickText(double value, double step);

// The labels placed so far in a picture of this size.
class LabelPlacer {
 public:
  LabelPlacer(double width, double height) : width_(width), height_(height) {}
  // Wholly inside the picture and crowding no label placed.
  bool Fits(const LabelBox& box) const;
  void Place(const LabelBox& box) { placed_.push_back(box); }
  // A point of the picture.
  bool Inside(double x, double y) const { return x >= 0 && y >= 0 && x <= width_ && y <= height_; }
  const std::vector<LabelBox>& Placed() const { return placed_; }

 private:
  double width_, height_;
  std::vector<LabelBox> placed_;
};

// An axis from the picture point (x1, y1), where it takes the value low, to
// (x2, y2), where it takes high; its labels lie on the side of the unit
// normal (normalX, normalY).
struct PictureAxis {
  double low = 0, high = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double normalX = 0, normalY = 1;
  // No more ticks than this, where it is above 1.
  int ticksAtMost = 0;
  // How far a label keeps from the axis: beyond its tick mark, or farther
  // where labels of axes that meet at a corner would crowd one another.
  double labelDistance = TickLength + 2;
  // Whether an end within rounding of a multiple of the step has a tick at
  // that multiple, which shows the end itself.
  bool endsWithinRounding = false;
};

struct AxisTick {
  double value = 0;
  double step = 0;      // the round step the value is a multiple of
  double x = 0, y = 0;  // where the value lies on the axis
  PictureLabel label;
};

// The ticks of the finest round step whose labels all fit: none crowds
// another nor a label already placed, and each lies in the picture. No label
// is left out on its own: where one cannot be placed, a coarser step is
// taken, down to a single tick. Only the part of the axis inside the
// picture has ticks. They are placed in placer. A range of no width has one tick, at its value.
// Values that are not finite give none.
std::vector<AxisTick> LayOutTicks(const PictureAxis& axis, PixelColour colour, LabelPlacer& placer);

// Where a label of this text lies, centred, beyond a tick mark at (x, y)
// on the side of the normal, clear of the axis by the label's own extent.
PictureLabel LabelBeside(double x, double y, double normalX, double normalY, double distance,
                         std::string text, PixelColour colour);

}  // namespace zsurf
