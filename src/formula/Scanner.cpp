// The formula scanner: upper-cases the typed text, checks its characters,
// numbers and names, and encodes it into one-byte codes for the compiler.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

FormulaPlace PlaceAt(std::size_t begin, std::size_t end) {
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

// The first character that no formula holds: all of it, the continuation
// bytes of a UTF-8 sequence included.
std::optional<FormulaPlace> FirstInadmissible(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsIn(NameLetters, c) || IsIn(OtherAdmissible, c)) continue;
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return PlaceAt(i, end);
  }
  return std::nullopt;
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
// every name is known (a function name followed by "("); gives the place of
// the first offence: the name, the point, or what follows the operator.
std::optional<FormulaPlace> FirstSyntaxError(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsIn(NameLetters, c)) {
      const std::size_t length = NameLength(text, i);
      const auto code = NameCode(text.substr(i, length));
      if (!code) return PlaceAt(i, i + length);
      if (IsFunctionCode(*code) && At(text, i + length) != '(') return PlaceAt(i, i + length);
      i += length;
      continue;
    }
    if (c == '.' && (i == 0 || !IsDigitOrPoint(text[i - 1]) || !IsDigitOrPoint(At(text, i + 1)))) {
      return PlaceAt(i, i + 1);
    }
    if (IsIn(BinaryOperators, c) && IsIn(NotAfterOperator, At(text, i + 1))) {
      return PlaceAt(i + 1, i + 2);
    }
    ++i;
  }
  return std::nullopt;
}

// Only the counts of "(" and ")" must agree here (a ")" before its "(" is the
// compiler's to find). Where they do not: with more ")", the first one that
// closes nothing; with more "(", the last one left open.
std::optional<FormulaPlace> UnbalancedParenthesis(std::string_view text) {
  std::vector<std::size_t> open;
  std::optional<std::size_t> firstUnopened;
  std::ptrdiff_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++count;
      open.push_back(i);
    } else if (text[i] == ')') {
      --count;
      if (!open.empty()) {
        open.pop_back();
      } else if (!firstUnopened) {
        firstUnopened = i;
      }
    }
  }
  if (count < 0) return PlaceAt(*firstUnopened, *firstUnopened + 1);
  if (count > 0) return PlaceAt(open.back(), open.back() + 1);
  return std::nullopt;
}

// A sign at the start or right after "(" is unary: a minus gets its own code,
// a plus is dropped. Names become their codes; everything else stays. Each
// code keeps the place of the text it stands for.
void Encode(std::string_view text, ScannedFormula& scanned) {
  scanned.Encoded.reserve(text.size());
  scanned.Places.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool unaryPosition = i == 0 || text[i - 1] == '(';
    if (IsIn(NameLetters, c)) {
      const std::size_t length = NameLength(text, i);
      scanned.Encoded.push_back(static_cast<char>(*NameCode(text.substr(i, length))));
      scanned.Places.push_back(PlaceAt(i, i + length));
      i += length;
      continue;
    }
    if (c == '-' && unaryPosition) {
      scanned.Encoded.push_back(static_cast<char>(code::UnaryMinus));
      scanned.Places.push_back(PlaceAt(i, i + 1));
    } else if (!(c == '+' && unaryPosition)) {
      scanned.Encoded.push_back(c);
      scanned.Places.push_back(PlaceAt(i, i + 1));
    }
    ++i;
  }
}

}  // namespace

// The checks run in this order, each over the whole text; the first that
// finds an offence gives its place. An empty formula's place is empty.
ScannedFormula ScanFormula(std::string_view typed) {
  std::string text(typed);
  Normalise(text);
  ScannedFormula scanned;
  std::optional<FormulaPlace> offence;
  if (text.empty()) {
    offence = FormulaPlace{};
  } else if (!(offence = FirstInadmissible(text)) && !(offence = FirstSyntaxError(text))) {
    offence = UnbalancedParenthesis(text);
  }
  if (offence) {
    scanned.Error = FormulaError{Message::BadExpression, *offence};
    return scanned;
  }
  Encode(text, scanned);
  return scanned;
}

}  // namespace zsurf
