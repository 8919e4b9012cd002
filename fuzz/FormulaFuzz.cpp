// libFuzzer target for the formula engine. Any bytes are a typed formula: it
// is scanned, compiled and evaluated at a handful of points, twice over, by
// the engine on the program and on the decoded program and by the plain
// token-by-token semantics. The same bytes are also read as a program of any
// tokens and evaluated the three ways. A
// broken invariant aborts, which libFuzzer reports as a crash; the sanitizers
// catch every read or write out of bounds.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReferenceSemantics.h"
#include "formula/Formula.h"
#include "formula/Messages.h"
#include "numeric/FloatingPointFault.h"

namespace zsurf {
namespace {

// The reports of the three floating-point faults.
constexpr std::array<std::string_view, 3> FaultTexts = {
    "Floating point overflow",
    "Floating point division by zero",
    "Invalid floating point operation",
};

// The values that x and y take: zero, the threshold of the evaluator's tests,
// one, the bound of the sine and cosine, and a value near the double range.
constexpr double PointValues[] = {0, 1e-15, -1e-15, 1, -1, 0x1p63, -0x1p63, 1e308};
constexpr std::size_t PointCount = std::size(PointValues);

// Every code an encoded formula may hold besides the function codes.
constexpr std::string_view EncodedCharacters = "0123456789.()+-*/^PKNRSTXYZ";
// The codes of a compiled program besides the operators and function codes.
constexpr std::string_view OperandCodes = "$KNRSTXYZ";
constexpr std::string_view BinaryOperators = "+-*/^";

// Fills the caller's program before compiling: a rejected formula leaves it.
constexpr FormulaToken Untouched = {0xFF, -1.5};

void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "formula_fuzz: broken invariant: %s\n", invariant);
  std::abort();
}

bool Contains(std::string_view set, unsigned char c) {
  return set.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsFunctionOrUnaryMinus(unsigned char c) {
  return c >= code::UnaryMinus && c <= code::Fa;
}

// The compiler's two messages come first in the table, the evaluator's after.
constexpr std::size_t CompilerMessageCount = 2;
static_assert(static_cast<std::size_t>(Message::BadNumber) + 1 == CompilerMessageCount);

bool IsIn(std::span<const std::string_view> texts, std::string_view text) {
  return std::ranges::find(texts, text) != texts.end();
}

bool IsCompilerMessage(std::string_view text) {
  return IsIn(std::span(MessageTexts).first(CompilerMessageCount), text);
}

bool IsEvaluatorMessage(std::string_view text) {
  return IsIn(std::span(MessageTexts).subspan(CompilerMessageCount), text);
}

bool IsFaultText(std::string_view text) {
  return IsIn(FaultTexts, text);
}

// What one call gave, in bits that repeat exactly when the call does: the
// error text (or a fault's report) and the value.
struct Outcome {
  bool fault = false;
  std::string text;
  std::uint64_t valueBits = 0;
  bool operator==(const Outcome&) const = default;
};

struct Trace {
  std::string encoded;
  Outcome compiled;
  std::vector<std::pair<unsigned char, std::uint64_t>> program;
  std::vector<Outcome> evaluations;
  bool operator==(const Trace&) const = default;
};

void CheckEncoded(std::string_view encoded) {
  if (encoded == MessageText(Message::BadExpression)) return;
  Require(std::ranges::all_of(encoded,
                              [](unsigned char c) {
                                return Contains(EncodedCharacters, c) || IsFunctionOrUnaryMinus(c);
                              }),
          "the encoded formula holds only codes");
}

// A compiled program: tokens, then end tokens in every remaining place; only
// numbers carry a value, and it is finite and not negative.
void CheckProgram(const PostfixProgram& program) {
  const auto end = std::ranges::find_if(
      program, [](const FormulaToken& token) { return token.Code == code::End; });
  Require(end != program.end(), "the last place keeps its end token");
  for (auto token = program.begin(); token != end; ++token) {
    const bool number = token->Code == code::Number;
    Require(Contains(OperandCodes, token->Code) || Contains(BinaryOperators, token->Code) ||
                IsFunctionOrUnaryMinus(token->Code),
            "a program holds only program codes");
    Require(number ? std::isfinite(token->Value) && !std::signbit(token->Value)
                   : std::bit_cast<std::uint64_t>(token->Value) == 0,
            "only a number token carries a value");
  }
  Require(std::all_of(end, program.end(),
                      [](const FormulaToken& token) {
                        return token.Code == code::End &&
                               std::bit_cast<std::uint64_t>(token.Value) == 0;
                      }),
          "end tokens fill the program");
}

bool PlaceWithin(FormulaPlace place, const std::string& text) {
  return place.Begin <= place.End && place.End <= text.size();
}

Outcome Compile(const std::string& text, PostfixProgram& program) {
  program.fill(Untouched);
  Outcome outcome;
  try {
    const CompileResult result = CompileFormula(text);
    if (result.Error) {
      outcome.text = MessageText(result.Error->What);
      Require(PlaceWithin(result.Error->Place, text), "a message's place lies in the text");
    } else {
      program = result.Program;
    }
  } catch (const FloatingPointFault& fault) {
    outcome = {true, fault.what()};
    Require(IsFaultText(outcome.text), "a fault has one of the three reports");
  }
  const bool rejected = outcome.fault || !outcome.text.empty();
  Require(outcome.fault || outcome.text.empty() || IsCompilerMessage(outcome.text),
          "the compiler gives one of its two messages");
  // A "(" left open is the one rejection that writes the program, and the
  // scanner's count of parentheses keeps it from happening.
  if (rejected) {
    Require(std::ranges::all_of(program,
                                [](const FormulaToken& token) {
                                  return token.Code == Untouched.Code &&
                                         token.Value == Untouched.Value;
                                }),
            "a rejected formula leaves the caller's program");
  } else {
    CheckProgram(program);
  }
  return outcome;
}

// The engine's evaluator called as the plot driver calls it: a compiler
// message ends the drawing before it. The place of its message, if any.
template <typename Program>
double EvaluateWithEngine(const Program& program, std::string& error,
                          const FormulaVariables& variables, FormulaPlace& place) {
  if (!error.empty()) return 0;
  const EvaluationResult result = EvaluateFormula(program, variables);
  if (result.Error) {
    error = MessageText(result.Error->What);
    place = result.Error->Place;
  }
  return result.Value;
}

// One evaluator called as the plot driver calls it, passing on an error text.
template <typename EvaluateFunction>
Outcome Call(EvaluateFunction evaluate, const std::string& error) {
  Outcome outcome{false, error};
  try {
    outcome.valueBits = std::bit_cast<std::uint64_t>(evaluate(outcome.text));
  } catch (const FloatingPointFault& fault) {
    outcome = {true, fault.what()};
    Require(IsFaultText(outcome.text), "a fault has one of the three reports");
  }
  return outcome;
}

// The engine on the program and on the decoded program, which must give what
// the program gives token by token, to the bit.
Outcome EvaluateAllWays(const PostfixProgram& program, const DecodedProgram& decoded,
                        const std::string& error, const FormulaVariables& variables) {
  FormulaPlace place, decodedPlace;
  const Outcome outcome =
      Call([&](std::string& e) { return EvaluateWithEngine(program, e, variables, place); }, error);
  Require(
      Call([&](std::string& e) { return EvaluateWithEngine(decoded, e, variables, decodedPlace); },
           error) == outcome,
      "the decoded program gives what the program gives");
  Require(decodedPlace == place, "the decoded program gives the program's place");
  Require(
      Call([&](std::string& e) { return reference::EvaluateTokenByToken(program, e, variables); },
           error) == outcome,
      "the engine gives what the program gives token by token");
  return outcome;
}

// Evaluates as the plot driver does, passing on the compiler's error text.
Outcome Evaluate(const PostfixProgram& program, const DecodedProgram& decoded,
                 const std::string& compileError, double x, double y) {
  const Outcome outcome = EvaluateAllWays(program, decoded, compileError, {.X = x, .Y = y});
  if (!outcome.fault) {
    Require(!outcome.text.empty() || std::isfinite(std::bit_cast<double>(outcome.valueBits)),
            "every value is finite");
  }
  if (!compileError.empty()) {
    Require(!outcome.fault && outcome.text == compileError,
            "a compiler message comes back from the evaluator unchanged");
  } else if (!outcome.fault) {
    Require(outcome.text.empty() || IsEvaluatorMessage(outcome.text),
            "the evaluator gives one of its messages");
  }
  return outcome;
}

Trace Run(const std::string& text) {
  Trace trace;
  const ScannedFormula scanned = ScanFormula(text);
  trace.encoded = scanned.Error ? std::string(MessageText(scanned.Error->What)) : scanned.Encoded;
  Require(scanned.Error || scanned.Places.size() == scanned.Encoded.size(),
          "every code has its place");
  for (const FormulaPlace& place : scanned.Places) {
    Require(PlaceWithin(place, text) && place.Begin < place.End, "a code's place lies in the text");
  }
  CheckEncoded(trace.encoded);
  PostfixProgram program;
  trace.compiled = Compile(text, program);
  if (trace.encoded == MessageText(Message::BadExpression)) {
    Require(trace.compiled.text == trace.encoded, "a rejected scan rejects the formula");
  }
  for (const FormulaToken& token : program) {
    trace.program.emplace_back(token.Code, std::bit_cast<std::uint64_t>(token.Value));
  }
  if (trace.compiled.fault) return trace;  // the fault ends the drawing
  const DecodedProgram decoded(program);
  // Each value once as x and once as y, against a different partner each time.
  for (std::size_t i = 0; i < PointCount; ++i) {
    trace.evaluations.push_back(Evaluate(program, decoded, trace.compiled.text, PointValues[i],
                                         PointValues[(3 * i + 1) % PointCount]));
  }
  return trace;
}

// The same bytes read as a program of any tokens, one a byte, such as no
// compilation writes: any order and number of operands and operations, codes
// no program holds, constants of either sign and NaN, end tokens inside and,
// for a program that fills every place, none in the last.
constexpr std::string_view ProgramCodes =
    "$$$$XXXYYKNRSTZ++--**//^^^%(P#\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4";
constexpr double ProgramNumbers[] = {0,
                                     -0.0,
                                     1e-15,
                                     0x1.203af9ee75615p-50 /* the double below 1e-15 */,
                                     0.5,
                                     2,
                                     3,
                                     -1,
                                     -2.5,
                                     1024,
                                     1025,
                                     -1024,
                                     2147483648.0,
                                     1e300,
                                     1e-300,
                                     std::numeric_limits<double>::quiet_NaN()};

void RunAsProgram(std::span<const std::uint8_t> bytes) {
  PostfixProgram program{};
  const std::size_t length = std::min(bytes.size(), ProgramSize);
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(ProgramCodes[bytes[i] % ProgramCodes.size()]);
    const double value =
        ProgramNumbers[(bytes[i] / ProgramCodes.size()) % std::size(ProgramNumbers)];
    program[i] = {c, c == code::Number ? value : 0};
  }
  const DecodedProgram decoded(program);
  for (std::size_t i = 0; i < PointCount; ++i) {
    const FormulaVariables variables{
        .X = PointValues[i], .Y = PointValues[(3 * i + 1) % PointCount], .K = 2, .Z = -0.5};
    EvaluateAllWays(program, decoded, "", variables);
  }
}

}  // namespace
}  // namespace zsurf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const zsurf::Trace first = zsurf::Run(text);
  zsurf::Require(zsurf::Run(text) == first, "the same formula gives the same outcome bit for bit");
  zsurf::RunAsProgram({data, size});
  return 0;
}
