/*
 * Checks how formula text is split into tokens and compiled into postfix programs, mostly through
 * tables of inputs and expected results. ReadToken is tested on single positions of an encoded
 * string, CompileFormula on whole formulas. For compiled programs, TokensOf cuts the result at its
 * first end token and TextOf turns an error into its message, so that a table row can be compared
 * directly. The later tests cover refused formulas, numeric overflow and the exact sizes at which
 * the program or the operator stack is full.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "formula/Compiler.h"
#include "formula/Formula.h"
#include "numeric/Numeric.h"

#include "FaultOf.h"

namespace zsurf {

// For the comparisons and messages of the tests (found by argument lookup).
bool operator==(const FormulaToken& a, const FormulaToken& b) {
  // Values are compared exactly, without a tolerance, so an expected number must be the very
  // double that the compiler stores.
  return a.Code == b.Code && a.Value == b.Value;
}

// The code is cast to int because an unsigned char would print as a character. The base is set
// back to decimal since std::hex stays in force on the stream.
void PrintTo(const FormulaToken& token, std::ostream* out) {
  *out << "{0x" << std::hex << int(token.Code) << std::dec << ", " << token.Value << "}";
}

namespace {

// Expected tokens: a number, or any other code with value 0.
FormulaToken Number(double value) {
  return {code::Number, value};
}
// The zero takes part in the comparison, so a compiled operator or variable must also carry the
// value 0 to match.
FormulaToken Op(unsigned char c) {
  return {c, 0};
}

constexpr double Pi = std::numbers::pi;

// The tokens before the first end token; fails unless every later place
// holds an end token.
std::vector<FormulaToken> TokensOf(const PostfixProgram& program) {
  std::vector<FormulaToken> tokens;
  // The size check ends the scan even if the program holds no end token.
  std::size_t i = 0;
  while (i < program.size() && program[i].Code != code::End) tokens.push_back(program[i++]);
  // Starts at the first end token itself. A mismatch is a non-fatal failure, so the tokens are
  // still returned and the caller's comparison also reports.
  for (; i < program.size(); ++i) EXPECT_EQ(program[i], Op(code::End)) << "place " << i;
  return tokens;
}

// The text of a compile's message, empty for none.
std::string TextOf(const CompileResult& result) {
  return result.Error ? std::string(MessageText(result.Error->What)) : std::string();
}

// A run of digits and points is read as one token: '$' with its value if it is a number, '#' if it
// is malformed. In "1..2+X" the run stops before the "+", giving '#' with length 4.
TEST(ReadToken, ReadsNumbersAsRunsAndOtherCodesAsThemselves) {
  struct Case {
    std::string encoded;
    std::size_t position;
    unsigned char kind;
    double value;
    std::size_t length;
  };
  const Case cases[] = {
      {"12.5X", 0, '$', 12.5, 4}, {"X12.5", 1, '$', 12.5, 4},
      {"01.5", 0, '$', 1.5, 4},   {"0.000000000000001", 0, '$', 1e-15, 17},
      {"X2", 1, '$', 2, 1},       {"1..2+X", 0, '#', 0, 4},
      {"1.2.3", 0, '#', 0, 5},    {"X+1", 0, 'X', 0, 1},
      {"X+1", 1, '+', 0, 1},      {"\xC8(X)", 0, code::Sin, 0, 1},
  };
  for (const Case& c : cases) {
    const auto token = ReadToken(c.encoded, c.position);
    // Ends the test on an empty result, which the lines below would otherwise dereference.
    ASSERT_TRUE(token) << c.encoded;
    EXPECT_EQ(token->Kind, c.kind) << c.encoded;
    if (c.kind == '$') {
      EXPECT_EQ(token->Value, c.value) << c.encoded;
    }
    // For other kinds the table's length of 1 is not compared.
    if (c.kind == '$' || c.kind == '#') {
      EXPECT_EQ(token->Length, c.length) << c.encoded;
    }
  }
  // Position 3 is just past the last character of "X+1"; reading at the end gives no token rather
  // than a fault.
  EXPECT_FALSE(ReadToken("X+1", 3));
  EXPECT_FALSE(ReadToken("", 0));
}

TEST(ReadToken, ANumberBeyondTheDoubleRangeOverflows) {
  // A one followed by 309 zeros is 1e309, above the largest double of about 1.8e308.
  std::string tenToThe309(310, '0');
  tenToThe309.front() = '1';
  EXPECT_EQ(FaultOf([&] { ReadToken(tenToThe309, 0); }), FaultKind::Overflow);
  // The opposite extreme, 1e-401, is too small for a double and is read as zero without a fault.
  EXPECT_EQ(ReadToken("0." + std::string(400, '0') + "1", 0)->Value, 0.0);
}

struct Compilation {
  std::string text;
  std::vector<FormulaToken> tokens;
};

TEST(CompileFormula, WritesTokensInPostfixOrder) {
  const unsigned char Neg = code::UnaryMinus;
  // In the first row the unary minus waits on the stack until "x^2" is written, then the binary
  // minus pushes it out before "Y". Lower case letters and a decimal comma are accepted too.
  const Compilation cases[] = {
      {"exp(-x^2-y^2)",
       {Op('X'), Number(2), Op('^'), Op(Neg), Op('Y'), Number(2), Op('^'), Op('-'), Op(code::Exp)}},
      {"(X+Y)*2", {Op('X'), Op('Y'), Op('+'), Number(2), Op('*')}},
      {"2*PI", {Number(2), Number(Pi), Op('*')}},
      {"0,5", {Number(0.5)}},
      {"01.5", {Number(1.5)}},
      {"k*n*r*s*t*z",
       {Op('K'), Op('N'), Op('*'), Op('R'), Op('*'), Op('S'), Op('*'), Op('T'), Op('*'), Op('Z'),
        Op('*')}},
      // Operands too few or too many, left for the evaluator.
      {"*X", {Op('X'), Op('*')}},
      {"X*", {Op('X'), Op('*')}},
      {"+", {}},
      {"()", {}},
      {"(())", {}},
      {"2X", {Number(2), Op('X')}},
      {"PI(X)", {Number(Pi), Op('X')}},
      {"(X)(Y)", {Op('X'), Op('Y')}},
      {"X(Y)+", {Op('X'), Op('Y'), Op('+')}},
  };
  for (const auto& [text, tokens] : cases) {
    const CompileResult result = CompileFormula(text);
    EXPECT_EQ(TextOf(result), "") << text;
    EXPECT_EQ(TokensOf(result.Program), tokens) << text;
  }
}

// From the strongest binding to the weakest: functions, "^", "*" and "/",
// the unary minus, "+" and "-"; every binary operator groups from the left.
TEST(CompileFormula, FollowsPrecedenceAndLeftAssociation) {
  const unsigned char Neg = code::UnaryMinus;
  // Grouping shows in the order of the tokens: "2^3^2" becomes 2 3 ^ 2 ^, which is (2^3)^2 = 64
  // and not 2^9 = 512.
  const Compilation cases[] = {
      {"2^3^2", {Number(2), Number(3), Op('^'), Number(2), Op('^')}},
      {"X-Y-Z", {Op('X'), Op('Y'), Op('-'), Op('Z'), Op('-')}},
      {"X/Y/Z", {Op('X'), Op('Y'), Op('/'), Op('Z'), Op('/')}},
      {"X/Y*Z", {Op('X'), Op('Y'), Op('/'), Op('Z'), Op('*')}},
      {"X-Y*Z", {Op('X'), Op('Y'), Op('Z'), Op('*'), Op('-')}},
      {"X*Y^2", {Op('X'), Op('Y'), Number(2), Op('^'), Op('*')}},
      {"X^2*Y", {Op('X'), Number(2), Op('^'), Op('Y'), Op('*')}},
      {"-2^2", {Number(2), Number(2), Op('^'), Op(Neg)}},
      {"-X*Y+2", {Op('X'), Op('Y'), Op('*'), Op(Neg), Number(2), Op('+')}},
      {"-X+Y", {Op('X'), Op(Neg), Op('Y'), Op('+')}},
      {"-X-Y", {Op('X'), Op(Neg), Op('Y'), Op('-')}},
      {"X*(-Y)", {Op('X'), Op('Y'), Op(Neg), Op('*')}},
      {"SIN(X)^2", {Op('X'), Op(code::Sin), Number(2), Op('^')}},
      {"SIN(X)*COS(Y)", {Op('X'), Op(code::Sin), Op('Y'), Op(code::Cos), Op('*')}},
      {"SQRT(ABS(X))", {Op('X'), Op(code::Abs), Op(code::Sqrt)}},
      {"X*Y/3", {Op('X'), Op('Y'), Op('*'), Number(3), Op('/')}},
      {"x^2-y^2+x*y/3",
       {Op('X'), Number(2), Op('^'), Op('Y'), Number(2), Op('^'), Op('-'), Op('X'), Op('Y'),
        Op('*'), Number(3), Op('/'), Op('+')}},
  };
  for (const auto& [text, tokens] : cases) {
    const CompileResult result = CompileFormula(text);
    EXPECT_EQ(TextOf(result), "") << text;
    EXPECT_EQ(TokensOf(result.Program), tokens) << text;
  }
}

TEST(CompileFormula, RejectsWithoutWritingTheProgram) {
  struct Case {
    std::string text;
    std::string message;
  };
  // "(X))(" has as many opening as closing parentheses, so a mere count would not reject it; the
  // order matters. In "X+1.2.3*(1..2)" valid tokens precede the bad number, yet none may remain in
  // the program.
  const Case cases[] = {
      {"1..2", "Chybne cislo"},  {"X+1.2.3*(1..2)", "Chybne cislo"}, {"X)(", "Chybny vyraz"},
      {"(X))(", "Chybny vyraz"}, {"((X)", "Chybny vyraz"},           {"", "Chybny vyraz"},
      {"SIN X", "Chybny vyraz"},
  };
  for (const auto& [text, message] : cases) {
    const CompileResult result = CompileFormula(text);
    EXPECT_EQ(TextOf(result), message) << text;
    EXPECT_TRUE(TokensOf(result.Program).empty()) << text;
  }
}

TEST(CompileFormula, ANumberBeyondTheDoubleRangeOverflows) {
  // Overflow is expected as a fault, whereas a malformed number comes back in the result's Error.
  EXPECT_EQ(FaultOf([&] { CompileFormula("X+1" + std::string(309, '0')); }),
            FaultKind::Overflow);
  const CompileResult result = CompileFormula("0." + std::string(400, '0') + "1");
  EXPECT_EQ(TextOf(result), "");
  EXPECT_EQ(TokensOf(result.Program), std::vector{Number(0)});
}

// A sum of n variables needs 2n - 1 tokens; a program holds 255 before the end
// token of its last place.
std::string SumOf(int n) {
  // Gives n variables joined by n - 1 plus signs, 2n - 1 characters in all; SumOf(3) is "X+X+X".
  std::string text = "X";
  for (int i = 1; i < n; ++i) text += "+X";
  return text;
}

// Each level adds the whole of open but a single ")", so Nested(2, "(-", "X") is "(-(-X))".
std::string Nested(int depth, const std::string& open, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  return text + inner + std::string(depth, ')');
}

TEST(CompileFormula, RefusesMoreThan255TokensOrOperatorStackEntries) {
  struct Case {
    std::string text;
    LengthLimit limit;  // None: it fits
    FormulaPlace place;  // the token that did not fit
  };
  // The places are zero-based with an exclusive end. SumOf(129) has 257 characters, so its last
  // "X" is {256, 257}. With "(-" each level takes two stack entries: 127 levels need 254, while
  // the minus of level 128 is entry 256, at {255, 256}.
  const Case cases[] = {
      {SumOf(128), LengthLimit::None, {}},  // 255 tokens
      // The 256th token is the last "X", whose append fails.
      {SumOf(129), LengthLimit::ProgramTokens, {256, 257}},
      {Nested(255, "(", "X"), LengthLimit::None, {}},
      {Nested(256, "(", "X"), LengthLimit::OperatorStack, {255, 256}},
      // Each level holds "(" and a unary minus on the stack.
      {Nested(127, "(-", "X"), LengthLimit::None, {}},
      {Nested(128, "(-", "X"), LengthLimit::OperatorStack, {255, 256}},
  };
  for (const auto& [text, limit, place] : cases) {
    const CompileResult result = CompileFormula(text);
    const bool fits = limit == LengthLimit::None;
    EXPECT_EQ(TextOf(result), fits ? "" : "Chybny vyraz") << text.size();
    if (!fits) {
      // Must come before the dereference of Error below.
      ASSERT_TRUE(result.Error) << text.size();
      EXPECT_EQ(*result.Error, (FormulaError{Message::BadExpression, place, limit}))
          << text.size();
    }
    // After a refusal even the first place holds the end token, so no part of the formula is left
    // behind.
    EXPECT_EQ(result.Program[0].Code, fits ? 'X' : code::End) << text.size();
  }
}

TEST(CompileFormula, TheLongestSumEndsInTheNextToLastPlace) {
  const std::vector<FormulaToken> tokens = TokensOf(CompileFormula(SumOf(128)).Program);
  // 128 variables and 127 plus signs fill places 0 to 254, which leaves place 255 for the end
  // token.
  ASSERT_EQ(tokens.size(), 255u);
  EXPECT_EQ(tokens[0], Op('X'));
  EXPECT_EQ(tokens[254], Op('+'));
}

}  // namespace
}  // namespace zsurf
