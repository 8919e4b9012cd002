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

// The shortest text that FieldNumber reads back as value, in the one style of
// every number zsurf writes into a field: plain decimals ("2500", "-0.013")
// where they are short, otherwise one digit before the point and an exponent
// ("-8.0566071069613e-3", "-8.84e299"). Zero is "0", whatever its sign.
std::string ShortestText(double value);

// A scale window that SetViewport would not map as its numbers say, found
// before anything is cleared. A window with x from = x to is not one of them:
// SetViewport refuses it with its division by zero, as it always has.
struct ScaleWindowFault {
  enum Kind {
    Reversed,     // "to" below "from"
    BeyondRange,  // a width or height beyond the double range
    TooSmall,     // too narrow or too low for a pixel scale within the double range
  } kind;
  bool alongY;  // the fault is in y from and y to, not in x from and x to
  bool operator==(const ScaleWindowFault&) const = default;
};

// The fault of the scale window [x1, x2] x [y1, y2] over a picture of width x
// height pixels, x checked before y. A window whose y collapsed while its x
// did not is too small for where it lies.
std::optional<ScaleWindowFault> ScaleWindowFaultOf(double x1, double x2, double y1, double y2,
                                                   int width, int height);

// The sentence that says what is wrong and how to mend it.
std::string ScaleWindowMessage(const ScaleWindowFault& fault);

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
// half away from zero and written as ShortestText writes it. A window 0 high keeps two decimals.
// Two decimals of a value too large for them to mean anything (more digits than a double holds)
// give way to ShortestText of the value they stand for.
std::string UpperYText(double upperY, double viewY1);

}  // namespace zsurf
