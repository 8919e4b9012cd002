#include "panel/PanelFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "numeric/Numeric.h"

namespace zsurf {

std::optional<double> FieldNumber(std::string_view text) {
  // TextToReal skips leading blanks itself.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string number(text);
  std::replace(number.begin(), number.end(), ',', '.');
  try {
    const RealConversion conversion = TextToReal(number);
    if (conversion.errorPosition != 0) return std::nullopt;
    return conversion.value;
  } catch (const FloatingPointFault&) {
    return std::nullopt;
  }
}

double UpperY(double viewX1, double viewX2, double viewY1, int width, int height) {
  const Extended span = Extended{viewX2} - viewX1;
  return StoreDouble(viewY1 + height * span / width);
}

std::string FormatHundredths(double value) {
  // A double has 53 significant bits and 100 needs 7: the product is exact in
  // the 64-bit significand, so rounding it rounds the double's true value.
  Extended hundredths = std::round(Extended{value} * 100);
  const bool negative = hundredths < 0;
  hundredths = std::fabs(hundredths);

  char digits[400];  // the largest double has 309 digits before the point
  const auto end =
      std::to_chars(std::begin(digits), std::end(digits), hundredths, std::chars_format::fixed, 0)
          .ptr;
  std::string text(digits, end);
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  text.insert(text.size() - 2, 1, '.');
  if (negative) text.insert(0, 1, '-');
  return text;
}

}  // namespace zsurf
