/*
 * Turns panel text into numbers and numbers back into text, and judges and completes the scale
 * window. Reading goes through ReadFieldNumber, and FieldNumber is its short form. Writing has two
 * styles, ShortestText and FormatHundredths. UpperYText picks between them by reading its own
 * candidate text back with FieldNumber and measuring the error, so reader and writers must agree
 * on what a text means. Differences and products are formed in Extended, so that rounding to
 * double comes late. Nothing is kept between calls.
 */
#include "plot/PanelFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "numeric/Numeric.h"

namespace zsurf {

std::optional<double> FieldNumber(std::string_view text) {
  return ReadFieldNumber(text).value;
}

FieldReading ReadFieldNumber(std::string_view text) {
  // TextToReal skips leading blanks itself.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The copy is needed because text is only a view of the caller's characters. A comma becomes a
  // point before parsing, so "1,5" reads as 1.5.
  std::string number(text);
  std::replace(number.begin(), number.end(), ',', '.');
  try {
    const RealConversion conversion = TextToReal(number);
    // A nonzero errorPosition means malformed text: no value, and outOfRange stays false. Only the
    // fault caught below sets it.
    if (conversion.errorPosition != 0) return {};
    return {conversion.value};
  } catch (const FloatingPointFault&) {
    return {std::nullopt, true};
  }
}

// Takes the shortest round-trip digits apart and lays them out both plainly and with an exponent,
// then picks one. value must be finite: the text of an infinity or NaN has no exponent for stoi to
// read.
std::string ShortestText(double value) {
  if (value == 0) return "0";
  // The shortest round-trip digits, as d.ddde[+-]x.
  char buffer[64];
  const std::string scientific(buffer, std::to_chars(std::begin(buffer), std::end(buffer), value,
                                                     std::chars_format::scientific)
                                           .ptr);
  const bool negative = scientific[0] == '-';
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // stoi drops the plus sign and leading zeros that to_chars writes, so "+03" becomes 3 and the
  // exponential form ends in "e3".
  const int exponent = std::stoi(scientific.substr(e + 1));
  const std::string sign = negative ? "-" : "";

  std::string exponential = sign;
  exponential.append(digits, 0, 1);
  if (digits.size() > 1) exponential.append(".").append(digits, 1);
  exponential.append("e").append(std::to_string(exponent));

  std::string plain = sign;
  const int count = int(digits.size());
  // The point falls after digit exponent + 1, which gives three cases. -0.013 has digits "13" and
  // exponent -2: one zero after "0." gives "-0.013". 2500 has "25" and 3: two zeros are appended.
  // 12.5 has "125" and 1: the point goes inside, after "12".
  if (exponent < 0) {
    plain.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
  } else if (exponent + 1 >= count) {
    plain.append(digits).append(std::size_t(exponent + 1 - count), '0');
  } else {
    plain.append(digits, 0, std::size_t(exponent + 1))
        .append(".")
        .append(digits, std::size_t(exponent + 1));
  }
  // Up to eight characters, plain digits read well ("1000", "-0.0042");
  // beyond, the shorter form, the exponent where they tie.
  return plain.size() <= 8 || plain.size() < exponential.size() ? plain : exponential;
}

std::optional<ScaleWindowFault> ScaleWindowFaultOf(double x1, double x2, double y1, double y2,
                                                   int width, int height) {
  if (x1 == x2) return std::nullopt;
  constexpr Extended Largest = std::numeric_limits<double>::max();
  const auto fault = [&](double from, double to, int pixels,
                         bool alongY) -> std::optional<ScaleWindowFault> {
    // Taken in Extended because the difference of two doubles can exceed the double range: from
    // -1e308 to 1e308 is 2e308, which must be seen as BeyondRange.
    const Extended span = Extended{to} - from;
    if (span < 0) return ScaleWindowFault{ScaleWindowFault::Reversed, alongY};
    if (span > Largest) return ScaleWindowFault{ScaleWindowFault::BeyondRange, alongY};
    // Pixels per unit must fit a double: 600 pixels over a span of 1e-306 would need 6e308. The
    // negated test also catches a quotient that is not a number.
    if (!(Extended(pixels) / span <= Largest)) {
      return ScaleWindowFault{ScaleWindowFault::TooSmall, alongY};
    }
    return std::nullopt;
  };
  if (const auto inX = fault(x1, x2, width, false)) return inX;
  return fault(y1, y2, height, true);
}

std::string ScaleWindowMessage(const ScaleWindowFault& fault) {
  const std::string axis = fault.alongY ? "y" : "x";
  switch (fault.kind) {
    case ScaleWindowFault::Reversed:
      return "The scale window's " + axis + " to is less than its " + axis + " from.";
    case ScaleWindowFault::BeyondRange:
      return "The scale window's " + axis + " from and " + axis +
             " to lie too far apart: the distance between them is beyond the range of numbers.";
    case ScaleWindowFault::TooSmall:
      return "The scale window is too small for where it lies: one pixel would be finer than "
             "numbers can tell apart.";
  }
  return {};
}

double UpperY(double viewX1, double viewX2, double viewY1, int width, int height) {
  const Extended span = Extended{viewX2} - viewX1;
  // Only StoreDouble rounds to double. With x from -3 to 3, viewY1 -2 and 600 x 400 pixels, this
  // is -2 + 400 * 6 / 600 = 2.
  return StoreDouble(viewY1 + height * span / width);
}

std::string FormatHundredths(double value) {
  // A double has 53 significant bits and 100 needs 7: the product is exact in
  // the 64-bit significand, so rounding it rounds the double's true value.
  Extended hundredths = std::round(Extended{value} * 100);
  // Tested after rounding: -0.004 rounds to minus zero, which is not below zero, so it gets no
  // sign.
  const bool negative = hundredths < 0;
  hundredths = std::fabs(hundredths);

  char digits[400];  // the largest double has 309 digits before the point
  const auto end =
      std::to_chars(std::begin(digits), std::end(digits), hundredths, std::chars_format::fixed, 0)
          .ptr;
  std::string text(digits, end);
  // Padding to three digits leaves one before the point: 0.05 gives "5", then "005", then "0.05".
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
  // Room for the longest case: 309 integer digits, the point and 1074 decimals. The fixed
  // precision also guarantees that there is a point to find.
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
  // One digit decides, because the expansion is exact and unsigned: 5 or more means at least half,
  // and rounding the magnitude up moves away from zero.
  const bool up = expansion.decimals[places] >= '5';
  std::string digits = expansion.whole + expansion.decimals.substr(0, places);
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // The carry ran through every digit. "9.9996" to 3 places has digits "9999", which become
    // "0000" and then "10000"; splitting from the right below gives "10.000".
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

// The plain digits of the expansion.
std::string Written(const Expansion& expansion) {
  std::string text = expansion.negative ? "-" : "";
  text.append(expansion.whole).append(".").append(expansion.decimals);
  return text;
}

}  // namespace

std::string UpperYText(double upperY, double viewY1) {
  const std::string hundredths = FormatHundredths(upperY);
  // One hundredth of the window's height, the most that the written text may differ from upperY.
  const Extended tolerance = std::fabs(Extended{upperY} - viewY1) / 100;
  const auto within = [&](const std::string& text) {
    const std::optional<double> value = FieldNumber(text);
    return value && std::fabs(Extended{*value} - upperY) <= tolerance;
  };
  // A zero tolerance would demand an exact text, and Expand needs a finite value, so both cases
  // stay with the hundredths.
  if (tolerance == 0 || !std::isfinite(upperY) || within(hundredths)) {
    // Beyond the digits a double holds, two decimals say nothing.
    const std::size_t digits = std::count_if(hundredths.begin(), hundredths.end(), IsDigit);
    // Example: 1e16 has 19 digits in "10000000000000000.00", more than the 17 of max_digits10, and
    // becomes "1e16".
    if (digits > std::numeric_limits<double>::max_digits10) {
      if (const std::optional<double> value = FieldNumber(hundredths)) return ShortestText(*value);
    }
    return hundredths;
  }
  const Expansion exact = Expand(upperY);
  // Starts at 3 because two decimals have just failed. It ends at the latest when places covers
  // every decimal, where the text is exact. For upperY 0.0123 and viewY1 0 the tolerance is
  // 0.000123: 0.012 is too far off, 0.0123 is accepted.
  for (std::size_t places = 3;; ++places) {
    Expansion rounded = RoundTo(exact, places);
    // A value rounded to zero is written without a sign.
    if (rounded.whole.find_first_not_of('0') == std::string::npos &&
        rounded.decimals.find_first_not_of('0') == std::string::npos) {
      rounded.negative = false;
    }
    while (!rounded.decimals.empty() && rounded.decimals.back() == '0') rounded.decimals.pop_back();
    if (rounded.decimals.empty()) rounded.decimals.assign(1, '0');
    const std::string text = Written(rounded);
    // ShortestText reads back as the same double, so restyling the accepted text cannot take it
    // out of tolerance.
    if (within(text)) return ShortestText(*FieldNumber(text));
  }
}

}  // namespace zsurf
