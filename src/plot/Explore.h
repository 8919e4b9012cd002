#pragma once
// The arithmetic of exploring by hand, without any window: turning, zooming
// and moving give new field texts, each rounded to what its field shows (a
// tenth of a degree; a power of ten no larger than one pixel of the scale
// window), so that the picture drawn from the texts read back is the one a
// Start draws for the fields as shown.

#include <optional>
#include <string>

namespace zsurf {

// The text of value rounded to a whole multiple of 10^exponent, written as
// ShortestText writes the double that decimal reads back as: plain digits
// ("47.5", "-0.013", "2500"), or one digit, the point and an exponent
// ("3e-25", "-8.84e299") where plain digits would be long.
std::string RoundedText(double value, int exponent);

// The horizontal angle turned by this many degrees, rounded to a tenth and
// brought into [0, 360); the vertical one rounded to a tenth and brought into
// (-180, 180].
std::string TurnedHorizontal(double degrees, double by);
std::string TurnedVertical(double degrees, double by);

// The scale window's x from, x to and y from; the upper y follows from them
// and the picture's aspect.
struct ScaleTexts {
  std::string X1, X2, Y1;
  bool operator==(const ScaleTexts&) const = default;
};

// The scale window over a picture of width x height pixels.
struct ScaleWindow {
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// One wheel step zooms in by this factor (a negative step out by as much).
inline constexpr double ZoomPerStep = 1.25;

// Zoomed by steps about the picture point (column, row), which stays where it
// is up to the rounding. Nothing when the result would leave the range of
// numbers a field holds.
std::optional<ScaleTexts> ZoomedWindow(const ScaleWindow& window, int width, int height, int steps,
                                       double column, double row);
// Moved with the mouse by (dx, dy) pixels: the picture follows the pointer.
std::optional<ScaleTexts> MovedWindow(const ScaleWindow& window, int width, int height, double dx,
                                      double dy);
// The window that holds the plane rectangle [uMin, uMax] x [vMin, vMax] in the
// picture's aspect, with a margin of a twentieth on every side.
std::optional<ScaleTexts> FittedWindow(double uMin, double uMax, double vMin, double vMax,
                                       int width, int height);

// Play's walk of t over [from, to] in a number of frames: the step, the power
// of ten each value is rounded to, or why the range cannot be walked (empty,
// wider than the double range, or too narrow for a step to move t).
struct PlayRange {
  double Step = 0;
  int Exponent = 0;
  std::string Refusal;  // empty for a range that can be walked
};
PlayRange PlayRangeOf(double from, double to, int frames);

// The t after t: a step on, or from again once the step would pass to.
double NextPlayT(double t, double from, double to, const PlayRange& range);

}  // namespace zsurf
