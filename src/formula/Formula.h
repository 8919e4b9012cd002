#pragma once
// The formula engine: a typed formula is scanned into one-byte codes, compiled
// once into a postfix program, and the program is evaluated on a value stack
// at every grid point. Errors are texts (see Messages.h); floating-point
// faults are FloatingPointFault exceptions.

#include <array>
#include <cstddef>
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
// nothing). Allocates nothing unless it writes a message.
double EvaluateFormula(const PostfixProgram& program, std::string& error,
                       const FormulaVariables& variables);

}  // namespace zsurf
