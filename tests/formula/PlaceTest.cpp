// Where a formula's message points: the character or the whole name or
// number in the typed text, for the scanner's, the compiler's and the
// evaluator's messages alike.

#include <gtest/gtest.h>

#include <string>

#include "formula/Formula.h"

namespace zsurf {

void PrintTo(const FormulaError& error, std::ostream* out) {
  *out << '"' << MessageText(error.What) << "\" at [" << error.Place.Begin << ", "
       << error.Place.End << ")";
  if (error.Limit != LengthLimit::None) *out << " (too long)";
}

namespace {

std::string SumOf(int n) {
  std::string text = "x";
  for (int i = 1; i < n; ++i) text += "+x";
  return text;
}

TEST(FormulaPlace, ACompileErrorPointsAtWhereTheFormulaWasRefused) {
  struct Case {
    std::string text;
    FormulaError error;
  };
  const Case cases[] = {
      // Unknown names, whole, and a function name without "(".
      {"xq+1", {Message::BadExpression, {0, 2}}},
      {"2*sinx", {Message::BadExpression, {2, 6}}},
      {"x+ln+1", {Message::BadExpression, {2, 4}}},
      // Nothing typed; a character outside the language, all its bytes.
      {"", {Message::BadExpression, {0, 0}}},
      {"sin (x)", {Message::BadExpression, {3, 4}}},
      {"x+\xC3\xA9", {Message::BadExpression, {2, 4}}},
      // Parentheses: the first ")" that closes nothing, the last "(" left
      // open, and a ")" before its "(" that only the compiler finds.
      {"(x+1))", {Message::BadExpression, {5, 6}}},
      {"((x+1)", {Message::BadExpression, {0, 1}}},
      {"x)+(y", {Message::BadExpression, {1, 2}}},
      // What follows an operator; a point without a digit beside it.
      {"x*/y", {Message::BadExpression, {2, 3}}},
      {"x^-2", {Message::BadExpression, {2, 3}}},
      {"x+.5", {Message::BadExpression, {2, 3}}},
      // A number with two points, the whole run of it.
      {"x+1.2.3*y", {Message::BadNumber, {2, 7}}},
      {"1..2", {Message::BadNumber, {0, 4}}},
      // Too long: the token that did not fit, with the limit it broke.
      {SumOf(129), {Message::BadExpression, {256, 257}, LengthLimit::ProgramTokens}},
      {std::string(256, '(') + "x" + std::string(256, ')'),
       {Message::BadExpression, {255, 256}, LengthLimit::OperatorStack}},
  };
  for (const auto& [text, error] : cases) {
    const CompileResult result = CompileFormula(text);
    ASSERT_TRUE(result.Error) << text;
    EXPECT_EQ(*result.Error, error) << text;
  }
}

TEST(FormulaPlace, AnEvaluationErrorPointsAtTheOperationThatFailed) {
  struct Case {
    std::string text;
    double x, y;
    FormulaError error;
  };
  const Case cases[] = {
      // An operator missing: the operand that follows another without one.
      {"2x", 0, 0, {Message::MalformedExpression, {1, 2}}},
      {"sin(x)cos(y)", 0, 0, {Message::MalformedExpression, {6, 9}}},
      {"(x)(y)", 0, 0, {Message::MalformedExpression, {3, 4}}},
      {"x+2pi", 0, 0, {Message::MalformedExpression, {3, 5}}},
      // An operand missing: the operator short of one.
      {"x*", 0, 0, {Message::MalformedExpression, {1, 2}}},
      {"x+", 0, 0, {Message::MalformedExpression, {1, 2}}},
      {"-", 0, 0, {Message::MalformedExpression, {0, 1}}},
      // No value at all: the whole text.
      {"()", 0, 0, {Message::MalformedExpression, {0, 2}}},
      // Outside a domain: the operator or the function's name, whichever
      // operands it was decoded with.
      {"1/(x-x)", 0, 0, {Message::DivisionByZero, {1, 2}}},
      {"x/0", 1, 0, {Message::DivisionByZero, {1, 2}}},
      {"2+x/y", 1, 0, {Message::DivisionByZero, {3, 4}}},
      {"y+1/x", 0, 0, {Message::DivisionByZero, {3, 4}}},
      {"ln(0)", 0, 0, {Message::BadLogarithmArgument, {0, 2}}},
      {"x+LN(x)", -1, 0, {Message::BadLogarithmArgument, {2, 4}}},
      {"sqrt(0-1)", 0, 0, {Message::NegativeRootArgument, {0, 4}}},
      {"arcsin(2)", 0, 0, {Message::BadArcsinArgument, {0, 6}}},
      {"arccos(x)", 2, 0, {Message::BadArccosArgument, {0, 6}}},
      {"fa(0-1)", 0, 0, {Message::BadFactorialArgument, {0, 2}}},
      {"tan(pi/2)", 0, 0, {Message::UndefinedTangent, {0, 3}}},
      {"x^0.5", -1, 0, {Message::BadPowerBase, {1, 2}}},
      {"(0-1)^y", 0, 0.5, {Message::BadPowerBase, {5, 6}}},
      {"2*x^y", -1, 0.5, {Message::BadPowerBase, {3, 4}}},
  };
  for (const auto& [text, x, y, error] : cases) {
    const CompileResult compiled = CompileFormula(text);
    ASSERT_FALSE(compiled.Error) << text;
    const FormulaVariables variables{.X = x, .Y = y};
    const EvaluationResult postfix = EvaluateFormula(compiled.Program, variables);
    ASSERT_TRUE(postfix.Error) << text;
    EXPECT_EQ(*postfix.Error, error) << text;
    const EvaluationResult decoded = EvaluateFormula(DecodedProgram(compiled.Program), variables);
    ASSERT_TRUE(decoded.Error) << text;
    EXPECT_EQ(*decoded.Error, error) << text;
  }
}

}  // namespace
}  // namespace zsurf
