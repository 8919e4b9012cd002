// Differential test of the formula engine. A reference evaluator of its own,
// a plain recursive descent over the typed text, runs next to the engine's
// scanner, postfix compiler and stack machine on generated formulas, sound
// ones and broken ones: values must agree to the bit, messages and faults
// exactly. The reference shares only the numeric helpers and the elementary
// functions with the engine, so what it checks is the reading of the text,
// the precedence and associativity, the unary minus, the codes and the
// evaluation order.
//
// The seed is fixed; ZSURF_DIFF_SEED sets another one. Every failure names
// the seed, the formula's number and text, and the point.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/Evaluator.h"
#include "formula/Formula.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

using namespace std::literals;

using E = Extended;

constexpr std::uint64_t DefaultSeed = 20240917;

// How many formulas one run checks, each at every point.
constexpr int FormulaCount = 100'000;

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

Outcome ValueOutcome(double value) {
  return {Outcome::Kind::Value, value};
}
Outcome MessageOutcome(Message message) {
  return {Outcome::Kind::Message, 0, message};
}
Outcome FaultOutcome(FaultKind fault) {
  return {Outcome::Kind::Fault, 0, Message::BadExpression, fault};
}

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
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

// The compiled formula: a program, or the outcome that ends the drawing.
struct Compiled {
  PostfixProgram program;
  std::string error;
  std::optional<FaultKind> fault;
};

Compiled CompileWithEngine(const std::string& text) {
  Compiled compiled;
  try {
    CompileFormula(text, compiled.error, compiled.program);
  } catch (const FloatingPointFault& fault) {
    compiled.fault = fault.kind();
  }
  return compiled;
}

// The outcome of an error text; a text that is no message fails the test.
Outcome MessageOf(const std::string& error) {
  for (std::size_t i = 0; i < MessageTexts.size(); ++i) {
    if (MessageTexts[i] == error) return MessageOutcome(static_cast<Message>(i));
  }
  ADD_FAILURE() << "no message: \"" << error << "\"";
  return MessageOutcome(Message::BadExpression);
}

Outcome EvaluateWithEngine(const Compiled& compiled, const FormulaVariables& variables) {
  if (compiled.fault) return FaultOutcome(*compiled.fault);
  std::string error = compiled.error;
  try {
    const double value = EvaluateFormula(compiled.program, error, variables);
    return error.empty() ? ValueOutcome(value) : MessageOf(error);
  } catch (const FloatingPointFault& fault) {
    return FaultOutcome(fault.kind());
  }
}

// The operations of the language, the binary ones first.
// clang-format off
enum class Op {
  Add, Subtract, Multiply, Divide, Power,
  Negate, Abs, Sin, Sqr, Sqrt, Cos, Arctan, Arcsin, Arccos, Exp, Ln, Tan, Fa,
};
// clang-format on

struct FunctionName {
  std::string_view name;
  Op op;
};
constexpr FunctionName FunctionNames[] = {
    {"ABS", Op::Abs}, {"SIN", Op::Sin},       {"SQR", Op::Sqr},       {"SQRT", Op::Sqrt},
    {"COS", Op::Cos}, {"ARCTAN", Op::Arctan}, {"ARCSIN", Op::Arcsin}, {"ARCCOS", Op::Arccos},
    {"EXP", Op::Exp}, {"LN", Op::Ln},         {"TAN", Op::Tan},       {"FA", Op::Fa},
};

constexpr std::pair<char, double FormulaVariables::*> VariableFields[] = {
    {'X', &FormulaVariables::X}, {'Y', &FormulaVariables::Y}, {'K', &FormulaVariables::K},
    {'N', &FormulaVariables::N}, {'R', &FormulaVariables::R}, {'S', &FormulaVariables::S},
    {'T', &FormulaVariables::T}, {'Z', &FormulaVariables::Z},
};

constexpr std::string_view LetterSet = "ABCEFIKLNOPQRSTXYZ";
constexpr std::string_view VariableSet = "KNRSTXYZ";
constexpr std::string_view OperatorSet = "+-*/^";

// The limits of a program and of the compiler's stack of operators and "(".
constexpr std::size_t MostProgramTokens = 255;
constexpr std::size_t MostStackEntries = 255;

// The threshold of the tests for division, a real power, the logarithm and
// the tangent, as an extended value.
constexpr E Threshold = 1e-15L;

bool In(std::string_view set, char c) {
  return c != '\0' && set.find(c) != std::string_view::npos;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsDigitOrPoint(char c) {
  return IsDigit(c) || c == '.';
}

std::optional<Op> FunctionNamed(std::string_view name) {
  for (const auto& [functionName, op] : FunctionNames) {
    if (functionName == name) return op;
  }
  return std::nullopt;
}

// The text with its letters in upper case and its commas as points, or
// nothing when a character, a point, an operator's follower, a name or the
// count of parentheses rules it out.
std::optional<std::string> Accepted(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ',') c = '.';
  }
  if (text.empty()) return std::nullopt;
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  int open = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (In(LetterSet, c)) {
      std::size_t end = i;
      while (In(LetterSet, at(end))) ++end;
      const std::string_view name(text.data() + i, end - i);
      const bool variable = name.size() == 1 && In(VariableSet, name[0]);
      const bool call = FunctionNamed(name) && at(end) == '(';
      if (!variable && name != "PI" && !call) return std::nullopt;
      i = end;
      continue;
    }
    if (c == '.' && !(i > 0 && IsDigitOrPoint(text[i - 1]) && IsDigitOrPoint(at(i + 1)))) {
      return std::nullopt;
    }
    if (In(OperatorSet, c) && In(")+-*/^", at(i + 1))) return std::nullopt;
    if (c == '(') ++open;
    if (c == ')') --open;
    if (!IsDigitOrPoint(c) && !In(OperatorSet, c) && c != '(' && c != ')') return std::nullopt;
    ++i;
  }
  if (open != 0) return std::nullopt;
  return text;
}

// base^magnitude by binary powering in extended precision, unrounded, and
// its reciprocal (0 for a zero base divides by zero; a power too small even
// for the extended range has a reciprocal beyond the double range).
E BinaryPowerOf(double base, std::int64_t magnitude, bool reciprocal) {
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
double WholePower(double base, std::int32_t k) {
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
double FactorialValue(std::int32_t n) {
  if (n >= 171) RaiseFault(FaultKind::Overflow);
  E product = 1;
  for (std::int32_t factor = 2; factor <= n; ++factor) product *= factor;
  return StoreDouble(product);
}

// arctan(x / sqrt(1 - x^2)), in extended precision, for |x| < 1.
E InnerArcsine(double x) {
  return std::atan(E(x) / std::sqrt(1 - E(x) * E(x)));
}

// A whole exponent (rounding faults outside the 32-bit range) takes any base;
// any other exponent needs a base of at least the threshold.
Outcome PowerOf(double a, double b) {
  const std::int32_t k = RoundToInteger(E(b));
  if (k == b) return ValueOutcome(WholePower(a, k));
  if (E(a) < Threshold) return MessageOutcome(Message::BadPowerBase);
  return ValueOutcome(StoreDouble(std::exp(E(b) * std::log(E(a)))));
}

Outcome Binary(Op op, double a, double b) {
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

Outcome Unary(Op op, double x) {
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

bool IsBinary(Op op) {
  return op <= Op::Power;
}

// Recursive descent over the accepted text, one function a rule:
//
//   formula := ["+" | "-"] term {("+" | "-") term}
//   term    := power {("*" | "/") power}
//   power   := factors {"^" factors}
//   factors := {factor}
//   factor  := number | variable | "PI" | function "(" formula ")" | "(" formula ")"
//
// A sound formula has exactly one factor where the rule says "factors"; none,
// or several side by side, is how a broken text that the compiler takes
// anyway reads (its program then has an operand too few or too many).
//
// Each operand and operation is evaluated when it would enter the postfix
// program, on a stack of values, so that a broken text fails where the
// engine's program would. The run also keeps the compiler's books: the
// program's length, the depth of its operator stack, and the numbers, whose
// faults end the compilation in the order of the text; an evaluation that
// stopped on a message or a fault counts only if the whole text compiles.
class Reference {
 public:
  Reference(const std::string& text, const FormulaVariables& variables)
      : accepted_(Accepted(text)), variables_(variables) {}

  Outcome Run() {
    if (!accepted_) return MessageOutcome(Message::BadExpression);
    text_ = *accepted_;
    try {
      Formula();
      // Only a ")" stops the top formula before the end.
      if (position_ < text_.size()) throw MessageOutcome(Message::BadExpression);
    } catch (const Outcome& compilationStopped) {
      return compilationStopped;
    }
    if (stopped_) return *stopped_;
    if (values_.size() != 1) return MessageOutcome(Message::MalformedExpression);
    return ValueOutcome(values_.back());
  }

 private:
  char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

  void Formula() {
    std::optional<Op> sign;
    if (Peek() == '+') {
      ++position_;
    } else if (Peek() == '-') {
      ++position_;
      sign = Op::Negate;
      Push();
    }
    Term();
    if (sign) Emit(*sign);
    while (Peek() == '+' || Peek() == '-') {
      const Op op = Peek() == '+' ? Op::Add : Op::Subtract;
      ++position_;
      Push();
      Term();
      Emit(op);
    }
  }

  void Term() {
    Power();
    while (Peek() == '*' || Peek() == '/') {
      const Op op = Peek() == '*' ? Op::Multiply : Op::Divide;
      ++position_;
      Push();
      Power();
      Emit(op);
    }
  }

  void Power() {
    Factors();
    while (Peek() == '^') {
      ++position_;
      Push();
      Factors();
      Emit(Op::Power);
    }
  }

  // A function waits on the compiler's stack until an operator, a ")", the
  // end or the next function comes: then it applies to the top value.
  void Factors() {
    std::optional<Op> function;
    for (;;) {
      const char c = Peek();
      if (IsDigitOrPoint(c)) {
        Number();
      } else if (In(LetterSet, c)) {
        const std::size_t start = position_;
        while (In(LetterSet, Peek())) ++position_;
        const std::string_view name(text_.data() + start, position_ - start);
        if (const auto op = FunctionNamed(name)) {
          if (function) Emit(*function);
          function = op;
          Push();
        } else {
          Operand(name == "PI" ? std::numbers::pi : VariableValue(name[0]));
        }
      } else if (c == '(') {
        ++position_;
        Push();
        Formula();
        ++position_;  // the ")" that Formula stopped at
        --stackDepth_;
      } else {
        break;
      }
    }
    if (function) Emit(*function);
  }

  void Number() {
    const std::size_t start = position_;
    int points = 0;
    for (; IsDigitOrPoint(Peek()); ++position_) points += Peek() == '.';
    if (points > 1) throw MessageOutcome(Message::BadNumber);
    const std::string digits = text_.substr(start, position_ - start);
    const double value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(value)) throw FaultOutcome(FaultKind::Overflow);
    Operand(value);
  }

  double VariableValue(char letter) const {
    for (const auto& [variable, field] : VariableFields) {
      if (variable == letter) return variables_.*field;
    }
    ADD_FAILURE() << "no variable: " << letter;
    return 0;
  }

  // An operator or "(" goes onto the compiler's stack.
  void Push() {
    if (stackDepth_ == MostStackEntries) throw MessageOutcome(Message::BadExpression);
    ++stackDepth_;
  }

  void Append() {
    if (programLength_ == MostProgramTokens) throw MessageOutcome(Message::BadExpression);
    ++programLength_;
  }

  void Operand(double value) {
    Append();
    if (!stopped_) values_.push_back(value);
  }

  // An operation leaves the compiler's stack for the program and is evaluated.
  void Emit(Op op) {
    Append();
    --stackDepth_;
    if (stopped_) return;
    const std::size_t needed = IsBinary(op) ? 2 : 1;
    if (values_.size() < needed) {
      stopped_ = MessageOutcome(Message::MalformedExpression);
      return;
    }
    const double top = values_.back();
    values_.pop_back();
    try {
      const Outcome result = needed == 2 ? Binary(op, values_.back(), top) : Unary(op, top);
      if (needed == 2) values_.pop_back();
      if (result.kind == Outcome::Kind::Value) {
        values_.push_back(result.value);
      } else {
        stopped_ = result;
      }
    } catch (const FloatingPointFault& fault) {
      stopped_ = FaultOutcome(fault.kind());
    }
  }

  std::optional<std::string> accepted_;
  FormulaVariables variables_;
  std::string text_;
  std::size_t position_ = 0;
  std::size_t programLength_ = 0;
  std::size_t stackDepth_ = 0;
  std::vector<double> values_;
  std::optional<Outcome> stopped_;
};

Outcome EvaluateWithReference(const std::string& text, const FormulaVariables& variables) {
  return Reference(text, variables).Run();
}

// The reference itself, on cases worked out by hand.
TEST(ReferenceEvaluator, GivesTheKnownAnswers) {
  struct Case {
    std::string text;
    double x;
    Outcome outcome;
  };
  const double sine = StoreDouble(std::sin(2.0L));
  const Case cases[] = {
      {"2^3^2", 0, ValueOutcome(64)},
      {"-2^2", 0, ValueOutcome(-4)},
      {"-x*y+2", 3, ValueOutcome(2)},
      {"(-8)^3", 0, ValueOutcome(-512)},
      {"2^(-2)", 0, ValueOutcome(0.25)},
      {"SIN(X)^2", 2, ValueOutcome(StoreDouble(E(sine) * sine))},
      {"X(Y)+", 5, ValueOutcome(5)},
      {"0,5", 0, ValueOutcome(0.5)},
      {"fa(13)", 0, ValueOutcome(6227020800)},
      {"2X", 0, MessageOutcome(Message::MalformedExpression)},
      {"*X", 0, MessageOutcome(Message::MalformedExpression)},
      {"()", 0, MessageOutcome(Message::MalformedExpression)},
      {"1..2", 0, MessageOutcome(Message::BadNumber)},
      {"X)(", 0, MessageOutcome(Message::BadExpression)},
      {"SIN (X)", 0, MessageOutcome(Message::BadExpression)},
      {"x/0", 1, MessageOutcome(Message::DivisionByZero)},
      {"(-8)^(1/3)", 0, MessageOutcome(Message::BadPowerBase)},
      {"tan(pi/2)", 0, MessageOutcome(Message::UndefinedTangent)},
      {"0^(-1)", 0, FaultOutcome(FaultKind::DivisionByZero)},
      {"2^(10^10)", 0, FaultOutcome(FaultKind::InvalidOperation)},
      {"exp(800)", 0, FaultOutcome(FaultKind::Overflow)},
      {"ln(0)+1..2", 0, MessageOutcome(Message::BadNumber)},
  };
  for (const auto& [text, x, outcome] : cases) {
    EXPECT_EQ(EvaluateWithReference(text, {.X = x}), outcome) << text;
  }
}

// Formulas as tokens: a number, a name, an operator or a parenthesis each.
using Tokens = std::vector<std::string>;

std::string Joined(const Tokens& tokens) {
  std::string text;
  for (const std::string& token : tokens) text += token;
  return text;
}

const std::string TooLargeNumber = "1" + std::string(309, '0');
const std::string TooSmallNumber = "0." + std::string(330, '0') + "1";

class FormulaGenerator {
 public:
  explicit FormulaGenerator(std::uint64_t seed) : random_(seed) {}

  // One formula: mostly sound, often broken (by a token or a character),
  // now and then at the limits.
  std::string Next() {
    const std::size_t kind = Below(100);
    if (kind < 55) return Joined(Sound());
    if (kind < 80) return Joined(Broken(Sound()));
    if (kind < 87) return Edited(Joined(Sound()));
    if (kind < 95) return Joined(Stray(Sound()));
    return AtTheLimits();
  }

 private:
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& OneOf(const T (&items)[N]) {
    return items[Below(N)];
  }

  // A name in a random mix of upper and lower case.
  std::string Spelled(std::string_view name) {
    std::string spelled(name);
    for (char& c : spelled) {
      if (Chance(40)) c = static_cast<char>(c - 'A' + 'a');
    }
    return spelled;
  }

  std::string Digits(std::size_t most) {
    std::string digits;
    for (std::size_t n = 1 + Below(most); n > 0; --n) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  std::string Number() {
    // Around the thresholds and the limits of the rounding, the power and the
    // factorial; beyond the double range and below it; malformed.
    // clang-format off
    static const std::string_view Special[] = {
        "0.000000000000001", "0.0000000000000001", "2147483647", "2147483648", "1024", "1025",
        "170", "171", "9223372036854775808", "1..2", "1.2.3", "0,5", "1,000", "0.5", "00",
        TooLargeNumber, TooSmallNumber};
    // clang-format on
    const std::size_t kind = Below(20);
    if (kind < 9) return std::to_string(Below(13));
    if (kind < 16) {
      return Digits(3) + (Chance(25) ? "," : ".") + Digits(kind < 14 ? 2 : 6);
    }
    if (kind < 18) return Digits(8);
    return std::string(OneOf(Special));
  }

  void Formula(Tokens& tokens, int depth) {
    if (Chance(15)) tokens.push_back(Chance(70) ? "-" : "+");
    Term(tokens, depth);
    while (Chance(35)) {
      tokens.push_back(Chance(50) ? "+" : "-");
      Term(tokens, depth);
    }
  }

  void Term(Tokens& tokens, int depth) {
    Power(tokens, depth);
    while (Chance(35)) {
      tokens.push_back(Chance(60) ? "*" : "/");
      Power(tokens, depth);
    }
  }

  void Power(Tokens& tokens, int depth) {
    Factor(tokens, depth);
    while (Chance(20)) {
      tokens.push_back("^");
      // Small whole exponents keep most powers finite.
      if (Chance(70)) {
        tokens.push_back(std::to_string(Below(5)));
      } else {
        Factor(tokens, depth);
      }
    }
  }

  void Factor(Tokens& tokens, int depth) {
    static const std::string Variables[] = {"X", "X", "X", "Y", "Y", "Y",
                                            "K", "N", "R", "S", "T", "Z"};
    const std::size_t kind = depth <= 0 ? Below(55) : Below(100);
    if (kind < 25) {
      tokens.push_back(Number());
    } else if (kind < 50) {
      tokens.push_back(Spelled(OneOf(Variables)));
    } else if (kind < 55) {
      tokens.push_back(Spelled("PI"));
    } else {
      if (kind < 80) tokens.push_back(Spelled(OneOf(FunctionNames).name));
      tokens.push_back("(");
      Formula(tokens, depth - 1);
      tokens.push_back(")");
    }
  }

  Tokens Sound() {
    Tokens tokens;
    Formula(tokens, static_cast<int>(Below(5)));
    return tokens;
  }

  // A token removed, two neighbours swapped, or a token doubled.
  Tokens Broken(Tokens tokens) {
    const std::size_t i = Below(tokens.size());
    switch (Below(3)) {
      case 0:
        tokens.erase(tokens.begin() + i);
        break;
      case 1:
        if (i + 1 < tokens.size()) std::swap(tokens[i], tokens[i + 1]);
        break;
      default:
        tokens.insert(tokens.begin() + i, tokens[i]);
        break;
    }
    return tokens;
  }

  // A character removed, doubled or swapped with the next one: this breaks
  // numbers and names inside, where a token's edit cannot reach.
  std::string Edited(std::string text) {
    const std::size_t i = Below(text.size());
    switch (Below(3)) {
      case 0:
        text.erase(i, 1);
        break;
      case 1:
        text.insert(i, 1, text[i]);
        break;
      default:
        if (i + 1 < text.size()) std::swap(text[i], text[i + 1]);
        break;
    }
    return text;
  }

  // A blank or a character outside the language put in between two tokens.
  Tokens Stray(Tokens tokens) {
    // clang-format off
    static const std::string_view Strays[] = {
        " ", " ", "  ", "\t", ".", ",", "D", "e", "_", ";", "\xC3\xA4", "\xC8", "\0"sv,
        "1E5", "XY", "SIN"};
    // clang-format on
    tokens.insert(tokens.begin() + Below(tokens.size() + 1), std::string(OneOf(Strays)));
    return tokens;
  }

  // Formulas at the limits of the operator stack (255 entries) and of the
  // program (255 tokens), a few entries or tokens either side, and now and
  // then far beyond them.
  std::string AtTheLimits() {
    struct Opening {
      const char* text;
      std::size_t entries;  // what it puts on the operator stack
    };
    static const Opening Openings[] = {{"(", 1},   {"(", 1},   {"-(", 2}, {"sin(", 2},
                                       {"X*(", 2}, {"2^(", 2}, {"(+(", 2}};
    const bool huge = Chance(1);
    std::string text;
    if (Chance(50)) {
      const std::size_t entries = huge ? 60'000 : 250 + Below(10);
      std::size_t closings = 0;
      for (std::size_t pushed = 0; pushed < entries;) {
        const Opening& opening = OneOf(Openings);
        text += opening.text;
        pushed += opening.entries;
        closings += opening.entries == 2 && opening.text[0] == '(' ? 2 : 1;
      }
      text += Chance(50) ? "X" : Joined(Sound());
      return text + std::string(closings, ')');
    }
    const std::size_t terms = huge ? 30'000 : 125 + Below(6);
    text = "X";
    for (std::size_t i = 1; i < terms; ++i) text += Chance(80) ? "+X" : "-1";
    return text;
  }

  std::mt19937_64 random_;
};

struct Point {
  FormulaVariables variables;
  const char* name;
};

// Zero, the edges of arcsin, ordinary values, a value past the bound of the
// sine and cosine, and the other six variables set (the program leaves them 0,
// but the engine must still read the right one for each letter).
const Point Points[] = {
    {{}, "x = 0, y = 0"},
    {{.X = 1, .Y = -1}, "x = 1, y = -1"},
    {{.X = 0.5, .Y = -1.25}, "x = 0.5, y = -1.25"},
    {{.X = 9.3e18, .Y = 2.5}, "x = 9.3e18, y = 2.5"},
    {{.X = -3.75, .Y = 7, .K = 2, .N = -0.5, .R = 3, .S = 0.25, .T = -7, .Z = 1e-15},
     "x = -3.75, y = 7, k = 2, n = -0.5, r = 3, s = 0.25, t = -7, z = 1e-15"},
};

std::uint64_t Seed() {
  const char* text = std::getenv("ZSURF_DIFF_SEED");
  return text ? std::strtoull(text, nullptr, 10) : DefaultSeed;
}

// The formula as C++ would write it, shortened when it is long.
std::string Printable(const std::string& text) {
  constexpr std::size_t Shown = 400;
  std::string printable;
  for (unsigned char c : text.substr(0, Shown)) {
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      printable += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      printable += escaped;
    }
  }
  if (text.size() > Shown) printable += "... (" + std::to_string(text.size()) + " characters)";
  return printable;
}

// How often each outcome came up. Every message and every fault must, or a
// path through the engine went unchecked.
struct Tally {
  std::array<int, 3> kinds{};
  std::array<int, MessageTexts.size()> messages{};
  std::array<int, 3> faults{};

  void Count(const Outcome& outcome) {
    ++kinds[static_cast<std::size_t>(outcome.kind)];
    if (outcome.kind == Outcome::Kind::Message) {
      ++messages[static_cast<std::size_t>(outcome.message)];
    } else if (outcome.kind == Outcome::Kind::Fault) {
      ++faults[static_cast<std::size_t>(outcome.fault)];
    }
  }

  void ExpectEveryOutcome() const {
    for (std::size_t m = 0; m < messages.size(); ++m) {
      EXPECT_GT(messages[m], 0) << "never seen: " << MessageTexts[m];
    }
    for (std::size_t f = 0; f < faults.size(); ++f) {
      EXPECT_GT(faults[f], 0) << "never seen: " << FloatingPointFault(FaultKind(f)).what();
    }
  }
};

TEST(DifferentialTest, TheEngineAgreesWithTheReferenceEvaluator) {
  constexpr int MostReported = 10;
  const std::uint64_t seed = Seed();
  FormulaGenerator generator(seed);
  Tally tally;
  int failures = 0;
  int formulas = 0;
  for (; formulas < FormulaCount && failures < MostReported; ++formulas) {
    const std::string text = generator.Next();
    const Compiled compiled = CompileWithEngine(text);
    for (const Point& point : Points) {
      const Outcome engine = EvaluateWithEngine(compiled, point.variables);
      const Outcome reference = EvaluateWithReference(text, point.variables);
      tally.Count(engine);
      if (engine == reference) continue;
      ADD_FAILURE() << "seed " << seed << ", formula " << formulas << " \"" << Printable(text)
                    << "\" at " << point.name << ": the engine gives " << engine
                    << ", the reference " << reference;
      if (++failures == MostReported) break;
    }
  }
  std::cout << "seed " << seed << ": " << formulas << " formulas at " << std::size(Points)
            << " points: " << tally.kinds[0] << " values, " << tally.kinds[1] << " messages, "
            << tally.kinds[2] << " faults\n";
  tally.ExpectEveryOutcome();
}

}  // namespace
}  // namespace zsurf
