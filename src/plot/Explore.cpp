#include "plot/Explore.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numeric/Numeric.h"

namespace zsurf {

namespace {

// Beyond this a field's number is too close to the double range to turn,
// zoom or move further with safety.
constexpr double LargestWindowValue = 1e300;

// Digits of a whole number times 10^exponent, with trailing zeros moved
// into the exponent.
std::string DecimalText(std::int64_t whole, int exponent) {
  if (whole == 0) return "0";
  const bool negative = whole < 0;
  std::string digits = std::to_string(std::llabs(whole));
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  std::string text;
  if (exponent >= 0 && exponent + digits.size() <= 16) {
    text = digits + std::string(exponent, '0');
  } else if (exponent < 0 && -exponent <= 16) {
    const std::size_t decimals = -exponent;
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    text =
        digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
  } else {
    text = digits + "e" + std::to_string(exponent);
  }
  return negative ? "-" + text : text;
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
  if (!(std::fabs(whole) < 1e17L)) {
    char digits[32];
    return std::string(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
  }
  return DecimalText(std::int64_t(whole), exponent);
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

}  // namespace zsurf
