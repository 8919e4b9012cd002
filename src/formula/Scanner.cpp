// The formula scanner: upper-cases the typed text, checks its characters,
// numbers and names, and encodes it into one-byte codes for the compiler.

#include <optional>
#include <string>
#include <string_view>

#include "formula/Formula.h"
#include "formula/Functions.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

constexpr std::string_view NameLetters = "ABCEFIKLNOPQRSTXYZ";
constexpr std::string_view VariableLetters = "KNRSTXYZ";
constexpr std::string_view OtherAdmissible = "()*+-./^0123456789";
constexpr std::string_view BinaryOperators = "+-*/^";
// What may not follow a binary operator.
constexpr std::string_view NotAfterOperator = ")+-*/^";

constexpr unsigned char PiCode = 'P';

bool IsIn(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}

bool IsDigitOrPoint(char c) {
  return IsDigit(c) || c == '.';
}

// The character at i, or NUL past either end of the text.
char At(std::string_view text, std::size_t i) {
  return i < text.size() ? text[i] : '\0';
}

// Upper-cases "a" to "z" (and nothing else) and turns every "," into ".".
void Normalise(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ',') c = '.';
  }
}

bool AllAdmissible(std::string_view text) {
  for (char c : text) {
    if (!IsIn(NameLetters, c) && !IsIn(OtherAdmissible, c)) return false;
  }
  return true;
}

// Length of the maximal run of name letters that begins at i.
std::size_t NameLength(std::string_view text, std::size_t i) {
  std::size_t end = i;
  while (end < text.size() && IsIn(NameLetters, text[end])) ++end;
  return end - i;
}

// The code of a name: a variable letter stands for itself, "PI" is "P", a
// function name its code byte. Nothing for any other run of letters.
std::optional<unsigned char> NameCode(std::string_view name) {
  if (name.size() == 1 && IsIn(VariableLetters, name[0])) return name[0];
  if (name == "PI") return PiCode;
  for (const FunctionRow& function : FunctionTable) {
    if (function.Name == name) return function.Code;
  }
  return std::nullopt;
}

// Checks the character after an operator, the neighbours of a point, and that
// every name is known (a function name followed by "(").
bool SyntaxAccepted(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsIn(NameLetters, c)) {
      const std::size_t length = NameLength(text, i);
      const auto code = NameCode(text.substr(i, length));
      if (!code) return false;
      if (IsFunctionCode(*code) && At(text, i + length) != '(') return false;
      i += length;
      continue;
    }
    if (c == '.' && (i == 0 || !IsDigitOrPoint(text[i - 1]) || !IsDigitOrPoint(At(text, i + 1)))) {
      return false;
    }
    if (IsIn(BinaryOperators, c) && IsIn(NotAfterOperator, At(text, i + 1))) return false;
    ++i;
  }
  return true;
}

bool ParenthesesBalanced(std::string_view text) {
  std::ptrdiff_t open = 0;
  for (char c : text) open += c == '(' ? 1 : c == ')' ? -1 : 0;
  return open == 0;
}

// A sign at the start or right after "(" is unary: a minus gets its own code,
// a plus is dropped. Names become their codes; everything else stays.
std::string Encode(std::string_view text) {
  std::string encoded;
  encoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool unaryPosition = i == 0 || text[i - 1] == '(';
    if (IsIn(NameLetters, c)) {
      const std::size_t length = NameLength(text, i);
      encoded.push_back(static_cast<char>(*NameCode(text.substr(i, length))));
      i += length;
      continue;
    }
    if (c == '-' && unaryPosition) {
      encoded.push_back(static_cast<char>(code::UnaryMinus));
    } else if (!(c == '+' && unaryPosition)) {
      encoded.push_back(c);
    }
    ++i;
  }
  return encoded;
}

}  // namespace

std::string ScanFormula(std::string text) {
  Normalise(text);
  if (text.empty() || !AllAdmissible(text) || !SyntaxAccepted(text) || !ParenthesesBalanced(text)) {
    return std::string(MessageText(Message::BadExpression));
  }
  return Encode(text);
}

}  // namespace zsurf
