#pragma once
// The evaluator's whole powers and factorial, open for tests. EvaluateFormula
// itself is declared in Formula.h.

#include <cstdint>

namespace zsurf {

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
