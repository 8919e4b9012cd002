// The postfix compiler: turns the encoded formula into postfix order with an
// operator stack, numbers and PI becoming number tokens on the way.

#include "formula/Compiler.h"

#include <array>

#include "formula/Functions.h"
#include "formula/Messages.h"
#include "numeric/Numeric.h"

namespace zsurf {
namespace {

// The last place of a program always keeps its end token.
constexpr std::size_t MaxProgramTokens = ProgramSize - 1;
constexpr std::size_t OperatorStackSize = 255;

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

// Empty when a step succeeds, otherwise the message that rejects the formula.
using Status = std::optional<Message>;
constexpr Status Ok = std::nullopt;

// One compilation: the local program and the operator stack.
class Compilation {
 public:
  Status Run(std::string_view encoded);
  bool ParenthesisLeftOpen() const { return depth_ > 0; }
  const PostfixProgram& Program() const { return program_; }

 private:
  Status Take(const TokenReading& token);
  Status Append(unsigned char code, double value = 0);
  Status Push(unsigned char code);
  Status PopAndAppend();
  Status TakeOperator(unsigned char code);
  Status CloseParenthesis();
  Status PopToOpenParenthesis();
  unsigned char Top() const { return operators_[depth_ - 1]; }

  PostfixProgram program_{};  // every place an end token
  std::size_t length_ = 0;
  std::array<unsigned char, OperatorStackSize> operators_{};
  std::size_t depth_ = 0;
};

Status Compilation::Run(std::string_view encoded) {
  std::size_t position = 0;
  while (const auto token = ReadToken(encoded, position)) {
    if (const Status status = Take(*token)) return status;
    position += token->Length;
  }
  return PopToOpenParenthesis();
}

Status Compilation::Take(const TokenReading& token) {
  switch (token.Kind) {
    case code::Number:
      return Append(code::Number, token.Value);
    case MalformedNumber:
      return Message::BadNumber;
    case 'P':
      return Append(code::Number, static_cast<double>(Pi));
    case 'K':
    case 'N':
    case 'R':
    case 'S':
    case 'T':
    case 'X':
    case 'Y':
    case 'Z':
      return Append(token.Kind);
    case '(':
      return Push('(');
    case ')':
      return CloseParenthesis();
    default:
      return TakeOperator(token.Kind);
  }
}

Status Compilation::Append(unsigned char code, double value) {
  if (length_ == MaxProgramTokens) return Message::BadExpression;
  program_[length_++] = FormulaToken{code, value};
  return Ok;
}

Status Compilation::Push(unsigned char code) {
  if (depth_ == OperatorStackSize) return Message::BadExpression;
  operators_[depth_++] = code;
  return Ok;
}

Status Compilation::PopAndAppend() {
  return Append(operators_[--depth_]);
}

Status Compilation::TakeOperator(unsigned char code) {
  const int popsFrom = PrecedenceOf(code).popsFrom;
  while (depth_ > 0 && PrecedenceOf(Top()).binding >= popsFrom) {
    if (const Status status = PopAndAppend()) return status;
  }
  return Push(code);
}

Status Compilation::CloseParenthesis() {
  if (const Status status = PopToOpenParenthesis()) return status;
  if (depth_ == 0) return Message::BadExpression;  // a ")" with no "(" before it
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

void CompileFormula(const std::string& text, std::string& error, PostfixProgram& program) {
  const std::string encoded = ScanFormula(text);
  if (encoded == MessageText(Message::BadExpression)) {
    error = encoded;
    return;
  }
  Compilation compilation;
  if (const Status rejection = compilation.Run(encoded)) {
    error = MessageText(*rejection);
    return;
  }
  program = compilation.Program();
  // Cannot happen after the scanner's count of parentheses; kept as the
  // compiler's own check, which still hands over the program.
  error = compilation.ParenthesisLeftOpen() ? MessageText(Message::BadExpression) : "";
}

}  // namespace zsurf
