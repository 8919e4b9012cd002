#pragma once
// Numeric helpers shared by the whole program. Arithmetic runs in the 80-bit
// extended format (long double); a value that is stored goes through
// StoreDouble, and only there is it rounded to double.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "numeric/FloatingPointFault.h"

namespace zsurf {

using Extended = long double;
static_assert(sizeof(Extended) >= 10 && __LDBL_MANT_DIG__ == 64,
              "zsurf needs the x87 80-bit extended format for long double");

// StoreDouble, Divide and RoundToInteger are inline: they run for every
// operation of the formula evaluator, and a call passes the extended argument
// through memory.

// Halfway between the largest double and 2^1024: from here on an extended
// value rounds to infinity when it is stored as a double.
inline constexpr Extended DoubleOverflowBound = 0x1.fffffffffffff8p1023L;

// StoreDouble's test of a value that is not within the largest double:
// raises the overflow fault from the halfway bound on, the invalid-operation
// fault for NaN, and returns for a value that rounds to the largest double.
// Out of line: rare.
[[gnu::cold]] void CheckBeyondLargestDouble(Extended value);

// Rounds to the nearest double (ties to even). A result beyond the double
// range raises the overflow fault, a NaN the invalid-operation fault;
// underflow becomes a subnormal or zero silently.
inline double StoreDouble(Extended value) {
  // The extended value is tested before the store (NaN fails the test too),
  // so that the store goes straight to the value's place; a test of the
  // stored double would take one more trip through memory. The test's bound
  // is the largest double, which the x87 loads from 8 bytes, and
  // CheckBeyondLargestDouble settles the values beyond it that still round
  // to it. It is kept for speed: formula_bench's Evaluate/zsurf-decoded/2
  // takes 20 % less time with it than with the exact bound, loaded from 10
  // bytes (9.3 against 11.7 ns).
  constexpr Extended LargestDouble = std::numeric_limits<double>::max();
  if (!(std::fabs(value) <= LargestDouble)) [[unlikely]]
    CheckBeyondLargestDouble(value);
  return static_cast<double>(value);
}

// a / b in extended precision with the trapped faults of a division:
// x / 0 is a division by zero, 0 / 0 (or NaN / 0) an invalid operation.
inline Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    RaiseFault(a == 0 || std::isnan(a) ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
  }
  return a / b;
}

// Nearest signed 32-bit integer, a half to the even neighbour, or nothing for
// a value that is not finite or rounds outside the 32-bit range.
inline std::optional<std::int32_t> TryRoundToInteger(Extended value) {
  // Adding and taking away 1.5 * 2^63 rounds to a whole number in the
  // current rounding mode, a half to even by default, exactly as rint does,
  // for every magnitude below 2^62: the sum's last place is 1. It is two
  // additions where rint's x87 instruction is a slow microcoded one, and a
  // frame rounds two for every grid point. The test fails for NaN too; the
  // infinities and every larger magnitude lie outside the range anyway.
  constexpr Extended Shift = 0x1.8p63L;
  if (!(std::fabs(value) < 0x1p62L)) return std::nullopt;
  const Extended rounded = (value + Shift) - Shift;
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  // Through double, which holds the whole number exactly: converting a double
  // to an integer needs no change of the x87 rounding mode.
  return static_cast<std::int32_t>(static_cast<double>(rounded));
}

// The rounded value, or the invalid-operation fault for a rounding that gave
// nothing.
inline std::int32_t RoundedOrFault(std::optional<std::int32_t> rounded) {
  if (!rounded) RaiseFault(FaultKind::InvalidOperation);
  return *rounded;
}

// Nearest signed 32-bit integer, a half to the even neighbour. A value that is
// not finite or rounds outside the 32-bit range raises the invalid-operation
// fault.
inline std::int32_t RoundToInteger(Extended value) {
  return RoundedOrFault(TryRoundToInteger(value));
}

// pi in extended precision; rounded to double it is std::numbers::pi.
inline constexpr Extended Pi = 3.14159265358979323846264338327950288L;

// "0" to "9", the digits of a formula number and of a typed field.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Sine and cosine in extended precision, giving 0 for an argument of
// magnitude 2^63 or more (where the x87 instructions give up on reducing it).
Extended SineOrZero(Extended x);
Extended CosineOrZero(Extended x);

// Converts a run of decimal digits with at most one "." (a formula number) to
// the correctly rounded double. A value too large for a double raises the
// overflow fault; one too small becomes a subnormal or zero.
double DecimalToDouble(std::string_view digits);

// Text-to-real conversion of a typed field. A well-formed number is: leading
// blanks, an optional "+" or "-", digits, optionally "." and digits (at least
// one digit in all), optionally "E"/"e", an optional sign and digits, and
// nothing after it. errorPosition is 0 for a well-formed text, otherwise the
// 1-based position of the first character that does not fit (length + 1 when
// the text ends too early); value is meaningful only for a well-formed text.
struct RealConversion {
  double value = 0;
  int errorPosition = 0;
};
RealConversion TextToReal(std::string_view text);

}  // namespace zsurf
