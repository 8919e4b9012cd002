// The postfix evaluator: runs a compiled program on a stack of doubles. Every
// operation works in extended precision and stores its result as a double.

#include "formula/Evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "formula/Formula.h"
#include "formula/Messages.h"
#include "formula/Numeric.h"

namespace zsurf {
namespace {

// The bound of the tests for division, a real power's base, the logarithm and
// the tangent: the extended value nearest to 10^-15. It lies just below the
// double 1e-15 with no double between them, so a double equal to 1e-15 passes.
constexpr Extended Threshold = 1e-15L;

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2;
constexpr Extended ExtendedHalfPi = std::numbers::pi_v<Extended> / 2;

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
  for (unsigned function = code::Sin; function <= code::Fa; ++function) counts[function] = 1;
  return counts;
}();

// The values of one evaluation, on storage in the caller's frame. A program
// of 256 places pushes at most 256 values, so the stack cannot overflow; the
// operand counts keep every pop above its bottom.
class ValueStack {
 public:
  explicit ValueStack(std::array<double, ProgramSize>& storage)
      : bottom_(storage.data()), end_(storage.data()) {}
  std::size_t Depth() const { return static_cast<std::size_t>(end_ - bottom_); }
  void Push(double value) { *end_++ = value; }
  double Pop() { return *--end_; }
  double& Top() { return end_[-1]; }
  double Top() const { return end_[-1]; }

 private:
  double* bottom_;
  double* end_;  // just past the top value
};

// Binary powering in extended precision for large exponents. The extended
// range (about 1e-4951 to 1e4932) holds every intermediate value of a result
// within the double range, so only a result outside it under- or overflows.
// Out of line: it is rare, and it would keep the small powers from inlining.
[[gnu::noinline]] double BinaryPower(double base, std::uint32_t magnitude, bool reciprocal) {
  Extended power = 1;
  for (Extended square = base; magnitude != 0; magnitude >>= 1, square *= square) {
    if (magnitude & 1) power *= square;
  }
  if (!reciprocal) return StoreDouble(power);
  // Even the extended range could not hold the power: its reciprocal lies far
  // beyond the double range. A zero base divides by zero below.
  if (power == 0 && base != 0) RaiseFault(FaultKind::Overflow);
  return StoreDouble(Divide(1, power));
}

// IntegerPower, inline in the evaluation loop, where x^2 and x^3 are common.
[[gnu::always_inline]] inline double WholePower(double base, std::int32_t exponent) {
  const std::uint32_t magnitude = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent)
                                               : static_cast<std::uint32_t>(exponent);
  if (magnitude > SequentialPowerLimit) return BinaryPower(base, magnitude, exponent < 0);
  if (magnitude == 0) return 1;
  // The first multiplication, 1 * base, gives base itself.
  double product = base;
  for (std::uint32_t i = 1; i < magnitude; ++i) product = StoreDouble(Extended(product) * base);
  return exponent < 0 ? StoreDouble(Divide(1, product)) : product;
}

// Operations that can stop on a message give NaN for operands outside their
// domain. No result of an operation is NaN otherwise: StoreDouble traps it.
constexpr double OutsideDomain = std::numeric_limits<double>::quiet_NaN();

double Sum(double a, double b) {
  return StoreDouble(Extended(a) + b);
}
double Difference(double a, double b) {
  return StoreDouble(Extended(a) - b);
}
double Product(double a, double b) {
  return StoreDouble(Extended(a) * b);
}

double Quotient(double a, double b) {
  if (std::fabs(Extended(b)) < Threshold) return OutsideDomain;
  return StoreDouble(Divide(a, b));
}

// A whole exponent (the rounding faults outside the 32-bit range) takes any
// base; any other exponent needs a base of at least the threshold.
double Power(double a, double b) {
  const std::int32_t k = RoundToInteger(b);
  if (k == b) return WholePower(a, k);
  if (a < Threshold) return OutsideDomain;
  return StoreDouble(std::exp(Extended(b) * std::log(Extended(a))));
}

double Sine(double x) {
  return StoreDouble(SineOrZero(x));
}
double Cosine(double x) {
  return StoreDouble(CosineOrZero(x));
}
double Exponential(double x) {
  return StoreDouble(std::exp(Extended(x)));
}
double Arctangent(double x) {
  return StoreDouble(std::atan(Extended(x)));
}
double Square(double x) {
  return StoreDouble(Extended(x) * x);
}
double Absolute(double x) {
  return std::fabs(x);
}

double Logarithm(double x) {
  if (x < Threshold) return OutsideDomain;
  return StoreDouble(std::log(Extended(x)));
}

double Tangent(double x) {
  const Extended cosine = CosineOrZero(x);
  if (std::fabs(cosine) < Threshold) return OutsideDomain;
  return StoreDouble(Divide(SineOrZero(x), cosine));
}

double SquareRoot(double x) {
  if (x < 0) return OutsideDomain;
  return StoreDouble(std::sqrt(Extended(x)));
}

// arcsin x for |x| < 1, as arctan(x / sqrt(1 - x^2)), kept in extended.
Extended ArcsineInside(double x) {
  const Extended e = x;
  return std::atan(Divide(e, std::sqrt(1 - e * e)));
}

double Arcsine(double x) {
  if (x == -1) return -HalfPi;
  if (x == 1) return HalfPi;
  if (!(std::fabs(x) < 1)) return OutsideDomain;
  return StoreDouble(ArcsineInside(x));
}

// pi/2 enters the subtraction in extended and the difference is rounded once.
double Arccosine(double x) {
  if (x == -1) return Pi;
  if (x == 1) return 0;
  if (!(std::fabs(x) < 1)) return OutsideDomain;
  return StoreDouble(ExtendedHalfPi - ArcsineInside(x));
}

// A negative argument stops before the rounding, which faults outside the
// 32-bit range; a rounded value other than x is no whole number.
double FactorialOf(double x) {
  if (x < 0) return OutsideDomain;
  const std::int32_t n = RoundToInteger(x);
  if (n != x) return OutsideDomain;
  return Factorial(n);
}

// Replaces the top value by f of it; false when f finds it outside its domain.
template <typename F>
bool ReplaceTop(ValueStack& stack, F f) {
  stack.Top() = f(stack.Top());
  return !std::isnan(stack.Top());
}

// Replaces the two top values A (below) and B (top) by f(A, B); false when f
// finds them outside its domain.
template <typename F>
bool ReplaceTopTwo(ValueStack& stack, F f) {
  const double b = stack.Pop();
  stack.Top() = f(stack.Top(), b);
  return !std::isnan(stack.Top());
}

// Out of line and out of the way of the evaluation loop: messages are rare.
[[gnu::cold, gnu::noinline]] double Stop(std::string& error, Message message) {
  error = MessageText(message);
  return 0;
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
  return WholePower(base, exponent);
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
    if (stack.Depth() < OperandCounts[token->Code]) {
      return Stop(error, Message::MalformedExpression);
    }
    // clang-format off
    switch (token->Code) {
      case code::End: return Result(stack, error);
      case code::Number: stack.Push(token->Value); break;
      case 'X': stack.Push(variables.X); break;
      case 'Y': stack.Push(variables.Y); break;
      case 'K': stack.Push(variables.K); break;
      case 'N': stack.Push(variables.N); break;
      case 'R': stack.Push(variables.R); break;
      case 'S': stack.Push(variables.S); break;
      case 'T': stack.Push(variables.T); break;
      case 'Z': stack.Push(variables.Z); break;
      case code::UnaryMinus: stack.Top() = -stack.Top(); break;
      case '+': ReplaceTopTwo(stack, Sum); break;
      case '-': ReplaceTopTwo(stack, Difference); break;
      case '*': ReplaceTopTwo(stack, Product); break;
      case code::Sin: ReplaceTop(stack, Sine); break;
      case code::Cos: ReplaceTop(stack, Cosine); break;
      case code::Exp: ReplaceTop(stack, Exponential); break;
      case code::Arctan: ReplaceTop(stack, Arctangent); break;
      case code::Sqr: ReplaceTop(stack, Square); break;
      case code::Abs: ReplaceTop(stack, Absolute); break;
      // The operations with a domain, and the message of a value outside it.
      case '/':
        if (!ReplaceTopTwo(stack, Quotient)) return Stop(error, Message::DivisionByZero);
        break;
      case '^':
        if (!ReplaceTopTwo(stack, Power)) return Stop(error, Message::BadPowerBase);
        break;
      case code::Ln:
        if (!ReplaceTop(stack, Logarithm)) return Stop(error, Message::BadLogarithmArgument);
        break;
      case code::Tan:
        if (!ReplaceTop(stack, Tangent)) return Stop(error, Message::UndefinedTangent);
        break;
      case code::Sqrt:
        if (!ReplaceTop(stack, SquareRoot)) return Stop(error, Message::NegativeRootArgument);
        break;
      case code::Arcsin:
        if (!ReplaceTop(stack, Arcsine)) return Stop(error, Message::BadArcsinArgument);
        break;
      case code::Arccos:
        if (!ReplaceTop(stack, Arccosine)) return Stop(error, Message::BadArccosArgument);
        break;
      case code::Fa:
        if (!ReplaceTop(stack, FactorialOf)) return Stop(error, Message::BadFactorialArgument);
        break;
      default: return Stop(error, Message::MalformedExpression);
    }
    // clang-format on
  }
}

}  // namespace zsurf
