#pragma once
// The functions of the formula language, one row each: the name that the
// scanner reads, the code that the compiler and the evaluator see, and the
// message of a function that can find its argument outside its domain. The
// scanner's, the compiler's and the evaluator's tables are built from this one.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "formula/Formula.h"
#include "formula/Messages.h"

namespace zsurf {

struct FunctionRow {
  std::string_view Name;
  unsigned char Code;
  std::optional<Message> DomainMessage;  // none: every argument is in its domain
};

inline constexpr FunctionRow FunctionTable[] = {
    {"SIN", code::Sin, std::nullopt},
    {"COS", code::Cos, std::nullopt},
    {"EXP", code::Exp, std::nullopt},
    {"LN", code::Ln, Message::BadLogarithmArgument},
    {"ARCTAN", code::Arctan, std::nullopt},
    {"TAN", code::Tan, Message::UndefinedTangent},
    {"SQR", code::Sqr, std::nullopt},
    {"SQRT", code::Sqrt, Message::NegativeRootArgument},
    {"ABS", code::Abs, std::nullopt},
    {"ARCSIN", code::Arcsin, Message::BadArcsinArgument},
    {"ARCCOS", code::Arccos, Message::BadArccosArgument},
    {"FA", code::Fa, Message::BadFactorialArgument},
};

// Whether a code is a function's, for every byte.
inline constexpr std::array<bool, 256> FunctionCodes = [] {
  std::array<bool, 256> codes{};
  for (const FunctionRow& row : FunctionTable) codes[row.Code] = true;
  return codes;
}();

constexpr bool IsFunctionCode(unsigned char c) {
  return FunctionCodes[c];
}

// The codes are the documented block from code::Sin to code::Fa, each with
// one row, and no two names alike.
static_assert([] {
  std::size_t count = 0;
  for (unsigned c = 0; c < 256; ++c) count += FunctionCodes[c];
  for (unsigned c = code::Sin; c <= code::Fa; ++c) {
    if (!FunctionCodes[c]) return false;
  }
  for (const FunctionRow& a : FunctionTable) {
    for (const FunctionRow& b : FunctionTable) {
      if (&a != &b && a.Name == b.Name) return false;
    }
  }
  return count == std::size(FunctionTable) && count == code::Fa - code::Sin + 1;
}());

}  // namespace zsurf
