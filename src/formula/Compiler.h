#pragma once
// The postfix compiler's reader of the encoded formula, open for tests.
// CompileFormula itself is declared in Formula.h.

#include <cstddef>
#include <optional>
#include <string_view>

#include "formula/Formula.h"

namespace zsurf {

// The kind ReadToken reports for a run of digits with more than one point.
inline constexpr unsigned char MalformedNumber = '#';

struct TokenReading {
  unsigned char Kind = 0;  // code::Number, MalformedNumber or the character itself
  double Value = 0;        // a number's value
  std::size_t Length = 1;  // characters read: a number's whole run, else 1
};

// Reads the token at position of the encoded formula; nothing when the
// position lies past its end. A number is the maximal run of digits and
// points there: code::Number with its correctly rounded value, or
// MalformedNumber when the run holds more than one point. A number beyond the
// double range raises the overflow fault.
std::optional<TokenReading> ReadToken(std::string_view encoded, std::size_t position);

}  // namespace zsurf
