#pragma once
// The meaning of each operation of the formula language, written out plainly
// for the tests, and a program run on it token by token: a stack of values,
// the operands counted at every operator, no look-ahead and no decoding. It
// shares only the numeric helpers and the elementary functions with the
// engine's evaluator, which the differential test and the fuzz target hold to
// it, and to the reference evaluator of the typed text built on the same
// operations.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formula/Formula.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf::reference {

using E = Extended;

// What compiling and evaluating a formula at one point gave.
struct Outcome {
  enum class Kind { Value, Message, Fault };
  Kind kind = Kind::Value;
  double value = 0;  // a value's, compared by its bits
  Message message = Message::BadExpression;
  FaultKind fault = FaultKind::Overflow;

  bool operator==(const Outcome& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
      case Kind::Value:
        return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value);
      case Kind::Message:
        return message == other.message;
      case Kind::Fault:
        return fault == other.fault;
    }
    return false;
  }
};

inline Outcome ValueOutcome(double value) {
  return {Outcome::Kind::Value, value};
}
inline Outcome MessageOutcome(Message message) {
  return {Outcome::Kind::Message, 0, message};
}
inline Outcome FaultOutcome(FaultKind fault) {
  return {Outcome::Kind::Fault, 0, Message::BadExpression, fault};
}

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Value:
      return out << "value " << std::hexfloat << outcome.value << std::defaultfloat << " ("
                 << outcome.value << ")";
    case Outcome::Kind::Message:
      return out << "message \"" << MessageText(outcome.message) << "\"";
    case Outcome::Kind::Fault:
      return out << "fault \"" << FloatingPointFault(outcome.fault).what() << "\"";
  }
  return out;
}

// The operations of the language, the binary ones first.
// clang-format off
enum class Op {
  Add, Subtract, Multiply, Divide, Power,
  Negate, Abs, Sin, Sqr, Sqrt, Cos, Arctan, Arcsin, Arccos, Exp, Ln, Tan, Fa,
};
// clang-format on

// The threshold of the tests for division, a real power, the logarithm and
// the tangent, as an extended value.
inline constexpr E Threshold = 1e-15L;

// base^magnitude by binary powering in extended precision, unrounded, and
// its reciprocal (0 for a zero base divides by zero; a power too small even
// for the extended range has a reciprocal beyond the double range).
inline E BinaryPowerOf(double base, std::int64_t magnitude, bool reciprocal) {
  E power = 1;
  for (E square = base; magnitude != 0; magnitude >>= 1, square *= square) {
    if (magnitude & 1) power *= square;
  }
  if (!reciprocal) return power;
  if (power == 0 && base != 0) RaiseFault(FaultKind::Overflow);
  return Divide(1, power);
}

// A whole power: a running product rounded after every factor, its
// reciprocal for a negative exponent. Beyond 1024 factors, and for a negative
// exponent whose running product leaves the double range (overflows, or a
// finite nonzero base reaches 0), binary powering rounded once.
inline double WholePower(double base, std::int32_t k) {
  const std::int64_t count = std::abs(std::int64_t{k});
  if (count > 1024) return StoreDouble(BinaryPowerOf(base, count, k < 0));
  double product = 1.0;
  for (std::int64_t i = 0; i < count; ++i) {
    const E next = E(product) * base;
    if (k < 0 && std::isfinite(base) && std::fabs(next) >= DoubleOverflowBound) {
      return StoreDouble(BinaryPowerOf(base, count, true));
    }
    product = StoreDouble(next);
  }
  if (k < 0 && product == 0 && base != 0) return StoreDouble(BinaryPowerOf(base, count, true));
  return k < 0 ? StoreDouble(Divide(1, product)) : product;
}

// The exact product 2 * 3 * ... * n in extended precision, rounded once;
// from 171! on beyond the double range.
inline double FactorialValue(std::int32_t n) {
  if (n >= 171) RaiseFault(FaultKind::Overflow);
  E product = 1;
  for (std::int32_t factor = 2; factor <= n; ++factor) product *= factor;
  return StoreDouble(product);
}

// arctan(x / sqrt(1 - x^2)), in extended precision, for |x| < 1.
inline E InnerArcsine(double x) {
  return std::atan(E(x) / std::sqrt(1 - E(x) * E(x)));
}

// A whole exponent (rounding faults outside the 32-bit range) takes any base;
// any other exponent needs a base of at least the threshold.
inline Outcome PowerOf(double a, double b) {
  const std::int32_t k = RoundToInteger(E(b));
  if (k == b) return ValueOutcome(WholePower(a, k));
  if (E(a) < Threshold) return MessageOutcome(Message::BadPowerBase);
  return ValueOutcome(StoreDouble(std::exp(E(b) * std::log(E(a)))));
}

inline Outcome Binary(Op op, double a, double b) {
  switch (op) {
    case Op::Add:
      return ValueOutcome(StoreDouble(E(a) + b));
    case Op::Subtract:
      return ValueOutcome(StoreDouble(E(a) - b));
    case Op::Multiply:
      return ValueOutcome(StoreDouble(E(a) * b));
    case Op::Divide:
      if (std::fabs(E(b)) < Threshold) return MessageOutcome(Message::DivisionByZero);
      return ValueOutcome(StoreDouble(E(a) / b));
    default:
      return PowerOf(a, b);
  }
}

inline Outcome Unary(Op op, double x) {
  constexpr double Pi = std::numbers::pi;
  switch (op) {
    case Op::Negate:
      return ValueOutcome(-x);
    case Op::Abs:
      return ValueOutcome(std::fabs(x));
    case Op::Sin:
      return ValueOutcome(StoreDouble(SineOrZero(x)));
    case Op::Cos:
      return ValueOutcome(StoreDouble(CosineOrZero(x)));
    case Op::Sqr:
      return ValueOutcome(StoreDouble(E(x) * x));
    case Op::Exp:
      return ValueOutcome(StoreDouble(std::exp(E(x))));
    case Op::Arctan:
      return ValueOutcome(StoreDouble(std::atan(E(x))));
    case Op::Sqrt:
      if (x < 0) return MessageOutcome(Message::NegativeRootArgument);
      return ValueOutcome(StoreDouble(std::sqrt(E(x))));
    case Op::Ln:
      if (E(x) < Threshold) return MessageOutcome(Message::BadLogarithmArgument);
      return ValueOutcome(StoreDouble(std::log(E(x))));
    case Op::Tan:
      if (std::fabs(CosineOrZero(x)) < Threshold) return MessageOutcome(Message::UndefinedTangent);
      return ValueOutcome(StoreDouble(SineOrZero(x) / CosineOrZero(x)));
    case Op::Arcsin:
      if (x == -1) return ValueOutcome(-Pi / 2);
      if (x == 1) return ValueOutcome(Pi / 2);
      if (!(std::fabs(x) < 1)) return MessageOutcome(Message::BadArcsinArgument);
      return ValueOutcome(StoreDouble(InnerArcsine(x)));
    case Op::Arccos:
      if (x == -1) return ValueOutcome(Pi);
      if (x == 1) return ValueOutcome(0);
      if (!(std::fabs(x) < 1)) return MessageOutcome(Message::BadArccosArgument);
      return ValueOutcome(StoreDouble(std::numbers::pi_v<E> / 2 - InnerArcsine(x)));
    case Op::Fa: {
      if (x < 0) return MessageOutcome(Message::BadFactorialArgument);
      const std::int32_t n = RoundToInteger(E(x));
      if (n != x) return MessageOutcome(Message::BadFactorialArgument);
      return ValueOutcome(FactorialValue(n));
    }
    default:
      return MessageOutcome(Message::MalformedExpression);
  }
}

inline bool IsBinary(Op op) {
  return op <= Op::Power;
}

// The operation of each program code; nothing for the operands, the end and
// any code that no compiled program holds.
inline std::optional<Op> OperationOf(unsigned char c) {
  switch (c) {
    case '+':
      return Op::Add;
    case '-':
      return Op::Subtract;
    case '*':
      return Op::Multiply;
    case '/':
      return Op::Divide;
    case '^':
      return Op::Power;
    case code::UnaryMinus:
      return Op::Negate;
    case code::Abs:
      return Op::Abs;
    case code::Sin:
      return Op::Sin;
    case code::Sqr:
      return Op::Sqr;
    case code::Sqrt:
      return Op::Sqrt;
    case code::Cos:
      return Op::Cos;
    case code::Arctan:
      return Op::Arctan;
    case code::Arcsin:
      return Op::Arcsin;
    case code::Arccos:
      return Op::Arccos;
    case code::Exp:
      return Op::Exp;
    case code::Ln:
      return Op::Ln;
    case code::Tan:
      return Op::Tan;
    case code::Fa:
      return Op::Fa;
    default:
      return std::nullopt;
  }
}

// The value that an operand code pushes; nothing for any other code.
inline std::optional<double> OperandOf(const FormulaToken& token, const FormulaVariables& v) {
  switch (token.Code) {
    case code::Number:
      return token.Value;
    case 'X':
      return v.X;
    case 'Y':
      return v.Y;
    case 'K':
      return v.K;
    case 'N':
      return v.N;
    case 'R':
      return v.R;
    case 'S':
      return v.S;
    case 'T':
      return v.T;
    case 'Z':
      return v.Z;
    default:
      return std::nullopt;
  }
}

// The program run token by token, with EvaluateFormula's contract: a
// compiler message in error comes back at once; otherwise error is emptied
// and holds the message the run stops on (the value then is 0, or the top
// value when more than one is left at the end); faults are thrown. The run
// ends at the first end token, and a program without one in its last place
// is refused.
inline double EvaluateTokenByToken(const PostfixProgram& program, std::string& error,
                                   const FormulaVariables& variables) {
  if (error == MessageText(Message::BadExpression) || error == MessageText(Message::BadNumber)) {
    return 0;
  }
  error.clear();
  const auto stop = [&](Message message) {
    error = MessageText(message);
    return 0.0;
  };
  if (program.back().Code != code::End) return stop(Message::MalformedExpression);
  std::vector<double> values;
  for (const FormulaToken& token : program) {
    if (token.Code == code::End) {
      if (values.empty()) return stop(Message::MalformedExpression);
      if (values.size() > 1) error = MessageText(Message::MalformedExpression);
      return values.back();
    }
    if (const auto operand = OperandOf(token, variables)) {
      values.push_back(*operand);
      continue;
    }
    const auto op = OperationOf(token.Code);
    const std::size_t needed = op && IsBinary(*op) ? 2 : 1;
    if (!op || values.size() < needed) return stop(Message::MalformedExpression);
    const double top = values.back();
    values.pop_back();
    const Outcome result = needed == 2 ? Binary(*op, values.back(), top) : Unary(*op, top);
    if (needed == 2) values.pop_back();
    if (result.kind != Outcome::Kind::Value) return stop(result.message);
    values.push_back(result.value);
  }
  return stop(Message::MalformedExpression);  // not reached: the last token is the end
}

}  // namespace zsurf::reference
