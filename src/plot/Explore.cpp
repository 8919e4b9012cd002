#include "plot/Explore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numeric/Numeric.h"
#include "plot/PanelFields.h"

namespace zsurf {

namespace {

// Beyond this a field's number is too close to the double range to turn,
// zoom or move further with safety.
constexpr double LargestWindowValue = 1e300;

// A whole number times 10^exponent, written as ShortestText writes the
// double it reads back as; the decimal itself where no double holds it.
std::string DecimalText(std::int64_t whole, int exponent) {
  const std::string decimal = std::to_string(whole) + "e" + std::to_string(exponent);
  const std::optional<double> value = FieldNumber(decimal);
  return value ? ShortestText(*value) : decimal;
}

// The power of ten no larger than one pixel of a span over this many pixels.
int PixelExponent(Extended span, int pixels) {
  const Extended pixel = std::fabs(span) / pixels;
  if (!(pixel > 0) || !std::isfinite(pixel)) return 0;
  return int(std::floor(std::log10(pixel)));
}

Extended PowerOfTen(int exponent) {
  return std::pow(10.0L, Extended(exponent));
}

bool Usable(Extended value) {
  return std::isfinite(value) && std::fabs(value) <= LargestWindowValue;
}

// The window [x1, x1 + span] from y1, rounded to the pixel's power of ten,
// with x1 and x2 kept apart.
std::optional<ScaleTexts> Rounded(Extended x1, Extended span, Extended y1, int width) {
  if (!Usable(x1) || !Usable(x1 + span) || !Usable(y1) || !(span > 0)) return std::nullopt;
  const int exponent = PixelExponent(span, width);
  const Extended unit = PowerOfTen(exponent);
  // Too many digits for a whole number: the window is too small for where it lies.
  if (std::fabs(x1 / unit) > 1e17L || std::fabs(y1 / unit) > 1e17L) return std::nullopt;
  const std::int64_t left = std::llround(x1 / unit);
  std::int64_t right = std::llround((x1 + span) / unit);
  if (right == left) ++right;
  const std::int64_t bottom = std::llround(y1 / unit);
  return ScaleTexts{DecimalText(left, exponent), DecimalText(right, exponent),
                    DecimalText(bottom, exponent)};
}

std::string TenthsText(Extended degrees) {
  return DecimalText(std::llround(degrees * 10), -1);
}

}  // namespace

std::string RoundedText(double value, int exponent) {
  const Extended whole = std::round(Extended{value} / PowerOfTen(exponent));
  // Finer than the double itself: its own shortest text is the rounded value.
  if (!(std::fabs(whole) < 1e17L)) return ShortestText(value);
  const std::string text = DecimalText(std::int64_t(whole), exponent);
  // Rounded beyond the double range: the value itself is the nearest a field holds.
  return FieldNumber(text) ? text : ShortestText(value);
}

std::string TurnedHorizontal(double degrees, double by) {
  Extended turned = std::fmod(std::round((Extended{degrees} + by) * 10) / 10, 360.0L);
  if (turned < 0) turned += 360;
  return TenthsText(turned);
}

std::string TurnedVertical(double degrees, double by) {
  Extended turned = std::fmod(std::round((Extended{degrees} + by) * 10) / 10, 360.0L);
  if (turned > 180) turned -= 360;
  if (turned <= -180) turned += 360;
  return TenthsText(turned);
}

std::optional<ScaleTexts> ZoomedWindow(const ScaleWindow& window, int width, int height, int steps,
                                       double column, double row) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const Extended spanX = Extended{window.X2} - window.X1;
  const Extended spanY = Extended{window.Y2} - window.Y1;
  const Extended factor = std::pow(Extended{ZoomPerStep}, Extended(-steps));
  // The plane point under (column, row), and where it lies in the picture.
  const Extended fx = column / width, fy = (height - row) / height;
  const Extended u = window.X1 + spanX * fx;
  const Extended v = window.Y1 + spanY * fy;
  const Extended newSpanX = spanX * factor;
  const Extended newSpanY = spanY * factor;
  return Rounded(u - newSpanX * fx, newSpanX, v - newSpanY * fy, width);
}

std::optional<ScaleTexts> MovedWindow(const ScaleWindow& window, int width, int height, double dx,
                                      double dy) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const Extended spanX = Extended{window.X2} - window.X1;
  const Extended spanY = Extended{window.Y2} - window.Y1;
  return Rounded(window.X1 - dx * spanX / width, spanX, window.Y1 + dy * spanY / height, width);
}

std::optional<ScaleTexts> FittedWindow(double uMin, double uMax, double vMin, double vMax,
                                       int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const Extended aspect = Extended(height) / width;
  Extended spanX = std::max(Extended{uMax} - uMin, (Extended{vMax} - vMin) / aspect);
  if (!(spanX > 0)) spanX = std::max<Extended>(1, std::fabs(Extended{uMin}) / 10);
  spanX *= 1.1L;
  const Extended spanY = spanX * aspect;
  const Extended centreU = (Extended{uMin} + uMax) / 2, centreV = (Extended{vMin} + vMax) / 2;
  return Rounded(centreU - spanX / 2, spanX, centreV - spanY / 2, width);
}

PlayRange PlayRangeOf(double from, double to, int frames) {
  PlayRange range;
  if (from == to) {
    range.Refusal = "Play needs a range: t and \"to\" are equal.";
    return range;
  }
  try {
    const double width = StoreDouble(Extended{to} - from);
    range.Step = StoreDouble(Extended{width} / frames);
    // A step that underflowed, or one that t cannot take at either end.
    if (range.Step == 0 || StoreDouble(Extended{from} + range.Step) == from ||
        StoreDouble(Extended{to} - range.Step) == to) {
      range.Refusal =
          "Play cannot walk this range: it is too narrow for where it lies to step through.";
      return range;
    }
    range.Exponent = RoundToInteger(std::floor(std::log10(std::fabs(Extended{range.Step}))));
  } catch (const FloatingPointFault&) {
    range.Refusal = "Play cannot walk this range: its width is beyond the range of numbers.";
  }
  return range;
}

double NextPlayT(double t, double from, double to, const PlayRange& range) {
  const Extended next = Extended{t} + range.Step;
  const bool past = range.Step > 0 ? next > to : next < to;
  return past ? from : StoreDouble(next);
}

}  // namespace zsurf
