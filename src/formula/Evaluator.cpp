// The postfix evaluator: runs a compiled program on a stack of doubles. Every
// operation works in extended precision and stores its result as a double.

#include "formula/Evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "formula/Formula.h"
#include "formula/Functions.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

// The bound of the tests for division, a real power's base, the logarithm and
// the tangent: the extended value nearest to 10^-15. It lies just below the
// double 1e-15 with no double between them, so a double equal to 1e-15 passes.
constexpr Extended Threshold = 1e-15L;
// For a double operand the test is the same as one with the double 1e-15,
// which runs on SSE without loading the 80-bit constant.
constexpr double DoubleThreshold = 1e-15;
constexpr double BelowDoubleThreshold =
    std::bit_cast<double>(std::bit_cast<std::uint64_t>(DoubleThreshold) - 1);
static_assert(BelowDoubleThreshold < Threshold && Threshold < DoubleThreshold,
              "no double lies between the two bounds");

constexpr double DoublePi = static_cast<double>(Pi);
constexpr double HalfPi = DoublePi / 2;
constexpr Extended ExtendedHalfPi = Pi / 2;

// Whole powers up to this magnitude multiply one factor at a time.
constexpr std::uint32_t SequentialPowerLimit = 1024;

// 171! lies beyond the double range, and every further factor only adds to it.
constexpr std::int32_t FirstOverflowingFactorial = 171;

// How many values each code takes from the stack (none for the end token and
// for codes that no compiled program holds).
constexpr std::array<unsigned char, 256> OperandCounts = [] {
  std::array<unsigned char, 256> counts{};
  for (unsigned char binary : {'+', '-', '*', '/', '^'}) counts[binary] = 2;
  counts[code::UnaryMinus] = 1;
  for (const FunctionRow& function : FunctionTable) counts[function.Code] = 1;
  return counts;
}();

// The message of each operation that can find its operands outside its domain.
constexpr std::array<Message, 256> DomainMessages = [] {
  std::array<Message, 256> messages{};
  messages.fill(Message::MalformedExpression);
  messages['/'] = Message::DivisionByZero;
  messages['^'] = Message::BadPowerBase;
  for (const FunctionRow& function : FunctionTable) {
    if (function.DomainMessage) messages[function.Code] = *function.DomainMessage;
  }
  return messages;
}();

// The values of one evaluation, on storage in the caller's frame. A program
// of 256 places pushes at most 256 values, so the stack cannot overflow; every
// pop asks Holds first, so none reads below the bottom.
class ValueStack {
 public:
  explicit ValueStack(std::array<double, ProgramSize>& storage)
      : bottom_(storage.data()), end_(storage.data()) {}
  std::size_t Depth() const { return static_cast<std::size_t>(end_ - bottom_); }
  bool Holds(std::size_t count) const { return end_ >= bottom_ + count; }
  void Push(double value) { *end_++ = value; }
  void Drop() { --end_; }
  double& Top() { return end_[-1]; }
  double Top() const { return end_[-1]; }
  double& Second() { return end_[-2]; }

 private:
  double* bottom_;
  double* end_;  // just past the top value
};

// Binary powering in extended precision for large exponents, unrounded. The
// extended range (about 1e-4951 to 1e4932) holds every intermediate value of
// a result within the double range, so only a result outside it under- or
// overflows when it is stored. Out of line: it is rare, and it would keep the
// small powers from inlining.
[[gnu::noinline]] Extended BinaryPower(double base, std::uint32_t magnitude, bool reciprocal) {
  Extended power = 1;
  for (Extended square = base; magnitude != 0; magnitude >>= 1, square *= square) {
    if (magnitude & 1) power *= square;
  }
  if (!reciprocal) return power;
  // Even the extended range could not hold the power: its reciprocal lies far
  // beyond the double range. A zero base divides by zero below.
  if (power == 0 && base != 0) RaiseFault(FaultKind::Overflow);
  return Divide(1, power);
}

// 1 multiplied by base count times, rounded to double after every
// multiplication (the first one, 1 * base, gives base itself).
[[gnu::always_inline]] inline double RoundedProduct(double base, std::uint32_t count) {
  if (count == 0) return 1;
  double product = base;
  for (std::uint32_t i = 1; i < count; ++i) product = StoreDouble(Extended(product) * base);
  return product;
}

// 1 / base^magnitude for 1 <= magnitude <= 1024: the reciprocal of the
// rounded product, except where that product leaves the double range on the
// way (a step overflows, or a finite nonzero base reaches 0). Its reciprocal
// would then be a false overflow ('2^(0-1024)' is the double 2^-1024) or a
// false division by zero ('0.1^(0-400)' lies beyond the range), so the power
// is taken by binary powering like a large one. Out of line: rare.
[[gnu::noinline]] Extended ReciprocalPower(double base, std::uint32_t magnitude) {
  double product = base;
  for (std::uint32_t i = 1; i < magnitude; ++i) {
    const Extended next = Extended(product) * base;
    // An infinite or NaN base keeps its fault of today.
    if (std::fabs(next) >= DoubleOverflowBound && std::isfinite(base)) {
      return BinaryPower(base, magnitude, true);
    }
    product = StoreDouble(next);
  }
  if (product == 0 && base != 0) return BinaryPower(base, magnitude, true);
  return Divide(1, product);
}

// IntegerPower before its final rounding, which the caller's store does;
// inline in the evaluation loop, where x^2 and x^3 are common.
[[gnu::always_inline]] inline Extended WholePower(double base, std::int32_t exponent) {
  const std::uint32_t magnitude = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent)
                                               : static_cast<std::uint32_t>(exponent);
  if (magnitude > SequentialPowerLimit) return BinaryPower(base, magnitude, exponent < 0);
  if (exponent < 0) return ReciprocalPower(base, magnitude);
  if (exponent == 0) return 1;
  return Extended(RoundedProduct(base, magnitude - 1)) * base;
}

// An operation gives its result in extended precision, rounded where it is
// stored; one that can stop on a message gives nothing for operands outside
// its domain.
using Checked = std::optional<Extended>;

Extended Sum(double a, double b) {
  return Extended(a) + b;
}
Extended Difference(double a, double b) {
  return Extended(a) - b;
}
Extended Product(double a, double b) {
  return Extended(a) * b;
}

// A divisor of magnitude at least the threshold is not zero: no fault check.
// By reference, so that the dividend goes from the stack straight onto the
// x87 stack after the test, not through an SSE register and memory first.
Checked Quotient(const double& a, const double& b) {
  if (std::fabs(b) < DoubleThreshold) return std::nullopt;
  return Extended(a) / b;
}

// A whole exponent (the rounding faults outside the 32-bit range) takes any
// base; any other exponent needs a base of at least the threshold. Inline in
// the evaluation loop, like WholePower.
[[gnu::always_inline]] inline Checked Power(double a, double b) {
  const std::int32_t k = RoundToInteger(b);
  if (k == b) return WholePower(a, k);
  if (a < DoubleThreshold) return std::nullopt;
  return std::exp(Extended(b) * std::log(Extended(a)));
}

Extended Sine(double x) {
  return SineOrZero(x);
}
Extended Cosine(double x) {
  return CosineOrZero(x);
}
Extended Exponential(double x) {
  return std::exp(Extended(x));
}
Extended Arctangent(double x) {
  return std::atan(Extended(x));
}
Extended Square(double x) {
  return Extended(x) * x;
}
// Exact in double: stored as they are.
double Absolute(double x) {
  return std::fabs(x);
}
double Negation(double x) {
  return -x;
}

Checked Logarithm(double x) {
  if (x < DoubleThreshold) return std::nullopt;
  return std::log(Extended(x));
}

Checked Tangent(double x) {
  const Extended cosine = CosineOrZero(x);
  if (std::fabs(cosine) < Threshold) return std::nullopt;
  return Divide(SineOrZero(x), cosine);
}

Checked SquareRoot(double x) {
  if (x < 0) return std::nullopt;
  return std::sqrt(Extended(x));
}

// arcsin x for |x| < 1, as arctan(x / sqrt(1 - x^2)), kept in extended.
Extended ArcsineInside(double x) {
  const Extended e = x;
  return std::atan(Divide(e, std::sqrt(1 - e * e)));
}

Checked Arcsine(double x) {
  if (x == -1) return -HalfPi;
  if (x == 1) return HalfPi;
  if (!(std::fabs(x) < 1)) return std::nullopt;
  return ArcsineInside(x);
}

// pi/2 enters the subtraction in extended and the difference is rounded once.
Checked Arccosine(double x) {
  if (x == -1) return DoublePi;
  if (x == 1) return 0;
  if (!(std::fabs(x) < 1)) return std::nullopt;
  return ExtendedHalfPi - ArcsineInside(x);
}

// A negative argument stops before the rounding, which faults outside the
// 32-bit range; a rounded value other than x is no whole number.
Checked FactorialOf(double x) {
  if (x < 0) return std::nullopt;
  const std::int32_t n = RoundToInteger(x);
  if (n != x) return std::nullopt;
  return Factorial(n);
}

// Writes an operation's result into place, an extended one rounded by
// StoreDouble; false, leaving place as it was, when the operation found its
// operands outside its domain.
bool Store(double& place, Extended result) {
  place = StoreDouble(result);
  return true;
}
bool Store(double& place, double result) {
  place = result;
  return true;
}
bool Store(double& place, Checked result) {
  return result && Store(place, *result);
}

// Replaces the top value by f of it; false, with the stack unchanged, when
// there is no value or f finds it outside its domain.
template <typename F>
bool ReplaceTop(ValueStack& stack, F f) {
  return stack.Holds(1) && Store(stack.Top(), f(stack.Top()));
}

// Replaces the two top values A (below) and B (top) by f(A, B); false, with
// the stack unchanged, when there are fewer values or f finds them outside
// its domain.
template <typename F>
bool ReplaceTopTwo(ValueStack& stack, F f) {
  if (!stack.Holds(2) || !Store(stack.Second(), f(stack.Second(), stack.Top()))) return false;
  stack.Drop();
  return true;
}

// Raises the top value to a constant exponent; false, with the stack
// unchanged, when the base does not suit the exponent.
[[gnu::always_inline]] inline bool RaiseTop(ValueStack& stack, double exponent) {
  // x^2 is by far the most common power, and IntegerPower(x, 2) is x * x.
  if (exponent == 2) return Store(stack.Top(), Square(stack.Top()));
  return Store(stack.Top(), Power(stack.Top(), exponent));
}

// Out of line and out of the way of the evaluation loop: messages are rare.
[[gnu::cold, gnu::noinline]] double Stop(std::string& error, Message message) {
  error = MessageText(message);
  return 0;
}

// The message of an operation that failed with the stack left unchanged: too
// few values, or values outside its domain.
[[gnu::cold, gnu::noinline]] double StopAt(std::string& error, std::size_t depth,
                                           unsigned char code) {
  const bool tooFew = depth < OperandCounts[code];
  return Stop(error, tooFew ? Message::MalformedExpression : DomainMessages[code]);
}

// The one value left at the end is the result; more than one means an
// operator was missing between two operands.
double Result(const ValueStack& stack, std::string& error) {
  if (stack.Depth() == 0) return Stop(error, Message::MalformedExpression);
  if (stack.Depth() > 1) error = MessageText(Message::MalformedExpression);
  return stack.Top();
}

bool IsCompilerMessage(const std::string& error) {
  return error == MessageText(Message::BadExpression) || error == MessageText(Message::BadNumber);
}

}  // namespace

double IntegerPower(double base, std::int32_t exponent) {
  return StoreDouble(WholePower(base, exponent));
}

double Factorial(std::int32_t n) {
  Extended product = 1;
  for (std::int32_t factor = 2; factor <= std::min(n, FirstOverflowingFactorial); ++factor) {
    product *= factor;
  }
  return StoreDouble(product);
}

double EvaluateFormula(const PostfixProgram& program, std::string& error,
                       const FormulaVariables& variables) {
  if (IsCompilerMessage(error)) return 0;
  error.clear();
  // The run stops at the first end token. A compiled program keeps one in its
  // last place, and only there is a program of any other source refused, so
  // no token past the program is ever read.
  if (program.back().Code != code::End) return Stop(error, Message::MalformedExpression);
  std::array<double, ProgramSize> storage;  // written before it is read
  ValueStack stack(storage);
  for (const FormulaToken* token = program.data();; ++token) {
    bool done = true;  // false: the operation failed, the stack unchanged
    // clang-format off
    switch (token->Code) {
      case code::End: return Result(stack, error);
      case code::Number:
        // A constant exponent, as in x^2, is raised to at once: no push, pop
        // or dispatch of its own. The last token is the end, never a number.
        if (token[1].Code == '^' && stack.Holds(1)) {
          if (!RaiseTop(stack, token->Value)) return Stop(error, Message::BadPowerBase);
          ++token;
          break;
        }
        stack.Push(token->Value);
        break;
      case 'X': stack.Push(variables.X); break;
      case 'Y': stack.Push(variables.Y); break;
      case 'K': stack.Push(variables.K); break;
      case 'N': stack.Push(variables.N); break;
      case 'R': stack.Push(variables.R); break;
      case 'S': stack.Push(variables.S); break;
      case 'T': stack.Push(variables.T); break;
      case 'Z': stack.Push(variables.Z); break;
      case '+': done = ReplaceTopTwo(stack, Sum); break;
      case '-': done = ReplaceTopTwo(stack, Difference); break;
      case '*': done = ReplaceTopTwo(stack, Product); break;
      case '/': done = ReplaceTopTwo(stack, Quotient); break;
      case '^': done = ReplaceTopTwo(stack, Power); break;
      case code::UnaryMinus: done = ReplaceTop(stack, Negation); break;
      case code::Sin: done = ReplaceTop(stack, Sine); break;
      case code::Cos: done = ReplaceTop(stack, Cosine); break;
      case code::Exp: done = ReplaceTop(stack, Exponential); break;
      case code::Ln: done = ReplaceTop(stack, Logarithm); break;
      case code::Arctan: done = ReplaceTop(stack, Arctangent); break;
      case code::Tan: done = ReplaceTop(stack, Tangent); break;
      case code::Sqr: done = ReplaceTop(stack, Square); break;
      case code::Sqrt: done = ReplaceTop(stack, SquareRoot); break;
      case code::Abs: done = ReplaceTop(stack, Absolute); break;
      case code::Arcsin: done = ReplaceTop(stack, Arcsine); break;
      case code::Arccos: done = ReplaceTop(stack, Arccosine); break;
      case code::Fa: done = ReplaceTop(stack, FactorialOf); break;
      default: return Stop(error, Message::MalformedExpression);
    }
    // clang-format on
    if (!done) return StopAt(error, stack.Depth(), token->Code);
  }
}

}  // namespace zsurf
