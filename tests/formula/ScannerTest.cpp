#include <gtest/gtest.h>

#include <string>

#include "formula/Formula.h"

namespace zsurf {
namespace {

const std::string Rejected = "Chybny vyraz";

// The encoded formula, or the text of the scanner's message.
std::string Scanned(const std::string& text) {
  const ScannedFormula scanned = ScanFormula(text);
  if (scanned.Error) return std::string(MessageText(scanned.Error->What));
  EXPECT_EQ(scanned.Places.size(), scanned.Encoded.size()) << text;
  return scanned.Encoded;
}

struct Encoding {
  std::string text;
  std::string encoded;  // byte by byte: 0xC7 unary minus, 0xC8.. functions
};

TEST(ScanFormula, EncodesAcceptedFormulasByteByByte) {
  const Encoding cases[] = {
      {"exp(-x^2-y^2)", "\xCA(\xC7X^2-Y^2)"},
      {"0,5", "0.5"},
      {"1,000", "1.000"},
      {"0.5", "0.5"},
      {"X*(-Y)", "X*(\xC7Y)"},
      {"x^(-2)",
       "X^(\xC7"
       "2)"},
      {"+X", "X"},
      {"(+X)", "(X)"},
      {"-X", "\xC7X"},
      {"-(-X)", "\xC7(\xC7X)"},
      {"-X*Y+2", "\xC7X*Y+2"},
      {"X*Y", "X*Y"},
      {"S-R", "S-R"},
      {"k+n+r+s+t+x+y+z", "K+N+R+S+T+X+Y+Z"},
      {"PI", "P"},
      {"2*pi", "2*P"},
      {"Pi(X)", "P(X)"},
      // Passed on for the compiler or the evaluator to find.
      {"X)(", "X)("},
      {"1..2", "1..2"},
      {"1.2.3", "1.2.3"},
      {"*X", "*X"},
      {"X*", "X*"},
      {"-", "\xC7"},
      {"+", ""},
      {"()", "()"},
      {"SIN()", "\xC8()"},
      {"2X", "2X"},
      {"X2", "X2"},
      {"2(X)", "2(X)"},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(Scanned(text), encoded) << text;
  }
}

TEST(ScanFormula, EncodesEveryFunctionNameInAnyCase) {
  struct Function {
    const char* name;
    unsigned char code;
  };
  const Function functions[] = {
      {"SIN", 0xC8},    {"COS", 0xC9},    {"EXP", 0xCA},    {"LN", 0xCB},
      {"ARCTAN", 0xCC}, {"TAN", 0xCD},    {"SQR", 0xCE},    {"SQRT", 0xCF},
      {"ABS", 0xD0},    {"ARCSIN", 0xD1}, {"ARCCOS", 0xD2}, {"FA", 0xD3},
  };
  for (const auto& [name, code] : functions) {
    const std::string expected = std::string(1, static_cast<char>(code)) + "(X)";
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    std::string mixed = lower;
    mixed[0] = name[0];
    for (const std::string& text : {std::string(name), lower, mixed}) {
      EXPECT_EQ(Scanned(text + "(x)"), expected) << text;
    }
  }
}

TEST(ScanFormula, RejectsWithTheCompilersMessage) {
  // clang-format off
  const std::string cases[] = {
      "",  // the empty formula
      // Characters outside the language, a space among them.
      " ", "SIN (X)", "X + Y", "X;Y", "X=Y", "D", "G", "H", "J", "M", "U", "V", "W",
      "X\xC7", "\xC8(X)", "\xE9",
      // Points without a digit on both sides.
      ".5", "5.", "(.5)", "X.5", "X.",
      // Numbers have no exponent; a lone E is no variable.
      "1E5", "1e5", "E", "E(X)",
      // An operator followed by an operator or ")".
      "X*-Y", "X^-2", "--X", "X+)", "(X*)", "X/+Y", "X^*Y",
      // Letters that make no name, or a function name without "(".
      "A", "B", "C", "F", "I", "L", "O", "P", "Q", "XY", "SINX", "PIX", "SQRTX(X)",
      "SIN", "SIN X", "FA", "LN+1",
      // Parentheses that do not pair up in number.
      "((X)", "(X))",
  };
  // clang-format on
  for (const std::string& text : cases) {
    EXPECT_EQ(Scanned(text), Rejected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace zsurf
