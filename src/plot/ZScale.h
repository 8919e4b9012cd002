#pragma once
// The height scale's factor and its text. The command line and sessions
// write it as "fit" or as a number read as every number field is read.

#include <optional>
#include <string>
#include <string_view>

#include "plot/PictureOptions.h"
#include "plot/SurfaceHeights.h"

namespace zsurf {

// The option's name on the command line and in sessions.
inline constexpr const char* ZScaleFlag = "z-scale";

// Fit's factor for heights from low to high over the limits: the one that
// makes them span ZScaleFitShare of the limits' larger side. 1 where there
// is no such positive finite factor (equal heights, limits that enclose
// nothing, a factor beyond the double range).
double FitZScale(const FunctionLimits& limits, double low, double high);

// The factor the heights are drawn at: the choice's own, or Fit's for the
// heights from low to high (1 where no height is known).
double DrawnZScale(const ZScaleChoice& choice, const FunctionLimits& limits,
                   std::optional<double> low, std::optional<double> high);

// "fit" (blanks around it allowed), or a number as a field reads it
// (blanks, "," or "." as the decimal point) that is positive and finite;
// nothing for any other text.
std::optional<ZScaleChoice> ReadZScale(std::string_view text);
// "fit", or the factor as ShortestText writes it, which reads back exactly.
std::string ZScaleText(const ZScaleChoice& choice);

}  // namespace zsurf
