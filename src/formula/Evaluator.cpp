// The postfix evaluator: decodes a compiled program into steps and runs them
// on a stack of doubles. Every operation works in extended precision and
// stores its result as a double. A decoded program does exactly what its
// program does token by token; it only reads operands in advance, joins an
// operand to the operation that takes it, and settles in advance what the
// stack depth decides (too few operands, the end's count of values).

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
// which runs on SSE without loading the 80-bit constant. It is kept for
// speed: formula_bench's Evaluate/zsurf-decoded/4 takes 3 % less time with
// it than with the extended bound (13.2 against 13.6 ns).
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
double RoundedProduct(double base, std::uint32_t count) {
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

// IntegerPower before its final rounding, which the caller's store does.
Extended WholePower(double base, std::int32_t exponent) {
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
Checked Quotient(double a, double b) {
  if (std::fabs(b) < DoubleThreshold) return std::nullopt;
  return Extended(a) / b;
}

// A whole exponent (the rounding faults outside the 32-bit range) takes any
// base; any other exponent needs a base of at least the threshold.
Checked Power(double a, double b) {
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

// What a decoded step does. A binary operation comes in a form for each place
// of its operands: both on the stack (the right one the top); the left one
// the top, which takes the result, and the right one a constant or a
// variable; or the left one a variable and the right one a constant or a
// variable, the result pushed.
enum class Operation : std::uint8_t {
  PushConstant,
  PushVariable,
  PushVariableSquared,     // a variable to the constant power 2
  PushVariableToWhole,     // ... to another whole constant power
  PushVariableToConstant,  // ... to any other constant power
  // A variable and a constant or another variable, with the operator that
  // takes them: their result pushed.
  VariablePlusConstant,
  VariableMinusConstant,
  VariableTimesConstant,
  VariableOverConstant,  // a constant whose magnitude passes the threshold
  VariablePlusVariable,
  VariableMinusVariable,
  VariableTimesVariable,
  VariableOverVariable,
  Add,
  Subtract,
  Multiply,
  Divide,
  Raise,
  AddConstant,
  SubtractConstant,
  MultiplyConstant,
  DivideByConstant,  // by a constant whose magnitude passes the threshold
  Square,            // the top to the constant power 2
  RaiseToWhole,      // ... to another whole constant power
  RaiseToConstant,   // ... to any other constant power
  AddVariable,
  SubtractVariable,
  MultiplyVariable,
  DivideByVariable,
  RaiseToVariable,
  Negate,
  Sin,
  Cos,
  Exp,
  Ln,
  Arctan,
  Tan,
  Sqr,
  Sqrt,
  Abs,
  Arcsin,
  Arccos,
  Fa,
  Finish,            // the one value left is the result
  FinishWithExtras,  // more than one left: the top, and the message
  Stop,              // the message in Whole
};

constexpr DecodedStep Step(Operation operation, double constant = 0,
                           double FormulaVariables::*variable = nullptr,
                           double FormulaVariables::*right = nullptr) {
  return {static_cast<std::uint8_t>(operation), 0, 0, constant, variable, right};
}

constexpr DecodedStep StopStep(Message message) {
  return {static_cast<std::uint8_t>(Operation::Stop),
          0,
          static_cast<std::int32_t>(message),
          0,
          nullptr,
          nullptr};
}

// The step of each code that takes its operands from the stack.
constexpr std::array<Operation, 256> StackOperations = [] {
  std::array<Operation, 256> operations{};
  operations.fill(Operation::Stop);
  operations['+'] = Operation::Add;
  operations['-'] = Operation::Subtract;
  operations['*'] = Operation::Multiply;
  operations['/'] = Operation::Divide;
  operations['^'] = Operation::Raise;
  operations[code::UnaryMinus] = Operation::Negate;
  operations[code::Sin] = Operation::Sin;
  operations[code::Cos] = Operation::Cos;
  operations[code::Exp] = Operation::Exp;
  operations[code::Ln] = Operation::Ln;
  operations[code::Arctan] = Operation::Arctan;
  operations[code::Tan] = Operation::Tan;
  operations[code::Sqr] = Operation::Sqr;
  operations[code::Sqrt] = Operation::Sqrt;
  operations[code::Abs] = Operation::Abs;
  operations[code::Arcsin] = Operation::Arcsin;
  operations[code::Arccos] = Operation::Arccos;
  operations[code::Fa] = Operation::Fa;
  return operations;
}();

// The field that each variable letter reads; none for any other code.
constexpr std::array<double FormulaVariables::*, 256> VariableFields = [] {
  std::array<double FormulaVariables::*, 256> fields;
  // Filled, not value-initialised: GCC 12 value-initialises a null member
  // pointer in a constant expression to the offset 0, which is X's.
  fields.fill(nullptr);
  fields['X'] = &FormulaVariables::X;
  fields['Y'] = &FormulaVariables::Y;
  fields['K'] = &FormulaVariables::K;
  fields['N'] = &FormulaVariables::N;
  fields['R'] = &FormulaVariables::R;
  fields['S'] = &FormulaVariables::S;
  fields['T'] = &FormulaVariables::T;
  fields['Z'] = &FormulaVariables::Z;
  return fields;
}();

constexpr double FormulaVariables::*VariableOf(unsigned char c) {
  return VariableFields[c];
}

// A power with a constant exponent: squared, to a whole power decoded in
// advance, or, for any other exponent (a fraction, or one whose rounding
// faults), the general power at every run.
DecodedStep ConstantPower(double exponent, Operation squared, Operation toWhole,
                          Operation toConstant) {
  if (exponent == 2) return Step(squared);
  const std::optional<std::int32_t> whole = TryRoundToInteger(exponent);
  if (whole && *whole == exponent) {
    return {static_cast<std::uint8_t>(toWhole), 0, *whole, 0, nullptr, nullptr};
  }
  return Step(toConstant, exponent);
}

// The steps of a binary operator whose right operand, a constant or a
// variable, is read with it, and of one whose left operand is a variable too.
struct OperandForms {
  unsigned char code;
  Operation withConstant, withVariable;
  Operation variableWithConstant, variableWithVariable;
};
constexpr OperandForms OperandFormsTable[] = {
    {'+', Operation::AddConstant, Operation::AddVariable, Operation::VariablePlusConstant,
     Operation::VariablePlusVariable},
    {'-', Operation::SubtractConstant, Operation::SubtractVariable,
     Operation::VariableMinusConstant, Operation::VariableMinusVariable},
    {'*', Operation::MultiplyConstant, Operation::MultiplyVariable,
     Operation::VariableTimesConstant, Operation::VariableTimesVariable},
    {'/', Operation::DivideByConstant, Operation::DivideByVariable, Operation::VariableOverConstant,
     Operation::VariableOverVariable},
    {'^', Operation::RaiseToConstant, Operation::RaiseToVariable, Operation::Stop, Operation::Stop},
};

constexpr bool IsBinaryOperator(unsigned char c) {
  return OperandCounts[c] == 2;
}

constexpr std::array<const OperandForms*, 256> OperandFormsOf = [] {
  std::array<const OperandForms*, 256> forms{};
  for (const OperandForms& row : OperandFormsTable) forms[row.code] = &row;
  return forms;
}();

const OperandForms& FormsOf(unsigned char op) {
  return *OperandFormsOf[op];
}

// A constant divisor below the threshold stops every run where it divides.
bool DividesByZero(unsigned char op, const FormulaToken& operand) {
  return op == '/' && operand.Code == code::Number && std::fabs(operand.Value) < DoubleThreshold;
}

// An operator whose right operand, a constant or a variable, is read with it.
DecodedStep WithOperand(unsigned char op, const FormulaToken& operand) {
  const OperandForms& forms = FormsOf(op);
  if (const auto variable = VariableOf(operand.Code)) return Step(forms.withVariable, 0, variable);
  if (op == '^') {
    return ConstantPower(operand.Value, Operation::Square, Operation::RaiseToWhole,
                         Operation::RaiseToConstant);
  }
  if (DividesByZero(op, operand)) return StopStep(DomainMessages['/']);
  return Step(forms.withConstant, operand.Value);
}

// An operator other than "^" whose operands, a variable and then a constant
// or a variable, are read with it.
DecodedStep VariableWithOperand(double FormulaVariables::*left, unsigned char op,
                                const FormulaToken& operand) {
  const OperandForms& forms = FormsOf(op);
  if (const auto right = VariableOf(operand.Code)) {
    return Step(forms.variableWithVariable, 0, left, right);
  }
  if (DividesByZero(op, operand)) return StopStep(DomainMessages['/']);
  return Step(forms.variableWithConstant, operand.Value, left);
}

// The index of a program token, which fits the step's byte.
std::uint8_t IndexOf(const PostfixProgram& program, const FormulaToken* token) {
  static_assert(ProgramSize <= 256);
  return static_cast<std::uint8_t>(token - program.data());
}

// Decodes the program into steps, at most one per token, up to the step where
// every run ends: the first end token, or the first token that finds too few
// values on the stack or has a code that no compiled program holds. The run
// stops at the first end token; a compiled program keeps one in its last
// place, and only there is a program of any other source refused, so no token
// past the program is ever read. Each step keeps the token of its operation:
// an operator's, where the step takes its operands with it.
void Decode(const PostfixProgram& program, DecodedStep* step) {
  if (program.back().Code != code::End) {
    *step = StopStep(Message::MalformedExpression);
    return;
  }
  std::size_t depth = 0;  // values on the stack before the token
  for (const FormulaToken* token = program.data();; ++step) {
    const unsigned char c = token->Code;
    const std::uint8_t index = IndexOf(program, token);
    if (c == code::End) {
      *step = depth == 1   ? Step(Operation::Finish)
              : depth == 0 ? StopStep(Message::MalformedExpression)
                           : Step(Operation::FinishWithExtras);
      step->Token = index;
      return;
    }
    const auto variable = VariableOf(c);
    if (variable || c == code::Number) {
      // Neither an operand nor the token after it is the last: token[1] and,
      // after a number, token[2] lie inside the program.
      if (variable && token[1].Code == code::Number && token[2].Code == '^') {
        *step = ConstantPower(token[1].Value, Operation::PushVariableSquared,
                              Operation::PushVariableToWhole, Operation::PushVariableToConstant);
        step->Variable = variable;
        step->Token = IndexOf(program, token + 2);
        token += 3;
        ++depth;
      } else if (depth >= 1 && IsBinaryOperator(token[1].Code)) {
        *step = WithOperand(token[1].Code, *token);
        step->Token = IndexOf(program, token + 1);
        token += 2;
      } else if (variable && (token[1].Code == code::Number || VariableOf(token[1].Code)) &&
                 IsBinaryOperator(token[2].Code) && token[2].Code != '^') {
        // token[1], an operand, is not the last either.
        *step = VariableWithOperand(variable, token[2].Code, token[1]);
        step->Token = IndexOf(program, token + 2);
        token += 3;
        ++depth;
      } else {
        *step = variable ? Step(Operation::PushVariable, 0, variable)
                         : Step(Operation::PushConstant, token->Value);
        step->Token = index;
        ++token;
        ++depth;
      }
      continue;
    }
    const std::size_t operands = OperandCounts[c];
    if (operands == 0 || depth < operands) {
      *step = StopStep(Message::MalformedExpression);
      step->Token = index;
      return;
    }
    *step = Step(StackOperations[c]);
    step->Token = index;
    depth -= operands - 1;
    ++token;
  }
}

// Out of line and out of the way of the evaluation loop: messages are rare.
[[gnu::cold, gnu::noinline]] double Stop(RunFailure& failure, Message message, std::uint8_t token) {
  failure = {message, token, true};
  return 0;
}

[[gnu::cold, gnu::noinline]] double FinishWithExtras(RunFailure& failure, double top,
                                                     std::uint8_t token) {
  failure = {Message::MalformedExpression, token, true};
  return top;
}

// The message of a step that found its operands outside its domain: that of
// its operator's or function's code.
[[gnu::cold, gnu::noinline]] double StopOutsideDomain(RunFailure& failure, Operation operation,
                                                      std::uint8_t token) {
  switch (operation) {
    case Operation::DivideByVariable:
    case Operation::VariableOverVariable:
      return Stop(failure, DomainMessages['/'], token);
    case Operation::PushVariableToConstant:
    case Operation::RaiseToConstant:
    case Operation::RaiseToVariable:
      return Stop(failure, DomainMessages['^'], token);
    default:
      break;
  }
  const auto code = std::ranges::find(StackOperations, operation) - StackOperations.begin();
  return Stop(failure, DomainMessages[static_cast<std::size_t>(code)], token);
}

// Replaces the top value (end[-1]) by f(top, operand), or by f(top) without
// an operand; false, leaving it, when f finds its operands outside its domain.
template <typename F>
bool ReplaceTop(double* end, F f, double operand) {
  return Store(end[-1], f(end[-1], operand));
}
template <typename F>
bool ReplaceTop(double* end, F f) {
  return Store(end[-1], f(end[-1]));
}

// The decoded steps on a stack of values. Every step finds the values it
// takes: the decoding stopped the run before any step that would not.
//
// Each step jumps straight to the next one's code through a table of label
// addresses (GCC's computed goto, also in clang) rather than back to one
// switch: two instructions fewer per step, and an indirect jump at every
// operation that the processor predicts from that operation's own history.
// It is kept for speed: formula_bench's Evaluate/zsurf-decoded/2 takes 6 %
// less time with it than with a switch (9.3 against 9.9 ns).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
double Run(const DecodedStep* step, RunFailure& failure, const FormulaVariables& variables) {
  // In the order of Operation.
  static constexpr const void* Labels[] = {
      &&PushConstant,
      &&PushVariable,
      &&PushVariableSquared,
      &&PushVariableToWhole,
      &&PushVariableToConstant,
      &&VariablePlusConstant,
      &&VariableMinusConstant,
      &&VariableTimesConstant,
      &&VariableOverConstant,
      &&VariablePlusVariable,
      &&VariableMinusVariable,
      &&VariableTimesVariable,
      &&VariableOverVariable,
      &&Add,
      &&Subtract,
      &&Multiply,
      &&Divide,
      &&Raise,
      &&AddConstant,
      &&SubtractConstant,
      &&MultiplyConstant,
      &&DivideByConstant,
      &&Square,
      &&RaiseToWhole,
      &&RaiseToConstant,
      &&AddVariable,
      &&SubtractVariable,
      &&MultiplyVariable,
      &&DivideByVariable,
      &&RaiseToVariable,
      &&Negate,
      &&Sin,
      &&Cos,
      &&Exp,
      &&Ln,
      &&Arctan,
      &&Tan,
      &&Sqr,
      &&Sqrt,
      &&Abs,
      &&Arcsin,
      &&Arccos,
      &&Fa,
      &&Finish,
      &&FinishWithExtras,
      &&Stop,
  };
  static_assert(std::size(Labels) == static_cast<std::size_t>(Operation::Stop) + 1);
#define ZSURF_NEXT_STEP() goto* Labels[(++step)->Operation]
#define ZSURF_OR_STOP(operation) \
  if (!done) [[unlikely]]        \
  return StopOutsideDomain(failure, Operation::operation, step->Token)

  // A program of 256 places pushes at most 256 values.
  std::array<double, ProgramSize> storage;  // written before it is read
  double* end = storage.data();             // just past the top value
  bool done = true;  // false: the operation found its operands outside its domain
  goto* Labels[step->Operation];

  // clang-format off
PushConstant: *end++ = step->Constant; ZSURF_NEXT_STEP();
PushVariable: *end++ = variables.*step->Variable; ZSURF_NEXT_STEP();
PushVariableSquared: Store(*end++, Square(variables.*step->Variable)); ZSURF_NEXT_STEP();
PushVariableToWhole:
  Store(*end++, WholePower(variables.*step->Variable, step->Whole));
  ZSURF_NEXT_STEP();
PushVariableToConstant:
  done = Store(*end++, Power(variables.*step->Variable, step->Constant));
  ZSURF_OR_STOP(PushVariableToConstant);
  ZSURF_NEXT_STEP();
VariablePlusConstant: Store(*end++, Sum(variables.*step->Variable, step->Constant)); ZSURF_NEXT_STEP();
VariableMinusConstant:
  Store(*end++, Difference(variables.*step->Variable, step->Constant));
  ZSURF_NEXT_STEP();
VariableTimesConstant:
  Store(*end++, Product(variables.*step->Variable, step->Constant));
  ZSURF_NEXT_STEP();
VariableOverConstant:
  Store(*end++, Extended(variables.*step->Variable) / step->Constant);
  ZSURF_NEXT_STEP();
VariablePlusVariable:
  Store(*end++, Sum(variables.*step->Variable, variables.*step->Right));
  ZSURF_NEXT_STEP();
VariableMinusVariable:
  Store(*end++, Difference(variables.*step->Variable, variables.*step->Right));
  ZSURF_NEXT_STEP();
VariableTimesVariable:
  Store(*end++, Product(variables.*step->Variable, variables.*step->Right));
  ZSURF_NEXT_STEP();
VariableOverVariable:
  done = Store(*end++, Quotient(variables.*step->Variable, variables.*step->Right));
  ZSURF_OR_STOP(VariableOverVariable);
  ZSURF_NEXT_STEP();
Add: --end; Store(end[-1], Sum(end[-1], end[0])); ZSURF_NEXT_STEP();
Subtract: --end; Store(end[-1], Difference(end[-1], end[0])); ZSURF_NEXT_STEP();
Multiply: --end; Store(end[-1], Product(end[-1], end[0])); ZSURF_NEXT_STEP();
Divide: --end; done = Store(end[-1], Quotient(end[-1], end[0])); ZSURF_OR_STOP(Divide); ZSURF_NEXT_STEP();
Raise: --end; done = Store(end[-1], Power(end[-1], end[0])); ZSURF_OR_STOP(Raise); ZSURF_NEXT_STEP();
AddConstant: ReplaceTop(end, Sum, step->Constant); ZSURF_NEXT_STEP();
SubtractConstant: ReplaceTop(end, Difference, step->Constant); ZSURF_NEXT_STEP();
MultiplyConstant: ReplaceTop(end, Product, step->Constant); ZSURF_NEXT_STEP();
DivideByConstant: Store(end[-1], Extended(end[-1]) / step->Constant); ZSURF_NEXT_STEP();
Square: ReplaceTop(end, Square); ZSURF_NEXT_STEP();
RaiseToWhole: Store(end[-1], WholePower(end[-1], step->Whole)); ZSURF_NEXT_STEP();
RaiseToConstant:
  done = ReplaceTop(end, Power, step->Constant);
  ZSURF_OR_STOP(RaiseToConstant);
  ZSURF_NEXT_STEP();
AddVariable: ReplaceTop(end, Sum, variables.*step->Variable); ZSURF_NEXT_STEP();
SubtractVariable: ReplaceTop(end, Difference, variables.*step->Variable); ZSURF_NEXT_STEP();
MultiplyVariable: ReplaceTop(end, Product, variables.*step->Variable); ZSURF_NEXT_STEP();
DivideByVariable:
  done = Store(end[-1], Quotient(end[-1], variables.*step->Variable));
  ZSURF_OR_STOP(DivideByVariable);
  ZSURF_NEXT_STEP();
RaiseToVariable:
  done = ReplaceTop(end, Power, variables.*step->Variable);
  ZSURF_OR_STOP(RaiseToVariable);
  ZSURF_NEXT_STEP();
Negate: ReplaceTop(end, Negation); ZSURF_NEXT_STEP();
Sin: ReplaceTop(end, Sine); ZSURF_NEXT_STEP();
Cos: ReplaceTop(end, Cosine); ZSURF_NEXT_STEP();
Exp: ReplaceTop(end, Exponential); ZSURF_NEXT_STEP();
Ln: done = ReplaceTop(end, Logarithm); ZSURF_OR_STOP(Ln); ZSURF_NEXT_STEP();
Arctan: ReplaceTop(end, Arctangent); ZSURF_NEXT_STEP();
Tan: done = ReplaceTop(end, Tangent); ZSURF_OR_STOP(Tan); ZSURF_NEXT_STEP();
Sqr: ReplaceTop(end, Square); ZSURF_NEXT_STEP();
Sqrt: done = ReplaceTop(end, SquareRoot); ZSURF_OR_STOP(Sqrt); ZSURF_NEXT_STEP();
Abs: ReplaceTop(end, Absolute); ZSURF_NEXT_STEP();
Arcsin: done = ReplaceTop(end, Arcsine); ZSURF_OR_STOP(Arcsin); ZSURF_NEXT_STEP();
Arccos: done = ReplaceTop(end, Arccosine); ZSURF_OR_STOP(Arccos); ZSURF_NEXT_STEP();
Fa: done = ReplaceTop(end, FactorialOf); ZSURF_OR_STOP(Fa); ZSURF_NEXT_STEP();
Finish: return end[-1];
FinishWithExtras: return FinishWithExtras(failure, end[-1], step->Token);
Stop: return Stop(failure, static_cast<Message>(step->Whole), step->Token);
  // clang-format on
#undef ZSURF_OR_STOP
#undef ZSURF_NEXT_STEP
}
#pragma GCC diagnostic pop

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

DecodedProgram::DecodedProgram() : DecodedProgram(PostfixProgram{}) {}

DecodedProgram::DecodedProgram(const PostfixProgram& program) : steps_{}, places_{} {
  Decode(program, steps_.data());
  std::ranges::transform(program, places_.begin(), &FormulaToken::Place);
}

double RunDecoded(const DecodedProgram& program, RunFailure& failure,
                  const FormulaVariables& variables) {
  return Run(program.steps_.data(), failure, variables);
}

std::optional<FormulaError> MalformedError(const DecodedProgram& program) {
  for (const DecodedStep& step : program.steps_) {
    const auto operation = static_cast<Operation>(step.Operation);
    const FormulaPlace place = program.places_[step.Token];
    if (operation == Operation::Finish) return std::nullopt;
    if (operation == Operation::FinishWithExtras) {
      return FormulaError{Message::MalformedExpression, place};
    }
    if (operation == Operation::Stop) {
      // A step that always stops: every run ends there, on its message.
      const auto message = static_cast<Message>(step.Whole);
      if (!IsMalformed(message)) return std::nullopt;
      return FormulaError{message, place};
    }
  }
  return std::nullopt;
}

EvaluationResult EvaluateFormula(const PostfixProgram& program, const FormulaVariables& variables) {
  std::array<DecodedStep, ProgramSize> steps;  // written before it is read
  Decode(program, steps.data());
  RunFailure failure;
  const double value = Run(steps.data(), failure, variables);
  if (!failure.Failed) return {value, std::nullopt};
  return {value, FormulaError{failure.What, program[failure.Token].Place}};
}

}  // namespace zsurf
