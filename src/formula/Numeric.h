#pragma once
// Numeric helpers shared by the whole program. Arithmetic runs in the 80-bit
// extended format (long double); a value that is stored goes through
// StoreDouble, and only there is it rounded to double.

#include <cstdint>
#include <string_view>

#include "FloatingPointFault.h"

namespace zsurf {

using Extended = long double;
static_assert(sizeof(Extended) >= 10 && __LDBL_MANT_DIG__ == 64,
              "zsurf needs the x87 80-bit extended format for long double");

// Rounds to the nearest double (ties to even). A result beyond the double
// range raises the overflow fault, a NaN the invalid-operation fault;
// underflow becomes a subnormal or zero silently.
double StoreDouble(Extended value);

// a / b in extended precision with the trapped faults of a division:
// x / 0 is a division by zero, 0 / 0 (or NaN / 0) an invalid operation.
Extended Divide(Extended a, Extended b);

// Nearest signed 32-bit integer, a half to the even neighbour. A value that is
// not finite or rounds outside the 32-bit range raises the invalid-operation
// fault.
std::int32_t RoundToInteger(Extended value);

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
