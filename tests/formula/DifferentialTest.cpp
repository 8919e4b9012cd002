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
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReferenceSemantics.h"
#include "formula/Evaluator.h"
#include "formula/Formula.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

using namespace std::literals;

using namespace reference;

constexpr std::uint64_t DefaultSeed = 20240917;

// How many formulas one run checks, each at every point.
constexpr int FormulaCount = 100'000;

// The compiled formula: a program, or the outcome that ends the drawing.
struct Compiled {
  PostfixProgram program;
  std::string error;
  std::optional<FaultKind> fault;
};

Compiled CompileWithEngine(const std::string& text) {
  Compiled compiled;
  try {
    const CompileResult result = CompileFormula(text);
    compiled.program = result.Program;
    if (result.Error) compiled.error = MessageText(result.Error->What);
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

// Everything one evaluation gives back, to the bit: the error text and its
// place, the value (even beside a message) or the fault.
struct Evaluation {
  std::string error;
  std::uint64_t valueBits = 0;
  std::optional<FaultKind> fault;
  FormulaPlace place;
  bool operator==(const Evaluation&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Evaluation& evaluation) {
  if (evaluation.fault) return out << FaultOutcome(*evaluation.fault);
  return out << "\"" << evaluation.error << "\" at [" << evaluation.place.Begin << ", "
             << evaluation.place.End << "), value "
             << std::bit_cast<double>(evaluation.valueBits);
}

// One of the three evaluators of a program, called as the plot driver calls
// it: the engine's on the program, the engine's on the decoded program, and
// the plain token-by-token semantics.
template <typename Evaluate>
Evaluation EvaluateWith(Evaluate evaluate, std::string error) {
  Evaluation evaluation;
  try {
    evaluation.valueBits = std::bit_cast<std::uint64_t>(evaluate(error));
  } catch (const FloatingPointFault& fault) {
    evaluation.fault = fault.kind();
  }
  evaluation.error = error;
  return evaluation;
}

// The engine's evaluation; a compiler message ends the drawing before it.
template <typename Program>
Evaluation EvaluateWithEngine(const Program& program, const std::string& compileError,
                              const FormulaVariables& variables) {
  Evaluation evaluation;
  if (!compileError.empty()) {
    evaluation.error = compileError;
    return evaluation;
  }
  try {
    const EvaluationResult result = EvaluateFormula(program, variables);
    evaluation.valueBits = std::bit_cast<std::uint64_t>(result.Value);
    if (result.Error) {
      evaluation.error = MessageText(result.Error->What);
      evaluation.place = result.Error->Place;
    }
  } catch (const FloatingPointFault& fault) {
    evaluation.fault = fault.kind();
  }
  return evaluation;
}

Outcome OutcomeOf(const Evaluation& evaluation) {
  if (evaluation.fault) return FaultOutcome(*evaluation.fault);
  return evaluation.error.empty() ? ValueOutcome(std::bit_cast<double>(evaluation.valueBits))
                                  : MessageOf(evaluation.error);
}

// The three evaluations of a program at one point; the first is the
// engine's on the program.
struct Evaluations {
  Evaluation postfix, decoded, tokenByToken;
};

Evaluations EvaluateAllWays(const PostfixProgram& program, const DecodedProgram& decoded,
                            const std::string& error, const FormulaVariables& variables) {
  Evaluations evaluations{
      EvaluateWithEngine(program, error, variables),
      EvaluateWithEngine(decoded, error, variables),
      EvaluateWith(
          [&](std::string& e) { return reference::EvaluateTokenByToken(program, e, variables); },
          error),
  };
  // The token-by-token semantics knows no places: the two engines' must agree.
  evaluations.tokenByToken.place = evaluations.decoded.place;
  return evaluations;
}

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

// Every formula: the engine on the program and on the decoded program, and
// the program run token by token, give the same to the bit, and that is what
// the reference evaluator of the text gives.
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
    const DecodedProgram decoded(compiled.program);
    for (const Point& point : Points) {
      const Outcome reference = EvaluateWithReference(text, point.variables);
      if (compiled.fault) {
        const Outcome engine = FaultOutcome(*compiled.fault);
        tally.Count(engine);
        if (engine == reference) continue;
        ADD_FAILURE() << "seed " << seed << ", formula " << formulas << " \"" << Printable(text)
                      << "\": the compiler gives " << engine << ", the reference " << reference;
        if (++failures == MostReported) break;
        continue;
      }
      const auto [postfix, fromDecoded, tokenByToken] =
          EvaluateAllWays(compiled.program, decoded, compiled.error, point.variables);
      const Outcome engine = OutcomeOf(postfix);
      tally.Count(engine);
      if (engine == reference && postfix == fromDecoded && postfix == tokenByToken) continue;
      ADD_FAILURE() << "seed " << seed << ", formula " << formulas << " \"" << Printable(text)
                    << "\" at " << point.name << ": the engine gives " << postfix
                    << ", on the decoded program " << fromDecoded << ", token by token "
                    << tokenByToken << ", the reference " << reference;
      if (++failures == MostReported) break;
    }
  }
  std::cout << "seed " << seed << ": " << formulas << " formulas at " << std::size(Points)
            << " points: " << tally.kinds[0] << " values, " << tally.kinds[1] << " messages, "
            << tally.kinds[2] << " faults\n";
  tally.ExpectEveryOutcome();
}

// Programs of any tokens, not only those the compiler writes: operands and
// operations in any order and number, constants of any sign (NaN too),
// codes that no program holds, end tokens inside, and now and then no end
// token in the last place. The decoded program and the program itself must
// give what the program gives token by token, to the bit. No constant is
// infinite: there the engine's power to -1 (the base itself as the first
// factor, then its reciprocal 0) and the written running product (1 * base
// stored, an overflow) part, and no compiled program or plotted point holds
// an infinity.
TEST(DifferentialTest, AnyProgramRunsDecodedAsTokenByToken) {
  constexpr int ProgramCount = 50'000;
  constexpr int MostReported = 10;
  const std::uint64_t seed = Seed();
  std::mt19937_64 random(seed);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Operands and the operators most often, so that the stack grows and
  // shrinks, and every other code now and then.
  const std::string codes = std::string("$$$$$$XXXXYYYKNRSTZ++--**//^^^^%(P#") +
                            "\xC7\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4" +
                            std::string(1, '\0');
  const double numbers[] = {0,
                            -0.0,
                            1e-15,
                            std::nextafter(1e-15, 0.0),
                            0.5,
                            2,
                            2,
                            3,
                            -1,
                            -2.5,
                            1024,
                            1025,
                            -1024,
                            2147483647,
                            2147483648,
                            1e300,
                            1e-300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::quiet_NaN()};
  int failures = 0;
  for (int n = 0; n < ProgramCount && failures < MostReported; ++n) {
    PostfixProgram program{};
    const std::size_t length = below(8) == 0 ? below(ProgramSize + 1) : below(24);
    for (std::size_t i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(codes[below(codes.size())]);
      program[i] = {c, c == code::Number ? numbers[below(std::size(numbers))] : 0};
    }
    const DecodedProgram decoded(program);
    for (const Point& point : Points) {
      const auto [postfix, fromDecoded, tokenByToken] =
          EvaluateAllWays(program, decoded, "", point.variables);
      if (postfix == tokenByToken && fromDecoded == tokenByToken) continue;
      std::ostringstream tokens;
      for (std::size_t i = 0; i < std::min(length + 1, ProgramSize); ++i) {
        tokens << " " << std::hex << int(program[i].Code) << std::dec;
        if (program[i].Code == code::Number) tokens << "(" << program[i].Value << ")";
      }
      ADD_FAILURE() << "seed " << seed << ", program " << n << ":" << tokens.str() << " at "
                    << point.name << ": token by token " << tokenByToken << ", the engine "
                    << postfix << ", on the decoded program " << fromDecoded;
      if (++failures == MostReported) break;
    }
  }
}

}  // namespace
}  // namespace zsurf
