#include "numeric/Numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zsurf {

void CheckBeyondLargestDouble(Extended value) {
  if (!(std::fabs(value) < DoubleOverflowBound)) {
    RaiseFault(std::isnan(value) ? FaultKind::InvalidOperation : FaultKind::Overflow);
  }
}

Extended SineOrZero(Extended x) {
  return std::fabs(x) >= 0x1p63L ? 0 : std::sin(x);
}

Extended CosineOrZero(Extended x) {
  return std::fabs(x) >= 0x1p63L ? 0 : std::cos(x);
}

namespace {

// from_chars reports both overflow and underflow to zero as out of range. The
// number overflowed exactly when its magnitude is at least 1, i.e. when a
// non-zero digit stands at or above the units place once the exponent is
// applied.
bool MagnitudeAtLeastOne(std::string_view mantissa, long long exponent) {
  long long digitsBeforePoint = 0;
  long long firstNonZero = -1;  // index among all mantissa digits
  long long index = 0;
  bool afterPoint = false;
  for (char c : mantissa) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (firstNonZero < 0 && c != '0') firstNonZero = index;
    if (!afterPoint) ++digitsBeforePoint;
    ++index;
  }
  if (firstNonZero < 0) return false;
  // Decimal exponent of the leading non-zero digit.
  return digitsBeforePoint - 1 - firstNonZero + exponent >= 0;
}

double ConvertChecked(std::string_view number, std::string_view mantissa, long long exponent) {
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (MagnitudeAtLeastOne(mantissa, exponent)) RaiseFault(FaultKind::Overflow);
    return number.front() == '-' ? -0.0 : 0.0;
  }
  return value;
}

}  // namespace

double DecimalToDouble(std::string_view digits) {
  return ConvertChecked(digits, digits, 0);
}

RealConversion TextToReal(std::string_view text) {
  const auto size = text.size();
  std::size_t i = 0;
  auto failAt = [](std::size_t index) { return RealConversion{0, static_cast<int>(index) + 1}; };

  while (i < size && text[i] == ' ') ++i;
  const std::size_t signAt = i;
  if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissaAt = i;
  std::size_t digits = 0;
  while (i < size && IsDigit(text[i])) ++i, ++digits;
  if (i < size && text[i] == '.') {
    ++i;
    while (i < size && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return failAt(i);
  const std::size_t mantissaEnd = i;

  long long exponent = 0;
  if (i < size && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t exponentDigitsAt = i;
    while (i < size && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);  // saturates
      ++i;
    }
    if (i == exponentDigitsAt) return failAt(i);
    if (negative) exponent = -exponent;
  }
  if (i != size) return failAt(i);

  // from_chars takes no leading "+", and reads the exponent's sign itself.
  std::size_t from = text[signAt] == '+' ? mantissaAt : signAt;
  const std::string_view number = text.substr(from);
  const std::string_view mantissa = text.substr(mantissaAt, mantissaEnd - mantissaAt);
  return RealConversion{ConvertChecked(number, mantissa, exponent), 0};
}

}  // namespace zsurf
