#pragma once
// The formula engine: a typed formula is scanned into one-byte codes, compiled
// once into a postfix program, and the program is evaluated on a value stack
// at every grid point, best in the form decoded once (DecodedProgram). Errors are texts (see
// Messages.h); floating-point faults are FloatingPointFault exceptions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

struct FormulaToken {
  unsigned char Code = code::End;
  double Value = 0;
};

inline constexpr std::size_t ProgramSize = 256;
using PostfixProgram = std::array<FormulaToken, ProgramSize>;

// The values the variable letters read. Only X and Y are ever set by zsurf.
struct FormulaVariables {
  double X = 0, Y = 0, K = 0, N = 0, R = 0, S = 0, T = 0, Z = 0;
};

// Upper-cases, checks and encodes the formula text; returns the encoded
// formula or the text "Chybny vyraz".
std::string ScanFormula(std::string text);

// Scans and compiles. On success error is empty and program holds the
// compiled formula; otherwise error holds "Chybny vyraz" or "Chybne cislo".
void CompileFormula(const std::string& text, std::string& error, PostfixProgram& program);

// Runs the program for the given variables. With a compiler message in error
// it returns at once and leaves it; otherwise error is emptied and, when the
// evaluation stops on a message, holds it (the value returned then means
// nothing). Allocates nothing unless it writes a message. It decodes the
// program (see DecodedProgram) at every call.
double EvaluateFormula(const PostfixProgram& program, std::string& error,
                       const FormulaVariables& variables);

// One step of a decoded program. What the fields mean is the evaluator's
// business; they are here only so that a DecodedProgram can be held by value.
struct DecodedStep {
  std::uint8_t Operation;
  std::int32_t Whole;                  // a whole exponent, or a message
  double Constant;                     // a constant operand
  double FormulaVariables::*Variable;  // a variable operand
  double FormulaVariables::*Right;     // a second variable operand, the right one
};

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
  friend double EvaluateFormula(const DecodedProgram& program, std::string& error,
                                const FormulaVariables& variables);
  std::array<DecodedStep, ProgramSize> steps_;
};

// The same as EvaluateFormula on the program it was decoded from: every
// value, message and fault alike, bit for bit, with the same contract.
double EvaluateFormula(const DecodedProgram& program, std::string& error,
                       const FormulaVariables& variables);

}  // namespace zsurf
