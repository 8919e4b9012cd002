// The postfix compiler: turns the encoded formula into postfix order with an
// operator stack, numbers and PI becoming number tokens on the way.

#include "formula/Compiler.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formula/Functions.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

// The last place of a program always keeps its end token.
constexpr std::size_t MaxProgramTokens = ProgramSize - 1;
constexpr std::size_t OperatorStackSize = FormulaLengthLimit;
static_assert(MaxProgramTokens == FormulaLengthLimit);

// How the operator codes meet the operator stack. An incoming code pops and
// appends the top while the top binds at least as strongly as the incoming
// code's pop level, which makes every binary operator, "^" included,
// left-associative. "(" binds with 0 and so is never popped by an operator; a
// unary minus pops nothing, as it only ever follows the start or a "(".
struct Precedence {
  unsigned char first, last;  // a range of codes
  int binding;                // strength as the top of the stack
  int popsFrom;               // pops tops whose binding is at least this
};
constexpr int PopsNothing = 99;
constexpr Precedence PrecedenceTable[] = {
    {'+', '+', 1, 1}, {'-', '-', 1, 1}, {code::UnaryMinus, code::UnaryMinus, 2, PopsNothing},
    {'*', '*', 3, 3}, {'/', '/', 3, 3}, {'^', '^', 4, 4},
};
// Every function binds alike, and more strongly than any operator.
constexpr Precedence FunctionPrecedence = {code::Sin, code::Fa, 5, 5};
constexpr Precedence OpenParenthesis = {'(', '(', 0, PopsNothing};

constexpr Precedence PrecedenceOf(unsigned char c) {
  if (IsFunctionCode(c)) return FunctionPrecedence;
  for (const Precedence& row : PrecedenceTable) {
    if (c >= row.first && c <= row.last) return row;
  }
  return OpenParenthesis;
}

bool IsDigitOrPoint(char c) {
  return IsDigit(c) || c == '.';
}

// Empty when a step succeeds, otherwise the error that rejects the formula.
using Status = std::optional<FormulaError>;
constexpr Status Ok = std::nullopt;

// One compilation: the local program and the operator stack, each entry with
// the place of the text it came from.
class Compilation {
 public:
  explicit Compilation(const ScannedFormula& scanned) : scanned_(scanned) {}
  Status Run();
  const PostfixProgram& Program() const { return program_; }
  // The first operand that follows another one with no operator between.
  std::optional<FormulaPlace> MissingOperator() const { return missingOperator_; }
  // The "(" left open at the end, if any.
  std::optional<FormulaPlace> OpenParenthesis() const;

 private:
  Status Take(const TokenReading& token, FormulaPlace place);
  Status Append(unsigned char code, FormulaPlace place, double value = 0);
  Status Push(unsigned char code, FormulaPlace place);
  Status PopAndAppend();
  Status TakeOperator(unsigned char code, FormulaPlace place);
  Status CloseParenthesis(FormulaPlace place);
  Status PopToOpenParenthesis();
  unsigned char Top() const { return operators_[depth_ - 1]; }

  const ScannedFormula& scanned_;
  PostfixProgram program_{};  // every place an end token
  std::size_t length_ = 0;
  std::array<unsigned char, OperatorStackSize> operators_{};
  std::array<FormulaPlace, OperatorStackSize> operatorPlaces_{};
  std::size_t depth_ = 0;
  std::optional<FormulaPlace> missingOperator_;
};

// Whether a token kind is a variable letter.
bool IsVariable(unsigned char kind) {
  return std::string_view("KNRSTXYZ").find(static_cast<char>(kind)) != std::string_view::npos;
}

// Whether a token begins an operand, and whether it ends one.
bool BeginsOperand(unsigned char kind) {
  return kind == code::Number || kind == MalformedNumber || kind == 'P' || kind == '(' ||
         IsFunctionCode(kind) || IsVariable(kind);
}
bool EndsOperand(unsigned char kind) {
  return kind == code::Number || kind == 'P' || kind == ')' || IsVariable(kind);
}

Status Compilation::Run() {
  std::size_t position = 0;
  bool afterOperand = false;
  while (const auto token = ReadToken(scanned_.Encoded, position)) {
    const FormulaPlace place{scanned_.Places[position].Begin,
                             scanned_.Places[position + token->Length - 1].End};
    if (afterOperand && BeginsOperand(token->Kind) && !missingOperator_) missingOperator_ = place;
    afterOperand = EndsOperand(token->Kind);
    if (const Status status = Take(*token, place)) return status;
    position += token->Length;
  }
  return PopToOpenParenthesis();
}

std::optional<FormulaPlace> Compilation::OpenParenthesis() const {
  for (std::size_t i = depth_; i > 0; --i) {
    if (operators_[i - 1] == '(') return operatorPlaces_[i - 1];
  }
  return std::nullopt;
}

Status Compilation::Take(const TokenReading& token, FormulaPlace place) {
  switch (token.Kind) {
    case code::Number:
      return Append(code::Number, place, token.Value);
    case MalformedNumber:
      return FormulaError{Message::BadNumber, place};
    case 'P':
      return Append(code::Number, place, static_cast<double>(Pi));
    case 'K':
    case 'N':
    case 'R':
    case 'S':
    case 'T':
    case 'X':
    case 'Y':
    case 'Z':
      return Append(token.Kind, place);
    case '(':
      return Push('(', place);
    case ')':
      return CloseParenthesis(place);
    default:
      return TakeOperator(token.Kind, place);
  }
}

// A token that does not fit is where the formula is refused for its length.
Status Compilation::Append(unsigned char code, FormulaPlace place, double value) {
  if (length_ == MaxProgramTokens) {
    return FormulaError{Message::BadExpression, place, LengthLimit::ProgramTokens};
  }
  program_[length_++] = FormulaToken{code, value, place};
  return Ok;
}

Status Compilation::Push(unsigned char code, FormulaPlace place) {
  if (depth_ == OperatorStackSize) {
    return FormulaError{Message::BadExpression, place, LengthLimit::OperatorStack};
  }
  operatorPlaces_[depth_] = place;
  operators_[depth_++] = code;
  return Ok;
}

Status Compilation::PopAndAppend() {
  --depth_;
  return Append(operators_[depth_], operatorPlaces_[depth_]);
}

Status Compilation::TakeOperator(unsigned char code, FormulaPlace place) {
  const int popsFrom = PrecedenceOf(code).popsFrom;
  while (depth_ > 0 && PrecedenceOf(Top()).binding >= popsFrom) {
    if (const Status status = PopAndAppend()) return status;
  }
  return Push(code, place);
}

Status Compilation::CloseParenthesis(FormulaPlace place) {
  if (const Status status = PopToOpenParenthesis()) return status;
  // A ")" with no "(" before it.
  if (depth_ == 0) return FormulaError{Message::BadExpression, place};
  --depth_;
  return Ok;
}

// Pops and appends until the stack is empty or has "(" on top.
Status Compilation::PopToOpenParenthesis() {
  while (depth_ > 0 && Top() != '(') {
    if (const Status status = PopAndAppend()) return status;
  }
  return Ok;
}

}  // namespace

std::optional<TokenReading> ReadToken(std::string_view encoded, std::size_t position) {
  if (position >= encoded.size()) return std::nullopt;
  if (!IsDigitOrPoint(encoded[position])) {
    return TokenReading{static_cast<unsigned char>(encoded[position])};
  }
  std::size_t end = position;
  while (end < encoded.size() && IsDigitOrPoint(encoded[end])) ++end;
  const std::string_view run = encoded.substr(position, end - position);
  if (run.find('.') != run.rfind('.')) return TokenReading{MalformedNumber, 0, run.size()};
  return TokenReading{code::Number, DecimalToDouble(run), run.size()};
}

CompileResult CompileFormula(std::string_view text) {
  CompileResult result;
  const ScannedFormula scanned = ScanFormula(text);
  if (scanned.Error) {
    result.Error = scanned.Error;
    return result;
  }
  Compilation compilation(scanned);
  if (const Status rejection = compilation.Run()) {
    result.Error = rejection;
    return result;
  }
  result.Program = compilation.Program();
  const auto end = std::ranges::find(result.Program, code::End, &FormulaToken::Code);
  end->Place = compilation.MissingOperator().value_or(
      FormulaPlace{0, static_cast<std::uint32_t>(text.size())});
  // Cannot happen after the scanner's count of parentheses; kept as the
  // compiler's own check, which still hands over the program.
  if (const auto open = compilation.OpenParenthesis()) {
    result.Error = FormulaError{Message::BadExpression, *open};
  }
  return result;
}

}  // namespace zsurf
