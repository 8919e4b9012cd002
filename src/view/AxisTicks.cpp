// Round tick values and the labels that show them, kept apart.

#include "view/AxisTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "numeric/Numeric.h"

namespace zsurf {

bool LabelBox::Crowds(const LabelBox& other) const {
  return left < other.right + LabelGap && other.left < right + LabelGap &&
         top < other.bottom + LabelGap && other.top < bottom + LabelGap;
}

LabelBox EstimatedBox(const PictureLabel& label) {
  const double width = LabelCharWidth * double(label.text.size());
  const double left = label.anchor == LabelAnchor::Left     ? label.x
                      : label.anchor == LabelAnchor::Centre ? label.x - width / 2
                                                            : label.x - width;
  return {left, label.y - LabelHeight / 2, left + width, label.y + LabelHeight / 2};
}

namespace {

// The decimal exponent of a positive value: 10^k <= value < 10^(k+1), the
// small allowance keeping exact powers of ten from falling a decade short.
int DecimalExponent(Extended value) {
  return int(std::floor(std::log10(value) + 1e-12L));
}

// With the decimal point whatever the locale: a picture is the same in every
// locale, as the fields are.
std::string Printed(std::chars_format format, int digits, double value) {
  std::array<char, 400> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value, format, digits);
  return std::string(text.data(), end.ptr);
}

// "2.50e-08" becomes "2.50e-8", "1e+300" becomes "1e300", "1.5e+00" "1.5".
std::string ShortExponent(const std::string& text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  const int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, exponent == 0 ? e : e + 1) +
         (exponent == 0 ? "" : std::to_string(exponent));
}

// "1.50000" becomes "1.5", "2.000e3" becomes "2e3".
std::string WithoutTrailingZeros(const std::string& text) {
  const std::size_t e = std::min(text.find('e'), text.size());
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + text.substr(e);
}

}  // namespace

std::string TickText(double value, double step) {
  if (value == 0) return "0";  // never "-0"
  const int stepExponent = DecimalExponent(std::abs(step));
  if (stepExponent >= -5 && std::abs(value) < 1e7) {
    return Printed(std::chars_format::fixed, std::max(0, -stepExponent), value);
  }
  const int digits = std::max(0, DecimalExponent(std::abs(value)) - stepExponent);
  return ShortExponent(Printed(std::chars_format::scientific, digits, value));
}

bool LabelPlacer::Fits(const LabelBox& box) const {
  if (!(box.left >= 0 && box.top >= 0 && box.right <= width_ && box.bottom <= height_)) {
    return false;  // also a box that is not finite
  }
  return std::none_of(placed_.begin(), placed_.end(),
                      [&](const LabelBox& other) { return box.Crowds(other); });
}

PictureLabel LabelBeside(double x, double y, double normalX, double normalY, double distance,
                         std::string text, PixelColour colour) {
  const double width = LabelCharWidth * double(text.size());
  const double extent = std::abs(normalX) * width / 2 + std::abs(normalY) * LabelHeight / 2;
  return {x + normalX * (distance + extent), y + normalY * (distance + extent), std::move(text),
          LabelAnchor::Centre, colour};
}

namespace {

// Ticks never outnumber a label every eight pixels, nor 200 on a line that
// runs far beyond the picture.
constexpr double PixelsPerTickAtMost = 8;
constexpr int TicksAtMost = 200;

class AxisLayout {
 public:
  AxisLayout(const PictureAxis& axis, PixelColour colour, const LabelPlacer& placer)
      : axis_(axis), colour_(colour), placer_(placer) {}

  AxisTick TickAt(Extended value, Extended step) const {
    const Extended along =
        axis_.high == axis_.low ? 0.5L : (value - axis_.low) / (Extended(axis_.high) - axis_.low);
    AxisTick tick;
    tick.value = double(value);
    tick.step = double(step);
    tick.x = double(axis_.x1 + along * (Extended(axis_.x2) - axis_.x1));
    tick.y = double(axis_.y1 + along * (Extended(axis_.y2) - axis_.y1));
    std::string text = TickText(tick.value, tick.step);
    if (axis_.high == axis_.low) text = WithoutTrailingZeros(text);
    tick.label = LabelBeside(tick.x, tick.y, axis_.normalX, axis_.normalY, axis_.labelDistance,
                             std::move(text), colour_);
    return tick;
  }

  // The multiples of step within the range, or nothing when there are too many.
  std::vector<AxisTick> TicksOf(Extended step) const {
    const double lowEnd = std::min(axis_.low, axis_.high),
                 highEnd = std::max(axis_.low, axis_.high);
    const Extended low = lowEnd, high = highEnd;
    Extended first = std::ceil(low / step), last = std::floor(high / step);
    // An end that the rounding of its decimal value puts just beside a
    // multiple of the step (1e-9 by steps of 2e-10) is that multiple.
    const auto nearMultiple = [&](Extended end) {
      const Extended quotient = end / step, nearest = std::round(quotient);
      return std::abs(quotient - nearest) <= 1e-14L * std::max<Extended>(1, std::abs(quotient))
                 ? std::optional<Extended>(nearest)
                 : std::nullopt;
    };
    std::optional<Extended> lowMultiple, highMultiple;
    if (axis_.endsWithinRounding) {
      lowMultiple = nearMultiple(low);
      highMultiple = nearMultiple(high);
      if (lowMultiple) first = std::min(first, *lowMultiple);
      if (highMultiple) last = std::max(last, *highMultiple);
    }
    std::vector<AxisTick> ticks;
    if (last - first >= TicksAtMost) return ticks;
    for (Extended n = first; n <= last; ++n) {
      const Extended value = lowMultiple && n == *lowMultiple     ? low
                             : highMultiple && n == *highMultiple ? high
                                                                  : n * step;
      AxisTick tick = TickAt(value, step);
      if (placer_.Inside(tick.x, tick.y)) ticks.push_back(std::move(tick));
    }
    return ticks;
  }

  // Apart from one another, and each fits beside the labels already placed.
  static bool Placeable(const std::vector<AxisTick>& ticks, const LabelPlacer& placer) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const LabelBox box = EstimatedBox(ticks[i].label);
      if (!placer.Fits(box)) return false;
      for (std::size_t j = i + 1; j < ticks.size(); ++j) {
        if (box.Crowds(EstimatedBox(ticks[j].label))) return false;
      }
    }
    return true;
  }

  // The finest round step all of whose ticks' labels can be placed: where a
  // label cannot, the next coarser step, never the step with that label
  // left out. When the steps run out of ticks, a single one of the last
  // ticks that fits; when even the finest step allowed has none, the first
  // multiple of a tenth of the range's decade, which always lies inside.
  std::vector<AxisTick> RoundTicks(const LabelPlacer& placer) const {
    const Extended range = std::abs(Extended(axis_.high) - axis_.low);
    const Extended length =
        std::hypot(Extended(axis_.x2) - axis_.x1, Extended(axis_.y2) - axis_.y1);
    const int atMost =
        axis_.ticksAtMost > 1 ? std::min(axis_.ticksAtMost, TicksAtMost) : TicksAtMost;
    // With a step of at least range / (atMost - 1), there are at most atMost.
    const Extended most =
        std::clamp<Extended>(std::floor(length / PixelsPerTickAtMost), 1, atMost - 1);
    const Extended finest = range / most;
    std::vector<AxisTick> last;
    for (int exponent = DecimalExponent(finest);; ++exponent) {
      for (const int mantissa : {1, 2, 5}) {
        const Extended step = mantissa * std::pow(10.0L, Extended(exponent));
        if (step < finest) continue;
        std::vector<AxisTick> ticks = TicksOf(step);
        if (ticks.size() <= 1) {
          // Coarser steps give this tick or none: a single tick that fits.
          if (ticks.empty() && last.empty()) {
            last = TicksOf(std::pow(10.0L, Extended(DecimalExponent(range) - 1)));
            if (last.size() > 1) last.resize(1);
          }
          ticks.insert(ticks.end(), last.begin(), last.end());
          for (const AxisTick& tick : ticks) {
            if (Placeable({tick}, placer)) return {tick};
          }
          return {};
        }
        if (Placeable(ticks, placer)) return ticks;
        last = std::move(ticks);
      }
    }
  }

 private:
  const PictureAxis& axis_;
  PixelColour colour_;
  const LabelPlacer& placer_;
};

}  // namespace

std::vector<AxisTick> LayOutTicks(const PictureAxis& axis, PixelColour colour,
                                  LabelPlacer& placer) {
  for (const double coordinate : {axis.low, axis.high, axis.x1, axis.y1, axis.x2, axis.y2}) {
    if (!std::isfinite(coordinate)) return {};
  }
  const AxisLayout layout(axis, colour, placer);
  std::vector<AxisTick> ticks;
  if (axis.low == axis.high) {
    const Extended step =
        axis.low == 0 ? 1 : std::pow(10.0L, Extended(DecimalExponent(std::abs(axis.low)) - 5));
    ticks.push_back(layout.TickAt(axis.low, step));
  } else {
    ticks = layout.RoundTicks(placer);
  }
  if (!AxisLayout::Placeable(ticks, placer)) return {};
  for (const AxisTick& tick : ticks) placer.Place(EstimatedBox(tick.label));
  return ticks;
}

}  // namespace zsurf
