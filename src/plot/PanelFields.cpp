#include "plot/PanelFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "numeric/Numeric.h"

namespace zsurf {

std::optional<double> FieldNumber(std::string_view text) {
  return ReadFieldNumber(text).value;
}

FieldReading ReadFieldNumber(std::string_view text) {
  // TextToReal skips leading blanks itself.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string number(text);
  std::replace(number.begin(), number.end(), ',', '.');
  try {
    const RealConversion conversion = TextToReal(number);
    if (conversion.errorPosition != 0) return {};
    return {conversion.value};
  } catch (const FloatingPointFault&) {
    return {std::nullopt, true};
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

namespace {

// The exact decimal expansion of a finite double: sign, integer digits and
// every decimal it has (a double has at most 1074).
struct Expansion {
  bool negative = false;
  std::string whole, decimals;
};

Expansion Expand(double value) {
  char digits[1500];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), std::fabs(value),
                                 std::chars_format::fixed, 1074)
                       .ptr;
  std::string text(digits, end);
  const std::size_t point = text.find('.');
  Expansion expansion{std::signbit(value), text.substr(0, point), text.substr(point + 1)};
  while (!expansion.decimals.empty() && expansion.decimals.back() == '0') {
    expansion.decimals.pop_back();
  }
  return expansion;
}

// The expansion rounded to this many decimals, a half away from zero.
Expansion RoundTo(Expansion expansion, std::size_t places) {
  if (expansion.decimals.size() <= places) return expansion;
  const bool up = expansion.decimals[places] >= '5';
  std::string digits = expansion.whole + expansion.decimals.substr(0, places);
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, 1, '1');
    } else {
      ++digits[i - 1];
    }
  }
  expansion.whole = digits.substr(0, digits.size() - places);
  expansion.decimals = digits.substr(digits.size() - places);
  return expansion;
}

// Plain digits, or a mantissa and an exponent where the number is below 1e-4
// and would start with many zeros; both read back as the same decimal.
std::string Written(const Expansion& expansion) {
  const std::string sign = expansion.negative ? "-" : "";
  const std::size_t zeros = expansion.decimals.find_first_not_of('0');
  if (expansion.whole == "0" && zeros != std::string::npos && zeros >= 4) {
    const std::string significant = expansion.decimals.substr(zeros);
    std::string mantissa = significant.substr(0, 1);
    if (significant.size() > 1) mantissa += "." + significant.substr(1);
    return sign + mantissa + "e-" + std::to_string(zeros + 1);
  }
  return sign + expansion.whole + "." + expansion.decimals;
}

}  // namespace

std::string UpperYText(double upperY, double viewY1) {
  const std::string hundredths = FormatHundredths(upperY);
  const Extended tolerance = std::fabs(Extended{upperY} - viewY1) / 100;
  const auto within = [&](const std::string& text) {
    const std::optional<double> value = FieldNumber(text);
    return value && std::fabs(Extended{*value} - upperY) <= tolerance;
  };
  if (tolerance == 0 || !std::isfinite(upperY) || within(hundredths)) return hundredths;
  const Expansion exact = Expand(upperY);
  for (std::size_t places = 3;; ++places) {
    Expansion rounded = RoundTo(exact, places);
    // A value rounded to zero is written without a sign.
    if (rounded.whole.find_first_not_of('0') == std::string::npos &&
        rounded.decimals.find_first_not_of('0') == std::string::npos) {
      rounded.negative = false;
    }
    while (!rounded.decimals.empty() && rounded.decimals.back() == '0') rounded.decimals.pop_back();
    if (rounded.decimals.empty()) rounded.decimals = "0";
    const std::string text = Written(rounded);
    if (within(text)) return text;
  }
}

}  // namespace zsurf
