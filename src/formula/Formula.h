#pragma once
// The formula engine: a typed formula is scanned into one-byte codes, compiled
// once into a postfix program, and the program is evaluated on a value stack
// at every grid point, best in the form decoded once (DecodedProgram). An
// error is a message of Messages.h with the place in the formula's text where
// it was found; floating-point faults are FloatingPointFault exceptions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/Messages.h"

namespace zsurf {

// Codes of the encoded formula beyond the characters that stand for themselves.
namespace code {
inline constexpr unsigned char UnaryMinus = 0xC7;
inline constexpr unsigned char Sin = 0xC8;
inline constexpr unsigned char Cos = 0xC9;
inline constexpr unsigned char Exp = 0xCA;
inline constexpr unsigned char Ln = 0xCB;
inline constexpr unsigned char Arctan = 0xCC;
inline constexpr unsigned char Tan = 0xCD;
inline constexpr unsigned char Sqr = 0xCE;
inline constexpr unsigned char Sqrt = 0xCF;
inline constexpr unsigned char Abs = 0xD0;
inline constexpr unsigned char Arcsin = 0xD1;
inline constexpr unsigned char Arccos = 0xD2;
inline constexpr unsigned char Fa = 0xD3;
inline constexpr unsigned char Number = '$';
inline constexpr unsigned char End = '%';
}  // namespace code

// A range [Begin, End) of character positions in the formula's text: the
// character, or the whole name or number, that a token came from. Empty at a
// position where nothing stands (an empty formula, its end).
struct FormulaPlace {
  std::uint32_t Begin = 0, End = 0;
  bool operator==(const FormulaPlace&) const = default;
};

// Why the compiler refused a formula as too long for its fixed-size program
// or operator stack; the message is "Chybny vyraz" either way.
enum class LengthLimit : std::uint8_t { None, ProgramTokens, OperatorStack };

// How a formula failed: the message, and where in its text it was found.
struct FormulaError {
  Message What = Message::BadExpression;
  FormulaPlace Place;
  LengthLimit Limit = LengthLimit::None;  // set where the length refused the formula
  bool operator==(const FormulaError&) const = default;
};

// The number of program tokens, and of operator-stack entries, that a
// formula may need at most.
inline constexpr std::size_t FormulaLengthLimit = 255;

struct FormulaToken {
  constexpr FormulaToken() = default;
  constexpr FormulaToken(unsigned char code, double value, FormulaPlace place = {})
      : Code(code), Value(value), Place(place) {}

  unsigned char Code = code::End;
  double Value = 0;
  // The text it came from. The end token that ends a compiled program holds
  // where an operator is missing (the operand that follows another one with
  // none between them), or else the whole text: where a program that leaves
  // more than one value, or none, went wrong.
  FormulaPlace Place;
};

inline constexpr std::size_t ProgramSize = 256;
using PostfixProgram = std::array<FormulaToken, ProgramSize>;

// The values the variable letters read. Only X and Y are ever set by zsurf.
struct FormulaVariables {
  double X = 0, Y = 0, K = 0, N = 0, R = 0, S = 0, T = 0, Z = 0;
};

// The scanner's result: the encoded formula and, for each of its codes, the
// place in the text it stands for; or the error "Chybny vyraz" and where it
// was found.
struct ScannedFormula {
  std::string Encoded;
  std::vector<FormulaPlace> Places;  // one per code of Encoded
  std::optional<FormulaError> Error;
};

// Upper-cases, checks and encodes the formula text.
ScannedFormula ScanFormula(std::string_view text);

// A compile's result: the program, or the message ("Chybny vyraz" or
// "Chybne cislo") and its place. Each program token keeps its place.
struct CompileResult {
  PostfixProgram Program{};  // meaningful only without Error
  std::optional<FormulaError> Error;
};

// Scans and compiles.
CompileResult CompileFormula(std::string_view text);

// An evaluation's result: the value, or the message and the place of the
// operation that stopped on it (the value then means nothing).
struct EvaluationResult {
  double Value = 0;
  std::optional<FormulaError> Error;
};

// Runs the program for the given variables. Allocates nothing. It decodes
// the program (see DecodedProgram) at every call.
EvaluationResult EvaluateFormula(const PostfixProgram& program, const FormulaVariables& variables);

// One step of a decoded program. What the fields mean is the evaluator's
// business; they are here only so that a DecodedProgram can be held by value.
struct DecodedStep {
  std::uint8_t Operation;
  std::uint8_t Token;                  // the program token whose operation it is
  std::int32_t Whole;                  // a whole exponent, or a message
  double Constant;                     // a constant operand
  double FormulaVariables::*Variable;  // a variable operand
  double FormulaVariables::*Right;     // a second variable operand, the right one
};

// Where a run stopped on a message, written only then: the message and the
// program token of the step that failed. The evaluator's business; here only
// so that an evaluation of a decoded program can be inlined into its caller.
struct RunFailure {
  Message What;
  std::uint8_t Token;
  bool Failed = false;
};

class DecodedProgram;

// Where every run of the program stops because the formula itself is
// malformed (see IsMalformed below), found without running it: the message
// and place an evaluation gives there. Nothing when a run can end with a
// value or stops first on a message of its point.
std::optional<FormulaError> MalformedError(const DecodedProgram& program);

// Runs a decoded program: its value, and failure written where it stops on a
// message. Use EvaluateFormula.
double RunDecoded(const DecodedProgram& program, RunFailure& failure,
                  const FormulaVariables& variables);

// A postfix program decoded once for many evaluations: a token's operand is
// read in advance, a constant or variable operand joins the operation that
// takes it, a power with a constant exponent becomes one step, and the
// stack depth is known at every step, so that a missing operand or an
// unknown code becomes the step where the run stops. Build it after every
// compile that succeeded, keep it beside the program, and evaluate it as
// often as needed: it never changes. Holds no pointer into the program.
class DecodedProgram {
 public:
  // The program of a formula that compiles to nothing: "Chybný výraz".
  DecodedProgram();
  explicit DecodedProgram(const PostfixProgram& program);

 private:
  friend double RunDecoded(const DecodedProgram& program, RunFailure& failure,
                           const FormulaVariables& variables);
  friend EvaluationResult EvaluateFormula(const DecodedProgram& program,
                                          const FormulaVariables& variables);
  friend std::optional<FormulaError> MalformedError(const DecodedProgram& program);
  std::array<DecodedStep, ProgramSize> steps_;
  // The place of each step's failure, by the token of the step.
  std::array<FormulaPlace, ProgramSize> places_;
};

// The same as EvaluateFormula on the program it was decoded from: every
// value, message, place and fault alike, bit for bit. Inline, so that the
// result folds into the caller's test of it: a run costs what it cost when
// the message was a text written only on failure.
inline EvaluationResult EvaluateFormula(const DecodedProgram& program,
                                        const FormulaVariables& variables) {
  RunFailure failure;
  const double value = RunDecoded(program, failure, variables);
  if (!failure.Failed) [[likely]]
    return {value, std::nullopt};
  return {value, FormulaError{failure.What, program.places_[failure.Token]}};
}

// Whether an evaluation message tells that the formula itself is malformed
// (an operand or an operator missing: "Chybný výraz"), which no value of the
// variables mends, rather than that the point lies outside an operation's
// domain.
constexpr bool IsMalformed(Message message) {
  return message == Message::MalformedExpression;
}

}  // namespace zsurf
