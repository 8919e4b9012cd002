/*
 * Converts the height scale's choice to and from text and works out the factor to draw at. A fixed
 * choice passes through unchanged, while a fit is computed from the limits and the known heights.
 */
#include "plot/ZScale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numeric/Numeric.h"
#include "plot/PanelFields.h"

namespace zsurf {

namespace {

constexpr std::string_view FitText = "fit";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

double FitZScale(const FunctionLimits& limits, double low, double high) {
  const Extended side = std::max(std::fabs(Extended(limits.BoundX2) - limits.BoundX1),
                                 std::fabs(Extended(limits.BoundY2) - limits.BoundY1));
  const Extended span = Extended(high) - low;
  // Limits 10 by 4 with heights from -2 to 3 give ZScaleFitShare * 10 / 5. Equal heights make the
  // span 0; the negated tests below turn that, and NaN, into 1.
  const Extended factor = ZScaleFitShare * side / span;
  // A factor that leaves the normal doubles would flatten or overflow what it draws.
  if (!(span > 0) || !(factor >= DBL_MIN && factor <= DBL_MAX)) return 1;
  return StoreDouble(factor);
}

double DrawnZScale(const ZScaleChoice& choice, const FunctionLimits& limits,
                   std::optional<double> low, std::optional<double> high) {
  if (!choice.Fit) return choice.Factor;
  if (!low || !high) return 1;
  return FitZScale(limits, *low, *high);
}

std::optional<ZScaleChoice> ReadZScale(std::string_view text) {
  // The 1 is only a filler: DrawnZScale and ZScaleText ignore Factor when Fit is set.
  if (Trimmed(text) == FitText) return ZScaleChoice{1, true};
  const std::optional<double> factor = FieldNumber(text);
  if (!factor || !(*factor > 0) || !std::isfinite(*factor)) return std::nullopt;
  return ZScaleChoice{*factor, false};
}

std::string ZScaleText(const ZScaleChoice& choice) {
  return choice.Fit ? std::string(FitText) : ShortestText(choice.Factor);
}

}  // namespace zsurf
