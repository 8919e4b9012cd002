#pragma once
// The evaluator's rounding of a double, whole powers and factorial, open for
// tests. EvaluateFormula itself is declared in Formula.h.

#include <cstdint>
#include <limits>
#include <optional>

#include <immintrin.h>

#include "numeric/Numeric.h"

namespace zsurf {

// Nearest signed 32-bit integer to a double, a half to the even neighbour,
// or nothing for a value that is not finite or rounds outside the 32-bit
// range: the rounding of numeric/Numeric.h for the evaluator's doubles (a
// computed exponent, the factorial's argument), in one SSE conversion
// instead of the x87 rounding. cvtsd2si rounds by the default MXCSR mode, a
// half to even, and gives the "integer indefinite" INT64_MIN, far outside
// the 32-bit range, for NaN, the infinities and every value beyond the
// 64-bit range. It is kept for speed: formula_bench's
// Evaluate/zsurf-decoded/5 takes 12 % less time with it than with the x87
// rounding (94 against 107 ns).
inline std::optional<std::int32_t> TryRoundToInteger(double value) {
  const long long rounded = _mm_cvtsd_si64(_mm_set_sd(value));
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

// The same, raising the invalid-operation fault where it gives nothing.
inline std::int32_t RoundToInteger(double value) {
  return RoundedOrFault(TryRoundToInteger(value));
}

// base^exponent for a whole exponent. For |exponent| <= 1024 a running
// product starts at 1 and is multiplied by base |exponent| times, rounded to
// double after every multiplication, and a negative exponent takes
// 1 / product; so 0^0 is 1. Larger exponents take the same power (or its
// reciprocal) by binary powering in extended precision, rounded to double
// once, so that '1.0000001^2000000000' takes no longer than '2^3'. So does a
// negative exponent whose running product leaves the double range on the way
// (a step overflows, or a nonzero base reaches 0): 2^-1024 is the subnormal
// 2^-1024, 0.1^-400 overflows. A result beyond the double range raises the
// overflow fault, one below it becomes 0 or a subnormal. 0 to a negative
// power raises the division-by-zero fault.
double IntegerPower(double base, std::int32_t exponent);

// n! as a double: 1 for n <= 1, otherwise the product 2 * 3 * ... * n formed in
// extended precision and rounded once. From 171 on it raises the overflow
// fault.
double Factorial(std::int32_t n);

}  // namespace zsurf
