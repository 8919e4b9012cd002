#pragma once
// The number fields of the control panel, without any window: how a typed text
// becomes a number, and how the upper y of the scale window is computed and
// written back into its field.

#include <optional>
#include <string>
#include <string_view>

namespace zsurf {

// The value of a number field, or nothing when the text is no number. Leading
// and trailing blanks are allowed and "," serves as the decimal point, as in a
// formula; a number beyond the double range counts as no number.
std::optional<double> FieldNumber(std::string_view text);

// FieldNumber's reading, telling why a text is no number.
struct FieldReading {
  std::optional<double> value;
  bool outOfRange = false;  // well-formed, but beyond the double range
};
FieldReading ReadFieldNumber(std::string_view text);

// The v of the scale window's top edge that gives it the aspect of a client
// area of width x height pixels: viewY1 + height * (viewX2 - viewX1) / width,
// formed in extended precision and stored once. width must be positive.
double UpperY(double viewX1, double viewX2, double viewY1, int width, int height);

// Fixed-point text with two decimals, rounded to the nearest hundredth with a
// half away from zero, a point whatever the locale. A value that rounds to
// zero is written without a sign ("0.00", never "-0.00"). The text always has
// at least four characters, the field width the panel asks for.
std::string FormatHundredths(double value);

// The text SetY2 writes for the upper y of a window from viewY1: two
// decimals (FormatHundredths) whenever they lie within 1 % of the window's
// height from upperY, as they always do for a window at least 0.5 high;
// otherwise the fewest decimals that do, the exact decimal expansion rounded
// half away from zero, written with an exponent where it would start with
// many zeros. A window 0 high keeps two decimals.
std::string UpperYText(double upperY, double viewY1);

}  // namespace zsurf
